// Building the tree of a new index over the records a table already holds.
//
// The keys of all live records are read once in physical order, sorted in
// memory and written leaf by leaf from the left, each level of branch pages
// then built from the first keys of the level below. Inserting key by key
// would descend the tree for every record through a cache of a few pages,
// reading and writing nearly every page again for each key.
//
// The outcome for every record (kept, duplicate of a unique key, key not
// built) is known before anything is written; the progress reports and the
// data-lost questions are then given record by record in physical order,
// exactly as a build by insertion gives them, and a declined build writes no
// page at all. A table whose keys would not fit the memory budget is built
// by insertion.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TPage.h"

namespace qdb {

namespace {

constexpr uint8_t kDataLostUnknown = 0;
constexpr uint8_t kDataLostKeyViolation = 1;
// Key bytes a build may hold in memory; beyond it the keys are inserted one by one.
constexpr int64_t kIndexBuildMemoryBudget = int64_t(64) << 20;

}  // namespace

// What the build does with each record number.
enum class TIndexMaintenance::TBuildOutcome : uint8_t { Absent, Kept, Duplicate, Failed };

// Progress of a build by record number: a report whenever the percentage has
// grown by the session's step since the last one, and 100 at the end.
class TIndexMaintenance::TBuildProgress {
  public:
    TBuildProgress(TDataCursor& cursor, int32_t used)
        : cursor_(cursor),
          used_(used),
          step_(std::max<uint16_t>(
              1, cursor.GetDataSession() ? cursor.GetDataSession()->GetProgressPercent() : 100)),
          reported_(-int32_t(step_)) {}

    void Report(int32_t record) {
        const int32_t percent = int32_t(int64_t(record) * 100 / used_);
        if (reported_ + step_ > percent) return;
        reported_ = percent;
        cursor_.Callbacks().DoProgress(uint16_t(percent));
    }
    void Finish() {
        if (reported_ != 100) cursor_.Callbacks().DoProgress(100);
    }

  private:
    TDataCursor& cursor_;
    int32_t used_;
    uint16_t step_;
    int32_t reported_;
};

// The keys of one level on their way into pages, and the first key, page
// number and key count of every page written, for the level above.
class TIndexMaintenance::TIndexLevelWriter {
  public:
    TIndexLevelWriter(TDataCursor& cursor, bool leaves) : cursor_(cursor), leaves_(leaves) {}
    ~TIndexLevelWriter() {
        cursor_.PutPage(previous_);
        cursor_.PutPage(current_);
    }
    TIndexLevelWriter(const TIndexLevelWriter&) = delete;
    TIndexLevelWriter& operator=(const TIndexLevelWriter&) = delete;

    void Add(const uint8_t* key, int32_t number, int32_t count) {
        if (!current_) StartPage();
        if (Append(key, number, count)) return;
        ClosePage();
        StartPage();
        // A single entry always fits: the key size is at most a third of a page.
        if (!Append(key, number, count)) Raise();
    }

    // Writes the last page; a level of one page becomes the root.
    void Finish() {
        if (!current_) return;
        if (pages_ == 1) {
            current_->SetPageType(leaves_ ? kPageRootLeaf : kPageRoot);
            cursor_.Header().SetRootPageNumber(current_->Number());
            ClosePage();
            return;
        }
        BalanceLastBranch();
        ClosePage();
    }

    int32_t Pages() const { return pages_; }
    const std::vector<uint8_t>& FirstKeys() const { return firstKeys_; }
    const std::vector<int32_t>& Numbers() const { return numbers_; }
    const std::vector<int32_t>& Counts() const { return counts_; }

  private:
    [[noreturn]] void Raise() { cursor_.Raise(QDB_INDEXCORRUPT); }

    void StartPage() {
        TPage* page = cursor_.TreeWriter().TakeFreePage();
        page->SetPageType(leaves_ ? kPageLeaf : kPageInterior);
        if (current_) {
            current_->SetRightNumber(page->Number());
            page->SetLeftNumber(current_->Number());
        }
        cursor_.PutPage(previous_);
        previous_ = current_;
        current_ = page;
        ++pages_;
    }

