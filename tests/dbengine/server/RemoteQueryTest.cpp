// SQL on a remote database through the query component: statements run on the
// loopback server under the session user's rights, parameters travel with them,
// parse errors point into the client's text, and many clients racing a
// compare-and-set update each take distinct values.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "RemoteCursorSupport.h"
#include "ServerTestSupport.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBParams.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteParameters.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TServerObject.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TRemoteCursorRequests.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "platform/vcl/SysUtils.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

// Each test gets its own server on loopback with its own directory, the database "Sales" and two
// users, and connects as many clients as it needs. Server and clients live in one process and
// share DataEngine(), so a callback or flag set there touches both sides and has to be put back.
class RemoteQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        servertest::UseCheapPasswordHashing();
        InstallRemoteSessions();
        TDataServerSettings settings;
        servertest::UseLoopback(settings, dir.File("server.scf"));
        server = std::make_unique<TDataServer>(settings);
        TConfiguration& c = server->Configuration();
        ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 16));
        ASSERT_TRUE(c.AddUser("reader", "secret", "", false, 4));
        std::filesystem::create_directories(dir.File("sales"));
        bool failed = false;
        ASSERT_TRUE(c.AddDatabase("Sales", "", dir.File("sales"), failed));
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "alice", kAllDatabaseRights));
        // Rights are a bit mask and drRead is a bit position, hence the shift. The reader holds
        // that single bit, while alice holds the full set.
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "reader", 1u << drRead));
        TConfigServerValues values;
        // The current values are fetched first and written back whole, so those not named here
        // keep what they had. The connection limit must cover the racing test, which holds nine
        // sessions open at once.
        c.GetServer(values);
        values.MaxConnections = 32;
        values.AllowedAddresses = {"*"};
        c.ModifyServer(values);
        // Users, rights and limits are in place before the server starts listening. MainPort() is
        // read after this, when a client connects.
        server->StartMainServer();
    }

    // Order matters: databases go before the sessions they run through, and both before the server
    // they talk to. The flag on the shared engine is cleared last, since Connect switches it on
    // and the next test in this process would inherit it.
    void TearDown() override {
        databases.clear();
        sessions.clear();
        server.reset();
        DataEngine().IsServerEngine = false;
    }

    // A remote session component and a database on "Sales" through it.
    TQDBDatabase& Connect(const std::string& user, const std::string& name) {
        // The session is named after the database with "Session" added, and Exec builds the same
        // name again from the database name. Connections within one test therefore need different
        // names.
        auto session = std::make_unique<TQDBSession>();
        session->SetSessionName(name + "Session");
        session->SetSessionType(stRemote);
        session->SetRemoteAddress("127.0.0.1");
        session->SetRemotePort(server->MainPort());
        // The handler stays with the session after this function returns, so it captures the user
        // name by value. One password serves both users.
        session->OnRemoteLogin = [user](vcl::TObject*, std::string& u, std::string& p, bool& go) {
            u = user;
            p = "secret";
            go = true;
        };
        session->Open();
        // The server checks rights in the statements it runs; the engine component
        // made for the session set the engine up as a client's.
        DataEngine().IsServerEngine = true;
        auto database = std::make_unique<TQDBDatabase>();
        database->SetSessionName(name + "Session");
        database->SetDatabaseName(name);
        database->SetRemoteDatabase("Sales");
        database->Open();
        // Both are stored only once everything is open. If an Open throws, the two locals are
        // destroyed in reverse order, the database before its session. The returned reference
        // survives later calls, because a growing vector moves the pointers and not the
        // components.
        sessions.push_back(std::move(session));
        databases.push_back(std::move(database));
        return *databases.back();
    }

    // A negative expectedRows, the default, skips the count check, as CREATE TABLE needs. Engine
    // errors are not caught here, so a caller can wrap the call in ErrorOf.
    static void Exec(const std::string& database, const std::string& sql, int expectedRows = -1) {
        TQDBQuery query;
        query.SetSessionName(std::string(database) + "Session");
        query.SetDatabaseName(database);
        query.SetSQL(sql);
        query.ExecSQL();
        if (expectedRows >= 0) {
            EXPECT_EQ(query.RowsAffected(), expectedRows) << sql;
        }
    }

    // Gives 0 when f finishes without an error. Just EQDBEngineError is caught, so another
    // exception type still fails the test, and the message is left untouched unless such an error
    // came.
    static uint16_t ErrorOf(const std::function<void()>& f, std::string* message = nullptr) {
        try {
            f();
        } catch (const EQDBEngineError& e) {
            if (message != nullptr) *message = e.what();
            return e.ErrorCode();
        }
        return 0;
    }

    // The starting value 1 is relied on elsewhere: the racing clients make their first guess at 1,
    // and the lost reply test expects 2 after one increment.
    void MakeSequence(const std::string& database) {
        Exec(database, "CREATE TABLE SEQ (NAME VARCHAR(20) PRIMARY KEY, VALUE INTEGER)");
        Exec(database, "INSERT INTO SEQ VALUES ('ORDER', 1)", 1);
    }

    // Declared first and so destroyed last, after the server that keeps its files in it.
    testsupport::TempDir dir{"qdb-remote-query"};
    std::unique_ptr<TDataServer> server;
    // Databases close before their sessions.
    std::vector<std::unique_ptr<TQDBSession>> sessions;
    // Being declared after the sessions, this vector is destroyed before them even if TearDown did
    // not clear it.
    std::vector<std::unique_ptr<TQDBDatabase>> databases;
};

