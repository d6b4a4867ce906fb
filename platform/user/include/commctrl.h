// The common controls the suite uses, by their usual header.
#pragma once

#include <user/controls/header.h>
#include <user/controls/hotkey.h>
#include <user/controls/imagelist.h>
#include <user/controls/listview.h>
#include <user/controls/notify.h>
#include <user/controls/progress.h>
#include <user/controls/tab.h>
#include <user/controls/toolbar.h>
#include <user/controls/tooltip.h>
#include <user/controls/trackbar.h>
#include <user/controls/treeview.h>
#include <user/controls/updown.h>
#include <windows.h>
