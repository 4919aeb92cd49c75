#include "dbengine/core/TBufferedFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_set>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

bool UsesStrictChangeDetection(TCursorFileServices& cursor) {
    TDataSession* session = cursor.GetDataSession();
    return session && session->StrictChangeDetection();
}

}  // namespace

namespace {
constexpr uint32_t kFirstSlotBits = 4;
// Places of the hash table per cached buffer at least. Half full, probe runs
// stay short, and a transaction that caches every slot it appends grows and
// clears half the table memory that a quarter-full one would.
constexpr size_t kSlotsPerBuffer = 2;
// A run at least this long that is more holes than buffers is closed up or
// handed to the table, so that it never holds much more than its buffers.
constexpr size_t kRunSlack = 64;
// Bytes of write buffer kept between flushes.
constexpr int32_t kKeptWriteBufferSize = 65536;
}  // namespace

TBufferedFile::TSlots::TSlots(size_t size) : size_(size) {
    if (size > 0 && !(slots_ = static_cast<TSlot*>(std::calloc(size, sizeof(TSlot))))) throw std::bad_alloc();
}

TBufferedFile::TBufferedFile(TDataEngine& engine, TTableFileServices& table)
    : TEngineFile(engine, &table),
      table_(table),
      remote_(table.GetIsRemote()),
      slots_(size_t(1) << kFirstSlotBits),
      slotShift_(32 - kFirstSlotBits) {}

TBufferedFile::~TBufferedFile() {
    if (!remote_) CloseFile();
    ResizeReadBuffer(0);
    ResizeWriteBuffer(0);
}

void TBufferedFile::OpenFile() {
    if (!Opened()) TEngineFile::OpenFile();
}

void TBufferedFile::CreateFile() {
    TEngineFile::CreateFile();
}

void TBufferedFile::CloseFile() {
    // Without keeping spares: the file kind may be gone already (the destructor closes).
    if (Opened()) ClearBuffers(false);
    spare_.clear();
    buffersOwnBytes_ = false;
    TEngineFile::CloseFile();
}

void TBufferedFile::RaiseCorrupt() {
    CorruptError();
    // A file kind whose error returned: still never go on with a broken cache.
    Engine().RaiseError(QDB_FILECORRUPT, {}, {}, GetProperDataDirectoryName(), GetTableName());
}

int32_t TBufferedFile::GetReadAheadBuffers(TCursorFileServices* /*cursor*/, uint8_t /*direction*/) {
    return 1;
}

// --- Lookup ------------------------------------------------------------------------------

bool TBufferedFile::FindFirstBuffer(int32_t number, TBuffer*& buffer) {
    buffer = nullptr;
    TBuffer* b = mruHead_;
    for (int n = GetMRUBuffers(); b && n > 0; --n, b = b->next_) {
        if (b->number_ == number) {
            buffer = b;
            return true;
        }
    }
    return false;
}

TBuffer* TBufferedFile::Lookup(int32_t number) const {
    if (InRun(number)) return run_[uint32_t(number) - uint32_t(runFirst_)];
    const size_t mask = slots_.size() - 1;
    for (size_t i = HomeSlot(number);; i = (i + 1) & mask) {
        const TSlot& slot = slots_[i];
        if (slot.number == number) return slot.buffer;
        if (slot.number == 0) return nullptr;
    }
}

TBuffer* TBufferedFile::CachedBuffer(int32_t number) const {
    return number > 0 ? Lookup(number) : nullptr;
}

bool TBufferedFile::InCache(int32_t first, int32_t last) const {
    for (int32_t number = first; number <= last; ++number)
        if (CachedBuffer(number) == nullptr) return false;
    return true;
}

// Linear probing, kept at most half full (kSlotsPerBuffer).
void TBufferedFile::HashInsert(TBuffer* buffer) {
    RoomForOneMore();
    const size_t i = FindSlot(buffer->number_);
    if (slots_[i].number != 0) RaiseCorrupt();
    slots_[i] = TSlot{buffer->number_, buffer};
    hashTop_ = std::max(hashTop_, buffer->number_);
    ++count_;
}

