// One run of a query's text: each statement of the script is prepared, given
// its callbacks and parameters, executed, and its errors handed to
// OnQueryError. The cursor the run ends with becomes the dataset's handle.
#include <memory>

#include "dbengine/components/ComponentHandles.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/sql/TQueryStatement.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

constexpr const char* SCreateHandleError = "Error creating table handle";

TComponentHandles<TQDBQuery>& QueryHandles() {
    static TComponentHandles<TQDBQuery> handles;
    return handles;
}

}  // namespace

TDataCursor* TQDBQuery::GetQueryCursor() {
    rowsAffected_ = 0;
    executionTime_ = 0;
    TAbortAction action = aaContinue;
    bool script = false;
    bool scriptTransaction = false;
    TDataCursor* result = nullptr;
    // A statement object left from another statement of the text (the last
    // one of an earlier run) is not the one to run now.
    if (statement_ && !preparedTextCurrent_) SetPrepared(false);
    // Later statements of a script replace Params with their own; the first
    // statement's values as the caller gave them come back after the run.
    std::unique_ptr<TQDBParams> callerParams;
    if (parse_.Position < sql_.size()) {
        callerParams = std::make_unique<TQDBParams>();
        callerParams->Assign(*params_);
    }
    try {
        for (;;) {
            result = nullptr;
            try {
                try {
                    SetPrepared(true);
                } catch (...) {
                    script = script || parse_.Position < sql_.size();
                    throw;
                }
                script = script || parse_.Position < sql_.size();
                SetStatementCallbacks(scriptTransaction);
                result = ExecuteStatement();
            } catch (const vcl::EAbort&) {
                throw;
            } catch (const std::exception& error) {
                DoQueryError(error, action, scriptTransaction);
                if (action == aaRetry) parse_ = savedParse_;
            }
            if (AfterExecute) AfterExecute(this);
            if (parse_.Position >= sql_.size()) break;
            ParseParams(CreatesParams());
            if (IsBlankStatement(statementText_)) break;
            SetPrepared(false);
        }
    } catch (...) {
        if (script) RewindScript(callerParams.get());
        throw;
    }
    if (result != nullptr && result->ReadOnly) readOnly_ = true;
    if (script) RewindScript(callerParams.get());
    return result;
}

std::unique_ptr<TDataCursor> TQDBQuery::CreateHandle() {
    TDataCursor* result = CreateCursor();
    // A statement without rows opens nothing.
    if (result == nullptr) DatabaseError(SCreateHandleError, this);
    // The cursor stays the statement's: the dataset lets go of a result set when it
    // closes, and the statement frees it.
    result->IsResultSet = true;
    return std::unique_ptr<TDataCursor>(result);
}

void TQDBQuery::RewindScript(const TQDBParams* callerParams) {
    parse_ = ParsePosition();
    ParseParams(CreatesParams());
    if (callerParams != nullptr && CreatesParams()) params_->AssignValues(*callerParams);
}

void TQDBQuery::SetStatementCallbacks(bool& scriptTransaction) {
    switch (statement_->StatementType) {
        case stSelect:
        case stInsert:
        case stUpdate:
        case stDelete:
            if (callbackHandle_ == 0) callbackHandle_ = QueryHandles().Add(this);
            statement_->SetAbortProgressCallback(callbackHandle_, OnQueryProgress ? &QueryProgress : nullptr);
            DoGetParams();
            if (GetDataSource() != nullptr) SetParamsFromCursor();
            break;
        case stStartTransaction:
            scriptTransaction = true;
            break;
        case stRollbackTransaction:
        case stCommitTransaction:
            scriptTransaction = false;
            break;
        default:
            break;
    }
}

void TQDBQuery::RemoveStatementCallbacks() {
    if (!statement_) return;
    statement_->SetAbortProgressCallback(0, nullptr);
    statement_->SetProgressCallback(0, nullptr);
    statement_->SetSteppedProgressCallback(0, nullptr);
    statement_->SetDataLostCallback(0, nullptr);
    statement_->SetLogCallback(0, nullptr);
}

TDataCursor* TQDBQuery::ExecuteStatement() {
    TDataCursor* result = nullptr;
    try {
        if (BeforeExecute) BeforeExecute(this);
        plan_.clear();
        // The packed values and their BLOB copies live until the statement has run.
        // A form of its own only for a run inside a run (from an event handler).
        // Held by pointer: an empty form in place would be cleared on every run.
        std::unique_ptr<TNativeParams> own;
        TNativeParams& native = nativeInUse_ ? *(own = std::make_unique<TNativeParams>()) : native_;
        struct TInUse {
            bool& flag;
            TNativeParams& form;
            bool was;
            ~TInUse() {
                form.ReleaseBlobs();
                flag = was;
            }
        } inUse{nativeInUse_, native, nativeInUse_};
        nativeInUse_ = true;
        params_->GetNativeBuffer(native);
        statement_->GeneratePlan = GeneratePlan;
        result = statement_->ExecuteStatement(uint16_t(native.Pointers.size()), native.Pointers.data(),
                                              native.Record);
    } catch (...) {
        RemoveStatementCallbacks();
        // A statement that failed its planning is parsed afresh next time.
        if (statement_ && !statement_->Planned()) statement_.reset();
        throw;
    }
    RemoveStatementCallbacks();
    rowsAffected_ += statement_->RowsAffected;
    executionTime_ += statement_->ExecutionTime;
    // plan_ was emptied before the run (a run inside it may have filled it).
    if (!statement_->PlanLines.empty() || !plan_.empty()) plan_ = statement_->PlanLines;
    return result;
}

bool TQDBQuery::QueryProgress(uint32_t userData, uint16_t percentDone, bool& abort) {
    TQDBQuery* query = QueryHandles().Find(userData);
    if (query != nullptr && query->OnQueryProgress) query->OnQueryProgress(query, percentDone, abort);
    return true;
}

void TQDBQuery::ReleaseCallbackHandle() {
    if (callbackHandle_ != 0) QueryHandles().Remove(callbackHandle_);
    callbackHandle_ = 0;
}

void TQDBQuery::DoGetParams() {
    if (OnGetParams && params_->Count() > 0) OnGetParams(this);
}

// Parameters the caller did not bind take the master's current field values,
// and stay unbound so that the next run takes the master's values again.
void TQDBQuery::SetParamsFromCursor() {
    vcl::TDataSet* master = GetDataSource()->DataSet();
    if (master == nullptr) return;
    master->FieldDefs().Update();
    for (int i = 0; i < params_->Count(); ++i) {
        vcl::TParam* param = params_->Items(i);
        if (param->Bound) continue;
        param->AssignField(*master->FieldByName(param->Name()));
        param->Bound = false;
    }
}

void TQDBQuery::DoQueryError(const std::exception& error, TAbortAction& action, bool scriptTransaction) {
    if (!OnQueryError || ComponentState().Contains(vcl::csDesigning)) {
        RollbackScriptTransaction(scriptTransaction);
        throw;
    }
    OnQueryError(this, error, action);
    if (action == aaAbort) {
        RollbackScriptTransaction(scriptTransaction);
        vcl::Abort();
    }
}

void TQDBQuery::RollbackScriptTransaction(bool scriptTransaction) {
    if (!scriptTransaction) return;
    TDataDirectory* directory = GetDBHandle();
    if (directory != nullptr && directory->InTransaction()) directory->RollbackTransaction(false);
}

}  // namespace qdb
