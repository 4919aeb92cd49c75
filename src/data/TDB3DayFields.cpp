#include "data/TDB3DayFields.h"

#include <cmath>
#include <limits>

#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/TField.h"

int32_t GetDay(TKVL3Table& table, const std::string& field) {
    vcl::TField* column = table.KVLTable->FieldByName(field);
    if (column->IsNull()) return 0;
    return int32_t(std::trunc(column->AsDateTime()));
}

void SetDay(TKVL3Table& table, const std::string& field, int32_t day) {
    vcl::TField* column = table.KVLTable->FieldByName(field);
    if (day == 0)
        column->Clear();
    else
        column->SetAsDateTime(double(day));
}

int32_t GetAccountNumber(TKVL3Table& table, const std::string& field) {
    const double stored = std::trunc(table.KVLTable->FieldByName(field)->AsFloat());
    // A number outside 32 bits cannot be an account number of ours; keep the nearest.
    if (stored >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (stored <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (std::isnan(stored)) return 0;
    return int32_t(stored);
}

void SetAccountNumber(TKVL3Table& table, const std::string& field, int32_t account) {
    table.KVLTable->FieldByName(field)->SetAsFloat(double(account));
}
