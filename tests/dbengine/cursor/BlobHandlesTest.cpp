#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

constexpr int32_t kBlockSize = 512;  // CreateTable's BLOB block size
constexpr int32_t kBlockData = kBlockSize - 18;
constexpr uint16_t kBlobField = 2;

std::vector<uint8_t> Bytes(size_t size, uint32_t seed, bool compressible = false) {
    std::vector<uint8_t> bytes(size);
    std::mt19937 random(seed);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = compressible ? uint8_t("laskurivi "[i % 10]) : uint8_t(random());
    return bytes;
}

class BlobHandles : public ::testing::Test, protected EngineFixture {
  protected:
    void Create(uint8_t compression = 0) {
        TFieldDefinition blob = Field(2, "LIITE", NativeType::Blob, 0, NativeSubType::Memo);
        blob.Compression = compression;
        CreateTable(directory_, "liite", {Field(1, "N", NativeType::Integer), blob});
    }
    std::unique_ptr<TDataCursor> Open() {
        auto cursor = std::make_unique<TDataCursor>(directory_);
        cursor->SetTableName("liite");
        cursor->Exclusive = true;
        cursor->OpenCursor();
        return cursor;
    }
    // Saves the value into a new record the way a post does; returns the record image.
    std::vector<uint8_t> Store(TDataCursor& cursor, const std::vector<uint8_t>& value) {
        std::vector<uint8_t> image(cursor.GetRecordSize());
        cursor.Blobs().OpenBlob(kBlobField, image.data(), true, true, false, kBlobOpenReadWrite);
        cursor.Blobs().PutBlob(kBlobField, image.data(), 0, value.data(), int32_t(value.size()), false);
        Save(cursor, image);
        StoreRecord(cursor, image.data());
        return image;
    }
    void Save(TDataCursor& cursor, std::vector<uint8_t>& image) {
        cursor.Blobs().SaveRecordBlobs(image.data(), false, false);
        cursor.FlushBuffers(true, false, true, false, true);
    }
    std::vector<uint8_t> ReadFirst(TDataCursor& cursor) {
        std::vector<uint8_t> image(cursor.GetRecordSize());
        cursor.SetToBegin();
        EXPECT_EQ(cursor.GetNextRecord(image.data()), 0);
        const int32_t size =
            cursor.Blobs().OpenBlob(kBlobField, image.data(), true, false, false, kBlobOpenRead);
        std::vector<uint8_t> value(static_cast<size_t>(size));
        EXPECT_EQ(cursor.Blobs().GetBlob(kBlobField, image.data(), 0, value.data(), size, false), size);
        cursor.Blobs().FreeBlob(kBlobField, image.data(), false);
        return value;
    }
    static int32_t FirstBlock(const std::vector<uint8_t>& image, TDataCursor& cursor) {
        return ReadInt32LE(image.data() + cursor.Fields().GetFieldDefinition(kBlobField)->Offset + 1);
    }
    std::string BlobFile() { return dir_.File("liite.blb"); }
    static size_t BlockAt(int32_t number) { return 512 + size_t(number - 1) * kBlockSize; }

    TempDir dir_;
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
};

