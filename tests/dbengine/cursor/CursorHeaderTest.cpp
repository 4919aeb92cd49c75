/*
 * Reads a table's header values through cursors and checks them against each other rather than
 * against fixed numbers. One test compares what a closed cursor reports with what the open one
 * does, another adds up the file sizes, and the last steps the stored counters. Each test creates
 * its own table in the fixture's directory.
 */
#include <gtest/gtest.h>

#include <string>

#include "CursorTestSupport.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

class CursorHeader : public ::testing::Test, protected EngineFixture {
  protected:
    TempDir dir_;
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
};

TEST_F(CursorHeader, ClosedCursorReadsTheHeaderTheOpenTableHolds) {
    CreateTable(directory_, "otsake", {Field(1, "N", NativeType::Integer)}, "Hinnasto", 2, 5);
    TDataCursor cursor(directory_);
    cursor.SetTableName("otsake");
    // Kept as a copy, so the values read while closed can still be compared after OpenCursor.
    const TDataHeader closed = cursor.Header().GetDataHeader();
    const uint32_t closedLocale = cursor.Header().GetLocaleID();
    const double closedUpdated = cursor.Header().GetLastUpdated();
    const bool closedEncrypted = cursor.Header().GetEncrypted();
    EXPECT_EQ(cursor.Header().GetPassword(), "");
    cursor.OpenCursor();
    const TDataHeader open = cursor.Header().GetDataHeader();
    EXPECT_EQ(closed.Description(), open.Description());
    EXPECT_EQ(closed.UserMajorVersion(), open.UserMajorVersion());
    EXPECT_EQ(closed.IndexPageSize(), open.IndexPageSize());
    EXPECT_EQ(closed.BlobBlockSize(), open.BlobBlockSize());
    EXPECT_EQ(closedLocale, cursor.Header().GetLocaleID());
    // Opening must not touch the time of the last update, or the two readings would differ.
    EXPECT_DOUBLE_EQ(closedUpdated, cursor.Header().GetLastUpdated());
    EXPECT_EQ(closedEncrypted, cursor.Header().GetEncrypted());
    EXPECT_FALSE(cursor.Header().GetEncrypted());
}

TEST_F(CursorHeader, FileSizesAddUpToTheTableSize) {
    // The memo field gives the table a BLOB file, so that all three sizes can be above zero.
    CreateTable(
        directory_, "koko",
        {Field(1, "N", NativeType::Integer), Field(2, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)});
    TDataCursor cursor(directory_);
    cursor.SetTableName("koko");
    cursor.OpenCursor();
    TCursorHeader& header = cursor.Header();
    EXPECT_GT(header.GetDataFileSize(), 0u);
    EXPECT_GT(header.GetIndexFileSize(), 0u);
    EXPECT_GT(header.GetBlobFileSize(), 0u);
    EXPECT_EQ(header.GetTableSize(),
              header.GetDataFileSize() + header.GetIndexFileSize() + header.GetBlobFileSize());
    // The room for data in a block is the block size less its header.
    EXPECT_EQ(header.GetBlobBlockBufferSize(), header.GetBlobBlockSize() - uint32_t(kBlobBlockHeaderSize));
}

TEST_F(CursorHeader, CountersStepFromTheStoredValues) {
    CreateTable(directory_, "laskuri", {Field(1, "N", NativeType::Integer)});
    TDataCursor cursor(directory_);
    cursor.SetTableName("laskuri");
    // Must be set before OpenCursor, which opens the table in this mode.
    cursor.Exclusive = true;
    cursor.OpenCursor();
    TCursorHeader& header = cursor.Header();
    header.SetLastRecordID(41);
    // Takes the stored value one step on and stores it again: 41 gives 42, and the plain read that
    // follows also returns 42.
    EXPECT_EQ(header.GetNextRecordID(), 42);
    EXPECT_EQ(header.GetLastRecordID(), 42);
    header.SetLastBlobSignature(7);
    EXPECT_EQ(header.GetNextBlobSignature(), 8);
    EXPECT_EQ(header.GetLastBlobSignature(), 8);
    // A table without BLOB fields has no BLOB chain to hand out.
    EXPECT_EQ(ErrorOf([&] { header.GetNextFreeBlockNumber(); }), QDB_MEMOCORRUPT);
    EXPECT_EQ(ErrorOf([&] { header.SetNextFreeBlockNumber(1); }), QDB_MEMOCORRUPT);
}

}  // namespace
