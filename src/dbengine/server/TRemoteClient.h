// A client connection to a database server: connection, login, reconnection with
// the session key, databases and transactions, and plain request round trips.
//
// Errors: a refusal or an error reply raises the engine error of its code, with the
// server's "host:port" as its location; a lost connection raises 11276.
// Locking: one thread at a time uses a client.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/server/ServerTypes.h"
#include "dbengine/server/TWireCodec.h"

namespace qdb {

class TSocketTransport;

struct TRemoteClientSettings {
    std::string RemoteHost = "127.0.0.1";
    uint16_t RemotePort = 12005;
    std::string RemoteUser;
    std::string RemotePassword;
    // Zlib level of the messages, 0 to 9.
    uint8_t RemoteCompression = 0;
    bool RemoteEncryption = false;
    // Must equal the server's encryption password; empty: the built-in default.
    std::string EncryptionPassword;
    uint16_t RemoteTimeout = 300;
    // Client computer name and process id, and the thread id, as sent to the server.
    std::string ClientIdentifier;
    uint32_t ClientThreadID = 1;
    // The engine version the client announces (Currency); older ones get older replies.
    int64_t EngineVersion = kServerEngineVersion;
};

class TRemoteClient {
  public:
    explicit TRemoteClient(TRemoteClientSettings settings);
    ~TRemoteClient();
    TRemoteClient(const TRemoteClient&) = delete;
    TRemoteClient& operator=(const TRemoteClient&) = delete;

    // Connects and asks for a session; then logs in.
    void Connect();
    void Login();
    // A new connection to the same session (after a lost one).
    void Reconnect();
    // Logs out and closes; the session ends on the server.
    void Logout();
    // Drops the connection without a logout: a logged-in session stays, dead.
    void Drop();
    bool Connected() const;

    uint32_t OpenDatabase(const std::string& name);
    void CloseDatabase(uint32_t handle);
    std::vector<std::string> GetTableNames(uint32_t handle);
    std::vector<std::string> GetDatabaseNames();
    void StartTransaction(uint32_t handle, const std::vector<std::string>& tables = {});
    void Commit(uint32_t handle, bool forceFlush = false);
    void Rollback(uint32_t handle);

    // One round trip: the codec holds the request begun by Begin; Call sends it and
    // reads the reply, raising an error reply.
    TWireCodec& Begin(uint16_t code);
    TWireCodec& Call();
    // The two halves of Call, for callers that answer callback messages or cut the
    // connection in between: Send sends what Begin began; Receive reads one message and
    // raises an error reply, but hands a callback message (11284) back to the caller.
    void Send();
    TWireCodec& Receive();
    TWireCodec& Codec() { return codec_; }

    uint32_t SessionID() const { return sessionID_; }
    int64_t ServerVersion() const { return serverVersion_; }
    const TRemoteClientSettings& Settings() const { return settings_; }

  private:
    void Open();
    [[noreturn]] void Fail(uint16_t code);

    TRemoteClientSettings settings_;
    TWireCodec codec_;
    std::unique_ptr<TSocketTransport> transport_;
    uint32_t sessionID_ = 0;
    int64_t serverVersion_ = 0;
    std::array<uint8_t, 16> key_{};
};

}  // namespace qdb
