// Sockets with time-outs and cancellation for the Internet handles
// (internal).
//
// Every wait polls the socket together with the cancel events of the
// handles the operation runs under (the root's and the connection's), so
// that closing one of those handles from another thread ends the wait at
// once with ERROR_INTERNET_OPERATION_CANCELLED.
#pragma once

#include <win32/base.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <vector>

namespace lintavo::net {

// Raised once by closing a handle; wakes every wait that polls it.
class CancelEvent {
public:
    CancelEvent();
    ~CancelEvent();
    CancelEvent(const CancelEvent&) = delete;
    CancelEvent& operator=(const CancelEvent&) = delete;
    void Raise();
    bool raised() const { return m_raised; }
    int fd() const { return m_fd; }

private:
    int m_fd { -1 };
    std::atomic<bool> m_raised { false };
};

using CancelEvents = std::vector<std::shared_ptr<CancelEvent>>;

// Milliseconds for each kind of wait.
struct Timeouts {
    DWORD connect { 60000 };
    DWORD send { 60000 };
    DWORD receive { 60000 };
};

// A non-blocking socket, closed with its owner.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd)
        : m_fd(fd)
    {
    }
    ~Socket() { Close(); }
    Socket(Socket&& other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    Socket& operator=(Socket&& other) noexcept;
    void Close();
    bool is_open() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

private:
    int m_fd { -1 };
};

struct Address {
    sockaddr_storage storage {};
    socklen_t length { 0 };
    int family() const { return storage.ss_family; }
    // The same host (the port aside).
    bool SameHost(const Address& other) const;
    void SetPort(uint16_t port);
    uint16_t port() const;
    // The numeric host ("127.0.0.1", "::1").
    std::string Host() const;
};

// The Win32 error of a failed socket call's errno.
DWORD ErrorFromSocketErrno(int error_number);

// Waits and transfers, each answering 0 or the Internet error.
class Io {
public:
    // The time-outs are read at each wait, so that a change applies to the
    // next call.
    Io(CancelEvents events, const Timeouts* timeouts)
        : m_events(std::move(events))
        , m_timeouts(timeouts)
    {
    }
    bool Cancelled() const;

    // Resolves the name and connects to the first address that answers.
    DWORD ConnectByName(const std::string& host, uint16_t port, Socket& socket, Address& peer);
    DWORD ConnectTo(const Address& address, Socket& socket);
    // Accepts one connection on a listening socket from the given host.
    DWORD AcceptFrom(const Socket& listener, const Address& expected, Socket& socket);
    DWORD SendAll(const Socket& socket, const void* data, size_t size);
    // Up to `size` bytes; 0 in *got at the end of the stream.
    DWORD Receive(const Socket& socket, void* data, size_t size, size_t* got);

private:
    // 0 when the socket is ready for `events`, else the error.
    DWORD Wait(int fd, short events, DWORD timeout_ms);

    CancelEvents m_events;
    const Timeouts* m_timeouts;
};

} // namespace lintavo::net
