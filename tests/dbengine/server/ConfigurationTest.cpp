/*
 * Checks the server configuration: users, databases, procedures, events, address rules, the
 * temporary directory and the file names, plus the warnings about built-in passwords. Most tests
 * share a fixture that reads a configuration from an empty temporary directory, so they start with
 * the Admin user and nothing else. They change it through the Add, Modify and Delete calls and
 * then ask the lookup calls what the server would be told. Refusals are expected as false return
 * values, with a separate flag for directories that can't be made. The tests of built-in
 * passwords, file names and event bytes work on objects of their own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/server/BuiltInPasswords.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/ServerTestSupport.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"
#include "support/TempDir.h"

using namespace qdb;
using servertest::RecordingLog;

namespace {

// Members are destroyed in reverse order, so the configuration goes first, then the log it points
// to, and the directory holding its file last.
class ConfigurationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes before ReadFromFile, which already creates the administrator and its password.
        servertest::UseCheapPasswordHashing();
        // No file of this name exists yet, so ReadFromFile falls back to the defaults. The name is
        // given without an extension and ends up as server.scf.
        config.SetFileName(dir.File("server"));
        // Has to be set before the read: the administrator made there takes this password, and
        // without it a random one is generated.
        config.AdminInitialPassword = "start-secret";
        config.ReadFromFile();
    }

    testsupport::TempDir dir{"qdb-config"};
    RecordingLog log;
    TConfiguration config{&log};
};

// Turns a right, which is a bit position, into the mask that the rights calls take. A right with
// the value 3 gives 8, and several are joined with |.
constexpr uint32_t Bit(TDatabaseRight right) {
    return 1u << right;
}

TEST_F(ConfigurationTest, FreshConfigurationHasOneAdministratorAndAcceptsEveryAddress) {
    std::vector<std::string> users, databases, procedures, events;
    config.GetUserList(users);
    config.GetAllDatabaseList(databases);
    config.GetAllProcedureList(procedures);
    config.GetEventList(events);
    EXPECT_EQ(users, std::vector<std::string>{"Admin"});
    EXPECT_TRUE(databases.empty() && procedures.empty() && events.empty());
    EXPECT_TRUE(config.CheckIPAddress("192.168.1.20"));
    // Names are compared without case, here and in GetUser below, though the list keeps the
    // spelling "Admin".
    EXPECT_TRUE(config.CheckForAdministrator("ADMIN"));
    std::string password, description;
    bool admin = false;
    uint16_t maxConnections = 0;
    ASSERT_TRUE(config.GetUser("aDmIn", password, description, admin, maxConnections));
    EXPECT_TRUE(admin);
    EXPECT_EQ(maxConnections, 100);
    EXPECT_EQ(password, "") << "a user is never handed out with its password";
    EXPECT_TRUE(config.LoginUser("admin", "start-secret"));
    // The defaults went to disk at once, so a restart finds the same administrator.
    EXPECT_TRUE(OSFileExists(dir.File("server.scf")));
    // The defaults are already saved, so nothing is left that a later write would have to store.
    EXPECT_FALSE(config.Modified());
}

// The generated password can be fetched a single time; the second call returns an empty string. A
// caller has to keep or show the first result, since GetUser doesn't hand passwords out.
TEST_F(ConfigurationTest, WithoutAnInitialPasswordOneIsGeneratedAndGivenOutOnce) {
    testsupport::TempDir other{"qdb-config"};
    TConfiguration fresh{&log};
    fresh.SetFileName(other.File("fresh.scf"));
    fresh.ReadFromFile();
    const std::string generated = fresh.TakeGeneratedAdminPassword();
    EXPECT_GE(generated.size(), 16u);
    EXPECT_EQ(fresh.TakeGeneratedAdminPassword(), "");
    EXPECT_TRUE(fresh.LoginUser("Admin", generated));
    EXPECT_FALSE(fresh.LoginUser("Admin", ""));
}

TEST_F(ConfigurationTest, AddressPatternsAllowAndBlock) {
    struct Case {
        std::vector<std::string> allowed, blocked;
        std::string address;
        bool expected;
    };
    const Case cases[] = {
        {{"*"}, {"10.0.0.*"}, "10.0.0.7", false},
        {{"*"}, {"10.0.0.*"}, "10.0.1.7", true},
        {{}, {}, "127.0.0.1", false},
        {{"192.168.*"}, {}, "192.168.1.20", true},
        {{"192.168.*"}, {}, "10.168.1.20", false},
        {{"10.*", "192.*"}, {"192.168.9.9"}, "192.168.9.9", false},
        {{"*.example.COM"}, {}, "host.EXAMPLE.com", true},
    };
    for (const Case& c : cases) {
        TConfigServerValues values;
        // Reads the current values first, because ModifyServer takes the whole set; both address
        // lists are then replaced, so no case inherits patterns from the one before.
        config.GetServer(values);
        values.AllowedAddresses = c.allowed;
        values.BlockedAddresses = c.blocked;
        config.ModifyServer(values);
        EXPECT_EQ(config.CheckIPAddress(c.address), c.expected) << c.address;
    }
}

// Who gets what on which database and procedure.
TEST_F(ConfigurationTest, RightsFollowTheFirstMatchingPatternAndAdministratorsGetAll) {
    ASSERT_TRUE(config.AddUser("bob", "pw", "", false, 5));
    ASSERT_TRUE(config.AddUser("john", "pw", "", false, 5));
    ASSERT_TRUE(config.AddUser("boss", "pw", "", true, 5));
    // Output of AddDatabase that tells a directory failure from other refusals.
    bool failed = false;
    ASSERT_TRUE(config.AddDatabase("Sales", "", dir.File("sales"), failed));
    ASSERT_TRUE(config.AddDatabase("Stock", "", dir.File("stock"), failed));
    // The two entries for Sales both fit bob, with different rights, which makes the order of the
    // patterns visible in the cases below.
    ASSERT_TRUE(config.AddDatabaseUser("Sales", "*", Bit(drRead)));
    ASSERT_TRUE(config.AddDatabaseUser("Sales", "BOB", kAllDatabaseRights));
    ASSERT_TRUE(config.AddDatabaseUser("Stock", "JO*", Bit(drRead) | Bit(drInsert)));
    ASSERT_TRUE(config.AddProcedure("Close", ""));
    // "bo*" fits bob and boss but not john.
    ASSERT_TRUE(config.AddProcedureUser("Close", "bo*", 1u << prExecute));

    struct Case {
        const char* user;
        const char* database;
        uint32_t rights;
        bool opens;
        bool executesClose;
    };
    // Rights and opening are separate answers. The administrator boss has every right even on a
    // database that doesn't exist, yet can't open it. The name "nobody" belongs to no user but
    // still gets read rights on Sales through "*", so the rights lookup doesn't check that the
    // user exists; that is left to the login.
    const Case cases[] = {
        // "*" sorts before every name, so it decides for bob as well.
        {"bob", "Sales", Bit(drRead), true, true},
        {"john", "Sales", Bit(drRead), true, false},
        {"john", "Stock", Bit(drRead) | Bit(drInsert), true, false},
        {"bob", "Stock", 0, false, true},
        {"boss", "Stock", kAllDatabaseRights, true, true},
        {"boss", "Missing", kAllDatabaseRights, false, true},
        {"john", "Missing", 0, false, false},
        {"nobody", "Sales", Bit(drRead), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " on " + c.database);
        EXPECT_EQ(config.GetDatabaseRights(c.user, c.database), c.rights);
        std::string directory;
        EXPECT_EQ(config.CheckForDatabase(c.user, c.database, directory), c.opens);
        // Asked in lower case although the procedure was added as "Close".
        EXPECT_EQ(config.CheckForProcedure(c.user, "close"), c.executesClose);
    }
    std::string directory;
    ASSERT_TRUE(config.CheckForDatabase("boss", "sales", directory));
    EXPECT_EQ(directory, dir.File("sales"));

    // With true the list holds just the databases bob may open, with false it holds all of them.
    // The vector isn't cleared by the call, so the second one adds Sales and Stock after the Sales
    // already there.
    std::vector<std::string> visible;
    config.GetDatabaseList("bob", true, visible);
    EXPECT_EQ(visible, std::vector<std::string>{"Sales"});
    config.GetDatabaseList("bob", false, visible);
    EXPECT_EQ(visible, (std::vector<std::string>{"Sales", "Sales", "Stock"})) << "lists append";
}

TEST_F(ConfigurationTest, LoginComparesPasswordsExactlyAndNamesWithoutCase) {
    ASSERT_TRUE(config.AddUser("Maija", "Salasana", "", false, 2));
    EXPECT_TRUE(config.LoginUser("MAIJA", "Salasana"));
    EXPECT_FALSE(config.LoginUser("maija", "salasana"));
    // The trailing space counts: the password isn't trimmed before it is compared.
    EXPECT_FALSE(config.LoginUser("maija", "Salasana "));
    EXPECT_FALSE(config.LoginUser("nobody", "Salasana"));
    ASSERT_TRUE(config.ModifyUserPassword("maija", "salasana"));
    EXPECT_TRUE(config.LoginUser("maija", "salasana")) << "a change of letter case only is a change";
    EXPECT_FALSE(config.LoginUser("maija", "Salasana"));
    // An edit that sends back the empty password it read keeps the password.
    ASSERT_TRUE(config.ModifyUser("maija", "", "kirjanpito", false, 3));
    // The edit above changed the description and the connection limit, and its empty password
    // means "unchanged", because GetUser returns an empty one to whoever edits the user.
    EXPECT_TRUE(config.LoginUser("maija", "salasana"));
    // The file holds no clear password.
    EXPECT_EQ(testsupport::ReadAll(config.FileName()).find("salasana"), std::string::npos);
}

TEST_F(ConfigurationTest, ConnectionsAreCountedPerUser) {
    ASSERT_TRUE(config.AddUser("two", "pw", "", false, 2));
    ASSERT_TRUE(config.AddUser("none", "pw", "", false, 0));
    // A call that returns true also takes one of the user's connections, so the limit of 2 is used
    // up after two calls, whatever the case of the name, and the third is refused until
    // DisconnectUser gives one back.
    EXPECT_TRUE(config.CheckUserMaxConnections("two"));
    EXPECT_TRUE(config.CheckUserMaxConnections("TWO"));
    EXPECT_FALSE(config.CheckUserMaxConnections("two"));
    config.DisconnectUser("two");
    EXPECT_TRUE(config.CheckUserMaxConnections("two"));
    // This user has no connection to give back. The count must stay at zero: if it fell to -1, the
    // next check would let one in despite the limit of 0.
    config.DisconnectUser("none");
    EXPECT_FALSE(config.CheckUserMaxConnections("none"));
    EXPECT_FALSE(config.CheckUserMaxConnections("missing"));
    config.DisconnectUser("missing");
}

// Add calls return false when the name exists in any letter case, and Modify, Delete and Get calls
// return false when it is missing. No exception is expected for either.
TEST_F(ConfigurationTest, MaintenanceReportsMissingAndExistingNames) {
    bool failed = false;
    EXPECT_FALSE(config.AddUser("ADMIN", "x", "", false, 1));
    EXPECT_FALSE(config.ModifyUser("ghost", "x", "", false, 1));
    EXPECT_FALSE(config.DeleteUser("ghost"));
    EXPECT_FALSE(config.ModifyUserPassword("ghost", "x"));
    EXPECT_TRUE(config.AddDatabase("Db", "d", "", failed));
    EXPECT_FALSE(config.AddDatabase("DB", "d", "", failed));
    // The duplicate was refused by the return value alone; the flag is kept for directories.
    EXPECT_FALSE(failed);
    EXPECT_FALSE(config.ModifyDatabase("ghost", "d", "", failed));
    EXPECT_FALSE(config.AddDatabaseUser("ghost", "*", 1));
    EXPECT_TRUE(config.AddDatabaseUser("db", "*", 1));
    EXPECT_FALSE(config.AddDatabaseUser("db", "*", 1));
    EXPECT_FALSE(config.ModifyDatabaseUser("db", "x", 1));
    uint32_t rights = 0;
    // The new mask replaces the old one rather than being merged into it, and is read back as 3.
    EXPECT_TRUE(config.ModifyDatabaseUser("db", "*", 3));
    EXPECT_TRUE(config.GetDatabaseUser("DB", "*", rights));
    EXPECT_EQ(rights, 3u);
    EXPECT_TRUE(config.DeleteDatabaseUser("db", "*"));
    EXPECT_FALSE(config.GetDatabaseUser("db", "*", rights));
    EXPECT_TRUE(config.AddProcedure("P", ""));
    EXPECT_FALSE(config.AddProcedure("p", ""));
    EXPECT_FALSE(config.AddProcedureUser("ghost", "*", 1));
    EXPECT_TRUE(config.AddProcedureUser("p", "*", 1));
    EXPECT_FALSE(config.DeleteProcedureUser("p", "x"));
    // The procedure still has its "*" user entry; that doesn't stop the deletion.
    EXPECT_TRUE(config.DeleteProcedure("P"));
    std::string description;
    EXPECT_FALSE(config.GetProcedure("P", description));
    TConfigEventValues event;
    EXPECT_TRUE(config.AddEvent("Nightly", event));
    EXPECT_FALSE(config.AddEvent("NIGHTLY", event));
    EXPECT_TRUE(config.DeleteEvent("nightly"));
    EXPECT_FALSE(config.ModifyEvent("nightly", event));
    std::vector<std::string> list;
    EXPECT_FALSE(config.GetDatabaseUserList("ghost", list));
    EXPECT_FALSE(config.GetProcedureUserList("ghost", list));
    EXPECT_TRUE(config.DeleteDatabase("db"));
}

TEST_F(ConfigurationTest, DatabaseDirectoriesAreMadeOrRefused) {
    bool failed = false;
    // None of the three levels exists yet, so the whole path has to be made.
    const std::string made = dir.File("new/deep/db");
    ASSERT_TRUE(config.AddDatabase("New", "", made, failed));
    EXPECT_TRUE(DirectoryExists(made));
    EXPECT_TRUE(config.AddDatabase("Empty", "", "", failed));
    // The parent of this path is a plain file, so no directory can be made under it, whatever
    // rights the test runs with.
    const std::string blocked = dir.Write("file", "x") + "/db";
    EXPECT_FALSE(config.AddDatabase("Blocked", "", blocked, failed));
    EXPECT_TRUE(failed);
    std::vector<std::string> names;
    config.GetAllDatabaseList(names);
    // The refused database was not added, and the names come back sorted, not in the order they
    // were added.
    EXPECT_EQ(names, (std::vector<std::string>{"Empty", "New"}));
    EXPECT_FALSE(config.ModifyDatabase("New", "", blocked, failed));
    EXPECT_TRUE(failed);
    std::string description, directory;
    ASSERT_TRUE(config.GetDatabase("new", description, directory));
    // A failed change leaves the entry as it was, with the old directory.
    EXPECT_EQ(directory, made);
}

TEST_F(ConfigurationTest, EventsKeepTheirLastRunAndComputeTheRunStart) {
    TConfigEventValues daily;
    daily.RunType = rtDaily;
    // Dates and times are days as a double, with the time of day as the fraction: 9.5 / 24 is
    // about 0.396.
    daily.StartTime = 9.5 / 24;  // 09:30
    daily.Interval = 1;
    ASSERT_TRUE(config.AddEvent("Daily", daily));
    const double today = 46000;
    // Starts the run at 08:00, before the daily start time. ModifyEventLastRun then works from
    // this moment: 08:00 is earlier than 09:30, so the last run becomes day 45999 at 09:30.
    ASSERT_TRUE(config.ModifyEventInProgress("daily", true, today + 8.0 / 24));
    ASSERT_TRUE(config.ModifyEventLastRun("daily"));
    TConfigEventValues read;
    ASSERT_TRUE(config.GetEvent("daily", read));
    EXPECT_DOUBLE_EQ(read.LastRun, today - 1 + 9.5 / 24) << "before 09:30 the run belongs to yesterday";
    EXPECT_TRUE(read.InProgress);
    daily.Description = "changed";
    // The values passed in still have their default LastRun, so the stored one has to survive the
    // edit; otherwise changing a description would make the event look as if it had never run.
    ASSERT_TRUE(config.ModifyEvent("daily", daily));
    ASSERT_TRUE(config.GetEvent("daily", read));
    EXPECT_DOUBLE_EQ(read.LastRun, today - 1 + 9.5 / 24);
    EXPECT_EQ(read.Description, "changed");

    TConfigEventValues hourly;
    hourly.RunType = rtHourly;
    ASSERT_TRUE(config.AddEvent("Hourly", hourly));
    ASSERT_TRUE(config.ModifyEventInProgress("hourly", true, today + 0.75));
    ASSERT_TRUE(config.ModifyEventLastRun("hourly"));
    ASSERT_TRUE(config.GetEvent("hourly", read));
    // An hourly event takes the moment the run began, 46000.75 or 18:00, with no move to a daily
    // start time.
    EXPECT_DOUBLE_EQ(read.LastRun, today + 0.75);
    EXPECT_FALSE(config.ModifyEventInProgress("ghost", true, today));
}

TEST_F(ConfigurationTest, EventIntervalSlotRepeatsTheFirstTwoDayFlags) {
    TConfigEvent event;
    // Larger than 255, so both bytes of the number can be seen: 1000 is 0x03E8, written low byte
    // first as E8 03. The two set day flags follow as 01 01.
    event.Interval = 1000;
    event.Days = {true, true, false, false, false, false, false};
    ConfigWriter out;
    event.WriteToBuffer(out);
    const std::vector<uint8_t>& bytes = out.Bytes();
    // Description count (4), run type (1), four dates (32): the slot follows.
    ASSERT_EQ(bytes.size(), 4u + 66u);
    // 4 + 1 + 32 gives offset 37, and the slot is four bytes long. The size check above must be
    // fatal, or a short buffer would be read past its end here.
    const std::vector<uint8_t> slot(bytes.begin() + 37, bytes.begin() + 41);
    EXPECT_EQ(slot, (std::vector<uint8_t>{0xE8, 0x03, 0x01, 0x01}));
}

// Eight threads make 160 attempts on 10 connections and none are given back. Exactly 10 may
// succeed; if the check and the count were not one step, two threads could both take the last
// connection.
TEST_F(ConfigurationTest, ConnectionCountingHoldsUnderConcurrentLogins) {
    ASSERT_TRUE(config.AddUser("shared", "pw", "", false, 10));
    std::atomic<int> granted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                if (config.CheckUserMaxConnections("shared")) ++granted;
        });
    // The threads use locals of this test by reference, so they must be joined before the total is
    // read and before those locals go.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(granted.load(), 10);
}

TEST_F(ConfigurationTest, TemporaryDirectoryIsMadeOrFallsBack) {
    TConfigServerValues values;
    config.GetServer(values);
    values.TempDirectory = dir.File("work/tmp");
    config.ModifyServer(values);
    config.CheckTemporaryDirectory();
    EXPECT_TRUE(DirectoryExists(dir.File("work/tmp")));
    EXPECT_EQ(config.TempDirectory(), dir.File("work/tmp"));
    // Again a path below a plain file, which can't be made, so the check replaces it with the
    // system's temporary directory.
    values.TempDirectory = dir.Write("plain", "x") + "/tmp";
    config.ModifyServer(values);
    config.CheckTemporaryDirectory();
    EXPECT_EQ(config.TempDirectory(), OSGetTempDirectory());
}

TEST(BuiltInPasswords, EveryStartWarnsWhileADefaultIsLive) {
    struct Case {
        const char* encryption;
        const char* config;
        int warnings;
    };
    // Each password that equals the built-in one adds a warning, and the comparison is exact: a
    // capital Q is enough to count as a password of one's own.
    const Case cases[] = {{"quimbarodex", "quimbarodex", 2},
                          {"", "own", 1},
                          {"own", "quimbarodex", 1},
                          {"own", "Quimbarodex", 0}};
    for (const Case& c : cases) {
        RecordingLog log;
        EXPECT_EQ(WarnAboutBuiltInPasswords(log, c.encryption, c.config), c.warnings);
        // The returned number must match the entries written. The log is new in each round, so
        // earlier warnings don't add up.
        ASSERT_EQ(log.Entries.size(), size_t(c.warnings));
        for (const auto& entry : log.Entries) {
            EXPECT_EQ(entry.Category, lcWarning);
            EXPECT_EQ(entry.Message.find("quimbarodex"), std::string::npos) << "never the password itself";
        }
    }
}

TEST(ConfigurationFileName, ExtensionIsForcedAndTheBackupNamed) {
    TConfiguration config{nullptr};
    // Spaces around the name are dropped. The extension .cfg is kept as part of the name and .scf
    // is added, while .SCF in any case is replaced by .scf. The backup has the same base name with
    // .scb.
    config.SetFileName(" server.cfg ");
    EXPECT_EQ(config.FileName(), "server.cfg.scf");
    EXPECT_EQ(config.BackupFileName(), "server.cfg.scb");
    config.SetFileName("SERVER.SCF");
    EXPECT_EQ(config.FileName(), "SERVER.scf");
    EXPECT_EQ(config.BackupFileName(), "SERVER.scb");
}

}  // namespace
