// One SQL statement as the parser understands it: the statement kind and every
// clause, list and option the text gives, later completed by preparation and run
// by execution. The statement handle (TQueryStatement) owns the top query; every
// sub-select, the SELECT of INSERT ... SELECT and every part after UNION,
// INTERSECT or EXCEPT is a TDataQuery of its own, owned by the query it stands in.
//
// Parsing reads the handle's one TExpressionParser from its current token; every
// error is raised through that parser or the handle's verifier as QDB_SQLPARSE
// with the line and column of the offending token, and leaves whatever was parsed
// so far owned by the query, to be freed with it.
//
// Names and texts are Windows-1252 short strings. A query is used by one thread at
// a time, with its handle.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/sql/ParseTrees.h"
#include "dbengine/sql/SqlStatementKinds.h"
#include "dbengine/sql/TSourceTable.h"
#include "dbengine/util/QdbPlanTexts.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/SqlServices.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TTypedFilter.h"

namespace qdb {

class TDataEngine;
class TExpressionParser;
class TExpressionVerifier;
class TQueryStatement;
class TDataDirectory;
class TDataSession;
class TDataCursor;
class TFilter;

// Defaults of a new query.
constexpr int32_t kDefaultIndexPageSize = 4096;
constexpr int32_t kDefaultBlobBlockSize = 512;
constexpr const char* kDefaultDateFormat = "yyyy-mm-dd";
constexpr const char* kDefaultTimeFormat = "hh:mm:ss.zzz ampm";
constexpr char kDefaultTextDelimiter = ',';
// Sub-selects and merge parts nested deeper than this are refused, so a hostile
// text cannot exhaust the stack.
constexpr int kMaxQueryNesting = 32;
// Longest stop-word or character-set text taken from its expression.
constexpr size_t kMaxOptionTextLength = 255;

using TCharSet = std::bitset<256>;
// Keywords that a statement parser tests at one place.
using TWordList = std::span<const std::string_view>;

class TDataQuery : public TSqlQueryServices, public TExpSubSelectSource {
  public:
    explicit TDataQuery(TQueryStatement& owner);
    ~TDataQuery() override;
    TDataQuery(const TDataQuery&) = delete;
    TDataQuery& operator=(const TDataQuery&) = delete;

    // --- The expression layer's view (SqlServices.h) -----------------------------------
    void AddSubQuery(std::unique_ptr<TSqlQueryServices> query) override;
    void SetSubSelectType(TSubSelectType type) override { SubSelectType = type; }
    void SetNestedQuery(bool nested) override { NestedQuery = nested; }
    // Parses one statement from the handle's parser, at its current token. Nothing
    // for a query already executed.
    void ParseQuery(TSqlQueryServices* parent) override;
    std::string GetStatementText() const override { return StatementText; }

    static std::string InternalStatementTypeToString(uint8_t kind) { return StatementKindToString(kind); }

    // --- Lists ---------------------------------------------------------------------------
    void AddMergeQuery(std::unique_ptr<TDataQuery> query) { MergeQueries.push_back(std::move(query)); }
    TSourceTable* GetMasterSourceTable() const {
        return SourceTables.empty() ? nullptr : SourceTables.front().get();
    }
    void FreeSubQueries() { SubQueries.clear(); }
    void FreeMergeQueries() { MergeQueries.clear(); }
    // Joins first: their filters live on other tables' cursors.
    void FreeSourceTables();
    void FreeExtraTables() { ExtraTables.clear(); }
    void FreeJoinExpressions() { JoinExpressions.clear(); }
    void FreeResultFields();
    void FreeUpdateFields() { UpdateFields.clear(); }
    void FreeUpdateValues() { UpdateValues.clear(); }
    void FreeCreateFields() { CreateFields.clear(); }
    void FreeCreateIndexes();
    void FreeOrderByFields() { OrderByFields.clear(); }
    void FreeGroupByFields() { GroupByFields.clear(); }
    void FreeFieldDefinitions();
    void FreeIndexDefinitions();

