// lintavo_pictures OUTPUT_FOLDER FILE...: draws the named pictures of the
// catalogue into the folder ("halvex_help.ico", ...); --list prints every
// name it knows.
#include "tools/pictures/Picture.h"

#include <cstdio>
#include <cstring>
#include <string>

// Handles each named picture on its own: a name that is not in the catalogue, or a file that
// cannot be written, is reported and counted, and the loop goes on. The exit code is 0 when all
// went well, 1 after a failure, 2 for wrong arguments.
int main(int argc, char** argv)
{
    using namespace pictures;
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Entry& entry : Catalogue())
            std::printf("%s\n", entry.file.c_str());
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: lintavo_pictures OUTPUT_FOLDER FILE... | --list\n");
        return 2;
    }
    std::string folder = argv[1];
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        std::string name = argv[i];
        const Entry* found = nullptr;
        // The search does not stop at a match, so of two entries with the same name the later one
        // is drawn.
        for (const Entry& entry : Catalogue())
            if (entry.file == name)
                found = &entry;
        if (!found) {
            std::fprintf(stderr, "lintavo_pictures: no picture \"%s\" in the catalogue\n", name.c_str());
            ++failures;
            continue;
        }
        std::vector<Picture> images = found->draw();
        std::string path = folder + "/" + name;
        // An icon takes all images, a bitmap or cursor the first. Other endings leave `written`
        // false and count as failures.
        std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : "";
        bool written = false;
        if (images.empty())
            written = false;
        else if (extension == ".bmp")
            written = WriteBmp(images.front(), path);
        else if (extension == ".ico")
            written = WriteIco(images, path);
        else if (extension == ".cur")
            written = WriteCur(images.front(), found->hotX, found->hotY, path);
        if (!written) {
            std::fprintf(stderr, "lintavo_pictures: cannot write \"%s\"\n", path.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
