// Remote BLOBs, streams and table maintenance over loopback, with the files a client
// names kept inside the database's directory.
#include <fstream>

#include "RemoteCursorSupport.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilter.h"
#include "dbengine/util/expr/TExpToken.h"

using namespace qdb;
using namespace remotetest;

namespace {

// The BLOB handle an open BLOB left in a record's memo field.
int32_t BlobHandleIn(const CursorClient& c, const std::vector<uint8_t>& record) {
    return -ReadInt32LE(record.data() + c.Fields[2].Offset + 1);
}

struct OpenedBlob {
    std::vector<uint8_t> Record;
    uint32_t Size = 0;
    std::vector<uint8_t> Bytes;
};

OpenedBlob OpenMemo(CursorClient& c, uint32_t cursor, const std::vector<uint8_t>& record, uint8_t mode) {
    TWireCodec& w = c.client.Begin(REQUEST_OPENBLOB);
    w.PackHandle(cursor);
    w.PackU16(3);
    w.Pack(record.data(), uint32_t(record.size()));
    w.PackU8(mode);
    w.PackBool(false);
    c.client.Call();
    OpenedBlob b;
    b.Record = Item(w);
    b.Size = w.UnpackU32();
    b.Bytes = Item(w);
    return b;
}

}  // namespace

TEST_F(RemoteServerTest, MemoWrittenWithTheRecordReadsBackWholeAndInParts) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    // A new record's empty memo opens with size 0 and no bytes.
    const OpenedBlob empty = OpenMemo(*owner, cursor, owner->Record(1, "Muistio"), 2);
    EXPECT_EQ(empty.Size, 0u);
    EXPECT_TRUE(empty.Bytes.empty());
    const int32_t handle = BlobHandleIn(*owner, empty.Record);
    ASSERT_GT(handle, 0);

    const std::string memo = "Toimitus perjantaisin, ovikoodi 1234";
    // A BLOB handle the cursor does not hold is refused with the record.
    {
        TWireCodec& c = owner->client.Begin(REQUEST_APPENDRECORD);
        c.PackHandle(cursor);
        CursorClient::PackPosition(c, at);
        c.Pack(empty.Record.data(), uint32_t(empty.Record.size()));
        c.PackBool(true);
        c.PackU32(1);
        c.PackHandle(uint32_t(handle + 50));
        c.PackBool(true);
        c.PackU32(0);
        EXPECT_EQ(ErrorOf([&] { owner->client.Call(); }), QDB_REMOTEINVREQUEST);
    }
    TWireCodec& c = owner->client.Begin(REQUEST_APPENDRECORD);
    c.PackHandle(cursor);
    CursorClient::PackPosition(c, at);
    c.Pack(empty.Record.data(), uint32_t(empty.Record.size()));
    c.PackBool(true);
    c.PackU32(1);
    c.PackHandle(uint32_t(handle));
    c.PackBool(true);
    c.PackU32(uint32_t(memo.size()));
    c.Pack(memo.data(), uint32_t(memo.size()));
    at = UnpackInfo(owner->client.Call());
    EXPECT_EQ(at.RecordCount, 1);

    const CursorClient::Block b = owner->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, cursor, 1);
    ASSERT_EQ(b.Count, 1u);
    const OpenedBlob read = OpenMemo(*owner, cursor, b.Records, 1);
    EXPECT_EQ(read.Size, memo.size());
    EXPECT_EQ(std::string(read.Bytes.begin(), read.Bytes.end()), memo);

    struct Case {
        uint32_t offset;
        uint32_t length;
        std::string expected;
    };
    for (const Case& k : {Case{0, 9, "Toimitus "}, Case{32, 100, "1234"}, Case{200, 10, ""}}) {
        TWireCodec& g = owner->client.Begin(REQUEST_GETBLOB);
        g.PackHandle(cursor);
        g.PackU16(3);
        g.Pack(read.Record.data(), uint32_t(read.Record.size()));
        g.PackU32(k.offset);
        g.PackU32(k.length);
        g.PackBool(false);
        owner->client.Call();
        EXPECT_EQ(g.UnpackU32(), k.expected.size());
        const std::vector<uint8_t> bytes = Item(g);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), k.expected) << k.offset;
    }
    // A client cannot make the server grow a BLOB past the cap.
    TWireCodec& t = owner->client.Begin(REQUEST_TRUNCATEBLOB);
    t.PackHandle(cursor);
    t.PackU16(3);
    t.Pack(read.Record.data(), uint32_t(read.Record.size()));
    t.PackU32(0xFFFFFFF0u);
    t.PackBool(false);
    EXPECT_EQ(ErrorOf([&] { owner->client.Call(); }), QDB_BLOBLIMIT);
    owner->client.Begin(REQUEST_FREEALLBLOBS).PackHandle(cursor);
    owner->Codec().PackBool(true);
    owner->client.Call();
}