    // --- The owner's ----------------------------------------------------------------------
    TQueryStatement& Owner() const { return owner_; }
    TDataDirectory* GetDataDirectory() const;
    TDataSession& GetDataSession() const;
    uint16_t GetProgressPercent() const;
    bool GetGeneratePlan() const;
    [[noreturn]] void ExecuteError(std::string_view message) const;
    TDataEngine* GetEngine() const;
    // The database name of a table given without a directory: "Memory", the
    // database name on a server, else the directory's path.
    std::string GetDatabaseName() const;
    bool GetIsServer() const;
    std::string GetTableDataExtension() const;
    TExpressionParser& Parser() const;
    TExpressionVerifier& Verifier() const;

    // --- Members in their order ----------------------------------------------------------
    TDataQuery* ParentQuery = nullptr;
    std::vector<std::unique_ptr<TDataQuery>> SubQueries;
    std::vector<std::unique_ptr<TDataQuery>> MergeQueries;
    bool Executed = false;
    uint8_t StatementType = skUnknown;
    bool CreateNoCase = false;
    bool CreateUnique = false;
    bool Parenthesised = false;
    double ExecutionTime = 0;
    bool RequestLive = false;
    int32_t RowsAffected = 0;
    // Set by the statement for a run that planned the query itself: the source
    // tables that this planning opened afresh need no refresh before the run.
    bool PlannedForThisRun = false;
    int32_t MaxNumOfRows = -1;
    bool Distinct = false;
    bool AggregateExpressions = false;
    bool CalculatedColumns = false;
    bool ScanExpression = false;
    bool TempScanExpression = false;
    bool Joins = false;
    bool NoJoinOptimize = false;
    bool JoinOptimizeCosts = false;
    bool Where = false;
    bool Having = false;
    bool OrderBy = false;
    bool ImplicitOrderBy = false;
    bool OrderByIndex = false;
    uint8_t OrderIndex = 0;
    std::vector<std::unique_ptr<TOrderByField>> OrderByFields;
    bool OrderByNoCase = false;
    bool Grouped = false;
    std::vector<std::unique_ptr<TGroupByField>> GroupByFields;
    bool SingleRowResult = false;
    bool SimpleFunctionResult = false;
    bool HavingGiven = false;
    bool ResultIsLive = false;
    bool ResultIsSourceCursor = false;
    TSubSelectType SubSelectType = stNone;
    bool NestedQuery = false;
    TMergeType MergeType = mtNone;
    std::string TargetTableName;
    std::string NewTableName;
    bool Exclusive = false;
    std::string IndexName;
    std::string FileName;
    char Delimiter = '\0';  // the EXPORT and IMPORT parsers make it "," without DELIMITER
    bool WithHeaders = false;
    std::unique_ptr<std::vector<std::string>> ColumnList;
    std::string DateFormat = kDefaultDateFormat;
    std::string TimeFormat = kDefaultTimeFormat;
    char DecimalSeparator = '.';
    bool ForceIndexRebuild = false;
    std::vector<std::unique_ptr<TSourceTable>> SourceTables;
    std::vector<std::unique_ptr<TSourceTable>> ExtraTables;
    std::vector<TSourceTable*> JoinWorkList;
    std::vector<std::unique_ptr<TJoinExpression>> JoinExpressions;
    std::vector<std::unique_ptr<TResultField>> ResultFields;
    // The hidden columns of aggregates inside expressions. They belong here until
    // verification moves them into the result fields.
    std::vector<std::unique_ptr<TResultField>> AggregateResultFields;
    std::vector<std::unique_ptr<TUpdateField>> UpdateFields;
    std::vector<std::unique_ptr<TUpdateValue>> UpdateValues;
    std::vector<std::unique_ptr<TCreateField>> CreateFields;
    std::vector<std::unique_ptr<TCreateIndex>> CreateIndexes;
    std::unique_ptr<TCreateIndex> TextIndex;
    TExpTree WhereTokens;
    TExpTree HavingTokens;
    TExpTree ScanTokens;
    TExpTree TempScanTokens;
    bool Encrypted = false;
    std::string Password;
    int32_t LocaleID = 0;
    int32_t IndexPageSize = kDefaultIndexPageSize;
    int32_t BlobBlockSize = kDefaultBlobBlockSize;
    std::string Description;
    uint16_t UserMajorVersion = 1;
    uint16_t UserMinorVersion = 0;
    int32_t LastAutoInc = -1;
    bool NoBackup = false;
    int32_t CommitInterval = 0;
    bool Flush = false;
    bool EncryptedGiven = false;
    bool LocaleGiven = false;
    bool IndexPageSizeGiven = false;
    bool BlobBlockSizeGiven = false;
    bool DescriptionGiven = false;
    bool UserMajorVersionGiven = false;
    bool UserMinorVersionGiven = false;
    bool CommitIntervalGiven = false;
    int32_t Top = -1;
    bool IfExists = false;
    bool IfNotExists = false;
    std::vector<std::string> StopWords;
    bool StopWordsGiven = false;
    TCharSet SpaceChars;
    bool SpaceCharsGiven = false;
    TCharSet IncludeChars;
    bool IncludeCharsGiven = false;
    bool SelectAll = false;
    std::unique_ptr<std::vector<std::string>> TransactionTables;
    // Entries 1 to count of the field definitions are used (index 0 stays empty).
    std::vector<std::unique_ptr<TFieldDefinition>> FieldDefinitions;
    uint8_t IndexDefinitionCount = 0;
    // Slot 0 the primary index, then the secondary indexes.
    std::vector<std::unique_ptr<TIndexDefinition>> IndexDefinitions;
    std::unique_ptr<TIndexDefinition> TextIndexDefinition;
    std::string StatementText;
    bool IdentityQuery = false;
    bool Changes = false;

