// Preparation of a parsed statement: the tables it reads are opened, names and
// conditions bound and checked, and its joins planned, so that the prepared
// statement can run again and again with new parameter values.
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/sql/SqlStatementRights.h"
#include "dbengine/sql/SqlTablePaths.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

// Sub-queries and merge parts come first because the outer statement relies on their results:
// VerifyResultFields compares its columns with the finished ResultFields of each merge part. Kinds
// without a case need no more than the path check.
void TDataQuery::PrepareQuery() {
    for (auto& query : SubQueries) query->PrepareQuery();
    for (auto& query : MergeQueries) query->PrepareQuery();
    CheckStatementPaths();
    switch (StatementType) {
        case skSelect:
            return PrepareSelectQuery();
        case skInsert:
            return PrepareInsertQuery();
        case skUpdate:
            return PrepareUpdateQuery();
        case skDelete:
            return PrepareDeleteQuery();
        case skCreateTable:
            return PrepareCreateTableQuery();
        case skCreateIndex:
            return PrepareCreateIndexQuery();
        case skAlterTable:
            return PrepareAlterTableQuery();
        default:
            return;
    }
}

void TDataQuery::CheckStatementPaths() {
    if (Owner().AllowAnyTablePath) return;
    const std::string databasePath = GetDataDirectory()->Path;
    // Without a private directory of its own the session's is the working
    // directory, asked of the system: only for a name that needs it.
    std::string privatePath;
    // Returns an empty string for an accepted name and the reason for a refused one. A name
    // without a directory part is accepted at once, without asking for the private directory.
    auto confined = [&](const std::string& name) {
        if (!NamesDirectory(name)) return std::string();
        if (privatePath.empty()) privatePath = GetDataSession().GetPrivateDirectory();
        return CheckConfinedPath(name, databasePath, privatePath);
    };
    for (auto& table : SourceTables) {
        // Tables of the statement's own database and of the in-memory database need no path check.
        if (table->DatabaseName == GetDatabaseName() || table->DatabaseName == kMemoryDatabaseName) continue;
        const std::string reason = confined(table->DatabaseName + "/" + table->TableName);
        if (!reason.empty()) Verifier().GeneralError(table->Line, table->Column, reason);
    }
    // These names carry no source position, so a refusal is raised as an execution error and not
    // at a line and column as for the source tables.
    for (const std::string* name : {&TargetTableName, &NewTableName}) {
        if (name->empty()) continue;
        const std::string reason = confined(*name);
        if (!reason.empty()) ExecuteError(reason);
    }
    // Called only for its checks, which raise an error; the returned path is not needed yet.
    if (!FileName.empty()) ConfinedFileName();
}

// Gives the path to use for FileName. With AllowAnyTablePath it is the name as written, otherwise
// the name resolved inside the database directory. An in-memory database has no such directory,
// and an empty resolved path means the name leads outside.
std::string TDataQuery::ConfinedFileName() {
    if (Owner().AllowAnyTablePath) return FileName;
    TDataDirectory& directory = *GetDataDirectory();
    if (directory.GetInMemory()) ExecuteError("The database has no directory for the file " + FileName);
    std::string path = ResolveInsideDirectory(directory.Path, FileName);
    if (path.empty()) ExecuteError("The path of " + FileName + " lies outside the database directory");
    return path;
}

