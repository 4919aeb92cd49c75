/*
 * Implements the integer, float and currency-based fields on a common numeric base. Text setters
 * parse and then call the typed setter, which checks the range and stores the value, so limits
 * hold whichever way a value arrives. Integer classes share all logic in 64 bits and differ in
 * their type limits and in the ReadNative and WriteNative pair. Getters return zero for a null
 * field, while the text getters return an empty string.
 */
#include "platform/vcl/NumericFields.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/vcl/DBConsts.h"

namespace vcl {

namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

template <class T>
int64_t ReadAs(const char* buffer) {
    // Copying bytes avoids any demand on the buffer's alignment. T decides the widening: bytes FF
    // FF read as -1 for int16_t and as 65535 for uint16_t.
    T v;
    std::memcpy(&v, buffer, sizeof v);
    return static_cast<int64_t>(v);
}

template <class T>
void WriteAs(char* buffer, int64_t value) {
    // The cast keeps only the low bytes of a narrower T, so the range must be settled before the
    // call.
    const auto v = static_cast<T>(value);
    std::memcpy(buffer, &v, sizeof v);
}

}  // namespace

TNumericField::TNumericField(TComponent* owner) : TField(owner) {
    Alignment = taRightJustify;
}

void TNumericField::RangeError(const std::string& value, const std::string& min,
                               const std::string& max) const {
    // The argument order follows the placeholders of SFieldRangeError.
    DatabaseErrorFmt(SFieldRangeError, {value, DisplayName(), min, max});
}

int64_t TNumericField::RoundToInt64(double value) const {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // The negated test below also catches NaN, for which both comparisons are false.
    const double r = std::nearbyint(value);
    // 2^63 is the first double past the range.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        RangeError(FloatToStr(value), IntToStr(std::numeric_limits<int64_t>::min()),
                   IntToStr(std::numeric_limits<int64_t>::max()));
    return static_cast<int64_t>(r);
}

int32_t TNumericField::CheckedInt32(int64_t value) const {
    // RangeError does not return, so the narrowing cast sees only values that fit.
    if (value < kInt32Min || value > kInt32Max)
        RangeError(IntToStr(value), IntToStr(kInt32Min), IntToStr(kInt32Max));
    return static_cast<int32_t>(value);
}

// True tells the text setter that the work is done; without this, empty text would go on to the
// parser instead of making the field null.
bool TNumericField::ClearedByEmptyText(const std::string& text) {
    if (!text.empty()) return false;
    Clear();
    return true;
}

std::string TNumericField::FormattedText(bool displayText,
                                         const std::function<std::string(const std::string&)>& format,
                                         const std::function<std::string()>& plain) const {
    if (IsNull()) return "";
    // An empty format selects the plain callback, so each class supplies its own default text and
    // the null check stays here.
    const std::string& f = displayText ? DisplayFormat : EditFormat;
    return f.empty() ? plain() : format(f);
}

TIntegerField::TIntegerField(TComponent* owner) : TIntegerField(owner, ftInteger, kInt32Min, kInt32Max) {}

TIntegerField::TIntegerField(TComponent* owner, TFieldType type, int64_t low, int64_t high)
    : TNumericField(owner), typeLow_(low), typeHigh_(high) {
    SetDataType(type);
}

bool TIntegerField::IsValidFieldType(TFieldType type) const {
    // A plain integer field may also stand on an auto-increment column. The reverse does not hold:
    // TAutoIncField accepts just its own type.
    return type == DataType() || (DataType() == ftInteger && type == ftAutoInc);
}

// Reads four bytes. A subclass with another storage width has to override this together with
// WriteNative, or reading and writing would disagree.
int64_t TIntegerField::ReadNative(const char* buffer) const {
    return ReadAs<int32_t>(buffer);
}

void TIntegerField::WriteNative(char* buffer, int64_t value) const {
    WriteAs<int32_t>(buffer, value);
}

