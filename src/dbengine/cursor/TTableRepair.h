// Verifying, repairing and upgrading the table of a cursor: the cursor names
// the table and gives the files, locks and callbacks; this walks the table
// and mends what it finds. It lives for the call; the repair's sorted lists
// are its own.
//
// Errors: engine errors (EQDBEngineError) naming the table; the faults a
// verification finds go to the cursor's log callback and make it answer false.
#pragma once

#include <cstdint>
#include <vector>

namespace qdb {

class TDataCursor;

class TTableRepair {
  public:
    explicit TTableRepair(TDataCursor& cursor) : cursor_(cursor) {}
    TTableRepair(const TTableRepair&) = delete;
    TTableRepair& operator=(const TTableRepair&) = delete;

    // --- Verifying, repairing, upgrading (TTableRepair.cpp, TTableRepair_Upgrade.cpp) -----
    // On a closed, exclusive cursor (writable unless verifyOnly): checks the
    // table from its headers down to every record, BLOB chain and index key,
    // one log line per fault, and unless verifyOnly mends each fault in place.
    // True when nothing was found wrong (a repair that mended faults is false).
    bool RepairTable(bool verifyOnly, bool fixBlobSignatures, bool sendProgress, bool sendLog,
                     bool forceIndexRebuild, bool undeleteRecords);
    void RepairHeaders(bool verifyOnly, bool& dataValid, bool& indexValid, bool& blobValid);
    // Bisection in the sorted repair lists; position is where the value belongs.
    bool FindRecordID(int32_t id, int32_t& position) const;
    bool FindBlockOffset(int32_t block, int32_t& position) const;
    // Walks one chain; a repair cuts it at the first fault (firstBlock may become 0).
    bool RepairBlob(bool verifyOnly, int32_t& firstBlock, int32_t signature, int32_t recordNumber,
                    int32_t recordID, bool fixSignatures);
    int64_t GetBlobSpaceUsed();
    // Converts a table of an older format version on a closed, exclusive,
    // writable cursor; the three new files take the table's names together.
    void UpgradeTable(bool sendProgress, bool sendLog);
    std::vector<int32_t> RepairRecordIDs;
    std::vector<int32_t> RepairBlockList;

  private:
    TDataCursor& cursor_;
};

}  // namespace qdb
