// A program without resources of its own that links a static library of
// resources: they are found under the program's handle, and a language
// module loads into its directory.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    char text[64];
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
