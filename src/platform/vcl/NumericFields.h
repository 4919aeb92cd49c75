// Number fields. DisplayFormat and EditFormat take the platform's number formats
// ("0.00", "#,##0"); an empty DisplayFormat shows the plain value. Integer fields
// refuse values outside their type and outside MinValue..MaxValue when those are set.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/vcl/TField.h"

namespace vcl {

class TNumericField : public TField {
  public:
    explicit TNumericField(TComponent* owner);
    std::string DisplayFormat;
    std::string EditFormat;

  protected:
    [[noreturn]] void RangeError(const std::string& value, const std::string& min,
                                 const std::string& max) const;
    // Rounds half to even; a value beyond 64 bits is a range error.
    int64_t RoundToInt64(double value) const;
    int32_t CheckedInt32(int64_t value) const;
    // An empty text clears the field: true when it did.
    bool ClearedByEmptyText(const std::string& text);
    // The value through DisplayFormat or EditFormat, or its plain text when that is empty.
    std::string FormattedText(bool displayText, const std::function<std::string(const std::string&)>& format,
                              const std::function<std::string()>& plain) const;
};

class TIntegerField : public TNumericField {
  public:
    explicit TIntegerField(TComponent* owner);
    int DataSize() const override { return 4; }
    // 0 and 0: only the type's own range applies.
    int64_t MinValue = 0;
    int64_t MaxValue = 0;
    void SetAsString(const std::string& value) override;
    void SetAsInteger(int32_t value) override { SetAsLargeInt(value); }
    void SetAsLargeInt(int64_t value) override;
    void SetAsFloat(double value) override { SetAsLargeInt(RoundToInt64(value)); }
    void SetAsCurrency(Currency value) override { SetAsFloat(value.ToDouble()); }

  protected:
    TIntegerField(TComponent* owner, TFieldType type, int64_t low, int64_t high);
    std::string GetAsString() const override;
    int32_t GetAsInteger() const override { return CheckedInt32(GetAsLargeInt()); }
    int64_t GetAsLargeInt() const override;
    double GetAsFloat() const override { return static_cast<double>(GetAsLargeInt()); }
    Currency GetAsCurrency() const override { return Currency(GetAsLargeInt()); }
    Variant GetAsVariant() const override { return Variant(GetAsInteger()); }
    void SetVariantValue(const Variant& value) override;
    std::string GetDisplayText(bool displayText) const override;
    bool IsValidFieldType(TFieldType type) const override;
    // Reads and writes the native buffer of this field's width.
    virtual int64_t ReadNative(const char* buffer) const;
    virtual void WriteNative(char* buffer, int64_t value) const;

  private:
    void CheckRange(int64_t value) const;
    int64_t typeLow_;
    int64_t typeHigh_;
};

class TSmallintField : public TIntegerField {
  public:
    explicit TSmallintField(TComponent* owner);
    int DataSize() const override { return 2; }

  protected:
    int64_t ReadNative(const char* buffer) const override;
    void WriteNative(char* buffer, int64_t value) const override;
};

class TWordField : public TIntegerField {
  public:
    explicit TWordField(TComponent* owner);
    int DataSize() const override { return 2; }

  protected:
    int64_t ReadNative(const char* buffer) const override;
    void WriteNative(char* buffer, int64_t value) const override;
};

class TAutoIncField : public TIntegerField {
  public:
    explicit TAutoIncField(TComponent* owner);
};

class TLargeintField : public TIntegerField {
  public:
    explicit TLargeintField(TComponent* owner);
    int DataSize() const override { return 8; }

  protected:
    Variant GetAsVariant() const override { return Variant(GetAsLargeInt()); }
    int64_t ReadNative(const char* buffer) const override;
    void WriteNative(char* buffer, int64_t value) const override;
};

class TFloatField : public TNumericField {
  public:
    explicit TFloatField(TComponent* owner);
    int DataSize() const override { return 8; }
    // Currency fields show money by default; a DisplayFormat overrides it.
    bool IsCurrency() const { return currency_; }
    void SetCurrency(bool value) { currency_ = value; }
    // Significant digits of the plain text (15 at most).
    int Precision = 15;
    double MinValue = 0;
    double MaxValue = 0;
    void SetAsString(const std::string& value) override;
    void SetAsInteger(int32_t value) override { SetAsFloat(value); }
    void SetAsLargeInt(int64_t value) override { SetAsFloat(static_cast<double>(value)); }
    void SetAsFloat(double value) override;
    void SetAsCurrency(Currency value) override { SetAsFloat(value.ToDouble()); }

  protected:
    std::string GetAsString() const override;
    int32_t GetAsInteger() const override;
    int64_t GetAsLargeInt() const override;
    double GetAsFloat() const override;
    Currency GetAsCurrency() const override;
    Variant GetAsVariant() const override { return Variant(GetAsFloat()); }
    void SetVariantValue(const Variant& value) override { SetAsFloat(value.ToDouble()); }
    std::string GetDisplayText(bool displayText) const override;
    bool IsValidFieldType(TFieldType type) const override;

  private:
    bool currency_ = false;
};

class TCurrencyField : public TFloatField {
  public:
    explicit TCurrencyField(TComponent* owner);
};

// Exact decimals: the value travels as currency (four decimals); Size is the count of
// decimals the dataset stores.
class TBCDField : public TNumericField {
  public:
    explicit TBCDField(TComponent* owner);
    int DataSize() const override { return 34; }
    int Precision = 0;
    bool IsCurrency = false;
    Currency MinValue;
    Currency MaxValue;
    void SetAsString(const std::string& value) override;
    void SetAsInteger(int32_t value) override { SetAsCurrency(Currency(value)); }
    void SetAsLargeInt(int64_t value) override { SetAsCurrency(Currency(value)); }
    void SetAsFloat(double value) override { SetAsCurrency(Currency::FromDouble(value)); }
    void SetAsCurrency(Currency value) override;

  protected:
    std::string GetAsString() const override;
    int32_t GetAsInteger() const override;
    int64_t GetAsLargeInt() const override;
    double GetAsFloat() const override { return GetAsCurrency().ToDouble(); }
    Currency GetAsCurrency() const override;
    Variant GetAsVariant() const override { return Variant(GetAsCurrency()); }
    void SetVariantValue(const Variant& value) override { SetAsCurrency(value.ToCurrency()); }
    std::string GetDisplayText(bool displayText) const override;
};

}  // namespace vcl
