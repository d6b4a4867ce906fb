// What the Halvex library exports. The library is built with hidden
// visibility; only what carries HALVEX_API is part of its interface. The
// programs that compile their own copies of Halvex sources see the same
// declarations with nothing exported.
#pragma once

#if defined(HALVEX_LIBRARY)
#define HALVEX_API __attribute__((visibility("default")))
#else
#define HALVEX_API
#endif
