// Requests a logged-in client may send in any order and with any values: table
// requests on a cursor that is not open, export columns the cursor has no field of,
// the rights a SELECT's result carries, transactions of a reader, and what one
// session may make the server hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "RemoteCursorSupport.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/sql/SqlStatementKinds.h"

namespace remotetest {
namespace {

// These two rights let the user run SELECT ... INTO but not drop a table, which the test of result
// rights depends on.
constexpr uint32_t kReadCreate = (1u << drRead) | (1u << drCreate);

// Every test starts with a filled customer table and one client, owner, already logged in. Row
// counts therefore start from five, and the owner's session is part of the server's session count.
class RemoteRequestGuardTest : public RemoteServerTest {
  protected:
    void SetUp() override {
        // The base setup has to come first, because the lines below configure the server it leaves
        // running.
        RemoteServerTest::SetUp();
        TConfiguration& c = server->Configuration();
        ASSERT_TRUE(c.AddUser("maker", "secret", "", false, 2));
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "maker", kReadCreate));
        // The private directory where results without INTO live.
        std::filesystem::create_directories(dir.File("private"));
        // The present values are read before the change, so that writing them back alters the
        // temporary directory and leaves the other settings as they were.
        TConfigServerValues values;
        c.GetServer(values);
        values.TempDirectory = dir.File("private");
        c.ModifyServer(values);
        // The cursor handle and its position stay in the fixture, since later appends through this
        // client have to send both.
        owner = Owner(ownerCursor, ownerAt);
        Fill(*owner, ownerCursor, ownerAt, 5);
    }

    std::unique_ptr<CursorClient> Login(const std::string& user) {
        auto c = std::make_unique<CursorClient>(Client(user, 3));
        c->Start();
        return c;
    }

    // The server still serves: a new client reads the table.
    void ExpectServing(uint32_t rows = 5) {
        // A login of its own is used, so the check does not depend on the state in which a test
        // left its other sessions.
        auto probe = Login("alice");
        const uint32_t cursor = probe->CreateCursor();
        probe->Open(cursor, "asiakas", true);
        // Ten records are asked for, more than the five or six a test leaves, so the count of the
        // block is the count of the whole table.
        EXPECT_EQ(probe->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, cursor, 10).Count, rows);
    }

    // Copies a real definition and replaces just its number. The image stays well formed even when
    // the number is one the table has no field for.
    static void PackField(TWireCodec& c, uint16_t fieldNo, const TFieldDefinition& like) {
        TFieldDefinition f = like;
        f.FieldNo = fieldNo;
        uint8_t image[768];
        f.WriteTo(image);
        c.Pack(image, 768);
    }

    // Export (570) or import (560) of the columns named by field number.
    static void BeginTransfer(CursorClient& c, uint16_t code, uint32_t cursor, const CursorInfo& at,
                              const std::string& file, const std::vector<uint16_t>& columns) {
        // This packs the request without sending it. The caller makes the call, so it can expect
        // either an error or a success from the same request.
        TWireCodec& w = c.client.Begin(code);
        w.PackHandle(cursor);
        CursorClient::PackPosition(w, at);
        w.PackString(file);
        w.PackU8(';');
        w.PackU16(uint16_t(columns.size()));
        const auto fields = CustomerFields();
        // Numbers 1 to 3 take their own definition and others borrow the second one, which keeps
        // the index inside the vector. With 999 the image is that of fields[1], but the number
        // sent is still 999.
        for (uint16_t no : columns) PackField(w, no, fields[no >= 1 && no <= 3 ? no - 1 : 1]);
        w.PackString("dd.mm.yyyy");
        w.PackString("hh:nn");
        w.PackU8(',');
        w.PackBool(false);
        w.PackBool(false);
    }

    // Prepares a SELECT; the handle of its result (0 when it comes with the run).
    static uint32_t Prepare(CursorClient& c, uint32_t& statement, const std::string& sql, bool live) {
        // Two round trips: the first makes the statement and the second prepares it. The handle is
        // stored before the second call, so the caller has it even if the prepare raises an error.
        c.client.Begin(REQUEST_CREATESTMT).PackHandle(c.Database);
        statement = c.client.Call().UnpackHandle();
        TWireCodec& w = c.client.Begin(REQUEST_PREPARESTMT);
        w.PackHandle(statement);
        // The text goes as two items, its length in bytes and then the bytes themselves.
        w.PackU32(uint32_t(sql.size()));
        w.Pack(sql.data(), uint32_t(sql.size()));
        w.PackBool(live);
        w.PackI32(-1);
        w.PackI32(1);
        w.PackI32(1);
        TWireCodec& r = c.client.Call();
        const uint8_t type = r.UnpackU8();
        const bool resultIsLive = r.UnpackBool();
        r.UnpackBool();
        r.UnpackBool();
        r.UnpackU32();
        // The items above stand before the optional part of the reply and must be taken first.
        // Only then does an empty remainder mean that the result will be described by the run.
        if (type != skSelect || r.RemainingItemBytes() == 0) return 0;
        // A live result has a string and another handle in front of its own handle. Without
        // skipping them the wrong handle would be returned.
        if (resultIsLive) {
            r.UnpackString();
            r.UnpackHandle();
        }
        return r.UnpackHandle();
    }

    // Runs the statement; for a SELECT whose result this run described, its handle.
    static uint32_t Execute(CursorClient& c, uint32_t statement, bool select = false) {
        // A run without progress: the second of the four flags is false, so the server sends no
        // callback and a plain call is enough. The logout test sets that flag and has to answer.
        TWireCodec& w = c.client.Begin(REQUEST_EXECUTESTMT);
        w.PackHandle(statement);
        w.PackU16(0);
        w.PackBool(false);
        w.PackBool(false);
        w.PackBool(false);
        w.PackBool(false);
        TWireCodec& r = c.client.Call();
        // Other statements are run for their success or error alone, so their reply is left
        // unread.
        if (!select) return 0;
        // The handle comes last, so the items before it are unpacked just to reach it. A reply
        // that ends early, or whose flag is false, gives 0.
        r.UnpackDouble();
        r.UnpackU32();
        UnpackInfo(r);
        if (r.RemainingItemBytes() == 0 || !r.UnpackBool()) return 0;
        return r.UnpackHandle();
    }

    // A canned SELECT, prepared and run: the handle of its result.
    static uint32_t Select(CursorClient& c, const std::string& sql) {
        uint32_t statement = 0;
        const uint32_t described = Prepare(c, statement, sql, false);
        // The run is made in both cases, and its handle counts only when the prepare gave none.
        // With 0 from the prepare and 12 from the run, the result is 12.
        const uint32_t made = Execute(c, statement, true);
        return described != 0 ? described : made;
    }

    // Held by pointer so that a derived fixture can let this client go before it replaces the
    // server.
    std::unique_ptr<CursorClient> owner;
    uint32_t ownerCursor = 0;
    CursorInfo ownerAt;
};