void TIntegerField::CheckRange(int64_t value) const {
    int64_t low = typeLow_;
    int64_t high = typeHigh_;
    // Both bounds at zero mean that none are set. Once either is non-zero both apply, so MinValue
    // -10 with MaxValue 0 allows -10 to 0.
    if (MinValue != 0 || MaxValue != 0) {
        low = MinValue;
        high = MaxValue;
    }
    if (value < low || value > high) RangeError(IntToStr(value), IntToStr(low), IntToStr(high));
}

int64_t TIntegerField::GetAsLargeInt() const {
    // Eight bytes hold the widest native form, that of TLargeintField; narrower classes use the
    // front of the buffer.
    char buffer[8] = {};
    if (!GetData(buffer)) return 0;
    return ReadNative(buffer);
}

std::string TIntegerField::GetAsString() const {
    return IsNull() ? "" : IntToStr(GetAsLargeInt());
}

void TIntegerField::SetAsLargeInt(int64_t value) {
    // Checking first means a refused value leaves the field as it was.
    CheckRange(value);
    char buffer[8] = {};
    WriteNative(buffer, value);
    SetData(buffer);
}

void TIntegerField::SetAsString(const std::string& value) {
    if (ClearedByEmptyText(value)) return;
    int64_t v = 0;
    if (!TryStrToInt64(value, v)) DatabaseErrorFmt(SInvalidIntegerValue, {value, DisplayName()});
    SetAsLargeInt(v);
}

void TIntegerField::SetVariantValue(const Variant& value) {
    // Text goes through the parser, so an empty string variant clears the field and bad text
    // raises the integer message with the field's name.
    if (value.VarType() == varString)
        SetAsString(value.ToString());
    else
        SetAsLargeInt(value.ToInt64());
}

std::string TIntegerField::GetDisplayText(bool displayText) const {
    return FormattedText(
        displayText,
        [this](const std::string& f) { return FormatFloat(f, static_cast<double>(GetAsLargeInt())); },
        [this] { return IntToStr(GetAsLargeInt()); });
}

TSmallintField::TSmallintField(TComponent* owner)
    : TIntegerField(owner, ftSmallint, std::numeric_limits<int16_t>::min(),
                    std::numeric_limits<int16_t>::max()) {}

int64_t TSmallintField::ReadNative(const char* buffer) const {
    return ReadAs<int16_t>(buffer);
}

void TSmallintField::WriteNative(char* buffer, int64_t value) const {
    WriteAs<int16_t>(buffer, value);
}

TWordField::TWordField(TComponent* owner)
    : TIntegerField(owner, ftWord, 0, std::numeric_limits<uint16_t>::max()) {}

int64_t TWordField::ReadNative(const char* buffer) const {
    // The unsigned type keeps the upper half positive: 40000 would read as -25536 through int16_t.
    return ReadAs<uint16_t>(buffer);
}

void TWordField::WriteNative(char* buffer, int64_t value) const {
    WriteAs<uint16_t>(buffer, value);
}

TAutoIncField::TAutoIncField(TComponent* owner) : TIntegerField(owner, ftAutoInc, kInt32Min, kInt32Max) {}

TLargeintField::TLargeintField(TComponent* owner)
    : TIntegerField(owner, ftLargeint, std::numeric_limits<int64_t>::min(),
                    std::numeric_limits<int64_t>::max()) {}

int64_t TLargeintField::ReadNative(const char* buffer) const {
    return ReadAs<int64_t>(buffer);
}

void TLargeintField::WriteNative(char* buffer, int64_t value) const {
    WriteAs<int64_t>(buffer, value);
}

TFloatField::TFloatField(TComponent* owner) : TNumericField(owner) {
    SetDataType(ftFloat);
}

bool TFloatField::IsValidFieldType(TFieldType type) const {
    // Either type is accepted whatever DataType() is, so TCurrencyField inherits this unchanged.
    return type == ftFloat || type == ftCurrency;
}

