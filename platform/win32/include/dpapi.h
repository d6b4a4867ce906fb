// Data protection: see win32/dpapi.h.
#pragma once

#include <win32/dpapi.h>
