#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CacheTestFiles.h"
#include "FileTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/FileFaults.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TBufferedFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/util/LittleEndian.h"

using namespace qdb;

namespace {

constexpr int32_t kBlockSize = 64;
// Header: update counter at 0, blocks used at 4.
constexpr int32_t kBlocksUsedOffset = 4;

using cachetest::FakeTable;

// Buffers that count their destruction; the first kind says it holds nothing
// but its bytes, the second does not.
int g_destroyed = 0;
class TBytesOnlyBuffer : public TBuffer {
  public:
    using TBuffer::TBuffer;
    ~TBytesOnlyBuffer() override { ++g_destroyed; }
};
class TPinnedBuffer : public TBuffer {
  public:
    using TBuffer::TBuffer;
    ~TPinnedBuffer() override { ++g_destroyed; }
};

}  // namespace

template <>
inline constexpr bool qdb::kBufferHoldsOnlyItsBytes<TBytesOnlyBuffer> = true;

namespace {

// A data file as the cursor layer will make it, cut down to what the cache uses:
// fixed 64-byte blocks after a 512-byte header.
class FakeDataFile : public cachetest::FakeBlockFile {
  public:
    FakeDataFile(TDataEngine& engine, FakeTable& table) : FakeBlockFile(engine, table, kBlockSize) {}

    std::unique_ptr<TBuffer> CreateBuffer() override {
        if (counted == 1) return TBuffer::MakeWithBytesBehind<TBytesOnlyBuffer>(*this, BufferMemory());
        if (counted == 2) return TBuffer::MakeWithBytesBehind<TPinnedBuffer>(*this, BufferMemory());
        if (counted == 3) return std::make_unique<TBytesOnlyBuffer>(*this);
        if (bytesBehind) return TBuffer::MakeWithBytesBehind<TBuffer>(*this, BufferMemory());
        return std::make_unique<TBuffer>(*this);
    }
    int32_t GetLastUpdateStamp() override { return updateCounter; }
    int32_t GetReadAheadBuffers(TCursorFileServices* cursor, uint8_t direction) override {
        return cursor ? cursor->GetNumReadAheadRecords(ReadAhead(), direction) : 1;
    }
    void ReadHeader() override {
        uint8_t header[kDataHeaderSize];
        ReadHeaderBytes(header);
        updateCounter = ReadUpdateCounter(header);
        blocksUsed = ReadInt32LE(header + kBlocksUsedOffset);
    }
    bool WriteHeader(bool /*force*/) override {
        uint8_t header[kDataHeaderSize] = {};
        WriteInt32LE(header + kUpdateCounterOffset, ++updateCounter);
        WriteInt32LE(header + kBlocksUsedOffset, blocksUsed);
        TEngineFileLock lock(*this);
        Seek(0, kSeekFromStart);
        Write(header, kDataHeaderSize);
        return true;
    }
    void UpdateHeaderStamp() override { ++updateCounter; }
    bool CheckForChanges() override {
        uint8_t header[kDataHeaderSize];
        ReadHeaderBytes(header);
        int32_t counter = ReadUpdateCounter(header);
        bool changed = counter != updateCounter;
        updateCounter = counter;
        blocksUsed = ReadInt32LE(header + kBlocksUsedOffset);
        return changed;
    }

    // Buffers are made as the record cache makes them, their bytes behind the object.
    bool bytesBehind = false;
    // 1: TBytesOnlyBuffer, 2: TPinnedBuffer, their bytes behind them; 3:
    // TBytesOnlyBuffer with bytes of its own.
    int counted = 0;
    int32_t updateCounter = 0;

  private:
    void ReadHeaderBytes(uint8_t* header) {
        TEngineFileLock lock(*this);
        Seek(0, kSeekFromStart);
        Read(header, kDataHeaderSize);
    }
};

// The cursor: a read lock on a miss runs the table's change detection, which
// drops the caches when the update counter moved.
class FakeCursor : public TCursorFileServices {
  public:
    FakeCursor(TDataSession& session, FakeDataFile& file) : session_(session), file_(file) {}

    TDataSession* GetDataSession() override { return &session_; }
    bool InternalReadLockTable() override {
        ++readLocks;
        if (!file_.CheckForChanges()) return false;
        file_.FreeBuffers();
        return true;
    }
    int32_t GetNumReadAheadRecords(int32_t maximum, uint8_t /*direction*/) override {
        return std::max(1, std::min(maximum, readAhead));
    }
    int32_t GetNumReadAheadBlocks(int32_t maximum, uint8_t /*direction*/) override { return maximum; }

    int32_t readAhead = 1;
    int readLocks = 0;

  private:
    TDataSession& session_;
    FakeDataFile& file_;
};

// The stored image of block n: every byte is n.
std::string BlockImage(int32_t n) {
    return std::string(size_t(kBlockSize), char(n));
}

std::string FileImage(int32_t blocks, int32_t counter) {
    std::string header(size_t(kDataHeaderSize), '\0');
    WriteInt32LE(reinterpret_cast<uint8_t*>(header.data()), counter);
    WriteInt32LE(reinterpret_cast<uint8_t*>(header.data()) + kBlocksUsedOffset, blocks);
    for (int32_t n = 1; n <= blocks; ++n) header += BlockImage(n);
    return header;
}

class BufferCache : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_.Write("kassa.dat", FileImage(20, 7));
        table_.session = &session_;
        file_.Name = path_;
        file_.OpenFile();
        file_.ReadHeader();
        file_.InitializeBuffers();
    }

    // Gets and releases block n, failing the test when the cache asks for a restart.
    TBuffer* Touch(int32_t n, bool readAhead = false, uint8_t direction = kDirectionNone) {
        TBuffer* buffer = nullptr;
        EXPECT_TRUE(file_.GetBuffer(&cursor_, 0, n, readAhead, direction, buffer));
        file_.PutBuffer(buffer);
        return buffer;
    }
    void MakeDirty(int32_t n, char fill) {
        TBuffer* buffer = Touch(n);
        std::memset(buffer->Data(), fill, size_t(kBlockSize));
        buffer->Dirty = true;
    }
    std::string OnDisk(int32_t n) const {
        return filetest::ReadAll(path_).substr(size_t(kDataHeaderSize + (n - 1) * kBlockSize),
                                               size_t(kBlockSize));
    }
    static std::string Contents(const TBuffer* buffer) {
        return std::string(reinterpret_cast<const char*>(buffer->Data()), size_t(buffer->Size()));
    }
    // Every cached block of 1 to last is found under its own number with its
    // own bytes (those of changed where it was changed), and the lookup and
    // the MRU list agree.
    void ExpectCacheHolds(int32_t last, const std::map<int32_t, char>& changed, const std::string& when) {
        int32_t found = 0;
        for (int32_t k = 1; k <= last; ++k) {
            const TBuffer* buffer = file_.CachedBuffer(k);
            if (!buffer) continue;
            ++found;
            ASSERT_EQ(buffer->Number(), k) << when;
            const auto change = changed.find(k);
            ASSERT_EQ(Contents(buffer), change == changed.end()
                                            ? BlockImage(k)
                                            : std::string(size_t(kBlockSize), change->second))
                << when << " block " << k;
        }
        ASSERT_EQ(found, file_.CachedBufferCount()) << when;
        ASSERT_EQ(cachetest::ListedAsCached(file_), found) << when;
    }
    static uint16_t ErrorOf(const std::function<void()>& action) { return cachetest::ErrorOf(action); }

    filetest::TempDir dir_;
    std::string path_;
    TDataEngine engine_;
    TDataSession session_{engine_};
    FakeTable table_{"Kassa"};
    FakeDataFile file_{engine_, table_};
    FakeCursor cursor_{session_, file_};
};

