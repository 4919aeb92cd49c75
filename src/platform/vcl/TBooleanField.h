// Boolean fields. DisplayValues "Yes;No" names the texts for true and false; empty
// means the platform's "True" and "False". SetAsString accepts either text, ignoring
// case, or a prefix of it.
#pragma once

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/TField.h"

namespace vcl {

class TBooleanField : public TField {
  public:
    explicit TBooleanField(TComponent* owner);
    int DataSize() const override { return 2; }
    const std::string& DisplayValues() const { return displayValues_; }
    void SetDisplayValues(const std::string& value);
    void SetAsBoolean(bool value) override;
    void SetAsString(const std::string& value) override;
    void SetAsInteger(int32_t value) override { SetAsBoolean(value != 0); }

  protected:
    bool GetAsBoolean() const override;
    std::string GetAsString() const override;
    int32_t GetAsInteger() const override { return GetAsBoolean() ? 1 : 0; }
    Variant GetAsVariant() const override { return Variant(GetAsBoolean()); }
    void SetVariantValue(const Variant& value) override { SetAsBoolean(value.ToBoolean()); }
    int DefaultDisplayWidth() const override;

  private:
    std::string displayValues_;
    std::string trueText_ = STextTrue;
    std::string falseText_ = STextFalse;
};

}  // namespace vcl