// Each table request that works on an open cursor, packed as a client sends it.
struct TableRequest {
    const char* Name;
    // Packs the request and makes the call too, so a refusal comes out of Send as an exception for
    // the caller to catch.
    std::function<void(CursorClient&, uint32_t, const CursorInfo&)> Send;
};

std::vector<TableRequest> OpenCursorTableRequests() {
    auto transfer = [](uint16_t code) {
        // The code is captured by value, because the closure lives on in the returned vector after
        // the outer lambda has ended.
        return [code](CursorClient& c, uint32_t cursor, const CursorInfo& at) {
            TWireCodec& w = c.client.Begin(code);
            w.PackHandle(cursor);
            CursorClient::PackPosition(w, at);
            w.PackString("siirto.txt");
            w.PackU8(';');
            w.PackU16(1);
            // The column is a real one of the customer table, so a refusal can't be put down to a
            // bad field.
            TFieldDefinition f = CustomerFields()[0];
            uint8_t image[768];
            f.WriteTo(image);
            w.Pack(image, 768);
            w.PackString("");
            w.PackString("");
            w.PackU8(',');
            w.PackBool(false);
            w.PackBool(false);
            c.client.Call();
        };
    };
    auto addIndex = [](uint16_t code) {
        // Primary and secondary indexes share one layout. The request code and the index name are
        // what differ between them.
        return [code](CursorClient& c, uint32_t cursor, const CursorInfo& at) {
            TWireCodec& w = c.client.Begin(code);
            w.PackHandle(cursor);
            CursorClient::PackPosition(w, at);
            TIndexDefinition index = PrimaryOnNumber(CustomerFields());
            index.Name = code == REQUEST_ADDSECONDARYINDEX ? "NIMI" : "";
            uint8_t image[768];
            index.WriteTo(image);
            w.Pack(image, 768);
            w.PackBool(false);
            w.PackBool(false);
            c.client.Call();
        };
    };
    return {
        {"export", transfer(REQUEST_EXPORTTABLE)},
        {"import", transfer(REQUEST_IMPORTTABLE)},
        {"add primary index", addIndex(REQUEST_ADDPRIMARYINDEX)},
        {"add secondary index", addIndex(REQUEST_ADDSECONDARYINDEX)},
        {"delete index",
         [](CursorClient& c, uint32_t cursor, const CursorInfo& at) {
             TWireCodec& w = c.client.Begin(REQUEST_DELETEINDEX);
             w.PackHandle(cursor);
             CursorClient::PackPosition(w, at);
             w.PackString("");
             c.client.Call();
         }},
        {"delete all indexes",
         [](CursorClient& c, uint32_t cursor, const CursorInfo& at) {
             TWireCodec& w = c.client.Begin(REQUEST_DELETEALLINDEXES);
             w.PackHandle(cursor);
             CursorClient::PackPosition(w, at);
             c.client.Call();
         }},
        {"text index parameters",
         [](CursorClient& c, uint32_t cursor, const CursorInfo&) {
             // This request and the emptying of the table carry the handle alone. They still take
             // a position, unused, so that the list can hold one kind of function.
             c.client.Begin(REQUEST_TEXTINDEXPARAMS).PackHandle(cursor);
             c.client.Call();
         }},
        {"empty table",
         [](CursorClient& c, uint32_t cursor, const CursorInfo&) {
             c.client.Begin(REQUEST_EMPTYTABLE).PackHandle(cursor);
             c.client.Call();
         }},
    };
}

