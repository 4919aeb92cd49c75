#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "IndexTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/storage/TBlobFile.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

constexpr int32_t kBlobRepairBlockSize = 512;  // CreateTable's BLOB block size
constexpr uint16_t kBlobRepairField = 2;

std::vector<std::string>* blobRepairLog = nullptr;
bool CollectBlobRepair(uint32_t, std::string_view message) {
    blobRepairLog->emplace_back(message);
    return true;
}

class BlobHeaderRepair : public ::testing::Test, protected EngineFixture {
  protected:
    void SetUp() override {
        blobRepairLog = &lines_;
        CreateTable(directory_, "liite",
                    {Field(1, "N", NativeType::Integer), Field(2, "LIITE", NativeType::Blob, 0, NativeSubType::Memo)});
        auto cursor = Open(false);
        for (int32_t i = 0; i < 3; ++i) {
            std::vector<uint8_t> image(cursor->GetRecordSize());
            std::vector<uint8_t> value(1000, uint8_t('a' + i));
            cursor->Blobs().OpenBlob(kBlobRepairField, image.data(), true, true, false, kBlobOpenReadWrite);
            cursor->Blobs().PutBlob(kBlobRepairField, image.data(), 0, value.data(), int32_t(value.size()),
                                    false);
            cursor->Blobs().SaveRecordBlobs(image.data(), false, false);
            StoreRecord(*cursor, image.data());
        }
        cursor->CloseCursor();
    }
    std::unique_ptr<TDataCursor> Open(bool repair) {
        auto cursor = std::make_unique<TDataCursor>(directory_);
        cursor->SetTableName("liite");
        cursor->Exclusive = true;
        cursor->RepairMode = repair;
        cursor->OpenCursor();
        cursor->Callbacks().SetLogCallback(0, &CollectBlobRepair);
        return cursor;
    }
    std::string File() { return dir_.File("liite.blb"); }
    static TBlobFile& Blob(TDataCursor& cursor) { return FilesOf(cursor).Blob(); }

    std::vector<std::string> lines_;
    TempDir dir_;
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
};

TEST_F(BlobHeaderRepair, SoundFileVerifiesWithoutLines) {
    auto cursor = Open(true);
    EXPECT_TRUE(Blob(*cursor).RepairHeader(cursor.get(), CursorLog(*cursor), true));
    EXPECT_TRUE(lines_.empty());
    EXPECT_TRUE(Blob(*cursor).CheckBlockNumber(0));
    EXPECT_FALSE(Blob(*cursor).CheckBlockNumber(-1));
    const int32_t used = Blob(*cursor).GetIOBlocksUsed();
    EXPECT_GT(used, 0);
    EXPECT_TRUE(Blob(*cursor).CheckBlockNumber(used));
    EXPECT_FALSE(Blob(*cursor).CheckBlockNumber(used + 1));
}

TEST_F(BlobHeaderRepair, StrayBytesAfterTheLastBlockAreReportedThenCut) {
    std::string file = ReadAll(File());
    const size_t blocks = (file.size() - 512) / kBlobRepairBlockSize;
    ASSERT_EQ((file.size() - 512) % kBlobRepairBlockSize, 0u);
    // A free pointer past the blocks is refused by every open.
    std::string badFree = file;
    PutU32(badFree, TTableFileHeader::OffNextFree, uint32_t(blocks + 5));
    testsupport::WriteAll(File(), badFree);
    EXPECT_EQ(ErrorOf([&] { Open(false); }), QDB_HEADERCORRUPT);

    file += std::string(10, 'x');
    testsupport::WriteAll(File(), file);
    const std::vector<std::string> found = {"BLOB blocks not aligned on even block size boundaries"};
    {
        auto cursor = Open(true);
        // Whole blocks are counted: no count fault for the stray bytes.
        EXPECT_FALSE(Blob(*cursor).RepairHeader(cursor.get(), CursorLog(*cursor), true));
        EXPECT_EQ(lines_, found);
        lines_.clear();
        EXPECT_FALSE(Blob(*cursor).RepairHeader(cursor.get(), CursorLog(*cursor), true));
        EXPECT_EQ(lines_, found);
        EXPECT_EQ(ReadAll(File()).size(), file.size());
        lines_.clear();
        EXPECT_FALSE(Blob(*cursor).RepairHeader(cursor.get(), CursorLog(*cursor), false));
        EXPECT_EQ(lines_, std::vector<std::string>{found[0] + ", error fixed"});
        EXPECT_EQ(ReadAll(File()).size(), file.size() - 10);
        lines_.clear();
        EXPECT_TRUE(Blob(*cursor).RepairHeader(cursor.get(), CursorLog(*cursor), true));
        EXPECT_TRUE(lines_.empty());
        cursor->CloseCursor();
    }
    auto cursor = Open(false);
    std::vector<uint8_t> image(cursor->GetRecordSize());
    cursor->SetToBegin();
    ASSERT_EQ(cursor->GetNextRecord(image.data()), 0);
    EXPECT_EQ(cursor->Blobs().OpenBlob(kBlobRepairField, image.data(), true, false, false, kBlobOpenRead),
              1000);
    cursor->Blobs().FreeBlob(kBlobRepairField, image.data(), false);
}

