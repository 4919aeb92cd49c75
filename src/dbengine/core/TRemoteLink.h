// The connection of a remote session: the message layer under the protocol.
//
// The session (and the directories and cursors through it) drives the protocol:
// which requests go out, connection parameters, login, reconnection. A link packs
// and unpacks the messages and moves them over its socket. The server layer owns the
// one wire codec of both ends and installs the factory that makes links
// (InstallRemoteSessions, TRemoteSessionLink.h); without it a remote session cannot
// connect.
// Errors: Unpack raises 15002 for an item that runs past the reply.
// Locking: none; the session's request lock serialises its use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qdb {

struct TRemoteItem {
    const uint8_t* Data = nullptr;
    uint32_t Length = 0;
};

// Kinds of the server's callbacks (a reply with code 11284 whose first item is the kind).
constexpr uint16_t kRemoteCallbackPassword = 0;
constexpr uint16_t kRemoteCallbackFilter = 1;
constexpr uint16_t kRemoteCallbackProgress = 2;
constexpr uint16_t kRemoteCallbackSteppedProgress = 4;
constexpr uint16_t kRemoteCallbackLog = 5;
constexpr uint16_t kRemoteCallbackDataLost = 6;
constexpr uint16_t kRemoteCallbackProcedureProgress = 7;
constexpr uint16_t kRemoteCallbackError = 8;

enum class TRemoteReceive { Timeout = 0, Complete = 1, Failed = 2 };

class TRemoteLink {
  public:
    virtual ~TRemoteLink() = default;

    // A new TCP connection to host:port; false when it cannot be made in the time.
    virtual bool Open(const std::string& host, uint32_t port, uint32_t timeoutMs) = 0;
    virtual void Close() = 0;
    virtual bool Active() = 0;

    // Keys message and login-block encipherment with the MD5 digest of the password.
    virtual void SetCipherPassword(std::string_view password) = 0;
    virtual void SetCompressionLevel(uint8_t level) = 0;
    // The server's version once known (0 before): it gates adaptive compression and
    // the optional items of error replies.
    virtual void SetPeerVersion(int64_t version) = 0;
    // Encipherment of messages; plain while the connection parameters are exchanged.
    virtual void SetEncryption(bool encrypted, bool plainMode) = 0;

    virtual void BeginPack(uint16_t code) = 0;
    virtual void Pack(const void* data, uint32_t length) = 0;
    // Compresses and enciphers as due; the message is then ready to send (again).
    virtual void EndPack() = 0;
    virtual uint16_t RequestCode() const = 0;
    virtual uint32_t RequestSize() const = 0;
    // Sends the finished message; false when not every byte went out.
    virtual bool Send() = 0;
    // Reads one whole reply, waiting up to timeoutSeconds for it to start, and
    // prepares it for unpacking.
    virtual TRemoteReceive Receive(uint32_t timeoutSeconds) = 0;
    virtual uint16_t ReceivedCode() const = 0;
    virtual uint32_t ReceivedSize() const = 0;
    virtual TRemoteItem Unpack() = 0;
    virtual size_t RemainingItemBytes() const = 0;
    // The received message as it came (header and items, deciphered and inflated).
    virtual const std::vector<uint8_t>& ReceivedMessage() const = 0;
    // Raises the error reply's code with its eight texts, the server as location.
    [[noreturn]] virtual void UnpackException(std::string_view location) = 0;
    // The login block of user name and password, enciphered whatever the encipherment.
    virtual std::vector<uint8_t> BuildLoginBlock(std::string_view userName, std::string_view password) = 0;
    // Park the finished request while another message is exchanged (reconnection).
    virtual void SaveRequest() = 0;
    virtual void RestoreRequest() = 0;
    // Buffers back to one step after each request.
    virtual void ShrinkBuffers() = 0;
};

using TRemoteLinkFactory = std::function<std::unique_ptr<TRemoteLink>()>;

// The factory remote sessions make their links with; empty until installed.
void SetRemoteLinkFactory(TRemoteLinkFactory factory);
std::unique_ptr<TRemoteLink> MakeRemoteLink();

}  // namespace qdb
