// Writes each argument, ending in a zero byte, to the file that
// LINTAVO_STAND_IN_ARGS names.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* out = std::getenv("LINTAVO_STAND_IN_ARGS");
    FILE* file = out ? std::fopen(out, "wb") : nullptr;
    if (!file)
        return 2;
    for (int i = 1; i < argc; ++i) {
        std::fputs(argv[i], file);
        std::fputc(0, file);
    }
    return std::fclose(file) == 0 ? 0 : 3;
}
