// Table maintenance through TDataCursor, run once on a local database and once
// on the same kind of database behind a loopback server, with the same
// expectations: create, rename, delete, header, streams, emptying, export and
// import, optimize, alter and verify.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RemoteCursorSupport.h"
#include "ServerTestSupport.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCachedUpdates.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TDelimitedTextTransfer.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableAlteration.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/TTableRepair.h"
#include "dbengine/cursor/TTableStream.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

using remotetest::ErrorOf;

// Enough to tell a complete copy from a partial one; the expected counts below refer to this
// number.
constexpr int32_t kRows = 25;
// Where the records of a stream of the test table start (see the stream format).
constexpr size_t kStreamHeader = 16 + 8 + 2 + (5 + 6) + (5 + 4) + (5 + 7);

// The parameter picks the run: false works on the files directly, true goes through a server in
// the same process. Both use the same directory on disk, so the tests can look at the files in
// either run.
class CursorMaintenanceSuite : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        servertest::UseCheapPasswordHashing();
        InstallRemoteSessions();
        // The local runs need the engine a server would start.
        if (!DataEngine().Active)
            DataEngine().Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
        // Both directories must exist before a server or a session is pointed at them.
        std::filesystem::create_directories(dir.File("sales"));
        std::filesystem::create_directories(dir.File("source"));
        // The server has to be running before the session connects, as its port is asked from it
        // below.
        if (Remote()) StartServer();
        session = DataEngine().StartDataSession();
        if (Remote()) {
            // The remote settings come before Connect, and Login needs the connection. The user
            // and password match the ones StartServer adds.
            session->SetIsRemote(true);
            session->RemoteAddress = "127.0.0.1";
            session->RemotePort = uint32_t(server->MainPort());
            session->RemoteUser = "alice";
            session->RemotePassword = "secret";
            session->RemoteTimeout = 10;
            session->Connect();
            session->Login();
            // No path is given here: the client knows the database by name and the server's
            // configuration supplies the directory.
            sales =
                static_cast<TDataDirectory*>(session->OpenDataDirectory("Sales", "", false, false, false));
        } else {
            sales = static_cast<TDataDirectory*>(
                session->OpenDataDirectory("Sales", dir.File("sales") + "/", false, false, false));
        }
        // A second session that is local in both runs. It writes the source rows without going
        // through the code path under test.
        local = DataEngine().StartDataSession();
        source = static_cast<TDataDirectory*>(
            local->OpenDataDirectory("Source", dir.File("source") + "/", false, false, false));
    }

    void TearDown() override {
        // Sessions close while the server still runs, so the remote one can end its connection
        // properly. The cursors of a test are its own locals and are gone by now.
        DataEngine().CloseDataSession(session);
        DataEngine().CloseDataSession(local);
        server.reset();
    }

    bool Remote() const { return GetParam(); }

    void StartServer() {
        TDataServerSettings settings;
        servertest::UseLoopback(settings, dir.File("server.scf"));
        server = std::make_unique<TDataServer>(settings);
        TConfiguration& c = server->Configuration();
        ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 4));
        bool failed = false;
        ASSERT_TRUE(c.AddDatabase("Sales", "", dir.File("sales"), failed));
        // The pattern "*" gives alice her rights, as she is no administrator.
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "*", kAllDatabaseRights));
        TConfigServerValues values;
        // Fetches the present values first, since ModifyServer stores the whole set.
        c.GetServer(values);
        values.MaxConnections = 8;
        values.AllowedAddresses = {"*"};
        c.ModifyServer(values);
        // Comes last, so that the user, the database and the limits are in place before the first
        // client can connect.
        server->StartMainServer();
    }

    // A cursor on the database under test (the caller frees it before the database goes).
    std::unique_ptr<TDataCursor> Cursor(const std::string& table, bool exclusive = true) {
        auto cursor = std::make_unique<TDataCursor>(*sales);
        cursor->SetTableName(table);
        cursor->Exclusive = exclusive;
        return cursor;
    }

    static void Create(TDataDirectory& directory, const std::string& table, const std::string& description) {
        std::vector<TFieldDefinition> fields = remotetest::CustomerFields();
        // The array has 32 places and just the first is filled, with the primary index on the
        // number field.
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = remotetest::PrimaryOnNumber(fields);
        // The cursor lives for this call alone, so nothing holds the table when the caller opens
        // it.
        TDataCursor cursor(directory);
        cursor.SetTableName(table);
        cursor.Exclusive = true;
        // The 2 and 7 are the user's major and minor version, which the header test reads back.
        TTableOperations(cursor).CreateTable(0, 2, 7, false, "", description, 4096, 512, -1, false,
                                             uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                             false);
    }

    void CreateHere(const std::string& table) { Create(*sales, table, "Asiakkaat"); }

    // A mode 0 stream of rows 1 to kRows, written by a local table elsewhere.
    std::vector<uint8_t> SourceStream() {
        // Made in the source directory, so a table of the database under test can't disturb it.
        // Call this once per test: a second call would meet the table it made before.
        Create(*source, "lahde", "");
        TDataCursor cursor(*source);
        cursor.SetTableName("lahde");
        cursor.Exclusive = true;
        cursor.OpenCursor();
        std::vector<uint8_t> record(cursor.GetRecordSize());
        const TFieldDefinition& number = *cursor.Fields().GetFieldDefinition(1);
        const TFieldDefinition& name = *cursor.Fields().GetFieldDefinition(2);
        for (int32_t n = 1; n <= kRows; ++n) {
            // The buffer is used again for every row, so it is reset first; otherwise values of
            // the previous row could remain. The third field is not set and stays as InitRecord
            // leaves it.
            cursor.Rules().InitRecord(record.data());
            cursor.PutField(number.FieldNo, record.data(), &n);
            const std::string text = "Asiakas " + std::to_string(n);
            // One byte more than the field and filled with zeros. The copy stops one short of the
            // end, so even a text as long as the field keeps its terminator.
            std::vector<char> value(size_t(name.Size) + 1, 0);
            text.copy(value.data(), value.size() - 1);
            cursor.PutField(name.FieldNo, record.data(), value.data());
            cursor.AppendRecord(record.data(), false);
        }
        std::vector<uint8_t> stream;
        TTableStream(cursor).SaveToStream(stream, 0);
        cursor.CloseCursor();
        return stream;
    }

    int32_t StoredRecordCount(const std::string& table) {
        // The cursor is never opened: the count comes from the table's header, so this also works
        // right after an alteration or a repair.
        auto cursor = Cursor(table);
        std::string password;
        return int32_t(TTableOperations(*cursor).GetDataHeader(password).RecordCount());
    }

    std::vector<uint8_t> Saved(TDataCursor& cursor) {
        std::vector<uint8_t> stream;
        TTableStream(cursor).SaveToStream(stream, 0);
        return stream;
    }

    // The name the cursor gives a file of the database's directory.
    std::string FileName(const std::string& name) const {
        // A server resolves the name inside the database's directory, while a local cursor needs
        // the full path. Both lead to the same file.
        return Remote() ? name : dir.File("sales/" + name);
    }

    // Declared first and so destroyed last, after the server that has its configuration and data
    // there.
    testsupport::TempDir dir{"qdb-cursor-suite"};
    std::unique_ptr<TDataServer> server;
    // Plain pointers: TearDown hands the sessions back to the engine, and nothing here deletes the
    // two directory objects.
    TDataSession* session = nullptr;
    TDataSession* local = nullptr;
    TDataDirectory* sales = nullptr;
    TDataDirectory* source = nullptr;
};