TEST_F(RemoteServerTest, TableSavedToAStreamLoadsIntoAnotherTable) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 25);
    TWireCodec& s = owner->client.Begin(REQUEST_SAVETOSTREAM);
    s.PackHandle(cursor);
    CursorClient::PackPosition(s, at);
    s.PackU8(0);
    s.PackBool(false);
    owner->client.Call();
    const uint32_t length = s.UnpackU32();
    const std::vector<uint8_t> stream = Item(s);
    ASSERT_EQ(stream.size(), length);

    const uint32_t copy = owner->CreateCursor();
    const auto fields = CustomerFields();
    owner->CreateTable(copy, "kopio", fields, PrimaryOnNumber(fields));
    CursorInfo copyAt = owner->Open(copy, "kopio", true);
    TWireCodec& l = owner->client.Begin(REQUEST_LOADFROMSTREAM);
    l.PackHandle(copy);
    CursorClient::PackPosition(l, copyAt);
    l.PackU32(length);
    l.Pack(stream.data(), length);
    l.PackU8(0);
    l.PackBool(false);
    l.PackBool(false);
    EXPECT_EQ(UnpackInfo(owner->client.Call()).RecordCount, 25);

    // A stream length that does not match its block is refused before it is used.
    TWireCodec& bad = owner->client.Begin(REQUEST_LOADFROMSTREAM);
    bad.PackHandle(copy);
    CursorClient::PackPosition(bad, copyAt);
    bad.PackU32(length + 100);
    bad.Pack(stream.data(), length);
    bad.PackU8(0);
    bad.PackBool(false);
    bad.PackBool(false);
    EXPECT_EQ(ErrorOf([&] { owner->client.Call(); }), QDB_REMOTEINVREQUEST);
}