    // False, with the page as it was, when the entry does not fit.
    bool Append(const uint8_t* key, int32_t number, int32_t count) {
        return current_->AppendEntry(key, number, count);
    }

    void ClosePage() {
        const uint16_t size = current_->KeySize();
        if (current_->GetNumberOfKeys() == 0) Raise();
        firstKeys_.insert(firstKeys_.end(), current_->GetKey(1), current_->GetKey(1) + size);
        numbers_.push_back(current_->Number());
        counts_.push_back(current_->GetTotalLowerKeyCount());
    }

    // A branch page holds at least half its capacity: the last one takes
    // entries from its full left neighbour, whose entry for the level above
    // was taken already.
    void BalanceLastBranch() {
        if (leaves_ || !previous_) return;
        const int32_t last = current_->GetNumberOfKeys();
        const int32_t before = previous_->GetNumberOfKeys();
        if (last >= current_->GetMaximumKeys() / 2) return;
        const int32_t total = last + before;
        const int32_t moved = before - (total - total / 2);
        if (moved <= 0) return;
        const size_t width = size_t(current_->EntrySize());
        std::vector<uint8_t> entries(previous_->Entry(before - moved + 1),
                                     previous_->Entry(before - moved + 1) + size_t(moved) * width);
        current_->SetNumberOfKeys(uint16_t(last + moved));
        std::memmove(current_->Entry(moved + 1), current_->Entry(1), size_t(last) * width);
        std::memcpy(current_->Entry(1), entries.data(), entries.size());
        previous_->SetNumberOfKeys(uint16_t(before - moved));
        current_->RecalculateTotalCompressedSize();
        previous_->RecalculateTotalCompressedSize();
        counts_.back() = previous_->GetTotalLowerKeyCount();
    }

