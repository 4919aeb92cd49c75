/*
 * Routes requests of a main-listener connection through the shared handler table, and on reset
 * reports the connection's end to the host.
 */
#include "dbengine/server/TServerThread.h"

namespace qdb {

TServerThread::TServerThread(TServerHost& host, TWireTransport& transport, std::string remoteAddress,
                             const TRequestHandlers& handlers)
    : TBaseThread(host, transport, std::move(remoteAddress)), handlers_(handlers) {}

void TServerThread::HandleReceive(uint16_t code, bool inCallback) {
    RouteRequest(code, inCallback, TListenerKind::Main, handlers_);
}

void TServerThread::Reset() {
    TBaseThread::Reset();
    Log(lcInformation, leDisconnect, "Connection closed");
    // A connection without a bound session is logged but not reported to the host.
    if (BoundSession() != nullptr) Host().ConnectionEnded(*this);
}

}  // namespace qdb
