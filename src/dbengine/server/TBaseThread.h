// One client connection of a server listener: receives messages, routes each request
// to its handler, answers it, logs and answers failures, serves requests that arrive
// while one of its own callbacks waits, and cleans up when the connection ends.
//
// States of a connection: Initialize -> requests -> Reset. Until a session exists
// only the connection, ping, reconnection and logout requests do anything; until a
// user is logged in, only those and the login. A ping is never answered.
//
// Errors: a handler's exception is logged and answered with the error reply, and the
// connection stays open; an exception outside the handlers (framing, header, send)
// is logged and closes the connection.
// Locking: a request holds its session's lock for its whole run; requests served
// while a callback waits run on the same thread under the lock already held.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "dbengine/server/RequestCatalogue.h"
#include "dbengine/server/ServerTypes.h"
#include "dbengine/server/TBaseSession.h"
#include "dbengine/server/TWireCodec.h"

namespace qdb {

// The fields every log record of a connection carries; names are Windows-1252.
struct TConnectionLogInfo {
    std::string ClientAddress;
    bool IsEncrypted = false;
    std::string UserName;
    uint16_t RequestCode = 0;
    int64_t ClientVersion = 0;
    uint32_t ThreadID = 0;
    uint32_t SessionID = 0;
};

class TBaseThread;

// What a connection needs of the server object.
class TServerHost {
  public:
    virtual ~TServerHost() = default;
    virtual void LogConnectionEvent(TLogCategory category, TLogEventType eventType, std::string_view message,
                                    const TConnectionLogInfo& info) = 0;
    // Seconds a connection waits for a message to start.
    virtual uint32_t ConnectionTimeout() = 0;
    // The password of the connection cipher (ServerEncryptionPassword).
    virtual std::string EncryptionPassword() = 0;
    // The connection of the session's thread has ended: no session may keep the thread.
    virtual void ConnectionEnded(TBaseThread& thread) = 0;
};

// A request handler reads its items from the thread's codec and packs the items of
// its reply, which the thread has begun with code 0 and ends after it; a refusal may
// begin it anew with its own code. An exception becomes the error reply. For the
// connection and reconnection requests false means "refused": the
// connection closes after the reply.
using TRequestHandler = std::function<bool(TBaseThread&)>;
using TRequestHandlers = std::map<uint16_t, TRequestHandler>;

class TBaseThread {
  public:
    TBaseThread(TServerHost& host, TWireTransport& transport, std::string remoteAddress);
    virtual ~TBaseThread();
    TBaseThread(const TBaseThread&) = delete;
    TBaseThread& operator=(const TBaseThread&) = delete;

    // The connection loop, until the transport closes or stops.
    void ClientExecute();
    virtual void Initialize();
    virtual void Reset();
    // Serves one received request and answers it.
    void ProcessReceive();
    // The base answers every code with the invalid-request reply.
    virtual void HandleReceive(uint16_t code, bool inCallback);
    // Waits for the answer to a callback message (request 780), serving other requests
    // meanwhile: NoData when none came in time or the connection ended, Complete with
    // the answer in the codec, Failed on a broken connection.
    TReceiveResult ReceiveCallback();

    // A callback message in the middle of a request: parks the reply being built and
    // starts a message with code 11284 and the kind; the caller packs the kind's items.
    void BeginCallback(uint16_t kind);
    // Sends it; with expectAnswer waits for the answer. True when the message went out
    // and, if one was expected, the answer is in the codec. A failed send closes the
    // connection. EndCallback puts the parked reply back.
    bool SendCallback(bool expectAnswer);
    void EndCallback();

    bool CheckSession();
    bool CheckSessionUser();
    std::string GetSessionUserName() const;
    void CloseConnection();
    void LogException(const std::exception& error, std::string_view additional);
    void ProcessException(const std::exception& error, std::string_view additional);
    void DoInvalidRequest();
    void Log(TLogCategory category, TLogEventType eventType, std::string_view message);

    TServerHost& Host() const { return host_; }
    TWireTransport& Transport() const { return transport_; }

    TWireCodec Codec;
    // Written by other threads (an administrator ending the session, a reconnection
    // taking it over) only while no request runs, so requests read it freely; the
    // ending connection reads it through BoundSession.
    TBaseSession* Session = nullptr;
    void BindSession(TBaseSession* session);
    TBaseSession* BoundSession() const;
    bool CloseAfterReply = false;
    // The client's version and encipherment live in the codec, which uses them.
    int64_t ClientVersion() const { return Codec.PeerVersion; }
    bool IsEncrypted() const { return Codec.IsEncrypted; }
    std::string RemoteAddress;
    std::string ClientIdentifier;
    uint32_t ClientThreadID = 0;
    uint16_t CurrentRequest = 0;

  protected:
    // The routing both listeners share: connection requests first, then the session
    // and user checks, the session lock and the handler of the code.
    void RouteRequest(uint16_t code, bool inCallback, TListenerKind listener,
                      const TRequestHandlers& handlers);
    // Runs a handler inside the failure guard; false when it refused or failed.
    bool RunHandler(const TRequestHandler& handler);

  private:
    TServerHost& host_;
    // Guards Session against an unbind from another thread while this one logs or ends.
    mutable std::mutex bindLock_;
    TWireTransport& transport_;
};

}  // namespace qdb
