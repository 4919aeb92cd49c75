// The query component: SQL text with named parameters (":name"), prepared once
// on the database bound by name and executed again and again with new parameter
// values; RowsAffected and ExecutionTime tell the last execution. Texts are
// UTF-8; the engine gets Windows-1252.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/TParams.h"

namespace qdb {

class TQueryStatement;

enum TSQLStatementType {
    stUnknown, stSelect, stInsert, stUpdate, stDelete, stCreateTable, stAlterTable, stEmptyTable,
    stOptimizeTable, stExportTable, stImportTable, stVerifyTable, stRepairTable, stUpgradeTable, stDropTable,
    stRenameTable, stCreateIndex, stDropIndex, stStartTransaction, stRollbackTransaction, stCommitTransaction,
    stBackup, stRestore,
};

class TQDBQuery : public TQDBDBDataSet {
  public:
    explicit TQDBQuery(vcl::TComponent* owner = nullptr);
    ~TQDBQuery() override;

    const std::string& SQL() const { return sql_; }
    // A new text disconnects and rebuilds Params (keeping values of same-named
    // parameters) when ParamCheck is set.
    void SetSQL(const std::string& text);
    bool ParamCheck = true;
    vcl::TParams& Params() { return *params_; }
    vcl::TParam* ParamByName(const std::string& name) const { return params_->ParamByName(name); }
    int GetParamsCount() const { return params_->Count(); }

    void Prepare();
    void UnPrepare();
    void SetPrepare(bool value) { value ? Prepare() : UnPrepare(); }
    bool Prepared() const { return statement_ != nullptr; }
    // Runs the statement; a statement that returns rows is refused by Open's path.
    void ExecSQL();
    int32_t RowsAffected() const { return rowsAffected_; }
    double ExecutionTime() const { return executionTime_; }
    TSQLStatementType GetStatementType() const;
    std::string GetTableName() const;
    bool GeneratePlan = false;
    const std::vector<std::string>& Plan() const { return plan_; }

    bool SetDBFlag(int flag, bool value) override;
    void Disconnect() override;

  protected:
    std::unique_ptr<TDataCursor> CreateHandle() override;

  private:
    void SetPrepared(bool value);
    void Execute();
    void ParseParams();

    std::string sql_;
    std::string statementText_;              // the text with "?" for each marker
    std::vector<std::string> markerNames_;   // parameter name of each marker, in text order
    std::unique_ptr<vcl::TParams> params_;
    std::unique_ptr<TQueryStatement> statement_;
    bool explicitlyPrepared_ = false;
    int32_t rowsAffected_ = 0;
    double executionTime_ = 0;
    std::vector<std::string> plan_;
    // The rows of the last execution; owned by the statement.
    TDataCursor* result_ = nullptr;
};

}  // namespace qdb
