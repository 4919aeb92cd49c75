// Adding, building and removing the indexes of a cursor's table, and building
// every index again when the table had to recreate its index file. The
// cursor names the table and gives the files, locks and callbacks; this lives
// for the call and keeps nothing of its own.
//
// Errors: engine errors (EQDBEngineError) naming the table. A new index is
// built over a backup of the index file: a build that fails or is declined
// copies the backup back, so the table keeps its old indexes.
//
// Locking: adding and removing need an open, exclusive, writable cursor; a
// remote cursor sends them to its server. The rebuild takes the table's
// write lock itself; LoadAllNewIndexKeys runs under the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "dbengine/cursor/TDataCursorTypes.h"
#include "dbengine/cursor/TNewIndexKeys.h"
#include "dbengine/util/TIndexDefinition.h"

namespace qdb {

class TIndexMaintenance {
  public:
    explicit TIndexMaintenance(TDataCursor& cursor) : cursor_(cursor) {}
    TIndexMaintenance(const TIndexMaintenance&) = delete;
    TIndexMaintenance& operator=(const TIndexMaintenance&) = delete;

    // --- Adding and removing (TIndexMaintenance.cpp) -------------------------------------
    // Defines the index and builds it over every record. A unique key met
    // twice removes the later record when removeDuplicates is set; otherwise
    // the data-lost callback decides, and without one the build fails with
    // QDB_KEYVIOL and nothing changes. The two server flags are only carried
    // to a server.
    void AddPrimaryIndex(const TIndexDefinition& definition, bool removeDuplicates, bool serverFlag = false,
                         bool serverFlag2 = false);
    void AddSecondaryIndex(const TIndexDefinition& definition, bool removeDuplicates, bool serverFlag = false,
                           bool serverFlag2 = false);
    // Index 0 over the record IDs of every record; the record count is recounted.
    void AddAutoPrimaryIndex();
    bool GetAutoPrimaryIndex();
    // The key size and field count of a new definition, a primary one made
    // unique and nameless; QDB_INVALIDKEY and the like for one that cannot be.
    void SizeNewIndex(TIndexDefinition& definition, bool primary, std::string_view name);
    // By name, ignoring case and surrounding blanks; QDB_INVALIDINDEXNAME when none.
    void DeleteIndex(std::string_view name);
    void DeleteIndexByPos(uint8_t index, bool reAddAutoPrimary, bool remove);
    void DeleteAllIndexes();
    // Frees the page and its subtree onto the free page chain.
    void DeleteNextIndexPage(int32_t page);
    // The backup of the index file copied back, the cursor's buffers and key
    // information dropped with it; a failing copy is swallowed.
    void RestoreIndexFile();
    // Takes a record out as a duplicate: its keys leave every index but
    // skipIndex (or those marked in skip), its BLOBs are emptied and the slot
    // goes on the free chain.
    void RemoveDuplicateRecord(int32_t number, uint8_t skipIndex);
    void RemoveDuplicateRecord(int32_t number, const std::array<bool, kIndexDefinitionCount>& skip);

    // --- Building (TIndexMaintenance_Build.cpp, TIndexMaintenance_Rebuild.cpp) -----------
    // Writes every key of keys into the empty active index, bottom up.
    void LoadAllNewIndexKeys(const TNewIndexKeys& keys);
    // After the shared table recreated a missing index file: every index's
    // keys built again from the records, so no index is left empty.
    void RebuildIndexesFromData();

  private:
    void AddIndex(TIndexDefinition definition, bool primary, bool removeDuplicates);
    void CheckNewIndex(const TIndexDefinition& definition, bool primary);
    void FinishIndexChange(uint8_t index);
    void FreeIndexTree(int32_t number, int32_t depth);
    // Builds the tree of the new, empty index number over every live record;
    // false when the data-lost callback stopped it. Duplicates of a unique
    // key collects the records to remove.
    bool BuildNewIndex(uint8_t number, std::string_view name, bool removeDuplicates,
                       std::vector<int32_t>& duplicates);
    // The keys of a build sorted in memory, and the build record by record.
    enum class TBuildOutcome : uint8_t;
    class TBuildProgress;
    class TIndexLevelWriter;
    void CollectNewIndexKeys(uint8_t number, TNewIndexKeys& keys);
    std::vector<uint32_t> SortNewIndexKeys(const TNewIndexKeys& keys) const;
    void LoadNewIndexKeys(const TNewIndexKeys& keys, const std::vector<uint32_t>& order,
                          const std::vector<TBuildOutcome>& outcome);
    bool InsertNewIndexKeys(uint8_t number, std::string_view name, bool removeDuplicates,
                            std::vector<int32_t>& duplicates);
    void AnswerBuildFailure(const std::exception& e, std::string_view name, int32_t record,
                            bool& continueBuild, bool& stopAsking, std::vector<int32_t>& duplicates);

    TDataCursor& cursor_;
};

}  // namespace qdb
