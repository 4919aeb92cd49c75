/*
 * Carries an engine session's requests to a server by joining one wire codec to one client socket.
 * A request is built with BeginPack, Pack and EndPack, goes out with Send, and its reply comes in
 * through Receive, which leaves the codec ready for Unpack. Open and Close replace or drop just
 * the socket, so the cipher password, compression level, peer version and encryption mode held by
 * the codec carry over to the next connection.
 */
#include "dbengine/server/TRemoteSessionLink.h"

#include "dbengine/server/ServerTypes.h"

namespace qdb {

TRemoteSessionLink::TRemoteSessionLink() = default;
TRemoteSessionLink::~TRemoteSessionLink() = default;

// Any earlier connection is dropped first, so a failed Open leaves the link inactive rather than
// on its old socket.
bool TRemoteSessionLink::Open(const std::string& host, uint32_t port, uint32_t timeoutMs) {
    transport_.reset();
    // The range check must come before the 16-bit cast below: 65537 would otherwise be cut to port
    // 1.
    if (port == 0 || port > 65535) return false;
    const int fd = TSocketTransport::ConnectTo(host, uint16_t(port), timeoutMs);
    if (fd < 0) return false;
    transport_ = std::make_unique<TSocketTransport>(fd, timeoutMs);
    return true;
}

void TRemoteSessionLink::Close() {
    transport_.reset();
}

bool TRemoteSessionLink::Active() {
    return transport_ != nullptr && transport_->Active();
}

void TRemoteSessionLink::SetCipherPassword(std::string_view password) {
    codec_.SetCipherPassword(password);
}

// Levels above 9 are taken as 9, so 12 becomes 9 while 6 stays 6.
void TRemoteSessionLink::SetCompressionLevel(uint8_t level) {
    codec_.CompressionLevel = level > 9 ? 9 : level;
}

void TRemoteSessionLink::SetPeerVersion(int64_t version) {
    codec_.PeerVersion = version;
}

void TRemoteSessionLink::SetEncryption(bool encrypted, bool plainMode) {
    codec_.IsEncrypted = encrypted;
    codec_.FirstRequest = plainMode;
}

void TRemoteSessionLink::BeginPack(uint16_t code) {
    codec_.BeginPack(code);
}

void TRemoteSessionLink::Pack(const void* data, uint32_t length) {
    codec_.Pack(data, length);
}

void TRemoteSessionLink::EndPack() {
    codec_.EndPack();
}

uint16_t TRemoteSessionLink::RequestCode() const {
    return codec_.SendCode();
}

uint32_t TRemoteSessionLink::RequestSize() const {
    return uint32_t(codec_.Message().size());
}

// With no transport this returns false before the codec is touched.
bool TRemoteSessionLink::Send() {
    return transport_ != nullptr && codec_.Send(*transport_);
}

TRemoteReceive TRemoteSessionLink::Receive(uint32_t timeoutSeconds) {
    if (transport_ == nullptr) return TRemoteReceive::Failed;
    switch (codec_.Receive(*transport_, timeoutSeconds)) {
        case TReceiveResult::NoData:
            // No data on a live connection is a timeout; on a dropped one it is a failure.
            return transport_->Active() ? TRemoteReceive::Timeout : TRemoteReceive::Failed;
        case TReceiveResult::Failed:
            return TRemoteReceive::Failed;
        case TReceiveResult::Complete:
            break;
    }
    // A complete message may still fail to unpack. The exception is turned into Failed, so callers
    // see one kind of result for a bad reply.
    try {
        codec_.BeginUnpack();
    } catch (...) {
        return TRemoteReceive::Failed;
    }
    return TRemoteReceive::Complete;
}

uint16_t TRemoteSessionLink::ReceivedCode() const {
    return codec_.ReceivedCode();
}

uint32_t TRemoteSessionLink::ReceivedSize() const {
    return uint32_t(codec_.ReceivedMessage().size());
}

TRemoteItem TRemoteSessionLink::Unpack() {
    const TWireItem item = codec_.Unpack();
    return {item.Data, item.Length};
}

size_t TRemoteSessionLink::RemainingItemBytes() const {
    return codec_.RemainingItemBytes();
}

const std::vector<uint8_t>& TRemoteSessionLink::ReceivedMessage() const {
    return codec_.ReceivedMessage();
}

void TRemoteSessionLink::UnpackException(std::string_view location) {
    codec_.UnpackException(location);
}

std::vector<uint8_t> TRemoteSessionLink::BuildLoginBlock(std::string_view userName, std::string_view password) {
    return codec_.BuildLoginBlock(userName, password);
}

// The codec's reply buffer functions serve here for the request, since this end sends requests
// where the server sends replies.
void TRemoteSessionLink::SaveRequest() {
    codec_.SaveReply();
}

void TRemoteSessionLink::RestoreRequest() {
    codec_.RestoreReply();
}

void TRemoteSessionLink::ShrinkBuffers() {
    codec_.ShrinkBuffers();
}

void InstallRemoteSessions() {
    SetRemoteLinkFactory([] { return std::unique_ptr<TRemoteLink>(std::make_unique<TRemoteSessionLink>()); });
}

}  // namespace qdb