// Runs the eight requests against three kinds of cursor that are not open. Each request gets a new
// login, so what one leaves behind can't change the outcome of the next.
TEST_F(RemoteRequestGuardTest, TableRequestsOnACursorThatIsNotOpenAreRefused) {
    for (const TableRequest& request : OpenCursorTableRequests()) {
        SCOPED_TRACE(request.Name);
        auto c = Login("alice");
        // Made and never opened.
        const uint32_t made = c->CreateCursor();
        // No open has ever given a position for this cursor, so a default one is sent.
        EXPECT_EQ(ErrorOf([&] { request.Send(*c, made, CursorInfo{}); }), QDB_REMOTEINVREQUEST);
        // Opened, then closed: the client still holds its last position.
        const uint32_t closed = c->CreateCursor();
        const CursorInfo at = c->Open(closed, "asiakas", true);
        c->client.Begin(REQUEST_CLOSECURSOR).PackHandle(closed);
        c->client.Call();
        // The position is a real one from the time the cursor was open. The refusal must therefore
        // come from what the server knows of the cursor, not from what the client sends.
        EXPECT_EQ(ErrorOf([&] { request.Send(*c, closed, at); }), QDB_REMOTEINVREQUEST);
        // A SELECT's result, closed.
        const uint32_t result = Select(*c, "SELECT * FROM asiakas");
        // A handle of 0 would be refused for another reason, and the last check would then prove
        // nothing.
        ASSERT_NE(result, 0u);
        c->client.Begin(REQUEST_CLOSECURSOR).PackHandle(result);
        c->client.Call();
        EXPECT_EQ(ErrorOf([&] { request.Send(*c, result, at); }), QDB_REMOTEINVREQUEST);
    }
    // Five rows also show that the refused import and the refused emptying left the table as it
    // was.
    ExpectServing();
}

TEST_F(RemoteRequestGuardTest, ExportOfAColumnTheCursorHasNoFieldOfIsTheEnginesError) {
    auto c = Login("alice");
    const uint32_t cursor = c->CreateCursor();
    const CursorInfo at = c->Open(cursor, "asiakas", true);
    // The lists try a number below the first field, a good number followed by a bad one, the first
    // number past the three fields, and one far beyond. A check of the first column alone would
    // miss the second list.
    for (const std::vector<uint16_t>& columns : {std::vector<uint16_t>{0}, std::vector<uint16_t>{1, 0},
                                                 std::vector<uint16_t>{4}, std::vector<uint16_t>{999}}) {
        BeginTransfer(*c, REQUEST_EXPORTTABLE, cursor, at, "vienti.txt", columns);
        // The last number is the bad one in each list, so it names the failing case.
        EXPECT_EQ(ErrorOf([&] { c->client.Call(); }), QDB_OUTOFRANGE) << columns.back();
        // The refusal has to come before the file is made, so not even an empty file may be left.
        EXPECT_FALSE(std::filesystem::exists(dir.File("sales/vienti.txt")));
    }
    // Field numbers the cursor has export as before.
    BeginTransfer(*c, REQUEST_EXPORTTABLE, cursor, at, "vienti.txt", {1, 2});
    c->client.Call();
    std::ifstream in(dir.File("sales/vienti.txt"));
    std::string first;
    std::getline(in, first);
    // getline takes away the line feed alone, so the carriage return of the line end is still in
    // the text. The number is written bare and the name in quotes.
    EXPECT_EQ(first, "1;\"Asiakas 1\"\r");
    ExpectServing();
}

