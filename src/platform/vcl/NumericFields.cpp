#include "platform/vcl/NumericFields.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/vcl/DBConsts.h"

namespace vcl {

TNumericField::TNumericField(TComponent* owner) : TField(owner) {
    Alignment = taRightJustify;
}

void TNumericField::RangeError(const std::string& value, const std::string& min,
                               const std::string& max) const {
    DatabaseErrorFmt(SFieldRangeError, {value, DisplayName(), min, max});
}

TIntegerField::TIntegerField(TComponent* owner)
    : TIntegerField(owner, ftInteger, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max()) {}

TIntegerField::TIntegerField(TComponent* owner, TFieldType type, int64_t low, int64_t high)
    : TNumericField(owner), typeLow_(low), typeHigh_(high) {
    SetDataType(type);
}

bool TIntegerField::IsValidFieldType(TFieldType type) const {
    return type == DataType() || (DataType() == ftInteger && type == ftAutoInc);
}

int64_t TIntegerField::ReadNative(const char* buffer) const {
    int32_t v;
    std::memcpy(&v, buffer, 4);
    return v;
}

void TIntegerField::WriteNative(char* buffer, int64_t value) const {
    const auto v = static_cast<int32_t>(value);
    std::memcpy(buffer, &v, 4);
}

void TIntegerField::CheckRange(int64_t value) const {
    int64_t low = typeLow_;
    int64_t high = typeHigh_;
    if (MinValue != 0 || MaxValue != 0) {
        low = MinValue;
        high = MaxValue;
    }
    if (value < low || value > high) RangeError(IntToStr(value), IntToStr(low), IntToStr(high));
}

int32_t TIntegerField::GetAsInteger() const {
    char buffer[8] = {};
    if (!GetData(buffer)) return 0;
    return static_cast<int32_t>(ReadNative(buffer));
}

std::string TIntegerField::GetAsString() const {
    return IsNull() ? "" : IntToStr(GetAsInteger());
}

void TIntegerField::SetAsLargeInt(int64_t value) {
    CheckRange(value);
    char buffer[8] = {};
    WriteNative(buffer, value);
    SetData(buffer);
}

void TIntegerField::SetAsInteger(int32_t value) {
    SetAsLargeInt(value);
}

void TIntegerField::SetAsString(const std::string& value) {
    if (value.empty()) {
        Clear();
        return;
    }
    int64_t v = 0;
    if (!TryStrToInt64(value, v)) DatabaseErrorFmt(SInvalidIntegerValue, {value, DisplayName()});
    SetAsLargeInt(v);
}

void TIntegerField::SetAsFloat(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= -9.2e18 && r <= 9.2e18))
        RangeError(FloatToStr(value), IntToStr(typeLow_), IntToStr(typeHigh_));
    SetAsLargeInt(static_cast<int64_t>(r));
}

void TIntegerField::SetAsCurrency(Currency value) {
    SetAsFloat(value.ToDouble());
}

void TIntegerField::SetVariantValue(const Variant& value) {
    if (value.VarType() == varString) {
        SetAsString(value.ToString());
        return;
    }
    SetAsLargeInt(value.ToInt64());
}

std::string TIntegerField::GetDisplayText(bool displayText) const {
    if (IsNull()) return "";
    const std::string& format = displayText ? DisplayFormat : EditFormat;
    if (format.empty()) return IntToStr(GetAsInteger());
    return FormatFloat(format, GetAsInteger());
}

TSmallintField::TSmallintField(TComponent* owner)
    : TIntegerField(owner, ftSmallint, std::numeric_limits<int16_t>::min(),
                    std::numeric_limits<int16_t>::max()) {}

int64_t TSmallintField::ReadNative(const char* buffer) const {
    int16_t v;
    std::memcpy(&v, buffer, 2);
    return v;
}

void TSmallintField::WriteNative(char* buffer, int64_t value) const {
    const auto v = static_cast<int16_t>(value);
    std::memcpy(buffer, &v, 2);
}

TWordField::TWordField(TComponent* owner)
    : TIntegerField(owner, ftWord, 0, std::numeric_limits<uint16_t>::max()) {}

int64_t TWordField::ReadNative(const char* buffer) const {
    uint16_t v;
    std::memcpy(&v, buffer, 2);
    return v;
}

void TWordField::WriteNative(char* buffer, int64_t value) const {
    const auto v = static_cast<uint16_t>(value);
    std::memcpy(buffer, &v, 2);
}

TAutoIncField::TAutoIncField(TComponent* owner)
    : TIntegerField(owner, ftAutoInc, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max()) {}

TLargeintField::TLargeintField(TComponent* owner) : TNumericField(owner) {
    SetDataType(ftLargeint);
}

int64_t TLargeintField::GetAsLargeInt() const {
    int64_t v = 0;
    if (!GetData(&v)) return 0;
    return v;
}