    // --- Parsers (TDataQuery.cpp and one file per group of statements) -------------------
    void ParseTerm();
    std::string ParseTableName();
    void ParseIfExists();
    void ParseIfNotExists();

    void ParseSelectQuery();
    void ParseSelectColumnExpression(TResultField& field);
    void ParseInto();
    int ParseJoinLeftParens();
    void ParseJoins(uint16_t& outputOrder, int& parens);
    TExpTree ParseJoinExpression();
    void ParseWhere();
    TExpTree ParseWhereExpression();
    void ParseGroupBy();
    void ParseGroupByFieldExpression(TGroupByField& field);
    void ParseHaving();
    TExpTree ParseHavingExpression();
    void ParseOrderBy();
    void ParseOrderByFieldExpression(TOrderByField& field);
    void ParseSelectExtensions();
    void ParseTop();
    void ParseLocale();
    void ParseEncrypted();
    void ParseNoJoinOptimize();
    void ParseJoinOptimizeCosts();
    void ParseMerge();

    void ParseInsertQuery();
    void ParseUpdateQuery();
    void ParseDeleteQuery();
    void ParseUpdateColumnExpression(TUpdateField& field);
    void ParseUpdateValueExpression(TUpdateValue& value, TParseModifiers modifiers);
    void ParseCommitInterval();
    void ParseInsertExtensions();
    void ParseUpdateExtensions();
    void ParseDeleteExtensions();

    void ParseCreateTableQuery();
    void ParseCreateIndexQuery();
    void ParseCreateColumnExpression(TCreateField& field, bool typeRequired);
    void ParseCreateColumnAttributes(TCreateField& field);
    std::string ParseValidityCheck(uint8_t kind);
    void ParseIndexAttributes(TCreateIndex& index);
    void ParseIndexFields(TCreateIndex& index);
    void ParseIndexCompression(TCreateIndex& index);
    void ParseIndexStatistics(TCreateIndex& index);
    void ParseCreateIndexFieldExpression(TCreateIndexField& field);
    void ParseCreateTableExtensions();
    void ParseTextIndex();
    void ParseDescription();
    void ParseIndexPageSize();
    void ParseBlobBlockSize();
    void ParseUserVersion();
    void ParseLastAutoInc();
    std::string ParseCreateStopWordsExpression();
    std::string ParseCreateCharSetExpression();