TEST_F(RemoteServerTest, ExportAndImportStayInsideTheDatabaseDirectoryAndNeedRights) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 3);
    auto transfer = [&](CursorClient& c, uint32_t on, const CursorInfo& position, uint16_t code,
                        const std::string& file) {
        TWireCodec& w = c.client.Begin(code);
        w.PackHandle(on);
        CursorClient::PackPosition(w, position);
        w.PackString(file);
        w.PackU8(';');
        w.PackU16(2);
        uint8_t image[768];
        for (int i = 0; i < 2; ++i) {
            owner->Fields[size_t(i)].WriteTo(image);
            w.Pack(image, 768);
        }
        w.PackString("yyyy-mm-dd");
        w.PackString("hh:nn:ss");
        w.PackU8('.');
        w.PackBool(false);
        w.PackBool(false);
        return ErrorOf([&] { c.client.Call(); });
    };
    struct Case {
        std::string file;
        uint16_t error;
    };
    for (const Case& k : {Case{"../ulos.txt", QDB_EXPORTERROR}, Case{"/tmp/ulos.txt", QDB_EXPORTERROR},
                          Case{"..\\ulos.txt", QDB_EXPORTERROR}, Case{"ulos.txt", 0}})
        EXPECT_EQ(transfer(*owner, cursor, at, REQUEST_EXPORTTABLE, k.file), k.error) << k.file;
    EXPECT_TRUE(std::filesystem::exists(dir.File("sales/ulos.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("ulos.txt")));

    CursorClient reader(Client("reader", 2));
    reader.Start();
    const uint32_t readerCursor = reader.CreateCursor();
    CursorInfo readerAt = reader.SelectIndex(readerCursor, reader.Open(readerCursor, "asiakas", true), "");
    EXPECT_EQ(transfer(reader, readerCursor, readerAt, REQUEST_EXPORTTABLE, "toinen.txt"), QDB_REMOTENOTAUTH);
    EXPECT_EQ(transfer(reader, readerCursor, readerAt, REQUEST_IMPORTTABLE, "ulos.txt"), QDB_REMOTENOTAUTH);

    const uint32_t copy = owner->CreateCursor();
    const auto fields = CustomerFields();
    owner->CreateTable(copy, "tuonti", fields, PrimaryOnNumber(fields));
    CursorInfo copyAt = owner->SelectIndex(copy, owner->Open(copy, "tuonti", true), "");
    EXPECT_EQ(transfer(*owner, copy, copyAt, REQUEST_IMPORTTABLE, "../../ulos.txt"), QDB_IMPORTERROR);
    EXPECT_EQ(transfer(*owner, copy, copyAt, REQUEST_IMPORTTABLE, "ulos.txt"), 0);
    EXPECT_EQ(owner->Move(REQUEST_SETTOBEGIN, copy).RecordCount, 3);
}

TEST_F(RemoteServerTest, TablesAreAskedAboutRenamedAndDeleted) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    auto exists = [&](const std::string& name) {
        TWireCodec& c = owner->client.Begin(REQUEST_TABLEEXISTS);
        c.PackHandle(owner->Database);
        c.PackString(name);
        return owner->client.Call().UnpackBool();
    };
    EXPECT_TRUE(exists("asiakas"));
    EXPECT_FALSE(exists("toimittaja"));
    owner->client.Begin(REQUEST_TABLESIZE).PackHandle(cursor);
    EXPECT_GT(owner->client.Call().UnpackI64(), 512);

    owner->client.Begin(REQUEST_TEXTINDEXPARAMS).PackHandle(cursor);
    TWireCodec& p = owner->client.Call();
    const uint32_t words = p.UnpackU32();
    for (uint32_t i = 0; i < words; ++i) p.UnpackString();
    p.UnpackString();
    p.UnpackString();
    EXPECT_EQ(p.RemainingItemBytes(), 0u);

    // The maintenance operations work on closed tables.
    owner->client.Begin(REQUEST_CLOSECURSOR).PackHandle(cursor);
    owner->client.Call();
    TWireCodec& r = owner->client.Begin(REQUEST_RENAMETABLE);
    r.PackHandle(cursor);
    r.PackString("asiakas");
    r.PackString("asiakkaat");
    owner->client.Call();
    EXPECT_TRUE(exists("asiakkaat"));
    // A name that leaves the database's directory is the engine's to refuse.
    TWireCodec& d = owner->client.Begin(REQUEST_DELETETABLE);
    d.PackHandle(cursor);
    d.PackString("../asiakkaat");
    EXPECT_NE(ErrorOf([&] { owner->client.Call(); }), 0);
    EXPECT_TRUE(exists("asiakkaat"));
    owner->client.Begin(REQUEST_DELETETABLE).PackHandle(cursor);
    owner->Codec().PackString("asiakkaat");
    owner->client.Call();
    EXPECT_FALSE(exists("asiakkaat"));

    // Too many definitions are refused before one is read.
    TWireCodec& big = owner->client.Begin(REQUEST_CREATETABLE);
    big.PackHandle(cursor);
    big.PackString("iso");
    big.PackBool(false);
    big.PackI32(0);
    big.PackU16(0);
    big.PackU16(0);
    big.PackBool(false);
    big.PackString("");
    big.PackString("");
    big.PackI32(4096);
    big.PackI32(512);
    big.PackI32(0);
    big.PackU32(0xFFFFFFFF);
    big.PackString("");
    big.PackString("");
    big.PackBool(false);
    big.PackU16(5000);
    EXPECT_EQ(ErrorOf([&] { owner->client.Call(); }), QDB_REMOTEINVREQUEST);
    EXPECT_FALSE(exists("iso"));
}

TEST_F(RemoteServerTest, UserWithoutDeleteRightCannotEmptyATable) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    uint32_t clerkCursor = 0;
    auto clerk = Another("clerk", clerkCursor);
    clerk->client.Begin(REQUEST_EMPTYTABLE).PackHandle(clerkCursor);
    EXPECT_EQ(ErrorOf([&] { clerk->client.Call(); }), QDB_REMOTENOTAUTH);
}

