// Messages, styles and notifications of the "hotkey" control.
#pragma once

#include <user/winuser.h>
