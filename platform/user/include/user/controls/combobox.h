// Messages, styles and notifications of the "combobox" control.
#pragma once

#include <user/winuser.h>
