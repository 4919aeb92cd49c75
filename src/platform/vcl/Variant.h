// The platform's variant: an empty or null value, a number, a currency, a date, a
// text, a Boolean, or an array of variants. Texts are UTF-8. Conversions follow
// FormatSettings and raise EVariantError when a value cannot be converted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/vcl/Currency.h"
#include "platform/vcl/SysUtils.h"

namespace vcl {

enum TVarType {
    varEmpty,
    varNull,
    varSmallint,
    varInteger,
    varDouble,
    varCurrency,
    varDate,
    varString,
    varBoolean,
    varInt64,
    varArray
};

class EVariantError : public Exception {
  public:
    using Exception::Exception;
};

class Variant {
  public:
    Variant() = default;  // Unassigned
    Variant(bool v) : type_(varBoolean), value_(v) {}
    Variant(int16_t v) : type_(varSmallint), value_(int64_t{v}) {}
    Variant(int32_t v) : type_(varInteger), value_(int64_t{v}) {}
    Variant(int64_t v) : type_(varInt64), value_(v) {}
    Variant(double v) : type_(varDouble), value_(v) {}
    Variant(Currency v) : type_(varCurrency), value_(v) {}
    Variant(std::string v) : type_(varString), value_(std::move(v)) {}
    Variant(const char* v) : type_(varString), value_(std::string(v)) {}

    static Variant Null();
    static Variant FromDateTime(TDateTime v);
    static Variant Array(std::vector<Variant> items);

    TVarType VarType() const { return type_; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsNull() const { return type_ == varNull; }
    // Null or Unassigned: no value.
    bool IsNullOrEmpty() const { return type_ == varEmpty || type_ == varNull; }
    bool IsArray() const { return type_ == varArray; }
    bool IsNumeric() const;
    const std::vector<Variant>& Items() const;
    // The text of a text value, or null: a reader that only looks at it needs no copy.
    const std::string* Text() const {
        return type_ == varString ? std::get_if<std::string>(&value_) : nullptr;
    }
    // Becomes the text value v; a text held already lends its room, so that a
    // value set again and again allocates nothing.
    void SetText(const std::string& v) {
        if (std::string* text = std::get_if<std::string>(&value_))
            text->assign(v);
        else
            value_.emplace<std::string>(v);
        type_ = varString;
    }

    // Null and Unassigned convert to 0, "" and False; a text is parsed.
    std::string ToString() const;
    int64_t ToInt64() const;
    int32_t ToInt32() const;
    double ToDouble() const;
    Currency ToCurrency() const;
    bool ToBoolean() const;
    TDateTime ToDateTime() const;

    // Same type and value; texts compare exactly. Numbers of different types compare by value.
    bool operator==(const Variant& other) const;

  private:
    using Items_ = std::shared_ptr<const std::vector<Variant>>;
    TVarType type_ = varEmpty;
    std::variant<std::monostate, bool, int64_t, double, Currency, std::string, Items_> value_;

    [[noreturn]] void CastError(const char* target) const;
};

const char* VarTypeName(TVarType type);

// The value of one item, or an array of the values of several (named field and
// parameter lists).
template <class T, class Get>
Variant ValueOfList(const std::vector<T*>& items, Get get) {
    if (items.size() == 1) return get(items[0]);
    std::vector<Variant> values;
    for (T* item : items) values.push_back(get(item));
    return Variant::Array(std::move(values));
}

// One value to one item, or the array's elements to the items in order.
template <class T, class Set>
void SpreadOverList(const std::vector<T*>& items, const Variant& values, Set set) {
    if (items.size() == 1 && !values.IsArray()) {
        set(items[0], values);
        return;
    }
    const std::vector<Variant>& elements = values.Items();
    for (size_t i = 0; i < items.size() && i < elements.size(); ++i) set(items[i], elements[i]);
}

}  // namespace vcl
