// Update objects: a dataset whose rows cannot be written directly hands each
// insert, change or deletion to its update object. TQDBUpdateSQL does it with
// one SQL statement per kind of change, run through a query component of its
// own on the dataset's database: a parameter ":NAME" takes the field NAME's
// new value (its old value when it has no new one), ":OLD_NAME" the field's
// old value. A statement that does not touch exactly one row raises
// "Update failed"; errors of the statement itself pass unchanged.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TComponent.h"

namespace vcl {
class TDataSet;
class TParams;
}  // namespace vcl

namespace qdb {

class TQDBDataSet;
class TQDBQuery;

// Gives each parameter the value of the dataset's field it names: ":NAME" the
// field's new value (its old value when it has no new one), ":OLD_NAME" (any
// case) its old value. A parameter naming no field keeps its value.
void SetParamsFromFields(vcl::TParams& params, vcl::TDataSet& dataSet);

// The interface a dataset calls.
class TQDBDataSetUpdateObject : public vcl::TComponent {
  public:
    using vcl::TComponent::TComponent;
    virtual TQDBDataSet* GetDataSet() const = 0;
    virtual void SetDataSet(TQDBDataSet* dataSet) = 0;
    virtual void Apply(vcl::TUpdateKind kind) = 0;
};

// An update object that keeps an SQL text per kind of change.
class TQDBSQLUpdateObject : public TQDBDataSetUpdateObject {
  public:
    using TQDBDataSetUpdateObject::TQDBDataSetUpdateObject;
    virtual const std::string& GetSQL(vcl::TUpdateKind kind) const = 0;
};

class TQDBUpdateSQL : public TQDBSQLUpdateObject {
  public:
    explicit TQDBUpdateSQL(vcl::TComponent* owner = nullptr);
    // Leaves a dataset that uses this object without an update object.
    ~TQDBUpdateSQL() override;

    TQDBDataSet* GetDataSet() const override { return dataSet_; }
    void SetDataSet(TQDBDataSet* dataSet) override { dataSet_ = dataSet; }

    const std::string& GetSQL(vcl::TUpdateKind kind) const override { return sql_[size_t(kind)]; }
    // A query of that kind already made takes the new text and derives its parameters afresh.
    void SetSQL(vcl::TUpdateKind kind, const std::string& text);
    const std::string& ModifySQL() const { return GetSQL(vcl::ukModify); }
    void SetModifySQL(const std::string& text) { SetSQL(vcl::ukModify, text); }
    const std::string& InsertSQL() const { return GetSQL(vcl::ukInsert); }
    void SetInsertSQL(const std::string& text) { SetSQL(vcl::ukInsert, text); }
    const std::string& DeleteSQL() const { return GetSQL(vcl::ukDelete); }
    void SetDeleteSQL(const std::string& text) { SetSQL(vcl::ukDelete, text); }

    // The query of that kind, made on first use on the dataset's session and database.
    TQDBQuery& GetQuery(vcl::TUpdateKind kind);
    // Binds the query's parameters to the dataset's current record.
    void SetParams(vcl::TUpdateKind kind);
    // Runs the query; "Update failed" unless exactly one row was affected.
    void ExecSQL(vcl::TUpdateKind kind);
    void Apply(vcl::TUpdateKind kind) override;

  private:
    static constexpr size_t kKinds = 3;
    TQDBDataSet* dataSet_ = nullptr;
    std::array<std::unique_ptr<TQDBQuery>, kKinds> queries_;
    std::array<std::string, kKinds> sql_;
};

}  // namespace qdb
