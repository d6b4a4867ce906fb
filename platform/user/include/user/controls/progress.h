// Messages, styles and notifications of the "progress" control.
#pragma once

#include <user/winuser.h>
