#include "recorder/app/UpdateReply.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace update_check {

namespace {

bool IsControlOrBlank(unsigned char c)
{
    return c <= 0x20 || c == 0x7F;
}

// "localhost", ::1 or a numeric address of 127.0.0.0/8 ("127.example.org"
// is a name like any other).
bool IsLoopbackAddress(const std::string& host)
{
    if (strcasecmp(host.c_str(), "localhost") == 0)
        return true;
    in_addr v4 {};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace

std::string LanguageField(const char* setting)
{
    const size_t length = setting ? std::strlen(setting) : 0;
    if (length < 1 || length > 16)
        return "0";
    for (size_t i = 0; i < length; ++i) {
        const char c = setting[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return "0";
    }
    return setting;
}

namespace {

// The reply without one line end at its end.
std::string WithoutLineEnd(const std::string& reply)
{
    if (reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "\r\n") == 0)
        return reply.substr(0, reply.size() - 2);
    if (!reply.empty() && reply.back() == '\n')
        return reply.substr(0, reply.size() - 1);
    return reply;
}

} // namespace

bool IsUpToDate(const std::string& reply)
{
    const std::string line = WithoutLineEnd(reply);
    return line.size() >= 2 && line.compare(line.size() - 2, 2, "OK") == 0;
}

bool IsPageAddress(const std::string& reply)
{
    const std::string address = WithoutLineEnd(reply);
    if (address.empty() || address.size() > 2048)
        return false;
    for (unsigned char c : address)
        if (IsControlOrBlank(c) || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
            return false;
    size_t rest;
    if (strncasecmp(address.c_str(), "https://", 8) == 0)
        rest = 8;
    else if (strncasecmp(address.c_str(), "http://", 7) == 0)
        rest = 7;
    else
        return false;
    // An authority with a host: no user part, a port of digits only.
    const size_t end = address.find_first_of("/?#", rest);
    const std::string authority = address.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    std::string host = authority;
    if (host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos || close == 1)
            return false;
        const std::string port = host.substr(close + 1);
        if (!port.empty()
            && (port[0] != ':' || port.size() == 1 || port.find_first_not_of("0123456789", 1) != std::string::npos))
            return false;
        return true;
    }
    if (const size_t colon = host.find(':'); colon != std::string::npos) {
        const std::string port = host.substr(colon + 1);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5)
            return false;
        host.resize(colon);
    }
    if (host.empty())
        return false;
    for (char c : host)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    return true;
}

bool ParseServer(const std::string& address, Server& server)
{
    Server parsed;
    size_t rest;
    if (strncasecmp(address.c_str(), "https://", 8) == 0) {
        rest = 8;
        parsed.secure = true;
    } else if (strncasecmp(address.c_str(), "http://", 7) == 0) {
        rest = 7;
        parsed.secure = false;
    } else {
        return false;
    }
    for (unsigned char c : address)
        if (IsControlOrBlank(c) || c == '?' || c == '#' || c == '@' || c == '"' || c == '\\')
            return false;
    const size_t slash = address.find('/', rest);
    std::string authority = address.substr(rest, slash == std::string::npos ? std::string::npos : slash - rest);
    parsed.path = slash == std::string::npos ? std::string() : address.substr(slash);
    while (!parsed.path.empty() && parsed.path.back() == '/')
        parsed.path.pop_back();
    std::string port;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        parsed.host = authority.substr(1, close - 1);
        port = authority.substr(close + 1);
    } else {
        const size_t colon = authority.find(':');
        parsed.host = authority.substr(0, colon);
        port = colon == std::string::npos ? std::string() : authority.substr(colon);
    }
    if (parsed.host.empty())
        return false;
    if (!port.empty()) {
        if (port[0] != ':' || port.size() < 2 || port.size() > 6
            || port.find_first_not_of("0123456789", 1) != std::string::npos)
            return false;
        const long number = std::strtol(port.c_str() + 1, nullptr, 10);
        if (number < 1 || number > 65535)
            return false;
        parsed.port = uint16_t(number);
    } else {
        parsed.port = parsed.secure ? 443 : 80;
    }
    // Plain http would let anyone on the way answer for the server.
    if (!parsed.secure) {
        if (!IsLoopbackAddress(parsed.host))
            return false;
    }
    server = parsed;
    return true;
}

} // namespace update_check
