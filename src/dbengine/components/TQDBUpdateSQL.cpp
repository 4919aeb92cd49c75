#include "dbengine/components/TQDBUpdateSQL.h"

#include <cctype>

#include "dbengine/components/TQDBQuery.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

namespace {

constexpr const char* SUpdateFailed = "Update failed";
constexpr const char* kOldPrefix = "OLD_";
constexpr size_t kOldPrefixLength = 4;

bool HasOldPrefix(const std::string& name) {
    if (name.size() < kOldPrefixLength) return false;
    for (size_t i = 0; i < kOldPrefixLength; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != kOldPrefix[i]) return false;
    return true;
}

}  // namespace

void SetParamsFromFields(vcl::TParams& params, vcl::TDataSet& dataSet) {
    for (int i = 0; i < params.Count(); ++i) {
        vcl::TParam* param = params.Items(i);
        std::string name = param->Name();
        const bool old = HasOldPrefix(name);
        if (old) name.erase(0, kOldPrefixLength);
        vcl::TField* field = dataSet.FindField(name);
        if (field == nullptr) continue;
        vcl::Variant value = old ? field->OldValue() : field->NewValue();
        if (!old && value.IsEmpty()) value = field->OldValue();
        param->AssignFieldValue(*field, value);
    }
}

TQDBUpdateSQL::TQDBUpdateSQL(vcl::TComponent* owner) : TQDBSQLUpdateObject(owner) {}

TQDBUpdateSQL::~TQDBUpdateSQL() {
    Destroying();
    if (dataSet_ != nullptr && dataSet_->UpdateObject() == this) dataSet_->SetUpdateObject(nullptr);
}

void TQDBUpdateSQL::SetSQL(vcl::TUpdateKind kind, const std::string& text) {
    sql_[size_t(kind)] = text;
    if (TQDBQuery* query = queries_[size_t(kind)].get()) {
        query->Params().Clear();
        query->SetSQL(text);
    }
}

TQDBQuery& TQDBUpdateSQL::GetQuery(vcl::TUpdateKind kind) {
    std::unique_ptr<TQDBQuery>& query = queries_[size_t(kind)];
    if (!query) {
        query = std::make_unique<TQDBQuery>();
        query->SetSQL(sql_[size_t(kind)]);
    }
    if (auto* dataSet = dynamic_cast<TQDBDBDataSet*>(dataSet_)) {
        // Both change only while the query is closed; a change un-prepares it.
        query->SetSessionName(dataSet->SessionName());
        query->SetDatabaseName(dataSet->DatabaseName());
    }
    return *query;
}

void TQDBUpdateSQL::SetParams(vcl::TUpdateKind kind) {
    if (dataSet_ != nullptr) SetParamsFromFields(GetQuery(kind).Params(), *dataSet_);
}

void TQDBUpdateSQL::ExecSQL(vcl::TUpdateKind kind) {
    TQDBQuery& query = GetQuery(kind);
    query.Prepare();
    query.ExecSQL();
    if (query.RowsAffected() != 1) vcl::DatabaseError(SUpdateFailed);
}

void TQDBUpdateSQL::Apply(vcl::TUpdateKind kind) {
    SetParams(kind);
    ExecSQL(kind);
}

}  // namespace qdb
