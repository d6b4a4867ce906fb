// Messages, styles and notifications of the "updown" control.
#pragma once

#include <user/winuser.h>