TEST_F(BlobHandles, ValuesAtBlockBoundariesRoundTrip) {
    struct Case {
        size_t size;
        int32_t blocks;
    };
    const Case cases[] = {
        {0, 0}, {1, 1}, {kBlockData, 1}, {2 * kBlockData, 2}, {3 * kBlockData, 3}, {3 * kBlockData + 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Create();
        const std::vector<uint8_t> value = Bytes(c.size, uint32_t(c.size));
        {
            auto cursor = Open();
            Store(*cursor, value);
            EXPECT_EQ(cursor->Header().GetPhysicalBlocksUsed(), c.blocks);
        }
        auto cursor = Open();
        EXPECT_EQ(ReadFirst(*cursor), value);
        cursor->CloseCursor();
        directory_.DeleteDataTable("liite");
    }
}

TEST_F(BlobHandles, TwoFullBlocksCarryTheTotalInTheFirstOnly) {
    Create();
    std::vector<uint8_t> image;
    {
        auto cursor = Open();
        image = Store(*cursor, Bytes(988, 7));
    }
    const std::string file = ReadAll(BlobFile());
    ASSERT_EQ(file.size(), 512u + 2 * kBlockSize);
    EXPECT_EQ(GetU(file, BlockAt(1) + 14, 4), 988u);
    EXPECT_EQ(GetU(file, BlockAt(1) + 4, 4), 2u);
    EXPECT_NE(GetU(file, BlockAt(1) + 10, 4), 0u);
    EXPECT_EQ(GetU(file, BlockAt(2) + 0, 4), 1u);
    EXPECT_EQ(GetU(file, BlockAt(2) + 10, 4), 0u);
    EXPECT_EQ(GetU(file, BlockAt(2) + 14, 4), 0u);
}

TEST_F(BlobHandles, CompressedChainInflatesWithPlainZlib) {
    Create(6);
    const std::vector<uint8_t> value = Bytes(20000, 3, true);
    int32_t first = 0;
    {
        auto cursor = Open();
        first = FirstBlock(Store(*cursor, value), *cursor);
    }
    // Walk the chain in the file itself.
    const std::string file = ReadAll(BlobFile());
    const uint32_t total = GetU(file, BlockAt(first) + 14, 4);
    ASSERT_GT(total, 0u);
    ASSERT_LT(total, value.size());
    std::string stored;
    for (int32_t block = first; block != 0 && stored.size() < total;
         block = int32_t(GetU(file, BlockAt(block) + 4, 4))) {
        const uint32_t length = GetU(file, BlockAt(block) + 8, 2);
        stored.append(file, BlockAt(block) + 18, length);
    }
    ASSERT_EQ(stored.size(), total);
    std::vector<uint8_t> inflated(value.size() + 16);
    uLongf inflatedSize = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, reinterpret_cast<const Bytef*>(stored.data()),
                         uLong(stored.size())),
              Z_OK);
    inflated.resize(inflatedSize);
    EXPECT_EQ(inflated, value);

    auto cursor = Open();
    EXPECT_EQ(ReadFirst(*cursor), value);
}

TEST_F(BlobHandles, EmptyCompressedValueStoresNothing) {
    Create(6);
    auto cursor = Open();
    Store(*cursor, {});
    EXPECT_EQ(cursor->Header().GetPhysicalBlocksUsed(), 0);
    EXPECT_TRUE(ReadFirst(*cursor).empty());
}