TEST_P(CursorMaintenanceSuite, TablesAreCreatedRenamedAndDeletedWithTheirHeader) {
    CreateHere("asiakas");
    EXPECT_TRUE(sales->DataTableExists("asiakas", false, false));
    {
        // The block frees this cursor before the rename, which needs the table to itself.
        auto cursor = Cursor("asiakas");
        std::string password;
        const TDataHeader header = TTableOperations(*cursor).GetDataHeader(password);
        EXPECT_EQ(header.FieldCount(), 3);
        EXPECT_EQ(header.UserMajorVersion(), 2);
        EXPECT_EQ(header.UserMinorVersion(), 7);
        EXPECT_EQ(header.RecordCount(), 0u);
    }
    // ErrorOf runs the call and returns the error code it raised, or 0 if it raised none.
    EXPECT_EQ(ErrorOf([&] { CreateHere("asiakas"); }), QDB_TABLEEXISTS);
    // The temporary cursor lives until the end of the whole statement, so it is valid during the
    // rename and gone before the next line.
    TTableOperations(*Cursor("asiakas")).RenameTable("asiakkaat");
    EXPECT_FALSE(sales->DataTableExists("asiakas", false, false));
    EXPECT_TRUE(sales->DataTableExists("asiakkaat", false, false));
    TTableOperations(*Cursor("asiakkaat")).DeleteTable();
    EXPECT_FALSE(sales->DataTableExists("asiakkaat", false, false));
    EXPECT_EQ(ErrorOf([&] { TTableOperations(*Cursor("asiakkaat")).DeleteTable(); }), QDB_OSENOENT);
    // An open cursor's table is neither renamed nor deleted.
    CreateHere("auki");
    auto open = Cursor("auki");
    open->OpenCursor();
    // Even the cursor that has the table open exclusively may not delete it; it must be closed
    // first.
    EXPECT_EQ(ErrorOf([&] { TTableOperations(*open).DeleteTable(); }), QDB_TABLEOPEN);
    open->CloseCursor();
}

