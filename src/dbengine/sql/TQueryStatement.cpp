/*
 * Turns SQL text into a parse tree, copies parameter values into the tree's tokens, plans the tree
 * against its tables and runs it. PrepareStatement must come first, because it builds a fresh tree
 * and marks it unplanned; SetStatementParameters then fills the tokens listed in Params, and
 * ExecuteStatement plans only if PlanStatement has not done so. Params holds bare pointers into
 * the tree, so the two are always dropped together. On a remote database prepare and execute
 * branch off at their first line to the Remote methods, and planning is left to the server. The Do
 * methods pass events to whichever callbacks are set.
 */
#include "dbengine/sql/TQueryStatement.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbPaths.h"

namespace qdb {

namespace {

// A BLOB parameter value: 32-bit length, then the 32-bit handle of its bytes.
constexpr size_t kBlobParamSize = 8;

// Assembles the value low byte first, so neither the machine's byte order nor the alignment of p
// matters: bytes 05 01 00 00 give 261. The caller must have checked that four bytes are readable.
uint32_t ReadUInt32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// Registration comes last: if creating the parts or the remote twin throws, no destructor runs,
// and the directory would otherwise keep a pointer to a dead handle.
TQueryStatement::TQueryStatement(TDataDirectory& directory) : directory_(directory) {
    if (directory_.GetIsRemote()) {
        RemoteCreate();
    } else {
        parser_ = std::make_unique<TExpressionParser>(this, this);
        verifier_ = std::make_unique<TExpressionVerifier>(this);
        verifier_->SetExtraTableCallback(&TDataQuery::AddExtraTable);
        query_ = std::make_unique<qdb::TDataQuery>(*this);
    }
    directory_.AddQueryStatement(this);
}

TQueryStatement::~TQueryStatement() {
    // Leaves the directory's list before anything is freed, so the directory no longer lists a
    // handle that is half torn down.
    directory_.RemoveQueryStatement(this);
    Reset();
}

void TQueryStatement::Reset() {
    if (RemoteHandle != 0) RemoteReset();
    // The tree first: its sub-queries may still refer to the parser.
    query_.reset();
    // These pointers refer to tokens of the tree just freed, so they must not be followed between
    // the two steps.
    Params.clear();
    parser_.reset();
    verifier_.reset();
    PlanLines.clear();
}

// Gives the new user data to the callbacks that are set; empty slots keep their old value. The
// generic lambda is needed because the slots have different function types.
void TQueryStatement::CheckCallbacks(uint32_t userData) {
    const auto check = [userData](auto& callback) {
        if (callback.Callback) callback.UserData = userData;
    };
    check(abortProgress_);
    check(progress_);
    check(steppedProgress_);
    check(dataLost_);
    check(log_);
}

// Makes a further tree bound to this same handle. The caller owns it, and query_ stays as it is.
std::unique_ptr<TSqlQueryServices> TQueryStatement::CreateQuery() {
    return std::make_unique<qdb::TDataQuery>(*this);
}

// --- Prepare -----------------------------------------------------------------------------------

void TQueryStatement::SetUpErrorReports() {
    TDataEngine& engine = directory_.Engine();
    const std::string database = GetProperDataDirectoryName();
    parser_->ErrorCode = QDB_SQLPARSE;
    parser_->DatabaseName = database;
    parser_->TableName.clear();
    parser_->ContextName = kSqlStatementContext;
    parser_->ErrorReporter = &engine;
    parser_->TableDataExtension = engine.TableDataExtension;
    verifier_->ErrorCode = QDB_SQLPARSE;
    verifier_->DatabaseName = database;
    verifier_->TableName.clear();
    verifier_->ContextName = kSqlStatementContext;
    verifier_->ErrorReporter = &engine;
}

void TQueryStatement::PrepareStatement(std::string_view text, int32_t startLine, int32_t startColumn) {
    if (GetIsRemote()) {
        RemotePrepare(text, startLine, startColumn);
        return;
    }
    // Only Reset empties parser_ on a local handle, so a null here means the handle can no longer
    // be used.
    if (!parser_) ExecuteError("The statement handle has been reset");
    // A handle prepared again starts from an empty tree.
    Params.clear();
    query_ = std::make_unique<qdb::TDataQuery>(*this);
    StatementType = skUnknown;
    ResultIsLive = ResultIsSourceCursor = SelectAll = false;
    TableName.clear();
    ParamCount = 0;

    SetUpErrorReports();
    // Must point at the new tree before the first token is read, since the previous owner was
    // destroyed with the old tree.
    parser_->TokenOwner = static_cast<TSqlQueryServices*>(query_.get());
    parser_->SetExpression(text, startLine, startColumn);
    // Loads the first token, which ParseQuery expects to find as the current one.
    parser_->NextToken();

    // Cleared before parsing, so a parse error cannot leave the new tree marked as planned.
    queryPrepared_ = false;
    query_->ParseQuery(nullptr);
    StatementType = query_->StatementType;
    if (StatementType == skSelect) {
        query_->RequestLive = RequestLive;
        query_->MaxNumOfRows = MaxNumOfRows;
    } else {
        // The caller's RequestLive and MaxNumOfRows apply to a SELECT alone; other kinds get fixed
        // values, with -1 being the handle's own default for the row count.
        query_->RequestLive = true;
        query_->MaxNumOfRows = -1;
    }
    ResultIsLive = query_->ResultIsLive;
    ResultIsSourceCursor = query_->ResultIsSourceCursor;
    SelectAll = query_->SelectAll;
    ParamCount = static_cast<int32_t>(Params.size());
    SetTableNameAfterPrepare();
}

void TQueryStatement::SetTableNameAfterPrepare() {
    switch (StatementType) {
        case skInsert:
        case skUpdate:
        case skDelete:
            // Without a master source table the name stays empty, as PrepareStatement cleared it
            // beforehand.
            if (const TSourceTable* target = query_->GetMasterSourceTable()) TableName = target->TableName;
            break;
        case skSelect:
        case skStartTransaction:
        case skRollback:
        case skCommit:
            TableName.clear();
            break;
        default:
            // Preparation replaces it by the name of the table it opens.
            TableName = StripFilePathAndExtension(ConvertSlashes(query_->TargetTableName),
                                                  directory_.Engine().TableDataExtension);
            break;
    }
}

void TQueryStatement::SetMaxNumOfRows(int32_t value) {
    if (value == MaxNumOfRows) return;
    MaxNumOfRows = value;
    if (query_) query_->MaxNumOfRows = value;
}

// --- Parameters --------------------------------------------------------------------------------

namespace {

// A fixed-size value of the usual sizes moves without a library call: a
// statement run in a loop copies every parameter on every run.
void CopyParamValue(uint8_t* to, const uint8_t* from, size_t size) {
    switch (size) {
        case 2:
            std::memcpy(to, from, 2);
            break;
        case 4:
            std::memcpy(to, from, 4);
            break;
        case 8:
            std::memcpy(to, from, 8);
            break;
        default:
            if (size > 0) std::memcpy(to, from, size);
            break;
    }
}

}  // namespace

void TQueryStatement::SetBlobParameter(size_t index, const TFieldDefinition& definition, TExpToken& token,
                                       std::span<const uint8_t> buffer) {
    // The flag byte, length and handle take 9 bytes, so a definition at offset 20 needs a buffer
    // of at least 29. The sum is made in size_t so that it cannot wrap in a narrower type.
    if (size_t(definition.Offset) + 1 + kBlobParamSize > buffer.size()) InvalidParameterBuffer(index);
    const uint8_t* flag = buffer.data() + definition.Offset;
    const uint8_t* value = flag + 1;
    token.DataType = definition.DataType;
    token.SubType = definition.SubType;
    token.IsNull = *flag == 0;
    const uint32_t length = ReadUInt32(value);
    const uint8_t* bytes = GetParamDataFromHandle(ReadUInt32(value + 4));
    // Checked for a NULL value too: its length still sizes the token.
    if ((bytes == nullptr && length > 0) || length >= uint32_t(INT32_MAX)) {
        ExecuteError("Invalid BLOB value for parameter " + std::to_string(index + 1));
    }
    const bool memo = definition.SubType == NativeSubType::Memo;
    // A memo gets one more byte for its terminator: length 5 gives data size 6, with the zero at
    // index 5. The length check above keeps length + 1 within int32_t.
    token.SetDataSize(static_cast<int32_t>(memo ? length + 1 : length));
    token.Scale = 0;
    if (bytes != nullptr && length > 0) std::memcpy(token.ValueBuffer.get(), bytes, length);
    if (memo) token.ValueBuffer[length] = 0;
}

void TQueryStatement::InvalidParameterBuffer(size_t index) const {
    ExecuteError("Invalid parameter buffer for parameter " + std::to_string(index + 1));
}

void TQueryStatement::SetStatementParameters(uint16_t paramCount, const TFieldDefinition* const* definitions,
                                             std::span<const uint8_t> buffer) {
    // Surplus definitions are ignored, and surplus markers keep what their tokens held before,
    // such as the values of an earlier run.
    const size_t count = std::min<size_t>(paramCount, Params.size());
    for (size_t i = 0; i < count; ++i) {
        const TFieldDefinition& definition = *definitions[i];
        TExpToken& token = *Params[i];
        if (definition.DataType == NativeType::Blob) {
            SetBlobParameter(i, definition, token, buffer);
            continue;
        }
        const size_t valueSize = definition.PhysicalSize;
        if (size_t(definition.Offset) + 1 + valueSize > buffer.size()) InvalidParameterBuffer(i);
        const uint8_t* flag = buffer.data() + definition.Offset;
        token.DataType = definition.DataType;
        token.SubType = definition.SubType;
        token.IsNull = *flag == 0;
        // Sizing is skipped when the token already fits, which spares repeated runs with the same
        // definitions the work.
        if (token.DataSize != int32_t(valueSize)) token.SetDataSize(int32_t(valueSize));
        token.Scale = definition.PhysicalScale;
        CopyParamValue(token.ValueBuffer.get(), flag + 1, valueSize);
    }
}

void TQueryStatement::PlanStatement() {
    // A remote statement is planned by the server.
    if (GetIsRemote()) return;
    // Tested before the planned flag, because Reset drops the tree but leaves queryPrepared_
    // unchanged.
    if (!query_) ExecuteError("No SQL statement available");
    if (queryPrepared_) return;
    query_->PrepareQuery();
    // Set only once PrepareQuery has returned; if it throws, the next call plans again.
    queryPrepared_ = true;
    // Copied again after parsing, since planning can settle these differently.
    ResultIsLive = query_->ResultIsLive;
    ResultIsSourceCursor = query_->ResultIsSourceCursor;
}

TDataCursor* TQueryStatement::GetResultTable() const {
    if (GetIsRemote()) return remoteResult_.get();
    return query_ ? query_->ResultCursor : nullptr;
}

TDataCursor* TQueryStatement::ExecuteStatement(uint16_t paramCount, const TFieldDefinition* const* definitions,
                                               std::span<const uint8_t> buffer, bool* aborted) {
    if (GetIsRemote()) return RemoteExecute(paramCount, definitions, buffer, aborted);
    if (!query_) ExecuteError("No SQL statement available");
    // Binding precedes planning, so on a first run PrepareQuery already sees the types and values
    // of the bound tokens.
    if (paramCount > 0) SetStatementParameters(paramCount, definitions, buffer);
    // True when this call does the planning itself, false after a separate PlanStatement or on a
    // repeated run of the same tree.
    const bool planHere = !queryPrepared_;
    if (planHere) PlanStatement();
    query_->PlannedForThisRun = planHere;
    PlanLines.clear();
    RowsAffected = 0;
    ExecutionTime = 0;
    TDataCursor* result = nullptr;
    const bool done = query_->ExecuteQuery(result);
    // ExecuteQuery returns false when the run was stopped, hence the inversion; a caller passing
    // null does not learn of it.
    if (aborted != nullptr) *aborted = !done;
    RowsAffected = query_->RowsAffected;
    ExecutionTime = query_->ExecutionTime;
    return result;
}

// --- Callbacks ---------------------------------------------------------------------------------

void TQueryStatement::DoAbortProgress(uint16_t percentDone, bool& abort) {
    // With no callback set, abort keeps the value the caller gave it.
    if (abortProgress_.Callback) abortProgress_.Callback(abortProgress_.UserData, percentDone, abort);
}

void TQueryStatement::DoProgress(uint16_t percentDone) {
    if (progress_.Callback) progress_.Callback(progress_.UserData, percentDone);
}

void TQueryStatement::DoSteppedProgress(std::string_view step, uint16_t percentDone) {
    if (steppedProgress_.Callback) steppedProgress_.Callback(steppedProgress_.UserData, step, percentDone);
}

void TQueryStatement::DoDataLost(uint8_t cause, std::string_view context, bool& continueOperation,
                                 bool& stopAsking) {
    // With no callback set, both answers stay as the caller initialized them, so the caller's
    // initial values decide what happens.
    if (dataLost_.Callback)
        dataLost_.Callback(dataLost_.UserData, cause, context, continueOperation, stopAsking);
}

void TQueryStatement::DoLog(std::string_view message) {
    if (log_.Callback) log_.Callback(log_.UserData, message);
}

void TQueryStatement::ExecuteError(std::string_view message) const {
    directory_.Engine().RaiseError(QDB_SQLEXEC, {}, {}, GetProperDataDirectoryName(), {}, {}, {}, message);
}

}  // namespace qdb
