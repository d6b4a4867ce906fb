// Messages, styles and notifications of the "static" control.
#pragma once

#include <user/winuser.h>
