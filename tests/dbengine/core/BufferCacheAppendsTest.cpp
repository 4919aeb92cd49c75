// Blocks appended past the end of a buffered file: found under their own
// numbers with their own bytes however the cache grows, recycles, drops and
// undoes them, inside and outside transactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "CacheTestFiles.h"
#include "FileTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBufferedFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/util/LittleEndian.h"

using namespace qdb;

namespace appendstest {

constexpr int32_t kBlockSize = 48;
constexpr int32_t kBlocksUsedOffset = 4;
constexpr int32_t kFirstBlocks = 20;

// Fixed blocks after a header that holds the update counter and the blocks used.
class SalesFile : public cachetest::FakeBlockFile {
  public:
    SalesFile(TDataEngine& engine, cachetest::FakeTable& table) : FakeBlockFile(engine, table, kBlockSize) {
        capacity = 8;
        blocksUsed = kFirstBlocks;
    }

    std::unique_ptr<TBuffer> CreateBuffer() override {
        return TBuffer::MakeWithBytesBehind<TBuffer>(*this, BufferMemory());
    }
    int32_t GetLastUpdateStamp() override { return 0; }
    void ReadHeader() override {}
    bool WriteHeader(bool) override { return false; }
    void UpdateHeaderStamp() override {}
    bool CheckForChanges() override { return false; }
};

std::string Filled(char fill) {
    return std::string(size_t(kBlockSize), fill);
}

// The stored image of one of the first blocks: every byte is its number.
std::string FirstImage(int32_t blocks) {
    std::string image(size_t(kDataHeaderSize), '\0');
    WriteInt32LE(reinterpret_cast<uint8_t*>(image.data()) + kBlocksUsedOffset, blocks);
    for (int32_t n = 1; n <= blocks; ++n) image += Filled(char(n));
    return image;
}

class BufferCacheAppends : public ::testing::Test {
  protected:
    void SetUp() override {
        file_.Name = dir_.Write("myynti.dat", FirstImage(kFirstBlocks));
        table_.session = &session_;
        file_.OpenFile();
        file_.InitializeBuffers();
        for (int32_t n = 1; n <= kFirstBlocks; ++n) expected_[n] = char(n);
    }

    TBuffer* Get(int32_t n) {
        TBuffer* buffer = nullptr;
        EXPECT_TRUE(file_.GetBuffer(nullptr, 0, n, false, kDirectionNone, buffer));
        return buffer;
    }
    // Appends the next block, which must come empty, and fills it.
    void Append(char fill) {
        const int32_t n = file_.blocksUsed + 1;
        TBuffer* buffer = Get(n);
        ASSERT_EQ(buffer->Number(), n);
        ASSERT_EQ(Contents(buffer), Filled('\0')) << "block " << n;
        std::memset(buffer->Data(), fill, size_t(kBlockSize));
        buffer->Dirty = true;
        file_.PutBuffer(buffer);
        expected_[n] = fill;
        top_ = std::max(top_, n);
    }
    void Change(int32_t n, char fill) {
        TBuffer* buffer = Get(n);
        std::memset(buffer->Data(), fill, size_t(kBlockSize));
        buffer->Dirty = true;
        file_.PutBuffer(buffer);
        expected_[n] = fill;
    }
    // A miss reads count blocks from n on in the direction.
    void ExpectRead(int32_t n, const std::string& when, int32_t count = 1,
                    uint8_t direction = kDirectionForward) {
        TBuffer* buffer = nullptr;
        EXPECT_TRUE(file_.GetBufferRun(nullptr, 0, n, count, direction, buffer));
        EXPECT_EQ(Contents(buffer), Filled(expected_.at(n))) << when << " block " << n;
        file_.PutBuffer(buffer);
    }
    // The undo of blocks a failed write had added.
    void Discard(int32_t from) {
        file_.DiscardBuffersFrom(from);
        file_.blocksUsed = from - 1;
        expected_.erase(expected_.lower_bound(from), expected_.end());
    }
    void Commit() {
        file_.FlushBuffers(false);
        table_.inTransaction = false;
        file_.AdjustBuffers();
    }
    static std::string Contents(const TBuffer* buffer) {
        return std::string(reinterpret_cast<const char*>(buffer->Data()), size_t(buffer->Size()));
    }
    // Every cached block is found under its own number with its own bytes, no
    // block past the end is cached, and the lookup and the MRU list agree.
    void ExpectCacheHolds(const std::string& when) {
        int32_t found = 0;
        for (int32_t n = 1; n <= top_ + 2; ++n) {
            const TBuffer* buffer = file_.CachedBuffer(n);
            if (!buffer) continue;
            ++found;
            ASSERT_LE(n, file_.blocksUsed) << when;
            ASSERT_EQ(buffer->Number(), n) << when;
            ASSERT_EQ(Contents(buffer), Filled(expected_.at(n))) << when << " block " << n;
        }
        ASSERT_EQ(found, file_.CachedBufferCount()) << when;
        ASSERT_EQ(cachetest::ListedAsCached(file_), found) << when;
    }
    static uint16_t ErrorOf(const std::function<void()>& action) { return cachetest::ErrorOf(action); }

