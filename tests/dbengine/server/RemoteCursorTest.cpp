// Remote cursors over loopback: opening, navigation, record writes and their rights,
// record blocks, callback filters, and a write whose reply was lost.
#include "RemoteCursorSupport.h"

using namespace qdb;
using namespace remotetest;

namespace {

uint64_t NextID() {
    static uint64_t id = 1000;
    return ++id;
}

}  // namespace

TEST_F(RemoteServerTest, ReadOnlyUserSeesAReadOnlyTableAndIsRefusedAnAppend) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    at = owner->Append(cursor, at, owner->Record(1, "Eka"));

    CursorClient reader(Client("reader", 2));
    reader.Start();
    const uint32_t readerCursor = reader.CreateCursor();
    bool readOnly = false;
    CursorInfo readerAt = reader.Open(readerCursor, "asiakas", true, &readOnly);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(readerAt.RecordCount, 1);
    EXPECT_EQ(ErrorOf([&] { reader.Append(readerCursor, readerAt, reader.Record(2, "Toka")); }),
              QDB_REMOTENOTAUTH);
    EXPECT_EQ(ErrorOf([&] {
                  reader.CreateTable(readerCursor, "uusi", CustomerFields(),
                                     PrimaryOnNumber(CustomerFields()));
              }),
              QDB_REMOTENOTAUTH);
    readerAt = reader.Move(REQUEST_SETTOEND, readerCursor);
    EXPECT_EQ(readerAt.RecordCount, 1);
}

TEST_F(RemoteServerTest, SecondCursorOnAnOpenTableComesWithoutTableInfo) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    const uint32_t second = owner->CreateCursor();
    const CursorInfo info = owner->Open(second, "asiakas", false);
    EXPECT_TRUE(info.BOF || info.RecordCount == 0);
}

TEST_F(RemoteServerTest, StaleForeignAndFreedCursorHandlesAreRefused) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    CursorClient other(Client("alice", 2));
    other.Start();
    EXPECT_EQ(ErrorOf([&] { other.Move(REQUEST_SETTOBEGIN, cursor); }), QDB_REMOTEINVREQUEST);
    const uint32_t freed = owner->CreateCursor();
    owner->client.Begin(REQUEST_FREECURSOR).PackHandle(freed);
    owner->client.Call();
    EXPECT_EQ(ErrorOf([&] { owner->Move(REQUEST_SETTOBEGIN, freed); }), QDB_REMOTEINVREQUEST);
    // A record item of the wrong size never reaches the engine.
    std::vector<uint8_t> shortRecord(3, 0);
    EXPECT_EQ(ErrorOf([&] { owner->Append(cursor, at, shortRecord); }), QDB_REMOTEINVREQUEST);
    // Closing the database frees its cursors.
    owner->client.CloseDatabase(owner->Database);
    EXPECT_EQ(ErrorOf([&] { owner->Move(REQUEST_SETTOBEGIN, cursor); }), QDB_REMOTEINVREQUEST);
}

