/*
 * Writes memo and BLOB fields of a real table through TQDBBlobStream and checks what comes back,
 * from whole values down to seeks, truncation, growth and refused modes. The fixture builds a new
 * database and table for each test in a temporary directory. A record must be in append or edit
 * state before a writing stream is opened on it, and each writing stream ends before Post or
 * Cancel. Where stored bytes matter most, the table is closed and opened again before the
 * comparison.
 */
#include <gtest/gtest.h>

#include "ComponentTestSupport.h"
#include "dbengine/components/TQDBBlobStream.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TBlobField.h"

namespace qdb::componenttest {
namespace {

using vcl::TBlobStreamMode;

// Repeatable test bytes. The i / 251 term keeps the data from repeating every 256 bytes, so a
// chunk shifted by that much shows up: with seed 1, byte 0 is 7 but byte 256 is 8. Another seed
// shifts the values by 7 per step.
std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 31 + size_t(seed) * 7 + i / 251) & 0xFF);
    return bytes;
}

class BlobStream : public ::testing::Test {
  protected:
    void SetUp() override {
        // Gives every test run in this process its own database name: Blobs1, Blobs2 and so on.
        static int counter = 0;
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName("Blobs" + std::to_string(++counter));
        database_->SetDirectory(dir_.Path());
        database_->Open();
        table_ = std::make_unique<TQDBTable>();
        table_->SetDatabaseName(database_->DatabaseName());
        table_->SetTableName("docs");
        table_->QDBFieldDefs().Add("ID", vcl::ftInteger, 0, true);
        table_->QDBFieldDefs().Add("NOTES", vcl::ftMemo);
        table_->QDBFieldDefs().Add("DATA", vcl::ftBlob);
        // The key that FindKey searches by ID.
        table_->IndexDefs().Add("ById", "ID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        table_->CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, "", nullptr, "", "");
        table_->Open();
    }
    void TearDown() override {
        // The table is open on the database, so it goes first.
        table_.reset();
        database_.reset();
    }

    std::unique_ptr<TQDBBlobStream> Stream(const std::string& field, TBlobStreamMode mode) {
        return std::make_unique<TQDBBlobStream>(table_->FieldByName(field), mode);
    }
    std::string ReadAll(const std::string& field) {
        auto stream = Stream(field, vcl::bmRead);
        return stream->ReadRest();
    }
    // The inner blocks end each stream before the next one is opened and before Post.
    void AppendRecord(int id, const std::string& notes, const std::string& data) {
        table_->Append();
        table_->FieldByName("ID")->SetAsInteger(id);
        {
            auto stream = Stream("NOTES", vcl::bmWrite);
            stream->WriteBuffer(notes.data(), int64_t(notes.size()));
        }
        {
            auto stream = Stream("DATA", vcl::bmWrite);
            stream->WriteBuffer(data.data(), int64_t(data.size()));
        }
        table_->Post();
    }

    // Declared first and so destroyed last, after the objects that use files in it.
    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
    std::unique_ptr<TQDBTable> table_;
};

TEST_F(BlobStream, LargeMemoAndBlobRoundTrip) {
    // Seven characters replace seven, so the length stays 102400.
    const std::string notes = std::string(100 * 1024, 'm').replace(0, 7, "Muistio");
    const std::string data = Pattern(1024 * 1024, 1);
    AppendRecord(1, notes, data);
    // A second, small record, so that the large values have to be found by key.
    AppendRecord(2, "short", Pattern(10, 2));
    table_->Close();
    table_->Open();
    ASSERT_TRUE(table_->FindKey({vcl::Variant(int32_t(1))}));
    EXPECT_EQ(ReadAll("NOTES"), notes);
    EXPECT_EQ(ReadAll("DATA"), data);
    EXPECT_EQ(table_->FieldByName("NOTES")->AsString(), notes) << "the field reads through the same stream";
    auto stream = Stream("DATA", vcl::bmRead);
    EXPECT_EQ(stream->GetBlobSize(), int64_t(data.size()));
    // Reading in pieces from a position.
    stream->Seek(500000, vcl::soBeginning);
    std::string piece(1000, '\0');
    EXPECT_EQ(stream->Read(piece.data(), 1000), 1000);
    EXPECT_EQ(piece, data.substr(500000, 1000));
    // Leaves 10 bytes before the end, so a request for 1000 is cut to 10.
    stream->Seek(-10, vcl::soEnd);
    EXPECT_EQ(stream->Read(piece.data(), 1000), 10) << "a read stops at the end";
    EXPECT_EQ(stream->Seek(100, vcl::soEnd), int64_t(data.size()) + 100) << "a seek may pass the end";
    EXPECT_EQ(stream->Read(piece.data(), 1000), 0);
    EXPECT_EQ(stream->Write("x", 1), 0) << "a read stream writes nothing";
}

TEST_F(BlobStream, EditingWritesTruncatesAndExtends) {
    const std::string data = Pattern(1024 * 1024, 3);
    AppendRecord(1, "abc", data);
    table_->First();
    table_->Edit();
    {
        auto stream = Stream("DATA", vcl::bmReadWrite);
        EXPECT_EQ(stream->Position(), 0) << "read-write keeps the data and starts at 0";
        EXPECT_EQ(stream->GetBlobSize(), int64_t(data.size()));
        // Overwrites bytes 1000 to 1004 in place; the size doesn't change.
        stream->Seek(1000, vcl::soBeginning);
        stream->WriteBuffer("HELLO", 5);
        stream->Seek(600000, vcl::soBeginning);
        // Cuts at the current position, so the seek before it decides the new size.
        stream->Truncate();
        EXPECT_EQ(stream->GetBlobSize(), 600000);
        // Past the end: the gap is filled and the BLOB grows.
        stream->Seek(600010, vcl::soBeginning);
        // The BLOB ended at 600000, so bytes 600000 to 600009 become zeros and three more follow:
        // 600013.
        stream->WriteBuffer("END", 3);
        EXPECT_EQ(stream->GetBlobSize(), 600013);
    }
    {
        auto stream = Stream("NOTES", vcl::bmReadWrite);
        // Setting the present size, 3, must change nothing; the next call then keeps only "a".
        stream->SetSize(stream->GetBlobSize());
        stream->SetSize(1);
        EXPECT_EQ(stream->GetBlobSize(), 1);
    }
    table_->Post();
    table_->Close();
    table_->Open();
    // Replays the same edits on a plain string.
    std::string expected = data.substr(0, 600000);
    expected.replace(1000, 5, "HELLO");
    expected += std::string(10, '\0') + "END";
    const std::string stored = ReadAll("DATA");
    ASSERT_EQ(stored.size(), expected.size());
    // Compared as a bool, so a mismatch doesn't print two values of 600013 bytes.
    EXPECT_TRUE(stored == expected);
    EXPECT_EQ(ReadAll("NOTES"), "a");
}

TEST_F(BlobStream, WriteModeEmptiesAtOnceAndNeedsAnEdit) {
    AppendRecord(1, "keep", "bytes");
    table_->First();
    EXPECT_THROW(Stream("DATA", vcl::bmWrite), vcl::EDatabaseError) << "not editing";
    // The field is locked before Edit, so the next refusal can only come from the field and not
    // from the record's state.
    table_->FieldByName("DATA")->ReadOnly = true;
    table_->Edit();
    EXPECT_THROW(Stream("DATA", vcl::bmReadWrite), vcl::EDatabaseError) << "read-only field";
    table_->FieldByName("DATA")->ReadOnly = false;
    {
        // Opening in write mode is enough to empty the value; nothing has been written yet.
        auto stream = Stream("DATA", vcl::bmWrite);
        EXPECT_EQ(stream->GetBlobSize(), 0);
    }
    table_->Cancel();
    EXPECT_EQ(ReadAll("DATA"), "bytes") << "cancel keeps the stored BLOB";
    // Same emptying without a single write, but posted this time, so the stored BLOB becomes empty
    // while NOTES stays as it was.
    table_->Edit();
    { auto stream = Stream("DATA", vcl::bmWrite); }
    table_->Post();
    EXPECT_EQ(ReadAll("DATA"), "");
    EXPECT_EQ(ReadAll("NOTES"), "keep");
}

}  // namespace
}  // namespace qdb::componenttest
