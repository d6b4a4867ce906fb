// Readers of what an FTP server sends: replies, FEAT, PWD, EPSV and PASV
// replies, and MLSD and LIST listings (internal; the fuzz targets read
// through them). Each is bounded and fails cleanly on bytes it cannot take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo::net {

// A reply's parts: its code and its whole text, lines ended by CR LF.
struct FtpReply {
    int code { 0 };
    std::string text;
};

// Limits of one reply: longer ones are refused as malformed.
inline constexpr size_t kMaxReplyLine = 8192;
inline constexpr size_t kMaxReplyBytes = 64 * 1024;
inline constexpr size_t kMaxReplyLines = 1000;

// Gathers the lines of one reply (single "ddd text" or multi-line "ddd-"
// up to "ddd text" with the same code).
class ReplyAssembler {
public:
    enum class Status { NeedMore, Done, Malformed };
    // One line without its line end.
    Status AddLine(std::string_view line);
    const FtpReply& reply() const { return m_reply; }

private:
    FtpReply m_reply;
    bool m_multi { false };
    size_t m_lines { 0 };
};

// Splits bytes into a reply: the whole, or Malformed / NeedMore with the
// bytes used so far (for the fuzz target and the tests).
ReplyAssembler::Status ParseReply(std::string_view bytes, FtpReply& reply);

// The features a FEAT reply lists, each its first word in capitals
// ("MLST", "UTF8", "EPSV").
std::vector<std::string> ParseFeatures(std::string_view text);
// The folder of a 257 reply ("257 "/a ""b"" c" is created."): quotes inside
// are doubled.
std::optional<std::string> ParseQuotedPath(std::string_view text);
// The port of a 229 reply ("(|||port|)").
std::optional<uint16_t> ParseEpsvPort(std::string_view text);
// The port of a 227 reply ("(h1,h2,h3,h4,p1,p2)"); the address is not used.
std::optional<uint16_t> ParsePasvPort(std::string_view text);

struct FtpEntry {
    std::string name;
    bool directory { false };
    uint64_t size { 0 };
    // 100-nanosecond units since 1601 (UTC); 0 when the listing gives none.
    uint64_t write_time { 0 };
};

// Limits of a listing: the data connection stops taking bytes there.
inline constexpr size_t kMaxListingBytes = 64u * 1024 * 1024;

// MLSD lines ("type=file;size=10;modify=20240101120000; name"); the folder
// itself and its parent (cdir, pdir) are left out.
std::optional<std::vector<FtpEntry>> ParseMlsd(std::string_view data);
// LIST lines in the Unix ("-rw-r--r-- 1 u g 10 Jan 01 12:00 name") or the
// DOS form ("01-01-24  12:00PM  <DIR>  name"); "total" lines are skipped.
// `this_year` places Unix dates given without a year.
std::optional<std::vector<FtpEntry>> ParseList(std::string_view data, int this_year);

} // namespace lintavo::net
