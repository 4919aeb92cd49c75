// What one cursor keeps between its seeks and scans so that they read less:
// the leaf where the last key-range walk ended, copies of the branch pages
// the walks went through, the last leaf read past the cache, a window of
// neighbouring records read from the data file in one go, stretches of a
// small data file read whole, and the switches that let a scan take the
// window. Each copy answers only while the file it came from is unchanged
// (its update stamp, for a stored leaf its write count too), and never for a
// block the cache holds: a cached block may be newer than the file.
//
// Errors: engine errors (EQDBEngineError) from the reads, as the cursor's own.
// Locks: the walks and record reads bracket themselves as the cursor's
// reading operations do; the helpers the cursor calls run inside its own.
// A window read takes the read lock a miss of the cache takes. The cursor
// owns one, made with it, used by the cursor's thread alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qdb {

class TDataCursor;
class TDataFile;
class TPage;
class TRecord;

class TSeekCache {
  public:
    explicit TSeekCache(TDataCursor& cursor);
    ~TSeekCache();
    TSeekCache(const TSeekCache&) = delete;
    TSeekCache& operator=(const TSeekCache&) = delete;

    // --- Key-range walks of the current index (TSeekCache.cpp) ---------------------------
    // The physical numbers of the records whose keys in the cursor's current
    // index lie between low and high, in key order, without a bitmap; a read
    // operation of its own. A walk starts in the leaf where the last one ended
    // when the range lies inside it and the index is unchanged since: keys
    // sought in ascending order then skip the descent from the root.
    void CollectIndexedRecords(const uint8_t* low, const uint8_t* high, std::vector<int32_t>& records);
    // The same walk of index while another index (or physical order) stays
    // current, answered from the leaf the last walk of index kept, reading
    // nothing; for short keys that compare byte by byte, once index has been
    // current. False, with records empty, when the walk needs index made current.
    bool CollectStoredLeafRecords(uint8_t index, const uint8_t* low, const uint8_t* high,
                                  std::vector<int32_t>& records);
    void ForgetCollectLeaf();

    // --- Record windows (TSeekCache_Windows.cpp) -----------------------------------------
    // The cursor's GetPhysicalRecord reading forward for a join's seek: records
    // the cache does not hold come from a window of neighbouring records read
    // from the file in one go and kept while the data file is unchanged, so
    // that the few records wanted of a stretch do not each pull a read-ahead
    // through the cache. ForgetSeekWindow drops it.
    uint16_t GetSeekRecord(int32_t number, uint8_t* buffer);
    void ForgetSeekWindow() { seekWindowCount_ = 0; }
    // GetPhysicalRecord for a join's seek in scattered order: while the data
    // file is small, the records the cache does not hold come from stretches
    // of the file read whole and kept while the file is unchanged, so that a
    // join that reads much of a small table at random reads each stretch
    // once instead of each record. ForgetSeekImage drops the stretches.
    uint16_t GetScatteredSeekRecord(int32_t number, uint8_t* buffer);
    void ForgetSeekImage();
    // A statement's read-only scan of every slot in physical order takes the
    // slots the cache does not hold from the same window, outside transactions
    // and cached updates, so that a scan neither churns the cache nor reads
    // the file in small pieces.
    void SetScanWindow(bool on) { scanWindow_ = on; }
    // For a statement that reads every row it will change before it writes
    // any: while on, its scan takes the window inside a transaction too. The
    // transaction's changed blocks stay in the cache until the commit, which
    // answers for them, so the file holds every other block as it is. Nothing
    // may be written while it is on; either switch drops the window.
    void SetScanWindowInTransaction(bool on) {
        scanWindowInTransaction_ = on;
        seekWindowCount_ = 0;
    }

    // --- The window for the cursor's own reads and walks, inside its read operations ----
    bool ScanWindow() const { return scanWindow_; }
    bool ScanWindowInTransaction() const { return scanWindowInTransaction_; }
    // Asked for each record a scan reads: inline in TDataCursorInternal.h, by the cursor's sources.
    inline bool ScanWindowAllowed();
    bool SeekWindowEmpty() const { return seekWindowCount_ == 0; }
    // The window's slots, first to first + count - 1, as the file was at its stamp.
    int32_t SeekWindowFirst() const { return seekWindowFirst_; }
    int32_t SeekWindowCount() const { return seekWindowCount_; }
    uint32_t SeekWindowStamp() const { return seekWindowStamp_; }
    bool SeekWindowHolds(int32_t number);
    bool FillSeekWindow(int32_t number, int32_t windowBytes);
    // The image of slot number, which the held window covers.
    const uint8_t* SeekWindowSlot(int32_t number, int32_t blockSize) const {
        return seekWindow_.data() + size_t(number - seekWindowFirst_) * size_t(blockSize);
    }
    // Slot number into the cursor's current record from the window; false
    // when the cache or the file has to answer.
    bool ReadWindowSlot(int32_t number);
    bool ReadIndexWindowSlot(int32_t number);
    // held: SeekWindowHolds(number) answered true just before.
    bool ReadWindowRecord(int32_t number, TRecord& record, int32_t windowBytes, bool held);
    // Slot number, which the held window covers, into record.
    void CopyWindowRecord(TDataFile& file, int32_t number, TRecord& record);
    // After the cursor's modify of slot number has gone to the file: the
    // window takes the written slot and the file's new stamp.
    void KeepSeekWindowAfterWrite(int32_t number, const TRecord& written);

