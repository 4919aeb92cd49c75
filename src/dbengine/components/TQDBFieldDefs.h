// Field and index definitions of a table component: the platform's
// definitions plus what the engine stores per field (default, minimum,
// maximum, description, character case, BLOB compression) and per index
// (key compression, no key statistics), and the conversion of the engine's
// field definition record into them.
//
// Size rules: texts, byte fields and GUIDs take 1 to 512, BCD 0 to 32, every
// other type 0; anything else raises "Invalid field size". Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "platform/vcl/TCollection.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

namespace qdb {

// Raises SInvalidFieldSize when the size does not suit the type.
void CheckFieldSize(vcl::TFieldType type, int size);

// The engine's record as the values of a field definition.
struct TFieldDefValues {
    int FieldNo = 0;
    std::string Name;
    vcl::TFieldType DataType = vcl::ftUnknown;
    int Size = 0;
    bool Required = false;
    std::string DefaultValue, MinValue, MaxValue, Description;
    TFieldCharCase CharCase = fcNoChange;
    uint8_t Compression = 0;
};
TFieldDefValues FieldDefinitionToFieldDef(const TFieldDefinition& definition);
// The engine's type and sub-type of a platform field type.
void FieldTypeToNative(vcl::TFieldType type, uint8_t& dataType, uint8_t& subType);

class TQDBFieldDef : public vcl::TNamedItem {
  public:
    using vcl::TNamedItem::TNamedItem;

    int FieldNo() const { return fieldNo_; }
    void SetFieldNo(int value);
    int Size() const { return size_; }
    void SetSize(int value);
    vcl::TFieldType DataType() const { return dataType_; }
    // Also sets Size to the type's default size.
    void SetDataType(vcl::TFieldType value);
    vcl::TFieldAttributes Attributes() const { return attributes_; }
    void SetAttributes(vcl::TFieldAttributes value);
    bool Required() const { return attributes_.Contains(vcl::faRequired); }
    void SetRequired(bool value);
    const std::string& DefaultValue() const { return defaultValue_; }
    void SetDefaultValue(const std::string& value);
    const std::string& MinValue() const { return minValue_; }
    void SetMinValue(const std::string& value);
    const std::string& MaxValue() const { return maxValue_; }
    void SetMaxValue(const std::string& value);
    const std::string& Description() const { return description_; }
    void SetDescription(const std::string& value);
    TFieldCharCase CharCase() const { return charCase_; }
    void SetCharCase(TFieldCharCase value);
    uint8_t Compression() const { return compression_; }
    void SetCompression(uint8_t value);

    // From a platform definition the engine-only values stay as they are.
    void Assign(const vcl::TFieldDef& source);
    void Assign(const TQDBFieldDef& source);
    void AssignTo(vcl::TFieldDef& destination) const;
    // Makes the dataset's field for this definition (see TFieldDef::CreateField).
    vcl::TField* CreateField(vcl::TComponent* owner, const std::string& fieldName = "");

  private:
    friend class TQDBFieldDefs;
    int fieldNo_ = 0;
    int size_ = 0;
    vcl::TFieldType dataType_ = vcl::ftUnknown;
    vcl::TFieldAttributes attributes_;
    std::string defaultValue_, minValue_, maxValue_, description_;
    TFieldCharCase charCase_ = fcNoChange;
    uint8_t compression_ = 0;
};

class TQDBFieldDefs : public vcl::TDefCollection {
  public:
    // owner is the table component the definitions describe.
    explicit TQDBFieldDefs(vcl::TDataSet* owner);