TEST_F(RemoteServerTest, ReadAheadFetchStopsAtTheEndAndTheNextRequestResynchronises) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 12);
    // Stand on record 9: the third from the end.
    owner->client.Begin(REQUEST_SETTORECNO).PackHandle(cursor);
    owner->Codec().PackI32(9);
    at = UnpackInfo(owner->client.Call());
    ASSERT_EQ(at.RecordNumber, 9);

    TWireCodec& c = owner->client.Begin(REQUEST_GETNEXTRECORD);
    c.PackHandle(cursor);
    CursorClient::PackPosition(c, at);
    c.PackI32(10);
    owner->client.Call();
    std::vector<uint16_t> results;
    std::vector<int32_t> numbers;
    while (c.RemainingItemBytes() > 0) {
        results.push_back(c.UnpackU16());
        UnpackInfo(c);
        numbers.push_back(owner->NumberOf(Item(c).data()));
    }
    ASSERT_EQ(results.size(), 4u);  // records 10, 11, 12 and the end
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 0, QDB_EOF}), results);
    EXPECT_EQ(numbers[0], 10);
    EXPECT_EQ(numbers[2], 12);

    // The client still shows record 10: its next positioned read brings the server back.
    auto current = [&](const CursorInfo& position) {
        TWireCodec& r = owner->client.Begin(REQUEST_GETCURRECORD);
        r.PackHandle(cursor);
        CursorClient::PackPosition(r, position);
        const std::vector<uint8_t> buffer(owner->RecordSize, 0);
        r.Pack(buffer.data(), uint32_t(buffer.size()));
        r.PackBool(false);
        owner->client.Call();
        EXPECT_EQ(r.UnpackU16(), 0);
        UnpackInfo(r);
        return owner->NumberOf(Item(r).data());
    };
    owner->client.Begin(REQUEST_SETTORECNO).PackHandle(cursor);
    owner->Codec().PackI32(10);
    const CursorInfo onTen = UnpackInfo(owner->client.Call());
    owner->client.Begin(REQUEST_SETTORECNO).PackHandle(cursor);
    owner->Codec().PackI32(7);
    UnpackInfo(owner->client.Call());
    TWireCodec& a = owner->client.Begin(REQUEST_GETNEXTRECORD);
    a.PackHandle(cursor);
    CursorClient::PackPosition(a, onTen);
    a.PackI32(3);
    owner->client.Call();
    EXPECT_EQ(current(onTen), 10);
    // A single move keeps the position verified: the server's own record is read.
    TWireCodec& one = owner->client.Begin(REQUEST_GETNEXTRECORD);
    one.PackHandle(cursor);
    CursorClient::PackPosition(one, onTen);
    one.PackI32(1);
    owner->client.Call();
    EXPECT_EQ(current(onTen), 11);

    // Count 0: a success with no items.
    TWireCodec& z = owner->client.Begin(REQUEST_GETNEXTRECORD);
    z.PackHandle(cursor);
    CursorClient::PackPosition(z, onTen);
    z.PackI32(0);
    owner->client.Call();
    EXPECT_EQ(z.RemainingItemBytes(), 0u);
}

TEST_F(RemoteServerTest, FindAndLocateAnswerWithTheRecordOnlyWhenAsked) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 20);
    struct Case {
        int32_t key;
        bool want;
        bool found;
    };
    for (const Case& k : {Case{7, true, true}, Case{7, false, true}, Case{99, true, false}}) {
        TWireCodec& c = owner->client.Begin(REQUEST_FIND);
        c.PackHandle(cursor);
        CursorClient::PackPosition(c, at);
        uint8_t key[5] = {1};
        // Integer keys in index form: the sign bit flipped, most significant byte first.
        const uint32_t flipped = uint32_t(k.key) ^ 0x80000000u;
        for (int i = 0; i < 4; ++i) key[1 + i] = uint8_t(flipped >> (24 - 8 * i));
        c.Pack(key, 5);
        c.PackI32(1);
        c.PackBool(false);
        c.PackU16(0);
        c.PackBool(k.want);
        owner->client.Call();
        EXPECT_EQ(c.UnpackBool(), k.found) << k.key;
        at = UnpackInfo(c);
        if (k.want) {
            const std::vector<uint8_t> record = Item(c);
            if (k.found) {
                EXPECT_EQ(owner->NumberOf(record.data()), k.key);
            }
        }
        EXPECT_EQ(c.RemainingItemBytes(), 0u);
    }

    TWireCodec& l = owner->client.Begin(REQUEST_LOCATE);
    l.PackHandle(cursor);
    CursorClient::PackPosition(l, at);
    l.PackU16(1);
    uint8_t numbers[256] = {};
    numbers[0] = 2;
    l.Pack(numbers, sizeof numbers);
    const std::vector<uint8_t> sought = owner->Record(0, "asiakas 13");
    l.Pack(sought.data(), uint32_t(sought.size()));
    l.PackBool(true);
    l.PackU16(0);
    l.PackBool(true);
    owner->client.Call();
    EXPECT_TRUE(l.UnpackBool());
    UnpackInfo(l);
    EXPECT_EQ(owner->NumberOf(Item(l).data()), 13);
}

TEST_F(RemoteServerTest, RecordBlocksOfFiveHundredMoveTenThousandRows) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 10000);

    int32_t expected = 1;
    uint16_t code = REQUEST_READFIRSTRECORDBLOCK;
    for (;;) {
        const CursorClient::Block b = owner->ReadBlock(code, cursor, 500);
        code = REQUEST_READNEXTRECORDBLOCK;
        ASSERT_EQ(b.Records.size(), size_t(b.Count) * owner->RecordSize);
        ASSERT_EQ(b.Bookmarks.size(), size_t(b.Count) * b.Info.Bookmark.size());
        for (uint32_t i = 0; i < b.Count; ++i)
            ASSERT_EQ(owner->NumberOf(b.Records.data() + size_t(i) * owner->RecordSize), expected++);
        if (b.Result != 0) {
            EXPECT_EQ(b.Result, QDB_EOF);
            break;
        }
    }
    EXPECT_EQ(expected, 10001);

    // Twenty from the end, fifty wanted: twenty come, with the end code.
    owner->client.Begin(REQUEST_SETTORECNO).PackHandle(cursor);
    owner->Codec().PackI32(9980);
    UnpackInfo(owner->client.Call());
    const CursorClient::Block tail = owner->ReadBlock(REQUEST_READNEXTRECORDBLOCK, cursor, 50);
    EXPECT_EQ(tail.Count, 20u);
    EXPECT_NE(tail.Result, 0);
    // A count of 0 reads nothing.
    const CursorClient::Block none = owner->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, cursor, 0);
    EXPECT_EQ(none.Count, 0u);
    EXPECT_TRUE(none.Records.empty());
}

