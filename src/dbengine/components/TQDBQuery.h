// The query component: SQL text with named parameters (":name"), prepared on
// the database bound by name and executed again and again with new parameter
// values. The text may be a script of statements separated by ";": each is
// prepared and executed in turn, with its own parameters, progress and error
// events; RowsAffected and ExecutionTime sum the statements of the last run.
// Parameters not given by the caller can follow the fields of a master data
// source. Texts are UTF-8; the engine gets Windows-1252.
//
// Errors: "No SQL statement available" for an empty text or statement; SQL
// parsing and execution errors are EQDBEngineError (11949, 11950) naming the
// line and column in the whole text. OnQueryError decides per statement
// between continuing, retrying and aborting; without a handler the error
// propagates, after rolling back a transaction that the script started.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/TQDBParams.h"
#include "dbengine/components/TQDBTable.h"

namespace qdb {

class TQueryStatement;
class TQDBQuery;

enum TSQLStatementType {
    stUnknown, stSelect, stInsert, stUpdate, stDelete, stCreateTable, stAlterTable, stEmptyTable,
    stOptimizeTable, stExportTable, stImportTable, stVerifyTable, stRepairTable, stUpgradeTable, stDropTable,
    stRenameTable, stCreateIndex, stDropIndex, stStartTransaction, stRollbackTransaction, stCommitTransaction,
    stBackup, stRestore,
};

enum TAbortAction { aaContinue, aaRetry, aaAbort };

using TAbortProgressEvent = std::function<void(vcl::TObject* sender, uint16_t percentDone, bool& abort)>;
using TProgressEvent = std::function<void(vcl::TObject* sender, uint16_t percentDone)>;
using TAbortErrorEvent = std::function<void(vcl::TObject* sender, const std::exception& error, TAbortAction& action)>;
using TQueryNotifyEvent = std::function<void(vcl::TObject* sender)>;

// Ties a query to its master data source: a move of the master re-runs an
// active query with the new master values.
class TQDBQueryDataLink : public vcl::TDataLink {
  public:
    explicit TQDBQueryDataLink(TQDBQuery* query) : query_(query) {}

  protected:
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void RecordChanged(vcl::TField* field) override;
    vcl::TDataSet* LinkedDataSet() const override;

  private:
    TQDBQuery* query_;
};

class TQDBQuery : public TQDBDBDataSet {
  public:
    explicit TQDBQuery(vcl::TComponent* owner = nullptr);
    ~TQDBQuery() override;

    std::string EngineVersion() const;
    void SetEngineVersion(const std::string&) {}

    const std::string& SQL() const { return sql_; }
    // A new text disconnects and, with ParamCheck, rebuilds Params from the
    // first statement (keeping the values of same-named parameters).
    void SetSQL(const std::string& text);
    bool ParamCheck = true;
    TQDBParams& Params() { return *params_; }
    // Params takes the values of same-named parameters of value.
    void SetParamsList(const vcl::TParams& value) { params_->AssignValues(value); }
    vcl::TParam* ParamByName(const std::string& name) const {
        vcl::TParam* param = params_->FindByName(name);
        // A missing name raises the collection's own error.
        return param != nullptr ? param : params_->ParamByName(name);
    }
    int GetParamsCount() const { return params_->Count(); }
    // The current statement with "?" for each parameter.
    const std::string& StatementText() const { return statementText_; }

