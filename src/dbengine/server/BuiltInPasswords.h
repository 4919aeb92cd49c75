// The built-in passwords of the server are settings whose default is the engine's
// published password. While a default is in use, every start logs a loud warning;
// the passwords themselves are never logged.
#pragma once

#include <string_view>

#include "dbengine/server/ServerTypes.h"

namespace qdb {

// An empty setting means the default, as the server treats it.
bool IsBuiltInServerPassword(std::string_view password);
// Logs one warning (lcWarning, leServerStart) for each of the two passwords that is
// still the built-in default; returns how many were.
int WarnAboutBuiltInPasswords(TServerLog& log, std::string_view encryptionPassword,
                              std::string_view configPassword);

}  // namespace qdb
