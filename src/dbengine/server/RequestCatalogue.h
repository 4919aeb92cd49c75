// The request catalogue: which listener serves which request code. The codes and
// their names live with the engine (RemoteRequestCodes.h, TranslateRequestConstant).
#pragma once

#include <cstdint>

namespace qdb {

enum class TListenerKind : uint8_t { Main, Admin };

// The codes a connection routes before any session check: connection, ping,
// reconnection and logout.
bool IsPreSessionRequest(uint16_t code);
// True when the listener has a handler for the code. Codes outside the catalogue,
// the callback answer (780) and the filter optimise level (770) are served by neither.
bool IsServedBy(uint16_t code, TListenerKind listener);

}  // namespace qdb