TEST_F(RemoteRequestGuardTest, ASelectsResultCarriesNoMoreRightsThanItsUserHas) {
    std::ofstream(dir.File("private/temp-left.txt")) << "1;\"Toisen ohjelman\"\r\n";
    // A reader reads the rows of a result, and writes no file beside it.
    auto reader = Login("reader");
    // The result has no INTO, so it lives in the private directory, where the file written above
    // also lies.
    const uint32_t result = Select(*reader, "SELECT NUMERO, NIMI FROM asiakas");
    ASSERT_NE(result, 0u);
    EXPECT_EQ(reader->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, result, 10).Count, 5u);
    // The move is a read and is allowed. It supplies the position that the transfer requests below
    // have to carry.
    const CursorInfo at = reader->Move(REQUEST_SETTOBEGIN, result);
    BeginTransfer(*reader, REQUEST_EXPORTTABLE, result, at, "luettu.txt", {1, 2});
    EXPECT_EQ(ErrorOf([&] { reader->client.Call(); }), QDB_REMOTENOTAUTH);
    // The named file exists and holds a row that fits the two columns, so the import is refused
    // for the missing right and not for a missing file.
    BeginTransfer(*reader, REQUEST_IMPORTTABLE, result, at, "temp-left.txt", {1, 2});
    EXPECT_EQ(ErrorOf([&] { reader->client.Call(); }), QDB_REMOTENOTAUTH);
    // A result of a database the user may read only stays read-only after a result
    // of a writer's database was described in the same private directory.
    auto alice = Login("alice");
    const uint32_t ownResult = Select(*alice, "SELECT NUMERO, NIMI FROM asiakas");
    ASSERT_NE(ownResult, 0u);
    // The move is an argument, so its round trip is over before the transfer starts to pack into
    // the same codec.
    BeginTransfer(*alice, REQUEST_EXPORTTABLE, ownResult, alice->Move(REQUEST_SETTOBEGIN, ownResult),
                  "omat.txt", {1, 2});
    // This call stands outside ErrorOf, so an error here fails the test: alice may write beside
    // her own result.
    alice->client.Call();
    // The same request as before, on the same result. Only what alice did in between could have
    // changed the answer.
    BeginTransfer(*reader, REQUEST_EXPORTTABLE, result, at, "luettu.txt", {1, 2});
    EXPECT_EQ(ErrorOf([&] { reader->client.Call(); }), QDB_REMOTENOTAUTH);

    // SELECT ... INTO makes the table with the create right; dropping it takes Drop.
    auto maker = Login("maker");
    const uint32_t made = Select(*maker, "SELECT NUMERO, NIMI INTO kopio FROM asiakas");
    // A handle shows that the create right was enough to make the table.
    ASSERT_NE(made, 0u);
    // The drop is tried first through the cursor of the table the maker has just made, then
    // through a new cursor on another table. Neither way may get round the missing right.
    TWireCodec& w = maker->client.Begin(REQUEST_DELETETABLE);
    w.PackHandle(made);
    w.PackString("kopio");
    EXPECT_EQ(ErrorOf([&] { maker->client.Call(); }), QDB_REMOTENOTAUTH);
    const uint32_t plain = maker->CreateCursor();
    TWireCodec& d = maker->client.Begin(REQUEST_DELETETABLE);
    d.PackHandle(plain);
    d.PackString("asiakas");
    EXPECT_EQ(ErrorOf([&] { maker->client.Call(); }), QDB_REMOTENOTAUTH);
    // The owner asks from another session, which shows that the table is really there on the
    // server and that the refused drop did not remove it.
    TWireCodec& e = owner->client.Begin(REQUEST_TABLEEXISTS);
    e.PackHandle(owner->Database);
    e.PackString("kopio");
    EXPECT_TRUE(owner->client.Call().UnpackBool());
    EXPECT_FALSE(std::filesystem::exists(dir.File("private/luettu.txt")));
    ExpectServing();
}

TEST_F(RemoteRequestGuardTest, ATransactionTakesARightToWrite) {
    auto reader = Login("reader");
    // A transaction can be started in two ways, by its own request and as an SQL statement. Both
    // have to check the right, so both are tried.
    EXPECT_EQ(ErrorOf([&] { reader->client.StartTransaction(reader->Database); }), QDB_REMOTENOTAUTH);
    uint32_t statement = 0;
    // Preparing the statement is allowed, and the call would fail the test if it raised an error.
    // The refusal comes with the run.
    Prepare(*reader, statement, "START TRANSACTION", false);
    EXPECT_EQ(ErrorOf([&] { Execute(*reader, statement); }), QDB_REMOTENOTAUTH);
    // Not in a transaction: a writer appends at once.
    const CursorInfo at = owner->Append(ownerCursor, ownerAt, owner->Record(6, "Kuudes"));
    // Five rows and the new one. A transaction left open by the reader could have held this append
    // back.
    EXPECT_EQ(at.RecordCount, 6);
    auto clerk = Login("clerk");
    clerk->client.StartTransaction(clerk->Database);
    // Ends the transaction, so that it does not outlive the check.
    clerk->client.Rollback(clerk->Database);
}

