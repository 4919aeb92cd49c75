// Parameters of statements and of range settings: named, typed values. A parameter
// that was given a value is Bound; an unbound one holds Unassigned.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TCollection.h"
#include "platform/vcl/Variant.h"

namespace vcl {

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam : public TCollectionItem {
  public:
    using TCollectionItem::TCollectionItem;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& value) {
        name_ = value;
        NameChanged();
    }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType value) { dataType_ = value; }
    TParamType ParamType = ptUnknown;
    bool Bound = false;

    bool IsNull() const { return value_.IsNullOrEmpty(); }
    void Clear() {
        value_ = Variant();
        wholeKept_ = false;
    }
    Variant Value() const { return value_; }
    // An untyped parameter takes its type from the value.
    void SetValue(const Variant& value);

    // Null parameters read as 0, "" and False. Each setter sets the type and Bound.
    std::string AsString() const { return value_.ToString(); }
    // The value's text when it holds one (what AsString gives then), else null.
    const std::string* TextValue() const { return value_.Text(); }
    int32_t AsInteger() const { return wholeKept_ ? whole_ : value_.ToInt32(); }
    double AsFloat() const { return value_.ToDouble(); }
    Currency AsCurrency() const { return value_.ToCurrency(); }
    TDateTime AsDateTime() const { return value_.ToDateTime(); }
    bool AsBoolean() const { return value_.ToBoolean(); }
    void SetAsString(const std::string& value) { SetText(ftString, value); }
    void SetAsMemo(const std::string& value) { SetText(ftMemo, value); }
    void SetAsInteger(int32_t value) { SetWhole(ftInteger, value); }
    void SetAsSmallInt(int32_t value) { SetWhole(ftSmallint, value); }
    void SetAsWord(int32_t value) { SetWhole(ftWord, value); }
    void SetAsFloat(double value) { Set(ftFloat, Variant(value)); }
    void SetAsCurrency(Currency value) { Set(ftCurrency, Variant(value)); }
    void SetAsBCD(Currency value) { Set(ftBCD, Variant(value)); }
    void SetAsDate(TDateTime value) { Set(ftDate, Variant::FromDateTime(value)); }
    void SetAsTime(TDateTime value) { Set(ftTime, Variant::FromDateTime(value)); }
    void SetAsDateTime(TDateTime value) { Set(ftDateTime, Variant::FromDateTime(value)); }
    void SetAsBoolean(bool value) { Set(ftBoolean, Variant(value)); }
    void SetAsBlob(const std::string& bytes) { SetText(ftBlob, bytes); }

    // Type, value, name and Bound of another parameter.
    void Assign(const TParam& source);
    // The field's type and value; the name becomes the field's name.
    void AssignField(const TField& field);
    void AssignFieldValue(const TField& field, const Variant& value);
    // Gives the value to a field (a null parameter clears it).
    void AssignTo(TField& field) const;
    std::string GetDisplayName() const override { return name_; }

  private:
    // In line: a statement run in a loop sets its parameters on every run.
    void Set(TFieldType type, Variant&& value) {
        dataType_ = type;
        value_ = std::move(value);
        wholeKept_ = false;
        Bound = true;
    }
    // As Set with a text value, reusing the room of the text held before.
    void SetText(TFieldType type, const std::string& value) {
        dataType_ = type;
        value_.SetText(value);
        wholeKept_ = false;
        Bound = true;
    }
    // A whole number is kept beside the value too, so that a statement run in
    // a loop reads it back without converting the value.
    void SetWhole(TFieldType type, int32_t value) {
        Set(type, Variant(value));
        whole_ = value;
        wholeKept_ = true;
    }
    std::string name_;
    TFieldType dataType_ = ftUnknown;
    Variant value_;
    // While set, whole_ is value_.ToInt32(), and value_ holds that whole number.
    bool wholeKept_ = false;
    int32_t whole_ = 0;
};

class TParams : public TOwnedCollection {
  public:
    explicit TParams(TComponent* owner = nullptr) : TOwnedCollection(owner) {}

    TParam* Items(int index) const { return static_cast<TParam*>(TCollection::Items(index)); }
    TParam* CreateParam(TFieldType type, const std::string& name, TParamType paramType);
    void AddParam(const TParam& param);
    // Names compare ignoring case; the first parameter of a name wins.
    TParam* FindParam(const std::string& name) const;
    // Raises SParameterNotFound.
    TParam* ParamByName(const std::string& name) const;
    // Values of ";"-separated names: one value, or an array for several.
    Variant ParamValues(const std::string& names) const;
    void SetParamValues(const std::string& names, const Variant& values);
    void GetParamList(std::vector<TParam*>& list, const std::string& names) const;
    // Each parameter of source that has a namesake here gives it its value and type.
    void AssignValues(const TParams& source);
    void Assign(const TParams& source);
    bool IsEqual(const TParams& other) const;

  protected:
    std::unique_ptr<TCollectionItem> CreateItem() override;
};

}  // namespace vcl
