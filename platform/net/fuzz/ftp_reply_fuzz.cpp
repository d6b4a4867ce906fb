// Feeds arbitrary bytes to the reply reader and the readers of the replies
// the client takes apart (FEAT, PWD, EPSV, PASV).
#include "../src/ftp_parse.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lintavo::net;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FtpReply reply;
    if (ParseReply(bytes, reply) == ReplyAssembler::Status::Done
        && (reply.code < 100 || reply.code > 599 || reply.text.size() > kMaxReplyBytes))
        std::abort();
    ParseFeatures(bytes);
    ParseQuotedPath(bytes);
    if (auto port = ParseEpsvPort(bytes); port && *port == 0)
        std::abort();
    if (auto port = ParsePasvPort(bytes); port && *port == 0)
        std::abort();
    return 0;
}
