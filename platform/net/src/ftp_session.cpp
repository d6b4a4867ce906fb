// The FTP protocol over the control connection.
#include "ftp_session.h"

#include <net/wininet.h>

#include <arpa/inet.h>
#include <ctime>
#include <netinet/in.h>

namespace lintavo::net {

namespace {

// Drives an FTP session: commands and replies alternate on one control connection, and each
// listing or upload gets a data connection of its own. Open comes first, since it records both
// addresses and the server's features that later calls rely on. A transfer sets the type, prepares
// the data channel, sends its command, moves the bytes and then reads a closing reply. Replies
// completed by ReadReply are remembered here per thread, so a caller given only an error code can
// still fetch the server's words. A result of 0 means success.
thread_local FtpReply t_last_reply;

bool IsError(int code)
{
    return code >= 400;
}

// Clears a text that held the password before its memory is given back.
void WipeText(std::string& text)
{
    // Writing through a volatile pointer keeps the compiler from dropping stores to memory that is
    // not read again.
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
}

// The code tells the caller that the server's own answer explains the failure; ReadReply has
// already stored that answer for LastReply.
DWORD FailWithReply(const FtpReply& reply)
{
    return ERROR_INTERNET_EXTENDED_ERROR;
}

// The year is taken in UTC. It dates the LIST lines that show a time in place of a year.
int ThisYear()
{
    std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    return parts.tm_year + 1900;
}

} // namespace

void RememberReply(const FtpReply& reply)
{
    t_last_reply = reply;
}
// The reference is to this thread's own reply, and the next reply read on the thread overwrites
// it; copy what must last.
const FtpReply& LastReply()
{
    return t_last_reply;
}

// Takes the command without its line end. The copy made here is wiped whether or not sending
// succeeds.
DWORD FtpSession::SendLine(std::string_view line)
{
    std::string text(line);
    text += "\r\n";
    DWORD error = m_io.SendAll(m_control, text.data(), text.size());
    WipeText(text); // it may be the password's line
    return error;
}

// Reads one whole reply. Bytes received past its end stay in m_pending for the next call, so two
// replies arriving in one chunk are not lost. `reply` is set only on success.
DWORD FtpSession::ReadReply(FtpReply& reply)
{
    ReplyAssembler assembler;
    for (;;) {
        size_t end = m_pending.find('\n');
        if (end == std::string::npos) {
            // Bounds the buffer while no line end arrives; the 2 leaves room for a CR LF after the
            // longest line allowed.
            if (m_pending.size() > kMaxReplyLine + 2)
                return ERROR_HTTP_INVALID_SERVER_RESPONSE;
            char chunk[4096];
            size_t got = 0;
            if (DWORD error = m_io.Receive(m_control, chunk, sizeof chunk, &got))
                return error;
            // Zero bytes without an error means the server closed the connection in the middle of
            // a reply.
            if (got == 0)
                return ERROR_INTERNET_CONNECTION_ABORTED;
            m_pending.append(chunk, got);
            continue;
        }
        std::string_view line(m_pending.data(), end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // `line` points into m_pending, so the assembler must take its copy before the erase
        // below.
        auto status = assembler.AddLine(line);
        m_pending.erase(0, end + 1);
        if (status == ReplyAssembler::Status::Malformed)
            return ERROR_HTTP_INVALID_SERVER_RESPONSE;
        if (status == ReplyAssembler::Status::Done) {
            reply = assembler.reply();
            RememberReply(reply);
            return 0;
        }
    }
}

DWORD FtpSession::Command(std::string_view line, FtpReply& reply)
{
    if (DWORD error = SendLine(line))
        return error;
    // A preliminary reply (1xx) to a command that transfers nothing is
    // followed by the real one.
    for (;;) {
        if (DWORD error = ReadReply(reply))
            return error;
        if (reply.code >= 200)
            return 0;
        // Here the 1xx reply must go back to the caller, since the final one comes only after the
        // data has moved. Waiting for it at this point would stall the transfer. A new transfer
        // command has to be added to this test.
        if (line.starts_with("STOR") || line.starts_with("LIST") || line.starts_with("MLSD"))
            return 0;
    }
}

// `expected` is the first digit of the code, so 2 accepts 200 to 299. `answered` is filled for a
// refusal as well.
DWORD FtpSession::Expect(std::string_view line, int expected, FtpReply* answered)
{
    FtpReply reply;
    if (DWORD error = Command(line, reply))
        return error;
    if (answered)
        *answered = reply;
    if (reply.code / 100 == expected)
        return 0;
    return FailWithReply(reply);
}

DWORD FtpSession::Open(const std::string& host, uint16_t port, const std::string& user, const std::string& password,
                       bool passive)
{
    m_passive = passive;
    if (DWORD error = m_io.ConnectByName(host, port, m_control, m_peer))
        return error;
    // Keeps the local address of this connection; in active mode PrepareData listens on it, so the
    // server is offered an address of the interface it already reaches.
    m_local.length = sizeof m_local.storage;
    getsockname(m_control.fd(), reinterpret_cast<sockaddr*>(&m_local.storage), &m_local.length);
    FtpReply greeting;
    // A 1xx greeting, such as 120 for a delay, only announces the real one.
    do {
        if (DWORD error = ReadReply(greeting))
            return error;
    } while (greeting.code < 200);
    if (greeting.code != 220)
        return FailWithReply(greeting);

    FtpReply reply;
    // No user name means an anonymous login. If no password is given either, a fixed one is sent,
    // because servers usually ask for something.
    bool anonymous = user.empty() || user == "anonymous";
    if (DWORD error = Command("USER " + (anonymous ? std::string("anonymous") : user), reply))
        return error;
    // A server that answers USER with 230 has already let the user in, and no password is sent.
    if (reply.code == 331 || reply.code == 332) {
        // The password is sent and kept in no text: a failing reply is the
        // server's, never the command.
        std::string pass = "PASS " + (anonymous && password.empty() ? std::string("anonymous@") : password);
        DWORD error = Command(pass, reply);
        // Wiped before the error is looked at, so both outcomes clear it.
        WipeText(pass);
        if (error)
            return error;
    }
    if (reply.code == 530)
        return ERROR_INTERNET_LOGIN_FAILURE;
    // What remains besides success is either an error reply, passed on as the server's, or one
    // that asks for still more, such as 332 after the password, which counts as a failed login.
    if (reply.code != 230 && reply.code != 202)
        return IsError(reply.code) ? FailWithReply(reply) : DWORD(ERROR_INTERNET_LOGIN_FAILURE);

    FtpReply features;
    // Only a broken connection fails here. A server that does not know FEAT just leaves the
    // session with LIST and without the UTF8 option.
    if (DWORD error = Command("FEAT", features))
        return error;
    if (features.code == 211) {
        for (const std::string& feature : ParseFeatures(features.text)) {
            // MLSD is announced under the name MLST, so this one word decides which command and
            // which parser List uses.
            if (feature == "MLST")
                m_mlsd = true;
            if (feature == "UTF8") {
                FtpReply ignored;
                if (DWORD error = Command("OPTS UTF8 ON", ignored))
                    return error;
            }
        }
    }
    RememberReply(reply); // the login's reply is what a caller asking would expect
    return 0;
}

// Says goodbye without waiting for an answer. The flags keep the send from blocking and from
// raising SIGPIPE when the server is already gone, and the socket is closed in either case.
void FtpSession::Quit()
{
    if (m_control.is_open() && !m_io.Cancelled())
        send(m_control.fd(), "QUIT\r\n", 6, MSG_NOSIGNAL | MSG_DONTWAIT);
    m_control.Close();
}

DWORD FtpSession::CurrentDirectory(std::string& path)
{
    FtpReply reply;
    if (DWORD error = Expect("PWD", 2, &reply))
        return error;
    auto parsed = ParseQuotedPath(reply.text);
    // An empty path is refused too, and `path` keeps its old value on failure.
    if (!parsed || parsed->empty())
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    path = *parsed;
    return 0;
}

DWORD FtpSession::ChangeDirectory(const std::string& path)
{
    return Expect("CWD " + path, 2);
}
DWORD FtpSession::MakeDirectory(const std::string& path)
{
    return Expect("MKD " + path, 2);
}
DWORD FtpSession::RemoveDirectory(const std::string& path)
{
    return Expect("RMD " + path, 2);
}
DWORD FtpSession::Delete(const std::string& path)
{
    return Expect("DELE " + path, 2);
}

// The server keeps the type between transfers, so it is sent only when it changes. m_type is
// updated after the server agrees; a refused change is tried again next time.
DWORD FtpSession::SetType(char type)
{
    if (m_type == type)
        return 0;
    if (DWORD error = Expect(std::string("TYPE ") + type, 2))
        return error;
    m_type = type;
    return 0;
}

// Must run before the transfer command. In passive mode it leaves a connected socket in the
// channel, in active mode a listener that StartTransfer accepts on.
DWORD FtpSession::PrepareData(DataChannel& channel)
{
    FtpReply reply;
    if (m_passive) {
        std::optional<uint16_t> port;
        if (!m_epsv_refused) {
            if (DWORD error = Command("EPSV", reply))
                return error;
            if (reply.code == 229) {
                port = ParseEpsvPort(reply.text);
                if (!port)
                    return ERROR_HTTP_INVALID_SERVER_RESPONSE;
            } else if (reply.code >= 500) {
                // A 5xx is remembered for the session, so later transfers go straight to PASV. A
                // 4xx fails this transfer only, and EPSV is tried again the next time.
                m_epsv_refused = true;
            } else {
                return FailWithReply(reply);
            }
        }
        if (!port) {
            if (m_peer.family() != AF_INET)
                return ERROR_INTERNET_EXTENDED_ERROR; // PASV speaks only IPv4; the EPSV refusal stands
            if (DWORD error = Command("PASV", reply))
                return error;
            if (reply.code != 227)
                return FailWithReply(reply);
            port = ParsePasvPort(reply.text);
            if (!port)
                return ERROR_HTTP_INVALID_SERVER_RESPONSE;
        }
        // The data goes to the server's own address whatever a PASV reply names.
        Address target = m_peer;
        target.SetPort(*port);
        return m_io.ConnectTo(target, channel.socket);
    }

    Address listen_at = m_local;
    // Port 0 lets the system choose a free one; getsockname below finds out which, and it has to
    // listen before the server is told.
    listen_at.SetPort(0);
    Socket listener(socket(listen_at.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!listener.is_open()
        || bind(listener.fd(), reinterpret_cast<sockaddr*>(&listen_at.storage), listen_at.length) != 0
        || listen(listener.fd(), 1) != 0)
        return ERROR_INTERNET_CANNOT_CONNECT;
    Address bound;
    bound.length = sizeof bound.storage;
    getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&bound.storage), &bound.length);
    bool offered = false;
    if (!m_eprt_refused) {
        // The number in the first field is the address family, 1 for IPv4 and 2 for IPv6. A 5xx
        // answer is remembered and PORT is used instead.
        std::string eprt = "EPRT |" + std::string(bound.family() == AF_INET6 ? "2" : "1") + "|" + bound.Host() + "|"
            + std::to_string(bound.port()) + "|";
        if (DWORD error = Command(eprt, reply))
            return error;
        if (reply.code / 100 == 2)
            offered = true;
        else if (reply.code >= 500)
            m_eprt_refused = true;
        else
            return FailWithReply(reply);
    }
    if (!offered) {
        // PORT has room only for the four bytes of an IPv4 address, so there is nothing to fall
        // back on for IPv6.
        if (bound.family() != AF_INET)
            return FailWithReply(reply);
        uint32_t host = ntohl(reinterpret_cast<sockaddr_in&>(bound.storage).sin_addr.s_addr);
        // The address and port go out as six decimal bytes, high byte first: port 50000 ends the
        // command with 195,80.
        std::string port = "PORT " + std::to_string(host >> 24) + "," + std::to_string((host >> 16) & 255) + ","
            + std::to_string((host >> 8) & 255) + "," + std::to_string(host & 255) + ","
            + std::to_string(bound.port() >> 8) + "," + std::to_string(bound.port() & 255);
        if (DWORD error = Expect(port, 2))
            return error;
    }
    channel.listener = std::move(listener);
    return 0;
}

DWORD FtpSession::StartTransfer(std::string_view command, DataChannel& channel)
{
    FtpReply reply;
    if (DWORD error = Command(command, reply))
        return error;
    // Only 125 and 150 say that data will follow. A 2xx here is refused as well, since no transfer
    // would be under way.
    if (reply.code != 125 && reply.code != 150)
        return reply.code >= 400 ? FailWithReply(reply) : DWORD(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    // An open listener marks active mode, where the server connects once it has accepted the
    // command. One connection is all a transfer needs, so the listener is closed at once.
    if (channel.listener.is_open()) {
        if (DWORD error = m_io.AcceptFrom(channel.listener, m_peer, channel.socket))
            return error;
        channel.listener.Close();
    }
    return 0;
}

DWORD FtpSession::ReceiveAll(const Socket& data, std::string& bytes)
{
    char chunk[65536];
    for (;;) {
        size_t got = 0;
        if (DWORD error = m_io.Receive(data, chunk, sizeof chunk, &got))
            return error;
        if (got == 0)
            return 0;
        // Checked before appending, so `bytes` stays within the limit that ParseMlsd and ParseList
        // also apply.
        if (bytes.size() + got > kMaxListingBytes)
            return ERROR_HTTP_INVALID_SERVER_RESPONSE;
        bytes.append(chunk, got);
    }
}

DWORD FtpSession::List(const std::string& folder, std::vector<FtpEntry>& entries)
{
    if (DWORD error = SetType('A'))
        return error;
    DataChannel channel;
    if (DWORD error = PrepareData(channel))
        return error;
    std::string verb = m_mlsd ? "MLSD" : "LIST";
    if (DWORD error = StartTransfer(folder.empty() ? verb : verb + " " + folder, channel))
        return error;
    std::string bytes;
    DWORD received = ReceiveAll(channel.socket, bytes);
    channel.socket.Close();
    if (received)
        return received;
    // The closing reply must be read even though all data is here; left in place, it would be
    // taken for the answer to the next command. It also tells whether the server sent the listing
    // in full.
    FtpReply done;
    if (DWORD error = ReadReply(done))
        return error;
    if (done.code / 100 != 2)
        return FailWithReply(done);
    // The parser has to match the verb sent above; both depend on m_mlsd.
    auto parsed = m_mlsd ? ParseMlsd(bytes) : ParseList(bytes, ThisYear());
    if (!parsed)
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    entries = std::move(*parsed);
    return 0;
}

// Type 'I' sends the bytes unchanged. After success the caller passes the data through Write and
// finishes with EndStore; no other command may come between, because the closing reply is still
// outstanding.
DWORD FtpSession::BeginStore(const std::string& path, Socket& data)
{
    if (DWORD error = SetType('I'))
        return error;
    DataChannel channel;
    if (DWORD error = PrepareData(channel))
        return error;
    if (DWORD error = StartTransfer("STOR " + path, channel))
        return error;
    data = std::move(channel.socket);
    return 0;
}

DWORD FtpSession::Write(const Socket& data, const void* bytes, size_t size)
{
    return m_io.SendAll(data, bytes, size);
}

DWORD FtpSession::EndStore(Socket& data)
{
    // The end of the data connection is the end of the file.
    shutdown(data.fd(), SHUT_WR);
    // The data connection is closed before the reply is read: the server answers only after it has
    // seen the end of the file, so the other order would wait for a reply that does not come.
    data.Close();
    FtpReply done;
    if (DWORD error = ReadReply(done))
        return error;
    if (done.code / 100 != 2)
        return FailWithReply(done);
    return 0;
}

} // namespace lintavo::net
