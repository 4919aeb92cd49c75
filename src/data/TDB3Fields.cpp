#include "data/TDB3Fields.h"

#include "common/Ckvl3lib.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/TField.h"

std::string GetText(TKVL3Table& table, const std::string& field) {
    return table.FieldNamed(field)->AsString();
}

void SetText(TKVL3Table& table, const std::string& field, const std::string& value) {
    vcl::TField* column = table.FieldNamed(field);
    const int size = column->Size();
    if (size > 0 && column->DataType() == vcl::ftString)
        column->SetAsString(Utf8Cut(value, size_t(size)));
    else
        column->SetAsString(value);
}

double GetFloat(TKVL3Table& table, const std::string& field) {
    return table.FieldNamed(field)->AsFloat();
}

void SetFloat(TKVL3Table& table, const std::string& field, double value) {
    table.FieldNamed(field)->SetAsFloat(value);
}

double GetPercent(TKVL3Table& table, const std::string& field) {
    return ScaledIntToDecimal(table.GetFieldInt(field), 2);
}

void SetPercent(TKVL3Table& table, const std::string& field, double percent) {
    table.SetFieldInt(field, RoundHalfUpToInt(percent, 2));
}

double GetDateTime(TKVL3Table& table, const std::string& field) {
    vcl::TField* column = table.FieldNamed(field);
    return column->IsNull() ? 0.0 : column->AsDateTime();
}

void SetDateTime(TKVL3Table& table, const std::string& field, double value) {
    table.FieldNamed(field)->SetAsDateTime(value);
}
