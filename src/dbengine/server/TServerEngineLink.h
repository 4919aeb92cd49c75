// Joins the database server to the engine object: a server engine (the engine
// component's etServer) makes its server through the factory installed here and
// administers it through TServerObject (dbengine/core/TServerObject.h).
#pragma once

#include <memory>

#include "dbengine/core/TServerObject.h"

namespace qdb {

class TDataServer;

// Installs the factory; a program that runs the engine as a server calls it once
// before starting the engine.
void InstallDataServer();

// The engine's view of a server it owns.
std::unique_ptr<TServerObject> MakeServerObject(std::unique_ptr<TDataServer> server);
// The server behind the engine's server object, or null.
TDataServer* DataServerOf(TServerObject* object);

}  // namespace qdb
