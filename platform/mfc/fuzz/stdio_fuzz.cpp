// Text files read a line at a time, on arbitrary bytes. The lines read must
// give back exactly the bytes stored: in binary mode as they are, in text
// mode with each "\r\n" read as "\n"; a small caller's buffer is never
// overrun and always terminated.
#include <afx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// One file per process, removed when it ends.
struct ScratchFile {
    std::string name;
    ScratchFile()
    {
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        name = std::string(folder) + "stdio-fuzz-XXXXXX";
        int fd = mkstemp(name.data());
        if (fd < 0)
            std::abort();
        close(fd);
    }
    ~ScratchFile() { unlink(name.c_str()); }
};

const std::string& scratch_file()
{
    static const ScratchFile file;
    return file.name;
}

std::string joined_lines(UINT flags)
{
    CStdioFile file(scratch_file().c_str(), CFile::modeRead | flags);
    std::string out;
    bool first = true;
    for (CString line; file.ReadString(line); first = false) {
        if (line.Find('\n') >= 0)
            std::abort();
        out += (first ? "" : "\n") + line.str();
    }
    return out;
}

// Each "\r\n" as "\n"; a "\r" before it stays.
std::string fold_line_ends(std::string bytes)
{
    for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; ++at)
        bytes.erase(at, 1);
    return bytes;
}

// The bytes less one final "\n", which ends the last line rather than
// starting another.
std::string expected(std::string bytes, bool text)
{
    if (text)
        bytes = fold_line_ends(bytes);
    if (!bytes.empty() && bytes.back() == '\n')
        bytes.pop_back();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    FILE* out = std::fopen(scratch_file().c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0)
        std::abort();
    try {
        if (joined_lines(CFile::typeBinary) != expected(bytes, false))
            std::abort();
        if (joined_lines(CFile::typeText) != expected(bytes, true))
            std::abort();
        CStdioFile file(scratch_file().c_str(), CFile::modeRead);
        char buffer[8];
        std::memset(buffer, 'z', sizeof buffer);
        std::string chunks;
        while (file.ReadString(buffer, 7)) {
            if (std::strlen(buffer) > 6 || buffer[7] != 'z')
                std::abort();
            chunks += buffer;
        }
        // Chunks keep their line ends, so they add up to all of the text.
        if (chunks != fold_line_ends(bytes) && std::memchr(bytes.data(), 0, bytes.size()) == nullptr)
            std::abort();
    } catch (CException* e) {
        e->Delete();
        std::abort(); // a readable file never fails
    }
    return 0;
}
