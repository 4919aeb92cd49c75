// Verifying and repairing a table in place: headers, then one pass over the
// records (IDs, checksums, index keys, auto-increment values, BLOB chains),
// then the index trees, a rebuild of invalid indexes and the header counters.
// Faults that cannot be mended are cut away: a bad chain is cut, a bad BLOB
// reference is set to null, a record colliding in a unique index during the
// rebuild is deleted.
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TTableRepair.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexDiagnostics.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

// Local time as text, used for the start and completion lines of the log.
std::string Now() {
    return vcl::DateTimeToStr(vcl::Now());
}

// Ref(7, 12) gives "7 (logical record ID of 12)". The fault texts end in "physical record # " so
// that this can follow directly.
std::string Ref(int32_t n, int32_t id) {
    return std::to_string(n) + " (logical record ID of " + std::to_string(id) + ")";
}

// Adds the outcome behind the reference: Tail(7, 12, "error fixed") gives "7 (logical record ID of
// 12), error fixed".
std::string Tail(int32_t n, int32_t id, const std::string& text) {
    return Ref(n, id) + ", " + text;
}

// Needs a list in ascending order. On a miss, position is the index where inserting the value
// keeps that order, so a caller can insert there without a second search. An empty list answers
// false with position 0.
bool FindSorted(const std::vector<int32_t>& list, int32_t value, int32_t& position) {
    position = 0;
    if (list.empty()) return false;
    int32_t low = 0, high = int32_t(list.size()) - 1, middle = 0;
    while (low <= high) {
        middle = (low + high) / 2;
        if (list[size_t(middle)] < value) {
            low = middle + 1;
        } else if (list[size_t(middle)] > value) {
            high = middle - 1;
        } else {
            position = middle;
            return true;
        }
    }
    // The last probe lies next to the gap, on one side or the other. For 7 in {3, 5, 9} the probes
    // are 5 and then 9; the loop ends on index 2, 9 is not below 7, and position stays 2. For 10
    // the last probe is also 9, which is below 10, so position becomes 3.
    position = list[size_t(middle)] < value ? middle + 1 : middle;
    return false;
}

// Reports a percentage when it moved on by at least the session's step.
class TStepReporter {
  public:
    // Without a session the step is 100, so after Start only the final 100 percent is reported.
    TStepReporter(TDataCursor& cursor, std::string text)
        : cursor_(cursor),
          text_(std::move(text)),
          step_(cursor.GetDataSession() ? cursor.GetDataSession()->GetProgressPercent() : 100) {}
    void Start() { Report(0); }
    // The 64-bit arguments keep done * 100 from overflowing, which 32 bits would do from about
    // 21.5 million records on. A total of zero or less reports nothing and avoids the division by
    // zero.
    void At(int64_t done, int64_t total) {
        if (total <= 0) return;
        const int32_t percent = int32_t(done * 100 / total);
        // With a step of 5 and a last report of 10, the next report comes at 15 or above. This
        // limits the callbacks made while looping over many records.
        if (step_ + last_ <= percent) Report(percent);
    }
    void Finish() {
        // At may already have reported 100 for the last item; the check keeps the callback from
        // getting it twice.
        if (last_ != 100) Report(100);
    }

  private:
    void Report(int32_t percent) {
        last_ = percent;
        cursor_.Callbacks().DoSteppedProgress(text_, uint16_t(percent));
    }
    TDataCursor& cursor_;
    std::string text_;
    int32_t step_;
    int32_t last_ = -1;
};

}  // namespace

bool TTableRepair::FindRecordID(int32_t id, int32_t& position) const {
    return FindSorted(RepairRecordIDs, id, position);
}

bool TTableRepair::FindBlockOffset(int32_t block, int32_t& position) const {
    return FindSorted(RepairBlockList, block, position);
}

// Hands the header check to the table and routes its fault texts to the cursor's log. The three
// flags stay separate because RepairTable uses the index flag again to decide on a rebuild.
void TTableRepair::RepairHeaders(bool verifyOnly, bool& dataValid, bool& indexValid, bool& blobValid) {
    const THeaderFaultLog log = [this](std::string_view fault) { cursor_.Callbacks().DoLog(fault); };
    cursor_.dataTable_->RepairHeaders(&cursor_, log, verifyOnly, dataValid, indexValid, blobValid);
}