TEST_F(RemoteQueryTest, InsertUpdateAndDeleteReportTheRowsTheyChanged) {
    Connect("alice", "Work");
    Exec("Work", "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(30), AMOUNT FLOAT)");
    TQDBQuery insert;
    insert.SetSessionName(std::string("Work") + "Session");
    insert.SetDatabaseName("Work");
    insert.SetSQL("INSERT INTO T VALUES (:id, :name, :amount)");
    // The same query object runs five times with new values. Odd numbers get "Äänekoski", so rows
    // 1, 3 and 5 match the UPDATE below, which expects 3. The name also sends non-ASCII text both
    // as a parameter and inside the SQL.
    for (int i = 1; i <= 5; ++i) {
        insert.ParamByName("id")->SetAsInteger(i);
        insert.ParamByName("name")->SetAsString(i % 2 ? "Äänekoski" : "Oulu");
        insert.ParamByName("amount")->SetAsFloat(i * 1.5);
        insert.ExecSQL();
        EXPECT_EQ(insert.RowsAffected(), 1);
    }
    Exec("Work", "UPDATE T SET AMOUNT = AMOUNT + 1 WHERE NAME = 'Äänekoski'", 3);
    // Removes rows 4 and 5. The same statement run again must report 0, not the count left from
    // the earlier run.
    Exec("Work", "DELETE FROM T WHERE ID > 3", 2);
    Exec("Work", "DELETE FROM T WHERE ID > 3", 0);
    // The statement's kind and table come from the server's preparation.
    TQDBQuery update;
    update.SetSessionName(std::string("Work") + "Session");
    update.SetDatabaseName("Work");
    update.SetSQL("UPDATE T SET NAME = :n WHERE ID = :id");
    update.Prepare();
    EXPECT_EQ(update.GetStatementType(), stUpdate);
    EXPECT_EQ(update.GetTableName(), "T");
    // A value is set and then cleared, so the parameter must travel as null and not as "x". Row 2
    // is the only one changed, which the final DELETE on NAME IS NULL confirms by removing exactly
    // one row.
    update.ParamByName("n")->SetAsString("x");
    update.ParamByName("n")->Clear();
    update.ParamByName("id")->SetAsInteger(2);
    update.ExecSQL();
    EXPECT_EQ(update.RowsAffected(), 1);
    Exec("Work", "DELETE FROM T WHERE NAME IS NULL", 1);
}

