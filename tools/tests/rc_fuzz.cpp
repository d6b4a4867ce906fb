// Fuzz target of the resource compiler: the input is compiled as a script,
// then read as the icon, cursor and bitmap files a script names. Every
// failure must be a clean error.
#include "testing/ScratchFolder.h"
#include "tools/rc/rc.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Folder {
    ScratchFolder scratch { "rc-fuzz" };
    fs::path path = scratch.path();
};

void write(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void compile(const fs::path& script)
{
    try {
        rc::Preprocessor pp({});
        pp.run(script.string());
        rc::emit_source(rc::compile(pp), "input.rc");
    } catch (const std::exception&) {
        // A refused input is the expected outcome for most of them.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    for (const char* name : { "input.rc", "input.bmp", "input.bin", "input.ico" })
        write(folder.path / name, data, size);
    compile(folder.path / "input.rc");
    for (const char* statement : { "1 ICON \"input.ico\"\n", "1 CURSOR \"input.ico\"\n", "1 BITMAP \"input.bmp\"\n" }) {
        fs::path script = folder.path / "pictures.rc";
        write(script, reinterpret_cast<const uint8_t*>(statement), std::char_traits<char>::length(statement));
        compile(script);
    }
    return 0;
}