// Works in two stages: the columns are verified first, then the SELECT either becomes a live view
// on the master cursor or is planned as a canned result. The live branch returns early and skips
// all join and grouping work.
void TDataQuery::PrepareSelectQuery() {
    if (IdentityQuery) {
        AssignResultTableParams();
        CreateResultTable();
        return;
    }
    if (Distinct && Grouped) Distinct = false;
    OpenSourceTables();
    VerifyResultFields();
    if (!Grouped) {
        if (HavingTokens)
            Verifier().GeneralError(HavingTokens.get(),
                                    "A GROUP BY clause must exist in order to use the HAVING clause");
        SingleRowResult = CanReturnSingleRowResult();
        // SELECT COUNT(*) FROM t has no GROUP BY but still folds its rows into one, so it is
        // treated as grouped. SingleRowResult keeps the GROUP BY checks and the group index away
        // from it.
        if (SingleRowResult) Grouped = true;
        SimpleFunctionResult = SingleRowResult && CanReturnSimpleFunctionResult();
    }
    if (OrderBy) VerifyOrderByFields();
    // Must follow VerifyOrderByFields, which turns names into column numbers, and precede
    // CanReturnLiveResult, which reads the flags set here.
    CheckForLiveOrderBy();
    ResultIsLive = ResultIsSourceCursor = false;
    if (CanReturnLiveResult()) {
        // The master table's own cursor, filtered and showing the select list.
        ResultIsLive = ResultIsSourceCursor = true;
        if (WhereTokens) {
            VerifyWhereExpression(true);
            ReduceWhereExpression();
        }
        TDataCursor& master = *GetMasterSourceTable()->Cursor;
        master.IsResultSet = true;
        OpenExtraTables();
        SetupLiveMapping();
        // Only borrowed: the source table keeps its cursor, and OwnedResultCursor stays empty for
        // a live result.
        ResultCursor = &master;
        master.SetIndexPos(OrderIndex);
        return;
    }
    InitializeSourceRecordBuffers();
    SetupDefaultJoins();
    SetupJoinExpressions(true);
    FlipRightOuterJoins();
    // A negative Top means that no TOP was given. The primary index of the result table then does
    // the sorting, so the source need not be read in index order.
    if (Top < 0) OrderByIndex = false;
    if (WhereTokens) {
        VerifyWhereExpression(true);
        ReduceWhereExpression();
    }
    if (HavingTokens) {
        // Verified before and after the reduction, so that the second pass works on the reduced
        // tree.
        VerifyHavingExpression(false);
        ReduceHavingExpression();
        VerifyHavingExpression(true);
    }
    SortJoinOrders();
    SetJoinOrders();
    ReduceDefaultJoins();
    if (Grouped && !SingleRowResult)
        VerifyGroupByFields();
    else if (Distinct)
        VerifyDistinctFields();
    if (ScanTokens) VerifyScanExpression(true);
    if (Joins) {
        VerifyJoins(true);
        ReduceJoins();
        // Reduced once more, now that the joins have been verified and reduced.
        if (WhereTokens) ReduceWhereExpression();
    }
    // The SELECT of INSERT ... SELECT is read row by row by the INSERT.
    if (SubSelectType != stInsertSelect) {
        AssignResultTableParams();
        CreateResultTable();
    }
    OpenExtraTables();
}

// Statement kinds for which StatementRight returns nothing pass without a check.
void TDataQuery::CheckResultRights(TDataDirectory& directory) {
    const std::optional<uint8_t> right = StatementRight(StatementType);
    if (right) GetDataSession().DoCheckRights(&directory, *right);
}

// A SELECT source has already been prepared by PrepareQuery, so its columns can be turned into
// update values before fields and values are verified against each other.
void TDataQuery::PrepareInsertQuery() {
    OpenSourceTables();
    InitializeSourceRecordBuffers();
    if (GetIsServer() && GetMasterSourceTable() != nullptr)
        CheckResultRights(*GetMasterSourceTable()->DataDirectory);
    if (!SubQueries.empty()) ProcessSubSelectUpdateValues();
    VerifyUpdateFields(true);
    VerifyUpdateValues(true);
    OpenExtraTables();
}

// Serves DELETE as well, which has no SET list and so skips the field and value checks. The rights
// check needs the open master table, because the right is asked of that table's own directory.
void TDataQuery::PrepareUpdateQuery() {
    OpenSourceTables();
    InitializeSourceRecordBuffers();
    SetupDefaultJoins();
    SetupJoinExpressions(true);
    FlipRightOuterJoins();
    if (WhereTokens) ReduceWhereExpression();
    SortJoinOrders();
    SetJoinOrders();
    if (GetIsServer() && GetMasterSourceTable() != nullptr)
        CheckResultRights(*GetMasterSourceTable()->DataDirectory);
    ReduceDefaultJoins();
    if (WhereTokens) VerifyWhereExpression(true);
    if (ScanTokens) VerifyScanExpression(true);
    if (Joins) {
        VerifyJoins(true);
        ReduceJoins();
        if (WhereTokens) ReduceWhereExpression();
    }
    if (StatementType == skUpdate) {
        VerifyUpdateFields(false);
        VerifyUpdateValues(true);
    }
    OpenExtraTables();
}

void TDataQuery::PrepareDeleteQuery() {
    PrepareUpdateQuery();
}

}  // namespace qdb
