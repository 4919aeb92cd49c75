// Provider support of datasets bound to a database: statements run through a
// query component, and changes written through an SQL update object.
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBUpdateSQL.h"
#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

namespace {

constexpr int kFlagProvider = 6;  // as in TQDBTable.cpp

}  // namespace

// Runs a statement in a temporary query on this dataset's session and database, and returns the
// rows affected. The provider flag is raised meanwhile and put back to its earlier state on both
// ways out, so nested calls do not clear it too early.
int TQDBDBDataSet::PSExecuteStatement(const std::string& sql, vcl::TParams* params,
                                      vcl::TDataSet** resultSet) {
    const bool held = SetDBFlag(kFlagProvider, true);
    try {
        auto query = std::make_unique<TQDBQuery>();
        query->SetSessionName(SessionName());
        query->SetDatabaseName(DatabaseName());
        query->SetSQL(sql);
        if (params != nullptr && params->Count() > 0) query->SetParamsList(*params);
        query->ExecSQL();
        const int rows = query->RowsAffected();
        // Ownership passes to the caller, who must delete the query; without a resultSet it is
        // destroyed on leaving the block.
        if (resultSet != nullptr) *resultSet = query.release();
        SetDBFlag(kFlagProvider, held);
        return rows;
    } catch (...) {
        SetDBFlag(kFlagProvider, held);
        throw;
    }
}

// The inherited handler goes first, then the update object's SQL for this kind of change. False
// means that neither applied the record.
bool TQDBDBDataSet::PSUpdateRecord(vcl::TUpdateKind kind, vcl::TDataSet* delta) {
    if (TQDBDataSet::PSUpdateRecord(kind, delta)) return true;
    auto* updateObject = dynamic_cast<TQDBSQLUpdateObject*>(UpdateObject());
    if (updateObject == nullptr) return false;
    const std::string& sql = updateObject->GetSQL(kind);
    if (sql.empty()) return false;
    TQDBParams params;
    params.ParseSQL(sql, true);
    SetParamsFromFields(params, *delta);
    // No row affected means the SQL did not find the record as the delta describes it, which is
    // reported as changed by someone else.
    if (PSExecuteStatement(sql, &params, nullptr) == 0) vcl::DatabaseError(vcl::SRecordChanged, this);
    return true;
}

}  // namespace qdb
