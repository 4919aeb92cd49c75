// A connection of the main listener. The handlers of its requests are registered by
// the server in one table shared by all its connections.
#pragma once

#include "dbengine/server/TBaseThread.h"

namespace qdb {

class TServerThread : public TBaseThread {
  public:
    // handlers must outlive the thread.
    TServerThread(TServerHost& host, TWireTransport& transport, std::string remoteAddress,
                  const TRequestHandlers& handlers);

    void HandleReceive(uint16_t code, bool inCallback) override;
    // Logs the end of the connection and hands a connected session back to the server.
    void Reset() override;

  private:
    const TRequestHandlers& handlers_;
};

}  // namespace qdb