    void ParseAlterTableQuery();
    void ParseAlterTableExtensions();
    void ParseNoBackup();
    void ParseEmptyTableQuery();
    void ParseOptimizeTableQuery();
    void ParseExportTableQuery();
    void ParseImportTableQuery();
    void ParseDelimiter();
    void ParseHeaders();
    void ParseFields();
    void ParseFormats();
    char ParseDelimiterExpression();
    char ParseDecSeparatorExpression();
    void ParseVerifyTableQuery();
    void ParseRepairTableQuery();
    void ParseUpgradeTableQuery();
    void ParseDropTableQuery();
    void ParseRenameTableQuery();
    void ParseDropIndexQuery();
    void ParseStartTransaction();
    void ParseRollbackTransaction();
    void ParseCommitTransaction();

    // Aggregate columns of the select list, made while it is read.
    void SetupAggregateResultField(TResultField& field, std::string_view text);
    void CreateAggregateResultFields(TExpToken* token);
    // Raises the duplicate-name error when another source table is known by the
    // same name as table.
    void CheckForDuplicateSourceTable(const TSourceTable& table);

    // --- Preparation (TDataQuery_Prepare.cpp) ---------------------------------------------
    // Opens, binds and checks what the statement needs before it can run; a failure
    // leaves the query partly prepared and unusable.
    void PrepareQuery();
    void PrepareSelectQuery();
    void PrepareInsertQuery();
    void PrepareUpdateQuery();
    void PrepareDeleteQuery();
    void PrepareCreateTableQuery();
    void PrepareCreateIndexQuery();
    void PrepareAlterTableQuery();
    // On a server: asks the session's rights callback whether directory grants the
    // right this statement kind needs (the callback raises when it does not).
    void CheckResultRights(TDataDirectory& directory);
    // The field number an index field names among fields (in order); the
    // expected-column error when none.
    uint16_t ResolveIndexField(const TCreateIndexField& indexField,
                               const std::vector<const TFieldDefinition*>& fields);
    void FillIndexDefinition(TIndexDefinition& index, const TCreateIndex& item,
                             const std::vector<const TFieldDefinition*>& fields);
    void FillTextIndexDefinition(const std::vector<const TFieldDefinition*>& fields);
    std::vector<const TFieldDefinition*> PreparedFields() const;
    // A closed, exclusive cursor of the statement's target that only reads the
    // structure.
    std::unique_ptr<TDataCursor> OpenTargetForStructure();
    void TakeAlterTableOptions(TDataCursor& cursor);
    void AlterColumn(TCreateField& item, uint16_t& highestNumber);
    void AlterPrimaryKey(TCreateIndex& item, TDataCursor& cursor, bool& primaryDropped);
    // Refuses table names whose directory leaves the database directory and the
    // session's private directory, and files of EXPORT and IMPORT outside the
    // database directory, unless the handle allows any path.
    void CheckStatementPaths();
    // The real path of the EXPORT or IMPORT file: relative names are taken in the
    // database directory, links are followed, and a path outside that directory
    // (the private directory included, which a server's sessions share) raises.
    std::string ConfinedFileName();

    // --- Source tables (TDataQuery_Sources.cpp) -----------------------------------------
    void OpenSourceTables();
    void OpenExtraTables();
    // The verifier's extra-table callback: a table of its own for the named table
    // of a LASTAUTOINC or IDENT_CURRENT, which answers from that table's cursor.
    static void* AddExtraTable(void* query, std::string_view tableName);
    void RefreshSourceTables();
    void RefreshExtraTables();
    void InitializeSourceRecordBuffers();
    bool FirstRecordRead();
    bool LastRecordRead();
    bool NextRecordRead();
    bool PriorRecordRead();
    bool RefreshRecordRead();
    // The table of a field: by correlation name when one is given, else the first
    // table with a field of that name; fieldNo gets the field's number.
    TSourceTable* FindSourceTableForField(std::string_view correlation, std::string_view fieldName,
                                          uint16_t& fieldNo, bool allowEmptyName);
    TSourceTable* FindSourceTable(std::string_view correlation) const;
    // Binds a field token to its source table: number, type and the alias as its
    // table name. False when no source table has the field.
    bool BindSourceField(TExpToken* token);
    // A column of an enclosing statement named inside a sub-select: no source
    // table here has it, the enclosing statement's tables do.
    bool IsOuterQueryField(const TExpToken* token);
    // Appends one plan line, wrapped at 80 columns; "" gives an empty line.
    void Plan(std::string_view text);
    static bool EvaluateExpressionFieldData(void* query, const uint8_t* record, TExpToken* token);
    static bool EvaluateResetFieldData(void* query, const uint8_t* record, TExpToken* token);
    static void ReadBlobFieldValue(TSourceTable& table, const TFieldDefinition& field, TExpToken& token);