TEST_F(BufferCache, DirtyBlocksThreeToFiveAndNineGoOutInTwoWrites) {
    for (int32_t n = 3; n <= 9; ++n) Touch(n);
    for (int32_t n : {3, 4, 5, 9}) MakeDirty(n, char(0xA0 + n));
    // Changed in memory but not marked: must not be written as part of a run.
    std::memset(file_.CachedBuffer(7)->Data(), 0x55, size_t(kBlockSize));

    uint32_t writesBefore = file_.Writes();
    EXPECT_TRUE(file_.FlushBuffers(false));
    EXPECT_EQ(file_.Writes() - writesBefore, 2u);
    EXPECT_TRUE(table_.written);
    for (int32_t n : {3, 4, 5, 9}) {
        EXPECT_EQ(OnDisk(n), std::string(size_t(kBlockSize), char(0xA0 + n))) << "block " << n;
        EXPECT_FALSE(file_.CachedBuffer(n)->Dirty);
    }
    for (int32_t n : {6, 7, 8}) EXPECT_EQ(OnDisk(n), BlockImage(n)) << "block " << n;
    EXPECT_FALSE(file_.FlushBuffers(false));
    EXPECT_EQ(file_.Writes() - writesBefore, 2u);
}

TEST_F(BufferCache, ForwardReadAheadLeavesAChangedOrBusyBlockUntouched) {
    struct Case {
        const char* what;
        bool dirty;
        bool busy;
    } cases[] = {{"dirty", true, false}, {"in use", false, true}, {"dirty and in use", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_.FreeBuffers();
        TBuffer* twelve = Touch(12);
        std::memset(twelve->Data(), 0x77, size_t(kBlockSize));
        twelve->Dirty = c.dirty;
        if (c.busy) twelve->IncUseCount();

        uint32_t reads = file_.Reads(), misses = file_.CacheMisses();
        int64_t bytes = file_.BytesRead();
        cursor_.readAhead = 5;
        TBuffer* ten = nullptr;
        ASSERT_TRUE(file_.GetBuffer(&cursor_, 0, 10, true, kDirectionForward, ten));
        EXPECT_EQ(file_.Reads() - reads, 1u);
        EXPECT_EQ(file_.CacheMisses() - misses, 1u);
        EXPECT_EQ(file_.BytesRead() - bytes, 5 * kBlockSize);
        EXPECT_EQ(ten->Number(), 10);
        EXPECT_EQ(ten->UseCount(), 1);
        EXPECT_EQ(file_.MRUHead(), ten);
        EXPECT_EQ(file_.CachedBuffer(12), twelve);
        EXPECT_EQ(Contents(twelve), std::string(size_t(kBlockSize), char(0x77)));
        EXPECT_EQ(twelve->Dirty, c.dirty);
        // The read-ahead blocks follow the requested one in the MRU list.
        const TBuffer* b = ten;
        for (int32_t n : {10, 11, 13, 14}) {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->Number(), n);
            EXPECT_EQ(Contents(b), BlockImage(n));
            b = b->Next();
        }
        file_.PutBuffer(ten);
        if (c.busy) twelve->DecUseCount();
        twelve->Dirty = false;
        cursor_.readAhead = 1;
    }
}

TEST_F(BufferCache, ReadAheadStaysInsideTheFile) {
    struct Case {
        const char* what;
        int32_t number;
        uint8_t direction;
        int32_t first, last;
    } cases[] = {
        {"forward near the end", 18, kDirectionForward, 18, 20},
        {"backward near the start", 3, kDirectionBackward, 1, 3},
        {"backward in the middle", 12, kDirectionBackward, 8, 12},
    };
    cursor_.readAhead = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_.FreeBuffers();
        int64_t bytes = file_.BytesRead();
        TBuffer* buffer = Touch(c.number, true, c.direction);
        EXPECT_EQ(buffer->Number(), c.number);
        EXPECT_EQ(file_.MRUHead(), buffer);
        EXPECT_EQ(file_.BytesRead() - bytes, (c.last - c.first + 1) * kBlockSize);
        EXPECT_EQ(file_.CachedBufferCount(), c.last - c.first + 1);
        for (int32_t n = c.first; n <= c.last; ++n) {
            ASSERT_NE(file_.CachedBuffer(n), nullptr) << n;
            EXPECT_EQ(Contents(file_.CachedBuffer(n)), BlockImage(n));
        }
    }
}

TEST_F(BufferCache, RepeatedRequestsAreServedFromTheCache) {
    Touch(5);
    Touch(6);
    uint32_t reads = file_.Reads(), hits = file_.CacheHits();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Contents(Touch(5)), BlockImage(5));
        EXPECT_EQ(Contents(Touch(6)), BlockImage(6));
    }
    EXPECT_EQ(file_.Reads(), reads);
    EXPECT_EQ(file_.CacheHits() - hits, 20u);
}

