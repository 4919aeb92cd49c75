#include "dbengine/components/TQDBQuery.h"

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/sql/TQueryStatement.h"
#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

namespace {

constexpr const char* SNoSQLStatement = "No SQL statement available";
constexpr const char* SCreateHandleError = "Error creating table handle";
constexpr const char* SQueryEngineVersion = "4.29 Build 4";

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

TQDBQuery::TQDBQuery(vcl::TComponent* owner)
    : TQDBDBDataSet(owner),
      params_(std::make_unique<TQDBParams>(this)),
      dataLink_(std::make_unique<TQDBQueryDataLink>(this)) {}

TQDBQuery::~TQDBQuery() {
    Destroying();
    Disconnect();
    dataLink_.reset();
    ReleaseCallbackHandle();
}

std::string TQDBQuery::EngineVersion() const {
    return SQueryEngineVersion;
}

// --- SQL text and parameters ------------------------------------------------------------

void TQDBQuery::SetSQL(const std::string& text) {
    if (text == sql_) return;
    Disconnect();
    sql_ = text;
    QueryChanged();
}

void TQDBQuery::QueryChanged() {
    parse_ = ParsePosition();
    if (ComponentState().Contains(vcl::csLoading)) {
        ParseParams(false);
        return;
    }
    Disconnect();
    ParseParams(CreatesParams());
    DataEvent(vcl::dePropertyChange, 0);
}

bool TQDBQuery::CreatesParams() const {
    return ParamCheck || ComponentState().Contains(vcl::csDesigning);
}

void TQDBQuery::ParseParams(bool create) {
    savedParse_ = parse_;
    ParsePosition& p = parse_;
    if (!create) {
        statementText_ =
            params_->ParseSQL(sql_, p.Position, p.Line, p.Column, p.StatementLine, p.StatementColumn, false);
        return;
    }
    auto fresh = std::make_unique<TQDBParams>(this);
    statementText_ =
        fresh->ParseSQL(sql_, p.Position, p.Line, p.Column, p.StatementLine, p.StatementColumn, true);
    fresh->AssignValues(*params_);
    params_ = std::move(fresh);
}

// --- Properties ---------------------------------------------------------------------------

void TQDBQuery::SetRequestLive(bool value) {
    if (value == requestLive_) return;
    CheckInactive();
    requestLive_ = value;
    if (statement_) statement_->RequestLive = value;
}

void TQDBQuery::SetMaxRowCount(int32_t value) {
    maxRowCount_ = value;
    if (statement_) statement_->SetMaxNumOfRows(value);
}

void TQDBQuery::SetReadOnly(bool value) {
    if (value == readOnly_) return;
    CheckInactive();
    readOnly_ = value;
}

bool TQDBQuery::GetCanModify() const {
    return TQDBDBDataSet::GetCanModify() && !readOnly_;
}

// --- Preparing ----------------------------------------------------------------------------

bool TQDBQuery::SetDBFlag(int flag, bool value) {
    // Closing a query that was not prepared explicitly frees its statement too.
    if (!value && flag != 1 && !explicitlyPrepared_) statement_.reset();
    return TQDBDBDataSet::SetDBFlag(flag, value);
}

void TQDBQuery::Disconnect() {
    Close();
    UnPrepare();
}

void TQDBQuery::Prepare() {
    SetDBFlag(1, true);
    explicitlyPrepared_ = true;
    try {
        SetPrepared(true);
    } catch (...) {
        explicitlyPrepared_ = false;
        SetDBFlag(1, false);
        throw;
    }
}

void TQDBQuery::UnPrepare() {
    SetPrepared(false);
    if (explicitlyPrepared_) {
        explicitlyPrepared_ = false;
        SetDBFlag(1, false);
    }
}

void TQDBQuery::SetPrepared(bool value) {
    CheckInactive();
    if (value == Prepared()) return;
    if (!value) {
        statement_.reset();
        return;
    }
    if (IsBlank(statementText_)) DatabaseError(SNoSQLStatement, this);
    PrepareSQL(statementText_);
}

void TQDBQuery::PrepareSQL(const std::string& text) {
    auto statement = std::make_unique<TQueryStatement>(*GetDBHandle());
    statement->GeneratePlan = GeneratePlan;
    statement->RequestLive = requestLive_;
    statement->SetMaxNumOfRows(maxRowCount_);
    // Positions count in the whole text, so that messages point into the script.
    statement->PrepareStatement(Utf8ToWin1252(text), parse_.StatementLine, parse_.StatementColumn);
    // With parameter markers the plan waits for the first values: conditions
    // are checked against the parameters' types.
    if (statement->ParamCount == 0) statement->PlanStatement();
    statement_ = std::move(statement);
    preparedText_ = text;
}

// --- Opening and ExecSQL ------------------------------------------------------------------

TDataCursor* TQDBQuery::CreateCursor() {
    if (IsBlank(sql_)) DatabaseError(SNoSQLStatement, this);
    return GetQueryCursor();
}

void TQDBQuery::ExecSQL() {
    CheckInactive();
    SetDBFlag(0, true);
    try {
        CreateCursor();
    } catch (...) {
        SetDBFlag(0, false);
        throw;
    }
    SetDBFlag(0, false);
}

std::unique_ptr<TDataCursor> TQDBQuery::CreateHandle() {
    CreateCursor();
    // Result sets arrive with the result table; a statement without rows opens nothing.
    DatabaseError(SCreateHandleError, this);
}

// --- Statement information ----------------------------------------------------------------

TSQLStatementType TQDBQuery::GetStatementType() const {
    if (!statement_ || statement_->StatementType > stRestore) return stUnknown;
    return TSQLStatementType(statement_->StatementType);
}

bool TQDBQuery::GetResultIsLive() const {
    return statement_ && statement_->ResultIsLive;
}

std::string TQDBQuery::GetTableName() const {
    return statement_ ? Win1252ToUtf8(statement_->TableName) : std::string();
}

// --- Master data source -------------------------------------------------------------------

vcl::TDataSource* TQDBQuery::GetDataSource() const {
    return dataLink_ ? dataLink_->DataSource() : nullptr;
}

void TQDBQuery::SetDataSource(vcl::TDataSource* value) {
    if (value != nullptr && value->IsLinkedTo(this)) DatabaseError(SCircularLink, this);
    dataLink_->SetDataSource(value);
}

void TQDBQuery::GetDetailLinkFields(std::vector<vcl::TField*>& masterFields,
                                    std::vector<vcl::TField*>& detailFields) {
    masterFields.clear();
    detailFields.clear();
    vcl::TDataSource* source = GetDataSource();
    vcl::TDataSet* master = source != nullptr ? source->DataSet() : nullptr;
    if (master == nullptr) return;
    for (int i = 0; i < params_->Count(); ++i) {
        const std::string& name = params_->Items(i)->Name();
        vcl::TField* masterField = master->FindField(name);
        if (masterField == nullptr) continue;
        masterFields.push_back(masterField);
        if (vcl::TField* detailField = FindField(name)) detailFields.push_back(detailField);
    }
}

void TQDBQuery::RefreshParams() {
    DisableControls();
    try {
        vcl::TDataSource* source = GetDataSource();
        vcl::TDataSet* master = source != nullptr ? source->DataSet() : nullptr;
        if (master != nullptr && master->Active() && master->State() != vcl::dsSetKey) {
            Close();
            Open();
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

void TQDBQueryDataLink::ActiveChanged() {
    if (query_->Active()) query_->RefreshParams();
}

void TQDBQueryDataLink::CheckBrowseMode() {
    if (query_->Active()) query_->CheckBrowseMode();
}

void TQDBQueryDataLink::RecordChanged(vcl::TField* field) {
    if (field == nullptr && query_->Active()) query_->RefreshParams();
}

vcl::TDataSet* TQDBQueryDataLink::LinkedDataSet() const {
    return query_;
}

}  // namespace qdb