    // --- Join planning (TDataQuery_Joins.cpp) -------------------------------------------
    void SetupDefaultJoins();
    void SetupJoinExpressions(bool final);
    TSourceTable* GetJoinExpressionSourceTable(TExpToken* condition, const TSourceTable* target);
    bool CheckFieldsJoinOrder(TExpToken* token, uint16_t order);
    bool CheckJoinOrders();
    void FlipRightOuterJoins();
    void FlipJoins(TJoinType joinType, TSourceTable* table);
    void FlipJoin(TSourceTable* parent, TSourceTable* table, bool parentHasOtherJoins);
    void SortJoinOrders();
    void SetJoinOrders();
    void ReduceDefaultJoins();
    void ReduceJoins();
    void VerifyJoins(bool final);
    TSourceTable* GetParentTable(TJoinType joinType, const TSourceTable* table) const;
    TSourceTable* GetDriverTable(TSourceTable* table) const;
    bool IsTargetOfInnerJoin(const TSourceTable* table) const;
    bool IsTargetOfOuterJoin(TJoinType joinType, const TSourceTable* table) const;
    bool IsTargetOfJoin(const TJoin* join, const TSourceTable* table) const;
    bool ValidPathExists(const TSourceTable* from, const TSourceTable* to) const;
    void ReverseJoin(TExpToken* condition, TSourceTable*& a, TSourceTable*& b) const;
    TOptimizeLevel CalculateJoinOptimizeLevels();
    bool CanOptimizeJoins();
    TSourceTable* OptimizeJoins();
    void UnOptimizeJoins(TSourceTable* previousFirst);
    void ProcessJoins();
    std::string GetJoinsPlan() const;

    // --- WHERE and HAVING (TDataQuery_Where.cpp) ----------------------------------------
    void AddWhereExpressionTokens(TExpToken* tree);
    void AddScanTokens(TExpToken* tree);
    void AddTempScanTokens(TExpToken* tree);
    void ReduceWhereExpression();
    bool ReduceNextWhereExpressionToken(TExpToken* token, TExpToken* parent);
    bool ReduceWhereJoin(TExpToken* token, bool conflicts);
    void ReduceHavingExpression();
    void ReduceNextHavingExpressionToken(TExpToken* token, TExpToken* parent);
    bool ContainsMultipleDataSources(std::string& aliases, size_t maxLength, TExpToken* token);
    static bool EvaluateAliases(const std::string& a, const std::string& b, std::string& result,
                                size_t maxLength);
    bool ContainsJoins(TExpToken* token);
    void VerifyWhereExpression(bool final);
    void VerifyScanExpression(bool final);
    void VerifyJoinExpression(TExpToken* tree, bool final);
    void VerifyHavingExpression(bool resultColumns);
    static bool VerifyWhereExpressionFieldData(void* query, TExpToken* token);
    static bool VerifyExpressionFieldData(void* query, TExpToken* token);
    static bool VerifyHavingExpressionFieldData(void* query, TExpToken* token);
    static bool VerifyHavingExpressionResultFieldData(void* query, TExpToken* token);
    void GenerateWherePlan();
    void EvaluateWhereExpression(bool optimizedPass);
    // A WHERE on one table with `indexed field = value` among its ANDed terms,
    // when the key range on that index holds at most one row: the range is
    // walked and the other terms test each row.
    bool TakeWhereKeyRange();
    void ReturnFromKeyRange(TSourceTable& table);
    void EvaluateNextWhereExpression(bool optimizedPass, TExpToken* token);
    void BuildWhereFilter(bool optimizedPass, TExpToken* condition, TSourceTable& table);
    bool EvaluateScanExpression();
    bool EvaluateTempScanExpression();
    // A walk over the rows of a single table whose conditions are all typed
    // tests of its record image: each record is tested in the scan window and
    // only the rows that pass are read into the table's buffer for onRow
    // (false: stop). Progress is told as the row-by-row walk tells it. False
    // when the walk does not apply; done is then untouched, else false when
    // the user aborted.
    bool WalkScreenedRows(const std::function<bool()>& onRow, bool& done);
    // For one walk over the rows: the conditions left to the scan of a single
    // table as typed tests over its record image, when they cover them; the
    // tree evaluator answers otherwise, and after the walk.
    class TTypedTempScanScope {
      public:
        explicit TTypedTempScanScope(TDataQuery& query) : query_(query) { query_.PrepareTypedTempScan(); }
        ~TTypedTempScanScope() {
            query_.tempScanTyped_.reset();
            query_.tempScanTable_ = nullptr;
        }
        TTypedTempScanScope(const TTypedTempScanScope&) = delete;
        TTypedTempScanScope& operator=(const TTypedTempScanScope&) = delete;

