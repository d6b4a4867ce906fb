// What the Halvex library exports. Halvex sources are compiled with hidden
// visibility (HALVEX_EXPORTS); only what carries HALVEX_API is part of the
// library's interface. The programs that link the same objects statically
// see the same declarations.
#pragma once

#if defined(HALVEX_EXPORTS)
#define HALVEX_API __attribute__((visibility("default")))
#else
#define HALVEX_API
#endif