TEST_F(RemoteServerTest, DataLostQuestionGoesToTheClientWhoseAnswerDecides) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    for (int32_t i = 1; i <= 4; ++i)
        at = owner->Append(cursor, at, owner->Record(i, i % 2 ? "Sama" : "Toinen"));
    owner->client.Begin(REQUEST_CLOSECURSOR).PackHandle(cursor);
    owner->client.Call();
    at = owner->SelectIndex(cursor, owner->Open(cursor, "asiakas", true, nullptr, true), "");

    TIndexDefinition byName;
    byName.Name = "NIMI";
    byName.Unique = true;
    byName.FieldCount = 1;
    byName.FieldNumbers[0] = 2;
    byName.KeySize = uint16_t(GetIndexedSize(owner->Fields[1]) + 1);
    auto addIndex = [&](bool goOn, int& asked) {
        TWireCodec& c = owner->client.Begin(REQUEST_ADDSECONDARYINDEX);
        c.PackHandle(cursor);
        CursorClient::PackPosition(c, at);
        uint8_t image[768];
        byName.WriteTo(image);
        c.Pack(image, 768);
        c.PackBool(false);
        c.PackBool(true);
        owner->client.Send();
        for (;;) {
            owner->client.Receive();
            if (c.ReceivedCode() != kRemoteCallbackCode) break;
            EXPECT_EQ(c.UnpackU16(), 6);
            c.UnpackU8();
            c.UnpackString();
            c.UnpackBool();
            c.UnpackBool();
            ++asked;
            owner->client.Begin(REQUEST_CALLBACKRESPONSE).PackBool(goOn);
            c.PackBool(false);
            owner->client.Send();
        }
        return UnpackInfo(c);
    };
    // No: the index is not made and no record goes.
    int asked = 0;
    EXPECT_EQ(addIndex(false, asked).RecordCount, 4);
    EXPECT_GE(asked, 1);
    // Yes: the index is made without the later duplicates.
    asked = 0;
    const CursorInfo after = addIndex(true, asked);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(after.RecordCount, 2);
}