      private:
        TDataQuery& query_;
    };
    void PrepareTypedTempScan();
    // After both sides of an AND or OR were reduced: a side that moved out is gone,
    // the token gives way to the side that stayed, and when both moved the token
    // is freed and the answer is true (the caller forgets it).
    bool CollapseReduced(TExpTree& root, TExpToken* token, bool leftMoved, bool rightMoved);
    // Puts replacement in token's place (the root when token is it) and frees the
    // token node alone.
    void ReplaceToken(TExpTree& root, TExpToken* token, TExpToken* replacement);
    // A condition tested on the current records of the source tables.
    bool EvaluateTree(TExpToken* tree);
    // TempScanTokens as typed tests over the record of tempScanTable_; null when
    // they are not covered. Made by PrepareTypedTempScan for one walk.
    std::unique_ptr<TTypedFilter> tempScanTyped_;
    TSourceTable* tempScanTable_ = nullptr;

    // --- Execution (TDataQuery_Execute.cpp) ----------------------------------------------
    // Runs the prepared statement; result gets a SELECT's cursor (none otherwise).
    // False when the user aborted through the progress callback.
    bool ExecuteQuery(TDataCursor*& result);
    void ResetAllSourceFilters();
    void SetCursorChangeDetection(bool noDetection);
    void AbortProgress(uint16_t percentDone, bool& abort);
    void VerifyUpdateFields(bool allowAll);
    void AddAllUpdateFields(TSourceTable& table, int32_t line, int32_t column);
    void VerifyUpdateValues(bool allowNull);
    void VerifyUpdateValueExpressions(bool allowNull);
    void ExecuteUpdateQuery();
    void ExecuteDeleteQuery();
    void ExecuteInsertQuery();
    static bool RepositionAfterInsert(const TDataCursor& cursor);
    // INSERT ... SELECT reads the sub-select's rows straight from its tables.
    void ExecuteSubSelectInsertQuery();
    void ProcessSubSelectUpdateValues();
    // The row count, commits and abort of UPDATE and DELETE; rowAction changes the
    // current candidate and answers whether it moved the cursor on itself.
    void ExecuteRowChanges(bool deleting);
    bool StartOwnTransaction();
    void PutUpdateValue(TUpdateField& field, TExpToken& value, bool update);
    // Each INSERT value's token and, for a value of its column's own type or
    // a null, where it is copied straight into the record: Offset -1 for a
    // column it is put the long way. Worked out from the target's cursor,
    // again for another cursor; kept side by side, so that a run reads no
    // column or value object of its statement.
    struct TPlainPlacement {
        TExpToken* Value = nullptr;
        int32_t Offset = -1;
        uint16_t Size = 0;
        uint8_t DataType = 0;
    };
    void PlaceInsertValues(TSourceTable& target);
    static bool PutPlainValue(const TPlainPlacement& place, const TExpToken& value, uint8_t* record);
    std::vector<TPlainPlacement> placements_;
    const TDataCursor* placementsCursor_ = nullptr;
    bool placementsAlterMode_ = false;