TEST_F(RemoteRequestGuardTest, ATableLockTakesARightToWrite) {
    // A lock held by a reader who then leaves would hold every writer off the table.
    auto reader = Login("reader");
    const uint32_t read = reader->CreateCursor();
    reader->Open(read, "asiakas", true);
    // The reader may open and read the table, so it is the lock itself that is refused here.
    EXPECT_EQ(ErrorOf([&] { reader->Move(REQUEST_LOCKTABLE, read); }), QDB_REMOTENOTAUTH);
    const CursorInfo at = owner->Append(ownerCursor, ownerAt, owner->Record(7, "Seitsemäs"));
    // The count is 6 although the record has number 7: five rows were there and one is added.
    EXPECT_EQ(at.RecordCount, 6) << "the writer was not held off";
    auto clerk = Login("clerk");
    const uint32_t written = clerk->CreateCursor();
    clerk->Open(written, "asiakas", true);
    // A writer gets the lock by the same request, so the refusal above is one of rights. The lock
    // is then given back.
    clerk->Move(REQUEST_LOCKTABLE, written);
    clerk->client.Begin(REQUEST_UNLOCKTABLE).PackHandle(written);
    clerk->client.Call();
}

TEST_F(RemoteRequestGuardTest, ALogoutWhileARequestWaitsForItsCallbackAnswerIsRefused) {
    auto c = Login("reader");
    c->client.Begin(REQUEST_CREATESTMT).PackHandle(c->Database);
    const uint32_t statement = c->client.Call().UnpackHandle();
    const std::string sql = "SELECT * FROM asiakas WHERE NUMERO > 0";
    TWireCodec& p = c->client.Begin(REQUEST_PREPARESTMT);
    p.PackHandle(statement);
    p.PackU32(uint32_t(sql.size()));
    p.Pack(sql.data(), uint32_t(sql.size()));
    p.PackBool(false);
    p.PackI32(-1);
    p.PackI32(1);
    p.PackI32(1);
    c->client.Call();
    // Run with progress: the server asks whether to go on before the result is made.
    TWireCodec& w = c->client.Begin(REQUEST_EXECUTESTMT);
    w.PackHandle(statement);
    w.PackU16(0);
    w.PackBool(false);
    // This flag asks for progress, and it is what makes the server stop and wait for the client in
    // the middle of the request.
    w.PackBool(true);
    w.PackBool(false);
    w.PackBool(false);
    // Send and Receive are used apart because the next message is a callback and not the final
    // reply.
    c->client.Send();
    // The rest makes sense only while the server is waiting, so the test stops here if no callback
    // came.
    ASSERT_EQ(c->client.Receive().ReceivedCode(), kRemoteCallbackCode);
    // The casts give the braced list a single element type, which the loop needs.
    for (uint16_t code : {uint16_t(REQUEST_LOGOUT), uint16_t(REQUEST_CONNECTPARAMS)}) {
        TWireCodec& inside = c->client.Begin(code);
        // The connect request is packed with its items, so that it is refused for its timing and
        // not for a short message.
        if (code == REQUEST_CONNECTPARAMS) {
            inside.PackCurrency(c->client.Settings().EngineVersion);
            inside.PackBool(false);
            inside.PackString("toinen");
            inside.PackU32(9);
        }
        c->client.Send();
        EXPECT_EQ(ErrorOf([&] { c->client.Receive(); }), QDB_REMOTEINVREQUEST) << code;
    }
    // The statement then runs to its end, and the session is still the client's.
    for (int answered = 0; answered < 1000; ++answered) {
        // The answer false lets the statement go on. The server may ask again, so answers are
        // given until another code arrives, and the bound keeps the test from looping without end.
        c->client.Begin(REQUEST_CALLBACKRESPONSE).PackBool(false);
        c->client.Send();
        if (c->client.Receive().ReceivedCode() != kRemoteCallbackCode) break;
    }
    // The two sessions are the owner's and this one, so the refused logout ended nothing. The
    // count must come before ExpectServing, which logs in one more client.
    EXPECT_EQ(server->GetServerSessionCount(), 2);
    ExpectServing();
}