TEST_F(RemoteQueryTest, ASelectWithParametersOpensItsResultOnTheServer) {
    Connect("alice", "Work");
    Exec("Work", "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(30), AMOUNT FLOAT)");
    for (int i = 1; i <= 20; ++i)
        Exec("Work", "INSERT INTO T VALUES (" + std::to_string(i) + ", 'Nimi " + std::to_string(i) + "', " +
                         std::to_string(i) + ".5)");
    TQDBQuery query;
    query.SetSessionName("WorkSession");
    query.SetDatabaseName("Work");
    query.SetSQL("SELECT ID, NAME FROM T WHERE ID > :low AND ID <= :high ORDER BY ID DESC");
    // Each run with new values reads its own rows.
    for (const auto& [low, high] : std::vector<std::pair<int, int>>{{5, 8}, {0, 2}, {18, 40}}) {
        query.ParamByName("low")->SetAsInteger(low);
        query.ParamByName("high")->SetAsInteger(high);
        query.Open();
        // The table ends at 20, so the range {18, 40} gives rows 20 and 19, a count of 2. For {5,
        // 8} the rows are 8, 7 and 6.
        const int last = std::min(high, 20);
        EXPECT_EQ(query.RecordCount(), last - low);
        // Rows come in descending order, so the expected ID counts down from the last one. It must
        // stop at low, which is itself outside the range; any other end value means a row too many
        // or too few.
        int expected = last;
        for (; !query.Eof(); query.Next()) {
            EXPECT_EQ(query.FieldByName("ID")->AsInteger(), expected);
            EXPECT_EQ(query.FieldByName("NAME")->AsString(), "Nimi " + std::to_string(expected));
            --expected;
        }
        EXPECT_EQ(expected, low);
        // Closed so that the next Open runs the statement again with the new values.
        query.Close();
    }
    // Without parameters the result is described when the statement is prepared.
    TQDBQuery all;
    all.SetSessionName("WorkSession");
    all.SetDatabaseName("Work");
    all.SetSQL("SELECT COUNT(*) AS N, SUM(AMOUNT) AS S FROM T");
    all.Open();
    EXPECT_EQ(all.FieldByName("N")->AsInteger(), 20);
    // The numbers 1 to 20 add up to 210 and the twenty halves to 10, which makes 220. All these
    // values are exact in binary.
    EXPECT_DOUBLE_EQ(all.FieldByName("S")->AsFloat(), 220.0);
    all.Close();
    // A live result is a cursor on the table itself.
    TQDBQuery live;
    live.SetSessionName("WorkSession");
    live.SetDatabaseName("Work");
    live.SetRequestLive(true);
    live.SetSQL("SELECT * FROM T WHERE ID > 17");
    live.Open();
    EXPECT_TRUE(live.GetResultIsLive());
    // IDs 18, 19 and 20 pass the condition, and the cursor opens on the first of them.
    EXPECT_EQ(live.RecordCount(), 3);
    EXPECT_EQ(live.FieldByName("NAME")->AsString(), "Nimi 18");
    live.Close();
    // A reader may select.
    Connect("reader", "Reading");
    TQDBQuery reading;
    reading.SetSessionName("ReadingSession");
    reading.SetDatabaseName("Reading");
    reading.SetSQL("SELECT NAME FROM T WHERE ID = 7");
    reading.Open();
    EXPECT_EQ(reading.FieldByName("NAME")->AsString(), "Nimi 7");
}

