/*
 * Builds and reads the messages of the remote protocol in two buffers, one for sending and one for
 * receiving. An outgoing message goes through BeginPack, the Pack calls, EndPack and Send; EndPack
 * compresses, pads, fills in the header and enciphers, in that order. An incoming one arrives
 * through Receive or AcceptMessage, and BeginUnpack undoes those steps before the Unpack calls
 * walk the items. PeerVersion and the encipherment flags steer both directions, so they have to be
 * set before a message is finished or opened. Damaged contents raise an engine error, while
 * transport trouble comes back as a result value.
 */
#include "dbengine/server/TWireCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/server/ServerTypes.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/Win1252.h"

namespace qdb {

namespace {

struct CodecMallocFree {
    void operator()(void* p) const noexcept { std::free(p); }
};

size_t RoundUpToBlock(size_t size) {
    return (size + 7) / 8 * 8;
}

[[noreturn]] void RaiseDamaged() {
    DataEngine().RaiseError(QDB_UNCOMPRESS);
}

// Engine texts travel in Windows-1252; a text that has no such form goes as it is.
std::string WireText(const std::string& utf8) {
    std::string text;
    return TryUtf8ToWin1252(utf8, text) ? text : utf8;
}

}  // namespace

struct TWireCodec::CipherContext {
    struct FreeState {
        void operator()(void* p) const noexcept { std::free(p); }
    };
    std::unique_ptr<void, FreeState> State;
};

TWireCodec::TWireCodec(TWireLimits limits)
    : limits_(limits),
      signatureDigest_(DataEngine().SignatureDigest),
      cipher_(std::make_unique<CipherContext>()) {
    SetCipherPassword(kBuiltInServerPassword);
}

TWireCodec::~TWireCodec() = default;

void TWireCodec::SetCipherPassword(std::string_view password) {
    const TMD5Digest key = MD5String(password);
    void* state = nullptr;
    int32_t stateSize = 0;
    DataEngine().CryptoInit(key.data(), int32_t(key.size()), state, stateSize);
    // Frees the state of the previous password. When CryptoInit raises, this is not reached and
    // the old state stays in use.
    cipher_->State.reset(state);
}

void TWireCodec::Encipher(uint8_t* data, size_t size, bool encipher) {
    if (encipher)
        DataEngine().Encrypt(cipher_->State.get(), data, int32_t(size));
    else
        DataEngine().Decrypt(cipher_->State.get(), data, int32_t(size));
}

// --- Building ----------------------------------------------------------------------------

void TWireCodec::BeginPack(uint16_t code) {
    // Keeps 27 zero bytes for the header, which EndPack can fill only once the payload size is
    // known. Whatever was being built before is dropped.
    send_.assign(kWireHeaderSize, 0);
    sendCode_ = code;
    packing_ = true;
}

void TWireCodec::Pack(const void* data, uint32_t length) {
    // The cap counts the payload before compression, including the 4-byte length of this item. The
    // throw comes before send_ is touched, so the items packed so far stay whole.
    if (send_.size() + 4 + size_t(length) > limits_.MaxPayloadSize + kWireHeaderSize)
        throw std::length_error("The message is too large to be sent");
    uint8_t prefix[4];
    WriteUInt32LE(prefix, length);
    send_.insert(send_.end(), prefix, prefix + 4);
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (length > 0) send_.insert(send_.end(), bytes, bytes + length);
}

void TWireCodec::PackU8(uint8_t v) {
    Pack(&v, 1);
}
void TWireCodec::PackU16(uint16_t v) {
    uint8_t b[2];
    WriteUInt16LE(b, v);
    Pack(b, 2);
}
void TWireCodec::PackU32(uint32_t v) {
    uint8_t b[4];
    WriteUInt32LE(b, v);
    Pack(b, 4);
}
void TWireCodec::PackI32(int32_t v) {
    PackU32(uint32_t(v));
}
void TWireCodec::PackI64(int64_t v) {
    uint8_t b[8];
    WriteInt64LE(b, v);
    Pack(b, 8);
}
void TWireCodec::PackDouble(double v) {
    uint8_t b[8];
    WriteDoubleLE(b, v);
    Pack(b, 8);
}
// Cut here because UnpackString raises an error for an item over 255 bytes.
void TWireCodec::PackString(std::string_view text) {
    Pack(text.data(), uint32_t(std::min(text.size(), kWireMaxStringItem)));
}

// With an own level of 6 and a peer that knows adaptive levels, 16 bytes give 0, 17 to 1024 give 1
// and 1025 gives 6. An older peer gets the own level for every size, so its compression byte never
// takes the combined form.
uint8_t TWireCodec::CompressionLevelFor(uint32_t payloadLength) const {
    const uint8_t own = CompressionLevel;
    if (PeerVersion < kVersionAdaptiveCompression || own == 0) return own;
    if (payloadLength <= kWireSmallPayload) return 0;
    if (payloadLength <= kWireLevelOneLimit) return 1;
    return own;
}

void TWireCodec::EndPack() {
    // A second run would compress and encipher bytes that already went through both.
    if (!packing_) return;
    packing_ = false;
    const uint32_t payloadLength = uint32_t(send_.size() - kWireHeaderSize);
    const uint8_t level = CompressionLevelFor(payloadLength);
    uint32_t sentLength = payloadLength;
    if (level > 0) {
        void* compressed = nullptr;
        int32_t compressedSize = 0;
        DataEngine().Compress(send_.data() + kWireHeaderSize, int32_t(payloadLength), level, compressed,
                              compressedSize);
        std::unique_ptr<void, CodecMallocFree> owned(compressed);
        send_.resize(kWireHeaderSize);
        const auto* bytes = static_cast<const uint8_t*>(compressed);
        send_.insert(send_.end(), bytes, bytes + compressedSize);
        sentLength = uint32_t(compressedSize);
    }
    // A payload of 10 bytes makes 37, padded to 40. The payload length field still says 10, which
    // is how the reader leaves the 3 pad bytes out.
    const size_t total = RoundUpToBlock(kWireHeaderSize + sentLength);
    send_.resize(total, 0);
    std::copy(signatureDigest_.begin(), signatureDigest_.end(), send_.begin() + kWireDigestOffset);
    WriteUInt32LE(send_.data() + kWireTotalOffset, uint32_t(total));
    // Level 1 used with an own level of 6 is sent as 61, and level 0 as 60; when both are 6 the
    // byte is 6. BeginUnpack splits it again.
    send_[kWireCompressionOffset] =
        level == CompressionLevel ? level : uint8_t(level + 10 * CompressionLevel);
    WriteUInt16LE(send_.data() + kWireCodeOffset, sendCode_);
    WriteUInt32LE(send_.data() + kWirePayloadLengthOffset, sentLength);
    // Comes last, since the compression byte, code and payload length lie in the enciphered range.
    // The digest and total before it stay readable, because Receive needs them before anything is
    // deciphered.
    if (EncryptionActive()) Encipher(send_.data() + kWireEncryptOffset, total - kWireEncryptOffset, true);
}

uint16_t TWireCodec::ErrorReplyCode(const std::exception& error) {
    if (const auto* engineError = dynamic_cast<const EQDBEngineError*>(&error))
        return engineError->ErrorCode();
    return QDB_REMOTEUNKNOWN;
}

void TWireCodec::PackException(const std::exception& error) {
    // BeginPack drops a half-built reply, so an exception can be packed at any point. The eight
    // texts and their order must match what UnpackException reads.
    BeginPack(ErrorReplyCode(error));
    int32_t line = 0;
    int32_t column = 0;
    if (const auto* e = dynamic_cast<const EQDBEngineError*>(&error)) {
        PackString(WireText(e->ErrorUserName()));
        PackString(WireText(e->ErrorDatabaseName()));
        PackString(StripFilePathAndExtension(WireText(e->ErrorTableName()), DataEngine().TableDataExtension));
        PackString(WireText(e->ErrorFieldName()));
        PackString(WireText(e->ErrorIndexName()));
        PackString(WireText(e->ErrorMessage()));
        PackString(WireText(e->ErrorProcedureName()));
        PackString(WireText(e->ErrorEventName()));
        line = e->ErrorLine();
        column = e->ErrorColumn();
    } else {
        // Empty texts hold the places of user, database, table, field and index, so the message is
        // still the sixth item.
        for (int i = 0; i < 5; ++i) PackString({});
        PackString(WireText(error.what()));
        PackString({});
        PackString({});
    }
    // Both ends must agree on this test: UnpackException reads the two numbers under the same
    // condition on its own PeerVersion.
    if (PeerVersion >= kVersionErrorLineColumn) {
        PackI32(line);
        PackI32(column);
    }
}

void TWireCodec::PackInvalidRequest() {
    BeginPack(QDB_REMOTEINVREQUEST);
    for (int i = 0; i < 8; ++i) PackString({});
    if (PeerVersion >= kVersionErrorLineColumn) {
        PackI32(0);
        PackI32(0);
    }
}

void TWireCodec::SaveReply() {
    // Copies the reply together with its packing flag, so that after RestoreReply packing can go
    // on where it stopped.
    saved_.push_back({send_, sendCode_, packing_});
}

void TWireCodec::RestoreReply() {
    if (saved_.empty()) return;
    TSavedReply& last = saved_.back();
    send_ = std::move(last.Message);
    sendCode_ = last.Code;
    packing_ = last.Packing;
    saved_.pop_back();
}

// --- Transport ---------------------------------------------------------------------------------

bool TWireCodec::ReadExact(TWireTransport& transport, uint8_t* out, size_t size, uint32_t timeoutSeconds) {
    size_t done = 0;
    while (done < size) {
        if (!transport.Active()) return false;
        // A wait that times out is not a failure here: the loop goes on until the bytes arrive or
        // the transport stops being active. With TSocketTransport the message deadline brings that
        // about by closing the connection.
        if (!transport.WaitForData(timeoutSeconds * 1000)) continue;
        const long n = transport.ReceiveBuffer(out + done, std::min(size - done, kWireChunkSize));
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

TReceiveResult TWireCodec::Receive(TWireTransport& transport, uint32_t timeoutSeconds) {
    uint8_t start[kWireTotalOffset + 4];
    if (!transport.WaitForData(timeoutSeconds * 1000)) return TReceiveResult::NoData;
    if (!ReadExact(transport, start, kWireTotalOffset, timeoutSeconds)) return TReceiveResult::Failed;
    // The digest is checked before the length is even read, so a peer that speaks another protocol
    // is turned away after 16 bytes.
    if (!std::equal(signatureDigest_.begin(), signatureDigest_.end(), start) &&
        !std::equal(DefaultSignatureDigest().begin(), DefaultSignatureDigest().end(), start))
        return TReceiveResult::Failed;
    if (!transport.WaitForData(timeoutSeconds * 1000)) return TReceiveResult::NoData;
    if (!ReadExact(transport, start + kWireTotalOffset, 4, timeoutSeconds)) return TReceiveResult::Failed;
    const uint32_t total = ReadUInt32LE(start + kWireTotalOffset);
    if (total < kWireHeaderSize || total > limits_.MaxMessageSize) return TReceiveResult::Failed;
    // The buffer grows with the bytes that really arrive, never ahead of them by more
    // than one chunk, whatever total the peer announced.
    receive_.assign(start, start + sizeof start);
    while (receive_.size() < total) {
        const size_t done = receive_.size();
        // A total of 100000 is read as the 20 bytes already here, then 65536, then 34444.
        const size_t part = std::min<size_t>(total - done, kWireChunkSize);
        receive_.resize(done + part);
        if (!ReadExact(transport, receive_.data() + done, part, timeoutSeconds))
            return TReceiveResult::Failed;
    }
    return TReceiveResult::Complete;
}

bool TWireCodec::Send(TWireTransport& transport) {
    size_t done = 0;
    while (done < send_.size()) {
        // Asked before each chunk, so a Close from another thread or a passed close-by time stops
        // a long message partway.
        if (!transport.Active()) return false;
        const long n =
            transport.SendBuffer(send_.data() + done, std::min(send_.size() - done, kWireChunkSize));
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool TWireCodec::AcceptMessage(const uint8_t* data, size_t size) {
    if (size < kWireHeaderSize || size > limits_.MaxMessageSize) return false;
    if (!std::equal(signatureDigest_.begin(), signatureDigest_.end(), data) &&
        !std::equal(DefaultSignatureDigest().begin(), DefaultSignatureDigest().end(), data))
        return false;
    if (ReadUInt32LE(data + kWireTotalOffset) != size) return false;
    receive_.assign(data, data + size);
    return true;
}

// --- Reading -----------------------------------------------------------------------------------

void TWireCodec::BeginUnpack() {
    // Both positions stay equal until the checks below have passed, so an Unpack after a failure
    // here finds no items. Call this once per message: it deciphers and inflates receive_ in
    // place, and a second run would work on bytes already converted.
    unpackPos_ = itemsEnd_ = kWireHeaderSize;
    if (receive_.size() < kWireHeaderSize) RaiseDamaged();
    if (EncryptionActive())
        Encipher(receive_.data() + kWireEncryptOffset, receive_.size() - kWireEncryptOffset, false);
    receivedCode_ = ReadUInt16LE(receive_.data() + kWireCodeOffset);
    receivedCompression_ = receive_[kWireCompressionOffset];
    const uint32_t payloadLength = ReadUInt32LE(receive_.data() + kWirePayloadLengthOffset);
    if (payloadLength > receive_.size() - kWireHeaderSize) RaiseDamaged();

    const uint8_t byte = receivedCompression_;
    // 61 means level 1 used and own level 6; 60 means not compressed, own level 6; 6 means both
    // are 6. A byte of 100 or more would give an own level over 9 and is refused.
    const uint8_t used = byte >= 10 ? byte % 10 : byte;
    const uint8_t peerLevel = byte >= 10 ? byte / 10 : byte;
    if (peerLevel > 9) RaiseDamaged();
    size_t payloadEnd = kWireHeaderSize + payloadLength;
    if (used > 0) {
        void* inflated = nullptr;
        // Goes in as the cap on the inflated size and comes out as the size used below.
        int32_t inflatedSize = int32_t(limits_.MaxPayloadSize);
        DataEngine().Decompress(receive_.data() + kWireHeaderSize, int32_t(payloadLength), inflated,
                                inflatedSize);
        std::unique_ptr<void, CodecMallocFree> owned(inflated);
        receive_.resize(kWireHeaderSize);
        const auto* bytes = static_cast<const uint8_t*>(inflated);
        receive_.insert(receive_.end(), bytes, bytes + inflatedSize);
        WriteUInt32LE(receive_.data() + kWirePayloadLengthOffset, uint32_t(inflatedSize));
        payloadEnd = receive_.size();
    }
    itemsEnd_ = payloadEnd;
    if (LearnPeerLevel) CompressionLevel = peerLevel;
}

TWireItem TWireCodec::Unpack() {
    if (itemsEnd_ - unpackPos_ < 4) RaiseDamaged();
    const uint32_t length = ReadUInt32LE(receive_.data() + unpackPos_);
    // With 10 bytes left, 4 go to the length, so 6 is the longest item that passes. unpackPos_
    // never moves beyond itemsEnd_, which keeps these subtractions from wrapping.
    if (length > itemsEnd_ - unpackPos_ - 4) RaiseDamaged();
    TWireItem item{receive_.data() + unpackPos_ + 4, length};
    unpackPos_ += 4 + size_t(length);
    return item;
}

TWireItem TWireCodec::UnpackFixed(uint32_t length) {
    const TWireItem item = Unpack();
    if (item.Length != length) RaiseDamaged();
    return item;
}

uint8_t TWireCodec::UnpackU8() {
    return *UnpackFixed(1).Data;
}
uint16_t TWireCodec::UnpackU16() {
    return ReadUInt16LE(UnpackFixed(2).Data);
}
uint32_t TWireCodec::UnpackU32() {
    return ReadUInt32LE(UnpackFixed(4).Data);
}
int32_t TWireCodec::UnpackI32() {
    return ReadInt32LE(UnpackFixed(4).Data);
}
int64_t TWireCodec::UnpackI64() {
    return ReadInt64LE(UnpackFixed(8).Data);
}
double TWireCodec::UnpackDouble() {
    return ReadDoubleLE(UnpackFixed(8).Data);
}

std::string TWireCodec::UnpackString() {
    const TWireItem item = Unpack();
    if (item.Length > kWireMaxStringItem) RaiseDamaged();
    return std::string(reinterpret_cast<const char*>(item.Data), item.Length);
}

// The product is formed in 64 bits: 1073741824 items with a minimum length of 0 need 4294967296
// bytes, which 32 bits would wrap to 0 and let through.
uint32_t TWireCodec::UnpackCount(uint32_t minItemLength) {
    const uint32_t count = UnpackU32();
    // Every item costs its 4-byte length on top of its bytes.
    if (uint64_t(count) * (4 + uint64_t(minItemLength)) > RemainingItemBytes()) RaiseDamaged();
    return count;
}

std::vector<uint8_t> TWireCodec::UnpackBlock(uint32_t maxLength) {
    const TWireItem item = Unpack();
    if (item.Length > maxLength) RaiseDamaged();
    // A copy, so it outlives the receive buffer, unlike a TWireItem.
    return std::vector<uint8_t>(item.Data, item.Data + item.Length);
}

void TWireCodec::UnpackException(std::string_view remoteName) {
    const uint16_t code = receivedCode_;
    std::string texts[8];
    for (std::string& text : texts) text = UnpackString();
    int32_t line = 0;
    int32_t column = 0;
    if (PeerVersion >= kVersionErrorLineColumn) {
        line = UnpackI32();
        column = UnpackI32();
    }
    DataEngine().RaiseError(code, remoteName, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
                            texts[6], texts[7], line, column);
}

void TWireCodec::ShrinkBuffers() {
    for (std::vector<uint8_t>* buffer : {&send_, &receive_})
        if (buffer->capacity() > kWireChunkSize) {
            // The contents are lost, so the message must have been sent or fully read by now. The
            // memory is released before the reserve because reserve alone never lowers the
            // capacity.
            buffer->clear();
            buffer->shrink_to_fit();
            buffer->reserve(kWireChunkSize);
        }
}

// --- Login block -------------------------------------------------------------------------------

std::vector<uint8_t> TWireCodec::BuildLoginBlock(std::string_view userName, std::string_view password) {
    std::vector<uint8_t> block;
    for (std::string_view text : {userName, password}) {
        const size_t length = std::min(text.size(), kWireMaxStringItem);
        block.push_back(uint8_t(length));
        block.insert(block.end(), text.begin(), text.begin() + length);
    }
    // The texts admin and pw take 1 + 5 + 1 + 2 = 9 bytes, padded to 16. Two texts of 255 bytes
    // fill 512, exactly kMaxLoginBlockSize.
    block.resize(RoundUpToBlock(block.size()), 0);
    Encipher(block.data(), block.size(), true);
    return block;
}

bool TWireCodec::ParseLoginBlock(const uint8_t* block, size_t size, std::string& userName,
                                 std::string& password) {
    if (size == 0 || size > kMaxLoginBlockSize) return false;
    std::vector<uint8_t> plain(block, block + size);
    Encipher(plain.data(), plain.size(), false);
    size_t pos = 0;
    for (std::string* text : {&userName, &password}) {
        if (pos >= plain.size()) return false;
        const size_t length = plain[pos++];
        // pos is at most the block size here, so the subtraction cannot wrap. When the password
        // fails this test userName is already set, so the texts count only after a true result.
        if (length > plain.size() - pos) return false;
        text->assign(reinterpret_cast<const char*>(plain.data() + pos), length);
        pos += length;
    }
    return true;
}

}  // namespace qdb
