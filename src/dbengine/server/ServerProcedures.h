// Server procedures: named routines of the hosting application that a client runs
// with parameter values (request 1251). The server asks the configuration whether
// the session's user may run the procedure, then calls the handler set here with the
// session's engine session; the handler fills the output parameters.
//
// Threads: the handler runs on the connection thread, inside the request and under
// the session's lock; it may be called by many connections at once. With no handler
// set a granted procedure answers no values.
#pragma once

#include <functional>
#include <string>

#include "dbengine/core/RemoteParameters.h"

namespace qdb {

class TDataSession;

using TServerProcedureHandler = std::function<void(TDataSession& session, const std::string& procedureName,
                                                   const TRemoteParameters& input, TRemoteParameters& output)>;

// Replaces the process's handler; an empty one removes it.
void SetServerProcedureHandler(TServerProcedureHandler handler);

}  // namespace qdb