    // --- DDL and maintenance statements (TDataQuery_Maintenance.cpp) --------------------
    void ExecuteMaintenanceQuery();
    void ExecuteCreateTableQuery();
    void ExecuteCreateIndexQuery();
    void ExecuteAlterTableQuery();
    void ExecuteEmptyTableQuery();
    void ExecuteOptimizeTableQuery();
    void ExecuteTextTransferQuery(bool exporting);
    void ExecuteCheckTableQuery();
    void ExecuteDropTableQuery();
    void ExecuteRenameTableQuery();
    void ExecuteDropIndexQuery();
    bool TargetTableMissing() const;
    bool BlobColumns = false;
    bool aborted_ = false;
    size_t insertAt_ = 0;
    // What the verification of INSERT values reads of each parameter. Values
    // that are constants and parameters alone name no fields, so while every
    // parameter keeps the shape it had at a verification that retyped none of
    // them, verifying again would only repeat it. A new preparation makes a
    // new tree, which verifies afresh.
    struct TParamShape {
        uint8_t DataType = 0;
        uint8_t SubType = 0;
        uint8_t Scale = 0;
        bool IsNull = false;
        int32_t DataSize = 0;
        bool operator==(const TParamShape&) const = default;
    };
    static TParamShape ParamShape(const TExpToken& token);
    bool ParamsKeepVerifiedShapes() const;
    std::vector<TParamShape> verifiedParamShapes_;
    bool insertValuesVerified_ = false;
    // Set once every value of the INSERT was seen to be a constant or a parameter:
    // verifying never makes one of those anything else.
    bool insertValuesConstant_ = false;

    // --- Result columns and the result table (TDataQuery_Results.cpp) ---------------------
    // Expands stars, types, binds and names the select list; raises the verifier's
    // errors at the offending column.
    void VerifyResultFields();
    void VerifyAggregateResultFields(TExpToken* token);
    std::string GetUniqueResultName(std::string_view sourceName, std::string_view requested,
                                    const TResultField& field, TResultCalculation calculation) const;
    static std::string AppendUniqueFieldID(std::string_view base, std::string_view number);
    void AddAllResultFields(TSourceTable& table, size_t& position, int32_t line, int32_t column);
    void VerifyOrderByFields();
    void VerifyGroupByFields();
    void VerifyDistinctFields();
    TResultField* FindResultField(bool allowAggregates, std::string_view name, std::string_view correlation,
                                  uint16_t& number) const;
    TResultField* FindResultAggregateFieldForExpression(const TExpToken* token) const;
    bool SameSourceTable(const TSourceTable& table) const;
    size_t VisibleResultFieldCount() const;
    // The directory and (closed) cursor of the result table.
    void AssignResultTableParams();
    // Creates the result table; the result cursor stays open on it.
    void CreateResultTable();
    void FreeResultTable();
    void EvaluateResultFields(uint8_t* record);
    void EvaluateAggregateResultFields(uint8_t* record);
    // Reads a column of the result record being built (aggregate expressions, HAVING).
    static bool EvaluateResultFieldData(void* query, const uint8_t* record, TExpToken* token);
    bool CanReturnSingleRowResult() const;
    bool CanReturnSimpleFunctionResult();
    void CheckForLiveOrderBy();
    bool CanReturnLiveResult();
    void SetupLiveMapping();

    // The cursor a SELECT hands back: the result table's, or the master table's
    // own when the result is live.
    TDataCursor* ResultCursor = nullptr;
    std::unique_ptr<TDataCursor> OwnedResultCursor;
    TDataDirectory* ResultDirectory = nullptr;
    bool OwnsResultDirectory = false;
    bool BlobResultColumns = false;
    bool BlobExpressionColumns = false;
    bool AvgColumns = false;
    bool StdDevColumns = false;
    bool RunSumColumns = false;
    bool AggregateColumns = false;
    bool NonAggregatedColumns = false;
    bool OrderByExpression = false;
    uint8_t SimpleFunctionIndex = 0;
    uint16_t IntersectMarkField = 0;
    // The key of the last row a sorted TOP keeps, once the table holds TOP rows.
    std::vector<uint8_t> topWorstKey_;
    std::vector<uint8_t> topRowKey_;
    // A sorted TOP on one integer column compares the numbers themselves.
    TResultField* topInteger_ = nullptr;
    int32_t topWorstValue_ = 0;
    bool topWorstNull_ = false;

