// The fields of one dataset, in order. The list does not own the fields (their owner
// does), but a dataset frees its fields when it is freed, and a field freed elsewhere
// leaves the list.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/TField.h"

namespace vcl {

class TFields {
  public:
    explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    int Count() const { return static_cast<int>(list_.size()); }
    // Raises "Field index out of range".
    TField* Fields(int index) const;
    TField* operator[](int index) const { return Fields(index); }
    int IndexOf(const TField* field) const;
    // Names compare ignoring case; FieldByName raises "Field '%s' not found".
    TField* FindField(const std::string& name) const;
    TField* FieldByName(const std::string& name) const;
    TField* FieldByNumber(int fieldNo) const;
    void GetFieldNames(std::vector<std::string>& names) const;

    void Add(TField* field);
    void Remove(TField* field);
    // Frees every field.
    void Clear();

    std::vector<TField*>::const_iterator begin() const { return list_.begin(); }
    std::vector<TField*>::const_iterator end() const { return list_.end(); }

  private:
    TDataSet* dataSet_;
    std::vector<TField*> list_;
};

// A field made in code as a designer would make it: named, of its kind, on
// the dataset, which frees it.
template <class Field>
Field* AddField(TDataSet& data, const char* name, TFieldKind kind, int size = 0) {
    auto* field = new Field(&data);
    field->SetFieldName(name);
    if (size > 0) field->SetSize(size);
    field->SetFieldKind(kind);
    field->SetDataSet(&data);
    return field;
}

}  // namespace vcl