// The statement handle itself: a SELECT's result is a remote cursor on the server's
// result, described at prepare without parameters and with the first run with them.
TEST_F(RemoteQueryTest, ASelectResultIsARemoteCursorOnTheServersResult) {
    // This test works below the query component, on TQueryStatement and the database's own handle,
    // so it packs parameters and reads records itself.
    TQDBDatabase& work = Connect("alice", "Work");
    Exec("Work", "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(30))");
    for (int i = 1; i <= 12; ++i)
        Exec("Work", "INSERT INTO T VALUES (" + std::to_string(i) + ", 'Nimi " + std::to_string(i) + "')");
    // Walks a result from its start and reads the fields straight out of the record buffer. A
    // field's data begins one byte after its Offset, and the name is read up to its terminating
    // zero. Field positions count from 1. A nonzero return from GetNextRecord ends the loop.
    auto rows = [](TDataCursor& result) {
        std::vector<uint8_t> record(result.GetRecordSize());
        const TFieldDefinition& id = *result.Fields().GetFieldDefinitionByPos(1);
        const TFieldDefinition& name = *result.Fields().GetFieldDefinitionByPos(2);
        EXPECT_EQ(name.Name, "NAME");
        std::vector<std::pair<int, std::string>> got;
        result.SetToBegin();
        while (result.GetNextRecord(record.data()) == 0)
            got.emplace_back(ReadInt32LE(record.data() + id.Offset + 1),
                             std::string(reinterpret_cast<const char*>(record.data() + name.Offset + 1)));
        return got;
    };
    // Without parameters the result cursor exists as soon as the statement is prepared, and
    // running it must hand back that same cursor and not a second one.
    TQueryStatement plain(*work.Handle());
    plain.PrepareStatement("SELECT ID, NAME FROM T WHERE ID > 10", 1, 1);
    EXPECT_EQ(plain.StatementType, skSelect);
    ASSERT_NE(plain.GetResultTable(), nullptr);
    TDataCursor* result = plain.ExecuteStatement(0, nullptr, {});
    ASSERT_EQ(result, plain.GetResultTable());
    EXPECT_EQ(plain.RowsAffected, 2);
    EXPECT_EQ(rows(*result), (std::vector<std::pair<int, std::string>>{{11, "Nimi 11"}, {12, "Nimi 12"}}));

    // With a parameter there is nothing to describe before a value is known, so GetResultTable()
    // stays null after the prepare and the cursor first comes from ExecuteStatement.
    TQueryStatement withParameter(*work.Handle());
    withParameter.PrepareStatement("SELECT ID, NAME FROM T WHERE ID = ?", 1, 1);
    EXPECT_EQ(withParameter.ParamCount, 1);
    EXPECT_EQ(withParameter.GetResultTable(), nullptr);
    TFieldDefinition number;
    number.DataType = NativeType::Integer;
    number.PhysicalSize = 4;
    const TFieldDefinition* definitions[] = {&number};
    // Five bytes: one leading byte, set to 1 here, and the four bytes of the integer after it.
    // This is the same layout the records above are read by.
    std::vector<uint8_t> value(5, 0);
    value[0] = 1;
    // One prepared statement is run twice with different values. The rows of each run are read
    // before the next run starts, and no cursor is kept across runs.
    for (int id : {3, 7}) {
        WriteInt32LE(value.data() + 1, id);
        TDataCursor* found = withParameter.ExecuteStatement(1, definitions, value);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(withParameter.RowsAffected, 1);
        EXPECT_EQ(rows(*found),
                  (std::vector<std::pair<int, std::string>>{{id, "Nimi " + std::to_string(id)}}));
    }
}

TEST_F(RemoteQueryTest, AParseErrorNamesTheLineAndColumnOfTheClientsText) {
    Connect("alice", "Work");
    Exec("Work", "CREATE TABLE T (ID INTEGER)");
    std::string message;
    const uint16_t code = ErrorOf(
        [] {
            TQDBQuery query;
            query.SetSessionName(std::string("Work") + "Session");
            query.SetDatabaseName("Work");
            query.SetSQL("INSERT INTO T VALUES (1);\n\nUPDATE T\n  SET ID = = 2");
            query.ExecSQL();
        },
        &message);
    // The message pointer was filled by ErrorOf, so it is meaningful only because an engine error
    // was caught; this check comes first for that reason.
    EXPECT_EQ(code, QDB_SQLPARSE);
    EXPECT_NE(message.find("line 4"), std::string::npos) << message;
    EXPECT_NE(message.find("column 12"), std::string::npos) << message;
    // An execution error of the server comes back as itself.
    EXPECT_NE(ErrorOf([] { Exec("Work", "UPDATE NOSUCH SET A = 1"); }), 0);
}

