// Sockets, waits and their errors.
#include "net_io.h"

#include <net/wininet.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace lintavo::net {

// Runs non-blocking TCP sockets so that each wait ends on readiness, time-out or cancellation.
// ConnectByName resolves a host and passes each address to ConnectTo; that method, AcceptFrom,
// SendAll and Receive all go through Wait when the socket is not ready. Wait polls the socket
// beside the descriptors of the shared cancel events, which Raise makes readable from another
// thread. Errno values are turned into Internet errors on the way out, and 0 means success.
CancelEvent::CancelEvent()
    : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CancelEvent::~CancelEvent()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CancelEvent::Raise()
{
    // The flag is set before the write, so a waiter woken by the descriptor already finds it true.
    // Nothing here reads the counter back, so the descriptor stays readable and later waits wake
    // too.
    m_raised = true;
    uint64_t one = 1;
    if (m_fd >= 0)
        (void)!write(m_fd, &one, sizeof one);
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    // Without this test, moving a socket onto itself would close its own descriptor. Clearing the
    // source afterwards leaves one owner, so the descriptor is closed once.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void Socket::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool Address::SameHost(const Address& other) const
{
    // An IPv4 address and its IPv4-mapped IPv6 form count as different hosts, because the families
    // are compared first.
    if (family() != other.family())
        return false;
    if (family() == AF_INET)
        return reinterpret_cast<const sockaddr_in&>(storage).sin_addr.s_addr
            == reinterpret_cast<const sockaddr_in&>(other.storage).sin_addr.s_addr;
    if (family() == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(storage).sin6_addr,
                           &reinterpret_cast<const sockaddr_in6&>(other.storage).sin6_addr, sizeof(in6_addr))
            == 0;
    return false;
}

void Address::SetPort(uint16_t port)
{
    if (family() == AF_INET)
        reinterpret_cast<sockaddr_in&>(storage).sin_port = htons(port);
    else if (family() == AF_INET6)
        reinterpret_cast<sockaddr_in6&>(storage).sin6_port = htons(port);
}

uint16_t Address::port() const
{
    if (family() == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
    if (family() == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
    return 0;
}

std::string Address::Host() const
{
    char text[INET6_ADDRSTRLEN] = {};
    if (family() == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(storage).sin_addr, text, sizeof text);
    else if (family() == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(storage).sin6_addr, text, sizeof text);
    return text;
}

DWORD ErrorFromSocketErrno(int error_number)
{
    switch (error_number) {
    case ECONNRESET:
        return ERROR_INTERNET_CONNECTION_RESET;
    case ETIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case ECONNREFUSED:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EADDRNOTAVAIL:
        return ERROR_INTERNET_CANNOT_CONNECT;
    default:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

bool Io::Cancelled() const
{
    for (const auto& event : m_events)
        if (event->raised())
            return true;
    return false;
}

DWORD Io::Wait(int fd, short events, DWORD timeout_ms)
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so interrupted polls do not extend the wait: with 60000 ms and a
    // signal after 20000, the next poll gets 40000. A time-out of 0 returns the time-out error
    // without polling.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::vector<pollfd> polled;
    polled.push_back({ fd, events, 0 });
    for (const auto& event : m_events)
        polled.push_back({ event->fd(), POLLIN, 0 });
    for (;;) {
        if (Cancelled())
            return ERROR_INTERNET_OPERATION_CANCELLED;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return ERROR_INTERNET_TIMEOUT;
        for (pollfd& entry : polled)
            entry.revents = 0;
        // The cap keeps the value within int. A longer time-out simply takes several rounds, since
        // a poll that returns 0 loops back to the deadline check.
        int ready = poll(polled.data(), polled.size(), int(std::min<long long>(left, 1 << 30)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ERROR_INTERNET_INTERNAL_ERROR;
        // Checked before the socket's own result, so cancellation wins when both become ready
        // together.
        if (Cancelled())
            return ERROR_INTERNET_OPERATION_CANCELLED;
        if (polled[0].revents)
            return 0; // ready, or an error the next call reports
    }
}

static int NewSocket(int family)
{
    return socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
}

DWORD Io::ConnectTo(const Address& address, Socket& socket)
{
    // The new socket stays local until the connection stands; on any error its destructor closes
    // it and the caller's socket is left as it was.
    Socket made(NewSocket(address.family()));
    if (!made.is_open())
        return ERROR_INTERNET_CANNOT_CONNECT;
    if (connect(made.fd(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
        if (errno != EINPROGRESS)
            return ErrorFromSocketErrno(errno);
        if (DWORD error = Wait(made.fd(), POLLOUT, m_timeouts->connect))
            return error;
        // Writability only says that the attempt has finished. SO_ERROR tells whether it
        // succeeded.
        int failure = 0;
        socklen_t length = sizeof failure;
        getsockopt(made.fd(), SOL_SOCKET, SO_ERROR, &failure, &length);
        // A time-out reported by the system becomes a plain connect failure, so ConnectByName goes
        // on to the next address; the time-out from Wait makes it stop.
        if (failure)
            return failure == ETIMEDOUT ? DWORD(ERROR_INTERNET_CANNOT_CONNECT) : ErrorFromSocketErrno(failure);
    }
    // Nagle's algorithm stays on: a file's chunks go out in full segments,
    // and a command is one write that waits for its reply anyway.
    socket = std::move(made);
    return 0;
}

DWORD Io::ConnectByName(const std::string& host, uint16_t port, Socket& socket, Address& peer)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    DWORD error = ERROR_INTERNET_CANNOT_CONNECT;
    for (addrinfo* at = found; at; at = at->ai_next) {
        Address address;
        std::memcpy(&address.storage, at->ai_addr, at->ai_addrlen);
        address.length = at->ai_addrlen;
        error = ConnectTo(address, socket);
        if (!error) {
            peer = address;
            break;
        }
        // Other errors move on to the next address, and the last one tried supplies the result.
        // Leaving by break rather than return lets the list be freed below.
        if (error == ERROR_INTERNET_OPERATION_CANCELLED || error == ERROR_INTERNET_TIMEOUT)
            break;
    }
    freeaddrinfo(found);
    return error;
}

DWORD Io::AcceptFrom(const Socket& listener, const Address& expected, Socket& socket)
{
    for (;;) {
        if (DWORD error = Wait(listener.fd(), POLLIN, m_timeouts->connect))
            return error;
        Address from;
        // accept4 reads this as the room available and overwrites it with the actual address
        // length.
        from.length = sizeof from.storage;
        int fd = accept4(listener.fd(), reinterpret_cast<sockaddr*>(&from.storage), &from.length,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // The pending connection can vanish between the poll and the accept, so these cases
            // wait again instead of failing.
            if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED)
                continue;
            return ErrorFromSocketErrno(errno);
        }
        // Owning the descriptor at once means that a connection turned away below is closed when
        // the loop continues.
        Socket accepted(fd);
        // Only the server may send the data: anyone else reaching the port is turned away.
        if (!from.SameHost(expected))
            continue;
        socket = std::move(accepted);
        return 0;
    }
}

DWORD Io::SendAll(const Socket& socket, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (Cancelled())
            return ERROR_INTERNET_OPERATION_CANCELLED;
        // A send may take only part of the data: if 4000 of 10000 bytes go out, the pointer
        // advances by 4000 and 6000 remain. MSG_NOSIGNAL makes a closed peer an error return
        // instead of a SIGPIPE that could end the process.
        ssize_t put = send(socket.fd(), bytes, size, MSG_NOSIGNAL);
        if (put > 0) {
            bytes += put;
            size -= size_t(put);
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno != EAGAIN)
            return ErrorFromSocketErrno(errno);
        // Each wait gets the full send time-out, so it limits a stall and not the whole transfer.
        if (DWORD error = Wait(socket.fd(), POLLOUT, m_timeouts->send))
            return error;
    }
    return 0;
}

DWORD Io::Receive(const Socket& socket, void* data, size_t size, size_t* got)
{
    for (;;) {
        if (Cancelled())
            return ERROR_INTERNET_OPERATION_CANCELLED;
        // Reading comes before waiting, so data already buffered is returned without a poll. On an
        // error *got is left unwritten.
        ssize_t read = recv(socket.fd(), data, size, 0);
        if (read >= 0) {
            *got = size_t(read);
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return ErrorFromSocketErrno(errno);
        if (DWORD error = Wait(socket.fd(), POLLIN, m_timeouts->receive))
            return error;
    }
}

} // namespace lintavo::net
