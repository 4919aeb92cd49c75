// A table a statement reads or changes (a FROM, INTO, UPDATE or DELETE table), and
// one JOIN ... ON clause as the parser reads it. The parser makes them and sets
// their names and places; preparation opens each on a cursor of its own and
// hangs the joins that lead from it to later tables on it. Rows are produced by a
// nested-loop walk from the first table: every join positions its target on its
// first match, and stepping advances the last join first.
//
// Names are Windows-1252 short strings. Opening errors pass through from the
// cursor unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/sql/ParseTrees.h"
#include "dbengine/sql/TJoin.h"
#include "dbengine/util/QdbPlanTexts.h"
#include "dbengine/util/expr/ExpRecordSource.h"

namespace qdb {

class TDataCursor;
class TDataDirectory;
class TDataQuery;

// The FieldSource of the statement's column tokens: TEXTSEARCH, TEXTOCCURS and
// LASTAUTOINC ask the table's cursor.
class TSourceTable : public TExpFieldSource {
  public:
    explicit TSourceTable(TDataQuery& query);
    ~TSourceTable() override;
    TSourceTable(const TSourceTable&) = delete;
    TSourceTable& operator=(const TSourceTable&) = delete;

    // Opens the table's database and a cursor on it: read-only unless writing,
    // exclusive when the statement asks for it.
    void Open(bool write);
    bool IsOpen() const { return Cursor != nullptr; }
    // The physical number of the field, 0 when the table has none of that name.
    uint16_t FindField(std::string_view name) const;
    void InitializeCurRecordBuffer();
    void FreeCurRecordBuffer();

    // --- Joins ---------------------------------------------------------------------
    // ANDs the condition into a join to target of the same type (or an untyped
    // one, which takes the type), else appends a new join.
    void AddJoin(TJoinType joinType, TExpTree condition, TSourceTable* target);
    // Gives every typed join's target this table's order + 1, recursively.
    void BumpJoinOrders();
    void ReduceJoins();
    void VerifyJoins(bool final);
    // The list place after the last join whose target join depends upon.
    size_t GetJoinPosition(const TJoin& join) const;
    void AddJoinScanTokens(TExpToken* tree);
    bool EvaluateJoinScanExpression();
    bool IsJoinedTo(TJoinType joinType, const TSourceTable* target) const;
    TJoin* GetJoin(TJoinType joinType, const TSourceTable* target) const;
    void FreeJoins();

    // --- Reading ---------------------------------------------------------------------
    bool ReadNextRecords();
    bool ReadPriorRecords();
    bool FirstRecord();
    bool LastRecord();
    bool NextRecord() { return ReadNextRecords(); }
    bool PriorRecord() { return ReadPriorRecords(); }
    bool RefreshRecord() { return ReadNextRecords(); }
    bool FirstRecordRead();
    bool LastRecordRead();
    bool NextRecordRead();
    bool PriorRecordRead();
    bool RefreshRecordRead();
    bool PriorJoinReadNext(int index);
    bool PriorJoinReadPrior(int index);

    // Splits a name that carries a directory into the database and the table; a
    // bare name lives in the statement's database. The table name is kept without
    // extension, and becomes the alias while none was set.
    void SetTableName(std::string_view name);
    void SetAliasName(std::string_view name);
    // The name by which the statement knows the table.
    const std::string& KnownName() const { return AliasName; }

    // --- TExpFieldSource ---------------------------------------------------------------
    bool TextSearch(uint16_t fieldNo, std::string_view fieldName, const char* searchText,
                    int32_t searchLength, const char* fieldText, int32_t fieldLength) override;
    int32_t TextOccurs(uint16_t fieldNo, std::string_view fieldName, const char* searchText,
                       int32_t searchLength, const char* fieldText, int32_t fieldLength) override;
    int32_t GetLastAutoIncID() override;
    std::string GetQualifierName() const override { return AliasName; }

    TDataQuery& DataQuery;
    uint16_t JoinOrder = 0;
    uint16_t OutputOrder = 0;  // place in the statement text, from 1
    std::string DatabaseName;
    std::string TableName;
    std::string AliasName;
    bool Exclusive = false;
    TDataDirectory* DataDirectory = nullptr;  // opened through the session when not the statement's
    std::unique_ptr<TDataCursor> Cursor;
    // The open read the table's files under its read lock, not finding the
    // table already open; cleared by the first refresh that asks.
    bool FilesReadAtOpen = false;
    std::vector<uint8_t> RecordBuffer;
    std::vector<std::unique_ptr<TJoin>> Joins;
    bool BOF = false;
    bool EOF_ = false;  // EOF is a macro of <cstdio>
    TExpTree JoinScanTokens;
    // The join that answers this table's reads by seeking an index; null while
    // the cursor's own navigation does.
    TJoin* SeekingJoin = nullptr;
    // A run that walks a key range of one index instead of filtering the
    // table leaves the cursor on it (held), so that the next run of the same
    // statement only moves the range; the cursor goes back to its own index
    // when a run takes no range.
    bool KeyRangeTaken = false;
    bool KeyRangeHeld = false;
    uint8_t KeyRangeReturnIndex = 0;
    int32_t Line = 0;
    int32_t Column = 0;

  private:
    void CheckServerReadRights();
    void InitializeJoins(bool stopAtFailure, bool& allSucceeded);
    bool ReadJoinsForward();
    bool ReadJoinsBackward();

    std::string nameAsGiven_;
    bool ownsDirectory_ = false;
};

// Orders source tables by join order and by output order (-1, 0 or 1).
int CompareJoinOrders(const TSourceTable& a, const TSourceTable& b);
int CompareOutputOrders(const TSourceTable& a, const TSourceTable& b);

class TJoinExpression {
  public:
    TJoinExpression(TDataQuery& query, TSourceTable* target, TExpTree condition, TJoinType joinType)
        : DataQuery(query), JoinType(joinType), TargetTable(target), JoinTokens(std::move(condition)) {}

    TDataQuery& DataQuery;
    TJoinType JoinType;
    TSourceTable* TargetTable;  // owned by the query's source tables
    TExpTree JoinTokens;
};

}  // namespace qdb