// The local compare-and-set race, with eight remote clients each on its own session.
TEST_F(RemoteQueryTest, EightClientsRacingTheCompareAndSetTakeEveryValueOnce) {
    Connect("alice", "Setup");
    MakeSequence("Setup");
    constexpr int kClients = 8;
    constexpr int kTakes = 15;
    // The racers are connected here on the main thread, before any thread starts, because Connect
    // appends to the shared vectors and sets a flag on the shared engine. The threads then just
    // look their own session up by name.
    for (int i = 0; i < kClients; ++i) Connect("alice", "Racer" + std::to_string(i));
    std::mutex lock;
    std::multiset<int> taken;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            // An exception that leaves a thread's function would end the whole process, so
            // everything is caught inside and counted.
            try {
                const std::string database = "Racer" + std::to_string(i);
                TQDBQuery read;
                read.SetSessionName(std::string(database) + "Session");
                read.SetDatabaseName(database);
                read.SetSQL("UPDATE SEQ SET VALUE = VALUE WHERE NAME = 'ORDER' AND VALUE = :v");
                TQDBQuery query;
                query.SetSessionName(std::string(database) + "Session");
                query.SetDatabaseName(database);
                query.SetSQL("UPDATE SEQ SET VALUE = :new WHERE NAME = 'ORDER' AND VALUE = :old");
                query.Prepare();
                // A guess never runs ahead of the stored value. Both start at 1; a hit moves both
                // on by one, and a miss means another client has already moved the value past the
                // guess. Stepping forward after either outcome therefore skips nothing this client
                // could still take.
                int guess = 1;
                // The loop counts values taken, not attempts, so it has no step of its own and a
                // client goes on until it has all fifteen.
                for (int got = 0; got < kTakes;) {
                    // With a guess of 7 the statement sets 8 only where the value is still 7. The
                    // parameters are set outside the retry loop, so a retry sends the same pair.
                    query.ParamByName("old")->SetAsInteger(guess);
                    query.ParamByName("new")->SetAsInteger(guess + 1);
                    // A client that waited too long for the database's transaction lock
                    // (a busy machine) changed nothing and tries the same statement again.
                    for (int tries = 1;; ++tries) {
                        try {
                            query.ExecSQL();
                            break;
                        } catch (const EQDBEngineError& e) {
                            // Only the transaction lock error is retried, and the fifth failure in
                            // a row is passed on to the outer handler.
                            if (e.ErrorCode() != QDB_TRANSLOCK || tries == 5) throw;
                        }
                    }
                    // One changed row means this client alone took the guess; zero means it came
                    // too late. The lock covers the shared set, while got belongs to this thread.
                    if (query.RowsAffected() == 1) {
                        std::lock_guard<std::mutex> guard(lock);
                        taken.insert(guess);
                        ++got;
                    }
                    ++guess;
                }
            } catch (const std::exception& e) {
                // The counter is atomic because the handlers raise it without holding the lock;
                // here the lock just covers the failure report.
                ++failures;
                std::lock_guard<std::mutex> guard(lock);
                ADD_FAILURE() << "client " << i << ": " << e.what();
            } catch (...) {
                ++failures;
            }
        });
    }
    // After the joins no other thread touches the set, so it is read below without the lock.
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    // Eight clients with fifteen values each make 120. A multiset keeps duplicates in sorted
    // order, so a value taken twice would break the run from 1 to 120 below; a plain set would
    // hide it.
    ASSERT_EQ(taken.size(), size_t(kClients * kTakes));
    int expected = 1;
    for (int v : taken) EXPECT_EQ(v, expected++);
}

TEST_F(RemoteQueryTest, AReaderCannotChangeRowsThroughSql) {
    Connect("alice", "Work");
    MakeSequence("Work");
    Connect("reader", "Reading");
    // The reader holds the read right alone, and each of these needs more. The last one is a
    // SELECT, but it also writes its result into a new table, so reading rights are not enough for
    // it.
    for (const char* sql : {"INSERT INTO SEQ VALUES ('X', 1)", "UPDATE SEQ SET VALUE = 5", "DELETE FROM SEQ",
                            "CREATE TABLE T2 (A INTEGER)", "DROP TABLE SEQ", "ALTER TABLE SEQ ADD B INTEGER",
                            "EMPTY TABLE SEQ", "SELECT * INTO COPY FROM SEQ"}) {
        // ErrorOf gives 0 for a statement that went through, so one that is allowed by mistake
        // fails here with its SQL in the message.
        EXPECT_EQ(ErrorOf([&] { Exec("Reading", sql); }), QDB_REMOTENOTAUTH) << sql;
    }
    // Nothing changed.
    Exec("Work", "UPDATE SEQ SET VALUE = 1 WHERE VALUE = 1", 1);
}

TEST_F(RemoteQueryTest, TheServerTellsItsNameDescriptionAndTime) {
    TRemoteClientSettings settings;
    settings.RemotePort = server->MainPort();
    settings.RemoteUser = "alice";
    settings.RemotePassword = "secret";
    // A bare client is used instead of the session component, so connecting and logging in are
    // separate steps and have to come in this order before the first request.
    TRemoteClient client(settings);
    client.Connect();
    client.Login();
    client.Begin(REQUEST_GETSERVERNAME);
    EXPECT_EQ(client.Call().UnpackString(), server->Settings().ServerName);
    client.Begin(REQUEST_GETSERVERDESC);
    EXPECT_EQ(client.Call().UnpackString(), server->Settings().ServerDescription);
    client.Begin(REQUEST_GETDATETIME);
    // Times are counted in days, so one second is 1/86400 and the tolerance is five seconds. The
    // server runs in this process and shares its clock and time zone.
    EXPECT_NEAR(client.Call().UnpackDouble(), vcl::Now(), 1.0 / 86400 * 5);
    client.Begin(REQUEST_GETUTCDATETIME);
    const double utc = client.Call().UnpackDouble();
    // std::time counts seconds from 1970. Divided by 86400 they become days, and 25569 is the day
    // number of 1 January 1970 in the VCL's date count, which starts at 30 December 1899.
    EXPECT_NEAR(utc, 25569.0 + double(std::time(nullptr)) / 86400, 1.0 / 86400 * 5);
}

