/*
 * Takes SQL text apart statement by statement, prepares the current statement on the database
 * handle and hands its result cursor to the dataset. A new text goes through SetSQL, QueryChanged
 * and ParseParams, which cuts out one statement and moves parse_ past it; SetPrepared and
 * PrepareSQL then turn statementText_ into statement_. Running goes through CreateCursor, whether
 * the caller opens the query or uses ExecSQL. statement_ exists only between preparing and the
 * next unprepare or unprepared close, and an open query must be closed before it is unprepared.
 * Moves of a master source arrive through the data link and end in RefreshParams.
 */
#include "dbengine/components/TQDBQuery.h"

#include <cctype>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/sql/TQueryStatement.h"
#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

namespace {

constexpr const char* SNoSQLStatement = "No SQL statement available";
constexpr const char* SQueryEngineVersion = "4.29 Build 4";

// Dots and slashes belong to a word, so a qualified name or path stays one token. Bytes from 0x80
// up do too, which keeps multi-byte UTF-8 letters whole.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '/' || c == '\\' ||
           static_cast<unsigned char>(c) >= 0x80;
}

std::string QueryUpper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Words, quoted names and single punctuation characters of SQL text; texts in
// single quotes and comments are skipped. A quoted name is marked by a leading '"'.
std::vector<std::string> SqlTokens(const std::string& sql) {
    std::vector<std::string> tokens;
    size_t p = 0;
    const size_t n = sql.size();
    while (p < n) {
        const char c = sql[p];
        if (static_cast<unsigned char>(c) < 33) {
            ++p;
        } else if (c == '-' && p + 1 < n && sql[p + 1] == '-') {
            // Stops on the line break itself, which the next round skips as a blank. Without one,
            // the comment runs to the end of the text.
            p = sql.find('\n', p);
            if (p == std::string::npos) p = n;
        } else if (c == '/' && p + 1 < n && sql[p + 1] == '*') {
            p = sql.find("*/", p + 2);
            p = p == std::string::npos ? n : p + 2;
        } else if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const size_t end = sql.find(close, p + 1);
            const size_t stop = end == std::string::npos ? n : end;
            // The mark has no closing partner: [My Table] becomes "My Table with one leading
            // quote. It also keeps a quoted name such as "from" from matching a keyword.
            if (c != '\'') tokens.push_back('"' + sql.substr(p + 1, stop - p - 1));
            p = stop == n ? n : stop + 1;
        } else if (IsWordChar(c)) {
            const size_t from = p;
            while (p < n && IsWordChar(sql[p])) ++p;
            tokens.push_back(sql.substr(from, p - from));
        } else {
            tokens.push_back(std::string(1, c));
            ++p;
        }
    }
    return tokens;
}

// The table of a single-table statement: the name after FROM, unless a second
// table (a comma or a join) follows it.
std::string GetTableNameFromSQL(const std::string& sql) {
    const std::vector<std::string> tokens = SqlTokens(sql);
    // The bound guarantees a token after FROM. The first FROM settles the result, since each path
    // past it returns.
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (QueryUpper(tokens[i]) != "FROM") continue;
        std::string name = tokens[i + 1];
        // Refuses punctuation after FROM, such as the parenthesis that opens a subquery.
        if (name.empty() || (name[0] != '"' && !IsWordChar(name[0]))) return {};
        // Stopping at the next clause keeps later commas out of the test: FROM a ORDER BY x, y
        // still gives a, while FROM a, b gives an empty name.
        for (size_t k = i + 2; k < tokens.size(); ++k) {
            const std::string word = QueryUpper(tokens[k]);
            if (word == "WHERE" || word == "ORDER" || word == "GROUP" || word == "HAVING" ||
                word == "UNION" || word == ")" || word == ";")
                break;
            if (word == "," || word == "JOIN") return {};
        }
        return name[0] == '"' ? name.substr(1) : name;
    }
    return {};
}

}  // namespace

TQDBQuery::TQDBQuery(vcl::TComponent* owner)
    : TQDBDBDataSet(owner),
      params_(std::make_unique<TQDBParams>(this)),
      dataLink_(std::make_unique<TQDBQueryDataLink>(this)) {}

TQDBQuery::~TQDBQuery() {
    // Closing and freeing the statement come first, while the members they use still exist. The
    // link follows, because it holds a plain pointer to this query.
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
    // Setting the same text again keeps the prepared statement, the parameters and the parse
    // position.
    if (text == sql_) return;
    Disconnect();
    sql_ = text;
    QueryChanged();
}

