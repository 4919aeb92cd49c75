// The older engine's error class as its callers catch and read it: a database
// error with a list of entries, each carrying that engine's code and text. The
// layer raises it for every engine failure of its tables, queries and sessions,
// mapped from the QDB error it met; the message always carries the text, never
// a bare number.
//
// Codes the callers test: 9729 key violation, 10241 record locked by another
// session (its text names the table after "Table:" and the holder after "User:").
// Other QDB codes keep their number, which QDB took from the same numbering.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/EDatabaseError.h"

namespace qdb {
class EQDBEngineError;
}

namespace legacydb {

constexpr int DBIERR_KEYVIOL = 9729;
constexpr int DBIERR_LOCKED = 10241;
constexpr int DBIERR_FILEBUSY = 10243;
constexpr int DBIERR_NOSUCHTABLE = 10024;
constexpr int DBIERR_UNKNOWNDB = 10250;
constexpr int DBIERR_INVALIDALIAS = 10252;
constexpr int DBIERR_RECLOCKFAILED = 10258;

// One entry of an engine error.
struct TDBError {
    int ErrorCode = 0;
    int Category() const { return ErrorCode >> 8; }
    int SubCode() const { return ErrorCode & 0xFF; }
    int NativeError = 0;  // the QDB code the entry came from, 0 for the layer's own
    std::string Message;
};

class EDBEngineError : public vcl::EDatabaseError {
  public:
    EDBEngineError(int code, const std::string& message, int nativeError = 0);
    int ErrorCount() const { return int(errors_.size()); }
    const TDBError& Errors(int index) const { return errors_.at(size_t(index)); }

  private:
    std::vector<TDBError> errors_;
};

// What the layer knows about the place of a QDB failure.
struct TLegacyErrorPlace {
    std::string TablePath;   // the table as its users name it, directory included
    std::string LockHolder;  // who holds the record, when the layer knows it
    bool HeldByThisSession = false;
};

// The layer's error for a QDB error.
EDBEngineError TranslateEngineError(const qdb::EQDBEngineError& error, const TLegacyErrorPlace& place);

// Raises the layer's own error with the older engine's code.
[[noreturn]] void RaiseLegacyError(int code, const std::string& message);

}  // namespace legacydb
