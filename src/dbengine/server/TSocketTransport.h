// A connection socket as the wire codec's transport.
//
// Each message has a deadline once its first byte arrived: the transport follows the
// message frames itself (the total length sits in the clear in every header), so a
// peer that starts a message and then trickles or stalls is cut off after the
// deadline however the codec waits for the parts. Waiting for a message to start is
// bounded only by the caller's own timeout, and by the close-by time when one is set:
// past it the connection closes, whatever arrives meanwhile.
// Locking: one thread receives and sends; Close may come from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "dbengine/server/TWireCodec.h"

namespace qdb {

class TSocketTransport : public TWireTransport {
  public:
    // Takes ownership of the descriptor.
    TSocketTransport(int fd, uint32_t messageDeadlineMs);
    ~TSocketTransport() override;
    TSocketTransport(const TSocketTransport&) = delete;
    TSocketTransport& operator=(const TSocketTransport&) = delete;

    bool Active() override;
    bool WaitForData(uint32_t milliseconds) override;
    long ReceiveBuffer(void* buffer, size_t length) override;
    long SendBuffer(const void* buffer, size_t length) override;
    void Close() override;
    // Closes the connection at that time unless ClearCloseBy comes first.
    void SetCloseBy(std::chrono::steady_clock::time_point when);
    void ClearCloseBy();
    // True when the connection closed because the close-by time passed.
    bool ClosedByDeadline() const { return closedByDeadline_.load(); }

    // A connected TCP socket to host:port, or -1.
    static int ConnectTo(const std::string& host, uint16_t port, uint32_t timeoutMs);
    // The peer's dotted address of a connected socket.
    static std::string PeerAddress(int fd);

  private:
    int fd_;
    std::atomic<bool> closed_{false};
    uint32_t deadlineMs_;
    // Frame tracking: bytes of the current message seen, and its total once known.
    size_t seen_ = 0;
    size_t total_ = 0;
    uint8_t header_[kWireHeaderSize]{};
    std::chrono::steady_clock::time_point deadline_{};
    // Steady-clock nanoseconds; 0 when none is set.
    std::atomic<int64_t> closeBy_{0};
    std::atomic<bool> closedByDeadline_{false};
    // Closes when the close-by time has passed; true when it has.
    bool CloseByPassed();
};

}  // namespace qdb
