// The message format of the remote protocol, one codec for both ends.
//
// A message is a 27-byte header, the payload and 0 to 7 pad bytes (little-endian):
//   0  16  MD5 digest of the engine signature
//   16  4  total length: 27 + payload length (as sent) rounded up to a multiple of 8
//   20  1  compression byte: the level used c, or c + 10 x own level L when c != L
//   21  2  request code, or reply code (0 success, 11284 callback, else an error)
//   23  4  payload length as sent
//   27     payload: items, each a u32 length and that many bytes
// When encipherment is on, bytes 20 to the end are enciphered in whole 8-byte blocks
// (CBC from a zero vector for every message); the last 4 bytes stay in the clear.
//
// Errors: items that run past the end of the payload, or that do not have the size
// of the value read, raise engine error 15002; a payload that does not inflate raises
// 15002 as well. A message whose announced sizes pass the caps (TWireLimits) is
// refused before anything is allocated for it.
// Locking: none; each connection (or client session) owns its codec.
// Texts: string items are Windows-1252 short strings (at most 255 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/util/QdbMD5.h"

namespace qdb {

constexpr size_t kWireHeaderSize = 27;
constexpr size_t kWireDigestOffset = 0;
constexpr size_t kWireTotalOffset = 16;
constexpr size_t kWireCompressionOffset = 20;
constexpr size_t kWireCodeOffset = 21;
constexpr size_t kWirePayloadLengthOffset = 23;
constexpr size_t kWireEncryptOffset = 20;
// Socket transfers and buffer steps.
constexpr size_t kWireChunkSize = 65536;
// Payloads up to this size travel uncompressed, up to kWireLevelOneLimit at level 1.
constexpr uint32_t kWireSmallPayload = 16;
constexpr uint32_t kWireLevelOneLimit = 1024;
constexpr uint16_t kRemoteCallbackCode = 11284;
// A short string item.
constexpr size_t kWireMaxStringItem = 255;
// Login block: two short strings, padded to whole cipher blocks.
constexpr size_t kMaxLoginBlockSize = 512;

// Caps on what a peer may announce. Whole table streams travel in one message, so
// the caps are generous; the receive buffer still only grows with bytes that arrive.
struct TWireLimits {
    uint32_t MaxMessageSize = 128u * 1024 * 1024;
    uint32_t MaxPayloadSize = 128u * 1024 * 1024;  // after inflating
};

// The connection a codec receives from and sends to (a socket, or a test's pipe).
class TWireTransport {
  public:
    virtual ~TWireTransport() = default;
    // Connected and not asked to stop.
    virtual bool Active() = 0;
    // True when data can be read within the time.
    virtual bool WaitForData(uint32_t milliseconds) = 0;
    // Bytes read (at least 1), or 0 or less when the connection failed or closed.
    virtual long ReceiveBuffer(void* buffer, size_t length) = 0;
    // Bytes written, or 0 or less on failure.
    virtual long SendBuffer(const void* buffer, size_t length) = 0;
    // Closes the connection; closing a closed one does nothing.
    virtual void Close() = 0;
};

enum class TReceiveResult { NoData = 0, Complete = 1, Failed = 2 };

// One item of a received message: a view into the codec's receive buffer, valid
// until the next message is taken.
struct TWireItem {
    const uint8_t* Data = nullptr;
    uint32_t Length = 0;
};

class TWireCodec {
  public:
    explicit TWireCodec(TWireLimits limits = {});
    ~TWireCodec();
    // Caps for the messages received from now on.
    void SetLimits(const TWireLimits& limits) { limits_ = limits; }
    TWireCodec(const TWireCodec&) = delete;
    TWireCodec& operator=(const TWireCodec&) = delete;

    // --- Connection state ---------------------------------------------------------------
    // The digest written into every message; a received one must equal it or the digest
    // of the default signature. Defaults to the engine's signature digest.
    void SetSignatureDigest(const TMD5Digest& digest) { signatureDigest_ = digest; }
    // The cipher of encrypted messages and login blocks: keyed with the MD5 digest of
    // the password through the engine's cipher (or the application's installed one).
    void SetCipherPassword(std::string_view password);
    // Own compression level (0 to 9). A server learns it from each received message.
    uint8_t CompressionLevel = 0;
    bool LearnPeerLevel = false;
    // The other end's version (Currency, 4.29 = 42900); 0 while unknown.
    int64_t PeerVersion = 0;
    // Encipherment asked for at connection; it applies once FirstRequest is over.
    bool IsEncrypted = false;
    bool FirstRequest = true;
    bool EncryptionActive() const { return IsEncrypted && !FirstRequest; }