TEST_F(RemoteServerTest, DeletingFiveBookmarksOfWhichOneIsStaleDeletesFour) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 8);
    const CursorClient::Block b = owner->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, cursor, 5);
    ASSERT_EQ(b.Count, 5u);
    const size_t bookmarkSize = b.Bookmarks.size() / 5;

    // Another client deletes record 3 first.
    CursorClient other(Client("alice", 2));
    other.Start();
    const uint32_t otherCursor = other.CreateCursor();
    other.SelectIndex(otherCursor, other.Open(otherCursor, "asiakas", true), "");
    const CursorClient::Block mine = other.ReadBlock(REQUEST_READFIRSTRECORDBLOCK, otherCursor, 3);
    {
        TWireCodec& c = other.client.Begin(REQUEST_DELETERECORDBLOCK);
        c.PackHandle(otherCursor);
        c.PackI32(1);
        c.Pack(mine.Records.data() + 2 * size_t(other.RecordSize), other.RecordSize);
        c.Pack(mine.Bookmarks.data() + 2 * bookmarkSize, uint32_t(bookmarkSize));
        other.client.Call();
        UnpackInfo(c);
        EXPECT_EQ(c.UnpackU32(), 1u);
    }

    TWireCodec& c = owner->client.Begin(REQUEST_DELETERECORDBLOCK);
    c.PackHandle(cursor);
    c.PackI32(5);
    c.Pack(b.Records.data(), uint32_t(b.Records.size()));
    c.Pack(b.Bookmarks.data(), uint32_t(b.Bookmarks.size()));
    owner->client.Call();
    const CursorInfo info = UnpackInfo(c);
    EXPECT_EQ(c.UnpackU32(), 4u);
    const std::vector<uint8_t> marked = Item(c);
    ASSERT_EQ(marked.size(), b.Records.size());
    const uint8_t* stale = marked.data() + 2 * size_t(owner->RecordSize);
    EXPECT_EQ(stale[0], 1);  // gone
    EXPECT_EQ(ReadInt32LE(stale + 1), QDB_KEYORRECDELETED);
    EXPECT_EQ(info.RecordCount, 3);
}