int32_t TLargeintField::GetAsInteger() const {
    const int64_t v = GetAsLargeInt();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        RangeError(IntToStr(v), IntToStr(std::numeric_limits<int32_t>::min()),
                   IntToStr(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(v);
}

std::string TLargeintField::GetAsString() const {
    return IsNull() ? "" : IntToStr(GetAsLargeInt());
}

void TLargeintField::SetAsLargeInt(int64_t value) {
    if ((MinValue != 0 || MaxValue != 0) && (value < MinValue || value > MaxValue))
        RangeError(IntToStr(value), IntToStr(MinValue), IntToStr(MaxValue));
    SetData(&value);
}

void TLargeintField::SetAsString(const std::string& value) {
    if (value.empty()) {
        Clear();
        return;
    }
    int64_t v = 0;
    if (!TryStrToInt64(value, v)) DatabaseErrorFmt(SInvalidIntegerValue, {value, DisplayName()});
    SetAsLargeInt(v);
}

void TLargeintField::SetAsFloat(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= -9.2e18 && r <= 9.2e18)) RangeError(FloatToStr(value), "", "");
    SetAsLargeInt(static_cast<int64_t>(r));
}

std::string TLargeintField::GetDisplayText(bool displayText) const {
    if (IsNull()) return "";
    const std::string& format = displayText ? DisplayFormat : EditFormat;
    if (format.empty()) return IntToStr(GetAsLargeInt());
    return FormatFloat(format, static_cast<double>(GetAsLargeInt()));
}

TFloatField::TFloatField(TComponent* owner) : TNumericField(owner) {
    SetDataType(ftFloat);
}

bool TFloatField::IsValidFieldType(TFieldType type) const {
    return type == ftFloat || type == ftCurrency;
}

double TFloatField::GetAsFloat() const {
    double v = 0;
    if (!GetData(&v)) return 0;
    return v;
}

int32_t TFloatField::GetAsInteger() const {
    const double r = std::nearbyint(GetAsFloat());
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        RangeError(FloatToStr(GetAsFloat()), IntToStr(std::numeric_limits<int32_t>::min()),
                   IntToStr(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(r);
}

int64_t TFloatField::GetAsLargeInt() const {
    const double r = std::nearbyint(GetAsFloat());
    if (!(r >= -9.2e18 && r <= 9.2e18)) RangeError(FloatToStr(GetAsFloat()), "", "");
    return static_cast<int64_t>(r);
}

Currency TFloatField::GetAsCurrency() const {
    Currency c;
    if (!Currency::TryFromDouble(GetAsFloat(), c)) DatabaseErrorFmt(SFieldValueError, {DisplayName()});
    return c;
}

std::string TFloatField::GetAsString() const {
    return IsNull() ? "" : FloatToStr(GetAsFloat());
}

void TFloatField::SetAsFloat(double value) {
    if (!std::isfinite(value)) DatabaseErrorFmt(SFieldValueError, {DisplayName()});
    if ((MinValue != 0 || MaxValue != 0) && (value < MinValue || value > MaxValue))
        RangeError(FloatToStr(value), FloatToStr(MinValue), FloatToStr(MaxValue));
    SetData(&value);
}

void TFloatField::SetAsString(const std::string& value) {
    if (value.empty()) {
        Clear();
        return;
    }
    double v = 0;
    if (!TryStrToFloat(value, v)) DatabaseErrorFmt(SInvalidFloatValue, {value, DisplayName()});
    SetAsFloat(v);
}

std::string TFloatField::GetDisplayText(bool displayText) const {
    if (IsNull()) return "";
    const std::string& format = displayText ? DisplayFormat : EditFormat;
    if (!format.empty()) return FormatFloat(format, GetAsFloat());
    if (currency_ && displayText) return FormatFloat("#,##0.00", GetAsFloat());
    return FloatToStr(GetAsFloat());
}

TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner) {
    SetDataType(ftCurrency);
    SetCurrency(true);
}

TBCDField::TBCDField(TComponent* owner) : TNumericField(owner) {
    SetDataType(ftBCD);
    SetSize(4);
}

Currency TBCDField::GetAsCurrency() const {
    int64_t raw = 0;
    if (!GetData(&raw, false)) return Currency();
    return Currency::FromRaw(raw);
}

int32_t TBCDField::GetAsInteger() const {
    const int64_t v = GetAsLargeInt();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        RangeError(IntToStr(v), IntToStr(std::numeric_limits<int32_t>::min()),
                   IntToStr(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(v);
}

int64_t TBCDField::GetAsLargeInt() const {
    return Variant(GetAsCurrency()).ToInt64();
}

std::string TBCDField::GetAsString() const {
    return IsNull() ? "" : CurrToStr(GetAsCurrency());
}

void TBCDField::SetAsCurrency(Currency value) {
    if ((MinValue != Currency() || MaxValue != Currency()) && (value < MinValue || value > MaxValue))
        RangeError(CurrToStr(value), CurrToStr(MinValue), CurrToStr(MaxValue));
    const int64_t raw = value.Raw();
    SetData(&raw, false);
}

void TBCDField::SetAsString(const std::string& value) {
    if (value.empty()) {
        Clear();
        return;
    }
    Currency c;
    if (!TryStrToCurr(value, c)) DatabaseErrorFmt(SInvalidFloatValue, {value, DisplayName()});
    SetAsCurrency(c);
}

std::string TBCDField::GetDisplayText(bool displayText) const {
    if (IsNull()) return "";
    const std::string& format = displayText ? DisplayFormat : EditFormat;
    if (!format.empty()) return FormatCurr(format, GetAsCurrency());
    if (IsCurrency && displayText) return FormatCurr("#,##0.00", GetAsCurrency());
    return CurrToStr(GetAsCurrency());
}

}  // namespace vcl