// Many recyclings, shrinks and read-aheads in both directions: every cached
// block stays findable under its number with its own contents, the MRU list
// and the lookup agree, and the cache holds no more than it may.
TEST_F(BufferCache, RandomUseKeepsLookupAndMRUListInStep) {
    std::mt19937 random(99);
    std::map<int32_t, char> changed;
    for (int step = 0; step < 3000; ++step) {
        const int32_t n = int32_t(random() % 20) + 1;
        switch (random() % 8) {
            case 0:
                file_.capacity = int32_t(random() % 12) + 1;
                file_.AdjustBuffers();
                break;
            case 1: {
                const char fill = char('a' + random() % 26);
                MakeDirty(n, fill);
                changed[n] = fill;
                break;
            }
            case 2:
                file_.FlushBuffers(false);
                break;
            default:
                cursor_.readAhead = int32_t(random() % 6) + 1;
                Touch(n, true, random() % 2 ? kDirectionForward : kDirectionBackward);
                break;
        }
        int32_t found = 0;
        for (int32_t k = 1; k <= 20; ++k) {
            const TBuffer* buffer = file_.CachedBuffer(k);
            if (!buffer) continue;
            ++found;
            ASSERT_EQ(buffer->Number(), k) << step;
            const auto change = changed.find(k);
            ASSERT_EQ(Contents(buffer), change == changed.end()
                                            ? BlockImage(k)
                                            : std::string(size_t(kBlockSize), change->second))
                << step << " block " << k;
        }
        ASSERT_EQ(found, file_.CachedBufferCount()) << step;
        int32_t listed = 0;
        for (const TBuffer* b = file_.MRUHead(); b; b = b->Next(), ++listed)
            ASSERT_EQ(file_.CachedBuffer(b->Number()), b) << step;
        ASSERT_EQ(listed, found) << step;
        ASSERT_LE(found, file_.BufferCapacity()) << step;
    }
}

// A long transaction grows the file by thousands of blocks in runs, as
// appends do, and the cache with it; after the commit the cache shrinks back.
// Every cached block stays findable under its own number with its own bytes,
// and the lookup and the MRU list agree, at every size the table passes.
TEST_F(BufferCache, ThousandsOfBlocksInRunsStayFoundThroughGrowthAndShrinking) {
    constexpr int32_t kGrown = 3000;
    auto check = [&](const std::map<int32_t, char>& changed, const char* when) {
        ExpectCacheHolds(20 + kGrown, changed, when);
    };
    file_.capacity = 8;
    file_.InitializeBuffers();
    table_.inTransaction = true;
    std::map<int32_t, char> changed;
    for (int32_t n = 1; n <= 20; n += 2) Touch(n);
    for (int32_t n = 21; n <= 20 + kGrown; ++n) {
        const char fill = char('a' + n % 26);
        MakeDirty(n, fill);
        changed[n] = fill;
    }
    check(changed, "grown in the transaction");
    ASSERT_GE(file_.CachedBufferCount(), kGrown);
    table_.inTransaction = false;
    file_.FlushBuffers(false);
    file_.AdjustBuffers();
    check(changed, "shrunk after the commit");
    EXPECT_LE(file_.CachedBufferCount(), 8);
    for (int32_t n = 20 + kGrown; n >= 1; n -= 3) Touch(n);
    check(changed, "read back");
}

// Most of a large cache goes at once, its table of blocks built anew for the
// few that stay: the changed and the busy blocks among those it drops stay
// found, and so do those a later discard of the appended blocks leaves.
TEST_F(BufferCache, DroppingMostOfALargeCacheKeepsItsChangedAndBusyBlocksFound) {
    constexpr int32_t kLast = 20 + 3000;
    file_.capacity = 8;
    file_.InitializeBuffers();
    table_.inTransaction = true;
    for (int32_t n = 21; n <= kLast; ++n) MakeDirty(n, char('a' + n % 26));
    table_.inTransaction = false;
    file_.FlushBuffers(false);
    std::map<int32_t, char> changed;
    for (int32_t n = 21; n <= kLast; ++n) changed[n] = char('a' + n % 26);
    // Kept back from the drop: changed again inside a transaction, or in use.
    table_.inTransaction = true;
    for (int32_t n = 1; n <= kLast; n += 97) {
        MakeDirty(n, char('A' + n % 26));
        changed[n] = char('A' + n % 26);
    }
    std::vector<TBuffer*> busy;
    for (int32_t n : {2, 500, 1999, 3000, kLast}) {
        TBuffer* buffer = nullptr;
        ASSERT_TRUE(file_.GetBuffer(&cursor_, 0, n, false, kDirectionNone, buffer));
        busy.push_back(buffer);
    }
    file_.AdjustBuffers();
    ExpectCacheHolds(kLast, changed, "after the drop");
    for (int32_t n = 1; n <= kLast; n += 97) EXPECT_NE(file_.CachedBuffer(n), nullptr) << n;
    for (TBuffer* buffer : busy) EXPECT_EQ(file_.CachedBuffer(buffer->Number()), buffer);
    EXPECT_LT(file_.CachedBufferCount(), 100);
    for (TBuffer* buffer : busy) file_.PutBuffer(buffer);
    const int32_t before = file_.CachedBufferCount();
    file_.DiscardBuffersFrom(21);
    file_.blocksUsed = 20;
    for (auto it = changed.begin(); it != changed.end();) it = it->first > 20 ? changed.erase(it) : ++it;
    ExpectCacheHolds(kLast, changed, "after the discard");
    EXPECT_LT(file_.CachedBufferCount(), before / 2);
    for (int32_t n = 1; n <= 20; n += 97) EXPECT_NE(file_.CachedBuffer(n), nullptr) << n;
    table_.inTransaction = false;
    for (int32_t n = 20; n >= 1; --n) Touch(n);
    ExpectCacheHolds(kLast, changed, "read back");
}