TEST_F(RemoteServerTest, BlockWriteAddsAndUpdatesFromFieldSlots) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    auto slots = [&](TWireCodec& c, int32_t number, const std::string& name, const std::string& memo) {
        for (const TFieldDefinition& f : owner->Fields) {
            if (f.DataType == NativeType::Blob) {
                uint8_t slot[9] = {1};
                WriteUInt32LE(slot + 1, uint32_t(memo.size()));
                c.Pack(slot, 9);
                c.Pack(memo.data(), uint32_t(memo.size()));
                continue;
            }
            std::vector<uint8_t> slot(size_t(f.PhysicalSize) + 1, 0);
            if (f.FieldNo == 1) {
                slot[0] = 1;
                WriteInt32LE(slot.data() + 1, number);
            } else if (!name.empty()) {
                slot[0] = 1;
                std::memcpy(slot.data() + 1, name.data(), name.size());
            }
            c.Pack(slot.data(), uint32_t(slot.size()));
        }
    };
    const std::vector<uint8_t> work(owner->RecordSize, 0);
    std::vector<uint8_t> bookmark(at.Bookmark.size(), 0);
    std::vector<uint8_t> added;
    {
        TWireCodec& c = owner->client.Begin(REQUEST_ADDRECORDBLOCK);
        c.PackHandle(cursor);
        c.Pack(work.data(), uint32_t(work.size()));
        c.Pack(bookmark.data(), uint32_t(bookmark.size()));
        slots(c, 5, "", "muistio");
        owner->client.Call();
        at = UnpackInfo(c);
        EXPECT_EQ(c.UnpackU32(), 1u);
        const std::vector<uint8_t> record = Item(c);
        EXPECT_EQ(owner->NumberOf(record.data()), 5);
        EXPECT_EQ(record[owner->Fields[1].Offset], 0);  // null name
        bookmark = Item(c);
    }
    {
        // The client changes the record as it read it.
        const CursorClient::Block b = owner->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, cursor, 5);
        ASSERT_EQ(b.Count, 1u);
        added = b.Records;
        bookmark = b.Bookmarks;
    }
    {
        // The work buffer is the record as the client holds it.
        TWireCodec& c = owner->client.Begin(REQUEST_UPDATERECORDBLOCK);
        c.PackHandle(cursor);
        c.Pack(added.data(), uint32_t(added.size()));
        c.Pack(bookmark.data(), uint32_t(bookmark.size()));
        slots(c, 5, "Viides", "");
        owner->client.Call();
        at = UnpackInfo(c);
        EXPECT_EQ(c.UnpackU32(), 1u);
        EXPECT_EQ(owner->NameOf(Item(c).data()), "Viides");
    }
    // The memo went empty; the record reads back with its new name.
    const CursorClient::Block b = owner->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, cursor, 5);
    ASSERT_EQ(b.Count, 1u);
    EXPECT_EQ(owner->NameOf(b.Records.data()), "Viides");

    // An update of a record that is gone answers a count of 0 and a record marked gone.
    {
        TWireCodec& d = owner->client.Begin(REQUEST_DELETERECORDBLOCK);
        d.PackHandle(cursor);
        d.PackI32(1);
        d.Pack(b.Records.data(), uint32_t(b.Records.size()));
        d.Pack(b.Bookmarks.data(), uint32_t(b.Bookmarks.size()));
        owner->client.Call();
    }
    TWireCodec& c = owner->client.Begin(REQUEST_UPDATERECORDBLOCK);
    c.PackHandle(cursor);
    c.Pack(work.data(), uint32_t(work.size()));
    c.Pack(bookmark.data(), uint32_t(bookmark.size()));
    slots(c, 5, "Kuudes", "");
    owner->client.Call();
    UnpackInfo(c);
    EXPECT_EQ(c.UnpackU32(), 0u);
    EXPECT_EQ(Item(c)[0], 1);
}

TEST_F(RemoteServerTest, CallbackFilterAnsweringNoGivesARecordCountOfZero) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 6);
    const uint32_t filter = owner->AddCallbackFilter(cursor);
    ASSERT_NE(filter, 0u);
    // Every record is asked about at least once while the filter's set is built.
    EXPECT_GE(owner->ActivateAnswering(cursor, at, filter, [](int32_t) { return false; }), 6);
    TWireCodec& c = owner->Codec();
    c.UnpackDouble();
    EXPECT_EQ(UnpackInfo(c).RecordCount, 0);

    // A handle the cursor does not hold is the engine's error; 0 drops them all.
    owner->client.Begin(REQUEST_DROPFILTER).PackHandle(cursor);
    CursorClient::PackPosition(c, at);
    c.PackU32(filter + 100);
    EXPECT_EQ(ErrorOf([&] { owner->client.Call(); }), QDB_NOSUCHFILTER);
    owner->client.Begin(REQUEST_DROPFILTER).PackHandle(cursor);
    CursorClient::PackPosition(c, at);
    c.PackU32(0);
    EXPECT_EQ(UnpackInfo(owner->client.Call()).RecordCount, 6);
}

TEST_F(RemoteServerTest, ClientKilledDuringACallbackWaitLeavesNoHungThread) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 50);
    TWireCodec& c = owner->client.Begin(REQUEST_ADDCALLBACKFILTER);
    c.PackHandle(cursor);
    c.PackBool(false);
    c.PackBool(false);
    const uint32_t filter = owner->client.Call().UnpackU32();
    owner->client.Begin(REQUEST_ACTIVATEFILTER).PackHandle(cursor);
    CursorClient::PackPosition(c, at);
    c.PackU32(filter);
    owner->client.Send();
    owner->client.Receive();
    ASSERT_EQ(c.ReceivedCode(), kRemoteCallbackCode);
    owner->client.Drop();

    // The request ends at once with every record excluded, and the thread goes back.
    ASSERT_TRUE(WaitFor([&] { return server->GetServerConnectedSessionCount() == 0; }));
    EXPECT_EQ(server->GetServerSessionCount(), 1);
    CursorClient other(Client("alice", 2));
    other.Start();
    const uint32_t otherCursor = other.CreateCursor();
    EXPECT_EQ(other.Open(otherCursor, "asiakas", true).RecordCount, 50);
}

