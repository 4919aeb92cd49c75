/*
 * Stores text in a record as a zero-padded byte image and converts it to and from the other field
 * types. Size limits the text in characters, counted as UTF-8, while DataSize limits the image in
 * bytes. Typed getters parse the result of GetAsString, and typed setters format their value and
 * hand it to SetAsString, so the same limits apply to them.
 */
#include "platform/vcl/TStringField.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/vcl/DBConsts.h"

namespace vcl {

// Returns the byte length of the first characters of the text. For "éab", 4 bytes in UTF-8, a
// limit of 2 gives 3 bytes. A negative limit gives 0.
size_t CharactersLength(std::string_view text, int characters) {
    // No more bytes than characters: the whole text, whatever it holds.
    if (characters >= 0 && text.size() <= static_cast<size_t>(characters)) return text.size();
    size_t pos = 0;
    for (int n = 0; n < characters && pos < text.size(); ++n) {
        ++pos;
        // Continuation bytes of a UTF-8 sequence belong to the same character.
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    }
    return pos;
}

std::string CutToCharacters(const std::string& text, int characters) {
    return text.substr(0, CharactersLength(text, characters));
}

TStringField::TStringField(TComponent* owner) : TField(owner) {
    SetDataType(ftString);
    SetSize(20);
}

bool TStringField::IsValidFieldType(TFieldType type) const {
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid;
}

// Reading a field costs no allocation beyond the one the result itself may need.
std::string TStringField::GetAsString() const {
    std::string text;
    ReadAsString(text);
    return text;
}

void TStringField::ReadAsString(std::string& value) const {
    // Without data the caller's string is left as it was; GetAsString passes an empty one and so
    // returns "".
    if (!GetDataText(value)) return;
    if (FixedChar || DataType() == ftFixedChar) {
        // Only trailing spaces, the padding of fixed-length text, are dropped; leading ones stay.
        size_t length = value.size();
        while (length > 0 && value[length - 1] == ' ') --length;
        value.resize(length);
    }
}

void TStringField::SetAsString(const std::string& value) {
    const size_t size = static_cast<size_t>(DataSize());
    // A record is filled field by field: a short field's image needs no heap.
    char local[256];
    // Declared outside the branch because buffer may point into it until SetData has run.
    std::vector<char> heap;
    char* buffer = local;
    if (size > sizeof local) {
        heap.resize(size);
        buffer = heap.data();
    }
    // One byte is held back for a closing zero. With a DataSize of 21, "ABC" becomes 3 bytes and
    // 18 zeros. A size of 0 is handled apart, as size - 1 would wrap around.
    const size_t length = size > 0 ? std::min(CharactersLength(value, Size()), size - 1) : 0;
    std::memcpy(buffer, value.data(), length);
    // The local buffer starts uninitialised, so the rest must be cleared to keep stray bytes out
    // of the record.
    std::memset(buffer + length, 0, size - length);
    SetData(buffer);
}

int32_t TStringField::GetAsInteger() const {
    const std::string s = GetAsString();
    int32_t v = 0;
    // Text that is no integer raises an error naming the text and the field, rather than reading
    // as 0.
    if (!TryStrToInt(s, v)) DatabaseErrorFmt(SInvalidIntegerValue, {s, DisplayName()});
    return v;
}

int64_t TStringField::GetAsLargeInt() const {
    const std::string s = GetAsString();
    int64_t v = 0;
    if (!TryStrToInt64(s, v)) DatabaseErrorFmt(SInvalidIntegerValue, {s, DisplayName()});
    return v;
}

double TStringField::GetAsFloat() const {
    const std::string s = GetAsString();
    double v = 0;
    if (!TryStrToFloat(s, v)) DatabaseErrorFmt(SInvalidFloatValue, {s, DisplayName()});
    return v;
}

bool TStringField::GetAsBoolean() const {
    const std::string s = GetAsString();
    if (s.empty()) return false;
    // Only the first letter decides, in either case: "yes" is true, "No" is false and "1" raises.
    // The unsigned cast is needed because toupper is undefined for negative char values.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (c == 'T' || c == 'Y') return true;
    if (c == 'F' || c == 'N') return false;
    DatabaseErrorFmt(SInvalidBoolValue, {s, DisplayName()});
}

TDateTime TStringField::GetAsDateTime() const {
    return StrToDateTime(GetAsString());
}

void TStringField::SetAsInteger(int32_t value) {
    SetAsString(IntToStr(value));
}
void TStringField::SetAsLargeInt(int64_t value) {
    SetAsString(IntToStr(value));
}
void TStringField::SetAsFloat(double value) {
    SetAsString(FloatToStr(value));
}
void TStringField::SetAsBoolean(bool value) {
    // Writes letters that GetAsBoolean reads back as the same value.
    SetAsString(value ? "T" : "F");
}
void TStringField::SetAsDateTime(TDateTime value) {
    SetAsString(DateTimeToStr(value));
}

}  // namespace vcl
