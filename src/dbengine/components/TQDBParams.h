// Parameters of statements, procedures and custom functions: the platform's
// named, typed values, plus finding the parameters written in SQL text and
// packing them into the engine's parameter form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"
#include "platform/vcl/TParams.h"

namespace qdb {

// The engine's parameter form: one definition per parameter over one record
// buffer (a null byte, then the value, per parameter). Texts over 512
// characters and BLOBs travel as a reference: 32-bit length, then the
// 32-bit number (from 1) of their copy in Blobs.
struct TNativeParams {
    std::vector<TFieldDefinition> Definitions;
    std::vector<uint8_t> Record;
    std::vector<std::unique_ptr<std::string>> Blobs;
};

class TQDBParams : public vcl::TParams {
  public:
    using vcl::TParams::TParams;

    // Scans one statement from position: each ":name" (also ":"quoted"" and
    // ":[bracketed]") becomes "?"; quoted texts and comments are copied as
    // they are. ";" ends the statement and is dropped. Lines and columns
    // count from 1; position, line and column are left after the statement.
    std::string ParseSQL(const std::string& sql, size_t& position, int32_t& line, int32_t& column,
                         int32_t& statementLine, int32_t& statementColumn, bool createParams);
    // Convenience: the first statement of the text.
    std::string ParseSQL(const std::string& sql, bool createParams);

    // Packs text, number, Boolean and BLOB parameters. The form's sizes and
    // offsets are 16-bit: a record over 65,535 bytes is refused with the
    // engine's QDB_RECTOOBIG before anything is copied.
    TNativeParams GetNativeBuffer() const;

};

}  // namespace qdb