TEST_F(RemoteQueryTest, ServerProceduresRunForGrantedUsersOnly) {
    TConfiguration& c = server->Configuration();
    ASSERT_TRUE(c.AddProcedure("Double", ""));
    // The grant names alice alone, so the reader can log in but has no right to this procedure.
    ASSERT_TRUE(c.AddProcedureUser("Double", "alice", 1));
    // Static so that the callback can reach it without capturing anything.
    static std::string seen;
    // The hosting application's procedure: doubles every integer it is given.
    DataEngine().SetServerProcedureCallback(0, [](uint32_t, TDataSession*, std::string_view name,
                                                  const TProcedureParameters& in, TProcedureParameters& out) {
        seen = std::string(name);
        // The reply takes its layout from the request, then each integer is doubled at its own
        // offset, past the leading byte. This holds only while every parameter is a 4-byte
        // integer, as the one sent here is.
        out.Definitions = in.Definitions;
        out.Record = in.Record;
        for (const TFieldDefinition& d : out.Definitions)
            WriteInt32LE(out.Record.data() + d.Offset + 1, 2 * ReadInt32LE(out.Record.data() + d.Offset + 1));
    });
    TFieldDefinition number;
    number.Name = "N";
    number.DataType = NativeType::Integer;
    number.PhysicalSize = 4;
    number.Offset = 0;
    std::vector<uint8_t> values(5);
    values[0] = 1;
    WriteInt32LE(values.data() + 1, 21);
    const TFieldDefinition* definitions[] = {&number};
    // Makes one complete call on a connection of its own: log in, send the procedure's name and
    // then the parameters, and unpack the reply. Engine errors pass through to the caller.
    auto call = [&](const std::string& user) {
        TRemoteClientSettings settings;
        settings.RemotePort = server->MainPort();
        settings.RemoteUser = user;
        settings.RemotePassword = "secret";
        settings.RemoteTimeout = 10;
        TRemoteClient client(settings);
        client.Connect();
        client.Login();
        TWireCodec& c = client.Begin(REQUEST_PROCEDURE);
        c.PackString("Double");
        PackRemoteParameters(
            1, definitions, values, [&](const void* data, uint32_t length) { c.Pack(data, length); }, [] {});
        TWireCodec& reply = client.Call();
        auto out = std::make_unique<TRemoteParameters>();
        // A malformed reply throws a runtime_error, which ErrorOf does not catch, so it cannot be
        // mistaken for an error code from the server.
        UnpackRemoteParameters(
            *out, [&] { return reply.Unpack(); }, [] { throw std::runtime_error("bad reply"); });
        return out;
    };
    const auto out = call("alice");
    EXPECT_EQ(seen, "Double");
    ASSERT_EQ(out->Count(), 1);
    EXPECT_EQ(ReadInt32LE(out->Values.data() + 1), 42);
    // Emptied before the refused call, so that finding it still empty afterwards proves the
    // callback did not run for the reader.
    seen.clear();
    EXPECT_EQ(ErrorOf([&] { call("reader"); }), QDB_REMOTENOPROC);
    EXPECT_TRUE(seen.empty());
    // The callback sits on the shared engine and would stay there for later tests.
    DataEngine().SetServerProcedureCallback(0, nullptr);
}