    bool RequestLive() const { return requestLive_; }
    void SetRequestLive(bool value);
    int32_t MaxRowCount() const { return maxRowCount_; }
    void SetMaxRowCount(int32_t value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    void Prepare();
    void UnPrepare();
    void SetPrepare(bool value) { value ? Prepare() : UnPrepare(); }
    bool Prepared() const { return statement_ != nullptr; }
    // Runs every statement of the text.
    void ExecSQL();
    int32_t RowsAffected() const { return rowsAffected_; }
    double ExecutionTime() const { return executionTime_; }
    TSQLStatementType GetStatementType() const;
    bool GetResultIsLive() const;
    std::string GetTableName() const;
    bool GeneratePlan = false;
    const std::vector<std::string>& Plan() const { return plan_; }

    // Master data source whose fields give the parameters the caller did not bind.
    vcl::TDataSource* GetDataSource() const override;
    void SetDataSource(vcl::TDataSource* value);
    void GetDetailLinkFields(std::vector<vcl::TField*>& masterFields, std::vector<vcl::TField*>& detailFields);
    // Closes and opens again on the master's current values.
    void RefreshParams();

    TAbortProgressEvent OnQueryProgress;
    TProgressEvent OnSaveProgress;
    TQueryNotifyEvent OnGetParams;
    TQueryNotifyEvent BeforeExecute;
    TQueryNotifyEvent AfterExecute;
    TAbortErrorEvent OnQueryError;

    bool SetDBFlag(int flag, bool value) override;
    void Disconnect() override;

    // Provider support: a non-empty list gives Params its values and closes;
    // a non-empty text replaces SQL; the table is the one after FROM when the
    // text names exactly one.
    void PSSetParams(vcl::TParams* params) override;
    void PSSetCommandText(const std::string& text) override;
    std::string PSGetTableName() override;

  protected:
    std::unique_ptr<TDataCursor> CreateHandle() override;
    bool GetCanModify() const override;
    // Runs the statements of the text from the current one (TQDBQuery_Script.cpp);
    // returns the result cursor of the last one, owned by the statement, or null.
    TDataCursor* GetQueryCursor();
    TDataCursor* CreateCursor();

  private:
    // Where the parameter parser stands in SQL.
    struct ParsePosition {
        size_t Position = 0;
        int32_t Line = 1;
        int32_t Column = 1;
        int32_t StatementLine = 1;
        int32_t StatementColumn = 1;
    };

    void QueryChanged();
    // Cuts the next statement from SQL; with create, Params is rebuilt from it.
    void ParseParams(bool create);
    bool CreatesParams() const;
    // Nothing but blanks: no statement to run.
    static bool IsBlankStatement(const std::string& text);
    void SetPrepared(bool value);
    void PrepareSQL(const std::string& text);

    // --- One run of the script (TQDBQuery_Script.cpp) --------------------------------
    void SetStatementCallbacks(bool& scriptTransaction);
    void RemoveStatementCallbacks();
    TDataCursor* ExecuteStatement();
    void DoGetParams();
    void SetParamsFromCursor();
    // Decides what an error of one statement does; returns only to go on.
    void DoQueryError(const std::exception& error, TAbortAction& action, bool scriptTransaction);
    void RollbackScriptTransaction(bool scriptTransaction);
    // Back to the first statement after a script, with the caller's values.
    void RewindScript(const TQDBParams* callerParams);
    static bool QueryProgress(uint32_t userData, uint16_t percentDone, bool& abort);
    void ReleaseCallbackHandle();

    std::string sql_;
    std::string statementText_;   // the current statement, with "?" for each marker
    std::string preparedText_;    // the statement text the statement object was prepared from
    // preparedText_ == statementText_, worked out when either is set, not on every run.
    bool preparedTextCurrent_ = false;
    ParsePosition parse_;
    ParsePosition savedParse_;
    std::unique_ptr<TQDBParams> params_;
    // The packed parameters of the last run, refilled by the next; in use while
    // a statement runs, so a run started from inside a run packs its own.
    TNativeParams native_;
    bool nativeInUse_ = false;
    std::unique_ptr<TQueryStatement> statement_;
    std::unique_ptr<TQDBQueryDataLink> dataLink_;
    bool explicitlyPrepared_ = false;
    bool requestLive_ = false;
    int32_t maxRowCount_ = -1;
    bool readOnly_ = false;
    int32_t rowsAffected_ = 0;
    double executionTime_ = 0;
    std::vector<std::string> plan_;
    uint32_t callbackHandle_ = 0;
};

}  // namespace qdb