// What a maintenance request sent while it ran: log lines and progress reports.
struct Heard {
    std::vector<std::string> Log;
    std::vector<uint16_t> Progress;
    bool Logged(const std::string& text) const {
        for (const std::string& line : Log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TWireCodec& CallHearing(CursorClient& c, Heard& heard) {
    c.client.Send();
    for (;;) {
        TWireCodec& w = c.client.Receive();
        if (w.ReceivedCode() != kRemoteCallbackCode) return w;
        const uint16_t kind = w.UnpackU16();
        if (kind == 5) {
            heard.Log.push_back(w.UnpackString());
        } else if (kind == 2) {
            heard.Progress.push_back(w.UnpackU16());
        } else {
            ADD_FAILURE() << "callback kind " << kind;
        }
    }
}

TEST_F(RemoteServerTest, OptimizeVerifyRepairAndUpgradeAnswerWithTheEngineResults) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 6);
    owner->client.Begin(REQUEST_CLOSECURSOR).PackHandle(cursor);
    owner->client.Call();

    Heard optimized;
    TWireCodec& o = owner->client.Begin(REQUEST_OPTIMIZETABLE);
    o.PackHandle(cursor);
    o.PackString("asiakas");
    o.PackString("");
    o.PackBool(true);  // no backup
    o.PackBool(true);  // progress wanted
    EXPECT_EQ(CallHearing(*owner, optimized).RemainingItemBytes(), 0u);
    ASSERT_FALSE(optimized.Progress.empty());
    EXPECT_EQ(optimized.Progress.back(), 100);

    auto verify = [&](bool verifyOnly, Heard& heard) {
        TWireCodec& c = owner->client.Begin(REQUEST_REPAIRTABLE);
        c.PackHandle(cursor);
        c.PackString("asiakas");
        c.PackBool(verifyOnly);
        c.PackBool(false);
        c.PackBool(false);  // no stepped progress
        c.PackBool(true);   // log wanted
        c.PackBool(false);
        return CallHearing(*owner, heard).UnpackBool();
    };
    Heard sound;
    EXPECT_TRUE(verify(true, sound));
    EXPECT_TRUE(sound.Logged("Verification of table asiakas started at"));

    // Record 2's name overwritten on the server's disk.
    const std::string data = dir.File("sales/asiakas.dat");
    std::string bytes = testsupport::ReadAll(data);
    const size_t record2 = 512 + owner->Fields.size() * 768 + owner->RecordSize;
    bytes.replace(record2 + owner->Fields[1].Offset + 1, 3, "XYZ");
    testsupport::WriteAll(data, bytes);
    Heard damaged;
    EXPECT_FALSE(verify(true, damaged));
    EXPECT_TRUE(damaged.Logged("Checksum for physical record # 2 (logical record ID of 2) is invalid"));
    Heard repaired;
    EXPECT_FALSE(verify(false, repaired)) << "a repair tells that it found faults";
    EXPECT_TRUE(repaired.Logged("most likely corrupted, error fixed"));
    Heard clean;
    EXPECT_TRUE(verify(true, clean));

    Heard upgraded;
    TWireCodec& u = owner->client.Begin(REQUEST_UPGRADETABLE);
    u.PackHandle(cursor);
    u.PackString("asiakas");
    u.PackBool(false);
    u.PackBool(true);
    CallHearing(*owner, upgraded);
    EXPECT_TRUE(upgraded.Logged("is already at the highest table version"));

    // Maintenance takes the maintain right.
    uint32_t clerkCursor = 0;
    auto clerk = Another("clerk", clerkCursor);
    TWireCodec& refused = clerk->client.Begin(REQUEST_REPAIRTABLE);
    refused.PackHandle(clerkCursor);
    refused.PackString("asiakas");
    for (int i = 0; i < 5; ++i) refused.PackBool(i == 0);
    EXPECT_EQ(ErrorOf([&] { clerk->client.Call(); }), QDB_REMOTENOTAUTH);
    clerk.reset();

    EXPECT_EQ(owner->Open(cursor, "asiakas", true).RecordCount, 6);
}

TEST_F(RemoteServerTest, AlterDropsAFieldOnlyWhenTheClientAcceptsTheLoss) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 3);
    owner->client.Begin(REQUEST_CLOSECURSOR).PackHandle(cursor);
    owner->client.Call();
    std::vector<TFieldDefinition> kept = CustomerFields();
    kept.erase(kept.begin() + 1);  // NIMI goes
    AssignFieldOffsets(kept);
    // answer: -1 asks nothing, else the client's Continue.
    auto alter = [&](int answer, int& asked) {
        TWireCodec& c = owner->client.Begin(REQUEST_ALTERTABLE);
        c.PackHandle(cursor);
        c.PackString("asiakas");
        c.PackI32(0);
        c.PackU16(0);
        c.PackU16(0);
        c.PackBool(false);
        c.PackString("");
        c.PackString("Asiakkaat");
        c.PackI32(4096);
        c.PackI32(512);
        c.PackI32(0);
        c.PackU32(0xFFFFFFFF);
        c.PackString("");
        c.PackString("");
        c.PackBool(true);  // no backup
        c.PackBool(false);
        c.PackBool(answer >= 0);
        CursorClient::PackDefinitions(c, kept, PrimaryOnNumber(kept));
        return ErrorOf([&] {
            owner->client.Send();
            for (;;) {
                TWireCodec& w = owner->client.Receive();
                if (w.ReceivedCode() != kRemoteCallbackCode) return;
                EXPECT_EQ(w.UnpackU16(), 6);
                EXPECT_EQ(w.UnpackU8(), 3);  // a field deletion
                EXPECT_EQ(w.UnpackString(), "NIMI");
                ++asked;
                owner->client.Begin(REQUEST_CALLBACKRESPONSE).PackBool(answer == 1);
                w.PackBool(true);
                owner->client.Send();
            }
        });
    };
    const auto fieldCount = [&] {
        owner->Open(cursor, "asiakas", true);
        const size_t count = owner->Fields.size();
        owner->client.Begin(REQUEST_CLOSECURSOR).PackHandle(cursor);
        owner->client.Call();
        return count;
    };
    int asked = 0;
    EXPECT_EQ(alter(-1, asked), QDB_INVALIDFLDTYPE) << "nobody accepted the loss";
    EXPECT_EQ(fieldCount(), 3u);
    EXPECT_EQ(alter(0, asked), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fieldCount(), 3u) << "the client said no";
    EXPECT_EQ(alter(1, asked), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(fieldCount(), 2u);
    EXPECT_EQ(owner->Open(cursor, "asiakas", true).RecordCount, 3);
}

