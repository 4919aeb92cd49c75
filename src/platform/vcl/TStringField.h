// Text fields: variable length, or fixed length (ftFixedChar), whose storage pads the
// value with blanks; those are dropped when the value is read. Values are UTF-8; a
// longer text is cut to Size characters.
#pragma once

#include <string_view>

#include "platform/vcl/TField.h"

namespace vcl {

class TStringField : public TField {
  public:
    explicit TStringField(TComponent* owner);
    int DataSize() const override { return 4 * Size() + 1; }
    // Fixed length: trailing blanks are padding and read as nothing.
    bool FixedChar = false;
    void SetAsString(const std::string& value) override;
    void SetAsInteger(int32_t value) override;
    void SetAsLargeInt(int64_t value) override;
    void SetAsFloat(double value) override;
    void SetAsBoolean(bool value) override;
    void SetAsDateTime(TDateTime value) override;

  protected:
    std::string GetAsString() const override;
    void ReadAsString(std::string& value) const override;
    int32_t GetAsInteger() const override;
    int64_t GetAsLargeInt() const override;
    double GetAsFloat() const override;
    bool GetAsBoolean() const override;
    TDateTime GetAsDateTime() const override;
    Variant GetAsVariant() const override { return Variant(GetAsString()); }
    void SetVariantValue(const Variant& value) override { SetAsString(value.ToString()); }
    int DefaultDisplayWidth() const override { return Size(); }
    bool IsValidFieldType(TFieldType type) const override;
};

// Cuts a UTF-8 text to at most `characters` code points.
std::string CutToCharacters(const std::string& text, int characters);
// The bytes of text's first characters; the whole text when it has no more.
size_t CharactersLength(std::string_view text, int characters);

}  // namespace vcl