    filetest::TempDir dir_;
    TDataEngine engine_;
    TDataSession session_{engine_};
    cachetest::FakeTable table_{"Myynti"};
    SalesFile file_{engine_, table_};
    std::map<int32_t, char> expected_;
    int32_t top_ = kFirstBlocks;
};

// A transaction appends thousands of blocks; the commit writes them and the
// cache comes back down to what it may hold. Appends after it, in a second
// transaction, are found beside the blocks the first one left cached, and
// everything reads back from the file once the cache is emptied.
TEST_F(BufferCacheAppends, ALargeTransactionShrinksBackAndTheNextOneAppendsOnTop) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        table_.inTransaction = true;
        for (int k = 0; k < 3000; ++k) Append(char('a' + k % 26));
        ExpectCacheHolds("in the transaction");
        EXPECT_GE(file_.CachedBufferCount(), 3000);
        Commit();
        ExpectCacheHolds("after the commit");
        EXPECT_LE(file_.CachedBufferCount(), file_.capacity);
        // Nor is the run of appends kept at the transaction's length.
        EXPECT_LE(file_.RunLength(), file_.capacity);
    }
    file_.FreeBuffers();
    for (int32_t n = file_.blocksUsed; n >= 1; n -= 7) ExpectRead(n, "from the file");
}

// Outside a transaction every append is written at once and the cache
// recycles the oldest blocks: it stays at its size, and so does the run of
// appends that finds them, whether or not some of the older blocks are asked
// for again (leaving the blocks it recycles scattered among those it keeps).
TEST_F(BufferCacheAppends, AppendsOutsideATransactionRecycleAndStayFound) {
    for (int32_t keepEvery : {0, 3, 10}) {
        SCOPED_TRACE(keepEvery);
        const int32_t first = file_.blocksUsed + 1;
        for (int k = 0; k < 600; ++k) {
            Append(char('A' + k % 26));
            file_.FlushBuffers(false);
            if (keepEvery > 0 && k % 5 == 0)
                for (int32_t n = first; n < file_.blocksUsed; n += keepEvery) ExpectRead(n, "kept");
            if (k % 50 == 0) ExpectCacheHolds("appending");
            ASSERT_LE(file_.CachedBufferCount(), file_.capacity);
            // The run of appends holds little more than the blocks cached.
            ASSERT_LE(file_.RunLength(), 2 * file_.capacity + 64);
        }
        ExpectCacheHolds("appended");
        for (int32_t n = file_.blocksUsed; n >= first; n -= 11) ExpectRead(n, "read back");
        ExpectCacheHolds("read back");
    }
}

// A buffer of the block past the end that is cached already, by an append or
// by a read while the file was longer, is a broken cache and is refused.
TEST_F(BufferCacheAppends, AnAppendOverACachedBlockIsRefused) {
    struct Case {
        const char* what;
        bool appended;
    } cases[] = {{"cached by an append", true}, {"cached by a read", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_.FreeBuffers();
        file_.blocksUsed = kFirstBlocks;
        table_.inTransaction = true;
        if (c.appended) {
            for (int k = 0; k < 5; ++k) Append('q');
            file_.blocksUsed = kFirstBlocks + 2;
        } else {
            ExpectRead(kFirstBlocks, "read");
            file_.blocksUsed = kFirstBlocks - 1;
        }
        TBuffer* buffer = nullptr;
        EXPECT_EQ(ErrorOf([&] { file_.GetBuffer(nullptr, 0, file_.blocksUsed + 1, false, 0, buffer); }),
                  QDB_FILECORRUPT);
        file_.DiscardBuffersFrom(kFirstBlocks + 1);
        table_.inTransaction = false;
    }
}

// Appends, reads ahead, changes, undos, commits, shrinks and emptyings in
// random order: the cache always holds exactly what was last written into each
// block, and a block appended anew after an undo comes empty.
TEST_F(BufferCacheAppends, RandomAppendsUndosAndCommitsKeepEveryBlockFound) {
    std::mt19937 random(2027);
    for (int step = 0; step < 4000; ++step) {
        const std::string when = "step " + std::to_string(step);
        const int32_t any = int32_t(random() % uint32_t(file_.blocksUsed)) + 1;
        switch (random() % 11) {
            case 0:
            case 1:
            case 2:
            case 3: {
                const int count = int(random() % 40) + 1;
                for (int k = 0; k < count; ++k) Append(char('a' + random() % 26));
                // Outside a transaction every record written goes out at once.
                if (!table_.inTransaction) file_.FlushBuffers(false);
                break;
            }
            case 4:
                ExpectRead(any, when, int32_t(random() % 8) + 1,
                           random() % 2 ? kDirectionForward : kDirectionBackward);
                break;
            case 5:
                Change(any, char('A' + random() % 26));
                break;
            case 6:
                if (file_.blocksUsed > kFirstBlocks)
                    Discard(kFirstBlocks + 1 + int32_t(random() % uint32_t(file_.blocksUsed - kFirstBlocks)));
                break;
            case 7:
                table_.inTransaction = true;
                break;
            case 8:
                Commit();
                ASSERT_LE(file_.CachedBufferCount(), file_.capacity) << when;
                break;
            case 9:
                // As when another process changed the file.
                file_.FlushBuffers(false);
                file_.FreeBuffers();
                ASSERT_EQ(file_.CachedBufferCount(), 0) << when;
                break;
            default:
                if (!table_.inTransaction) file_.FlushBuffers(false);
                file_.capacity = int32_t(random() % 40) + 1;
                file_.AdjustBuffers();
                break;
        }
        ExpectCacheHolds(when);
        if (HasFatalFailure()) return;
    }
}

}  // namespace appendstest
