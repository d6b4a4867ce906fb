// Messages, styles and notifications of the "button" control.
#pragma once

#include <user/winuser.h>
