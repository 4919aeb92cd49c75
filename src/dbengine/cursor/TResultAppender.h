// The fast append of a statement's temporary result table: the table is
// exclusive, temporary and nobody's but the statement's, so a run of appends
// goes without undo journal, record lock or repositioning after every row.
// The cursor owns one, made at the first append, and it keeps the run's
// state: the keys held back for a bottom-up build of each index, the block of
// new slots gathered for one write and the hashes that wait for it. Between
// Append and End nothing reads the table.
//
// Errors: the engine errors of the ordinary append (validity, key and file
// errors); a failure leaves the table to be dropped with the statement.
// Locking: none; the table is exclusive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "dbengine/cursor/TNewIndexKeys.h"
#include "dbengine/util/QdbMD5.h"

namespace qdb {

class TDataCursor;

class TResultAppender {
  public:
    explicit TResultAppender(TDataCursor& cursor) : cursor_(cursor) {}
    TResultAppender(const TResultAppender&) = delete;
    TResultAppender& operator=(const TResultAppender&) = delete;

    // Appends record and gives it its physical number. Answers false,
    // appending nothing, for a table that needs the full write (shared, in a
    // transaction, filtered, with BLOBs or triggers); the caller then uses
    // AppendRecord.
    bool Append(uint8_t* record, bool computeHash = true);
    // Closes the run: the gathered slots and keys go to the table and the
    // cursor stands on the last record appended.
    void End();

  private:
    void Start();
    // The keys can wait for the end of the run.
    bool KeysDeferrable();
    void DeferKey(uint8_t index, const uint8_t* key, int32_t number);
    void LoadKeys();
    void FillSlot(uint8_t* data, int32_t number);
    // The bytes CalcRecordHash takes of a record, as (offset, length) runs.
    void FindHashRuns();
    TMD5Digest RecordHash(const uint8_t* record);
    // hashLater: the slot's hash is taken when its block is written.
    void AppendBlockSlot(const uint8_t* work, int32_t number, bool hashLater);
    void WriteBlock();
    bool HashesBatchable();
    void HashBlock(int32_t count);

    TDataCursor& cursor_;
    // Records appended since the last End.
    bool pending_ = false;
    // A run that starts on empty indexes gathers every index's keys here and
    // builds each tree bottom up at its end.
    bool keysDeferred_ = false;
    std::vector<TNewIndexKeys> keys_;
    // A fresh table's new slots, gathered for one write of neighbouring blocks.
    bool blockWrites_ = false;
    std::vector<uint8_t> block_;
    int32_t blockFirst_ = 0;
    int32_t blockCount_ = 0;
    // Found once per run: one run when the record's fields are all hashed.
    std::vector<std::pair<uint16_t, uint16_t>> hashRuns_;
    size_t hashedLength_ = 0;  // the bytes a record's hash takes
    bool hashBatch_ = false;
    bool textIndexes_ = false;          // the run's table keeps text indexes
    std::vector<uint8_t> blockHashes_;  // per slot of the block: hash pending
    std::vector<uint8_t> hashBytes_;    // per slot: the bytes its hash takes
};

}  // namespace qdb