TEST_F(RemoteRequestGuardTest, ADelimiterTheTextCouldNotBeReadBackWithIsRefused) {
    // A file as an export with a zero delimiter would write it.
    std::ofstream(dir.File("sales/nolla.txt"), std::ios::binary) << std::string("1\0\"Rivi\"\r\n", 11);
    auto c = Login("alice");
    const uint32_t cursor = c->CreateCursor();
    const CursorInfo at = c->Open(cursor, "asiakas", true);
    // Returns the error code of one transfer, or 0 when it succeeds. The delimiter is the only
    // item of the layout that varies within one direction.
    auto transfer = [&](uint16_t code, const std::string& file, char delimiter) {
        TWireCodec& w = c->client.Begin(code);
        w.PackHandle(cursor);
        CursorClient::PackPosition(w, at);
        w.PackString(file);
        w.PackU8(uint8_t(delimiter));
        w.PackU16(2);
        const auto fields = CustomerFields();
        PackField(w, 1, fields[0]);
        PackField(w, 2, fields[1]);
        w.PackString("dd.mm.yyyy");
        w.PackString("hh:nn");
        w.PackU8(',');
        w.PackBool(false);
        w.PackBool(false);
        return ErrorOf([&] { c->client.Call(); });
    };
    // A line end or a quote between columns could not be told from the line ends and the quotes
    // around text that the format itself uses.
    for (char delimiter : {'\0', '\r', '\n', '"', '\''}) {
        // The two directions report different codes, so each must make the check for itself.
        EXPECT_EQ(transfer(REQUEST_IMPORTTABLE, "nolla.txt", delimiter), QDB_IMPORTERROR) << int(delimiter);
        EXPECT_EQ(transfer(REQUEST_EXPORTTABLE, "ulos.txt", delimiter), QDB_EXPORTERROR) << int(delimiter);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("sales/ulos.txt")));
    // An ordinary delimiter imports the same line.
    std::ofstream(dir.File("sales/puoli.txt"), std::ios::binary) << "7;\"Rivi\"\r\n";
    // The row has a new number, so it is added as the sixth. The count of 6 below also shows that
    // the refused imports added nothing.
    EXPECT_EQ(transfer(REQUEST_IMPORTTABLE, "puoli.txt", ';'), 0);
    ExpectServing(6);
}

// The position a client gives its text at the largest numbers of its items: errors
// are still counted from it (the undefined-behaviour sanitizer watches the sums).
TEST_F(RemoteRequestGuardTest, AStatementPositionAtTheLimitsOfItsNumbersStillReportsErrors) {
    auto c = Login("reader");
    c->client.Begin(REQUEST_CREATESTMT).PackHandle(c->Database);
    const uint32_t statement = c->client.Call().UnpackHandle();
    // At the largest number adding to the position would overflow, and at the smallest subtracting
    // from it would. Zero lies below the usual first position of 1.
    for (int32_t position : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 0}) {
        // The text breaks off inside two open parentheses, so the parser has to report an error
        // and work out where it is.
        const std::string sql = "SELECT NUMERO FROM asiakas WHERE ((NUMERO";
        TWireCodec& w = c->client.Begin(REQUEST_PREPARESTMT);
        w.PackHandle(statement);
        w.PackU32(uint32_t(sql.size()));
        w.Pack(sql.data(), uint32_t(sql.size()));
        w.PackBool(false);
        w.PackI32(-1);
        w.PackI32(position);
        w.PackI32(position);
        const uint16_t error = ErrorOf([&] { c->client.Call(); });
        EXPECT_NE(error, 0) << position;
        // A lost connection would also be an error, but it would mean that the server did not
        // answer the bad text.
        EXPECT_NE(error, QDB_REMOTECOMMLOST) << position;
    }
    ExpectServing();
}

// The same server with small limits of what one session may hold.
class RemoteSessionLimitTest : public RemoteRequestGuardTest {
  protected:
    void SetUp() override {
        // The table is made by the base setup under the server's first settings. The small limits
        // come with the second server.
        RemoteRequestGuardTest::SetUp();
        // This client belongs to the old server and has to go before it. The tests of this fixture
        // have no owner and log in clients of their own.
        owner.reset();
        // The configuration goes to its file with the old server and comes back.
        TDataServerSettings settings = server->Settings();
        // The settings were copied out above, so they outlive the server they came from.
        server.reset();
        // The tests count against these numbers. The limit for the texts together is twice that of
        // one text, so two long statements fit and a third does not.
        settings.MaxSessionCursors = 8;
        settings.MaxSessionStatements = 4;
        settings.MaxStatementTextBytes = 4096;
        settings.MaxSessionStatementTextBytes = 8192;
        server = std::make_unique<TDataServer>(settings);
        server->StartMainServer();
    }

    // A SELECT of the given length in bytes.
    static std::string SqlOfLength(size_t length) {
        std::string sql = "SELECT NUMERO FROM asiakas WHERE NUMERO IN (1";
        while (sql.size() + 3 < length) sql += ",1";
        return sql + ")";
    }