TEST_F(BlobHandles, DamagedChainFailsWithEngineError) {
    struct Case {
        const char* what;
        size_t offset;  // in block 1 unless blockTwo
        bool blockTwo;
        uint32_t value;
        uint16_t code;
    };
    const Case cases[] = {
        {"next block past the file", 4, true, 99, QDB_MEMOCORRUPT},
        {"block linked to itself", 4, true, 2, QDB_MEMOCORRUPT},
        {"chain shorter than the total", 14, false, 3 * kBlockData + 1, QDB_ENDOFBLOB},
        {"total beyond any chain", 14, false, 0x7FFFFFF0, QDB_ENDOFBLOB},
        {"length beyond the block", 8, false, kBlockData + 1, QDB_INVALIDBLOBLEN},
        {"compressed bytes damaged", 18 + 5, false, 0xFFFFFFFF, QDB_UNCOMPRESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Create(c.code == QDB_UNCOMPRESS ? 1 : 0);
        {
            auto cursor = Open();
            // Three full blocks (random bytes stay that long compressed).
            Store(*cursor, Bytes(c.code == QDB_UNCOMPRESS ? 2 * kBlockData : 3 * kBlockData, 11));
        }
        std::string file = ReadAll(BlobFile());
        // Length is the one 16-bit field of a block.
        if (c.offset == 8)
            PutU16(file, BlockAt(c.blockTwo ? 2 : 1) + c.offset, uint16_t(c.value));
        else
            PutU32(file, BlockAt(c.blockTwo ? 2 : 1) + c.offset, c.value);
        testsupport::WriteAll(BlobFile(), file);
        auto cursor = Open();
        std::vector<uint8_t> image(cursor->GetRecordSize());
        cursor->SetToBegin();
        ASSERT_EQ(cursor->GetNextRecord(image.data()), 0);
        EXPECT_EQ(ErrorOf([&] {
                      cursor->Blobs().OpenBlob(kBlobField, image.data(), true, false, false, kBlobOpenRead);
                  }),
                  c.code);
        EXPECT_EQ(cursor->Blobs().OpenBlobCount(), 0);
        cursor->CloseCursor();
        directory_.DeleteDataTable("liite");
    }
}

TEST_F(BlobHandles, RewritingShorterKeepsTheChainForLater) {
    Create();
    auto cursor = Open();
    std::vector<uint8_t> image = Store(*cursor, Bytes(3 * kBlockData, 5));
    ASSERT_EQ(cursor->Header().GetPhysicalBlocksUsed(), 3);
    const std::vector<uint8_t> shorter = Bytes(10, 6);
    cursor->Blobs().OpenBlob(kBlobField, image.data(), true, true, false, kBlobOpenReadWrite);
    cursor->Blobs().TruncateBlob(kBlobField, image.data(), 0, false);
    cursor->Blobs().PutBlob(kBlobField, image.data(), 0, shorter.data(), 10, false);
    Save(*cursor, image);
    EXPECT_EQ(cursor->Header().GetPhysicalBlocksUsed(), 3);
    const std::string file = ReadAll(BlobFile());
    EXPECT_EQ(GetU(file, BlockAt(1) + 14, 4), 10u);
    EXPECT_EQ(GetU(file, BlockAt(1) + 4, 4), 2u);
    EXPECT_EQ(GetU(file, BlockAt(2) + 4, 4), 3u);

    // Growing again reuses the three blocks and adds a fourth.
    const std::vector<uint8_t> longer = Bytes(3 * kBlockData + 1, 8);
    cursor->Blobs().OpenBlob(kBlobField, image.data(), true, true, false, kBlobOpenReadWrite);
    cursor->Blobs().PutBlob(kBlobField, image.data(), 0, longer.data(), int32_t(longer.size()), false);
    Save(*cursor, image);
    EXPECT_EQ(cursor->Header().GetPhysicalBlocksUsed(), 4);
    cursor->Blobs().OpenBlob(kBlobField, image.data(), true, false, false, kBlobOpenRead);
    std::vector<uint8_t> read(longer.size());
    EXPECT_EQ(cursor->Blobs().GetBlob(kBlobField, image.data(), 0, read.data(), int32_t(read.size()), false),
              int32_t(read.size()));
    EXPECT_EQ(read, longer);
}

TEST_F(BlobHandles, HandlesCountTheirOpensAndFreeTheLast) {
    Create();
    auto cursor = Open();
    std::vector<uint8_t> image = Store(*cursor, Bytes(100, 1));
    const int32_t first = FirstBlock(image, *cursor);
    cursor->Blobs().OpenBlob(kBlobField, image.data(), true, false, false, kBlobOpenRead);
    const int32_t handle = FirstBlock(image, *cursor);
    EXPECT_LT(handle, 0);
    cursor->Blobs().OpenBlob(kBlobField, image.data(), true, false, false, kBlobOpenRead);
    EXPECT_EQ(FirstBlock(image, *cursor), handle);
    EXPECT_EQ(cursor->Blobs().OpenBlobCount(), 1);
    cursor->Blobs().FreeBlob(kBlobField, image.data(), false);
    EXPECT_EQ(FirstBlock(image, *cursor), handle);
    cursor->Blobs().FreeBlob(kBlobField, image.data(), false);
    EXPECT_EQ(FirstBlock(image, *cursor), first);
    EXPECT_EQ(ErrorOf([&] { cursor->Blobs().FreeBlob(kBlobField, image.data(), false); }),
              QDB_INVALIDBLOBHANDLE);
    // A negative value that is no open handle.
    WriteInt32LE(image.data() + cursor->Fields().GetFieldDefinition(kBlobField)->Offset + 1, -12345);
    EXPECT_EQ(ErrorOf([&] { cursor->Blobs().OpenBlob(kBlobField, image.data(), true, false, false, 1); }),
              QDB_INVALIDBLOBOFFSET);
}

TEST_F(BlobHandles, WritesOnlyThroughReadWriteOpens) {
    Create();
    auto cursor = Open();
    std::vector<uint8_t> image(cursor->GetRecordSize());
    const uint8_t data[3] = {7, 8, 9};
    cursor->Blobs().OpenBlob(kBlobField, image.data(), true, false, false, kBlobOpenRead);
    cursor->Blobs().PutBlob(kBlobField, image.data(), 0, data, 3, false);
    EXPECT_EQ(cursor->Blobs().GetBlobSize(kBlobField, image.data(), false), 0);
    cursor->Blobs().FreeBlob(kBlobField, image.data(), false);

    cursor->Blobs().OpenBlob(kBlobField, image.data(), true, true, false, kBlobOpenReadWrite);
    cursor->Blobs().PutBlob(kBlobField, image.data(), 10, data, 3, false);
    std::vector<uint8_t> value(13);
    EXPECT_EQ(cursor->Blobs().GetBlob(kBlobField, image.data(), 0, value.data(), 100, false), 13);
    EXPECT_EQ(value, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8, 9}));
    EXPECT_EQ(cursor->Blobs().GetBlob(kBlobField, image.data(), 13, value.data(), 1, false), 0);
    const size_t flag = cursor->Fields().GetFieldDefinition(kBlobField)->Offset;
    EXPECT_EQ(image[flag], FieldHasValue);
    cursor->Blobs().TruncateBlob(kBlobField, image.data(), 0, false);
    EXPECT_EQ(image[flag], FieldIsNull);
}

