// A program without resources of its own that links a static library of
// resources and a shared library with resources: the first are found under
// the program's handle, the others under the library's, and a language
// module loads into the program's directory.
#include <windows.h>

#include <cstdio>
#include <cstring>

HMODULE SharedLibraryModule();

int main(int argc, char** argv)
{
    char text[64];
    HMODULE shared = SharedLibraryModule();
    if (!shared || shared == GetModuleHandleA(nullptr) || LoadStringA(shared, 901, text, sizeof text) == 0
        || std::strcmp(text, "from a shared library") != 0) {
        std::fprintf(stderr, "string 901 not found under the shared library\n");
        return 1;
    }
    if (LoadStringA(nullptr, 900, text, sizeof text) == 0 || std::strcmp(text, "from a static library") != 0) {
        std::fprintf(stderr, "string 900 not found\n");
        return 1;
    }
    if (argc > 1) {
        HMODULE module = LoadLibraryA(argv[1]);
        if (!module || LoadStringA(module, 101, text, sizeof text) == 0 || std::strcmp(text, "Hallo, Welt") != 0) {
            std::fprintf(stderr, "the language module did not load\n");
            return 1;
        }
        FreeLibrary(module);
    }
    return 0;
}
