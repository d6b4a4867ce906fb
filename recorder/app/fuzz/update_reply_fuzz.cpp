// Feeds arbitrary bytes to the readers of the update server's reply, the
// server setting and the language setting, and checks what each lets
// through.
#include "recorder/app/UpdateReply.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace update_check;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (IsPageAddress(bytes)) {
        // Nothing that could become a second argument or a command.
        const std::string line = bytes.substr(0, bytes.find_first_of("\r\n"));
        if (line.size() > 2048 || line.find_first_of(" \t\"'") != std::string::npos
            || (strncasecmp(line.c_str(), "http://", 7) != 0 && strncasecmp(line.c_str(), "https://", 8) != 0))
            std::abort();
    }
    IsUpToDate(bytes);
    Server server;
    if (ParseServer(bytes, server) && (server.host.empty() || server.port == 0))
        std::abort();
    const std::string language = LanguageField(bytes.c_str());
    if (language.empty() || language.size() > 16 || language.find_first_of("&= ") != std::string::npos)
        std::abort();
    return 0;
}