TEST_F(BlobHandles, AtMost128OpenAtOnce) {
    Create();
    auto cursor = Open();
    std::vector<std::vector<uint8_t>> images(129, std::vector<uint8_t>(cursor->GetRecordSize()));
    for (size_t i = 0; i < 128; ++i)
        cursor->Blobs().OpenBlob(kBlobField, images[i].data(), true, true, false, kBlobOpenRead);
    EXPECT_EQ(
        ErrorOf([&] { cursor->Blobs().OpenBlob(kBlobField, images[128].data(), true, true, false, 1); }),
        QDB_OPENBLOBLIMIT);
    cursor->Blobs().FreeAllBlobs(false, true);
    EXPECT_EQ(cursor->Blobs().OpenBlobCount(), 0);
}

TEST_F(BlobHandles, RewrittenRecordIsReadAgainFromItsSlot) {
    Create();
    auto cursor = Open();
    Store(*cursor, Bytes(50, 1));
    std::vector<uint8_t> stale(cursor->GetRecordSize());
    cursor->SetToBegin();
    ASSERT_EQ(cursor->GetNextRecord(stale.data()), 0);
    PutRecordNo(stale.data(), 1);
    // Another writer saves a new value into the record's slot.
    std::vector<uint8_t> fresh = stale;
    const std::vector<uint8_t> value = Bytes(70, 2);
    cursor->Blobs().OpenBlob(kBlobField, fresh.data(), true, true, false, kBlobOpenReadWrite);
    cursor->Blobs().TruncateBlob(kBlobField, fresh.data(), 0, false);
    cursor->Blobs().PutBlob(kBlobField, fresh.data(), 0, value.data(), 70, false);
    Save(*cursor, fresh);
    TRecord* record = nullptr;
    ASSERT_TRUE(cursor->GetRecord(1, false, kDirectionNone, record, false));
    std::memcpy(record->Data() + cursor->Fields().GetFieldDefinition(kBlobField)->Offset,
                fresh.data() + cursor->Fields().GetFieldDefinition(kBlobField)->Offset, 9);
    record->Dirty = true;
    cursor->PutRecord(record);
    cursor->FlushBuffers(true, false, true, false, true);

    EXPECT_EQ(cursor->Blobs().OpenBlob(kBlobField, stale.data(), true, false, false, kBlobOpenRead), 70);
    std::vector<uint8_t> read(70);
    cursor->Blobs().GetBlob(kBlobField, stale.data(), 0, read.data(), 70, false);
    EXPECT_EQ(read, value);
}

