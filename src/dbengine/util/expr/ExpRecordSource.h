// How expression evaluation reaches the data it works on: the field callback that
// reads a column of the current record into a field token, the services a cursor
// or an SQL source table offers through a token's FieldSource, and the sub-query
// behind IN (SELECT ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

class TExpToken;

// Fills a field token for one record: the value bytes (SetDataSize for variable
// sizes) and IsNull, from the field FieldNo of recordBuffer. The result is
// ignored. A NULL value should be delivered with its bytes zeroed: AND, OR and NOT
// read the boolean word without looking at IsNull, and text orderings read the bytes.
using TExpFieldCallback = bool (*)(void* callbackData, const uint8_t* recordBuffer, TExpToken* token);

// A record reader as an object; ExpRecordReaderCallback with the reader as the
// callback data adapts it to TExpFieldCallback.
class TExpRecordReader {
  public:
    virtual ~TExpRecordReader() = default;
    virtual void ReadFieldValue(const uint8_t* recordBuffer, TExpToken& token) = 0;
};

bool ExpRecordReaderCallback(void* callbackData, const uint8_t* recordBuffer, TExpToken* token);

// Reads a stored field of fixed size from a record image (a null byte at the
// field's Offset, then PhysicalSize value bytes): DataSize becomes PhysicalSize,
// a string keeps a terminating zero in its last byte, an absent value is NULL with
// zeroed bytes. BLOB fields hold only a reference in the record; their bytes come
// from the cursor's BLOB reader.
void ReadRecordFieldValue(const TFieldDefinition& field, const uint8_t* recordBuffer, TExpToken& token);

// What a cursor (filters) or an SQL source table (queries) offers through the
// FieldSource of a field token and of LASTAUTOINC / IDENT_CURRENT: the FieldSource
// pointer of such tokens always holds a TExpFieldSource*.
class TExpFieldSource {
  public:
    virtual ~TExpFieldSource() = default;
    // Whether / how often the words of searchText occur in fieldText under the
    // text-index rules of the field's table.
    virtual bool TextSearch(uint16_t fieldNo, std::string_view fieldName, const char* searchText,
                            int32_t searchLength, const char* fieldText, int32_t fieldLength) = 0;
    virtual int32_t TextOccurs(uint16_t fieldNo, std::string_view fieldName, const char* searchText,
                               int32_t searchLength, const char* fieldText, int32_t fieldLength) = 0;
    // The last auto-increment value the source's cursor assigned.
    virtual int32_t GetLastAutoIncID() = 0;
    // The name that qualifies a column of this source in custom-function argument
    // names: the name a source table keeps, or the table name of a cursor.
    virtual std::string GetQualifierName() const = 0;
};

inline TExpFieldSource* FieldSourceOf(const void* fieldSource) {
    return static_cast<TExpFieldSource*>(const_cast<void*>(fieldSource));
}

// The sub-query of IN (SELECT ...). The Owner of a sub-select token is the
// sub-query as a TSqlQueryServices*; the query class implements this interface too.
class TExpSubSelectSource {
  public:
    virtual ~TExpSubSelectSource() = default;
    // Re-filters the sub-query's result for the predicate so that its constants
    // follow the current outer row, and returns the result's record count.
    virtual int32_t FilterSubSelect(TExpToken* predicate) = 0;
};

}  // namespace qdb
