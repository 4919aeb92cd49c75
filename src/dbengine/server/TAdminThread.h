// A connection of the administration listener: the shared connection requests and
// the administration requests.
#pragma once

#include "dbengine/server/TBaseThread.h"

namespace qdb {

class TAdminThread : public TBaseThread {
  public:
    // handlers must outlive the thread.
    TAdminThread(TServerHost& host, TWireTransport& transport, std::string remoteAddress,
                 const TRequestHandlers& handlers);

    void HandleReceive(uint16_t code, bool inCallback) override;
    // Logs the end of the connection, gives back the user's connection and lets a
    // logged-in session wait for a reconnection; one that never logged in goes.
    void Reset() override;

  private:
    const TRequestHandlers& handlers_;
};

}  // namespace qdb