// Appends, changes and deletes through the cursor's record writes: the stored
// record holds its chain's first block (never an open handle), a change saves
// the new value, and a record appended into a deleted one's slot reuses its chain.
TEST_F(BlobHandles, RecordWritesSaveTheirBlobsAndReuseADeletedRecordsChain) {
    Create();
    const std::vector<uint8_t> first = Bytes(3 * kBlockData, 21);
    const std::vector<uint8_t> second = Bytes(2 * kBlockData + 7, 22);
    const std::vector<uint8_t> third = Bytes(kBlockData, 23);
    {
        auto cursor = Open();
        std::vector<uint8_t> image(cursor->GetRecordSize());
        cursor->Blobs().OpenBlob(kBlobField, image.data(), true, true, false, kBlobOpenReadWrite);
        cursor->Blobs().PutBlob(kBlobField, image.data(), 0, first.data(), int32_t(first.size()), false);
        cursor->AppendRecord(image.data());
        EXPECT_EQ(cursor->Blobs().OpenBlobCount(), 0);
        EXPECT_EQ(cursor->Header().GetPhysicalBlocksUsed(), 3);
    }
    {
        auto cursor = Open();
        std::vector<uint8_t> stored(cursor->GetRecordSize());
        cursor->SetToBegin();
        ASSERT_EQ(cursor->GetNextRecord(stored.data()), 0);
        EXPECT_EQ(FirstBlock(stored, *cursor), 1);
        EXPECT_EQ(ReadFirst(*cursor), first);

        ASSERT_EQ(cursor->GetCurrentRecord(stored.data(), true), 0);
        cursor->Blobs().OpenBlob(kBlobField, stored.data(), true, true, false, kBlobOpenReadWrite);
        cursor->Blobs().TruncateBlob(kBlobField, stored.data(), 0, false);
        cursor->Blobs().PutBlob(kBlobField, stored.data(), 0, second.data(), int32_t(second.size()), false);
        cursor->ModifyRecord(stored.data());
        EXPECT_EQ(cursor->Blobs().OpenBlobCount(), 0);
    }
    {
        auto cursor = Open();
        EXPECT_EQ(ReadFirst(*cursor), second);
        EXPECT_EQ(cursor->Header().GetPhysicalBlocksUsed(), 3);
        std::vector<uint8_t> stored(cursor->GetRecordSize());
        cursor->SetToBegin();
        ASSERT_EQ(cursor->GetNextRecord(stored.data()), 0);
        cursor->DeleteRecord(stored.data());
        EXPECT_EQ(cursor->GetTotalRecordCount(), 0);

        std::vector<uint8_t> image(cursor->GetRecordSize());
        cursor->Blobs().OpenBlob(kBlobField, image.data(), true, true, false, kBlobOpenReadWrite);
        cursor->Blobs().PutBlob(kBlobField, image.data(), 0, third.data(), int32_t(third.size()), false);
        cursor->AppendRecord(image.data());
        EXPECT_EQ(cursor->Header().GetPhysicalRecordsUsed(), 1);
        EXPECT_EQ(cursor->Header().GetPhysicalBlocksUsed(), 3);
    }
    auto cursor = Open();
    EXPECT_EQ(ReadFirst(*cursor), third);
}

}  // namespace
