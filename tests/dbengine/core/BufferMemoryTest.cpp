#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "dbengine/core/TBufferMemory.h"

using namespace qdb;

namespace {

// Blocks of many chunks, each filled with its own byte.
std::vector<uint8_t*> TakeFilled(TBufferMemory& memory, size_t size, size_t count) {
    std::vector<uint8_t*> blocks;
    for (size_t i = 0; i < count; ++i) {
        auto* block = static_cast<uint8_t*>(memory.Take(size));
        EXPECT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
        std::memset(block, int(i & 0xFF), size);
        blocks.push_back(block);
    }
    return blocks;
}

}  // namespace

TEST(BufferMemory, BlocksAreApartAndKeepWhatWasWrittenIntoThem) {
    TBufferMemory memory;
    constexpr size_t kSize = 150;
    const std::vector<uint8_t*> blocks = TakeFilled(memory, kSize, 3000);
    EXPECT_GT(memory.ChunkCount(), 2u);
    EXPECT_EQ(std::set<uint8_t*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t b = 0; b < kSize; ++b) ASSERT_EQ(blocks[i][b], uint8_t(i & 0xFF)) << i;
    for (uint8_t* block : blocks) TBufferMemory::Give(block);
    EXPECT_EQ(memory.BlocksOut(), 0u);
}

// The memory shrinks with the cache: a chunk whose blocks are all back goes,
// one emptied chunk being kept; a chunk that still has a block out stays
// and is used first.
TEST(BufferMemory, MemoryGoesBackAsTheBlocksDo) {
    TBufferMemory memory;
    constexpr size_t kSize = 150;
    std::vector<uint8_t*> blocks = TakeFilled(memory, kSize, 3000);
    const size_t peak = memory.ChunkCount();
    ASSERT_GT(peak, 4u);
    // Every block but the first goes back: only its chunk and one empty one stay.
    for (size_t i = 1; i < blocks.size(); ++i) TBufferMemory::Give(blocks[i]);
    EXPECT_EQ(memory.BlocksOut(), 1u);
    EXPECT_LE(memory.ChunkCount(), 2u);
    // New blocks fill the chunk still in use before another one is made.
    const std::vector<uint8_t*> again = TakeFilled(memory, kSize, 10);
    EXPECT_LE(memory.ChunkCount(), 2u);
    EXPECT_EQ(blocks[0][0], 0u);
    for (uint8_t* block : again) TBufferMemory::Give(block);
    TBufferMemory::Give(blocks[0]);
    EXPECT_EQ(memory.BlocksOut(), 0u);
    EXPECT_LE(memory.ChunkCount(), 1u);
}

// Whichever blocks stay out, the chunks held are no more than the blocks
// out, plus the one empty chunk kept.
TEST(BufferMemory, ScatteredBlocksHoldAChunkEachAtMost) {
    for (size_t keepEvery : {1, 3, 7, 16, 40}) {
        SCOPED_TRACE(keepEvery);
        TBufferMemory memory;
        std::vector<uint8_t*> blocks = TakeFilled(memory, 150, 2000);
        std::vector<uint8_t*> kept;
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (i % keepEvery == 0)
                kept.push_back(blocks[i]);
            else
                TBufferMemory::Give(blocks[i]);
        }
        EXPECT_EQ(memory.BlocksOut(), kept.size());
        EXPECT_LE(memory.ChunkCount(), kept.size() + 1);
        for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i][0], uint8_t((i * keepEvery) & 0xFF));
        for (uint8_t* block : kept) TBufferMemory::Give(block);
        EXPECT_LE(memory.ChunkCount(), 1u);
    }
}

TEST(BufferMemory, AnotherSizeIsServedOnlyOnceNoBlockIsOut) {
    TBufferMemory memory;
    void* first = memory.Take(64);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(memory.Take(65), nullptr);
    TBufferMemory::Give(first);
    void* other = memory.Take(65);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(memory.BlockSize(), 65u);
    TBufferMemory::Give(other);
}

// Abandoning gives back every chunk at once, full ones included, and the
// memory serves blocks again afterwards; a pinned block out refuses it until
// that block is back.
TEST(BufferMemory, AbandonTakesEveryChunkBackUnlessABlockIsPinned) {
    struct Case {
        const char* what;
        size_t pinned;
    } cases[] = {{"none pinned", 0}, {"one pinned", 1}, {"many pinned", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBufferMemory memory;
        std::vector<uint8_t*> blocks = TakeFilled(memory, 150, 500);
        for (size_t i = 0; i < c.pinned; ++i) TBufferMemory::Pin(blocks[i * 7]);
        EXPECT_EQ(memory.PinnedOut(), c.pinned);
        if (c.pinned > 0) {
            EXPECT_FALSE(memory.Abandon());
            EXPECT_EQ(memory.BlocksOut(), blocks.size());
            for (size_t i = 0; i < blocks.size(); ++i) ASSERT_EQ(blocks[i][0], uint8_t(i & 0xFF)) << i;
            for (size_t i = 0; i < c.pinned; ++i) TBufferMemory::Give(blocks[i * 7], true);
            EXPECT_EQ(memory.PinnedOut(), 0u);
            EXPECT_EQ(memory.BlocksOut(), blocks.size() - c.pinned);
        }
        EXPECT_TRUE(memory.Abandon());
        EXPECT_EQ(memory.BlocksOut(), 0u);
        EXPECT_EQ(memory.ChunkCount(), 0u);
        const std::vector<uint8_t*> again = TakeFilled(memory, 150, 40);
        for (uint8_t* block : again) TBufferMemory::Give(block);
        EXPECT_EQ(memory.BlocksOut(), 0u);
    }
}
