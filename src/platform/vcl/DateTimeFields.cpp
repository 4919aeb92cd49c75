/*
 * Implements the three date and time fields in one class, with DataType() choosing how text is
 * parsed and shown. Setters by text end in SetAsDateTime, which does the checking and the store.
 */
#include "platform/vcl/DateTimeFields.h"

#include <cmath>

#include "platform/vcl/DBConsts.h"

namespace vcl {

TDateTimeField::TDateTimeField(TComponent* owner) : TDateTimeField(owner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent* owner, TFieldType type) : TField(owner) {
    SetDataType(type);
}

TDateField::TDateField(TComponent* owner) : TDateTimeField(owner, ftDate) {}

TTimeField::TTimeField(TComponent* owner) : TDateTimeField(owner, ftTime) {}

TDateTime TDateTimeField::GetAsDateTime() const {
    TDateTime v = 0;
    // A null field reads as 0, so callers that must tell null from a zero date need IsNull(). v is
    // a full TDateTime even where DataSize() is 4.
    if (!GetData(&v, false)) return 0;
    return v;
}

void TDateTimeField::SetAsDateTime(TDateTime value) {
    // NaN and infinities are refused before anything is stored.
    if (!std::isfinite(value)) DatabaseErrorFmt(SFieldValueError, {DisplayName()});
    SetData(&value, false);
}

void TDateTimeField::SetAsString(const std::string& value) {
    if (value.empty()) {
        // Empty text means null, not the zero date.
        Clear();
        return;
    }
    switch (DataType()) {
        case ftDate:
            SetAsDateTime(StrToDate(value));
            break;
        case ftTime:
            SetAsDateTime(StrToTime(value));
            break;
        default:
            SetAsDateTime(StrToDateTime(value));
            break;
    }
}

std::string TDateTimeField::GetDisplayText(bool displayText) const {
    if (IsNull()) return "";
    const TDateTime v = GetAsDateTime();
    // Edit text skips DisplayFormat and takes the default form for its type.
    if (displayText && !DisplayFormat.empty()) return FormatDateTime(DisplayFormat, v);
    switch (DataType()) {
        case ftDate:
            return DateToStr(v);
        case ftTime:
            return TimeToStr(v);
        default:
            return DateTimeToStr(v);
    }
}

}  // namespace vcl
