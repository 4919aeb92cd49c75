// Fixed and variable byte fields; their value is the bytes as a string.
#pragma once

#include "platform/vcl/TField.h"

namespace vcl {

class TBytesField : public TField {
  public:
    explicit TBytesField(TComponent* owner);
    int DataSize() const override { return Size(); }
    // Shorter values are padded with zero bytes, longer ones refused.
    void SetAsString(const std::string& value) override;

  protected:
    TBytesField(TComponent* owner, TFieldType type);
    std::string GetAsString() const override;
    Variant GetAsVariant() const override { return Variant(GetAsString()); }
    void SetVariantValue(const Variant& value) override { SetAsString(value.ToString()); }
    std::string GetDisplayText(bool displayText) const override;
};

class TVarBytesField : public TBytesField {
  public:
    explicit TVarBytesField(TComponent* owner);
    int DataSize() const override { return Size() + 2; }
    void SetAsString(const std::string& value) override;

  protected:
    std::string GetAsString() const override;
};

}  // namespace vcl
