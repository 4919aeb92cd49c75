/*
 * Serves one connection of the administration listener: requests go through the shared routing as
 * listener kind Admin, and the end of the connection is logged and reported to the server.
 */
#include "dbengine/server/TAdminThread.h"

#include "dbengine/server/TDataServer.h"

namespace qdb {

TAdminThread::TAdminThread(TServerHost& host, TWireTransport& transport, std::string remoteAddress,
                           const TRequestHandlers& handlers)
    : TBaseThread(host, transport, std::move(remoteAddress)), handlers_(handlers) {}

void TAdminThread::HandleReceive(uint16_t code, bool inCallback) {
    RouteRequest(code, inCallback, TListenerKind::Admin, handlers_);
}

void TAdminThread::Reset() {
    TBaseThread::Reset();
    Log(lcInformation, leDisconnect, "Admin connection closed");
    // With a host that is not a TDataServer the report is skipped.
    if (auto* server = dynamic_cast<TDataServer*>(&Host()); server != nullptr)
        server->AdminConnectionEnded(*this);
}

}  // namespace qdb