TEST_F(RemoteQueryTest, SessionCallsServerProcedureThroughRemoteParams) {
    TConfiguration& c = server->Configuration();
    ASSERT_TRUE(c.AddProcedure("Greet", ""));
    ASSERT_TRUE(c.AddProcedureUser("Greet", "alice", 1));
    static int calls = 0;
    // A static is initialized once per process, so the count is reset here in case the test runs
    // more than once.
    calls = 0;
    Connect("alice", "A");
    Connect("reader", "R");
    // Sessions are stored in the order of the Connect calls: alice's first, the reader's second.
    TQDBSession& granted = *sessions[0];
    TQDBSession& refused = *sessions[1];
    // The hosting application's procedure: a count and a name in, a total and a greeting out.
    DataEngine().SetServerProcedureCallback(0, [](uint32_t, TDataSession*, std::string_view,
                                                  const TProcedureParameters& in, TProcedureParameters& out) {
        ++calls;
        // The callback rebuilds a parameter collection from the native record, so it can read
        // values by name as the client wrote them.
        TQDBParams params;
        std::vector<const TFieldDefinition*> definitions;
        for (const auto& d : in.Definitions) definitions.push_back(&d);
        params.PutNativeBuffer(uint16_t(definitions.size()), definitions.data(), in.Record);
        // A call without parameters is valid and gives a count of 0 and an empty name. The
        // collection is checked before each lookup because those names are absent then.
        const int32_t count = params.Count() > 0 ? params.ParamByName("Count")->AsInteger() : 0;
        const std::string name = params.Count() > 1 ? params.ParamByName("Name")->AsString() : "";
        // The inputs are removed before the outputs are added, so just Total and Greeting go back.
        // That is why the client finds two parameters after the call.
        params.Clear();
        params.CreateParam(vcl::ftInteger, "Total", vcl::ptOutput)->SetAsInteger(count * 2);
        params.CreateParam(vcl::ftString, "Greeting", vcl::ptOutput)->SetAsString("Hei " + name);
        // The native form is shared and handed to out.Keep, so it stays alive after this callback
        // returns, for as long as the reply holds on to it.
        auto form = std::make_shared<TNativeParams>(params.GetNativeBuffer());
        out.Definitions = form->Definitions;
        out.Record = form->Record;
        out.Keep.push_back(form);
    });
    // One collection serves both ways: it holds the inputs before the call and the procedure's
    // outputs after it. Hence each new call below clears it first, or the last reply would be sent
    // as input.
    TQDBParams& params = granted.RemoteParams();
    params.CreateParam(vcl::ftInteger, "Count", vcl::ptInput)->SetAsInteger(21);
    params.CreateParam(vcl::ftString, "Name", vcl::ptInput)->SetAsString("Äijä");
    granted.CallRemoteProcedure("Greet");
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params.ParamByName("Total")->AsInteger(), 42);
    EXPECT_EQ(params.ParamByName("Greeting")->AsString(), "Hei Äijä");
    // A long text travels as a BLOB both ways.
    const std::string longName(600, 'x');
    params.Clear();
    params.CreateParam(vcl::ftInteger, "Count", vcl::ptInput)->SetAsInteger(1);
    params.CreateParam(vcl::ftString, "Name", vcl::ptInput)->SetAsString(longName);
    granted.CallRemoteProcedure("Greet");
    EXPECT_EQ(params.ParamByName("Greeting")->AsString(), "Hei " + longName);
    // No parameters still runs it, and what it returned replaces the collection.
    params.Clear();
    granted.CallRemoteProcedure("Greet");
    // The callback joins "Hei " and an empty name, but the value read back is expected without the
    // trailing space.
    EXPECT_EQ(params.ParamByName("Greeting")->AsString(), "Hei");
    EXPECT_EQ(calls, 3);

    // The refusal must come before the procedure runs. The count of 3 is checked again at the end
    // and covers this call as well as the next one.
    EXPECT_EQ(ErrorOf([&] { refused.CallRemoteProcedure("Greet"); }), QDB_REMOTENOPROC);
    params.Clear();
    // 1024 parameters are over the limit, so the call fails with an error that names the
    // procedure, and the callback is not reached.
    for (int i = 0; i < 1024; ++i)
        params.CreateParam(vcl::ftInteger, "P" + std::to_string(i), vcl::ptInput)->SetAsInteger(i);
    std::string message;
    EXPECT_EQ(ErrorOf([&] { granted.CallRemoteProcedure("Greet"); }, &message), QDB_FLDLIMIT);
    EXPECT_NE(message.find("Greet"), std::string::npos) << message;
    EXPECT_EQ(calls, 3);
    DataEngine().SetServerProcedureCallback(0, nullptr);
}

