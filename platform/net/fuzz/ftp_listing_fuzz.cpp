// Feeds arbitrary bytes to the MLSD and LIST readers: every name they give
// must be one a folder can hold.
#include "../src/ftp_parse.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(const std::optional<std::vector<lintavo::net::FtpEntry>>& entries)
{
    if (!entries)
        return;
    for (const auto& entry : *entries)
        if (entry.name.empty() || entry.name.find('/') != std::string::npos
            || entry.name.find('\0') != std::string::npos)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(lintavo::net::ParseMlsd(bytes));
    Check(lintavo::net::ParseList(bytes, 2026));
    return 0;
}
