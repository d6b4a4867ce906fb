// The Internet client functions: see net/wininet.h.
#pragma once

#include <net/wininet.h>
