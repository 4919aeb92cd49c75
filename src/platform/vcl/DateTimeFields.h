// Date, time and date-time fields. DisplayFormat takes the platform's date formats
// ("dd/mm/yyyy"); empty shows ShortDateFormat, LongTimeFormat or both.
#pragma once

#include "platform/vcl/TField.h"

namespace vcl {

// Stores a moment as a TDateTime and offers it as float, text or variant, with every setter here
// leading to SetAsDateTime. The date and time classes below differ in the field type they pass to
// the protected constructor and in their data size; the rest of their behaviour follows from
// DataType().
class TDateTimeField : public TField {
  public:
    explicit TDateTimeField(TComponent* owner);
    int DataSize() const override { return 8; }
    std::string DisplayFormat;
    void SetAsDateTime(TDateTime value) override;
    void SetAsString(const std::string& value) override;
    void SetAsFloat(double value) override { SetAsDateTime(value); }

  protected:
    TDateTimeField(TComponent* owner, TFieldType type);
    TDateTime GetAsDateTime() const override;
    double GetAsFloat() const override { return GetAsDateTime(); }
    // Uses the edit form, so the text does not change with DisplayFormat.
    std::string GetAsString() const override { return GetDisplayText(false); }
    Variant GetAsVariant() const override { return Variant::FromDateTime(GetAsDateTime()); }
    void SetVariantValue(const Variant& value) override { SetAsDateTime(value.ToDateTime()); }
    std::string GetDisplayText(bool displayText) const override;
    // Just the type given at construction is accepted: a date field refuses ftDateTime.
    bool IsValidFieldType(TFieldType type) const override { return type == DataType(); }
    int DefaultDisplayWidth() const override { return 18; }
};

class TDateField : public TDateTimeField {
  public:
    explicit TDateField(TComponent* owner);
    int DataSize() const override { return 4; }
};

class TTimeField : public TDateTimeField {
  public:
    explicit TTimeField(TComponent* owner);
    int DataSize() const override { return 4; }
};

}  // namespace vcl
