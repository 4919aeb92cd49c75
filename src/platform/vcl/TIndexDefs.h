// Index definitions of a dataset: fields as a ";"-separated list, descending and
// case-insensitive fields, options, and the lookup of an index for a list of fields.
#pragma once

#include <string>

#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TCollection.h"

namespace vcl {

class TIndexDef : public TNamedItem {
  public:
    using TNamedItem::TNamedItem;

    // Empty for an expression index.
    std::string Fields() const { return options_.Contains(ixExpression) ? "" : fields_; }
    void SetFields(const std::string& value);
    const std::string& DescFields() const { return descFields_; }
    // A non-empty value makes the index descending.
    void SetDescFields(const std::string& value);
    const std::string& CaseInsFields() const { return caseInsFields_; }
    void SetCaseInsFields(const std::string& value);
    TIndexOptions Options() const { return options_; }
    // Making an index descending without descending fields makes all its fields descending.
    void SetOptions(TIndexOptions value);
    const std::string& Expression() const { return options_.Contains(ixExpression) ? fields_ : empty_; }
    void SetExpression(const std::string& value);
    std::string Source;
    int GroupingLevel = 0;

    // "<Primary>" for an unnamed primary index.
    std::string GetDisplayName() const override;
    void Assign(const TIndexDef& source);

  private:
    std::string fields_;
    std::string descFields_;
    std::string caseInsFields_;
    TIndexOptions options_;
    inline static const std::string empty_;
};

class TIndexDefs : public TDefCollection {
  public:
    explicit TIndexDefs(TDataSet* dataSet);

    TIndexDef* Items(int index) const { return static_cast<TIndexDef*>(TCollection::Items(index)); }
    TIndexDef* AddIndexDef() { return static_cast<TIndexDef*>(TCollection::Add()); }
    // A name that exists already raises SDuplicateIndexName.
    TIndexDef* Add(const std::string& name, const std::string& fields, TIndexOptions options);
    // Raises SIndexNotFound when missing.
    TIndexDef* Find(const std::string& name) const;
    // First an index on exactly these fields, then one that begins with them (followed by
    // ";"). Descending and expression indexes are never chosen; caseInsensitive asks for
    // a case-insensitive index. Null when none fits.
    TIndexDef* GetIndexForFields(const std::string& fields, bool caseInsensitive);
    // As GetIndexForFields (case-sensitive); raises SNoIndexForFields when none fits.
    TIndexDef* FindIndexForFields(const std::string& fields);
    // Asks the dataset for its indexes unless the definitions are current.
    void Update();
    std::string ClassName() const override { return "TIndexDefs"; }
    void Assign(const TIndexDefs& source);

  protected:
    std::unique_ptr<TCollectionItem> CreateItem() override;
};

}  // namespace vcl