  private:
    TDataCursor& cursor_;

    // The leaf where the last CollectIndexedRecords ended, its index and the
    // index file's update stamp then; 0 for none.
    int32_t collectLeaf_ = 0;
    uint8_t collectLeafIndex_ = 0;
    uint32_t collectLeafStamp_ = 0;
    bool StartAtCollectLeaf(const uint8_t* low, TPage*& page, int32_t& position, bool& restart);
    // The place of the first key not below low in a leaf that holds it; false,
    // with the leaf released, when the leaf does not.
    bool PlaceInLeaf(TPage*& page, const uint8_t* low, int32_t& position);
    // Copies of the branch pages the walks went through, upper levels first,
    // while the index's shape (its update stamp, root, free chain head and
    // size) is what it was when they were taken: a walk then reads only its
    // leaf, which it checks holds the key.
    std::vector<std::unique_ptr<TPage>> seekBranches_;
    uint8_t seekBranchesIndex_ = 0;
    uint32_t seekBranchesStamp_ = 0;
    int32_t seekBranchesRoot_ = 0;
    int32_t seekBranchesFree_ = 0;
    int32_t seekBranchesBlocks_ = 0;
    uint8_t seekLeafLevel_ = 0;
    // uncached: the leaf's number when the cache does not hold it; it is then not read.
    bool StartAtHeldBranches(const uint8_t* low, TPage*& page, int32_t& position, bool& restart,
                             int32_t& uncached);
    // The last leaf a walk read past the cache, as stored, with the index's
    // update stamp and the index file's write count then: it answers while
    // both are unchanged and the cache does not hold the leaf (a block only
    // this process changed is in the cache or was written since).
    std::vector<uint8_t> storedLeaf_;
    int32_t storedLeafNumber_ = 0;
    uint8_t storedLeafIndex_ = 0;
    uint32_t storedLeafStamp_ = 0;
    uint32_t storedLeafWrites_ = 0;
    // Where the last walk in the stored leaf ended: a search hint, checked before use.
    int32_t storedLeafHint_ = 0;
    // The last key of the stored leaf's left neighbour (storedLeafLeft_) when
    // the stored leaf (storedLeafLeftFor_) was read as its right neighbour
    // under the same update stamp and write count; a walk whose low is above
    // that key starts in the stored leaf even at its first key.
    std::vector<uint8_t> storedLeafLeftLast_;
    int32_t storedLeafLeft_ = 0;
    int32_t storedLeafLeftFor_ = 0;
    bool KeepStoredLeafLast(int32_t number);
    bool StoredLeafLeftBelow(const uint8_t* low);
    bool StoredLeafAllowed();
    bool ReadStoredLeaf(int32_t number, bool& restart);
    // mayRead: a walk that runs to the leaf's end may read its right neighbour.
    bool CollectFromStoredLeaf(const uint8_t* low, const uint8_t* high, std::vector<int32_t>& records,
                               bool mayRead = true);
    bool RightLeafStartsAbove(int32_t right, const uint8_t* high);
    const TPage* HeldBranch(int32_t number) const;

    std::vector<uint8_t> seekWindow_;
    int32_t seekWindowFirst_ = 0;
    int32_t seekWindowCount_ = 0;
    uint32_t seekWindowStamp_ = 0;
    // The stretches of GetScatteredSeekRecord: the file's first blocks as
    // read, how many blocks of each stretch are held, the stamp they match,
    // and the reads and stretch reads so far, which pace the stretch reads.
    std::unique_ptr<uint8_t[]> seekImage_;
    size_t seekImageBytes_ = 0;
    std::vector<int32_t> seekImageHeld_;
    uint32_t seekImageStamp_ = 0;
    int64_t seekImageReads_ = 0;
    int64_t seekImageFills_ = 0;
    bool ReadImageSlot(int32_t number);
    bool scanWindow_ = false;
    bool scanWindowInTransaction_ = false;
};

}  // namespace qdb
