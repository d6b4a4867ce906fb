// What the update check reads from outside: the server's reply, the
// server setting and the language setting. Plain text in, plain answers out.
#pragma once

#include <cstdint>
#include <string>

namespace update_check {

// The language the request names: the setting when it is a plain name of 1
// to 16 letters, digits, "_" and "-", else "0".
std::string LanguageField(const char* setting);
// A reply that may be opened: one line (a line end at its end aside) of at
// most 2,048 bytes holding an absolute http or https address without
// blanks, quotes or control characters.
bool IsPageAddress(const std::string& reply);
// Whether the reply says "up to date": it ends in "OK", a line end aside.
bool IsUpToDate(const std::string& reply);

struct Server {
    std::string host;
    uint16_t port = 0;
    bool secure = true;
    std::string path; // the base path, without a trailing "/"
};
// Reads a base address ("https://host[:port][/path]"); false for anything
// else, and for plain http to another host than the loopback address.
bool ParseServer(const std::string& address, Server& server);

} // namespace update_check
