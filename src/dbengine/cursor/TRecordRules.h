// The values a new record of one cursor gets and the rules its records must
// keep: the fields' default values, the required, minimum and maximum rules,
// the record's ID and its auto-increment values. Records are images in the
// cursor's physical layout, values in the engine's native form.
//
// Errors: engine errors of the cursor, naming the field that breaks its rule.
// Locks: the ID and auto-increment counters change under the cursor's write
// lock, as its record writes hold it. The cursor owns one, made with it, used
// by the cursor's thread alone.
#pragma once

#include <cstdint>
#include <string_view>

namespace qdb {

class TDataCursor;
struct TFieldDefinition;

class TRecordRules {
  public:
    explicit TRecordRules(TDataCursor& cursor) : cursor_(cursor) {}
    TRecordRules(const TRecordRules&) = delete;
    TRecordRules& operator=(const TRecordRules&) = delete;

    // Clears the record and stores the default values of the stored fields;
    // QDB_INVALIDVCHKSTRUCT for a default that is no value of its type.
    void InitRecord(uint8_t* record);
    // QDB_REQDERR, QDB_MINVALERR or QDB_MAXVALERR for the first field that
    // breaks its rule; the record is left as it is.
    void CheckRecordValidity(const uint8_t* record);
    // Whether the value satisfies the bound text of the kind (feMinimum or
    // feMaximum); a bound that is no value of the field's type binds nothing.
    bool CheckField(std::string_view bound, uint8_t kind, const uint8_t* value,
                    const TFieldDefinition& field);
    // The record's ID from the table's counter, or kept (raising the counter to it).
    void SetRecordID(uint8_t* record, bool keep);
    // Null auto-increment fields get the next number; with keepValues the
    // table's counter rises to the values given. QDB_TABLEFULL past the top.
    void SetAutoIncFields(uint8_t* record, bool keepValues);

  private:
    TDataCursor& cursor_;
};

}  // namespace qdb
