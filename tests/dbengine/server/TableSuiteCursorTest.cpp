// The engine cursor under the table component: record blocks, read-ahead and
// record writes give the same answers on a local table and through the server;
// the remote cursor reads ahead in one request and never applies a write twice.
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "TableSuiteSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TFilter.h"
#include "dbengine/cursor/TRecordBlocks.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb::tablesuite {
namespace {

class TableSuiteCursor : public TableSuite {
  protected:
    // A cursor of the main connection on the table, in primary order.
    std::unique_ptr<TDataCursor> OpenCursor(const std::string& tableName) {
        auto cursor = std::make_unique<TDataCursor>(*Main().Database->Handle());
        cursor->SetTableName(tableName);
        cursor->OpenCursor();
        cursor->SetIndexName("");
        return cursor;
    }
    static int32_t IDIn(TDataCursor& cursor, const uint8_t* record) {
        int32_t id = 0;
        bool isNull = true;
        cursor.GetField(1, record, &id, isNull);
        return isNull ? -1 : id;
    }
    // Counts the requests of a code the main session sends.
    void CountRequests(uint16_t code) {
        counted_ = code;
        sent_ = 0;
        TDataSession* session = Main().Session->Handle();
        session->RemoteTrace = true;
        current_ = this;
        session->SetTraceCallback(0, [](uint32_t, const TDataTraceRecord& record) {
            if (record.EventType == teRequest && record.RequestCode == current_->counted_) ++current_->sent_;
            return true;
        });
    }
    int Sent() const { return sent_; }

