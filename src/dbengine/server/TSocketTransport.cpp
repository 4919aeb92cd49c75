/*
 * Moves bytes over a connected TCP socket for the message codec and decides when the connection
 * has to end. ReceiveBuffer counts the bytes of the current message, and WaitForData uses that
 * count to choose between the caller's timeout and the running message deadline. The close-by time
 * is checked on the same paths through CloseByPassed. Closing marks the object and shuts the
 * socket down, while the descriptor itself is given up in the destructor.
 */
#include "dbengine/server/TSocketTransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dbengine/util/LittleEndian.h"

namespace qdb {

TSocketTransport::TSocketTransport(int fd, uint32_t messageDeadlineMs) : fd_(fd), deadlineMs_(messageDeadlineMs) {
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TSocketTransport::~TSocketTransport() {
    Close();
    ::close(fd_);
}

bool TSocketTransport::Active() {
    return !closed_.load() && !CloseByPassed();
}

void TSocketTransport::SetCloseBy(std::chrono::steady_clock::time_point when) {
    // Zero means no close-by time is set, so a clock value of 0 or less is stored as 1, which
    // still counts as set.
    closeBy_ = std::max<int64_t>(
        1, std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count());
}

void TSocketTransport::ClearCloseBy() {
    closeBy_ = 0;
}

bool TSocketTransport::CloseByPassed() {
    const int64_t by = closeBy_.load();
    if (by == 0 || std::chrono::steady_clock::now().time_since_epoch() < std::chrono::nanoseconds(by))
        return false;
    // A connection already closed for another reason leaves the flag unset, so ClosedByDeadline
    // can tell the two cases apart.
    if (!closed_.load()) closedByDeadline_ = true;
    Close();
    return true;
}

bool TSocketTransport::WaitForData(uint32_t milliseconds) {
    if (closed_.load() || CloseByPassed()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (seen_ > 0) {
        // Inside a message: never wait past its deadline. A late message ends the
        // connection, since its reader would otherwise wait on for the rest.
        if (now >= deadline_) {
            Close();
            return false;
        }
        // The cast drops the fraction of a millisecond, so one is added to reach the deadline:
        // with 250.6 ms left and 5000 asked for, the wait is 251 ms and the check in the loop then
        // closes the connection.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now).count();
        milliseconds = static_cast<uint32_t>(std::min<long long>(milliseconds, left + 1));
    }
    // Wake in short steps so a Close from another thread is seen soon.
    const auto end = now + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (closed_.load()) return false;
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                              .count();
        const int step = static_cast<int>(std::clamp<long long>(rest, 0, 100));
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, step);
        // Checked before the poll result, so data that arrives after the close-by time does not
        // keep the connection going.
        if (CloseByPassed()) return false;
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
        if (seen_ > 0 && std::chrono::steady_clock::now() >= deadline_) {
            Close();
            return false;
        }
        if (rest <= 0) return false;
    }
}

long TSocketTransport::ReceiveBuffer(void* buffer, size_t length) {
    if (closed_.load() || CloseByPassed()) return 0;
    if (seen_ > 0 && std::chrono::steady_clock::now() >= deadline_) return 0;
    // Never read past the current message, so the next one starts its own deadline.
    size_t want = length;
    // With a total of 48 and 27 bytes seen, at most 21 are read. Until the total is known, a read
    // stops at the end of the header.
    if (total_ > 0) want = std::min(want, total_ - seen_);
    else if (seen_ < kWireHeaderSize) want = std::min(want, kWireHeaderSize - seen_);
    long n;
    do {
        n = ::recv(fd_, buffer, want, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return n;
    if (seen_ == 0) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs_);
    if (seen_ < kWireHeaderSize) {
        const size_t take = std::min<size_t>(static_cast<size_t>(n), kWireHeaderSize - seen_);
        std::memcpy(header_ + seen_, buffer, take);
    }
    seen_ += static_cast<size_t>(n);
    if (total_ == 0 && seen_ >= kWireHeaderSize) {
        total_ = ReadUInt32LE(header_ + kWireTotalOffset);
        // An announced total of 0 would look like one not known yet, and the message would never
        // end. Raised to 27, it ends with its header.
        if (total_ < kWireHeaderSize) total_ = kWireHeaderSize;
    }
    if (total_ > 0 && seen_ >= total_) {
        seen_ = 0;
        total_ = 0;
    }
    return n;
}

long TSocketTransport::SendBuffer(const void* buffer, size_t length) {
    if (closed_.load()) return 0;
    long n;
    do {
        n = ::send(fd_, buffer, length, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void TSocketTransport::Close() {
    // Only the first caller shuts the socket down. The descriptor stays open until the destructor,
    // since a thread still in poll or recv could otherwise end up on a reused number.
    if (closed_.exchange(true)) return;
    ::shutdown(fd_, SHUT_RDWR);
}

int TSocketTransport::ConnectTo(const std::string& host, uint16_t port, uint32_t timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
        return -1;
    int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        // On Linux this send timeout bounds connect as well, and it stays on the returned socket
        // for later sends. 2500 ms becomes 2 s and 500000 microseconds; 0 means no limit.
        timeval tv{static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        if (::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

std::string TSocketTransport::PeerAddress(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    return text;
}

}  // namespace qdb
