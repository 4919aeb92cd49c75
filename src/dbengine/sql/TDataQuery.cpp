// The query object, its lists, and the statement dispatch with the helpers every
// statement parser shares: end of statement, table names, IF [NOT] EXISTS.
#include "dbengine/sql/TDataQuery.h"

#include <stdexcept>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

TDataQuery::TDataQuery(TQueryStatement& owner) : owner_(owner) {}

// Frees in a fixed order: the tables before the trees that name them, the
// sub-queries (whose tokens the trees point to) last.
TDataQuery::~TDataQuery() {
    FreeResultTable();
    ColumnList.reset();
    TransactionTables.reset();
    StopWords.clear();
    FreeSourceTables();
    FreeExtraTables();
    JoinWorkList.clear();
    FreeJoinExpressions();
    FreeResultFields();
    FreeUpdateFields();
    FreeUpdateValues();
    FreeCreateFields();
    FreeCreateIndexes();
    FreeFieldDefinitions();
    FreeIndexDefinitions();
    FreeOrderByFields();
    FreeGroupByFields();
    WhereTokens.reset();
    HavingTokens.reset();
    ScanTokens.reset();
    TempScanTokens.reset();
    FreeSubQueries();
    FreeMergeQueries();
}

void TDataQuery::AddSubQuery(std::unique_ptr<TSqlQueryServices> query) {
    // Every query of a statement is made by the statement (CreateQuery).
    auto* subQuery = dynamic_cast<TDataQuery*>(query.get());
    if (subQuery == nullptr) throw std::logic_error("a sub-query must be a TDataQuery");
    query.release();
    SubQueries.emplace_back(subQuery);
}

void TDataQuery::FreeResultFields() {
    while (!ResultFields.empty()) ResultFields.pop_back();
    AggregateResultFields.clear();
}

void TDataQuery::FreeCreateIndexes() {
    while (!CreateIndexes.empty()) CreateIndexes.pop_back();
    TextIndex.reset();
}

void TDataQuery::FreeFieldDefinitions() {
    FieldDefinitions.clear();
}

void TDataQuery::FreeIndexDefinitions() {
    IndexDefinitions.clear();
    TextIndexDefinition.reset();
    IndexDefinitionCount = 0;
}

// --- The owner's ---------------------------------------------------------------------------

TDataDirectory* TDataQuery::GetDataDirectory() const {
    return &owner_.DataDirectory();
}

TDataSession& TDataQuery::GetDataSession() const {
    return owner_.GetDataSession();
}

uint16_t TDataQuery::GetProgressPercent() const {
    return owner_.GetProgressPercent();
}

bool TDataQuery::GetGeneratePlan() const {
    return owner_.GeneratePlan;
}

void TDataQuery::ExecuteError(std::string_view message) const {
    owner_.ExecuteError(message);
}

TDataEngine* TDataQuery::GetEngine() const {
    return &owner_.DataDirectory().Engine();
}

std::string TDataQuery::GetDatabaseName() const {
    const TDataDirectory& directory = owner_.DataDirectory();
    if (directory.GetInMemory()) return kMemoryDatabaseName;
    if (GetIsServer()) return directory.Name;
    return directory.GetProperDataDirectoryName();
}

bool TDataQuery::GetIsServer() const {
    return owner_.GetDataSession().GetIsServer();
}

std::string TDataQuery::GetTableDataExtension() const {
    return GetEngine()->TableDataExtension;
}

TExpressionParser& TDataQuery::Parser() const {
    return *owner_.ExpressionParser();
}

TExpressionVerifier& TDataQuery::Verifier() const {
    return *owner_.ExpressionVerifier();
}

// --- Small token helpers -------------------------------------------------------------------

bool TDataQuery::CheckAnySymbol(std::initializer_list<std::string_view> words) const {
    for (std::string_view word : words) {
        if (Parser().CheckTokenSymbol(word)) return true;
    }
    return false;
}

bool TDataQuery::CheckAnySymbol(TWordList words) const {
    for (std::string_view word : words) {
        if (Parser().CheckTokenSymbol(word)) return true;
    }
    return false;
}

bool TDataQuery::SkipSymbol(std::string_view word) {
    if (!Parser().CheckTokenSymbol(word)) return false;
    Parser().NextToken();
    return true;
}

void TDataQuery::RequireSymbol(std::string_view word) {
    Parser().ErrorIfNotSymbol(word);
    Parser().NextToken();
}

int32_t TDataQuery::ParseInteger() {
    TExpressionParser& parser = Parser();
    const std::string text = parser.TokenAsString();
    if (!parser.CheckToken(tkInteger) || !IsAnInteger(text)) parser.ExpectedExpressionError("Integer", false);
    const int32_t value = StrToInteger(text);
    parser.NextToken();
    return value;
}