TEST_F(RemoteQueryTest, AStatementWhoseReplyWasLostIsNotRunAgain) {
    Connect("alice", "Lossy");
    MakeSequence("Lossy");
    // The connection goes right after the statement went out: the server runs it
    // and cannot answer.
    static TDataServer* running = nullptr;
    static TDataSession* cut = nullptr;
    static bool once = false;
    // The trace callback captures nothing and reaches the server, the session and the flag through
    // statics. They are set on every run, because the server and session of an earlier run are
    // gone.
    running = server.get();
    cut = sessions.back()->Handle();
    once = true;
    cut->RemoteTrace = true;
    cut->SetTraceCallback(0, [](uint32_t, const TDataTraceRecord& record) {
        // Only the first execute request cuts the connection; other trace records pass by. The
        // flag is cleared before Disconnect, so a later record, even one caused by the cut itself,
        // cannot cut again.
        if (record.EventType != teRequest || record.RequestCode != REQUEST_EXECUTESTMT || !once) return true;
        once = false;
        cut->Disconnect();
        // Waits until the server no longer counts a connected session, at most 500 times 10 ms, or
        // five seconds. The client thus moves on only after the server has let go of the old
        // connection or the time is up.
        for (int i = 0; i < 500 && running->GetServerConnectedSessionCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    });
    // The client must report the loss and not repeat the statement. One run takes the value from 1
    // to 2; a second would make it 3, and the closing UPDATE, which looks for 2, would then change
    // no row.
    EXPECT_EQ(ErrorOf([] { Exec("Lossy", "UPDATE SEQ SET VALUE = VALUE + 1 WHERE NAME = 'ORDER'"); }),
              QDB_REMOTECOMMLOST);
    cut->SetTraceCallback(0, nullptr);
    EXPECT_FALSE(once) << "the connection was cut";
    // Run once by the server, never sent again; the session goes on.
    Exec("Lossy", "UPDATE SEQ SET VALUE = VALUE WHERE NAME = 'ORDER' AND VALUE = 2", 1);
}

TEST_F(RemoteQueryTest, AProcedureWhoseReplyWasLostIsNotRunAgain) {
    TConfiguration& c = server->Configuration();
    ASSERT_TRUE(c.AddProcedure("Count", ""));
    ASSERT_TRUE(c.AddProcedureUser("Count", "alice", 1));
    Connect("alice", "Lossy");
    // Atomic because the procedure runs on the server's side while this thread reads the count.
    static std::atomic<int> calls{0};
    calls = 0;
    DataEngine().SetServerProcedureCallback(
        0, [](uint32_t, TDataSession*, std::string_view, const TProcedureParameters&, TProcedureParameters&) {
            ++calls;
        });
    // The connection goes right after the call went out.
    static TDataServer* running = nullptr;
    static TDataSession* cut = nullptr;
    static bool once = false;
    running = server.get();
    // The newest session is the one Connect just opened. The statics must point at this run's
    // objects before the callback is installed, as it uses them from the first matching request
    // on.
    cut = sessions.back()->Handle();
    once = true;
    cut->RemoteTrace = true;
    cut->SetTraceCallback(0, [](uint32_t, const TDataTraceRecord& record) {
        // Same cut as for a statement, but triggered by the procedure request.
        if (record.EventType != teRequest || record.RequestCode != REQUEST_PROCEDURE || !once) return true;
        once = false;
        cut->Disconnect();
        for (int i = 0; i < 500 && running->GetServerConnectedSessionCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    });
    // An increment is not safe to repeat blindly, so the lost reply must surface as an error and
    // not as a silent second call.
    EXPECT_EQ(ErrorOf([&] { sessions.back()->CallRemoteProcedure("Count"); }), QDB_REMOTECOMMLOST);
    cut->SetTraceCallback(0, nullptr);
    EXPECT_FALSE(once) << "the connection was cut";
    // Both 0 and 1 are accepted, since the connection may go before the server has started the
    // procedure. Two would mean the call was sent again.
    EXPECT_LE(calls.load(), 1);
    // Never sent again; the session goes on with the next call.
    const int before = calls.load();
    sessions.back()->CallRemoteProcedure("Count");
    EXPECT_EQ(calls.load(), before + 1);
    DataEngine().SetServerProcedureCallback(0, nullptr);
}

}  // namespace
