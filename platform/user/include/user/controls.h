// The standard controls: their styles, messages and notifications.
#pragma once

#include <user/controls/button.h>
#include <user/controls/combobox.h>
#include <user/controls/edit.h>
#include <user/controls/listbox.h>
#include <user/controls/scrollbar.h>
#include <user/controls/static.h>