  private:
    static inline TableSuiteCursor* current_ = nullptr;
    uint16_t counted_ = 0;
    int sent_ = 0;
};

TEST_P(TableSuiteCursor, RecordBlocksReadTheSetInEitherDirectionAndFromAnyPlace) {
    constexpr int kCursorRows = 1200;
    MakePeopleTable("people", kCursorRows);
    auto cursor = OpenCursor("people");
    const uint16_t size = cursor->GetRecordSize();
    const uint16_t markSize = cursor->GetBookmarkSize();
    std::vector<uint8_t> records(size_t(500) * size);
    std::vector<uint8_t> marks(size_t(500) * markSize);

    // Forward in blocks of 500: 500, 500, 200 and the end.
    std::vector<int> ids;
    int32_t count = 500;
    uint16_t result = TRecordBlocks(*cursor).ReadFirstRecordBlock(count, records.data(), marks.data());
    for (;;) {
        for (int32_t i = 0; i < count; ++i) ids.push_back(IDIn(*cursor, records.data() + size_t(i) * size));
        if (result != 0) break;
        count = 500;
        result = TRecordBlocks(*cursor).ReadNextRecordBlock(count, records.data(), marks.data());
    }
    EXPECT_EQ(result, QDB_EOF);
    ASSERT_EQ(ids.size(), size_t(kCursorRows));
    for (int i = 0; i < kCursorRows; ++i) ASSERT_EQ(ids[size_t(i)], i + 1);

    // Backward from the end: the last block holds the last rows in ascending order.
    count = 10;
    EXPECT_EQ(TRecordBlocks(*cursor).ReadLastRecordBlock(count, records.data(), marks.data()), 0);
    ASSERT_EQ(count, 10);
    EXPECT_EQ(IDIn(*cursor, records.data()), kCursorRows - 9);
    EXPECT_EQ(IDIn(*cursor, records.data() + size_t(9) * size), kCursorRows);
    count = 10;
    EXPECT_EQ(TRecordBlocks(*cursor).ReadPriorRecordBlock(count, records.data(), marks.data()), 0);
    EXPECT_EQ(IDIn(*cursor, records.data()), kCursorRows - 19);

    // From record 1001 of the set, and from a bookmark with an offset.
    count = 5;
    EXPECT_EQ(TRecordBlocks(*cursor).ReadAbsoluteRecordBlock(1001, count, records.data(), marks.data()), 0);
    EXPECT_EQ(IDIn(*cursor, records.data()), 1001);
    const std::vector<uint8_t> mark(marks.begin(), marks.begin() + markSize);
    count = 3;
    EXPECT_EQ(TRecordBlocks(*cursor).ReadBookmarkRecordBlock(2, mark.data(), true, count, records.data(),
                                                             marks.data()),
              0);
    EXPECT_EQ(IDIn(*cursor, records.data()), 1003) << "slot 1 holds the second row after the bookmarked one";
    EXPECT_EQ(count, 3);
}

TEST_P(TableSuiteCursor, DeletingFiveBookmarksOfWhichOneIsStaleDeletesFour) {
    MakePeopleTable("people", 20);
    auto cursor = OpenCursor("people");
    const uint16_t size = cursor->GetRecordSize();
    const uint16_t markSize = cursor->GetBookmarkSize();
    std::vector<uint8_t> records(size_t(5) * size);
    std::vector<uint8_t> marks(size_t(5) * markSize);
    int32_t count = 5;
    ASSERT_EQ(TRecordBlocks(*cursor).ReadAbsoluteRecordBlock(11, count, records.data(), marks.data()), 0);
    ASSERT_EQ(count, 5);

    // Another session deletes row 13 first.
    TSuiteConnection& second = Connect();
    TQDBTable& theirs = NewTable("people", &second);
    theirs.Open();
    theirs.SetRecNo(13);
    ASSERT_EQ(CurrentID(theirs), 13);
    theirs.Delete();

    int32_t deleted = 0;
    TRecordBlocks(*cursor).DeleteRecordBlock(5, deleted, records.data(), marks.data());
    EXPECT_EQ(deleted, 4);
    cursor->SetToBegin();
    std::set<int> left;
    std::vector<uint8_t> record(size);
    while (cursor->GetNextRecord(record.data()) == 0) left.insert(IDIn(*cursor, record.data()));
    EXPECT_EQ(left.size(), 15u);
    for (int id = 11; id <= 15; ++id) EXPECT_EQ(left.count(id), 0u) << id;
}

TEST_P(TableSuiteCursor, BlockWritesAddAndUpdateFromFieldValues) {
    MakePeopleTable("people", 3);
    auto cursor = OpenCursor("people");
    const uint16_t size = cursor->GetRecordSize();
    std::vector<uint8_t> record(size);
    std::vector<uint8_t> mark(cursor->GetBookmarkSize());
    // Per field its null flag and value: ID 4, NAME "Neljäs", CITY null.
    auto values = [&](int32_t id, const std::string& name) {
        std::vector<uint8_t> v;
        v.push_back(1);
        uint8_t number[4];
        WriteInt32LE(number, id);
        v.insert(v.end(), number, number + 4);
        std::vector<uint8_t> text(cursor->Fields().GetFieldDefinition(2)->PhysicalSize, 0);
        std::memcpy(text.data(), name.data(), name.size());
        v.push_back(1);
        v.insert(v.end(), text.begin(), text.end());
        v.push_back(0);
        v.resize(v.size() + cursor->Fields().GetFieldDefinition(3)->PhysicalSize, 0);
        return v;
    };
    int32_t count = 0;
    std::vector<uint8_t> added = values(4, "Neljäs");
    TRecordBlocks(*cursor).AddRecordBlock(count, added.data(), added.size(), {}, record.data(), mark.data());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(IDIn(*cursor, record.data()), 4);
    // The update checks the stored record against the image it is given.
    ASSERT_TRUE(cursor->SetToBookmark(mark.data(), false));
    ASSERT_EQ(cursor->GetCurrentRecord(record.data(), false), 0);
    std::vector<uint8_t> changed = values(4, "Muutettu");
    TRecordBlocks(*cursor).UpdateRecordBlock(count, changed.data(), changed.size(), {}, record.data(),
                                             mark.data());
    EXPECT_EQ(count, 1);

    TQDBTable& table = NewTable("people");
    table.Open();
    table.Last();
    EXPECT_EQ(CurrentID(table), 4);
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Muutettu");
    EXPECT_TRUE(table.FieldByName("CITY")->IsNull());
}

TEST_P(TableSuiteCursor, ReadingOnAfterAnotherRequestStartsFromWhereTheCursorStands) {
    MakePeopleTable("people", 30);
    auto cursor = OpenCursor("people");
    if (TRemoteCursor* remote = cursor->Remote()) remote->ReadSize = 8;
    if (Remote()) CountRequests(REQUEST_GETNEXTRECORD);
    std::vector<uint8_t> record(cursor->GetRecordSize());
    cursor->SetToBegin();
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(cursor->GetNextRecord(record.data()), 0);
        ids.push_back(IDIn(*cursor, record.data()));
    }
    EXPECT_EQ(cursor->GetRecordNumber(), 5);
    // A request in between: the server cursor read ahead, the next read goes on
    // from the client's place.
    ASSERT_EQ(cursor->GetCurrentRecord(record.data(), false), 0);
    EXPECT_EQ(IDIn(*cursor, record.data()), 5);
    while (cursor->GetNextRecord(record.data()) == 0) ids.push_back(IDIn(*cursor, record.data()));
    ASSERT_EQ(ids.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(ids[size_t(i)], i + 1);
    EXPECT_TRUE(cursor->GetIsEOF());
    // Reading past the end answers at once and clears the buffer.
    EXPECT_EQ(cursor->GetNextRecord(record.data()), QDB_EOF);
    EXPECT_EQ(IDIn(*cursor, record.data()), -1);
    // Eight rows a request: one for the first five, four for the other 25 and the end.
    if (Remote()) {
        EXPECT_EQ(Sent(), 1 + 4 + 1);
    }
}

TEST_P(TableSuiteCursor, AppendWhoseReplyWasLostExistsOnceAfterTheReconnection) {
    if (!Remote()) GTEST_SKIP() << "only a remote append has a reply to lose";
    MakePeopleTable("people", 2);
    auto cursor = OpenCursor("people");
    TDataSession* session = Main().Session->Handle();
    // The connection goes right after the append went out: the server applies it
    // and cannot answer.
    static TDataServer* server = nullptr;
    static TDataSession* cut = nullptr;
    static bool once = false;
    server = Server();
    cut = session;
    once = true;
    session->RemoteTrace = true;
    session->SetTraceCallback(0, [](uint32_t, const TDataTraceRecord& record) {
        if (record.EventType != teRequest || record.RequestCode != REQUEST_APPENDRECORD || !once) return true;
        once = false;
        cut->Disconnect();
        for (int i = 0; i < 500 && server->GetServerConnectedSessionCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    });
    std::vector<uint8_t> record(cursor->GetRecordSize());
    cursor->ClearRecord(record.data());
    const int32_t id = 3;
    cursor->PutField(1, record.data(), &id);
    cursor->AppendRecord(record.data());
    session->SetTraceCallback(0, nullptr);
    EXPECT_FALSE(once) << "the connection was cut";
    EXPECT_EQ(cursor->GetRecordCount(), 3);

    TQDBTable& table = NewTable("people");
    table.Open();
    EXPECT_EQ(IDs(table), (std::vector<int>{1, 2, 3}));
}

TEST_P(TableSuiteCursor, AKeptReplyThatEndsEarlyIsADamagedReply) {
    if (!Remote()) GTEST_SKIP() << "only a remote cursor keeps replies";
    TRemoteCursorRequests requests(*Main().Database->Handle(), nullptr, true);
    uint8_t byte = 0;
    EXPECT_EQ(ErrorOf([&] { requests.LocalUnpack(&byte, 1); }), QDB_UNCOMPRESS);
}

TEST_P(TableSuiteCursor, DeletingTheRecordBeingEditedTakesOverTheEditsLock) {
    MakePeopleTable("people", 4);
    auto cursor = OpenCursor("people");
    auto other = OpenCursor("people");
    std::vector<uint8_t> record(cursor->GetRecordSize());
    ASSERT_TRUE(cursor->SetToRecordNumber(2));
    // An edit starts from the record as read.
    ASSERT_EQ(cursor->GetCurrentRecord(record.data(), false), 0);
    ASSERT_EQ(cursor->GetCurrentRecord(record.data(), true), 0);
    EXPECT_TRUE(cursor->Locks().RecordIsLocked());
    // Another cursor of the session may not delete the record under edit.
    std::vector<uint8_t> theirs(other->GetRecordSize());
    ASSERT_TRUE(other->SetToRecordNumber(2));
    ASSERT_EQ(other->GetCurrentRecord(theirs.data(), false), 0);
    EXPECT_EQ(ErrorOf([&] { other->DeleteRecord(theirs.data()); }), QDB_RECLOCKFAILED);
    // The editing cursor may, and the lock goes with the record.
    cursor->DeleteRecord(record.data());
    EXPECT_EQ(cursor->GetRecordCount(), 3);
    ASSERT_TRUE(other->SetToRecordNumber(2));
    ASSERT_EQ(other->GetCurrentRecord(theirs.data(), false), 0);
    ASSERT_EQ(other->GetCurrentRecord(theirs.data(), true), 0);
    EXPECT_EQ(IDIn(*other, theirs.data()), 3);
    other->CancelRecord();
}

TEST_P(TableSuiteCursor, ASecondRequestCursorOpensATableTheFirstCreated) {
    if (!Remote()) GTEST_SKIP() << "the cursor requests speak to a server";
    TDataDirectory& sales = *Main().Database->Handle();
    const std::vector<TFieldDefinition> fields = [] {
        std::vector<TFieldDefinition> f = {Field(1, "ID", NativeType::Integer), Field(2, "NAME", NativeType::String, 30)};
        AssignFieldOffsets(f);
        return f;
    }();
    TIndexDefinition primary = Index("", {1}, true);
    primary.KeySize = uint16_t(GetIndexedSize(fields[0]) + 1);
    TRemoteCursorRequests first(sales);
    first.CreateTable("made", fields, primary);
    first.OpenCursor("made");
    EXPECT_GT(first.RecordSize(), 0);
    TRemoteCursorRequests second(sales);
    second.OpenCursor("made");
    EXPECT_EQ(second.RecordSize(), first.RecordSize());
    std::vector<uint8_t> record(second.RecordSize(), 0);
    record[fields[0].Offset] = 1;
    WriteInt32LE(record.data() + fields[0].Offset + 1, 1);
    second.AppendRecord(record.data());
    EXPECT_EQ(second.Info().RecordCount, 1);
}

// The way a remote callback filter works: the server asks about each record while
// the activation waits for its reply, and the cursor's first callback filter answers.
TEST_P(TableSuiteCursor, TheServerAsksTheCursorsCallbackFilterAboutEachRecord) {
    if (!Remote()) GTEST_SKIP() << "only a server asks back";
    MakePeopleTable("people", 12);
    auto cursor = OpenCursor("people");
    static int asked = 0;
    asked = 0;
    cursor->Filters().AddFilterHandle(
        std::make_unique<TFilter>(*cursor, "", nullptr, false, false, false, 7,
                                  [](int32_t tag, int32_t, const uint8_t*, int32_t number) {
                                      ++asked;
                                      return tag == 7 && number % 3 == 0;
                                  }),
        false);
    TRemoteCursorRequests& r = cursor->Remote()->Requests();
    TDataSession& s = r.Session();
    uint32_t filter = 0;
    {
        TRemoteRequest scope(s);
        r.Begin(REQUEST_ADDCALLBACKFILTER);
        s.PackBool(false);
        s.PackBool(false);
        r.Exchange();
        filter = s.UnpackU32();
    }
    {
        TRemoteRequest scope(s);
        r.Begin(REQUEST_ACTIVATEFILTER);
        r.PackPosition();
        s.PackU32(filter);
        r.Exchange();
        s.UnpackI64();  // the time the filter took
        r.UnpackCursorInfo();
    }
    EXPECT_EQ(asked, 12);
    EXPECT_EQ(cursor->GetRecordCount(), 4);
    std::vector<uint8_t> record(cursor->GetRecordSize());
    cursor->SetToBegin();
    std::vector<int> ids;
    while (cursor->GetNextRecord(record.data()) == 0) ids.push_back(IDIn(*cursor, record.data()));
    EXPECT_EQ(ids, (std::vector<int>{3, 6, 9, 12}));
}

TEST_P(TableSuiteCursor, AUserWhoMayOnlyReadGetsAReadOnlyTable) {
    if (!Remote()) GTEST_SKIP() << "rights are the server's";
    MakePeopleTable("people", 3);
    TSuiteConnection& reader = Connect("reader");
    TQDBTable& table = NewTable("people", &reader);
    table.Open();
    EXPECT_EQ(IDs(table), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(table.CanModify());
    EXPECT_ANY_THROW(table.Append());
    // The engine cursor refuses the write before it goes out.
    TDataCursor cursor(*reader.Database->Handle());
    cursor.SetTableName("people");
    cursor.OpenCursor();
    EXPECT_TRUE(cursor.ReadOnly);
    EXPECT_TRUE(cursor.GetConnected());
    std::vector<uint8_t> record(cursor.GetRecordSize());
    cursor.ClearRecord(record.data());
    EXPECT_EQ(ErrorOf([&] { cursor.AppendRecord(record.data()); }), QDB_OSEACCES);
    table.Close();
    cursor.CloseCursor();
    // The user who may write gets a writable table of the same session's kind.
    auto writer = OpenCursor("people");
    EXPECT_FALSE(writer->ReadOnly);
}

INSTANTIATE_TEST_SUITE_P(LocalAndRemote, TableSuiteCursor, Places(), PlaceName);

}  // namespace
}  // namespace qdb::tablesuite