TEST_P(CursorMaintenanceSuite, StreamsLoadAndSaveTheSameRecordsAndEmptyingLeavesOnlyTheLayout) {
    const std::vector<uint8_t> stream = SourceStream();
    ASSERT_GT(stream.size(), kStreamHeader);
    CreateHere("asiakas");
    {
        auto cursor = Cursor("asiakas");
        cursor->OpenCursor();
        TTableStream(*cursor).LoadFromStream(stream.data(), stream.size(), 0);
        // Byte for byte equal, though the two tables differ in name and description, so neither of
        // these is part of the stream. A change that put them there would break this comparison.
        EXPECT_EQ(Saved(*cursor), stream);
        TTableOperations(*cursor).EmptyTable();
        // With no rows the stream ends where the records would begin, which is 58 bytes for these
        // three fields.
        EXPECT_EQ(Saved(*cursor).size(), kStreamHeader);
        // A damaged stream is refused before anything is stored.
        std::vector<uint8_t> foreign = stream;
        // Flips all bits of the first byte, so the start of the stream is certain to differ
        // whatever it held.
        foreign[0] ^= 0xFF;
        EXPECT_EQ(ErrorOf([&] { TTableStream(*cursor).LoadFromStream(foreign.data(), foreign.size(), 0); }),
                  QDB_LOADSTREAMERROR);
        // The size shows that no row of the damaged stream got in: a single stored record would
        // make it longer than the header.
        EXPECT_EQ(Saved(*cursor).size(), kStreamHeader);
        cursor->CloseCursor();
    }
    // Asked again after closing, from the stored header, so the emptying must have reached the
    // file and not just the open cursor.
    EXPECT_EQ(StoredRecordCount("asiakas"), 0);
}

TEST_P(CursorMaintenanceSuite, ExportedTextImportsBackIntoTheEmptiedTable) {
    const std::vector<uint8_t> stream = SourceStream();
    CreateHere("asiakas");
    auto cursor = Cursor("asiakas");
    cursor->OpenCursor();
    TTableStream(*cursor).LoadFromStream(stream.data(), stream.size(), 0);
    // The two fields that SourceStream fills. The third is left out of the text, and the streams
    // can still match at the end because it holds no value of its own in any row.
    std::vector<const TFieldDefinition*> columns = {cursor->Fields().GetFieldDefinition(1),
                                                    cursor->Fields().GetFieldDefinition(2)};
    TDelimitedTextTransfer(*cursor).ExportTable(FileName("vienti.txt"), ';', columns, "dd.mm.yyyy",
                                                "hh:nn:ss", ',', true);
    // Looks at the disk directly. In the remote run this shows that the server wrote the file into
    // its own database directory.
    ASSERT_TRUE(std::filesystem::exists(dir.File("sales/vienti.txt")));
    // Without this the import would meet the rows that were exported, and the comparison would
    // prove nothing about the text.
    TTableOperations(*cursor).EmptyTable();
    // The column list is empty here, unlike in the export; the separators and date formats must be
    // the same as those used for writing.
    TDelimitedTextTransfer(*cursor).ImportTable(FileName("vienti.txt"), ';', {}, "dd.mm.yyyy", "hh:nn:ss",
                                                ',', true);
    EXPECT_EQ(Saved(*cursor), stream);
    cursor->CloseCursor();
}

