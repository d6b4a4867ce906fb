// Messages, styles and notifications of the "listbox" control.
#pragma once

#include <user/winuser.h>