TDataQuery::TTablePlace TDataQuery::CurrentPlace() const {
    return {Parser().Line(), Parser().GetCurColumn()};
}

TExpToken* TDataQuery::NewToken() {
    auto* token = new TExpToken();
    token->Owner = static_cast<TSqlQueryServices*>(this);
    return token;
}

bool TDataQuery::IsTopQuery() const {
    return ParentQuery == nullptr && owner_.DataQuery() == this;
}

int TDataQuery::NestingDepth() const {
    int depth = 0;
    for (const TDataQuery* q = ParentQuery; q != nullptr; q = q->ParentQuery) ++depth;
    return depth;
}

// --- Statement dispatch --------------------------------------------------------------------

void TDataQuery::SetErrorContext(const std::string& keywords) {
    const std::string context = AnsiUpperString(keywords) + " " + kSqlStatementContext;
    Parser().ContextName = context;
    Verifier().ContextName = context;
}

void TDataQuery::ParseQuery(TSqlQueryServices* parent) {
    if (Executed) return;
    TExpressionParser& parser = Parser();
    ParentQuery = dynamic_cast<TDataQuery*>(parent);
    if (NestingDepth() > kMaxQueryNesting) {
        Verifier().GeneralError(parser.Line(), parser.GetCurColumn(), "Statement nested too deeply");
    }
    const char* outerMark = parser.GetStatementMark();
    ParseStatementKind();
    DispatchStatement();
    StatementText = parser.StatementAsString();
    parser.SetStatementMark(outerMark);
}

namespace {

struct TKindAfterWord {
    const char* first;
    const char* second;  // nullptr: the first word alone decides
    TStatementKind kind;
};

constexpr TKindAfterWord kStatementWords[] = {
    {"SELECT", nullptr, skSelect},          {"INSERT", nullptr, skInsert},
    {"UPDATE", nullptr, skUpdate},          {"DELETE", nullptr, skDelete},
    {"ALTER", "TABLE", skAlterTable},       {"EMPTY", "TABLE", skEmptyTable},
    {"OPTIMIZE", "TABLE", skOptimizeTable}, {"EXPORT", "TABLE", skExportTable},
    {"IMPORT", "TABLE", skImportTable},     {"VERIFY", "TABLE", skVerifyTable},
    {"REPAIR", "TABLE", skRepairTable},     {"UPGRADE", "TABLE", skUpgradeTable},
    {"RENAME", "TABLE", skRenameTable},     {"START", "TRANSACTION", skStartTransaction},
    {"ROLLBACK", nullptr, skRollback},      {"COMMIT", nullptr, skCommit},
};

constexpr const char* kExpectedStatement =
    "SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, DROP, RENAME, EMPTY, OPTIMIZE, EXPORT, IMPORT, "
    "VERIFY, REPAIR, UPGRADE, START, ROLLBACK, or COMMIT";

}  // namespace

// Reads the opening keywords, leaves the parser on the token after them and sets
// the error context to them.
void TDataQuery::ParseStatementKind() {
    TExpressionParser& parser = Parser();
    if (parser.CheckToken('(')) {
        parser.NextToken();
        parser.MarkStatement();
        parser.MarkExpression();
        Parenthesised = true;
        parser.ErrorIfNotSymbol("SELECT");
        StatementType = skSelect;
    } else {
        parser.MarkStatement();
        parser.MarkExpression();
        // A sub-select, a merge part and the SELECT of INSERT ... SELECT can
        // only be SELECTs.
        if (ParentQuery != nullptr) parser.ErrorIfNotSymbol("SELECT");
        if (parser.CheckTokenSymbol("CREATE")) {
            parser.NextToken();
            if (parser.CheckTokenSymbol("TABLE")) {
                StatementType = skCreateTable;
            } else if (parser.CheckTokenSymbol("INDEX")) {
                StatementType = skCreateIndex;
            } else if (parser.CheckTokenSymbol("UNIQUE")) {
                StatementType = skCreateIndex;
                CreateUnique = true;
            } else if (parser.CheckTokenSymbol("NOCASE")) {
                StatementType = skCreateIndex;
                CreateNoCase = true;
            } else {
                parser.ExpectedExpressionError("TABLE, INDEX, UNIQUE, or NOCASE", false);
            }
        } else if (parser.CheckTokenSymbol("DROP")) {
            parser.NextToken();
            if (parser.CheckTokenSymbol("TABLE")) {
                StatementType = skDropTable;
            } else if (parser.CheckTokenSymbol("INDEX")) {
                StatementType = skDropIndex;
            } else {
                parser.ExpectedExpressionError("TABLE or INDEX", false);
            }
        } else {
            const TKindAfterWord* found = nullptr;
            for (const TKindAfterWord& entry : kStatementWords) {
                if (parser.CheckTokenSymbol(entry.first)) found = &entry;
            }
            if (found == nullptr) parser.ExpectedExpressionError(kExpectedStatement, false);
            if (found->second != nullptr) {
                parser.NextToken();
                parser.ErrorIfNotSymbol(found->second);
            }
            StatementType = found->kind;
        }
    }
    parser.NextToken();
    SetErrorContext(parser.ExpressionAsString());
}