void TBufferedFile::Reenter(const TSlots& old) {
    const size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.number == 0) continue;
        size_t i = HomeSlot(slot.number);
        while (slots_[i].number != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void TBufferedFile::RoomForOneMore() {
    if (size_t(count_ - runCount_ + 1) * kSlotsPerBuffer <= slots_.size()) return;
    TSlots old(slots_.size() * 2);
    old.swap(slots_);
    --slotShift_;
    Reenter(old);
}

size_t TBufferedFile::FindSlot(int32_t number) const {
    const size_t mask = slots_.size() - 1;
    size_t i = HomeSlot(number);
    while (slots_[i].number != 0 && slots_[i].number != number) i = (i + 1) & mask;
    return i;
}

// One probe finds the block or the free place it takes. Making a buffer
// without recycling one leaves the table as it was, so the place stays free;
// a recycled victim's erase may have moved entries, and the block goes in anew.
TBuffer* TBufferedFile::FindOrMakeBuffer(uint8_t kind, int32_t number, int32_t readBytes, bool& made,
                                         bool appended) {
    if (InRun(number) || (appended && RunTakesAppended(number))) {
        size_t at = uint32_t(number) - uint32_t(runFirst_);
        made = at == run_.size() || !run_[at];
        if (!made) return run_[at];
        // Room first: a failed allocation leaves only a hole behind.
        if (at == run_.size()) run_.push_back(nullptr);
        TBuffer* fresh = GetNewBuffer(kind, number, readBytes);
        // Recycling a victim leaves holes in the run, never moves it.
        at = uint32_t(number) - uint32_t(runFirst_);
        if (at >= run_.size() || run_[at]) RaiseCorrupt();
        run_[at] = fresh;
        ++runCount_;
        ++count_;
        return fresh;
    }
    RoomForOneMore();
    const size_t i = FindSlot(number);
    made = slots_[i].number == 0;
    if (!made) return slots_[i].buffer;
    const int32_t before = count_;
    TBuffer* fresh = GetNewBuffer(kind, number, readBytes);
    if (count_ != before) {
        HashInsert(fresh);
        return fresh;
    }
    slots_[i] = TSlot{number, fresh};
    hashTop_ = std::max(hashTop_, number);
    ++count_;
    return fresh;
}

TBuffer* TBufferedFile::EraseBuffer(int32_t number) {
    if (!InRun(number)) return HashErase(number);
    TBuffer*& at = run_[uint32_t(number) - uint32_t(runFirst_)];
    TBuffer* erased = at;
    if (erased) {
        at = nullptr;
        --runCount_;
        --count_;
    }
    return erased;
}

// Recycling takes the least recently used blocks, the oldest appends, so
// that the holes of a run in use lie at its front.
bool TBufferedFile::RunTakesAppended(int32_t number) {
    if (run_.size() >= kRunSlack && run_.size() > 2 * size_t(runCount_)) {
        size_t front = 0;
        while (front < run_.size() && !run_[front]) ++front;
        if (front * 2 >= run_.size()) {
            run_.erase(run_.begin(), run_.begin() + std::ptrdiff_t(front));
            runFirst_ += int32_t(front);
        } else {
            ReleaseRun();
        }
    }
    // The file grew past the run some other way: a new run starts here.
    if (uint32_t(number) - uint32_t(runFirst_) > run_.size()) ReleaseRun();
    // A block that the table holds stays there, so that a buffer of the block
    // past the end is found, and refused, as ever.
    if (number <= hashTop_ && Lookup(number)) return false;
    if (run_.empty()) runFirst_ = number;
    return true;
}

void TBufferedFile::ReleaseRun() {
    if (runCount_ > 0) {
        // The table's room first, so that a failed allocation changes nothing.
        size_t size = slots_.size();
        while (size_t(count_) * kSlotsPerBuffer > size) size *= 2;
        if (size != slots_.size()) {
            TSlots old(size);
            old.swap(slots_);
            slotShift_ = SlotShift(size);
            Reenter(old);
        }
        for (TBuffer* buffer : run_) {
            if (!buffer) continue;
            const size_t i = FindSlot(buffer->number_);
            if (slots_[i].number != 0) RaiseCorrupt();
            slots_[i] = TSlot{buffer->number_, buffer};
            hashTop_ = std::max(hashTop_, buffer->number_);
        }
    }
    // A run as long as a large transaction's appends is not kept.
    std::vector<TBuffer*>().swap(run_);
    runFirst_ = 0;
    runCount_ = 0;
}

// Removes by shifting back the entries of the probe run behind the hole, so
// that no lookup ever stops early.
TBuffer* TBufferedFile::HashErase(int32_t number) {
    const size_t mask = slots_.size() - 1;
    size_t hole = HomeSlot(number);
    while (slots_[hole].number != number) {
        if (slots_[hole].number == 0) return nullptr;
        hole = (hole + 1) & mask;
    }
    TBuffer* erased = slots_[hole].buffer;
    for (size_t next = (hole + 1) & mask; slots_[next].number != 0; next = (next + 1) & mask) {
        const size_t home = HomeSlot(slots_[next].number);
        // Movable when its home is not inside (hole, next], cyclically.
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = TSlot{};
    --count_;
    return erased;
}

// A table too large for what the cache may hold is not cleared but replaced.
void TBufferedFile::HashClear() {
    count_ = 0;
    hashTop_ = 0;
    std::vector<TBuffer*>().swap(run_);
    runFirst_ = 0;
    runCount_ = 0;
    const size_t wanted = WantedSlots();
    if (slots_.size() <= wanted * 4) {
        std::memset(slots_.begin(), 0, slots_.size() * sizeof(TSlot));
        return;
    }
    TSlots(wanted).swap(slots_);
    slotShift_ = SlotShift(wanted);
}

size_t TBufferedFile::WantedSlots() const {
    size_t wanted = size_t(1) << kFirstSlotBits;
    while (wanted < size_t(std::max(count_, capacity_)) * kSlotsPerBuffer) wanted *= 2;
    return wanted;
}

uint32_t TBufferedFile::SlotShift(size_t size) {
    uint32_t bits = 0;
    while ((size_t(1) << bits) < size) ++bits;
    return 32 - bits;
}

// A table grown for a long transaction is cut back to what the cache now
// holds: lookups that land all over a table of millions of places each miss
// the processor's caches. True when the table was rebuilt.
bool TBufferedFile::ShrinkSlots() {
    const size_t wanted = WantedSlots();
    if (slots_.size() <= wanted * 4) return false;
    TSlots old(wanted);
    old.swap(slots_);
    slotShift_ = SlotShift(wanted);
    Reenter(old);
    return true;
}

void TBufferedFile::InsertAsFirstBuffer(TBuffer* buffer) {
    buffer->previous_ = nullptr;
    buffer->next_ = mruHead_;
    if (mruHead_) mruHead_->previous_ = buffer;
    mruHead_ = buffer;
    if (!mruTail_) mruTail_ = buffer;
}

void TBufferedFile::DeleteBuffer(TBuffer* buffer) {
    if (buffer->passed_) {
        // The passed run stays one piece at the tail.
        if (buffer == passedTop_) passedTop_ = buffer->next_;
        buffer->passed_ = false;
    }
    if (buffer->previous_)
        buffer->previous_->next_ = buffer->next_;
    else
        mruHead_ = buffer->next_;
    if (buffer->next_)
        buffer->next_->previous_ = buffer->previous_;
    else
        mruTail_ = buffer->previous_;
    buffer->next_ = buffer->previous_ = nullptr;
}

void TBufferedFile::MoveToFirstBuffer(TBuffer* buffer) {
    if (buffer == mruHead_) return;
    DeleteBuffer(buffer);
    InsertAsFirstBuffer(buffer);
}

// Resumes in front of the passed run; only when that finds nothing is the
// run looked at again (a buffer made clean behind the cache's back), so a
// search that ends in growing or flushing the cache costs what those cost.
// Without lookAgain the passed run is not looked at again: inside a
// transaction, where every changed buffer stays until the commit, that second
// walk over the whole cache would only confirm that it has to grow.
TBuffer* TBufferedFile::FindBufferToDelete(bool lookAgain) {
    for (;;) {
        const bool fromTail = !passedTop_;
        TBuffer* b = fromTail ? mruTail_ : passedTop_->previous_;
        while (b) {
            TBuffer* before = b->previous_;
            if (!b->Dirty && b->useCount_ == 0) {
                if (b->spared_ || b == mruHead_ || !b->KeepLonger()) return b;
                // Goes to the head, where this search meets it again last.
                b->spared_ = true;
                MoveToFirstBuffer(b);
            } else {
                b->passed_ = true;
                passedTop_ = b;
            }
            b = before;
        }
        if (fromTail || !lookAgain) return nullptr;
        ForgetPassedBuffers();
    }
}

void TBufferedFile::ForgetPassedBuffers() {
    for (TBuffer* b = passedTop_; b; b = b->next_) b->passed_ = false;
    passedTop_ = nullptr;
}

void TBufferedFile::ReturnPassedBuffer(TBuffer* buffer) {
    if (buffer == passedTop_) {
        passedTop_ = buffer->next_;
        buffer->passed_ = false;
        return;
    }
    TBuffer* top = passedTop_;
    DeleteBuffer(buffer);
    buffer->next_ = top;
    buffer->previous_ = top->previous_;
    if (top->previous_)
        top->previous_->next_ = buffer;
    else
        mruHead_ = buffer;
    top->previous_ = buffer;
}

// --- Getting a buffer ----------------------------------------------------------------------

bool TBufferedFile::GetBuffer(TCursorFileServices* cursor, uint8_t kind, int32_t number, bool readAhead,
                              uint8_t direction, TBuffer*& buffer) {
    return FetchBuffer(cursor, kind, number, readAhead && direction != kDirectionNone ? -1 : 1, direction,
                       buffer);
}

bool TBufferedFile::GetBufferRun(TCursorFileServices* cursor, uint8_t kind, int32_t number, int32_t count,
                                 uint8_t direction, TBuffer*& buffer) {
    return FetchBuffer(cursor, kind, number, direction != kDirectionNone ? std::max(1, count) : 1, direction,
                       buffer);
}

bool TBufferedFile::FetchBuffer(TCursorFileServices* cursor, uint8_t kind, int32_t number, int32_t readCount,
                                uint8_t direction, TBuffer*& buffer) {
    buffer = nullptr;
    ++changeMark_;
    if (number < 1) RaiseCorrupt();
    TBuffer* found = nullptr;
    if (number == GetIOBlocksUsed() + 1) {
        // The file grows: the new block exists only in memory until flushed.
        CheckMaxBuffers();
        bool made = false;
        found = FindOrMakeBuffer(kind, number, 0, made, true);
        if (!made) RaiseCorrupt();
        found->IncUseCount();
        ++cacheHits_;
        IncNextBuffer();
        NoteTouched(found);
        buffer = found;
        return true;
    }
    if (!FindFirstBuffer(number, found)) found = Lookup(number);
    if (found) {
        MoveToFirstBuffer(found);
        found->spared_ = false;
        ++cacheHits_;
    } else {
        // Before reading from the file make sure what we read is current;
        // under strict change detection the cursor holds the read lock already.
        if (cursor && !UsesStrictChangeDetection(*cursor) && cursor->InternalReadLockTable()) return false;
        int32_t count = 1;
        if (readCount != 1) {
            // Never past the last block going forward, never before block 1 going back.
            int32_t limit = direction == kDirectionForward ? GetIOBlocksUsed() + 1 - number : number;
            const int32_t wanted = readCount < 0 ? GetReadAheadBuffers(cursor, direction) : readCount;
            count = std::max(1, std::min(wanted, limit));
        }
        found = ReadBuffers(kind, number, count, direction);
    }
    if (!found || found->number_ != number) RaiseCorrupt();
    found->IncUseCount();
    NoteTouched(found);
    buffer = found;
    return true;
}

void TBufferedFile::PutBuffer(TBuffer* buffer) {
    if (!buffer) return;
    buffer->DecUseCount();
    if (buffer->passed_ && buffer->useCount_ == 0 && !buffer->Dirty) ReturnPassedBuffer(buffer);
}

TBuffer* TBufferedFile::GetNewBuffer(uint8_t kind, int32_t number, int32_t readBytes) {
    if (count_ < capacity_) return CreateNewBuffer(kind, number, readBytes);
    return ClearLastBuffer(kind, number, readBytes);
}

TBuffer* TBufferedFile::CreateNewBuffer(uint8_t kind, int32_t number, int32_t readBytes) {
    if (!spare_.empty() && spare_.back()->size_ >= GetBufferSize()) {
        pool_.push_back(std::move(spare_.back()));
        spare_.pop_back();
    } else {
        makingBuffer_ = true;
        std::unique_ptr<TBuffer> made;
        try {
            made = CreateBuffer();
        } catch (...) {
            makingBuffer_ = false;
            throw;
        }
        makingBuffer_ = false;
        pool_.push_back(std::move(made));
    }
    TBuffer* buffer = pool_.back().get();
    if (readBytes > 0) buffer->readOverwrites_ = std::min(buffer->size_, readBytes);
    buffer->Initialize(kind);
    buffer->SetNumber(number);
    InsertAsFirstBuffer(buffer);
    return buffer;
}

TBuffer* TBufferedFile::ClearLastBuffer(uint8_t kind, int32_t number, int32_t readBytes) {
    const bool inTransaction = table_.GetInTransaction();
    TBuffer* victim = FindBufferToDelete(!inTransaction);
    if (!victim && !inTransaction && FlushBuffers(true)) victim = FindBufferToDelete(true);
    if (!victim) {
        // Every buffer is dirty or in use: the cache grows, AdjustBuffers shrinks it later.
        // Growing by half at least keeps a long transaction from searching the
        // whole cache for every new block, and from searching it again at many
        // small steps; buffers are still made only as they are needed.
        capacity_ += std::max<int32_t>(GetBufferExpand(), capacity_ / 2);
        return CreateNewBuffer(kind, number, readBytes);
    }
    if (EraseBuffer(victim->number_) != victim) RaiseCorrupt();
    ForgetTouched(victim);
    MoveToFirstBuffer(victim);
    victim->spared_ = false;
    if (readBytes > 0) victim->readOverwrites_ = std::min(victim->size_, readBytes);
    victim->Initialize(kind);
    victim->SetNumber(number);
    return victim;
}

// --- Reading ---------------------------------------------------------------------------------

int32_t TBufferedFile::ReadBlocksUncached(int32_t number, int32_t count, uint8_t* bytes) {
    if (number < 1 || count < 1) return 0;
    int32_t got;
    {
        TEngineFileLock lock(*this);
        Seek(BlockOffset(number), kSeekFromStart);
        got = Read(bytes, count * GetIOBlockSize(), true);
    }
    ++reads_;
    bytesRead_ += got;
    return got;
}

TBuffer* TBufferedFile::ReadBuffers(uint8_t kind, int32_t number, int32_t count, uint8_t direction) {
    ++cacheMisses_;
    const int32_t blockSize = GetIOBlockSize();
    const int32_t bufferSize = GetBufferSize();
    const bool forward = direction <= kDirectionForward;
    const int32_t first = forward ? number : number - count + 1;

    // The window stays set while the blocks are placed, so that a flush made to
    // free a buffer leaves the blocks of this read alone.
    // The read buffer is kept for the next read.
    struct TWindow {
        TBufferedFile& file;
        ~TWindow() {
            file.readLength_ = 0;
            file.readOffset_ = 0;
        }
    } window{*this};
    readLength_ = count * blockSize;
    readOffset_ = BlockOffset(first);
    ResizeReadBuffer(readLength_);

    int32_t got;
    {
        TEngineFileLock lock(*this);
        Seek(readOffset_, kSeekFromStart);
        got = Read(readBuffer_, readLength_, true);
    }
    // Blocks may exist only in memory while nobody else can read the file: a
    // transaction's appends stay in the cache, unwritten, until it commits.
    if (got < readLength_ && !((Exclusive || table_.GetInTransaction()) &&
                               (table_.GetWritten() || InCache(first + got / blockSize, first + count - 1))))
        RaiseFileError(QDB_READERR);
    ++reads_;
    bytesRead_ += got;
    const int32_t arrived = got / blockSize;

    auto place = [&](int32_t block) {
        const uint8_t* bytes = readBuffer_ + int64_t(block - first) * blockSize;
        bool made = false;
        TBuffer* buffer = FindOrMakeBuffer(kind, block, bufferSize, made);
        // A changed or busy buffer is newer than the file.
        if (made || (!buffer->Dirty && buffer->useCount_ == 0)) buffer->Read(bytes);
        return buffer;
    };
    // The walk ends with the requested block, which lands at the MRU head with
    // the read-ahead blocks behind it.
    TBuffer* result = nullptr;
    if (forward) {
        for (int32_t block = number + arrived - 1; block >= number; --block) result = place(block);
    } else {
        for (int32_t block = first; block <= std::min(number, first + arrived - 1); ++block)
            result = place(block);
    }
    return result;
}

// --- Writing ---------------------------------------------------------------------------------

bool TBufferedFile::InReadWindow(int32_t number) {
    if (readLength_ <= 0) return false;
    const int64_t offset = BlockOffset(number);
    return offset >= readOffset_ && offset < readOffset_ + readLength_;
}

// A buffer in use stays listed, as it may change yet; so does one in the
// read window or one whose write fails, being still dirty. The list is
// closed up in one pass rather than entry by entry: moving the last entry
// into each hole would reach a buffer the pass has not come to yet.
bool TBufferedFile::FlushBuffers(bool force) {
    flushList_.clear();
    flushList_.reserve(touched_.size());
    size_t kept = 0;
    size_t i = 0;
    // The order of the flush list, seen as it is made.
    bool rising = true;
    bool falling = true;
    // On a raise, the entries not looked at yet close the gap behind the kept ones.
    auto closeUp = [&](size_t from) {
        for (; from < touched_.size(); ++from) Keep(touched_[from], kept);
        touched_.resize(kept);
    };
    for (; i < touched_.size(); ++i) {
        TBuffer* b = touched_[i];
        // The list and the buffers agree, or a freed buffer was left in it.
        if (b->touchedAt_ != int32_t(i)) {
            closeUp(i + 1);
            RaiseCorrupt();
        }
        if (b->useCount_ > 0) {
            if (!force && b->Dirty) {
                closeUp(i);
                RaiseCorrupt();
            }
        } else if (!b->Dirty) {
            b->touchedAt_ = -1;
            continue;
        } else if (!InReadWindow(b->number_)) {
            if (!flushList_.empty()) {
                rising = rising && b->number_ > flushList_.back()->number_;
                falling = falling && b->number_ < flushList_.back()->number_;
            }
            flushList_.push_back(b);
        }
        Keep(b, kept);
    }
    touched_.resize(kept);
    if (flushList_.empty()) return false;
    // Blocks are mostly handed out in order, forwards for appends and
    // backwards for a chain of freed records: those lists need no sort.
    if (falling)
        std::reverse(flushList_.begin(), flushList_.end());
    else if (!rising)
        std::sort(flushList_.begin(), flushList_.end(),
                  [](const TBuffer* a, const TBuffer* b) { return a->number_ < b->number_; });
    // Written buffers leave holes in the list, closed up once the writes end,
    // however they end.
    struct TCloseHoles {
        TBufferedFile& file;
        ~TCloseHoles() {
            size_t at = 0;
            for (TBuffer* b : file.touched_)
                if (b) file.Keep(b, at);
            file.touched_.resize(at);
        }
    } holes{*this};
    size_t start = 0;
    for (size_t k = 1; k <= flushList_.size(); ++k) {
        if (k == flushList_.size() || flushList_[k]->number_ != flushList_[k - 1]->number_ + 1) {
            WriteRun(start, k - start);
            start = k;
        }
    }
    // A write buffer of a few blocks is kept for the next flush, which comes
    // with every record written; a large one goes back at once.
    if (writeBufferSize_ > kKeptWriteBufferSize) ResizeWriteBuffer(0);
    // The written buffers are clean now, wherever the search went past them.
    ForgetPassedBuffers();
    return true;
}

int32_t TBufferedFile::GrowUncached() {
    const int32_t number = GetIOBlocksUsed() + 1;
    CheckMaxBuffers();
    if (Lookup(number)) RaiseCorrupt();
    ++changeMark_;
    IncNextBuffer();
    return number;
}

void TBufferedFile::WriteBlocksUncached(int32_t number, int32_t count, const uint8_t* bytes) {
    if (count < 1) return;
    if (number < 1 || number + count - 1 > GetIOBlocksUsed()) RaiseCorrupt();
    {
        TEngineFileLock lock(*this);
        Seek(BlockOffset(number), kSeekFromStart);
        Write(bytes, count * GetIOBlockSize());
    }
    table_.SetWritten(true);
    ++writes_;
}

bool TBufferedFile::KeepBlocks(uint8_t kind, int32_t number, int32_t count, const uint8_t* bytes,
                               bool written) {
    if (count < 1 || count_ + count > capacity_) return false;
    if (number < 1 || number + count - 1 > GetIOBlocksUsed()) RaiseCorrupt();
    for (int32_t k = 0; k < count; ++k)
        if (Lookup(number + k)) RaiseCorrupt();
    const int32_t blockSize = GetIOBlockSize();
    ++changeMark_;
    for (int32_t k = count - 1; k >= 0; --k) {
        bool made = false;
        TBuffer* buffer = FindOrMakeBuffer(kind, number + k, GetBufferSize(), made);
        if (!made) RaiseCorrupt();
        buffer->Read(bytes + int64_t(k) * blockSize);
        if (!written) {
            buffer->Dirty = true;
            NoteTouched(buffer);
        }
    }
    return true;
}

// One write for a run of consecutive blocks of the flush list.
void TBufferedFile::WriteRun(size_t first, size_t count) {
    const int32_t blockSize = GetIOBlockSize();
    const int32_t length = int32_t(count) * blockSize;
    // A flush's journal takes the run's blocks straight into its image,
    // without the run's own buffer and its copy (TWriteCapture::CapturedRoom).
    uint8_t* room = nullptr;
    if (Capture) {
        TEngineFileLock lock(*this);
        Seek(BlockOffset(flushList_[first]->number_), kSeekFromStart);
        room = WriteRoom(length);
    }
    if (room) {
        try {
            for (size_t k = 0; k < count; ++k) flushList_[first + k]->Write(room + int64_t(k) * blockSize);
        } catch (...) {
            Capture->TakeBackRoom();
            for (size_t k = 0; k < count; ++k) flushList_[first + k]->Dirty = true;
            throw;
        }
    } else {
        ResizeWriteBuffer(length);
        std::memset(writeBuffer_, 0, size_t(length));
        for (size_t k = 0; k < count; ++k)
            flushList_[first + k]->Write(writeBuffer_ + int64_t(k) * blockSize);
        try {
            TEngineFileLock lock(*this);
            Seek(BlockOffset(flushList_[first]->number_), kSeekFromStart);
            Write(writeBuffer_, length);
        } catch (...) {
            // Not on disk: the blocks stay changed so that nothing is lost.
            for (size_t k = 0; k < count; ++k) flushList_[first + k]->Dirty = true;
            throw;
        }
    }
    table_.SetWritten(true);
    ++writes_;
    // A hole that FlushBuffers closes up.
    for (size_t k = 0; k < count; ++k) {
        TBuffer* b = flushList_[first + k];
        touched_[size_t(b->touchedAt_)] = nullptr;
        b->touchedAt_ = -1;
    }
}

void TBufferedFile::NoteTouched(TBuffer* buffer) {
    if (buffer->touchedAt_ >= 0) return;
    buffer->touchedAt_ = int32_t(touched_.size());
    touched_.push_back(buffer);
}

void TBufferedFile::Keep(TBuffer* buffer, size_t& at) {
    if (buffer->touchedAt_ != int32_t(at)) {
        buffer->touchedAt_ = int32_t(at);
        touched_[at] = buffer;
    }
    ++at;
}

void TBufferedFile::ForgetTouched(TBuffer* buffer) {
    const int32_t at = buffer->touchedAt_;
    if (at < 0) return;
    TBuffer* last = touched_.back();
    touched_[size_t(at)] = last;
    last->touchedAt_ = at;
    touched_.pop_back();
    buffer->touchedAt_ = -1;
}

// --- Sizing and freeing --------------------------------------------------------------------

void TBufferedFile::FreeBuffers() {
    ClearBuffers(true);
}

void TBufferedFile::ClearBuffers(bool keepSpares) {
    ++changeMark_;
    HashClear();
    passedTop_ = nullptr;
    touched_.clear();
    if (keepSpares) {
        while (!pool_.empty()) {
            KeepSpare(std::move(pool_.back()));
            pool_.pop_back();
        }
    } else if (!AbandonBuffers()) {
        // Newest first: freed oldest first, the heap gives the memory back to
        // the system and the next long transaction faults it in again.
        while (!pool_.empty()) pool_.pop_back();
    }
    mruHead_ = nullptr;
    mruTail_ = nullptr;
    if (spare_.empty()) buffersOwnBytes_ = false;
}

// The memory serves only buffers the cache makes, each of which sits in the
// pool or among the spares until destroyed: when it has as many blocks out as
// those two hold, every buffer is in it, and none pinned means none holds
// anything else to free.
bool TBufferedFile::AbandonBuffers() {
    if (buffersOwnBytes_ || bufferMemory_.BlocksOut() != pool_.size() + spare_.size()) return false;
    if (!bufferMemory_.Abandon()) return false;
    for (auto& buffer : pool_) (void)buffer.release();
    for (auto& buffer : spare_) (void)buffer.release();
    pool_.clear();
    spare_.clear();
    return true;
}

// A dropped buffer is kept for the next one the cache creates, so that a
// long transaction, which grows the cache by a buffer for every block it
// changes, does not allocate them all again the next time. Bounded, so that
// what one large transaction needed is not held for the life of the table.
void TBufferedFile::KeepSpare(std::unique_ptr<TBuffer> buffer) {
    constexpr size_t kMaxSpareBuffers = 131072;
    constexpr int64_t kMaxSpareBytes = 16 * 1024 * 1024;
    if (!buffer || buffer->size_ < GetBufferSize()) return;
    const int64_t each = int64_t(buffer->allocated_) + int64_t(sizeof(TBuffer));
    if (spare_.size() >= kMaxSpareBuffers || int64_t(spare_.size() + 1) * each > kMaxSpareBytes) return;
    buffer->useCount_ = 0;
    buffer->Dirty = false;
    buffer->passed_ = false;
    buffer->touchedAt_ = -1;
    buffer->next_ = buffer->previous_ = nullptr;
    spare_.push_back(std::move(buffer));
}

// Drops the given buffers from the MRU list, the hash table and the pool in
// one pass over the pool. When half the cache or more goes, the hash table is
// built anew from the buffers that stay rather than emptied place by place,
// each erase shifting the probe run behind it.
void TBufferedFile::DropBuffers(const std::vector<TBuffer*>& victims) {
    if (victims.empty()) return;
    ++changeMark_;
    const bool rebuild = victims.size() * 2 >= size_t(count_);
    for (TBuffer* victim : victims) {
        DeleteBuffer(victim);
        if (!rebuild && EraseBuffer(victim->number_) != victim) RaiseCorrupt();
        ForgetTouched(victim);
        victim->dropping_ = true;
    }
    if (rebuild) RebuildSlotsWithout(victims.size());
    auto kept = std::partition(pool_.begin(), pool_.end(),
                               [](const std::unique_ptr<TBuffer>& b) { return !b->dropping_; });
    for (auto it = kept; it != pool_.end(); ++it) {
        (*it)->dropping_ = false;
        KeepSpare(std::move(*it));
    }
    pool_.erase(kept, pool_.end());
}

// Every cached buffer is both in the MRU list and in the table: once the
// dropped ones are off the list, the list holds exactly those that stay.
void TBufferedFile::RebuildSlotsWithout(size_t dropped) {
    if (size_t(count_) < dropped) RaiseCorrupt();
    const int32_t staying = count_ - int32_t(dropped);
    count_ = staying;
    TSlots(WantedSlots()).swap(slots_);
    slotShift_ = SlotShift(slots_.size());
    // The buffers that stay, of the run too, all go to the table.
    std::vector<TBuffer*>().swap(run_);
    runFirst_ = 0;
    runCount_ = 0;
    hashTop_ = 0;
    const size_t mask = slots_.size() - 1;
    int32_t entered = 0;
    for (TBuffer* b = mruHead_; b; b = b->next_) {
        if (++entered > staying) RaiseCorrupt();
        size_t i = HomeSlot(b->number_);
        while (slots_[i].number != 0) {
            if (slots_[i].number == b->number_) RaiseCorrupt();
            i = (i + 1) & mask;
        }
        slots_[i] = TSlot{b->number_, b};
        hashTop_ = std::max(hashTop_, b->number_);
    }
    if (entered != staying) RaiseCorrupt();
}

void TBufferedFile::DiscardBuffersFrom(int32_t number) {
    std::vector<TBuffer*> victims;
    for (const auto& buffer : pool_) {
        if (buffer->number_ < number) continue;
        if (buffer->useCount_ > 0) RaiseCorrupt();
        victims.push_back(buffer.get());
    }
    DropBuffers(victims);
}

void TBufferedFile::AdjustBuffers() {
    const int32_t target = CalculateCapacity();
    const size_t excess = count_ > std::max(target, 0) ? size_t(count_ - std::max(target, 0)) : 0;
    if (excess > 0) {
        // The least recently used clean buffers go, all in one pass: a cache
        // that grew in a long transaction shrinks in linear time.
        auto collect = [&] {
            std::vector<TBuffer*> victims;
            victims.reserve(excess);
            for (TBuffer* b = mruTail_; b && victims.size() < excess; b = b->previous_)
                if (!b->Dirty && b->useCount_ == 0) victims.push_back(b);
            return victims;
        };
        std::vector<TBuffer*> victims = collect();
        if (victims.size() < excess && !table_.GetInTransaction() && FlushBuffers(true)) victims = collect();
        // Set first, so that a hash table built anew for the buffers that stay
        // is built at its final size.
        capacity_ = std::max(count_ - int32_t(victims.size()), target);
        DropBuffers(victims);
    }
    capacity_ = std::max(count_, target);
    if (run_.size() >= kRunSlack && run_.size() > 2 * size_t(runCount_)) ReleaseRun();
    ShrinkSlots();
}

void TBufferedFile::InitializeBuffers() {
    cacheHits_ = 0;
    cacheMisses_ = 0;
    reads_ = 0;
    writes_ = 0;
    capacity_ = CalculateCapacity();
    readAhead_ = CalculateReadAhead();
}

void TBufferedFile::ClearHeader() {
    // A result table is its statement's alone and is emptied at every run: its
    // files keep their length, the blocks past the header out of reach until
    // written again, which saves cutting the files at every run.
    if (!table_.IsPrivateResultTable()) {
        TEngineFileLock lock(*this);
        Seek(GetHeaderSize(), kSeekFromStart);
        Write(nullptr, 0);
    }
    TDataSession* session = table_.GetDataSession();
    if (session && session->ForceBufferFlush()) Flush();
    table_.SetWritten(true);
}

std::string TBufferedFile::GetTableName() {
    return table_.GetTableName();
}

std::string TBufferedFile::GetProperDataDirectoryName() {
    return table_.GetProperDataDirectoryName();
}

void TBufferedFile::ResizeReadBuffer(int32_t size) {
    if ((size <= 0 || size > readBufferSize_) && !ResizeBuffer(size, readBuffer_, readBufferSize_, false))
        throw std::bad_alloc();
}

void TBufferedFile::ResizeWriteBuffer(int32_t size) {
    if ((size <= 0 || size > writeBufferSize_) && !ResizeBuffer(size, writeBuffer_, writeBufferSize_, false))
        throw std::bad_alloc();
}

}  // namespace qdb