    // --- SELECT execution (TDataQuery_SelectRun.cpp) ----------------------------------------
    // The driver's SELECT branch after the common preparation; false when aborted.
    bool ExecuteSelectStatement();
    bool ExecuteSelectQuery();
    bool ExecuteDistinctSelectQuery();
    bool ExecuteGroupedSelectQuery();
    bool ExecuteSingleRowSelectQuery();
    bool ExecuteIdentityQuery();
    // only: the result field numbers to fill (all when null).
    void PopulateResultRecord(uint8_t* record, const std::vector<bool>* only = nullptr);
    void GroupRecords(const uint8_t* row, uint8_t* group, const std::vector<bool>* only = nullptr);
    void CalculateGroupRecord(uint8_t* group);
    void RunSums();
    bool HavingRecord(uint8_t* record);
    bool HitMaxRows(int32_t rows) const;
    void AddTopRow(uint8_t* row);
    // Appends row to the result table the fast way where the table allows it;
    // ResultCursor->ResultAppender().End() closes a run of such appends.
    void AppendResultRow(uint8_t* row, bool computeHash = true);
    std::vector<bool> TopKeyColumns() const;
    TResultField* TopIntegerColumn() const;
    // False when the row's ORDER BY key, built in keyRow from keyColumns alone,
    // does not sort before the last row a full TOP table keeps.
    bool BeatsTopWorst(uint8_t* keyRow, const std::vector<bool>& keyColumns);
    void TrimToTop();
    void ExecuteMerge();
    // IN (SELECT ...): filters this sub-select's result for the outer value.
    int32_t FilterSubSelect(TExpToken* predicate) override;

    // Planning state.
    TFilter* SubSelectFilterHandle = nullptr;  // owned by the result cursor
    bool WhereFiltersApplied = false;
    int64_t WhereFilterCosts = 0;

  private:
    struct TTablePlace {
        int32_t Line = 0;
        int32_t Column = 0;
    };

    void DispatchStatement();
    void ParseStatementKind();
    // A new source table at the end of the list.
    TSourceTable& AddSourceTable(uint16_t outputOrder, TTablePlace place);
    TTablePlace CurrentPlace() const;
    // The correlation name after a source table: after AS a name is required;
    // without AS a name is taken unless it is one of stopWords.
    void ParseCorrelationName(TSourceTable& table, TWordList stopWords);
    void ParseExclusive(TSourceTable& table);
    void ParseFromItem(uint16_t& outputOrder, TWordList stopWords, bool withPlaces);
    void ParseUpdateFromItem(uint16_t& outputOrder);
    void FinishOrderItem(TOrderByField& field);
    std::string EvaluateListDelimiter(const TExpToken* argument);
    // A SELECT that belongs to this query (INSERT ... SELECT, a merge part),
    // parsed with it as the parser's current query.
    void ParseChildQuery(TDataQuery& child);
    // The integer at the current token; expected "Integer" otherwise.
    int32_t ParseInteger();
    bool SkipSymbol(std::string_view word);
    void RequireSymbol(std::string_view word);
    // True when the current token is one of the plain keywords.
    bool CheckAnySymbol(std::initializer_list<std::string_view> words) const;
    bool CheckAnySymbol(TWordList words) const;
    void SetErrorContext(const std::string& keywords);
    std::string EvaluateOptionText(TExpToken* tree);
    char ParseCharacterExpression();
    void ParseIfExistsFlag(bool& flag);
    void ParseIfNotExistsFlag(bool& flag);
    void ParseAlterItem();
    void ParseAlterColumn(TCreateField& field);
    void ParsePrimaryKeyItem(TCreateIndex& index);
    void ParseTextOptions(std::string_view direction);
    bool IsTopQuery() const;
    int NestingDepth() const;
    // A token of this query, owned by the caller.
    TExpToken* NewToken();

    TQueryStatement& owner_;
    // The bounds of the key range a run takes (TakeWhereKeyRange).
    std::vector<uint8_t> keyRangeLow_;
    std::vector<uint8_t> keyRangeHigh_;
};

}  // namespace qdb
