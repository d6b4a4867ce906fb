// Messages, styles and notifications of the "edit" control.
#pragma once

#include <user/winuser.h>