TEST_P(CursorMaintenanceSuite, OptimizeAndAlterKeepTheRows) {
    const std::vector<uint8_t> stream = SourceStream();
    CreateHere("asiakas");
    {
        auto cursor = Cursor("asiakas");
        cursor->OpenCursor();
        TTableStream(*cursor).LoadFromStream(stream.data(), stream.size(), 0);
        // Closed before the optimize and alter steps, which work through cursors that are not
        // open.
        cursor->CloseCursor();
    }
    TTableAlteration(*Cursor("asiakas")).OptimizeTable("", true);
    EXPECT_EQ(StoredRecordCount("asiakas"), kRows);

    // A new field after the old ones: every row stays, the new field is empty.
    std::vector<TFieldDefinition> fields = remotetest::CustomerFields();
    // A copy of the second field, so type and size are valid as they stand; just the number and
    // the name change.
    TFieldDefinition extra = fields[1];
    extra.FieldNo = 4;
    extra.Name = "KAUPUNKI";
    fields.push_back(extra);
    // The added field changes the record layout, so the offsets are worked out again before the
    // index definition is built from them.
    AssignFieldOffsets(fields);
    std::vector<TIndexDefinition> indexes(32);
    indexes[0] = remotetest::PrimaryOnNumber(fields);
    // The minor version goes from 7 to 8, which lets the header check below tell the altered table
    // from the old one.
    TTableAlteration(*Cursor("asiakas"))
        .AlterTable(0, 2, 8, false, "", "Asiakkaat", 4096, 512, -1, nullptr, {}, {}, true, false, false,
                    uint16_t(fields.size()), fields.data(), 0, indexes.data());
    auto cursor = Cursor("asiakas");
    std::string password;
    const TDataHeader header = TTableOperations(*cursor).GetDataHeader(password);
    EXPECT_EQ(header.FieldCount(), 4);
    EXPECT_EQ(header.UserMinorVersion(), 8);
    EXPECT_EQ(header.RecordCount(), uint32_t(kRows));
}