    TQDBFieldDef* Items(int index) const { return static_cast<TQDBFieldDef*>(TCollection::Items(index)); }
    TQDBFieldDef* AddFieldDef() { return static_cast<TQDBFieldDef*>(TCollection::Add()); }
    TQDBFieldDef* InsertFieldDef(int index) { return static_cast<TQDBFieldDef*>(TCollection::Insert(index)); }
    // An empty name raises SFieldNameMissing.
    TQDBFieldDef* Add(const std::string& name, vcl::TFieldType dataType, int size = 0, bool required = false,
                      const std::string& defaultValue = "", const std::string& minValue = "",
                      const std::string& maxValue = "", const std::string& description = "",
                      TFieldCharCase charCase = fcNoChange, uint8_t compression = 0);
    TQDBFieldDef* Add(int fieldNo, const std::string& name, vcl::TFieldType dataType, int size = 0,
                      bool required = false, const std::string& defaultValue = "",
                      const std::string& minValue = "", const std::string& maxValue = "",
                      const std::string& description = "", TFieldCharCase charCase = fcNoChange,
                      uint8_t compression = 0);
    TQDBFieldDef* Insert(int index, int fieldNo, const std::string& name, vcl::TFieldType dataType, int size = 0,
                         bool required = false, const std::string& defaultValue = "",
                         const std::string& minValue = "", const std::string& maxValue = "",
                         const std::string& description = "", TFieldCharCase charCase = fcNoChange,
                         uint8_t compression = 0);
    // Raises SFieldNotFound when missing.
    TQDBFieldDef* Find(const std::string& name) const;
    // Reads the definitions from the table unless they are current.
    void Update();
    std::string ClassName() const override { return "TQDBFieldDefs"; }
    void Assign(const TQDBFieldDefs& source);

  protected:
    std::unique_ptr<vcl::TCollectionItem> CreateItem() override;
    void SetItemName(vcl::TCollectionItem* item) override;
};

class TQDBIndexDef : public vcl::TNamedItem {
  public:
    using vcl::TNamedItem::TNamedItem;

    // Empty for an expression index.
    std::string Fields() const { return options_.Contains(vcl::ixExpression) ? "" : fields_; }
    void SetFields(const std::string& value);
    const std::string& DescFields() const { return descFields_; }
    // A non-empty value makes the index descending.
    void SetDescFields(const std::string& value);
    vcl::TIndexOptions Options() const { return options_; }
    // Making an index descending without descending fields makes all its fields descending.
    void SetOptions(vcl::TIndexOptions value);
    TIndexCompression Compression = icNone;
    bool NoKeyStatistics = false;

    std::string GetDisplayName() const override;
    void Assign(const vcl::TIndexDef& source);
    void Assign(const TQDBIndexDef& source);
    void AssignTo(vcl::TIndexDef& destination) const;

  private:
    friend class TQDBIndexDefs;
    std::string fields_;
    std::string descFields_;
    vcl::TIndexOptions options_;
};

class TQDBIndexDefs : public vcl::TDefCollection {
  public:
    explicit TQDBIndexDefs(vcl::TDataSet* owner);

    TQDBIndexDef* Items(int index) const { return static_cast<TQDBIndexDef*>(TCollection::Items(index)); }
    TQDBIndexDef* AddIndexDef() { return static_cast<TQDBIndexDef*>(TCollection::Add()); }
    // A name that exists already raises SDuplicateIndexName.
    TQDBIndexDef* Add(const std::string& name, const std::string& fields, vcl::TIndexOptions options,
                      const std::string& descFields = "", TIndexCompression compression = icNone,
                      bool noKeyStatistics = false);
    // Raises SIndexNotFound when missing.
    TQDBIndexDef* Find(const std::string& name) const;
    // Descending and expression indexes are never chosen; first an exact
    // match of the fields, then an index that begins with them. Null: none.
    TQDBIndexDef* GetIndexForFields(const std::string& fields, bool caseInsensitive);
    // Raises SNoIndexForFields when none fits.
    TQDBIndexDef* FindIndexForFields(const std::string& fields);
    // Reads the indexes from the table unless they are current.
    void Update();
    std::string ClassName() const override { return "TQDBIndexDefs"; }
    void Assign(const TQDBIndexDefs& source);

  protected:
    std::unique_ptr<vcl::TCollectionItem> CreateItem() override;
};

}  // namespace qdb