// Checks the chain that starts at firstBlock and answers false if a fault was found, even when it
// was mended. A reference of 0 is an empty BLOB and passes. The caller must already have checked
// that firstBlock lies within the blocks in use, since it is fetched here without a range check.
bool TTableRepair::RepairBlob(bool verifyOnly, int32_t& firstBlock, int32_t signature, int32_t recordNumber,
                              int32_t recordID, bool fixSignatures) {
    if (firstBlock == 0) return true;
    // The list holds the blocks of the one chain being walked. Entries left from an earlier chain
    // would make a good pointer look recursive.
    RepairBlockList.clear();
    const int32_t payload = int32_t(cursor_.Header().GetBlobBlockSize()) - kBlobBlockHeaderSize;
    TBlock* first = nullptr;
    // Repeated until the call answers true, as the block is used right afterwards.
    while (!cursor_.GetBlock(firstBlock, false, 1, first)) {
    }
    // The caller works out the expected signature from the field and the record, so a mismatch
    // means that the reference leads to a chain that is not this value's. A repair then drops only
    // the reference and leaves the chain itself untouched, as it may belong to another value.
    if (first->GetBlobSignature() != signature) {
        if (fixSignatures) {
            first->SetBlobSignature(signature);
        } else {
            const std::string text = "Invalid BLOB offset in BLOB file for physical record # ";
            if (verifyOnly) {
                cursor_.Callbacks().DoLog(text + Ref(recordNumber, recordID));
            } else {
                cursor_.Callbacks().DoLog(text + Tail(recordNumber, recordID, "error fixed"));
                // Passed back by reference: checkBlobs sees the changed number, writes it into the
                // record and sets the null flag.
                firstBlock = 0;
            }
            cursor_.PutBlock(first);
            return false;
        }
    }
    bool result = true;
    const int32_t total = first->GetTotalLength();
    int32_t counted = 0;
    // The first block has no predecessor. Like the other back links, this one is corrected without
    // a log line and without changing the result.
    if (!verifyOnly && first->GetPrevNumber() != 0) first->SetPrevNumber(0);
    // From here on first stays held until the end of the method, because its total length may
    // still have to be rewritten after the walk.
    RepairBlockList.push_back(first->Number());
    TBlock* current = first;
    const int32_t blocksUsed = cursor_.Header().GetPhysicalBlocksUsed();
    while (total > 0 && current->GetNextNumber() != 0) {
        std::string fault;
        // Every block before the last must be full. With a payload of 500 and a total of 1200 the
        // expected lengths are 500, 500 and 200. The last block has no next number and so never
        // gets here; its length is covered by the sum after the loop. Once the total is reached,
        // sizes are no longer compared.
        if (counted < total && current->GetLength() != std::min(payload, total - counted))
            fault = "Invalid block size in BLOB file for physical record # ";
        const int32_t next = current->GetNextNumber();
        int32_t position = 0;
        // The pointer is checked before it is used for a fetch. Block numbers start at 1 and end
        // at the number of physical blocks in use.
        if (fault.empty() && (next < 1 || next > blocksUsed))
            fault = "Invalid intra-block pointer in BLOB file for physical record # ";
        if (fault.empty()) {
            // Finding the number again means that the chain loops back on itself, which would keep
            // the walk from ending. Otherwise position is the place that keeps the list sorted for
            // the next search.
            if (FindBlockOffset(next, position))
                fault = "Recursive intra-block pointer in BLOB file for physical record # ";
            else
                RepairBlockList.insert(RepairBlockList.begin() + position, next);
        }
        TBlock* following = nullptr;
        if (fault.empty()) {
            const int32_t remaining = total - counted - current->GetLength();
            // The number of blocks still expected, rounded up, is passed along with the fetch:
            // 1200 remaining bytes at a payload of 500 give (1200 + 499) / 500 = 3. The lower
            // bound of 1 covers chains that run on past the total, where remaining is zero or
            // negative.
            const int32_t ahead = payload > 0 ? std::max(1, (remaining + payload - 1) / payload) : 1;
            while (!cursor_.GetBlock(next, true, ahead, following)) {
            }
            // A count above one means that the block was already held before this fetch. It is
            // given back at once, and following is cleared so that the extra hold does not outlast
            // the check.
            if (following->UseCount() > 1) {
                cursor_.PutBlock(following);
                following = nullptr;
                fault = "Recursive intra-block pointer in BLOB file for physical record # ";
            }
        }
        if (!fault.empty()) {
            if (verifyOnly) {
                cursor_.Callbacks().DoLog(fault + Ref(recordNumber, recordID));
            } else {
                cursor_.Callbacks().DoLog(fault + Tail(recordNumber, recordID, "error fixed"));
                // Cuts the chain behind the current block, which itself stays part of the value.
                // The sum below then brings the total length into line with what is left.
                current->SetNextNumber(0);
            }
            result = false;
            break;
        }
        // Counted only while moving on, so the block on which the loop stops is added once, after
        // the loop.
        if (counted < total) counted += current->GetLength();
        if (!verifyOnly && following->GetPrevNumber() != current->Number())
            following->SetPrevNumber(current->Number());
        // first is kept for the length correction; the blocks after it are given back as soon as
        // the walk has moved past them.
        if (current != first) cursor_.PutBlock(current);
        current = following;
    }
    // Adds the block on which the walk stopped, whether it was the regular end or a cut.
    if (counted < total) counted += current->GetLength();
    // A cut usually ends up here too and logs a second line. With a total of 1200 and blocks of
    // 500 and 300 before the cut, counted is 800 and a repair stores 800 as the new total. A
    // negative total skips the walk, leaves counted at 0 and is replaced by 0.
    if (counted != total) {
        const std::string text = "BLOB size mismatch in BLOB file for physical record # ";
        if (verifyOnly) {
            cursor_.Callbacks().DoLog(text + Ref(recordNumber, recordID));
        } else {
            cursor_.Callbacks().DoLog(text + Tail(recordNumber, recordID, "error fixed"));
            first->SetTotalLength(counted);
        }
        result = false;
    }
    // When the chain has a single block, current and first are the same hold and must be given
    // back only once.
    if (current != first) cursor_.PutBlock(current);
    cursor_.PutBlock(first);
    return result;
}