TEST_F(BlobHeaderRepair, BlockCountDisagreeingWithTheSizeIsSet) {
    std::string file = ReadAll(File());
    const uint32_t next = GetU(file, 29, 4);
    PutU32(file, 29, next + 3);
    testsupport::WriteAll(File(), file);
    auto cursor = Open(true);
    EXPECT_FALSE(Blob(*cursor).RepairHeader(cursor.get(), CursorLog(*cursor), false));
    EXPECT_EQ(lines_, std::vector<std::string>{"Physical BLOB block count not correct, error fixed"});
    EXPECT_EQ(Blob(*cursor).GetIOBlocksUsed(), int32_t(next) - 1);
}

}  // namespace

namespace {

TEST_F(BlobHeaderRepair, DataFileStrayBytesAfterTheLastRecordAreReportedThenCut) {
    {
        auto cursor = Open(true);
        TDataFile& data = DataFileOf(*cursor);
        EXPECT_TRUE(data.RepairHeader(cursor.get(), CursorLog(*cursor), true));
        EXPECT_TRUE(lines_.empty());
    }
    std::string file = ReadAll(dir_.File("liite.dat"));
    const size_t size = file.size();
    file += std::string(10, 'y');
    testsupport::WriteAll(dir_.File("liite.dat"), file);
    const std::string stray = "Physical records not aligned on even record size boundaries";
    {
        auto cursor = Open(true);
        TDataFile& data = DataFileOf(*cursor);
        for (int pass = 0; pass < 2; ++pass) {
            lines_.clear();
            // Whole records are counted: no count fault for the stray bytes.
            EXPECT_FALSE(data.RepairHeader(cursor.get(), CursorLog(*cursor), true));
            EXPECT_EQ(lines_, std::vector<std::string>{stray});
        }
        lines_.clear();
        EXPECT_FALSE(data.RepairHeader(cursor.get(), CursorLog(*cursor), false));
        EXPECT_EQ(lines_, std::vector<std::string>{stray + ", error fixed"});
        EXPECT_EQ(ReadAll(dir_.File("liite.dat")).size(), size);
        lines_.clear();
        EXPECT_TRUE(data.RepairHeader(cursor.get(), CursorLog(*cursor), true));
        EXPECT_TRUE(lines_.empty());
        cursor->CloseCursor();
    }
    auto cursor = Open(false);
    EXPECT_EQ(cursor->GetRecordCount(), 3);
}

TEST_F(BlobHeaderRepair, FieldNamesAndNumbersInTheDataHeader) {
    auto cursor = Open(true);
    TDataFile& data = DataFileOf(*cursor);
    data.GetFieldDefinitionByPos(1)->Name = "";
    data.GetFieldDefinitionByPos(2)->Name = "2liite";
    data.GetFieldDefinitionByPos(2)->FieldNo = 7;
    const uint16_t offset = data.GetFieldDefinitionByPos(2)->Offset;
    data.GetFieldDefinitionByPos(2)->Offset = uint16_t(offset + 3);
    const std::vector<std::string> verify = {"Invalid field name (blank) for field # 1 in table header",
                                             "Invalid field name (first character) for field 2liite in table header",
                                             "Invalid field offset for field 2liite in table header",
                                             "Invalid field number for field 2liite in table header"};
    EXPECT_FALSE(data.RepairHeader(cursor.get(), CursorLog(*cursor), true));
    EXPECT_EQ(lines_, verify);
    lines_.clear();
    EXPECT_FALSE(data.RepairHeader(cursor.get(), CursorLog(*cursor), false));
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "Invalid field name (blank) for field # 1 in table header, error fixed",
                          "Invalid field name (first character) for field 2liite in table header, error fixed",
                          "Invalid field offset for field _2liite in table header, error fixed",
                          "Invalid field number for field _2liite in table header, error fixed"}));
    EXPECT_EQ(data.GetFieldDefinitionByPos(2)->Offset, offset);
    EXPECT_EQ(data.GetFieldDefinitionByPos(1)->Name, "Repaired_Fld1");
    EXPECT_EQ(data.GetFieldDefinitionByPos(2)->Name, "_2liite");
    EXPECT_EQ(data.GetFieldDefinitionByPos(2)->FieldNo, 2);
    lines_.clear();
    EXPECT_TRUE(data.RepairHeader(cursor.get(), CursorLog(*cursor), true));
    EXPECT_TRUE(lines_.empty());
}

}  // namespace
