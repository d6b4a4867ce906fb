// One FTP control connection and the data connections it opens (internal).
//
// Each call answers 0 or an Internet error and leaves the last reply it
// read in the thread's response text. Calls on one session come one at a
// time (the connection handle serialises them).
#pragma once

#include "ftp_parse.h"
#include "net_io.h"

namespace lintavo::net {

class FtpSession {
public:
    FtpSession(CancelEvents events, const Timeouts* timeouts)
        : m_io(std::move(events), timeouts)
    {
    }

    Io& io() { return m_io; }

    // Connects, reads the greeting, logs in and learns the features.
    DWORD Open(const std::string& host, uint16_t port, const std::string& user, const std::string& password,
               bool passive);
    // Sends QUIT without waiting for its reply.
    void Quit();

    DWORD CurrentDirectory(std::string& path);
    DWORD ChangeDirectory(const std::string& path);
    DWORD MakeDirectory(const std::string& path);
    DWORD RemoveDirectory(const std::string& path);
    DWORD Delete(const std::string& path);
    // The folder's entries (the current one for an empty path).
    DWORD List(const std::string& folder, std::vector<FtpEntry>& entries);

    // STOR: on success `data` is the open data connection.
    DWORD BeginStore(const std::string& path, Socket& data);
    DWORD Write(const Socket& data, const void* bytes, size_t size);
    // Closes the data connection and reads the final reply, which must be 2xx.
    DWORD EndStore(Socket& data);

    bool uses_mlsd() const { return m_mlsd; }

private:
    // A data connection under way: connected (passive) or listening (active).
    struct DataChannel {
        Socket socket;
        Socket listener;
    };

    DWORD SendLine(std::string_view line);
    DWORD ReadReply(FtpReply& reply);
    // Sends a command and reads its reply.
    DWORD Command(std::string_view line, FtpReply& reply);
    // A command whose reply must begin with `expected` (a 4xx or 5xx gives
    // ERROR_INTERNET_EXTENDED_ERROR).
    DWORD Expect(std::string_view line, int expected, FtpReply* reply = nullptr);
    DWORD SetType(char type);
    DWORD PrepareData(DataChannel& channel);
    // Sends the transfer command; after its 1xx the data connection is ready.
    DWORD StartTransfer(std::string_view command, DataChannel& channel);
    DWORD ReceiveAll(const Socket& data, std::string& bytes);

    Io m_io;
    Socket m_control;
    Address m_peer;
    Address m_local;
    std::string m_pending; // bytes read past the last reply line
    bool m_passive { false };
    bool m_mlsd { false };
    bool m_epsv_refused { false };
    bool m_eprt_refused { false };
    char m_type { 0 };
};

// The thread's last reply, for InternetGetLastResponseInfoA.
void RememberReply(const FtpReply& reply);
const FtpReply& LastReply();

} // namespace lintavo::net
