// One join of a statement: it leads from a source table to a target table, holds
// the condition, and the filter that the condition becomes on the target's
// cursor while rows are produced. The source table owns its joins; the target is
// owned by the query's source table list.
//
// Names and condition texts are Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dbengine/sql/ParseTrees.h"
#include "dbengine/util/QdbPlanTexts.h"
#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

class TDataQuery;
class TFilter;
class TSourceTable;

class TJoin {
  public:
    TJoin(TSourceTable& source, TJoinType joinType, TExpTree condition, TSourceTable* target);
    ~TJoin();
    TJoin(const TJoin&) = delete;
    TJoin& operator=(const TJoin&) = delete;

    TExpToken* GetJoinTokens() const { return JoinTokens.get(); }
    // Sets the type and ANDs the tree into the condition; nothing for a nil tree.
    void AddJoinTokens(TJoinType joinType, TExpTree tree);
    // Mirrors every comparison of the condition, for a join that changes direction.
    void FlipJoinTokens();
    // Whether the condition compares a field of table, or a join of the target does.
    bool DependsUpon(const TSourceTable& table) const;
    void FreeJoinFilterHandle();
    // Creates the filter on the target on first use, else rebinds it to the other
    // tables' current records.
    void BuildJoinFilter();
    // A new filter tree of the target made from token; the caller owns it.
    TExpToken* BuildNextJoinFilter(TExpToken* token);
    TOptimizeLevel GetLeftOuterJoinTokenOptimizeLevel(TExpToken* token);
    // Positions the target on its first match; a left outer join always succeeds.
    bool InitializeJoin();
    void GenerateJoinScanTokensPlan();
    // Splits the ON condition: conditions on the target alone go to the WHERE
    // clause or to the target's join scan; empties the condition when all moved.
    void ReduceJoinExpression();
    bool ReduceNextJoinToken(TExpToken* token, TExpToken* parent, bool insideOr);

    // While the join seeks, its target reads the matches through these instead
    // of its cursor's navigation: the records the filter would let through, in
    // physical order. The answers are those of TDataCursor::GetNextRecord and
    // GetPriorRecord.
    bool Seeking() const { return seeking_; }
    void SeekToBegin() { seekAt_ = -1; }
    void SeekToEnd() { seekAt_ = std::ptrdiff_t(seekRecords_.size()); }
    uint16_t GetNextSeekRecord(uint8_t* buffer);
    uint16_t GetPriorSeekRecord(uint8_t* buffer);

    TSourceTable& SourceTable;
    TJoinType JoinType;
    TSourceTable* TargetTable;
    TExpTree JoinTokens;
    TFilter* FilterHandle = nullptr;  // owned by the target's cursor
    TOptimizeLevel OptimizeLevel = olNone;
    bool ScanPlanGenerated = false;

  private:
    TDataQuery& Query() const;
    bool DependsUponNextJoinToken(const TExpToken* token, const TSourceTable& table) const;
    bool SendToJoinScan(TExpToken* token);
    bool SendToWhere(TExpToken* token, bool insideOr);
    bool ReduceOneSided(TExpToken* token, TExpToken* parent, bool insideOr);

    // A filter made only of equalities answered from an index, ANDed with
    // conditions that are decided record by record, is answered by seeking the
    // index for each row: rebuilding a bitmap of every record of a large
    // target for each row costs far more than the few matches.
    bool StartSeek();
    bool CollectSeekTerms(TExpToken* token);
    // The records of the filter's current binding; false when an index has gone.
    bool SeekMatches();
    bool ReadSeekRecord(int32_t number, uint8_t* buffer);
    void StopSeek();

    bool seeking_ = false;
    std::vector<TExpToken*> seekKeys_;    // in the filter's tree
    std::vector<TExpToken*> seekChecks_;  // in the filter's tree
    std::vector<int32_t> seekRecords_;
    // Kept from row to row so that a seek allocates nothing.
    std::vector<int32_t> seekFound_;
    std::vector<int32_t> seekBoth_;
    std::vector<uint8_t> seekLow_;
    std::vector<uint8_t> seekHigh_;
    // The bytes an equality's key range has past the constant's own: the
    // padding of the index's other fields, the same for every row while the
    // index and the field are (the table's structure is fixed while it is open).
    struct TSeekPadding {
        // The index and field of the key, found on the first seek.
        bool selected = false;
        uint8_t selectedIndex = 0;
        uint8_t indexCount = 0;
        const TFieldDefinition* definition = nullptr;
        bool caseInsensitive = false;
        int32_t locale = 0;
        uint16_t selectedKeySize = 0;
        uint16_t selectedKeyLength = 0;
        bool valid = false;
        uint8_t index = 0;
        uint16_t keySize = 0;
        uint16_t keyLength = 0;
        uint16_t used = 0;
        const void* field = nullptr;
        std::vector<uint8_t> low, high;
    };
    std::vector<TSeekPadding> seekPadding_;  // one per seek key
    bool SelectSeekIndex(TSeekPadding& key, const TExpToken& term);
    // The key of the term: its constant's bytes, cleared to the key size.
    void PrepareSeekKey(const TSeekPadding& key, const TExpToken& constant);
    // A single equality whose index and padding are known, answered from the
    // leaf the last seek kept without making the index current.
    bool SeekStoredMatches();
    void KeepUsedSeekRecords();
    // Builds low and high of an equality with a non-blank constant from the
    // padding kept, or through the cursor, keeping the padding.
    void BuildSeekRange(TSeekPadding& padding, const TFieldDefinition& definition, uint16_t used);
    // The padding kept answers for this index and field.
    bool SamePadding(const TSeekPadding& padding, const TFieldDefinition& definition, uint16_t used) const;
    void ApplySeekPadding(const TSeekPadding& padding, uint16_t used);
    // The filter's constants bound to a field of another table, each read
    // straight from that table's current record as a reset of the filter
    // reads it; direct only while every bound constant of the filter is one.
    struct TSeekBinding {
        TExpToken* constant = nullptr;  // in the filter's tree
        TExpToken* field = nullptr;     // its source expression
        TSourceTable* table = nullptr;
        const TFieldDefinition* definition = nullptr;
    };
    std::vector<TSeekBinding> seekBindings_;
    bool seekBindingsDirect_ = false;
    bool CollectSeekBindings(TExpToken* token);
    // False when the filter's reset has to bind the constants.
    bool RebindSeekConstants();
    std::ptrdiff_t seekAt_ = -1;
    int32_t lastSeekRead_ = 0;
};

}  // namespace qdb
