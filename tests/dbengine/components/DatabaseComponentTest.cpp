/*
 * Checks the engine, session and database components: how settings are bounded, which names and
 * states are refused and with what exact message, and what transactions and in-memory tables keep.
 * Many tests work on the one engine and the default session of the process, so a setting changed
 * there stays visible to later tests unless it is put back. The fixture opens a database on a
 * temporary directory under a name chosen by the test, and tables find it by that name. The last
 * test forks a second process and uses two pipes to fix the order in which both reach for the same
 * record.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ComponentTestSupport.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TableTestSupport.h"

namespace qdb::componenttest {
namespace {

using vcl::Variant;

// Returns the text of the exception that act throws, or an empty string if it throws none, so a
// refusal that does not happen shows up as a mismatch with the expected message. Only exceptions
// derived from std::exception are caught.
std::string MessageOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(EngineComponent, IsOnePerProcessAndKeepsItsSettingsInBounds) {
    TQDBEngine& engine = Engine();
    // The instance handed out is the object Engine() already returned. A second request throws, so
    // one FreeInstance matches the one request that succeeded, and the engine reference stays in
    // use after it.
    TQDBEngine* second = TQDBEngine::NewInstance();
    EXPECT_EQ(second, &engine);
    EXPECT_EQ(MessageOf([] { TQDBEngine::NewInstance(); }), "An engine component already exists");
    TQDBEngine::FreeInstance();

    const bool wasActive = engine.Active();
    // Sessions are closed before the engine is stopped. The engine has to be inactive for the
    // setters below, as the refused lock file name at the end of the test shows.
    if (wasActive) Engine().CloseAllSessions(), engine.SetActive(false);
    const int32_t indexCount = engine.MaxTableIndexBufferCount();
    // A count below the lower bound is raised to it, so 2 reads back as 8. The former count is
    // then put back.
    engine.SetMaxTableIndexBufferCount(2);
    EXPECT_EQ(engine.MaxTableIndexBufferCount(), 8);
    engine.SetMaxTableIndexBufferCount(indexCount);
    // Here a bad value is not moved to the near end of a range: 150 reads back as 1, and a lock
    // count of 0 reads back as 100.
    engine.SetTableFilterIndexThreshhold(150);
    EXPECT_EQ(engine.TableFilterIndexThreshhold(), 1);
    engine.SetTableMaxReadLockCount(0);
    EXPECT_EQ(engine.TableMaxReadLockCount(), 100);
    // A missing dot is added in front, and one already there is not doubled.
    engine.SetTableBlobExtension("xyz");
    EXPECT_EQ(engine.TableBlobExtension(), ".xyz");
    engine.SetTableBlobExtension(".blb");
    EXPECT_EQ(engine.TableBlobExtension(), ".blb");

    engine.SetActive(true);
    EXPECT_EQ(MessageOf([&] { engine.SetLockFileName("other.lck"); }),
              "Cannot perform this operation when the engine is active");
    EXPECT_EQ(engine.EngineVersion(), "4.29 Build 4");
}

TEST(EngineComponent, FindsSessionsByNameIgnoringCase) {
    // An empty name stands for the default session. An unknown name gives null from FindSession
    // but an exception from GetSessionByName.
    EXPECT_EQ(Engine().FindSession(""), &Session());
    EXPECT_EQ(Engine().FindSession("DEFAULT"), &Session());
    EXPECT_EQ(Session().SessionName(), "Default");
    EXPECT_EQ(Engine().FindSession("Nobody"), nullptr);
    EXPECT_EQ(MessageOf([] { Engine().GetSessionByName("Nobody"); }), "Session name 'Nobody' is not valid");
    // Bits 0, 2, 5, 7, 8 and 10 are set in this value; the way to a set and back must keep each of
    // them and add none.
    EXPECT_EQ(TQDBEngine::SetToRights(TQDBEngine::RightsToSet(0x5A5)), 0x5A5);
}

TEST(SessionComponent, HasItsDefaultsAndBoundsAndNamesItsEngineSession) {
    TQDBSession session;
    EXPECT_EQ(session.LockRetryCount(), 15);
    EXPECT_EQ(session.LockWaitTime(), 100);
    EXPECT_EQ(session.ProgressSteps(), 20);
    EXPECT_EQ(session.RemotePort(), 12005);
    EXPECT_EQ(session.RemoteTimeout(), 300);
    EXPECT_EQ(session.RemotePingInterval(), 60);
    // Values that are too low are raised, 10 to 60 and 5 to 30, while 200 progress steps read back
    // as 20, the same as the default.
    session.SetRemoteTimeout(10);
    EXPECT_EQ(session.RemoteTimeout(), 60);
    session.SetRemotePingInterval(5);
    EXPECT_EQ(session.RemotePingInterval(), 30);
    session.SetProgressSteps(200);
    EXPECT_EQ(session.ProgressSteps(), 20);

    EXPECT_EQ(MessageOf([&] { session.Open(); }), "Session name is missing");
    EXPECT_EQ(MessageOf([&] { session.SetSessionName("default"); }), "Session name 'default' already exists");
    session.SetSessionName("Reports");
    session.SetLockRetryCount(4);
    session.SetPrivateDir("/tmp/private");
    session.Open();
    const std::string name = session.Handle()->Name;
    // A search from position 0 backwards can match only at the start, so this is a prefix test.
    // What follows the underscore is not fixed, only that something does.
    EXPECT_EQ(name.rfind("Reports_", 0), 0u) << name;
    EXPECT_GT(name.size(), std::string("Reports_").size());
    EXPECT_EQ(session.Handle()->LockRetries(), 4);
    session.SetLockWaitTime(7);
    EXPECT_EQ(session.Handle()->LockWait(), 7) << "live settings reach the running session";
    EXPECT_EQ(session.Handle()->GetPrivateDirectory().rfind("/tmp/private", 0), 0u);
    EXPECT_EQ(MessageOf([&] { session.SetSessionType(stRemote); }),
              "Cannot perform this operation on an active session");
    EXPECT_TRUE(Session().Active()) << "activating a session activates the default one";
    session.Close();
    EXPECT_EQ(session.Handle()->Name.rfind("Reports_", 0), 0u) << "reading the handle opens again";
}

TEST(SessionComponent, AutomaticNamesComeFromTheComponentName) {
    vcl::TComponent owner;
    // The owner component frees the session, so the test has no delete for it.
    auto* session = new TQDBSession(&owner);
    // The component name is set first because the automatic session name is built from it:
    // "Session1" gives "Session1_" and a suffix.
    session->SetName("Session1");
    session->SetAutoSessionName(true);
    EXPECT_EQ(session->SessionName().rfind("Session1_", 0), 0u);
    EXPECT_EQ(MessageOf([&] { session->SetSessionName("x"); }),
              "Cannot perform this operation on the active auto-session");
    // The constructor itself throws, so the new expression releases the memory and leaves no
    // pointer to delete.
    EXPECT_EQ(MessageOf([&] { new TQDBSession(&owner); }), "This auto-session already exists");
}

TEST(SessionComponent, OpenDatabaseMakesTemporaryDatabasesForUnknownNames) {
    testsupport::TempDir dir;
    TQDBSession& session = Session();
    // With this off, a temporary database is freed when its last user closes it. The session is
    // shared by the process, so the flag is set back to true at the end.
    session.KeepConnections = false;
    TQDBDatabase* database = session.OpenDatabase(dir.Path());
    EXPECT_TRUE(database->IsTemporary());
    EXPECT_EQ(database->Directory(), dir.Path());
    EXPECT_TRUE(database->Connected());
    // Compared as a difference, because the session may hold other databases as well.
    const int count = session.GetDatabaseCount();
    session.CloseDatabase(database);
    EXPECT_EQ(session.GetDatabaseCount(), count - 1) << "freed at its last release";
    TQDBDatabase* memory = session.OpenDatabase("Memory");
    EXPECT_EQ(memory->Directory(), "");
    session.CloseDatabase(memory);
    session.KeepConnections = true;
}

TEST(DatabaseComponent, RefusesBadNamesAndChangesWhileOpen) {
    testsupport::TempDir dir;
    TQDBDatabase database;
    EXPECT_EQ(MessageOf([&] { database.Open(); }), "Database name is missing");
    EXPECT_EQ(MessageOf([&] { database.SetDatabaseName(dir.Path()); }),
              "Database name '" + dir.Path() + "' is not valid");
    database.SetDatabaseName("Names1");
    // The trailing slash is dropped, so the directory reads back as it was before the slash was
    // added.
    database.SetDirectory(dir.Path() + "/");
    EXPECT_EQ(database.Directory(), dir.Path());
    TQDBDatabase twin;
    EXPECT_EQ(MessageOf([&] { twin.SetDatabaseName("NAMES1"); }), "Database name 'NAMES1' already exists");
    database.Open();
    EXPECT_EQ(MessageOf([&] { database.SetKeepTablesOpen(true); }),
              "Cannot perform this operation on an open database");
    EXPECT_EQ(MessageOf([&] { database.Commit(); }), "Database 'Names1' has no active transaction");
    database.Close();
    EXPECT_EQ(MessageOf([&] { database.StartTransaction(); }),
              "Cannot perform this operation on a closed database");
}

class DatabaseTables : public ::testing::Test {
  protected:
    void Open(const std::string& databaseName, const std::string& directory) {
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName(databaseName);
        database_->SetDirectory(directory);
        database_->Open();
    }
    // Needs Open to have been called first, since the table takes its database name from
    // database_.
    std::unique_ptr<TQDBTable> OpenTable(const std::string& name) {
        auto table = std::make_unique<TQDBTable>();
        table->SetDatabaseName(database_->DatabaseName());
        table->SetTableName(name);
        table->Open();
        return table;
    }

    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
};

TEST_F(DatabaseTables, ASecondStartIsRefusedAndRollbackRestoresTheRows) {
    Open("Trans1", dir_.Path());
    CreatePeopleTable(*database_, "people");
    std::unique_ptr<TQDBTable> table = OpenTable("people");
    FillPeople(*table, 20);

    database_->StartTransaction();
    EXPECT_TRUE(database_->InTransaction());
    EXPECT_EQ(MessageOf([&] { database_->StartTransaction(); }), "Database 'Trans1' already has an active transaction");
    // One delete and one edit inside the transaction: 20 rows become 19, and the rollback must
    // bring back both row 3 and the old name of row 4.
    ASSERT_TRUE(table->FindKey({Variant(int32_t(3))}));
    table->Delete();
    ASSERT_TRUE(table->FindKey({Variant(int32_t(4))}));
    table->Edit();
    table->FieldByName("NAME")->SetAsString("Changed");
    table->Post();
    EXPECT_EQ(table->RecordCount(), 19);
    database_->Rollback();
    EXPECT_FALSE(database_->InTransaction());
    table->Refresh();
    EXPECT_EQ(table->RecordCount(), 20);
    ASSERT_TRUE(table->FindKey({Variant(int32_t(3))}));
    ASSERT_TRUE(table->FindKey({Variant(int32_t(4))}));
    EXPECT_EQ(table->FieldByName("NAME")->AsString(), "Person 4");

    database_->StartTransaction();
    ASSERT_TRUE(table->FindKey({Variant(int32_t(5))}));
    table->Delete();
    // This time the delete is committed, so the count stays at 19 after the refresh.
    database_->Commit(true);
    table->Refresh();
    EXPECT_EQ(table->RecordCount(), 19);
}

TEST_F(DatabaseTables, TheMemoryDatabaseKeepsItsTablesWithoutFiles) {
    // The working directory is moved into the temporary one, so a file written under a relative
    // path would also be caught by the emptiness check. It is moved back before the fixture
    // deletes the directory.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    Open("\\MEMORY\\", "");
    CreatePeopleTable(*database_, "memorypeople");
    {
        std::unique_ptr<TQDBTable> table = OpenTable("memorypeople");
        FillPeople(*table, 50);
    }
    // The database is closed and opened again with another spelling of the name and with a
    // directory, and still finds the same table.
    database_.reset();
    Open("memory", dir_.Path());
    std::unique_ptr<TQDBTable> table = OpenTable("memorypeople");
    EXPECT_EQ(table->RecordCount(), 50) << "the table lives as long as the process";
    EXPECT_EQ(table->Lookup("ID", Variant(int32_t(30)), "NAME").ToString(), "Smith 30");
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path())) << "nothing on disk";
    table.reset();
    database_.reset();
    std::filesystem::current_path(before);
}

// --- Two processes -----------------------------------------------------------------------

class Pipe {
  public:
    // Made before the fork, a pipe is shared by both processes: a byte put by one is got by the
    // other.
    Pipe() {
        if (pipe(fds_) != 0) std::abort();
    }
    ~Pipe() {
        close(fds_[0]);
        close(fds_[1]);
    }
    void Put(char c) {
        if (write(fds_[1], &c, 1) != 1) std::abort();
    }
    // Waits for a byte. A read that yields none gives '\0', which matches none of the letters the
    // test waits for.
    char Get() {
        char c = 0;
        return read(fds_[0], &c, 1) == 1 ? c : '\0';
    }

  private:
    int fds_[2];
};

// The letters order the steps. The parent edits record 5 and sends L; the child fails to lock it
// and sends F; the parent posts and sends P; the child then edits and posts. The child's exit code
// names the step that went wrong, and 0 means all passed.
TEST_F(DatabaseTables, AnEditOfARecordTheOtherProcessHoldsFailsUntilItPosts) {
    {
        Open("Share1", dir_.Path());
        CreatePeopleTable(*database_, "people");
        std::unique_ptr<TQDBTable> table = OpenTable("people");
        FillPeople(*table, 10);
        table.reset();
        database_.reset();
    }
    unlink((dir_.Path() + "/qdb.lck").c_str());
    Pipe toChild, toParent;
    // Forked before this process opens a file of the directory again.
    pid_t child = tabletest::StartChild([&] {
        if (toChild.Get() != 'L') return 10;
        // Fewer retries and a shorter wait than the defaults of 15 and 100 make the refused edit
        // give up sooner. The settings change only the child's copy of the session.
        Session().SetLockRetryCount(3);
        Session().SetLockWaitTime(20);
        Open("Share2", dir_.Path());
        std::unique_ptr<TQDBTable> table = OpenTable("people");
        if (!table->FindKey({Variant(int32_t(5))})) return 11;
        std::string message;
        try {
            table->Edit();
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (message != "QDB Engine Error # 10258 Cannot lock record in the table 'people'") return 13;
        // The failed edit must leave the table browsing, so that the Edit after P starts afresh on
        // the same record.
        if (table->State() != vcl::dsBrowse) return 14;
        toParent.Put('F');
        if (toChild.Get() != 'P') return 15;
        table->Edit();
        if (table->FieldByName("NAME")->AsString() != "Person 5") return 16;
        table->FieldByName("NAME")->SetAsString("Second writer");
        table->Post();
        return 0;
    });
    ASSERT_GT(child, 0);
    Open("Share3", dir_.Path());
    std::unique_ptr<TQDBTable> table = OpenTable("people");
    ASSERT_TRUE(table->FindKey({Variant(int32_t(5))}));
    table->Edit();
    toChild.Put('L');
    EXPECT_EQ(toParent.Get(), 'F');
    // Posted as read: the other's copy of the record is still current.
    table->Post();
    toChild.Put('P');
    EXPECT_EQ(tabletest::WaitChild(child), 0);
    table->Refresh();
    ASSERT_TRUE(table->FindKey({Variant(int32_t(5))}));
    EXPECT_EQ(table->FieldByName("NAME")->AsString(), "Second writer");
}

}  // namespace
}  // namespace qdb::componenttest
