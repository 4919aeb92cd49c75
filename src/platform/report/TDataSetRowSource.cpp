/*
 * Reads a report's values and display texts from the record the dataset currently stands on, with
 * both readers going through Require so that an unknown field name raises an error and never
 * passes for a null value.
 */
#include "platform/report/TDataSetRowSource.h"

#include "platform/vcl/TField.h"

namespace report {

vcl::TField& TDataSetRowSource::Require(const std::string& name) const {
    vcl::TField* field = dataSet_.FindField(name);
    if (!field) ThrowUnknownField(name);
    return *field;
}

FieldValue TDataSetRowSource::Value(const std::string& name) const {
    const vcl::TField& field = Require(name);
    // Null is tested before the type, so an integer field without a value stays an empty
    // FieldValue and is not turned into a number.
    if (field.IsNull()) return {};
    switch (field.DataType()) {
        case vcl::ftSmallint:
        case vcl::ftInteger:
        case vcl::ftWord:
        case vcl::ftAutoInc:
        case vcl::ftLargeint:
            return field.AsLargeInt();
        case vcl::ftFloat:
        case vcl::ftCurrency:
        case vcl::ftBCD:
            return field.AsFloat();
        case vcl::ftDate:
        case vcl::ftTime:
        case vcl::ftDateTime:
            return DateValue{field.AsDateTime()};
        case vcl::ftBoolean:
            return field.AsBoolean();
        default:
            return field.AsString();
    }
}

std::string TDataSetRowSource::DisplayText(const std::string& name) const {
    return Require(name).DisplayText();
}

}  // namespace report