TEST_F(RemoteServerTest, CopyGoesOnlyToADatabaseOfTheServer) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 4);
    auto copy = [&](const std::string& database, const std::string& name) {
        TWireCodec& c = owner->client.Begin(REQUEST_COPYTABLE);
        c.PackHandle(cursor);
        c.PackString(database);
        c.PackString(name);
        c.PackBool(true);
        c.PackBool(false);
        return ErrorOf([&] { UnpackInfo(owner->client.Call()); });
    };
    EXPECT_EQ(copy("", "kopio"), 0);
    EXPECT_EQ(copy("Sales", "toinen"), 0);
    EXPECT_EQ(copy("", "kopio"), QDB_TABLEEXISTS) << "an existing table is not replaced";
    EXPECT_EQ(copy(dir.File("muualla"), "kopio"), QDB_REMOTENODB) << "a path is no database";
    EXPECT_EQ(copy("Memory", "kopio"), QDB_REMOTENODB);
    EXPECT_FALSE(std::filesystem::exists(dir.File("muualla/kopio.dat")));

    const uint32_t second = owner->CreateCursor();
    EXPECT_EQ(owner->Open(second, "kopio", true).RecordCount, 4);
}

TEST_F(RemoteServerTest, RequestSentWhileACallbackWaitsIsServedInBetween) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 3);
    const uint32_t second = owner->CreateCursor();
    CursorInfo secondAt = owner->SelectIndex(second, owner->Open(second, "asiakas", false), "");
    TWireCodec& c = owner->client.Begin(REQUEST_ADDCALLBACKFILTER);
    c.PackHandle(cursor);
    c.PackBool(false);
    c.PackBool(false);
    const uint32_t filter = owner->client.Call().UnpackU32();
    owner->client.Begin(REQUEST_ACTIVATEFILTER).PackHandle(cursor);
    CursorClient::PackPosition(c, at);
    c.PackU32(filter);
    owner->client.Send();
    int answered = 0;
    for (;;) {
        owner->client.Receive();
        if (c.ReceivedCode() != kRemoteCallbackCode) break;
        c.UnpackU16();
        const int32_t number = owner->NumberOf(Item(c).data());
        // Before answering, the client reads through its other cursor.
        const CursorClient::Block b = owner->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, second, 10);
        EXPECT_EQ(b.Count, 3u);
        owner->client.Begin(REQUEST_CALLBACKRESPONSE).PackU8(number == 2 ? 1 : 0);
        owner->client.Send();
        ++answered;
    }
    EXPECT_GE(answered, 3);
    c.UnpackDouble();
    EXPECT_EQ(UnpackInfo(c).RecordCount, 1);
    (void)secondAt;
}