TEST_F(RemoteServerTest, AppendWhoseReplyWasLostIsNotAppliedTwiceAfterReconnecting) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    const uint64_t id = NextID();
    owner->BeginAppend(cursor, at, owner->Record(1, "Kerran"), id);
    owner->client.Send();
    owner->client.Drop();
    ASSERT_TRUE(WaitFor([&] { return server->GetServerConnectedSessionCount() == 0; }));

    owner->client.Reconnect();
    // The client resends the request as it was: the server answers it again.
    const CursorInfo again = owner->Append(cursor, at, owner->Record(1, "Kerran"), id);
    EXPECT_EQ(again.RecordCount, 1);
    const CursorClient::Block b = owner->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, cursor, 10);
    EXPECT_EQ(b.Count, 1u);
    // A new id is a new append.
    EXPECT_EQ(owner->Append(cursor, again, owner->Record(2, "Toinen"), NextID()).RecordCount, 2);

    // A commit resent after a lost reply is answered, not applied a second time.
    owner->client.StartTransaction(owner->Database);
    owner->Append(cursor, again, owner->Record(3, "Kolmas"));
    const uint64_t commitID = NextID();
    auto commit = [&] {
        TWireCodec& c = owner->client.Begin(REQUEST_COMMITTRANS);
        c.PackHandle(owner->Database);
        c.PackBool(true);
        c.PackBool(false);
        c.PackI64(int64_t(commitID));
    };
    commit();
    owner->client.Send();
    owner->client.Drop();
    ASSERT_TRUE(WaitFor([&] { return server->GetServerConnectedSessionCount() == 0; }));
    owner->client.Reconnect();
    commit();
    EXPECT_EQ(ErrorOf([&] { owner->client.Call(); }), 0);
}

TEST_F(RemoteServerTest, RefreshedBlockMarksARecordAnotherSessionDeleted) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 3);
    const CursorClient::Block b = owner->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, cursor, 3);
    ASSERT_EQ(b.Count, 3u);
    const size_t bookmarkSize = b.Bookmarks.size() / 3;

    uint32_t otherCursor = 0;
    auto other = Another("alice", otherCursor);
    other->SelectIndex(otherCursor, other->Move(REQUEST_SETTOBEGIN, otherCursor), "");
    TWireCodec& d = other->client.Begin(REQUEST_DELETERECORDBLOCK);
    d.PackHandle(otherCursor);
    d.PackI32(1);
    d.Pack(b.Records.data() + owner->RecordSize, owner->RecordSize);
    d.Pack(b.Bookmarks.data() + bookmarkSize, uint32_t(bookmarkSize));
    other->client.Call();

    TWireCodec& r = owner->client.Begin(REQUEST_REFRESHRECORDBLOCK);
    r.PackHandle(cursor);
    r.PackI32(3);
    r.Pack(b.Records.data(), uint32_t(b.Records.size()));
    r.Pack(b.Bookmarks.data(), uint32_t(b.Bookmarks.size()));
    owner->client.Call();
    EXPECT_EQ(UnpackInfo(r).RecordCount, 2);
    const std::vector<uint8_t> records = Item(r);
    ASSERT_EQ(records.size(), b.Records.size());
    struct Slot {
        size_t index;
        uint8_t status;
        int32_t number;
    };
    for (const Slot& s : {Slot{0, 0, 1}, Slot{1, 1, 0}, Slot{2, 0, 3}}) {
        const uint8_t* record = records.data() + s.index * owner->RecordSize;
        EXPECT_EQ(record[0], s.status) << s.index;
        if (s.status == 0)
            EXPECT_EQ(owner->NumberOf(record), s.number);
        else
            EXPECT_EQ(ReadInt32LE(record + 1), QDB_KEYORRECDELETED);
    }
    // A count that does not match the blocks sent is refused.
    TWireCodec& bad = owner->client.Begin(REQUEST_REFRESHRECORDBLOCK);
    bad.PackHandle(cursor);
    bad.PackI32(4);
    bad.Pack(b.Records.data(), uint32_t(b.Records.size()));
    bad.Pack(b.Bookmarks.data(), uint32_t(b.Bookmarks.size()));
    EXPECT_EQ(ErrorOf([&] { owner->client.Call(); }), QDB_REMOTEINVREQUEST);
}
