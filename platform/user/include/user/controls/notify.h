// The notification codes every common control sends with WM_NOTIFY, beside
// its own.
#pragma once

#include <user/winuser.h>

#define NM_FIRST (0U - 0U)
#define NM_OUTOFMEMORY (0U - 1U)
#define NM_CLICK (0U - 2U)
#define NM_DBLCLK (0U - 3U)
#define NM_RETURN (0U - 4U)
#define NM_RCLICK (0U - 5U)
#define NM_RDBLCLK (0U - 6U)
#define NM_SETFOCUS (0U - 7U)
#define NM_KILLFOCUS (0U - 8U)
#define NM_CUSTOMDRAW (0U - 12U)
#define NM_HOVER (0U - 13U)