    static uint16_t PrepareError(CursorClient& c, uint32_t statement, const std::string& sql) {
        // The error is returned and not thrown, so a test can go through several statements in one
        // session and compare the codes.
        return ErrorOf([&] {
            TWireCodec& w = c.client.Begin(REQUEST_PREPARESTMT);
            w.PackHandle(statement);
            w.PackU32(uint32_t(sql.size()));
            w.Pack(sql.data(), uint32_t(sql.size()));
            w.PackBool(false);
            w.PackI32(-1);
            w.PackI32(1);
            w.PackI32(1);
            c.client.Call();
        });
    }

    static uint32_t CreateStatement(CursorClient& c) {
        c.client.Begin(REQUEST_CREATESTMT).PackHandle(c.Database);
        return c.client.Call().UnpackHandle();
    }

    struct Blob {
        std::vector<uint8_t> Record;
        uint32_t Size = 0;
    };
    // The record travels with the request and comes back changed, so callers must go on with the
    // returned record and not with the one they sent.
    static Blob BlobCall(CursorClient& c, uint16_t code, uint32_t cursor, const std::vector<uint8_t>& record,
                         const std::function<void(TWireCodec&)>& args) {
        TWireCodec& w = c.client.Begin(code);
        w.PackHandle(cursor);
        w.PackU16(3);
        w.Pack(record.data(), uint32_t(record.size()));
        args(w);
        TWireCodec& r = c.client.Call();
        Blob b;
        // The reply to a size request holds no record, so the caller's own is handed back.
        if (code == REQUEST_GETBLOBSIZE) {
            b.Size = r.UnpackU32();
            b.Record = record;
            return b;
        }
        // The record is the first item of the other replies. An open adds the size behind it, so
        // the order of the two reads matters.
        b.Record = Item(r);
        if (code == REQUEST_OPENBLOB) b.Size = r.UnpackU32();
        return b;
    }
    static uint32_t BlobSize(CursorClient& c, uint32_t cursor, const std::vector<uint8_t>& record) {
        return BlobCall(c, REQUEST_GETBLOBSIZE, cursor, record, [](TWireCodec& w) { w.PackBool(false); })
            .Size;
    }
    static std::vector<uint8_t> Put(CursorClient& c, uint32_t cursor, const std::vector<uint8_t>& record,
                                    uint32_t offset, const std::string& bytes) {
        // The bytes go behind their offset and their count.
        return BlobCall(c, REQUEST_PUTBLOB, cursor, record,
                        [&](TWireCodec& w) {
                            w.PackU32(offset);
                            w.PackU32(uint32_t(bytes.size()));
                            w.Pack(bytes.data(), uint32_t(bytes.size()));
                            w.PackBool(false);
                        })
            .Record;
    }
    // The reader's cursor on the table with a memo opened for writing in a new record.
    uint32_t OpenMemo(CursorClient& c, std::vector<uint8_t>& record) {
        const uint32_t cursor = c.CreateCursor();
        c.Open(cursor, "asiakas", true);
        // The record is a new one that is never appended, so the table keeps its five rows. The
        // caller's record is replaced by the one the open returned.
        record = BlobCall(c, REQUEST_OPENBLOB, cursor, c.Record(7, "Muistio"), [](TWireCodec& w) {
                     w.PackU8(kBlobOpenReadWrite);
                     w.PackBool(false);
                 }).Record;
        return cursor;
    }
};

TEST_F(RemoteSessionLimitTest, ASessionHoldsNoMoreCursorsAndStatementsThanItsLimits) {
    auto reader = Login("reader");
    std::vector<uint32_t> cursors;
    // Fills the session to its limit of 8, so the next cursor is the first one too many.
    for (int i = 0; i < 8; ++i) cursors.push_back(reader->CreateCursor());
    EXPECT_EQ(ErrorOf([&] { reader->CreateCursor(); }), QDB_OSENOMEM);
    // Another session has limits of its own; a freed cursor makes room.
    auto other = Login("reader");
    // The first session is full at this moment, so this succeeds only because cursors are counted
    // by session.
    other->CreateCursor();
    reader->client.Begin(REQUEST_FREECURSOR).PackHandle(cursors.back());
    reader->client.Call();
    cursors.pop_back();
    const uint32_t again = reader->CreateCursor();
    // Opening the table shows that the new cursor works and is not merely a number.
    reader->Open(again, "asiakas", true);

    std::vector<uint32_t> statements;
    for (int i = 0; i < 4; ++i) statements.push_back(CreateStatement(*other));
    EXPECT_EQ(ErrorOf([&] { CreateStatement(*other); }), QDB_OSENOMEM);
    // One text over its limit; then the texts of all statements together.
    EXPECT_EQ(PrepareError(*other, statements[0], SqlOfLength(5000)), QDB_OSENOMEM);
    // With 3998 bytes here and 3998 in the next statement the sum is 7996, below 8192. Another 998
    // would make 8994, so the third prepare is refused.
    EXPECT_EQ(PrepareError(*other, statements[0], SqlOfLength(4000)), 0);
    EXPECT_EQ(PrepareError(*other, statements[1], SqlOfLength(4000)), 0);
    EXPECT_EQ(PrepareError(*other, statements[2], SqlOfLength(1000)), QDB_OSENOMEM);
    // A statement prepared again counts its new text only; a freed one counts none.
    EXPECT_EQ(PrepareError(*other, statements[1], SqlOfLength(100)), 0);
    // The second statement now counts 98 bytes in place of 3998. The sum is 3998 + 98 + 2998 =
    // 7094, which fits.
    EXPECT_EQ(PrepareError(*other, statements[2], SqlOfLength(3000)), 0);
    other->client.Begin(REQUEST_FREESTMT).PackHandle(statements[0]);
    other->client.Call();
    // Without the freed statement the others hold 98 + 2998 bytes, and 3998 more make 7094. Had
    // the freed text still counted, the sum would be 11092.
    EXPECT_EQ(PrepareError(*other, statements[3], SqlOfLength(4000)), 0);
    // Three statements are left after the free, so a fourth has room again.
    EXPECT_NE(CreateStatement(*other), 0u);
}

