// A field of a dataset: its name, kind and type, its place in the dataset's record
// buffers, and its value through typed accessors. Values travel between a field and
// its dataset as field buffers (GetData/SetData):
//
//   native form (what the dataset's GetFieldData/SetFieldData exchange, DataSize bytes):
//     strings      NUL-terminated UTF-8 of at most Size characters (4 * Size + 1 bytes)
//     ftSmallint int16, ftWord uint16, ftInteger/ftAutoInc int32, ftLargeint int64,
//     ftBoolean 16-bit (non-zero = true), ftFloat/ftCurrency double,
//     ftBCD the 34-byte TBcd image, ftDate int32 day number (1 January 0001 = 1),
//     ftTime int32 milliseconds of the day, ftDateTime double milliseconds since day 0
//     (TTimeStamp Date * 86,400,000 + Time), ftBytes Size bytes, ftVarBytes a 16-bit
//     length and Size bytes; BLOB types have no field buffer (streams instead).
//   value form (nativeFormat false): the same except dates and times as TDateTime and
//     BCD as the raw 64-bit currency value; the dataset's DataConvert turns one into the other.
//
// Errors are EDatabaseError with the platform's texts, naming the field's display name.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/Currency.h"
#include "platform/vcl/DBTypes.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/Variant.h"

namespace vcl {

class TDataSet;
class TField;

using TFieldNotifyEvent = std::function<void(TField* sender)>;
using TFieldGetTextEvent = std::function<void(TField* sender, std::string& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField* sender, const std::string& text)>;

class TField : public TComponent {
  public:
    explicit TField(TComponent* owner);
    ~TField() override;

    TDataSet* DataSet() const { return dataSet_; }
    // Moves the field into another dataset's field list (both must be closed).
    void SetDataSet(TDataSet* dataSet);

    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    // 1-based number of the dataset's field definition for data fields; 0 when unbound
    // and for calculated and lookup fields.
    int FieldNo() const { return fieldNo_; }
    TFieldKind FieldKind() const { return fieldKind_; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const { return fieldKind_ == fkCalculated; }
    void SetCalculated(bool value) { SetFieldKind(value ? fkCalculated : fkData); }
    bool Lookup() const { return fieldKind_ == fkLookup; }
    void SetLookup(bool value) { SetFieldKind(value ? fkLookup : fkData); }
    TFieldType DataType() const { return dataType_; }
    // Set while the field is made for a definition; only a field class of that type takes it.
    void SetFieldType(TFieldType type);
    int Size() const { return size_; }
    virtual void SetSize(int size);
    // Bytes of the native field buffer.
    virtual int DataSize() const { return 0; }
    // Place of a calculated or lookup field in the dataset's calculated-field area.
    int Offset() const { return offset_; }
    int Index() const;
    virtual bool IsBlob() const { return false; }
    bool IsIndexField() const;
    bool CanModify() const;

    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    TAlignment Alignment = taLeftJustify;
    std::string EditMask;
    std::string Origin;
    std::string DisplayLabel;  // empty: the field name is shown
    std::string DisplayName() const { return DisplayLabel.empty() ? fieldName_ : DisplayLabel; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { displayWidth_ = width; }

    // Lookup fields: KeyFields of this dataset are matched against LookupKeyFields of
    // LookupDataSet; the value is that record's LookupResultField.
    TDataSet* LookupDataSet = nullptr;
    std::string KeyFields;
    std::string LookupKeyFields;
    std::string LookupResultField;

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // Values. Reading a field without a value gives 0, "" or False.
    bool IsNull() const;
    std::string AsString() const { return GetAsString(); }
    // The same text into value, reusing its storage: a scan that keeps one
    // string per field allocates nothing once the string is large enough.
    void AsString(std::string& value) const { ReadAsString(value); }
    int32_t AsInteger() const { return GetAsInteger(); }
    int64_t AsLargeInt() const { return GetAsLargeInt(); }
    double AsFloat() const { return GetAsFloat(); }
    Currency AsCurrency() const { return GetAsCurrency(); }
    TDateTime AsDateTime() const { return GetAsDateTime(); }
    bool AsBoolean() const { return GetAsBoolean(); }
    // Null when the field has no value.
    Variant AsVariant() const { return IsNull() ? Variant::Null() : GetAsVariant(); }
    Variant Value() const { return AsVariant(); }

    virtual void SetAsString(const std::string& value);
    virtual void SetAsInteger(int32_t value);
    virtual void SetAsLargeInt(int64_t value);
    virtual void SetAsFloat(double value);
    virtual void SetAsCurrency(Currency value);
    virtual void SetAsDateTime(TDateTime value);
    virtual void SetAsBoolean(bool value);
    // Null or Unassigned clears the field.
    void SetAsVariant(const Variant& value);
    void SetValue(const Variant& value) { SetAsVariant(value); }
    virtual void Clear();

    // The text shown (DisplayText, with DisplayFormat) and the text edited (Text, with
    // EditFormat or the plain value); OnGetText replaces either, OnSetText takes edits.
    std::string DisplayText() const { return GetText(true); }
    std::string Text() const { return GetText(false); }
    void SetText(const std::string& text);

    // The value before the edit, the edited value, and the stored value.
    Variant OldValue() const;
    Variant NewValue() const;
    void SetNewValue(const Variant& value);
    Variant CurValue() const;

    void Assign(const TField& source);
    void AssignValue(const Variant& value) { SetAsVariant(value); }
    void FocusControl();

    // The field buffer of the current record in the form described above; false when
    // the field has no value. A null buffer only asks whether there is one.
    bool GetData(void* buffer, bool nativeFormat = true) const;
    // A null buffer clears the field.
    void SetData(const void* buffer, bool nativeFormat = true);
    // Runs OnValidate with the value about to be written; it sees that value through GetData.
    void Validate(const void* buffer);
    // Runs OnChange.
    void Change();
    // Set by BLOB fields that were written through a stream.
    bool Modified = false;

  protected:
    virtual std::string GetAsString() const;
    virtual void ReadAsString(std::string& value) const { value = GetAsString(); }
    virtual int32_t GetAsInteger() const;
    virtual int64_t GetAsLargeInt() const;
    virtual double GetAsFloat() const;
    virtual Currency GetAsCurrency() const;
    virtual TDateTime GetAsDateTime() const;
    virtual bool GetAsBoolean() const;
    virtual Variant GetAsVariant() const;
    virtual void SetVariantValue(const Variant& value);
    virtual std::string GetDisplayText(bool displayText) const;
    virtual int DefaultDisplayWidth() const { return 10; }
    // Whether this class can stand for a field definition of the given type.
    virtual bool IsValidFieldType(TFieldType type) const;

    void SetDataType(TFieldType type) { dataType_ = type; }
    [[noreturn]] void AccessError(const char* typeName) const;
    // GetData for text fields, into a string (see TDataSet::GetFieldText).
    bool GetDataText(std::string& value) const;
    void CheckInactive() const;

  private:
    friend class TDataSet;
    friend class TFields;
    std::string GetText(bool displayText) const;

    TDataSet* dataSet_ = nullptr;
    std::string fieldName_;
    int fieldNo_ = 0;
    TFieldKind fieldKind_ = fkData;
    TFieldType dataType_ = ftUnknown;
    int size_ = 0;
    int offset_ = 0;
    int displayWidth_ = 0;
    // While OnValidate runs, GetData reads the value being written.
    mutable const void* validateBuffer_ = nullptr;
    bool validating_ = false;
};

}  // namespace vcl
