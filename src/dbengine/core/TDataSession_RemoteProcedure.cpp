// Calling a procedure of the database server: the name and the parameter block go
// out once, the procedure's parameters come back in the same form.
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteParameters.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/error/TErrorReporter.h"

namespace qdb {

std::unique_ptr<TRemoteParameters> TDataSession::CallRemoteProcedure(std::string_view name, uint16_t count,
                                                                    const TFieldDefinition* const* definitions,
                                                                    std::span<const uint8_t> record) {
    // Refused before anything is sent; the parameters are the fields of one record.
    if (count > kMaxRemoteProcedureParameters)
        RaiseEngineError(nullptr, QDB_FLDLIMIT, {}, {}, {}, name, {}, {}, {}, name);
    TRemoteRequest request(*this);
    CheckForConnection(true);
    SetRequestCode(REQUEST_PROCEDURE);
    BeginPack();
    PackString(name);
    PackRemoteParameters(
        count, definitions, record, [this](const void* data, uint32_t length) { Pack(data, length); },
        [&name] { RaiseEngineError(nullptr, QDB_RECTOOBIG, {}, {}, {}, name, {}, {}, {}, name); });
    EndPack();
    // The procedure may change data: a lost reply must not run it a second time.
    SendReceiveOnce();
    CheckForException();
    auto received = std::make_unique<TRemoteParameters>();
    UnpackRemoteParameters(
        *received, [this] { return UnpackItem(); },
        [this] { engine_.RaiseError(QDB_UNCOMPRESS, GetRemoteLocation()); });
    if (received->Count() > kMaxRemoteProcedureParameters) engine_.RaiseError(QDB_UNCOMPRESS, GetRemoteLocation());
    return received;
}

}  // namespace qdb
