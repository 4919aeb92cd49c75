#include "platform/legacydb/EDBEngineError.h"

#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"

namespace legacydb {

EDBEngineError::EDBEngineError(int code, const std::string& message, int nativeError)
    : vcl::EDatabaseError(message) {
    errors_.push_back(TDBError{code, nativeError, message});
}

namespace {

std::string TableLine(const TLegacyErrorPlace& place) {
    return place.TablePath.empty() ? std::string() : "\nTable: " + place.TablePath;
}

}  // namespace

EDBEngineError TranslateEngineError(const qdb::EQDBEngineError& error, const TLegacyErrorPlace& place) {
    const int native = error.ErrorCode();
    switch (native) {
        case qdb::QDB_KEYVIOL:
            return EDBEngineError(DBIERR_KEYVIOL, "Key violation." + TableLine(place), native);
        case qdb::QDB_RECLOCKFAILED: {
            if (place.HeldByThisSession)
                return EDBEngineError(DBIERR_RECLOCKFAILED,
                                      "Record already locked by this session." + TableLine(place), native);
            // A holder that left no name is still another session.
            std::string text = "Record locked by another user." + TableLine(place);
            if (!place.LockHolder.empty()) text += "\nUser: " + place.LockHolder;
            return EDBEngineError(DBIERR_LOCKED, text, native);
        }
        case qdb::QDB_LOCKED:
        case qdb::QDB_NEEDEXCLACCESS:
            return EDBEngineError(DBIERR_FILEBUSY, "Table is busy." + TableLine(place), native);
        default:
            return EDBEngineError(native, error.Message(), native);
    }
}

void RaiseLegacyError(int code, const std::string& message) {
    throw EDBEngineError(code, message);
}

}  // namespace legacydb