// Changes, pins, releases and flushes in random order, with a cache held
// small: a block that has to make room is always the least recently used one
// that is neither changed nor in use; when there is none the cache flushes
// (outside a transaction) or grows, and never recycles a changed or busy block.
TEST_F(BufferCache, RecyclingTakesTheLeastRecentlyUsedCleanIdleBuffer) {
    file_.capacity = 6;
    file_.InitializeBuffers();
    std::mt19937 random(7);
    int recycled = 0;
    std::vector<int32_t> recency;  // least recently used first
    std::map<int32_t, int> pins;
    std::set<int32_t> dirty;
    std::vector<TBuffer*> held;
    auto eligible = [&](int32_t n) { return !dirty.count(n) && pins[n] == 0; };
    auto get = [&](int32_t n) {
        const bool cached = file_.CachedBuffer(n) != nullptr;
        int32_t expectedVictim = 0;
        bool flushes = false;
        if (!cached && file_.CachedBufferCount() >= file_.BufferCapacity()) {
            for (int32_t b : recency)
                if (eligible(b)) {
                    expectedVictim = b;
                    break;
                }
            if (!expectedVictim && !table_.inTransaction) {
                for (auto it = dirty.begin(); it != dirty.end();)
                    it = pins[*it] == 0 ? dirty.erase(it) : ++it;
                flushes = true;
                for (int32_t b : recency)
                    if (eligible(b)) {
                        expectedVictim = b;
                        break;
                    }
            }
        }
        const std::set<int32_t> before(recency.begin(), recency.end());
        const uint32_t writes = file_.Writes();
        TBuffer* buffer = nullptr;
        EXPECT_TRUE(file_.GetBuffer(&cursor_, 0, n, false, kDirectionNone, buffer));
        if (!flushes) {
            EXPECT_EQ(file_.Writes(), writes) << n;
        }
        for (int32_t b : before) {
            if (b == expectedVictim)
                EXPECT_EQ(file_.CachedBuffer(b), nullptr) << "block " << b << " should have been recycled";
            else
                EXPECT_NE(file_.CachedBuffer(b), nullptr)
                    << "block " << b << " was recycled, not " << expectedVictim;
        }
        if (expectedVictim) ++recycled;
        std::erase(recency, expectedVictim);
        std::erase(recency, n);
        recency.push_back(n);
        return buffer;
    };
    for (int step = 0; step < 4000 && !HasFailure(); ++step) {
        const int32_t n = int32_t(random() % 20) + 1;
        switch (random() % 10) {
            case 0:
                if (!table_.inTransaction && random() % 3 != 0) break;
                table_.inTransaction = !table_.inTransaction;
                if (!table_.inTransaction) {
                    // What a transaction grew goes again.
                    file_.FlushBuffers(true);
                    for (auto it = dirty.begin(); it != dirty.end();)
                        it = pins[*it] == 0 ? dirty.erase(it) : ++it;
                    file_.AdjustBuffers();
                    std::erase_if(recency, [&](int32_t b) { return !file_.CachedBuffer(b); });
                }
                break;
            case 1:
                file_.FlushBuffers(true);
                for (auto it = dirty.begin(); it != dirty.end();)
                    it = pins[*it] == 0 ? dirty.erase(it) : ++it;
                break;
            case 2:
            case 3:
                if (held.size() < 4) {
                    held.push_back(get(n));
                    ++pins[n];
                }
                break;
            case 4:
            case 5:
                if (!held.empty()) {
                    TBuffer* buffer = held[random() % held.size()];
                    --pins[buffer->Number()];
                    std::erase(held, buffer);
                    file_.PutBuffer(buffer);
                }
                break;
            case 6: {
                TBuffer* buffer = get(n);
                buffer->Data()[0] = 'x';
                buffer->Dirty = true;
                dirty.insert(n);
                file_.PutBuffer(buffer);
                break;
            }
            default:
                file_.PutBuffer(get(n));
                break;
        }
    }
    for (TBuffer* buffer : held) file_.PutBuffer(buffer);
    table_.inTransaction = false;
    EXPECT_GT(recycled, 200);
}