TEST_F(RemoteServerTest, ExpressionFilterBuiltByTheClientRunsOnTheServer) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 10);
    // The client's engine builds the tree; here a local cursor on the same table does.
    std::vector<uint8_t> packed;
    {
        TDataSession* local = DataEngine().StartDataSession();
        auto* directory = dynamic_cast<TDataDirectory*>(
            local->OpenDataDirectory("Local", dir.File("sales") + "/", false, false, true));
        {
            TDataCursor builder(*directory);
            builder.SetTableName("asiakas");
            builder.OpenCursor();
            TFilter* f = builder.Filters().AddFilter(0, "NUMERO > 3", nullptr, false, nullptr, false, true,
                                                     false, false);
            PackExpressionTokensForPeer(f->Expression, packed, kServerEngineVersion);
        }
        local->CloseDataDirectory(directory, true);
        DataEngine().CloseDataSession(local);
    }
    TWireCodec& c = BeginExprFilter(owner->client, cursor, packed);
    owner->client.Call();
    const uint32_t filter = c.UnpackU32();
    c.UnpackU8();
    ASSERT_NE(filter, 0u);
    owner->client.Begin(REQUEST_ACTIVATEFILTER).PackHandle(cursor);
    CursorClient::PackPosition(c, at);
    c.PackU32(filter);
    owner->client.Call();
    EXPECT_GE(c.UnpackDouble(), 0.0);
    EXPECT_EQ(UnpackInfo(c).RecordCount, 7);

    // Bytes that are no token tree are refused, and nothing is added.
    const uint8_t junk[8] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
    TWireCodec& bad = BeginExprFilter(owner->client, cursor, junk, sizeof junk);
    EXPECT_NE(ErrorOf([&] { owner->client.Call(); }), 0);
}

TEST_F(RemoteServerTest, AnExpressionFilterTreeThatDoesNotVerifyIsRefusedOnArrival) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 10);
    // Trees a peer packs without verifying them: the server evaluated whatever came.
    for (const char* text : {"NUMERO > 'x'", "NOSUCH = 1", "NUMERO + 1"}) {
        SCOPED_TRACE(text);
        const std::vector<uint8_t> packed = PackedPeerFilter(text);
        TWireCodec& c = BeginExprFilter(owner->client, cursor, packed);
        EXPECT_EQ(ErrorOf([&] { owner->client.Call(); }), QDB_INVALIDFILTER);
    }
}

