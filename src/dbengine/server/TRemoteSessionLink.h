// The link of the engine's remote sessions: the server's wire codec over a client
// socket, so both ends share one message format.
// Locking: none; the owning session serialises its requests.
#pragma once

#include <memory>

#include "dbengine/core/TRemoteLink.h"
#include "dbengine/server/TSocketTransport.h"
#include "dbengine/server/TWireCodec.h"

namespace qdb {

class TRemoteSessionLink : public TRemoteLink {
  public:
    TRemoteSessionLink();
    ~TRemoteSessionLink() override;

    bool Open(const std::string& host, uint32_t port, uint32_t timeoutMs) override;
    void Close() override;
    bool Active() override;
    void SetCipherPassword(std::string_view password) override;
    void SetCompressionLevel(uint8_t level) override;
    void SetPeerVersion(int64_t version) override;
    void SetEncryption(bool encrypted, bool plainMode) override;
    void BeginPack(uint16_t code) override;
    void Pack(const void* data, uint32_t length) override;
    void EndPack() override;
    uint16_t RequestCode() const override;
    uint32_t RequestSize() const override;
    bool Send() override;
    TRemoteReceive Receive(uint32_t timeoutSeconds) override;
    uint16_t ReceivedCode() const override;
    uint32_t ReceivedSize() const override;
    TRemoteItem Unpack() override;
    size_t RemainingItemBytes() const override;
    const std::vector<uint8_t>& ReceivedMessage() const override;
    [[noreturn]] void UnpackException(std::string_view location) override;
    std::vector<uint8_t> BuildLoginBlock(std::string_view userName, std::string_view password) override;
    void SaveRequest() override;
    void RestoreRequest() override;
    void ShrinkBuffers() override;

  private:
    TWireCodec codec_;
    std::unique_ptr<TSocketTransport> transport_;
};

// Lets the engine's sessions in this process work with database servers.
void InstallRemoteSessions();

}  // namespace qdb