// Adds up whole blocks, both those of stored values and those on the free list, and answers 0 when
// there is no open BLOB file. Chains are not walked: the total length in the first block gives the
// number of blocks, so the result relies on those lengths being right.
int64_t TTableRepair::GetBlobSpaceUsed() {
    TBlobFile* blob = cursor_.BlobFile();
    if (blob == nullptr || !blob->Opened()) return 0;
    const int64_t blockSize = cursor_.Header().GetBlobBlockSize();
    const int64_t payload = blockSize - kBlobBlockHeaderSize;
    int64_t space = 0;
    const int32_t used = cursor_.Header().GetPhysicalBlocksUsed();
    // Goes through the physical records without looking at their status, so references still held
    // by deleted records count as well.
    for (int32_t n = 1; n <= cursor_.Header().GetPhysicalRecordsUsed(); ++n) {
        TRecord* record = nullptr;
        while (!cursor_.GetRecord(n, true, kDirectionForward, record, true)) {
        }
        TRecordHold hold(cursor_, record);
        for (uint16_t position = 1; position <= cursor_.fieldCount_; ++position) {
            const TFieldDefinition* field = cursor_.DataFile().GetFieldDefinitionByPos(position);
            if (!field || field->DataType != NativeType::Blob) continue;
            const uint8_t* value = record->Data() + field->Offset;
            // A BLOB field is stored as one null flag byte followed by the number of its first
            // block as a 32-bit little-endian integer.
            const int32_t first = ReadInt32LE(value + 1);
            // Null values and references outside the blocks in use are passed over, so a damaged
            // reference neither adds space nor leads to a fetch.
            if (value[0] == FieldIsNull || first <= 0 || first > used) continue;
            TBlock* block = nullptr;
            while (!cursor_.GetBlock(first, false, 1, block)) {
            }
            const int64_t length = block->GetTotalLength();
            cursor_.PutBlock(block);
            // The length is rounded up to whole blocks and each counts with its header: 1200 bytes
            // at a payload of 500 take 3 blocks, so 3 * blockSize is added.
            if (length > 0 && payload > 0) space += (length + payload - 1) / payload * blockSize;
        }
    }
    int32_t next = cursor_.Header().GetNextFreeBlockNumber();
    std::vector<int32_t> seen;
    // The free list is linked through the next numbers. The walk ends at 0, at a number out of
    // range or at a block already seen, so a damaged list that loops cannot hang it.
    while (next > 0 && next <= used && std::find(seen.begin(), seen.end(), next) == seen.end()) {
        seen.push_back(next);
        space += blockSize;
        TBlock* block = nullptr;
        while (!cursor_.GetBlock(next, false, 1, block)) {
        }
        next = block->GetNextNumber();
        cursor_.PutBlock(block);
    }
    return space;
}