void TQDBQuery::QueryChanged() {
    parse_ = ParsePosition();
    // During loading the text is only cut; Params stays as it is and no property event goes out.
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
    // Remembers where this statement starts, because ParseSQL moves parse_ behind it.
    savedParse_ = parse_;
    ParsePosition& p = parse_;
    if (!create) {
        statementText_ =
            params_->ParseSQL(sql_, p.Position, p.Line, p.Column, p.StatementLine, p.StatementColumn, false);
        preparedTextCurrent_ = preparedText_ == statementText_;
        return;
    }
    // The new collection is filled aside and takes over values by name before it replaces the old
    // one. References obtained earlier from Params() are invalid after the swap.
    auto fresh = std::make_unique<TQDBParams>(this);
    statementText_ =
        fresh->ParseSQL(sql_, p.Position, p.Line, p.Column, p.StatementLine, p.StatementColumn, true);
    preparedTextCurrent_ = preparedText_ == statementText_;
    fresh->AssignValues(*params_);
    params_ = std::move(fresh);
}

// An empty text counts as blank; one that holds only a comment does not.
bool TQDBQuery::IsBlankStatement(const std::string& text) {
    // A walk in line: every run asks this of its text, which mostly starts with a word.
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// --- Properties ---------------------------------------------------------------------------

void TQDBQuery::SetRequestLive(bool value) {
    // An unchanged value is accepted even on an open query; a real change needs it closed.
    if (value == requestLive_) return;
    CheckInactive();
    requestLive_ = value;
    if (statement_) statement_->RequestLive = value;
}

void TQDBQuery::SetMaxRowCount(int32_t value) {
    maxRowCount_ = value;
    // Unlike RequestLive, the limit may change while the query is open, and an existing statement
    // receives it at once.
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
    // Close has to come first, since SetPrepared refuses an active query.
    Close();
    UnPrepare();
}

void TQDBQuery::Prepare() {
    SetDBFlag(1, true);
    // Set before preparing, so that clearing other flags no longer frees the statement. A query
    // that already has a statement just keeps it from here on.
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
    // Raises on an open query before anything is changed, so the statement, the mark and the flag
    // stay together.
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
        // preparedText_ is kept, so preparedTextCurrent_ can be true while there is no statement;
        // it compares texts only.
        statement_.reset();
        return;
    }
    if (IsBlankStatement(statementText_)) DatabaseError(SNoSQLStatement, this);
    PrepareSQL(statementText_);
}

void TQDBQuery::PrepareSQL(const std::string& text) {
    // Built in a local: if parsing or planning raises, statement_ and preparedText_ keep their
    // former values.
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
    preparedTextCurrent_ = preparedText_ == statementText_;
}

// --- Opening and ExecSQL ------------------------------------------------------------------

TDataCursor* TQDBQuery::CreateCursor() {
    // Tests the whole text, whereas SetPrepared tests only the current statement.
    if (IsBlankStatement(sql_)) DatabaseError(SNoSQLStatement, this);
    return GetQueryCursor();
}

void TQDBQuery::ExecSQL() {
    CheckInactive();
    SetDBFlag(0, true);
    try {
        // The returned cursor can be ignored because the statement owns it.
        CreateCursor();
    } catch (...) {
        SetDBFlag(0, false);
        throw;
    }
    // Without an earlier Prepare this also frees the statement, so GetStatementType then gives
    // stUnknown and GetTableName an empty string. RowsAffected is a member of the query and stays
    // readable.
    SetDBFlag(0, false);
}

// --- Statement information ----------------------------------------------------------------

TSQLStatementType TQDBQuery::GetStatementType() const {
    // The engine's number is cast directly, so both numberings must agree up to stRestore;
    // anything above it is reported as unknown.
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
    // The link is null once the destructor has released it.
    return dataLink_ ? dataLink_->DataSource() : nullptr;
}

void TQDBQuery::SetDataSource(vcl::TDataSource* value) {
    // Refuses a source that already depends on this query, as each refresh would otherwise trigger
    // the next.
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
        // Parameters with no master field of that name take no part in the link.
        if (masterField == nullptr) continue;
        masterFields.push_back(masterField);
        if (vcl::TField* detailField = FindField(name)) detailFields.push_back(detailField);
    }
}

void TQDBQuery::RefreshParams() {
    // Controls are held still across the close and reopen, and both exits must enable them again
    // to balance this call.
    DisableControls();
    try {
        vcl::TDataSource* source = GetDataSource();
        vcl::TDataSet* master = source != nullptr ? source->DataSet() : nullptr;
        // In dsSetKey the master's fields hold search values instead of a record. With an inactive
        // master the query stays open on its last values.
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
    // A null field means the whole record changed, as on a move; an edit of a single master field
    // does not run the query again.
    if (field == nullptr && query_->Active()) query_->RefreshParams();
}

vcl::TDataSet* TQDBQueryDataLink::LinkedDataSet() const {
    return query_;
}

// --- Provider support ---------------------------------------------------------------------

void TQDBQuery::PSSetParams(vcl::TParams* params) {
    // An empty or null list leaves the values alone, but the query is closed in either case.
    if (params != nullptr && params->Count() > 0) SetParamsList(*params);
    Close();
}

void TQDBQuery::PSSetCommandText(const std::string& text) {
    if (!text.empty()) SetSQL(text);
}

std::string TQDBQuery::PSGetTableName() {
    // Reads the raw text, so unlike GetTableName it needs no prepared statement.
    return GetTableNameFromSQL(sql_);
}

}  // namespace qdb
