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

TBufferedFile::TBufferedFile(TDataEngine& engine, TTableFileServices& table)
    : TEngineFile(engine, &table), table_(table), remote_(table.GetIsRemote()) {}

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
    if (Opened()) FreeBuffers();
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

bool TBufferedFile::FindBuffer(int32_t number, int32_t& index) const {
    auto it = std::lower_bound(buffers_.begin(), buffers_.end(), number,
                               [](const TBuffer* b, int32_t n) { return b->number_ < n; });
    index = int32_t(it - buffers_.begin());
    return it != buffers_.end() && (*it)->number_ == number;
}

TBuffer* TBufferedFile::CachedBuffer(int32_t number) const {
    int32_t index;
    return FindBuffer(number, index) ? buffers_[size_t(index)] : nullptr;
}

void TBufferedFile::InsertAsFirstBuffer(TBuffer* buffer) {
    buffer->previous_ = nullptr;
    buffer->next_ = mruHead_;
    if (mruHead_) mruHead_->previous_ = buffer;
    mruHead_ = buffer;
    if (!mruTail_) mruTail_ = buffer;
}

void TBufferedFile::DeleteBuffer(TBuffer* buffer) {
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

TBuffer* TBufferedFile::FindBufferToDelete() const {
    for (TBuffer* b = mruTail_; b; b = b->previous_)
        if (!b->Dirty && b->useCount_ == 0) return b;
    return nullptr;
}

TBuffer* TBufferedFile::InsertBuffer(int32_t index, TBuffer* buffer) {
    buffers_.insert(buffers_.begin() + index, buffer);
    return buffer;
}

// --- Getting a buffer ----------------------------------------------------------------------

bool TBufferedFile::GetBuffer(TCursorFileServices* cursor, uint8_t kind, int32_t number, bool readAhead,
                              uint8_t direction, TBuffer*& buffer) {
    buffer = nullptr;
    if (number < 1) RaiseCorrupt();
    TBuffer* found = nullptr;
    int32_t index = 0;
    if (number == GetIOBlocksUsed() + 1) {
        // The file grows: the new block exists only in memory until flushed.
        CheckMaxBuffers();
        if (FindBuffer(number, index)) RaiseCorrupt();
        TBuffer* fresh = GetNewBuffer(kind, number, index);
        found = InsertBuffer(index, fresh);
        found->IncUseCount();
        ++cacheHits_;
        IncNextBuffer();
        buffer = found;
        return true;
    }
    if (!FindFirstBuffer(number, found) && FindBuffer(number, index)) found = buffers_[size_t(index)];
    if (found) {
        MoveToFirstBuffer(found);
        ++cacheHits_;
    } else {
        // Before reading from the file make sure what we read is current;
        // under strict change detection the cursor holds the read lock already.
        if (cursor && !UsesStrictChangeDetection(*cursor) && cursor->InternalReadLockTable()) return false;
        int32_t count = 1;
        if (readAhead && direction != kDirectionNone) {
            // Never past the last block going forward, never before block 1 going back.
            int32_t limit = direction == kDirectionForward ? GetIOBlocksUsed() + 1 - number : number;
            count = std::max(1, std::min(GetReadAheadBuffers(cursor, direction), limit));
        }
        found = ReadBuffers(kind, number, count, direction);
    }
    if (!found || found->number_ != number) RaiseCorrupt();
    found->IncUseCount();
    buffer = found;
    return true;
}

void TBufferedFile::PutBuffer(TBuffer* buffer) {
    if (buffer) buffer->DecUseCount();
}

TBuffer* TBufferedFile::GetNewBuffer(uint8_t kind, int32_t number, int32_t& index) {
    if (int32_t(buffers_.size()) < capacity_) return CreateNewBuffer(kind, number);
    return ClearLastBuffer(kind, number, index);
}

TBuffer* TBufferedFile::CreateNewBuffer(uint8_t kind, int32_t number) {
    pool_.push_back(CreateBuffer());
    TBuffer* buffer = pool_.back().get();
    buffer->Initialize(kind);
    buffer->SetNumber(number);
    InsertAsFirstBuffer(buffer);
    return buffer;
}

TBuffer* TBufferedFile::ClearLastBuffer(uint8_t kind, int32_t number, int32_t& index) {
    TBuffer* victim = FindBufferToDelete();
    if (!victim && !table_.GetInTransaction() && FlushBuffers(true)) victim = FindBufferToDelete();
    if (!victim) {
        // Every buffer is dirty or in use: the cache grows, AdjustBuffers shrinks it later.
        // Growing by an eighth at least keeps a long transaction from searching
        // the whole cache for every new block.
        capacity_ += std::max<int32_t>(GetBufferExpand(), capacity_ / 8);
        return CreateNewBuffer(kind, number);
    }
    int32_t place;
    if (!FindBuffer(victim->number_, place) || buffers_[size_t(place)] != victim) RaiseCorrupt();
    if (place < index) --index;
    buffers_.erase(buffers_.begin() + place);
    MoveToFirstBuffer(victim);
    victim->Initialize(kind);
    victim->SetNumber(number);
    return victim;
}

// --- Reading ---------------------------------------------------------------------------------

TBuffer* TBufferedFile::ReadBuffers(uint8_t kind, int32_t number, int32_t count, uint8_t direction) {
    ++cacheMisses_;
    const int32_t blockSize = GetIOBlockSize();
    const bool forward = direction <= kDirectionForward;
    const int32_t first = forward ? number : number - count + 1;

    // The window stays set while the blocks are placed, so that a flush made to
    // free a buffer leaves the blocks of this read alone.
    struct TWindow {
        TBufferedFile& file;
        ~TWindow() {
            file.ResizeReadBuffer(0);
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
    // Blocks may exist only in memory while nobody else can read the file.
    if (got < readLength_ && !((Exclusive || table_.GetInTransaction()) && table_.GetWritten()))
        RaiseFileError(QDB_READERR);
    ++reads_;
    bytesRead_ += got;
    const int32_t arrived = got / blockSize;

    auto place = [&](int32_t block) {
        const uint8_t* bytes = readBuffer_ + int64_t(block - first) * blockSize;
        int32_t index;
        if (FindBuffer(block, index)) {
            // A changed or busy buffer is newer than the file.
            TBuffer* cached = buffers_[size_t(index)];
            if (!cached->Dirty && cached->useCount_ == 0) cached->Read(bytes);
            return cached;
        }
        TBuffer* fresh = GetNewBuffer(kind, block, index);
        InsertBuffer(index, fresh);
        fresh->Read(bytes);
        return fresh;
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

bool TBufferedFile::FlushBuffers(bool force) {
    flushList_.clear();
    flushList_.reserve(buffers_.size());
    for (TBuffer* b : buffers_) {
        if (b->Dirty && b->useCount_ == 0 && !InReadWindow(b->number_))
            flushList_.push_back(b);
        else if (!force && b->Dirty && b->useCount_ > 0)
            RaiseCorrupt();
    }
    if (flushList_.empty()) return false;
    size_t start = 0;
    for (size_t i = 1; i <= flushList_.size(); ++i) {
        if (i == flushList_.size() || flushList_[i]->number_ != flushList_[i - 1]->number_ + 1) {
            WriteRun(start, i - start);
            start = i;
        }
    }
    ResizeWriteBuffer(0);
    return true;
}

// One write for a run of consecutive blocks of the flush list.
void TBufferedFile::WriteRun(size_t first, size_t count) {
    const int32_t blockSize = GetIOBlockSize();
    const int32_t length = int32_t(count) * blockSize;
    ResizeWriteBuffer(length);
    std::memset(writeBuffer_, 0, size_t(length));
    for (size_t k = 0; k < count; ++k) flushList_[first + k]->Write(writeBuffer_ + int64_t(k) * blockSize);
    try {
        TEngineFileLock lock(*this);
        Seek(BlockOffset(flushList_[first]->number_), kSeekFromStart);
        Write(writeBuffer_, length);
    } catch (...) {
        // Not on disk: the blocks stay changed so that nothing is lost.
        for (size_t k = 0; k < count; ++k) flushList_[first + k]->Dirty = true;
        throw;
    }
    table_.SetWritten(true);
    ++writes_;
}

// --- Sizing and freeing --------------------------------------------------------------------

void TBufferedFile::FreeBuffers() {
    buffers_.clear();
    while (!pool_.empty()) pool_.pop_back();
    mruHead_ = nullptr;
    mruTail_ = nullptr;
}

void TBufferedFile::DiscardBuffersFrom(int32_t number) {
    int32_t index;
    FindBuffer(number, index);
    while (size_t(index) < buffers_.size()) {
        TBuffer* victim = buffers_[size_t(index)];
        if (victim->useCount_ > 0) RaiseCorrupt();
        DeleteBuffer(victim);
        buffers_.erase(buffers_.begin() + index);
        auto owner =
            std::find_if(pool_.begin(), pool_.end(), [&](const auto& b) { return b.get() == victim; });
        std::swap(*owner, pool_.back());
        pool_.pop_back();
    }
}

void TBufferedFile::AdjustBuffers() {
    const int32_t target = CalculateCapacity();
    const size_t excess =
        buffers_.size() > size_t(std::max(target, 0)) ? buffers_.size() - size_t(target) : 0;
    if (excess > 0) {
        // The least recently used clean buffers go, all in one pass: a cache
        // that grew in a long transaction shrinks in linear time.
        auto collect = [&] {
            std::unordered_set<TBuffer*> victims;
            for (TBuffer* b = mruTail_; b && victims.size() < excess; b = b->previous_)
                if (!b->Dirty && b->useCount_ == 0) victims.insert(b);
            return victims;
        };
        std::unordered_set<TBuffer*> victims = collect();
        if (victims.size() < excess && !table_.GetInTransaction() && FlushBuffers(true)) victims = collect();
        for (TBuffer* victim : victims) DeleteBuffer(victim);
        buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                      [&](TBuffer* b) { return victims.count(b) != 0; }),
                       buffers_.end());
        pool_.erase(
            std::remove_if(pool_.begin(), pool_.end(),
                           [&](const std::unique_ptr<TBuffer>& b) { return victims.count(b.get()) != 0; }),
            pool_.end());
    }
    capacity_ = std::max(int32_t(buffers_.size()), target);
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
    {
        TEngineFileLock lock(*this);
        Seek(GetHeaderSize(), kSeekFromStart);
        Write(nullptr, 0);
    }
    TDataSession* session = table_.GetDataSession();
    if (session && session->ForceBufferFlush()) Flush();
    table_.SetWritten(true);
}

int64_t TBufferedFile::GetFileSize() {
    return GetHeaderSize() + int64_t(GetIOBlocksUsed()) * GetIOBlockSize();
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
