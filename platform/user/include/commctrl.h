// The common controls the suite uses, by their usual header.
#pragma once

#include <user/controls/hotkey.h>
#include <user/controls/imagelist.h>
#include <user/controls/progress.h>
#include <user/controls/tab.h>
#include <user/controls/trackbar.h>
#include <user/controls/updown.h>
#include <windows.h>