    TDataCursor& cursor_;
    bool leaves_;
    TPage* previous_ = nullptr;
    TPage* current_ = nullptr;
    int32_t pages_ = 0;
    std::vector<uint8_t> firstKeys_;
    std::vector<int32_t> numbers_;
    std::vector<int32_t> counts_;
};

bool TIndexMaintenance::BuildNewIndex(uint8_t number, std::string_view name, bool removeDuplicates,
                                      std::vector<int32_t>& duplicates) {
    cursor_.InternalSetIndexPos(number);
    const int64_t keyBytes = int64_t(std::max(cursor_.GetTotalRecordCount(), 0)) * cursor_.keySize_;
    if (keyBytes > kIndexBuildMemoryBudget)
        return InsertNewIndexKeys(number, name, removeDuplicates, duplicates);

    TNewIndexKeys keys;
    CollectNewIndexKeys(number, keys);
    cursor_.InternalSetIndexPos(number);
    const std::vector<uint32_t> order = SortNewIndexKeys(keys);
    std::vector<TBuildOutcome> outcome(size_t(keys.used) + 1, TBuildOutcome::Absent);
    for (int32_t record : keys.live) outcome[size_t(record)] = TBuildOutcome::Kept;
    for (const auto& failure : keys.failures) outcome[size_t(failure.first)] = TBuildOutcome::Failed;
    if (cursor_.IndexFile().GetIndexDefinition(number).Unique)
        for (size_t i = 1; i < order.size(); ++i)
            if (cursor_.CompareKeys(keys.Key(order[i - 1]), keys.Key(order[i]), cursor_.keySize_) == 0)
                outcome[size_t(keys.records[order[i]])] = TBuildOutcome::Duplicate;

    // Questions and progress in physical order, as the insertion gives them.
    bool continueBuild = true;
    bool stopAsking = false;
    TBuildProgress progress(cursor_, keys.used);
    size_t nextFailure = 0;
    for (int32_t r = 1; r <= keys.used && continueBuild; ++r) {
        const TBuildOutcome result = outcome[size_t(r)];
        if (result == TBuildOutcome::Absent) continue;
        if (result != TBuildOutcome::Kept) {
            try {
                if (result == TBuildOutcome::Failed)
                    std::rethrow_exception(keys.failures[nextFailure++].second);
                if (!removeDuplicates) cursor_.TreeWriter().RaiseKeyViolationError();
                duplicates.push_back(r);
            } catch (const std::exception& e) {
                AnswerBuildFailure(e, name, r, continueBuild, stopAsking, duplicates);
            }
        }
        progress.Report(r);
    }
    if (continueBuild) {
        progress.Finish();
        cursor_.InternalSetIndexPos(number);
        LoadNewIndexKeys(keys, order, outcome);
    }
    cursor_.InternalSetIndexPos(kPhysicalIndexPos);
    return continueBuild;
}

// Every live record's key for index number, in physical order. A key that
// cannot be built is noted with its error, as the build by insertion meets it.
void TIndexMaintenance::CollectNewIndexKeys(uint8_t number, TNewIndexKeys& keys) {
    keys.keySize = cursor_.keySize_;
    keys.used = cursor_.Header().GetPhysicalRecordsUsed();
    const size_t expected = size_t(std::max(cursor_.GetTotalRecordCount(), 0));
    keys.bytes.reserve(expected * cursor_.keySize_);
    keys.records.reserve(expected);
    keys.live.reserve(expected);
    std::vector<uint8_t> key(kMaxKeySize);
    for (int32_t r = 1; r <= keys.used; ++r) {
        cursor_.InternalSetIndexPos(kPhysicalIndexPos);
        // Read-ahead counts the slots from here on.
        cursor_.currentPhysicalRecord_ = r;
        TRecord* slot = nullptr;
        while (!cursor_.GetRecord(r, true, kDirectionForward, slot, true)) {
        }
        TRecordHold hold(cursor_, slot);
        if (slot->GetStatus() == kRecordDeleted) continue;
        keys.live.push_back(r);
        try {
            cursor_.InternalSetIndexPos(number);
            cursor_.GetKeyValues(slot->Data(), key.data());
        } catch (const std::exception&) {
            keys.failures.emplace_back(r, std::current_exception());
            continue;
        }
        keys.bytes.insert(keys.bytes.end(), key.data(), key.data() + keys.keySize);
        keys.records.push_back(r);
    }
}

// Positions of the keys in index order; equal keys in physical order.
std::vector<uint32_t> TIndexMaintenance::SortNewIndexKeys(const TNewIndexKeys& keys) const {
    std::vector<uint32_t> order(keys.records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = cursor_.CompareKeys(keys.Key(a), keys.Key(b), keys.keySize);
        return c != 0 ? c < 0 : keys.records[a] < keys.records[b];
    });
    return order;
}

// Writes the kept keys into the empty active index, bottom up.
void TIndexMaintenance::LoadNewIndexKeys(const TNewIndexKeys& keys, const std::vector<uint32_t>& order,
                                         const std::vector<TBuildOutcome>& outcome) {
    std::vector<uint8_t> firstKeys;
    std::vector<int32_t> numbers, counts;
    {
        TIndexLevelWriter leaves(cursor_, true);
        for (uint32_t i : order) {
            const int32_t record = keys.records[i];
            if (outcome[size_t(record)] == TBuildOutcome::Kept) leaves.Add(keys.Key(i), record, 0);
        }
        leaves.Finish();
        if (leaves.Pages() <= 1) return;
        firstKeys = leaves.FirstKeys();
        numbers = leaves.Numbers();
        counts = leaves.Counts();
    }
    for (int32_t level = 2; numbers.size() > 1; ++level) {
        if (level > kMaxIndexLevels) cursor_.Raise(QDB_INDEXCORRUPT);
        TIndexLevelWriter branches(cursor_, false);
        for (size_t i = 0; i < numbers.size(); ++i)
            branches.Add(firstKeys.data() + i * keys.keySize, numbers[i], counts[i]);
        branches.Finish();
        firstKeys = branches.FirstKeys();
        numbers = branches.Numbers();
        counts = branches.Counts();
    }
}