TEST_F(RemoteSessionLimitTest, ABlobGrowsOnlyByTheBytesItWasSent) {
    auto reader = Login("reader");
    std::vector<uint8_t> record;
    const uint32_t cursor = OpenMemo(*reader, record);
    // One byte at this offset would make a blob of 64 MB out of a single sent byte.
    EXPECT_EQ(ErrorOf([&] { Put(*reader, cursor, record, 64u * 1024 * 1024 - 1, "x"); }),
              QDB_INVALIDBLOBOFFSET);
    // The blob is empty, so even offset 1 would leave a gap of one byte.
    EXPECT_EQ(ErrorOf([&] { Put(*reader, cursor, record, 1, "x"); }), QDB_INVALIDBLOBOFFSET);
    EXPECT_EQ(BlobSize(*reader, cursor, record), 0u);
    // Ten bytes at 0 give 10, five at the end give 15, and two at offset 3 overwrite without
    // growing. Writing exactly at the end is allowed.
    record = Put(*reader, cursor, record, 0, "0123456789");
    record = Put(*reader, cursor, record, 10, "abcde");
    record = Put(*reader, cursor, record, 3, "XY");
    EXPECT_EQ(BlobSize(*reader, cursor, record), 15u);
    // The record is replaced only when the call succeeds. After a refused size the old record is
    // still in use.
    auto truncate = [&](uint32_t size) {
        record = BlobCall(*reader, REQUEST_TRUNCATEBLOB, cursor, record, [&](TWireCodec& w) {
                     w.PackU32(size);
                     w.PackBool(false);
                 }).Record;
    };
    EXPECT_EQ(ErrorOf([&] { truncate(64u * 1024 * 1024); }), QDB_INVALIDBLOBLEN);
    // One byte more than the blob has: a truncation may shorten it but not make it longer.
    EXPECT_EQ(ErrorOf([&] { truncate(16); }), QDB_INVALIDBLOBLEN);
    truncate(5);
    EXPECT_EQ(BlobSize(*reader, cursor, record), 5u);
}

TEST_F(RemoteSessionLimitTest, ASessionWhoseClientIsGoneKeepsNoStatementsNorBlobBuffers) {
    auto reader = Login("reader");
    std::vector<uint8_t> record;
    const uint32_t cursor = OpenMemo(*reader, record);
    record = Put(*reader, cursor, record, 0, std::string(1000, 'm'));
    uint32_t statement = 0;
    Prepare(*reader, statement, "SELECT NUMERO FROM asiakas", false);
    // The connection ends without a logout, so the session stays on the server with no client.
    reader->client.Drop();
    // The server notices the loss in its own time, so the test has to wait for it. The count can
    // reach 0 because the fixture let the owner go.
    ASSERT_TRUE(WaitFor([&] { return server->GetServerConnectedSessionCount() == 0; }));
    reader->client.Reconnect();
    // The handle was good before the break, so this error shows that the statement went with the
    // connection.
    EXPECT_EQ(ErrorOf([&] { Execute(*reader, statement); }), QDB_REMOTEINVREQUEST);
    EXPECT_NE(ErrorOf([&] { BlobSize(*reader, cursor, record); }), 0);
    // The cursor itself stays for the client.
    EXPECT_EQ(reader->ReadBlock(REQUEST_READFIRSTRECORDBLOCK, cursor, 10).Count, 5u);
}

}  // namespace
}  // namespace remotetest