    // --- Building a message ---------------------------------------------------------------
    void BeginPack(uint16_t code);
    void Pack(const void* data, uint32_t length);
    void PackU8(uint8_t v);
    void PackBool(bool v) { PackU8(v ? 1 : 0); }
    void PackU16(uint16_t v);
    void PackU32(uint32_t v);
    void PackI32(int32_t v);
    void PackI64(int64_t v);
    // Currency: value x 10,000 as a signed 64-bit integer.
    void PackCurrency(int64_t scaled) { PackI64(scaled); }
    void PackDouble(double v);
    // Longer texts are cut to 255 bytes.
    void PackString(std::string_view text);
    void PackHandle(uint32_t handle) { PackU32(handle); }
    // Compresses when due, fills the header and enciphers when due. Only the first
    // EndPack after a BeginPack does anything.
    void EndPack();
    // The finished message.
    const std::vector<uint8_t>& Message() const { return send_; }
    uint16_t SendCode() const { return sendCode_; }
    // The compression byte chosen for a payload of this size (before compressing).
    uint8_t CompressionLevelFor(uint32_t payloadLength) const;

    // The error reply of an exception: the engine error's context, or the message of
    // any other exception. The code is set by BeginPack here.
    void PackException(const std::exception& error);
    static uint16_t ErrorReplyCode(const std::exception& error);
    void PackInvalidRequest();
    // Park the reply being built while a callback message is exchanged; parked replies
    // come back last first.
    void SaveReply();
    void RestoreReply();

    // --- Reading a message ------------------------------------------------------------------
    // Reads one whole message from the transport, waiting up to timeoutSeconds for each
    // part to start.
    TReceiveResult Receive(TWireTransport& transport, uint32_t timeoutSeconds);
    bool Send(TWireTransport& transport);
    // Takes a message that arrived by other means; false when its digest or total length
    // is not acceptable.
    bool AcceptMessage(const uint8_t* data, size_t size);
    // Deciphers when due, takes the header and inflates the payload.
    void BeginUnpack();
    uint16_t ReceivedCode() const { return receivedCode_; }
    uint8_t ReceivedCompressionByte() const { return receivedCompression_; }
    // The whole received message: header and items once unpacking began.
    const std::vector<uint8_t>& ReceivedMessage() const { return receive_; }
    TWireItem Unpack();
    void SkipUnpack() { Unpack(); }
    size_t RemainingItemBytes() const { return itemsEnd_ - unpackPos_; }
    uint8_t UnpackU8();
    bool UnpackBool() { return UnpackU8() != 0; }
    uint16_t UnpackU16();
    uint32_t UnpackU32();
    int32_t UnpackI32();
    int64_t UnpackI64();
    int64_t UnpackCurrency() { return UnpackI64(); }
    double UnpackDouble();
    std::string UnpackString();
    uint32_t UnpackHandle() { return UnpackU32(); }
    // A count of items that follow, each at least minItemLength bytes long: a count the
    // rest of the message cannot hold raises 15002 before anything is sized by it.
    uint32_t UnpackCount(uint32_t minItemLength);
    // A block of at most maxLength bytes.
    std::vector<uint8_t> UnpackBlock(uint32_t maxLength);
    // Reads an error reply's items and raises its code through the engine, with
    // remoteName as the server's location.
    [[noreturn]] void UnpackException(std::string_view remoteName);

    // Buffers go back to one step after each request.
    void ShrinkBuffers();

    // --- Login block --------------------------------------------------------------------------
    // User name and password as short strings, zero-padded to whole 8-byte blocks and
    // enciphered whatever the connection's encipherment.
    std::vector<uint8_t> BuildLoginBlock(std::string_view userName, std::string_view password);
    // False for a block whose lengths run past its end or that is too large; the texts
    // are taken from inside the block only.
    bool ParseLoginBlock(const uint8_t* block, size_t size, std::string& userName, std::string& password);

  private:
    void Encipher(uint8_t* data, size_t size, bool encipher);
    TWireItem UnpackFixed(uint32_t length);
    bool ReadExact(TWireTransport& transport, uint8_t* out, size_t size, uint32_t timeoutSeconds);

    struct CipherContext;
    TWireLimits limits_;
    TMD5Digest signatureDigest_;
    std::unique_ptr<CipherContext> cipher_;

    std::vector<uint8_t> send_;
    uint16_t sendCode_ = 0;
    bool packing_ = false;
    // A stack: a request served while a callback waits may wait for one of its own.
    struct TSavedReply {
        std::vector<uint8_t> Message;
        uint16_t Code = 0;
        bool Packing = false;
    };
    std::vector<TSavedReply> saved_;

    std::vector<uint8_t> receive_;
    uint16_t receivedCode_ = 0;
    uint8_t receivedCompression_ = 0;
    size_t unpackPos_ = 0;
    size_t itemsEnd_ = 0;
};

}  // namespace qdb