TEST_P(CursorMaintenanceSuite, VerifyingAHealthyTableReportsItsStepsAndNoFault) {
    const std::vector<uint8_t> stream = SourceStream();
    CreateHere("asiakas");
    {
        auto cursor = Cursor("asiakas");
        cursor->OpenCursor();
        TTableStream(*cursor).LoadFromStream(stream.data(), stream.size(), 0);
        cursor->CloseCursor();
    }
    // The callbacks are lambdas that capture nothing, so what they write to must have static
    // storage. Both runs of the test share these lists in one process, hence the clearing.
    static std::vector<std::string> steps;
    static std::vector<std::string> lines;
    steps.clear();
    lines.clear();
    auto cursor = Cursor("asiakas");
    cursor->Callbacks().SetSteppedProgressCallback(0, [](uint32_t, std::string_view step, uint16_t) {
        steps.emplace_back(step);
        return true;
    });
    cursor->Callbacks().SetLogCallback(0, [](uint32_t, std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    // Two passes that differ in the first argument alone. Both must report success on a healthy
    // table, and the row count afterwards shows that neither lost a record.
    EXPECT_TRUE(TTableRepair(*cursor).RepairTable(true, false, true, true, false, false));
    EXPECT_FALSE(steps.empty());
    EXPECT_TRUE(TTableRepair(*cursor).RepairTable(false, false, true, true, false, false));
    EXPECT_EQ(StoredRecordCount("asiakas"), kRows);
}

// Cached updates applied to a table where another cursor changed a row meanwhile:
// that row is put to the base cursor's cache-error callback, whose answer decides.
TEST_P(CursorMaintenanceSuite, AppliedCachedUpdatesPutARowChangedMeanwhileToTheCacheErrorCallback) {
    const std::vector<uint8_t> stream = SourceStream();
    CreateHere("asiakas");
    // Not exclusive, since a second cursor has to open the same table while this one stays open.
    auto base = Cursor("asiakas", false);
    base->OpenCursor();
    TTableStream(*base).LoadFromStream(stream.data(), stream.size(), 0);
    const uint16_t nameField = base->Fields().GetFieldDefinitionByName("NIMI")->FieldNo;
    // Changes the name in the first row of the given cursor. It returns nothing because the fatal
    // checks need a void function; firstName returns a string and so uses the non-fatal ones.
    auto rename = [&](TDataCursor& cursor, const std::string& text) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        ASSERT_EQ(cursor.GetNextRecord(record.data()), 0);
        ASSERT_EQ(cursor.GetCurrentRecord(record.data(), true), 0);
        // Room for 30 bytes and a terminator; the copy is limited to 30, so the last zero stays.
        std::vector<char> value(31, 0);
        text.copy(value.data(), 30);
        cursor.PutField(nameField, record.data(), value.data());
        cursor.ModifyRecord(record.data(), true, false);
    };
    auto firstName = [&](TDataCursor& cursor) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        EXPECT_EQ(cursor.GetNextRecord(record.data()), 0);
        std::vector<char> value(31, 0);
        bool isNull = false;
        cursor.GetField(nameField, record.data(), value.data(), isNull);
        return std::string(value.data());
    };
    // Static for the same reason as the lists in the verify test: the callback can't capture. They
    // link the loop below, which sets the answer, to the callback, which counts its calls.
    static int asked = 0;
    static uint8_t answer = 0;
    base->CachedUpdates().SetCacheErrorCallback(
        0, [](uint32_t, int32_t, uint16_t, const uint8_t*, const uint8_t*, const std::exception& error,
              uint8_t kind, bool, uint8_t& action) {
            ++asked;
            EXPECT_EQ(kind, 1);  // a modify
            // The server's error reaches the callback with its code, as a local one does.
            const auto* engineError = dynamic_cast<const EQDBEngineError*>(&error);
            // A null pointer means the error arrived as some other type; it is then compared as 0
            // and the check fails without a crash.
            EXPECT_EQ(engineError != nullptr ? engineError->ErrorCode() : 0, QDB_KEYORRECDELETED);
            action = answer;
        });
    // The answer decides what the caller sees. With 3 ApplyTo ends without an error, with 0 the
    // row's error is passed on to the caller.
    for (uint8_t action : {uint8_t(3), uint8_t(0)}) {
        SCOPED_TRACE(int(action));
        asked = 0;
        answer = action;
        TDataCursor* cache = base->CachedUpdates().OpenCache();
        ASSERT_NE(cache, nullptr);
        // Must come before the other cursor's change: the cache then holds the older version of
        // the row, and that version is no longer found in the table when the update is applied.
        rename(*cache, "Välimuistissa");
        auto other = Cursor("asiakas", false);
        other->OpenCursor();
        // The number makes the text differ in each round, so the second round changes the row anew
        // and its check can't pass on the text of the first.
        const std::string theirs = "Toinen käyttäjä " + std::to_string(action);
        rename(*other, theirs);
        other->CloseCursor();
        const uint16_t error = ErrorOf([&] { cache->CachedUpdates().ApplyTo(*base); });
        // One row was changed in the cache, so there is one question, even when the answer ends in
        // an error.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(error, action == 0 ? QDB_KEYORRECDELETED : 0);
        // The other user's change stays either way.
        EXPECT_EQ(firstName(*base), theirs);
    }
    base->CachedUpdates().SetCacheErrorCallback(0, nullptr);
    base->CloseCursor();
}

// The suffixes make the two runs easy to tell apart in the results and let one be chosen by name.
// They must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(LocalAndRemote, CursorMaintenanceSuite, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Remote" : "Local";
                         });

}  // namespace