// The update counter of the data file's header is the only sign of changes
// made through other file objects or processes.
TEST_F(BufferCache, ChangedUpdateCounterEmptiesTheCacheOnTheNextMiss) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
    } cases[] = {
        {"a second opener writes the header",
         [this](const std::string& path) {
             TEngineFile other(engine_);
             other.Name = path;
             other.OpenFile();
             uint8_t counter[4];
             TEngineFileLock lock(other);
             other.Seek(0, kSeekFromStart);
             other.Read(counter, 4);
             WriteInt32LE(counter, ReadInt32LE(counter) + 1);
             other.Seek(0, kSeekFromStart);
             other.Write(counter, 4);
         }},
        {"another process writes the header",
         [](const std::string& path) {
             pid_t child = fork();
             if (child == 0) {
                 int fd = ::open(path.c_str(), O_RDWR);
                 uint8_t counter[4];
                 bool ok = fd >= 0 && ::pread(fd, counter, 4, 0) == 4;
                 WriteInt32LE(counter, ReadInt32LE(counter) + 1);
                 ok = ok && ::pwrite(fd, counter, 4, 0) == 4;
                 _exit(ok ? 0 : 1);
             }
             int status = 0;
             ASSERT_EQ(waitpid(child, &status, 0), child);
             ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_.FreeBuffers();
        for (int32_t n = 1; n <= 4; ++n) Touch(n);
        ASSERT_EQ(file_.CachedBufferCount(), 4);
        c.change(path_);

        // A hit does not look at the file.
        Touch(2);
        EXPECT_EQ(file_.CachedBufferCount(), 4);

        TBuffer* buffer = reinterpret_cast<TBuffer*>(1);
        EXPECT_FALSE(file_.GetBuffer(&cursor_, 0, 9, false, kDirectionNone, buffer));
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(file_.CachedBufferCount(), 0);
        // The restart finds the table unchanged and reads.
        EXPECT_EQ(Contents(Touch(9)), BlockImage(9));
    }
}

TEST_F(BufferCache, StrictChangeDetectionTakesNoReadLockOnAMiss) {
    session_.SetStrictChangeDetection(true);
    Touch(3);
    EXPECT_EQ(cursor_.readLocks, 0);
    session_.SetStrictChangeDetection(false);
    Touch(4);
    EXPECT_EQ(cursor_.readLocks, 1);
}

TEST_F(BufferCache, BlockPastTheEndGrowsTheFileWithoutReading) {
    uint32_t reads = file_.Reads();
    TBuffer* buffer = nullptr;
    ASSERT_TRUE(file_.GetBuffer(&cursor_, 0, 21, false, kDirectionNone, buffer));
    EXPECT_EQ(file_.blocksUsed, 21);
    EXPECT_EQ(file_.Reads(), reads);
    EXPECT_EQ(Contents(buffer), std::string(size_t(kBlockSize), '\0'));
    EXPECT_EQ(file_.GetFileSize(), kDataHeaderSize + 21 * kBlockSize);
    file_.PutBuffer(buffer);
}

TEST_F(BufferCache, BrokenRequestsRaiseTheCorruptError) {
    TBuffer* buffer = nullptr;
    EXPECT_EQ(ErrorOf([&] { file_.GetBuffer(&cursor_, 0, 0, false, 0, buffer); }), QDB_FILECORRUPT);

    ASSERT_TRUE(file_.GetBuffer(&cursor_, 0, 4, false, 0, buffer));
    buffer->Dirty = true;
    EXPECT_EQ(ErrorOf([&] { file_.FlushBuffers(false); }), QDB_FILECORRUPT);
    EXPECT_FALSE(file_.FlushBuffers(true));
    EXPECT_TRUE(buffer->Dirty);
    file_.PutBuffer(buffer);
    EXPECT_TRUE(file_.FlushBuffers(false));
}

TEST_F(BufferCache, FullCacheRecyclesFlushesOrGrows) {
    struct Case {
        const char* what;
        bool dirty;
        bool inTransaction;
        int32_t capacityAfter;
        uint32_t writes;
    } cases[] = {
        {"clean buffers are recycled", false, false, 4, 0},
        {"dirty buffers are flushed, then recycled", true, false, 4, 1},
        {"inside a transaction the cache grows", true, true, 4 + kDataBufferExpand, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_.FreeBuffers();
        file_.capacity = 4;
        file_.InitializeBuffers();
        table_.inTransaction = c.inTransaction;
        for (int32_t n = 1; n <= 4; ++n) {
            if (c.dirty)
                MakeDirty(n, char(0xC0 + n));
            else
                Touch(n);
        }
        Touch(1);  // block 2 is now the least recently used
        uint32_t writes = file_.Writes();
        const std::string blockOneBefore = OnDisk(1);
        Touch(10);
        EXPECT_EQ(file_.BufferCapacity(), c.capacityAfter);
        EXPECT_EQ(file_.Writes() - writes, c.writes);
        EXPECT_EQ(file_.CachedBuffer(2) == nullptr, !c.inTransaction);
        if (c.inTransaction) {
            EXPECT_EQ(file_.CachedBufferCount(), 5);
            EXPECT_EQ(OnDisk(1), blockOneBefore);
            // Back to size once the transaction is over.
            table_.inTransaction = false;
            file_.AdjustBuffers();
            EXPECT_EQ(file_.BufferCapacity(), 4);
            EXPECT_EQ(file_.CachedBufferCount(), 4);
        }
    }
    table_.inTransaction = false;
}

TEST_F(BufferCache, ShortReadIsAnErrorUnlessBlocksMayLiveOnlyInMemory) {
    // The header says 25 blocks; the file holds 20.
    file_.blocksUsed = 25;
    file_.WriteHeader(true);
    struct Case {
        const char* what;
        bool exclusive, inTransaction, written;
        uint16_t error;
    } cases[] = {
        {"shared", false, false, true, QDB_READERR},
        {"exclusive, nothing written yet", true, false, false, QDB_READERR},
        {"exclusive after a write", true, false, true, 0},
        {"in a transaction after a write", false, true, true, 0},
    };
    cursor_.readAhead = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_.FreeBuffers();
        file_.Exclusive = c.exclusive;
        table_.inTransaction = c.inTransaction;
        table_.written = c.written;
        EXPECT_EQ(ErrorOf([&] { Touch(19, true, kDirectionForward); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(file_.CachedBufferCount(), 2);
        }
    }
    table_.inTransaction = false;
    file_.Exclusive = false;
}

TEST_F(BufferCache, FailedWriteKeepsTheBlocksChanged) {
    file_.CloseFile();
    file_.ReadOnly = true;
    file_.OpenFile();
    MakeDirty(3, 'x');
    MakeDirty(4, 'y');
    EXPECT_EQ(ErrorOf([&] { file_.FlushBuffers(false); }), QDB_WRITEERR);
    EXPECT_TRUE(file_.CachedBuffer(3)->Dirty);
    EXPECT_TRUE(file_.CachedBuffer(4)->Dirty);
    EXPECT_EQ(OnDisk(3), BlockImage(3));
}

// A flush looks only at the buffers handed out since the last one. With a
// cache far larger than the file, changes, appends, buffers held across a
// flush (changed before or after it) and reads in random order: once a flush
// returns, every block not changed by a holder is on disk as last changed.
TEST_F(BufferCache, EveryChangedBlockOfALargeCacheIsOnDiskOnceAFlushReturns) {
    file_.capacity = 4096;
    file_.InitializeBuffers();
    std::mt19937 random(11);
    std::vector<std::string> expected(1);
    for (int32_t n = 1; n <= 20; ++n) expected.push_back(BlockImage(n));
    std::vector<TBuffer*> held;
    // Without a cursor a miss takes no read lock, whose change detection
    // would read back the header's count of blocks, which this test does not write.
    auto get = [&](int32_t n) {
        TBuffer* buffer = nullptr;
        EXPECT_TRUE(file_.GetBuffer(nullptr, 0, n, false, kDirectionNone, buffer));
        return buffer;
    };
    auto change = [&](TBuffer* buffer) {
        const char fill = char('A' + random() % 50);
        std::memset(buffer->Data(), fill, size_t(kBlockSize));
        buffer->Dirty = true;
        if (size_t(buffer->Number()) >= expected.size()) expected.resize(size_t(buffer->Number()) + 1);
        expected[size_t(buffer->Number())] = std::string(size_t(kBlockSize), fill);
    };
    auto check = [&](int step) {
        const std::string disk = filetest::ReadAll(path_);
        for (int32_t n = 1; n < int32_t(expected.size()); ++n) {
            const bool changing = std::any_of(held.begin(), held.end(),
                                              [&](const TBuffer* b) { return b->Number() == n && b->Dirty; });
            if (changing) continue;
            const size_t at = size_t(kDataHeaderSize + (n - 1) * kBlockSize);
            ASSERT_EQ(disk.size() >= at + kBlockSize ? disk.substr(at, size_t(kBlockSize)) : std::string(),
                      expected[size_t(n)])
                << "step " << step << " block " << n;
        }
    };
    int flushes = 0;
    for (int step = 0; step < 3000 && !HasFailure(); ++step) {
        const int32_t n = int32_t(random() % uint32_t(file_.blocksUsed)) + 1;
        switch (random() % 10) {
            case 0:
            case 1:
            case 2: {
                // One in four appends a block.
                TBuffer* buffer = get(random() % 4 == 0 ? file_.blocksUsed + 1 : n);
                change(buffer);
                file_.PutBuffer(buffer);
                break;
            }
            case 3:
                if (held.size() < 3) held.push_back(get(n));
                break;
            case 4:
                if (!held.empty()) change(held[random() % held.size()]);
                break;
            case 5:
                if (!held.empty()) {
                    // One hold of it: a block may be held twice.
                    const auto it = held.begin() + std::ptrdiff_t(random() % held.size());
                    file_.PutBuffer(*it);
                    held.erase(it);
                }
                break;
            case 6:
            case 7:
                file_.PutBuffer(get(n));
                break;
            default:
                // Unforced, a changed buffer still held would be corruption.
                file_.FlushBuffers(!held.empty());
                ++flushes;
                check(step);
                break;
        }
    }
    for (TBuffer* buffer : held) file_.PutBuffer(buffer);
    held.clear();
    file_.FlushBuffers(false);
    check(-1);
    EXPECT_GT(flushes, 400);
    EXPECT_GT(file_.blocksUsed, 100);
    EXPECT_LE(file_.CachedBufferCount(), file_.BufferCapacity());
    EXPECT_FALSE(file_.FlushBuffers(false));
}

// Every way a buffer leaves the cache or is reused for another block also
// takes it off the flush's list: a later flush neither reaches the freed
// buffer nor writes a reused one twice.
TEST_F(BufferCache, BufferFreedOrRecycledAfterUseIsNotReachedByALaterFlush) {
    // Blocks 1 to 10 were used and block 6 changed before the buffers leave;
    // block 6 goes out with the blocks changed afterwards unless it was dropped.
    struct Case {
        const char* what;
        std::function<void()> leave;
        bool sixDropped;
    } cases[] = {
        {"all buffers freed", [&] { file_.FreeBuffers(); }, true},
        {"appended blocks discarded",
         [&] {
             for (int32_t n = 21; n <= 24; ++n) MakeDirty(n, 'd');
             file_.DiscardBuffersFrom(21);
             file_.blocksUsed = 20;
         },
         false},
        {"cache shrunk",
         [&] {
             file_.capacity = 2;
             file_.AdjustBuffers();
             file_.capacity = 16;
             file_.AdjustBuffers();
         },
         false},
        {"buffers recycled for other blocks",
         [&] {
             for (int32_t n = 11; n <= 20; ++n) Touch(n);
         },
         false},
        {"file closed and opened again",
         [&] {
             file_.CloseFile();
             file_.OpenFile();
             file_.ReadHeader();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_.FreeBuffers();
        file_.capacity = 16;
        file_.InitializeBuffers();
        for (int32_t n = 1; n <= 10; ++n) Touch(n);
        MakeDirty(6, 'x');
        c.leave();
        const uint32_t writes = file_.Writes();
        for (int32_t n = 11; n <= 14; ++n) MakeDirty(n, char('k' + n));
        EXPECT_TRUE(file_.FlushBuffers(false));
        EXPECT_EQ(file_.Writes() - writes, c.sixDropped ? 1u : 2u);
        EXPECT_EQ(OnDisk(6), c.sixDropped ? BlockImage(6) : std::string(size_t(kBlockSize), 'x'));
        for (int32_t n = 11; n <= 14; ++n)
            EXPECT_EQ(OnDisk(n), std::string(size_t(kBlockSize), char('k' + n)));
        EXPECT_EQ(filetest::ReadAll(path_).size(), size_t(kDataHeaderSize + 20 * kBlockSize));
        EXPECT_FALSE(file_.FlushBuffers(false));
        // Back to the file as it started.
        for (int32_t n : {6, 11, 12, 13, 14}) {
            TBuffer* buffer = Touch(n);
            std::memcpy(buffer->Data(), BlockImage(n).data(), size_t(kBlockSize));
            buffer->Dirty = true;
        }
        file_.FlushBuffers(false);
    }
}

// The runs 3-4, 9 and 15 go out in three writes; the second fails. The first
// run is on disk and forgotten, the failed and the unattempted runs stay
// changed and the next flush writes just those.
TEST_F(BufferCache, FailedWriteLeavesTheUnwrittenBlocksForTheNextFlush) {
    file_.capacity = 4096;
    file_.InitializeBuffers();
    for (int32_t n : {3, 4, 9, 15}) MakeDirty(n, char('a' + n));
    const uint32_t writes = file_.Writes();
    SetWriteFaultAfter(2);
    const uint16_t error = ErrorOf([&] { file_.FlushBuffers(false); });
    SetWriteFaultAfter(0);
    ASSERT_EQ(error, QDB_WRITEERR);
    EXPECT_EQ(file_.Writes() - writes, 1u);
    for (int32_t n : {3, 4}) {
        EXPECT_EQ(OnDisk(n), std::string(size_t(kBlockSize), char('a' + n))) << n;
        EXPECT_FALSE(file_.CachedBuffer(n)->Dirty) << n;
    }
    for (int32_t n : {9, 15}) {
        EXPECT_EQ(OnDisk(n), BlockImage(n)) << n;
        EXPECT_TRUE(file_.CachedBuffer(n)->Dirty) << n;
    }
    EXPECT_TRUE(file_.FlushBuffers(false));
    EXPECT_EQ(file_.Writes() - writes, 3u);
    for (int32_t n : {3, 4, 9, 15}) {
        EXPECT_EQ(OnDisk(n), std::string(size_t(kBlockSize), char('a' + n))) << n;
        EXPECT_FALSE(file_.CachedBuffer(n)->Dirty) << n;
    }
    EXPECT_FALSE(file_.FlushBuffers(false));
}

TEST_F(BufferCache, ClosingDropsEveryBufferUnwritten) {
    MakeDirty(2, 'z');
    file_.CloseFile();
    EXPECT_EQ(file_.CachedBufferCount(), 0);
    EXPECT_EQ(file_.MRUHead(), nullptr);
    EXPECT_EQ(OnDisk(2), BlockImage(2));
}

// A buffer whose bytes lie behind it keeps them through every change of size.
TEST_F(BufferCache, BytesBehindABufferSurviveItsChangesOfSize) {
    file_.bytesBehind = true;
    for (int32_t size : {3 * kBlockSize, 16, kBlockSize}) {
        SCOPED_TRACE(size);
        file_.FreeBuffers();
        TBuffer* buffer = Touch(3);
        ASSERT_EQ(Contents(buffer), BlockImage(3));
        buffer->SetSize(size);
        const std::string kept = BlockImage(3).substr(0, size_t(std::min(size, kBlockSize)));
        EXPECT_EQ(Contents(buffer).substr(0, kept.size()), kept);
        EXPECT_EQ(Contents(buffer).substr(kept.size()), std::string(size_t(size) - kept.size(), '\0'));
        buffer->SetSize(kBlockSize);
    }
    TBuffer* buffer = Touch(4);
    buffer->ResizeFileBuffer(4 * kBlockSize);
    EXPECT_EQ(Contents(buffer), BlockImage(4));
    EXPECT_GE(buffer->Allocated(), 4 * kBlockSize);
    file_.FreeBuffers();
    EXPECT_EQ(Contents(Touch(4)), BlockImage(4));
}

// Buffers dropped in a long transaction are reused for new blocks, which
// start empty, whichever way their bytes were allocated.
TEST_F(BufferCache, ANewBlockNeverShowsTheBytesOfADroppedOne) {
    for (bool behind : {false, true}) {
        SCOPED_TRACE(behind);
        file_.bytesBehind = behind;
        file_.blocksUsed = 20;
        table_.inTransaction = true;
        file_.capacity = 4;
        file_.InitializeBuffers();
        for (int32_t n = 1; n <= 20; ++n) MakeDirty(n, 'x');
        file_.DiscardBuffersFrom(1);
        file_.FreeBuffers();
        for (int32_t n = 21; n <= 60; ++n) {
            TBuffer* buffer = nullptr;
            ASSERT_TRUE(file_.GetBuffer(&cursor_, 0, n, false, kDirectionNone, buffer));
            EXPECT_EQ(Contents(buffer), std::string(size_t(kBlockSize), '\0')) << n;
            std::memset(buffer->Data(), 'y', size_t(kBlockSize));
            buffer->Dirty = true;
            file_.PutBuffer(buffer);
        }
        file_.DiscardBuffersFrom(21);
        file_.FreeBuffers();
        table_.inTransaction = false;
    }
}

// Closing lets the buffers go with their memory whole only when none of
// them holds anything else: a kind that does not say so, or a buffer whose
// bytes moved to an allocation of their own, is destroyed one by one. Spares
// go the same way, and the file reads as before once opened again.
TEST_F(BufferCache, ClosingGivesTheMemoryBackWholeOnlyWhenNoBufferHoldsMore) {
    struct Case {
        const char* what;
        int kind;
        bool resizeOne;
        bool whole;
    } cases[] = {{"bytes only", 1, false, true},
                 {"bytes only, one resized", 1, true, false},
                 {"pinned kind", 2, false, false},
                 {"bytes of its own", 3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_.counted = c.kind;
        file_.bytesBehind = true;
        file_.capacity = 4;
        file_.InitializeBuffers();
        table_.inTransaction = true;
        int made = 0;
        for (int32_t n = 1; n <= 20; ++n, ++made) MakeDirty(n, char('a' + n));
        file_.DiscardBuffersFrom(15);
        table_.inTransaction = false;
        if (c.resizeOne) file_.CachedBuffer(3)->SetSize(3 * kBlockSize);
        g_destroyed = 0;
        file_.CloseFile();
        EXPECT_EQ(g_destroyed, c.whole ? 0 : made);
        EXPECT_EQ(file_.Memory().BlocksOut(), 0u);
        if (c.whole) {
            EXPECT_EQ(file_.Memory().ChunkCount(), 0u);
        }
        EXPECT_LE(file_.Memory().ChunkCount(), 1u);
        EXPECT_EQ(file_.CachedBufferCount(), 0);
        file_.OpenFile();
        file_.InitializeBuffers();
        for (int32_t n = 1; n <= 20; ++n) ASSERT_EQ(Contents(Touch(n)), BlockImage(n)) << n;
        // No spare of this kind is left for the next case.
        file_.CloseFile();
        file_.OpenFile();
        file_.InitializeBuffers();
    }
    file_.counted = 0;
}

// A flush that a failed write or a changed block still in use stops leaves
// the list of handed-out buffers whole: the blocks it did not write go out
// with the next flush, and every way of leaving the cache still finds its place.
TEST_F(BufferCache, AStoppedFlushLeavesEveryUnwrittenBlockForTheNext) {
    struct Case {
        const char* what;
        int32_t faultAfter;
        bool holdChanged;
        // Blocks changed in this order: rising, falling (a chain of freed
        // records taken back) or mixed.
        std::vector<int32_t> order;
    } cases[] = {{"second write fails", 2, false, {2, 3, 4, 8, 9, 12, 15, 16, 17, 19}},
                 {"first write fails", 1, false, {19, 17, 16, 15, 12, 9, 8, 4, 3, 2}},
                 {"third write fails, mixed order", 3, false, {9, 2, 17, 3, 19, 12, 4, 16, 8, 15}},
                 {"changed block in use", 0, true, {2, 3, 4, 8, 9, 12, 15, 16, 17, 19}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_.FreeBuffers();
        file_.capacity = 4096;
        file_.InitializeBuffers();
        std::map<int32_t, char> changed;
        // Runs of changed blocks between clean and held ones.
        for (int32_t n : c.order) {
            MakeDirty(n, char('A' + n));
            changed[n] = char('A' + n);
        }
        for (int32_t n : {1, 5, 11}) Touch(n);
        TBuffer* held = nullptr;
        ASSERT_TRUE(file_.GetBuffer(&cursor_, 0, 10, false, kDirectionNone, held));
        if (c.holdChanged) {
            std::memset(held->Data(), 'z', size_t(kBlockSize));
            held->Dirty = true;
            changed[10] = 'z';
        }
        SetWriteFaultAfter(c.faultAfter);
        const uint16_t error = ErrorOf([&] { file_.FlushBuffers(false); });
        SetWriteFaultAfter(0);
        EXPECT_EQ(error, c.holdChanged ? QDB_FILECORRUPT : QDB_WRITEERR);
        file_.PutBuffer(held);
        // Dropping a block and recycling others go through the list's places.
        file_.DiscardBuffersFrom(19);
        changed.erase(19);
        EXPECT_TRUE(file_.FlushBuffers(false));
        for (int32_t n = 1; n <= 18; ++n) {
            const auto it = changed.find(n);
            EXPECT_EQ(OnDisk(n),
                      it == changed.end() ? BlockImage(n) : std::string(size_t(kBlockSize), it->second))
                << n;
        }
        EXPECT_FALSE(file_.FlushBuffers(false));
        // Put the file back as it was for the next case.
        for (int32_t n = 1; n <= 18; ++n) {
            TBuffer* buffer = Touch(n);
            std::memcpy(buffer->Data(), BlockImage(n).data(), size_t(kBlockSize));
            buffer->Dirty = true;
        }
        EXPECT_TRUE(file_.FlushBuffers(false));
        EXPECT_EQ(OnDisk(19), BlockImage(19));
    }
}

// Read-ahead runs through a cache that is full, recycling clean blocks in
// the middle of a run, or growing inside a transaction, at every small size
// (whose few places make blocks share probe runs): every block read or
// changed is found under its number with its bytes, once, and in the MRU list.
TEST_F(BufferCache, ReadAheadThroughAFullCacheKeepsEveryBlockFindable) {
    struct Case {
        const char* what;
        bool inTransaction;
        uint8_t direction;
    } cases[] = {{"recycling forwards", false, kDirectionForward},
                 {"recycling backwards", false, kDirectionBackward},
                 {"growing forwards", true, kDirectionForward},
                 {"growing backwards", true, kDirectionBackward}};
    for (const Case& c : cases) {
        for (int32_t capacity = 3; capacity <= 8; ++capacity) {
            for (int32_t readAhead = 2; readAhead <= 9; ++readAhead) {
                SCOPED_TRACE(std::string(c.what) + " capacity " + std::to_string(capacity) + " read-ahead " +
                             std::to_string(readAhead));
                file_.FreeBuffers();
                file_.capacity = capacity;
                file_.InitializeBuffers();
                table_.inTransaction = c.inTransaction;
                cursor_.readAhead = readAhead;
                std::map<int32_t, char> changed;
                const bool forward = c.direction == kDirectionForward;
                for (int32_t pass = 0; pass < 3; ++pass) {
                    for (int32_t k = 0; k < 20; ++k) {
                        const int32_t step = (k + pass * 7) % 20;
                        const int32_t n = forward ? 1 + step : 20 - step;
                        TBuffer* buffer = nullptr;
                        ASSERT_TRUE(file_.GetBuffer(&cursor_, 0, n, true, c.direction, buffer));
                        ASSERT_EQ(buffer->Number(), n);
                        const auto was = changed.find(n);
                        ASSERT_EQ(Contents(buffer), was == changed.end()
                                                        ? BlockImage(n)
                                                        : std::string(size_t(kBlockSize), was->second));
                        // Some blocks change, so that the cache holds changed and clean ones.
                        if ((k + pass) % 3 == 0 && c.inTransaction) {
                            std::memset(buffer->Data(), 'a' + k, size_t(kBlockSize));
                            buffer->Dirty = true;
                            changed[n] = char('a' + k);
                        }
                        file_.PutBuffer(buffer);
                    }
                    int32_t found = 0;
                    for (int32_t n = 1; n <= 20; ++n) {
                        const TBuffer* buffer = file_.CachedBuffer(n);
                        if (!buffer) continue;
                        ++found;
                        ASSERT_EQ(buffer->Number(), n);
                        const auto it = changed.find(n);
                        ASSERT_EQ(Contents(buffer), it == changed.end()
                                                        ? BlockImage(n)
                                                        : std::string(size_t(kBlockSize), it->second))
                            << n;
                    }
                    ASSERT_EQ(found, file_.CachedBufferCount());
                    int32_t listed = 0;
                    for (const TBuffer* b = file_.MRUHead(); b; b = b->Next(), ++listed)
                        ASSERT_EQ(file_.CachedBuffer(b->Number()), b) << b->Number();
                    ASSERT_EQ(listed, found);
                    if (!c.inTransaction) {
                        ASSERT_LE(found, capacity);
                    }
                    for (const auto& entry : changed) ASSERT_NE(file_.CachedBuffer(entry.first), nullptr);
                }
                file_.DiscardBuffersFrom(1);
                table_.inTransaction = false;
                cursor_.readAhead = 1;
            }
        }
    }
}

TEST(TableFileServices, CacheCapacityFollowsTheEngineLimits) {
    struct Case {
        int32_t bytes, count, bufferSize, expected;
    } cases[] = {
        {1 << 20, 8192, 1024 - int32_t(sizeof(TBuffer)), 1024},
        {1 << 20, 100, 1024 - int32_t(sizeof(TBuffer)), 100},
        {10, 8192, 1000, 1},
        {0, 50, 0, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateBufferCapacity(c.bytes, c.count, c.bufferSize), c.expected)
            << c.bytes << "/" << c.count;
    EXPECT_EQ(CalculateDataReadAhead(1), 1);
    EXPECT_EQ(CalculateDataReadAhead(16), 8);
    EXPECT_EQ(DataHeaderSize(3), 512 + 3 * 768);
}

}  // namespace