// indexesValid collects doubts from the headers, the word rules, the keys of each record and the
// trees, and then decides whether the indexes are rebuilt. The pass over the records also gathers
// the number of live records, the highest ID and the highest auto-increment value. These are
// compared with the header last, because the rebuild can still delete records and lower the count.
bool TTableRepair::RepairTable(bool verifyOnly, bool fixBlobSignatures, bool sendProgress, bool sendLog,
                               bool forceIndexRebuild, bool undeleteRecords) {
    cursor_.CheckTransaction();
    cursor_.CheckNotOpen();
    cursor_.CheckExclusive();
    if (!verifyOnly) cursor_.CheckNotReadOnly();
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteRepairTable(verifyOnly, fixBlobSignatures, sendProgress,
                                                                 sendLog, forceIndexRebuild);
    bool result = true;
    bool dataValid = true, indexValid = true, blobValid = true, textParamsValid = true;
    // Set before the open, so that the open already runs in this mode. If the open fails, the mode
    // is taken back before the error goes on to the caller.
    cursor_.RepairMode = true;
    try {
        cursor_.OpenCursor();
    } catch (...) {
        cursor_.RepairMode = false;
        throw;
    }
    const std::string mode = verifyOnly ? "Verification" : "Repair";
    const std::string table = cursor_.tableName_;
    try {
        cursor_.Callbacks().DoLog(mode + " of table " + table + " " + "started at " + Now());
        {
            TStepReporter headers(cursor_, verifyOnly ? "Verifying headers" : "Repairing headers");
            headers.Start();
            RepairHeaders(verifyOnly, dataValid, indexValid, blobValid);
            result = dataValid && indexValid && blobValid;
            // Word rules that cannot be read make the word index suspect; a
            // repair puts the engine's defaults in their place.
            try {
                // Read here, ahead of the record pass, because VerifyRecordKeys checks the words
                // of each record later on. A failure does not end the run; it only makes the
                // indexes count as invalid.
                cursor_.Words().ReadParams();
                cursor_.Words().MarkParamsLoaded();
            } catch (const std::exception&) {
                textParamsValid = false;
                cursor_.Callbacks().DoLog(
                    verifyOnly ? "Invalid or corrupt text indexing parameters in index"
                               : "Invalid or corrupt text indexing parameters in index, error fixed");
                if (!verifyOnly) {
                    TLocaleStringList stopWords;
                    stopWords.SetLocaleID(cursor_.GetLocaleIDValue());
                    TCharSet spaceChars, includeChars;
                    TDataEngine::GetDefaultTextIndexParams(stopWords, spaceChars, includeChars);
                    cursor_.Words().SetParams(&stopWords, spaceChars, includeChars);
                }
            }
            headers.Finish();
        }
        // Only the rebuild adds index keys, so records brought back to life depend on it. Forcing
        // it also skips the key and tree checks, whose outcome would not matter.
        if (undeleteRecords) forceIndexRebuild = true;
        bool indexesValid = indexValid && textParamsValid;
        // The pass goes through the records by physical number. Each step that selects an index to
        // check a key must return to this position afterwards.
        cursor_.InternalSetIndexPos(kPhysicalIndexPos);
        // Kept from before the pass, because a repair draws new IDs through the header while it
        // runs. The counter check at the end needs the starting value to see whether it had
        // already reached the maximum.
        const int32_t lastIDAtStart = cursor_.Header().GetLastRecordID();
        int32_t workingNextID = lastIDAtStart;
        int32_t highestID = 0, highestAutoInc = 0, active = 0;
        RepairRecordIDs.clear();
        RepairRecordIDs.reserve(size_t(std::max(0, cursor_.Header().GetPhysicalRecordsUsed())));
        const bool hasBlobs = cursor_.GetBlobFieldCount() > 0 && cursor_.BlobFile() != nullptr;
        std::vector<uint8_t> key(kMaxKeySize);
        const std::string pass = verifyOnly ? " during verification for physical record # "
                                            : " during repair for physical record # ";
        const std::string goOn = verifyOnly ? "continuing with verification" : "continuing with repair";

        // Read-ahead that meets a damaged end of the file must not cost the
        // records before it: the record is read on its own then.
        const auto FetchRecord = [this](int32_t n) {
            TRecord* record = nullptr;
            try {
                while (!cursor_.GetRecord(n, true, kDirectionForward, record, true)) {
                }
            } catch (const std::exception&) {
                // An error from this second attempt leaves the lambda and is caught around the
                // single record in the calling loop, which logs it and goes on.
                while (!cursor_.GetRecord(n, false, kDirectionNone, record, true)) {
                }
            }
            return record;
        };

        // BLOB references of one record, active or deleted.
        auto checkBlobs = [&](TRecord* record, int32_t n, int32_t id) {
            for (uint16_t position = 1; position <= cursor_.fieldCount_; ++position) {
                const TFieldDefinition* field = cursor_.DataFile().GetFieldDefinitionByPos(position);
                if (!field || field->DataType != NativeType::Blob) continue;
                uint8_t* value = record->Data() + field->Offset;
                const bool isNull = value[0] == FieldIsNull;
                // A local copy, which RepairBlob may set to 0. The record itself is written only
                // further down, and only in a repair.
                int32_t block = ReadInt32LE(value + 1);
                const std::string badOffset = "Invalid BLOB offset into BLOB file for physical record # ";
                const auto reportOffset = [&] {
                    if (verifyOnly)
                        cursor_.Callbacks().DoLog(badOffset + Ref(n, id));
                    else
                        cursor_.Callbacks().DoLog(badOffset + std::to_string(n) + "(logical record ID of " +
                                                  std::to_string(id) + "), " + "error fixed");
                    result = false;
                };
                // The block number decides, not the null flag: a number other than 0 is checked
                // even if the value is flagged null, while 0 without the null flag is a fault of
                // its own.
                if (block != 0) {
                    // Keeps RepairBlob's precondition. With 500 blocks in use, a reference to
                    // block 900 is reported and dropped without a fetch.
                    if (block < 0 || block > cursor_.Header().GetPhysicalBlocksUsed()) {
                        reportOffset();
                        block = 0;
                    } else if (!RepairBlob(verifyOnly, block,
                                           cursor_.GetBlobSignature(field->FieldNo, record->Data(), true), n,
                                           id, fixBlobSignatures)) {
                        result = false;
                    }
                    // Only a changed reference is written back. Number and null flag change
                    // together, since a value of 0 that is not null would be reported by the next
                    // run.
                    if (!verifyOnly && block != ReadInt32LE(value + 1)) {
                        WriteInt32LE(value + 1, block);
                        if (block == 0) value[0] = FieldIsNull;
                        record->Dirty = true;
                    }
                } else if (!isNull) {
                    reportOffset();
                    if (!verifyOnly) {
                        value[0] = FieldIsNull;
                        record->Dirty = true;
                    }
                }
            }
        };

        {
            TStepReporter records(cursor_, verifyOnly ? "Verifying record, index, and BLOB data"
                                                      : "Repairing record, index, and BLOB data");
            for (int32_t n = 1; n <= cursor_.Header().GetPhysicalRecordsUsed(); ++n) {
                // Declared outside the try so that the handler can name the record; it is still 0
                // there if the record could not be read.
                int32_t id = 0;
                // Each record has its own handler, so one that cannot be processed costs a log
                // line and a false result but not the rest of the pass.
                try {
                    TRecord* record = FetchRecord(n);
                    TRecordHold hold(cursor_, record);
                    id = record->GetID();
                    int32_t position = 0;
                    // IDs must be nonzero and unique. The search also sets position for the insert
                    // below, but it does not run when id is 0.
                    if (id == 0 || FindRecordID(id, position)) {
                        const std::string line = "Record ID " + std::to_string(id) +
                                                 " for physical record # " + std::to_string(n) +
                                                 " is invalid";
                        if (verifyOnly) {
                            cursor_.Callbacks().DoLog(line);
                            // A verification may not draw IDs from the header, so it counts along
                            // in a local variable, starting at 1 again after the maximum. That
                            // number stands in for the bad ID in the list and in later messages.
                            workingNextID = workingNextID == INT32_MAX ? 1 : workingNextID + 1;
                            id = workingNextID;
                        } else {
                            cursor_.Callbacks().DoLog(line + ", error fixed");
                            id = cursor_.Header().GetNextRecordID();
                            record->SetID(id);
                        }
                        result = false;
                        // The replaced ID belongs elsewhere in the list than the old one, so its
                        // position is looked up again; otherwise the list would lose its order.
                        FindRecordID(id, position);
                    }
                    RepairRecordIDs.insert(RepairRecordIDs.begin() + position, id);
                    highestID = std::max(highestID, id);
                    if (record->GetStatus() == kRecordLive) {
                        const TMD5Digest hash = cursor_.CalcRecordHash(record->Data());
                        if (hash != record->GetHash()) {
                            const std::string line = "Checksum for physical record # " + Ref(n, id) +
                                                     " is invalid and " + "the data is most likely corrupted";
                            if (verifyOnly) {
                                cursor_.Callbacks().DoLog(line);
                            } else {
                                cursor_.Callbacks().DoLog(line + ", error fixed");
                                record->SetHash(hash);
                            }
                            result = false;
                        }
                        ++active;
                        // One mismatch is enough to call for a full rebuild, so after the first
                        // one the key checks are skipped for all further records.
                        if (!forceIndexRebuild && indexesValid) {
                            try {
                                // The upper bound is included: with GetIndexCount() at 2, the
                                // indexes 0, 1 and 2 are checked.
                                for (uint8_t index = 0; index <= cursor_.GetIndexCount(); ++index) {
                                    cursor_.InternalSetIndexPos(index);
                                    cursor_.GetKeyValues(record->Data(), key.data());
                                    if (!TIndexDiagnostics(cursor_).VerifyIndexKey(key.data(), n)) {
                                        indexesValid = false;
                                        break;
                                    }
                                }
                            } catch (const std::exception&) {
                                indexesValid = false;
                            }
                            // Also reached after a failed check or an exception, so that the
                            // remaining steps and the next record do not run on a selected index.
                            cursor_.InternalSetIndexPos(kPhysicalIndexPos);
                        }
                        if (cursor_.HasAutoIncField()) {
                            for (uint16_t position2 = 1; position2 <= cursor_.fieldCount_; ++position2) {
                                const TFieldDefinition* field =
                                    cursor_.DataFile().GetFieldDefinitionByPos(position2);
                                if (!field || field->DataType != NativeType::Integer ||
                                    field->SubType != NativeSubType::AutoInc)
                                    continue;
                                const uint8_t* value = record->Data() + field->Offset;
                                const int32_t number = ReadInt32LE(value + 1);
                                // Null and 0 do not count as assigned values. Negative numbers
                                // have no effect either, as the maximum starts at 0.
                                if (value[0] != FieldIsNull && number != 0)
                                    highestAutoInc = std::max(highestAutoInc, number);
                            }
                        }
                        if (hasBlobs) checkBlobs(record, n, id);
                        // Asked again, because the key check above may have cleared the flag for
                        // this same record.
                        if (!forceIndexRebuild && indexesValid) {
                            try {
                                if (!cursor_.Words().VerifyRecordKeys(record->Data(), n))
                                    indexesValid = false;
                            } catch (const std::exception&) {
                                indexesValid = false;
                            }
                        }
                    } else {
                        if (undeleteRecords) {
                            record->SetStatus(kRecordLive);
                            ++active;
                        } else if (!verifyOnly) {
                            // In a repair, a record that stays deleted is handed to the free chain
                            // here, one after the other in physical order.
                            cursor_.FreeChains().SetNextFreeRecord(record);
                        }
                        if (hasBlobs) checkBlobs(record, n, id);
                    }
                } catch (const std::exception& e) {
                    cursor_.Callbacks().DoLog("Unexpected error '" + std::string(e.what()) + "'" + pass +
                                              Tail(n, id, goOn));
                    result = false;
                }
                // Repeated for the exception path, which can leave the block above at any point.
                cursor_.InternalSetIndexPos(kPhysicalIndexPos);
                records.At(n, cursor_.Header().GetPhysicalRecordsUsed());
            }
            records.Finish();
        }

        // The trees of every index hold exactly the active records.
        if (indexesValid) {
            const uint8_t count = cursor_.GetIndexCount();
            TStepReporter pages(cursor_, verifyOnly ? "Verifying index data" : "Repairing index data");
            // Without live records there are no keys to compare, so the trees are not walked. The
            // loop also ends at the first invalid tree.
            for (uint8_t index = 0; index <= count && indexesValid && active > 0; ++index) {
                try {
                    cursor_.InternalSetIndexPos(index);
                    // Starts at the root page of the selected index and passes the number of live
                    // records as the count of keys the tree must hold.
                    if (!TIndexDiagnostics(cursor_).VerifyNextIndexPage(cursor_.Header().GetRootPageNumber(),
                                                                        nullptr, active))
                        indexesValid = false;
                } catch (const std::exception&) {
                    indexesValid = false;
                }
                if (count > 0) pages.At(index, count);
            }
            cursor_.InternalSetIndexPos(kPhysicalIndexPos);
            if (count > 0) pages.Finish();
        }

        // Reached by a forced rebuild or by any doubt raised so far. A verification only reports
        // here and leaves the indexes as they are.
        if (forceIndexRebuild || !indexesValid) {
            if (verifyOnly) {
                cursor_.Callbacks().DoLog("Indexes do not match record data and are invalid");
            } else {
                if (!forceIndexRebuild)
                    cursor_.Callbacks().DoLog(
                        "Indexes do not match record data and are invalid, starting to fix indexes");
                // The word rules live in the index file: written again after it is emptied.
                cursor_.Words().LoadParams();
                cursor_.Words().MarkParamsChanged();
                TTableOperations(cursor_).EmptyIndex();
                cursor_.InternalSetIndexPos(kPhysicalIndexPos);
                TStepReporter rebuild(cursor_,
                                      forceIndexRebuild ? "Rebuilding indexes" : "Repairing indexes");
                const uint8_t count = cursor_.GetIndexCount();
                for (int32_t n = 1; n <= cursor_.Header().GetPhysicalRecordsUsed(); ++n) {
                    int32_t id = 0;
                    try {
                        TRecord* record = FetchRecord(n);
                        TRecordHold hold(cursor_, record);
                        id = record->GetID();
                        if (record->GetStatus() == kRecordDeleted) {
                            rebuild.At(n, cursor_.Header().GetPhysicalRecordsUsed());
                            continue;
                        }
                        try {
                            // All unique indexes are tested before the first key is added. If
                            // testing and adding were mixed, a collision in a later index would
                            // leave keys of the rejected record in the earlier ones.
                            for (uint8_t index = 0; index <= count; ++index) {
                                if (!cursor_.IsUniqueIndex(index)) continue;
                                cursor_.InternalSetIndexPos(index);
                                cursor_.GetKeyValues(record->Data(), key.data());
                                if (cursor_.TreeWriter().CheckForKeyViolation(key.data()))
                                    cursor_.TreeWriter().RaiseKeyViolationError();
                            }
                            for (uint8_t index = 0; index <= count; ++index) {
                                cursor_.InternalSetIndexPos(index);
                                cursor_.GetKeyValues(record->Data(), key.data());
                                cursor_.TreeWriter().AddIndexKey(key.data(), n);
                            }
                            cursor_.Words().CreateRecordKeys(record->Data(), n);
                        } catch (const std::exception& e) {
                            // Only a key violation costs the record. Other errors go to the outer
                            // handler, which logs them and leaves the record live. Physical order
                            // decides who stays: if records 4 and 9 share a unique key, 4 is
                            // already in the index when 9 is tested, so 9 is deleted.
                            if (TDataEngine::ConvertExceptionToCode(e) != QDB_KEYVIOL) throw;
                            cursor_.Callbacks().DoLog("Error rebuilding index keys for physical record # " +
                                                      Tail(n, id, "error fixed but physical record deleted"));
                            cursor_.InternalSetIndexPos(kPhysicalIndexPos);
                            // Before the memos go: their words are read from them.
                            cursor_.Words().RemoveRecordKeys(record->Data());
                            cursor_.InternalSetIndexPos(kPhysicalIndexPos);
                            if (hasBlobs) {
                                cursor_.Blobs().DeleteAllBlobs(record->Data());
                                cursor_.Blobs().SaveSlotBlobs(record->Data(), nullptr);
                            }
                            cursor_.FreeChains().SetNextFreeRecord(record);
                            // Keeps the count in step with the deletion; it is compared with the
                            // stored record count at the end and replaces it.
                            --active;
                            result = false;
                        }
                    } catch (const std::exception& e) {
                        cursor_.Callbacks().DoLog("Unexpected error '" + std::string(e.what()) + "'" +
                                                  " during rebuild of index keys for physical record # " +
                                                  Tail(n, id, "continuing with repair"));
                        result = false;
                    }
                    cursor_.InternalSetIndexPos(kPhysicalIndexPos);
                    rebuild.At(n, cursor_.Header().GetPhysicalRecordsUsed());
                }
                rebuild.Finish();
            }
            // A forced rebuild was asked for and is not a fault, so it does not by itself turn the
            // result false.
            if (!forceIndexRebuild) {
                if (!verifyOnly) cursor_.Callbacks().DoLog("Invalid indexes fixed");
                result = false;
            }
        }

        // Header counters.
        if (verifyOnly) {
            // The stored last ID must not be below an ID in use, or a new record could get one
            // that exists. A counter of 40 with a highest ID of 52 is reported. At the maximum
            // there is no next ID left.
            if (workingNextID < highestID || workingNextID == INT32_MAX) {
                cursor_.Callbacks().DoLog("Invalid next available record ID of " +
                                          std::to_string(workingNextID));
                result = false;
            }
        } else if (cursor_.Header().GetLastRecordID() < highestID || lastIDAtStart == INT32_MAX) {
            cursor_.Callbacks().DoLog("Invalid next available record ID of " +
                                      std::to_string(cursor_.Header().GetLastRecordID()) + ", error fixed");
            cursor_.Header().SetLastRecordID(highestID);
            result = false;
        }
        const int32_t lastAutoInc = cursor_.GetLastAutoIncID();
        // The same rule for auto-increment values: a stored value of 15 with 20 found in a record
        // is reported, and a repair sets it to 20.
        if (lastAutoInc < highestAutoInc || lastAutoInc == INT32_MAX) {
            cursor_.Callbacks().DoLog("Invalid next available auto-increment value of " +
                                      std::to_string(lastAutoInc) + (verifyOnly ? "" : ", error fixed"));
            if (!verifyOnly) cursor_.Header().SetLastAutoIncID(highestAutoInc);
            result = false;
        }
        const int32_t count = cursor_.DataFile().GetRecordCount();
        // With undeleted records a difference is expected: 10 counted before and 3 brought back
        // make 13. It is logged as an adjustment, but the result still becomes false.
        if (count != active) {
            if (undeleteRecords) {
                cursor_.Callbacks().DoLog("Record count adjusted to reflect undeleted records");
                cursor_.DataFile().SetRecordCount(active);
            } else {
                cursor_.Callbacks().DoLog("Invalid total record count of " + std::to_string(count) +
                                          (verifyOnly ? "" : ", error fixed"));
                if (!verifyOnly) cursor_.DataFile().SetRecordCount(active);
            }
            result = false;
        }
        cursor_.Callbacks().DoLog(mode + " of table " + table + " " + "completed at " + Now());
        // Done inside the try, so that a failed write takes the error path below instead of
        // passing as a completed repair.
        if (!verifyOnly) cursor_.FlushBuffers(true, true, true, true, false);
    } catch (...) {
        // An error while closing is swallowed here, so that the caller gets the error that ended
        // the run and not one that followed from it.
        try {
            cursor_.CloseCursor(true);
        } catch (const std::exception&) {
        }
        cursor_.RepairMode = false;
        throw;
    }
    cursor_.CloseCursor(true);
    cursor_.RepairMode = false;
    return result;
}

}  // namespace qdb