TEST_F(RemoteServerTest, LocksAndSemaphoresPassBetweenSessions) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    uint32_t otherCursor = 0;
    auto another = Another("alice", otherCursor);
    CursorClient& other = *another;
    auto semaphore = [](CursorClient& c, uint32_t on, uint16_t code, int32_t slot) {
        TWireCodec& w = c.client.Begin(code);
        w.PackHandle(on);
        w.PackI32(slot);
        return c.client.Call().UnpackBool();
    };
    EXPECT_TRUE(semaphore(*owner, cursor, REQUEST_LOCKSEMAPHORE, 5));
    EXPECT_FALSE(semaphore(other, otherCursor, REQUEST_LOCKSEMAPHORE, 5));
    EXPECT_TRUE(semaphore(*owner, cursor, REQUEST_UNLOCKSEMAPHORE, 5));
    EXPECT_TRUE(semaphore(other, otherCursor, REQUEST_LOCKSEMAPHORE, 5));

    // The refused lock gives up after one short retry.
    TWireCodec& p = other.client.Begin(REQUEST_SESSIONPARAMS);
    p.PackBool(false);
    p.PackBool(false);
    p.PackU8(1);
    p.PackU16(10);
    p.PackU8(0);
    p.PackU16(10);
    other.client.Call();
    owner->Move(REQUEST_LOCKTABLE, cursor);
    EXPECT_NE(ErrorOf([&] { other.Move(REQUEST_LOCKTABLE, otherCursor); }), 0);
    owner->client.Begin(REQUEST_UNLOCKTABLE).PackHandle(cursor);
    owner->client.Call();
    other.Move(REQUEST_LOCKTABLE, otherCursor);

    // The data header of a table, read without opening it.
    const uint32_t closed = owner->CreateCursor();
    TWireCodec& h = owner->client.Begin(REQUEST_GETDATAHEADER);
    h.PackHandle(closed);
    h.PackString("asiakas");
    owner->client.Call();
    const std::vector<uint8_t> header = Item(h);
    ASSERT_EQ(header.size(), 512u);
    EXPECT_EQ(ReadUInt16LE(header.data() + 45), owner->RecordSize);
    EXPECT_EQ(h.UnpackString(), "");
}

TEST_F(RemoteServerTest, OlderClientsSendAndReceiveTheItemsOfTheirVersion) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 4);
    struct Case {
        int64_t version;
        bool buildTime;
    };
    for (const Case& k : {Case{40500, false}, Case{41000, true}, Case{42900, true}}) {
        TRemoteClientSettings settings = Client("alice", 2);
        settings.EngineVersion = k.version;
        CursorClient old(settings);
        old.Start();
        const uint32_t oldCursor = old.CreateCursor();
        CursorInfo oldAt = old.SelectIndex(oldCursor, old.Open(oldCursor, "asiakas", true), "");
        const uint32_t filter = old.AddCallbackFilter(oldCursor);
        EXPECT_GE(old.ActivateAnswering(oldCursor, oldAt, filter, [](int32_t n) { return n > 2; }), 4);
        TWireCodec& c = old.Codec();
        if (k.buildTime) c.UnpackDouble();
        EXPECT_EQ(UnpackInfo(c).RecordCount, 2) << k.version;
        EXPECT_EQ(c.RemainingItemBytes(), 0u) << k.version;
    }

    // A 4.16 client loads a stream without mode and cache-error items.
    TWireCodec& s = owner->client.Begin(REQUEST_SAVETOSTREAM);
    s.PackHandle(cursor);
    CursorClient::PackPosition(s, at);
    s.PackU8(0);
    s.PackBool(false);
    owner->client.Call();
    s.UnpackU32();
    const std::vector<uint8_t> stream = Item(s);
    TRemoteClientSettings settings = Client("alice", 3);
    settings.EngineVersion = 41600;
    CursorClient old(settings);
    old.Start();
    const uint32_t copy = old.CreateCursor();
    const auto fields = CustomerFields();
    old.CreateTable(copy, "kopio", fields, PrimaryOnNumber(fields));
    const CursorInfo copyAt = old.Open(copy, "kopio", true);
    TWireCodec& l = old.client.Begin(REQUEST_LOADFROMSTREAM);
    l.PackHandle(copy);
    CursorClient::PackPosition(l, copyAt);
    l.PackU32(uint32_t(stream.size()));
    l.Pack(stream.data(), uint32_t(stream.size()));
    l.PackBool(false);
    EXPECT_EQ(UnpackInfo(old.client.Call()).RecordCount, 4);
}