void TIndexMaintenance::LoadAllNewIndexKeys(const TNewIndexKeys& keys) {
    std::vector<uint32_t> order(keys.records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    bool sorted = true;
    for (size_t i = 1; i < order.size() && sorted; ++i) {
        const int c = cursor_.CompareKeys(keys.Key(uint32_t(i - 1)), keys.Key(uint32_t(i)), keys.keySize);
        sorted = c < 0 || (c == 0 && keys.records[i - 1] < keys.records[i]);
    }
    if (!sorted) order = SortNewIndexKeys(keys);
    std::vector<TBuildOutcome> outcome(size_t(keys.used) + 1, TBuildOutcome::Absent);
    for (int32_t record : keys.records) outcome[size_t(record)] = TBuildOutcome::Kept;
    LoadNewIndexKeys(keys, order, outcome);
}

// The build by insertion: every live record's key through the B-tree's
// ordinary insert, for tables whose keys are too many to sort in memory.
bool TIndexMaintenance::InsertNewIndexKeys(uint8_t number, std::string_view name, bool removeDuplicates,
                                           std::vector<int32_t>& duplicates) {
    bool continueBuild = true;
    bool stopAsking = false;
    const bool unique = cursor_.IndexFile().GetIndexDefinition(number).Unique;
    std::vector<uint8_t> key(kMaxKeySize);
    const int32_t used = cursor_.Header().GetPhysicalRecordsUsed();
    TBuildProgress progress(cursor_, used);
    for (int32_t r = 1; r <= used && continueBuild; ++r) {
        cursor_.InternalSetIndexPos(kPhysicalIndexPos);
        // Read-ahead counts the slots from here on.
        cursor_.currentPhysicalRecord_ = r;
        TRecord* slot = nullptr;
        while (!cursor_.GetRecord(r, true, kDirectionForward, slot, true)) {
        }
        TRecordHold hold(cursor_, slot);
        if (slot->GetStatus() == kRecordDeleted) continue;
        try {
            cursor_.InternalSetIndexPos(number);
            cursor_.GetKeyValues(slot->Data(), key.data());
            if (unique && cursor_.TreeWriter().CheckForKeyViolation(key.data())) {
                if (!removeDuplicates) cursor_.TreeWriter().RaiseKeyViolationError();
                duplicates.push_back(r);
            } else {
                cursor_.TreeWriter().AddIndexKey(key.data(), r);
            }
        } catch (const std::exception& e) {
            AnswerBuildFailure(e, name, r, continueBuild, stopAsking, duplicates);
        }
        progress.Report(r);
    }
    cursor_.InternalSetIndexPos(kPhysicalIndexPos);
    if (continueBuild) progress.Finish();
    return continueBuild;
}

// The failure of one record's step, inside its handler: a duplicate of a
// unique key is asked about and the record removed when the build goes on;
// any other error is asked about and the record left out.
void TIndexMaintenance::AnswerBuildFailure(const std::exception& e, std::string_view name, int32_t record,
                                           bool& continueBuild, bool& stopAsking,
                                           std::vector<int32_t>& duplicates) {
    const uint16_t code = TDataEngine::ConvertExceptionToCode(e);
    // Without anyone to ask, nothing is given up silently: the build
    // fails with the error and the table keeps its old indexes.
    if (!stopAsking && !cursor_.Callbacks().HasDataLostCallback()) throw;
    if (code == QDB_KEYVIOL) {
        if (!stopAsking)
            cursor_.Callbacks().DoDataLost(kDataLostKeyViolation, name, continueBuild, stopAsking);
        if (continueBuild) duplicates.push_back(record);
    } else if (!stopAsking) {
        cursor_.Callbacks().DoDataLost(kDataLostUnknown, {}, continueBuild, stopAsking);
    }
}

}  // namespace qdb