double TFloatField::GetAsFloat() const {
    double v = 0;
    if (!GetData(&v)) return 0;
    return v;
}

int32_t TFloatField::GetAsInteger() const {
    // Rounds first and checks the 32-bit range afterwards, so 2147483647.4 still passes as
    // 2147483647.
    return CheckedInt32(GetAsLargeInt());
}

int64_t TFloatField::GetAsLargeInt() const {
    return RoundToInt64(GetAsFloat());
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
    // This has to precede the bounds test, whose comparisons are both false for NaN and would let
    // it through.
    if (!std::isfinite(value)) DatabaseErrorFmt(SFieldValueError, {DisplayName()});
    if ((MinValue != 0 || MaxValue != 0) && (value < MinValue || value > MaxValue))
        RangeError(FloatToStr(value), FloatToStr(MinValue), FloatToStr(MaxValue));
    SetData(&value);
}

void TFloatField::SetAsString(const std::string& value) {
    if (ClearedByEmptyText(value)) return;
    double v = 0;
    if (!TryStrToFloat(value, v)) DatabaseErrorFmt(SInvalidFloatValue, {value, DisplayName()});
    SetAsFloat(v);
}

std::string TFloatField::GetDisplayText(bool displayText) const {
    return FormattedText(
        displayText, [this](const std::string& f) { return FormatFloat(f, GetAsFloat()); },
        [this, displayText] {
            // The two-decimal pattern is for display only; edit text keeps the decimals that the
            // pattern would round off.
            return currency_ && displayText ? FormatFloat("#,##0.00", GetAsFloat())
                                            : FloatToStr(GetAsFloat());
        });
}

TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner) {
    // Replaces the ftFloat that the base constructor has just set.
    SetDataType(ftCurrency);
    SetCurrency(true);
}

TBCDField::TBCDField(TComponent* owner) : TNumericField(owner) {
    SetDataType(ftBCD);
    SetSize(4);
}

Currency TBCDField::GetAsCurrency() const {
    int64_t raw = 0;
    // The buffer holds the raw integer, not a double: 1.25 travels as 12500. SetAsCurrency writes
    // the same form, and the two must change together.
    if (!GetData(&raw, false)) return Currency();
    return Currency::FromRaw(raw);
}

int32_t TBCDField::GetAsInteger() const {
    return CheckedInt32(GetAsLargeInt());
}

int64_t TBCDField::GetAsLargeInt() const {
    // The Variant conversion turns the currency into a whole number, and GetAsInteger then narrows
    // that result.
    return Variant(GetAsCurrency()).ToInt64();
}

std::string TBCDField::GetAsString() const {
    return IsNull() ? "" : CurrToStr(GetAsCurrency());
}

void TBCDField::SetAsCurrency(Currency value) {
    // Zero currency in both bounds means no limits, as in the other numeric fields.
    if ((MinValue != Currency() || MaxValue != Currency()) && (value < MinValue || value > MaxValue))
        RangeError(CurrToStr(value), CurrToStr(MinValue), CurrToStr(MaxValue));
    const int64_t raw = value.Raw();
    SetData(&raw, false);
}

void TBCDField::SetAsString(const std::string& value) {
    if (ClearedByEmptyText(value)) return;
    Currency c;
    // Parses straight to currency, so the text does not pass through a double in this class.
    if (!TryStrToCurr(value, c)) DatabaseErrorFmt(SInvalidFloatValue, {value, DisplayName()});
    SetAsCurrency(c);
}

std::string TBCDField::GetDisplayText(bool displayText) const {
    return FormattedText(
        displayText, [this](const std::string& f) { return FormatCurr(f, GetAsCurrency()); },
        [this, displayText] {
            // As in TFloatField, the fixed pattern is used only for display and only when no
            // DisplayFormat is set.
            return IsCurrency && displayText ? FormatCurr("#,##0.00", GetAsCurrency())
                                             : CurrToStr(GetAsCurrency());
        });
}

}  // namespace vcl
