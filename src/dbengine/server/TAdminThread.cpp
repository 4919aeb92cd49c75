#include "dbengine/server/TAdminThread.h"

namespace qdb {

TAdminThread::TAdminThread(TServerHost& host, TWireTransport& transport, std::string remoteAddress,
                           const TRequestHandlers& handlers)
    : TBaseThread(host, transport, std::move(remoteAddress)), handlers_(handlers) {}

void TAdminThread::HandleReceive(uint16_t code, bool inCallback) {
    RouteRequest(code, inCallback, TListenerKind::Admin, handlers_);
}

}  // namespace qdb
