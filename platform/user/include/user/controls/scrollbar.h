// Messages, styles and notifications of the "scrollbar" control.
#pragma once

#include <user/winuser.h>
