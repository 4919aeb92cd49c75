// Field definitions of a dataset: what the dataset's structure says about each field.
// A dataset fills them when it opens (InternalInitFieldDefs) and makes its default
// fields from them.
#pragma once

#include <string>

#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TCollection.h"

namespace vcl {

class TField;

class TFieldDef : public TNamedItem {
  public:
    using TNamedItem::TNamedItem;

    int FieldNo() const { return fieldNo_; }
    void SetFieldNo(int value);
    TFieldType DataType() const { return dataType_; }
    // Also sets Size to the type's default size.
    void SetDataType(TFieldType value);
    int Size() const { return size_; }
    void SetSize(int value);
    int Precision() const { return precision_; }
    void SetPrecision(int value);
    TFieldAttributes Attributes() const { return attributes_; }
    void SetAttributes(TFieldAttributes value);
    bool Required() const { return attributes_.Contains(faRequired); }
    void SetRequired(bool value);
    bool InternalCalcField() const { return internalCalcField_; }
    void SetInternalCalcField(bool value);

    // Makes the dataset's field for this definition, owned by owner; fieldName empty
    // means the definition's name. Raises SUnknownFieldType for a type without a class.
    TField* CreateField(TComponent* owner, const std::string& fieldName = "");
    void Assign(const TFieldDef& source);

  private:
    int fieldNo_ = 0;
    TFieldType dataType_ = ftUnknown;
    int size_ = 0;
    int precision_ = 0;
    TFieldAttributes attributes_;
    bool internalCalcField_ = false;
};

// Default size of a type: 20 for texts, 4 for BCD, 16 for byte fields, 10 for arrays,
// 38 for GUIDs, else 0.
int DefaultFieldSize(TFieldType type);

class TFieldDefs : public TDefCollection {
  public:
    explicit TFieldDefs(TDataSet* dataSet);

    TFieldDef* Items(int index) const { return static_cast<TFieldDef*>(TCollection::Items(index)); }
    TFieldDef* AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }
    // An empty name raises SFieldNameMissing.
    TFieldDef* Add(const std::string& name, TFieldType dataType, int size = 0, bool required = false);
    // Raises SFieldNotFound when missing.
    TFieldDef* Find(const std::string& name) const;
    // Reads the definitions from the dataset unless they are current.
    void Update();
    std::string ClassName() const override { return "TFieldDefs"; }
    void Assign(const TFieldDefs& source);

  protected:
    std::unique_ptr<TCollectionItem> CreateItem() override;
};

}  // namespace vcl