void TDataQuery::DispatchStatement() {
    switch (StatementType) {
        case skSelect:
            return ParseSelectQuery();
        case skInsert:
            return ParseInsertQuery();
        case skUpdate:
            return ParseUpdateQuery();
        case skDelete:
            return ParseDeleteQuery();
        case skCreateTable:
            return ParseCreateTableQuery();
        case skCreateIndex:
            return ParseCreateIndexQuery();
        case skAlterTable:
            return ParseAlterTableQuery();
        case skEmptyTable:
            return ParseEmptyTableQuery();
        case skOptimizeTable:
            return ParseOptimizeTableQuery();
        case skExportTable:
            return ParseExportTableQuery();
        case skImportTable:
            return ParseImportTableQuery();
        case skVerifyTable:
            return ParseVerifyTableQuery();
        case skRepairTable:
            return ParseRepairTableQuery();
        case skUpgradeTable:
            return ParseUpgradeTableQuery();
        case skDropTable:
            return ParseDropTableQuery();
        case skRenameTable:
            return ParseRenameTableQuery();
        case skDropIndex:
            return ParseDropIndexQuery();
        case skStartTransaction:
            return ParseStartTransaction();
        case skRollback:
            return ParseRollbackTransaction();
        case skCommit:
            return ParseCommitTransaction();
        default:
            return;
    }
}

// --- Shared steps --------------------------------------------------------------------------

// Nothing after the ";" is read: not even the next token, which could be a
// broken literal of a following statement.
void TDataQuery::ParseTerm() {
    TExpressionParser& parser = Parser();
    if (parser.CheckToken(';') || parser.CheckToken(tkEnd)) return;
    parser.ExpectedExpressionError("end of statement", false);
}

std::string TDataQuery::ParseTableName() {
    TExpressionParser& parser = Parser();
    if (!parser.TokenIsSymbol()) parser.ExpectedExpressionError("table name", false);
    std::string name = parser.TokenAsString();
    parser.NextToken();
    if (parser.CheckToken('\\')) {
        parser.NextToken();
        if (!parser.TokenIsSymbol()) parser.ExpectedExpressionError("table name", false);
        name += '\\';
        name += parser.TokenAsString();
        parser.NextToken();
    }
    return ToShortString(name);
}

void TDataQuery::ParseIfExistsFlag(bool& flag) {
    if (!SkipSymbol("IF")) return;
    RequireSymbol("EXISTS");
    flag = true;
}

void TDataQuery::ParseIfNotExistsFlag(bool& flag) {
    if (!SkipSymbol("IF")) return;
    RequireSymbol("NOT");
    RequireSymbol("EXISTS");
    flag = true;
}

void TDataQuery::ParseIfExists() {
    ParseIfExistsFlag(IfExists);
}

void TDataQuery::ParseIfNotExists() {
    ParseIfNotExistsFlag(IfNotExists);
}

void TDataQuery::CheckForDuplicateSourceTable(const TSourceTable& table) {
    for (const auto& other : SourceTables) {
        if (other.get() == &table) continue;
        if (OSCompareFileNames(other->KnownName(), table.KnownName()) == 0) {
            Verifier().GeneralError(other->Line, other->Column,
                                    "Duplicate table or table correlation name " + table.KnownName());
        }
    }
}

TSourceTable& TDataQuery::AddSourceTable(uint16_t outputOrder, TTablePlace place) {
    auto table = std::make_unique<TSourceTable>(*this);
    table->OutputOrder = outputOrder;
    table->Line = place.Line;
    table->Column = place.Column;
    SourceTables.push_back(std::move(table));
    return *SourceTables.back();
}

void TDataQuery::ParseChildQuery(TDataQuery& child) {
    TExpressionParser& parser = Parser();
    void* outer = parser.TokenOwner;
    parser.TokenOwner = static_cast<TSqlQueryServices*>(&child);
    try {
        child.ParseQuery(this);
    } catch (...) {
        parser.TokenOwner = outer;
        throw;
    }
    parser.TokenOwner = outer;
}

}  // namespace qdb
