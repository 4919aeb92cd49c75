#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/ServerTestSupport.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbBlowfish.h"
#include "support/TempDir.h"

using namespace qdb;
using servertest::ConfigFileImage;
using servertest::RecordingLog;

namespace {

class ConfigurationFileTest : public ::testing::Test {
  protected:
    void SetUp() override { servertest::UseCheapPasswordHashing(); }

    // A configuration on the test's file, read under the password.
    std::unique_ptr<TConfiguration> Open(const std::string& password = "config-pw") {
        auto config = std::make_unique<TConfiguration>(&log);
        config->SetFileName(path);
        config->SetPassword(password);
        config->AdminInitialPassword = "admin-pw";
        config->ReadFromFile();
        return config;
    }

    void WriteFile(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    testsupport::TempDir dir{"qdb-config-file"};
    std::string path = dir.File("server.scf");
    RecordingLog log;
};

TEST_F(ConfigurationFileTest, EverythingRoundTrips) {
    {
        auto config = Open();
        TConfigServerValues server;
        config->GetServer(server);
        server.AllowedAddresses = {"192.168.*", "10.*", "192.168.*"};
        server.BlockedAddresses = {"10.0.0.13"};
        server.DenyLogins = true;
        server.MaxConnections = 17;
        server.ConnectionTimeout = 61;
        server.DeadSessionInterval = 7;
        server.DeadSessionExpires = 999;
        server.MaxDeadSessions = 3;
        server.TempDirectory = dir.File("tmp");
        config->ModifyServer(server);
        ASSERT_TRUE(config->AddUser("Liisa", "pw1", "Kassa", false, 4));
        ASSERT_TRUE(config->CheckUserMaxConnections("liisa"));
        bool failed = false;
        ASSERT_TRUE(config->AddDatabase("Sales", "Myynti", dir.File("sales"), failed));
        ASSERT_TRUE(config->AddDatabaseUser("Sales", "L*", 5));
        ASSERT_TRUE(config->AddDatabaseUser("Sales", "*", 1));
        ASSERT_TRUE(config->AddProcedure("Close", "Month end"));
        ASSERT_TRUE(config->AddProcedureUser("Close", "liisa", 1));
        TConfigEventValues event;
        event.Description = "Backup";
        event.RunType = rtWeekly;
        event.StartDate = 45000;
        event.EndDate = 46000.5;
        event.StartTime = 0.25;
        event.EndTime = 0.75;
        event.Interval = 2;
        event.Days = {false, true, false, true, false, false, true};
        event.DayOfMonth = 33;
        event.DayOfWeek = 4;
        event.Months[11] = true;
        ASSERT_TRUE(config->AddEvent("Weekly", event));
        ASSERT_TRUE(config->ModifyEventInProgress("weekly", true, 45500.5));
        ASSERT_TRUE(config->ModifyEventLastRun("weekly"));
    }
    auto config = Open();
    TConfigServerValues server;
    config->GetServer(server);
    EXPECT_EQ(server.AllowedAddresses, (std::vector<std::string>{"192.168.*", "10.*", "192.168.*"}));
    EXPECT_EQ(server.BlockedAddresses, std::vector<std::string>{"10.0.0.13"});
    EXPECT_TRUE(server.DenyLogins);
    EXPECT_EQ(server.MaxConnections, 17);
    EXPECT_EQ(server.ConnectionTimeout, 61);
    EXPECT_EQ(server.DeadSessionInterval, 7);
    EXPECT_EQ(server.DeadSessionExpires, 999);
    EXPECT_EQ(server.MaxDeadSessions, 3);
    EXPECT_EQ(server.TempDirectory, dir.File("tmp"));
    std::vector<std::string> users;
    config->GetUserList(users);
    EXPECT_EQ(users, (std::vector<std::string>{"Admin", "Liisa"}));
    EXPECT_TRUE(config->LoginUser("liisa", "pw1"));
    EXPECT_TRUE(config->LoginUser("admin", "admin-pw"));
    std::string password, description;
    bool admin = true;
    uint16_t maxConnections = 0;
    ASSERT_TRUE(config->GetUser("Liisa", password, description, admin, maxConnections));
    EXPECT_EQ(description, "Kassa");
    EXPECT_FALSE(admin);
    EXPECT_EQ(maxConnections, 4);
    // Connections are not stored: all four are free again.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(config->CheckUserMaxConnections("liisa"));
    std::string directory;
    ASSERT_TRUE(config->GetDatabase("sales", description, directory));
    EXPECT_EQ(description, "Myynti");
    EXPECT_EQ(directory, dir.File("sales"));
    std::vector<std::string> patterns;
    ASSERT_TRUE(config->GetDatabaseUserList("Sales", patterns));
    EXPECT_EQ(patterns, (std::vector<std::string>{"*", "L*"}));
    uint32_t rights = 0;
    ASSERT_TRUE(config->GetDatabaseUser("Sales", "l*", rights));
    EXPECT_EQ(rights, 5u);
    ASSERT_TRUE(config->GetProcedure("close", description));
    EXPECT_EQ(description, "Month end");
    EXPECT_TRUE(config->CheckForProcedure("LIISA", "Close"));
    TConfigEventValues event;
    ASSERT_TRUE(config->GetEvent("WEEKLY", event));
    EXPECT_EQ(event.Description, "Backup");
    EXPECT_EQ(event.RunType, rtWeekly);
    EXPECT_EQ(event.StartDate, 45000);
    EXPECT_EQ(event.EndDate, 46000.5);
    EXPECT_EQ(event.StartTime, 0.25);
    EXPECT_EQ(event.EndTime, 0.75);
    EXPECT_EQ(event.Interval, 2);
    EXPECT_EQ(event.Days, (TEventDays{false, true, false, true, false, false, true}));
    EXPECT_EQ(event.DayOfMonth, 33);
    EXPECT_EQ(event.DayOfWeek, 4);
    EXPECT_TRUE(event.Months[11]);
    EXPECT_FALSE(event.Months[0]);
    EXPECT_EQ(event.LastRun, 45500.25);
    EXPECT_FALSE(event.InProgress);
    // Each write kept the file before it as the backup.
    EXPECT_TRUE(OSFileExists(dir.File("server.scb")));
}

TEST_F(ConfigurationFileTest, BodyIsStampThenCompressedAndEncipheredUnderTheMd5Key) {
    Open();
    const std::string file = testsupport::ReadAll(path);
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(ReadInt64LE(reinterpret_cast<const uint8_t*>(file.data())), 42900);
    std::vector<uint8_t> body(file.begin() + 8, file.end());
    TBlowfishData cipher{};
    BFInitPassword(cipher, "config-pw");
    BFDecryptBuffer(cipher, body.data(), body.size());
    void* inflated = nullptr;
    int32_t size = 1 << 20;
    DataEngine().Decompress(body.data(), int32_t(body.size()), inflated, size);
    ConfigReader in(static_cast<uint8_t*>(inflated), size_t(size));
    EXPECT_EQ(in.ReadStringList(), std::vector<std::string>{"*"});
    EXPECT_TRUE(in.ReadStringList().empty());
    std::free(inflated);
}

TEST_F(ConfigurationFileTest, DamagedFileStopsTheStartAndIsLeftAsItIs) {
    Open();
    const std::string good = testsupport::ReadAll(path);
    std::vector<std::string> damaged = {"", "1234567", good.substr(0, good.size() - 1)};
    for (size_t cut = 8; cut < good.size(); cut += 3) damaged.push_back(good.substr(0, cut));
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    damaged.push_back(flipped);
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        WriteFile(bytes);
        log.Entries.clear();
        EXPECT_THROW(Open(), EConfigurationError);
        EXPECT_EQ(testsupport::ReadAll(path), bytes);
        ASSERT_FALSE(log.Entries.empty());
        EXPECT_EQ(log.Entries.back().Category, lcError);
        EXPECT_EQ(log.Entries.back().EventType, leConfiguration);
    }
}

TEST_F(ConfigurationFileTest, AnotherPasswordCannotReadTheFileNotEvenInOtherLetterCase) {
    Open("Config-PW");
    const std::string before = testsupport::ReadAll(path);
    EXPECT_THROW(Open("config-pw"), EConfigurationError);
    EXPECT_EQ(testsupport::ReadAll(path), before);
    EXPECT_NO_THROW(Open("Config-PW"));
}

TEST_F(ConfigurationFileTest, NoChangeWritesNothing) {
    auto config = Open();
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    config->WriteToFile();
    std::string description;
    config->GetProcedure("none", description);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_FALSE(OSFileExists(dir.File("server.scb")));
}

TEST_F(ConfigurationFileTest, AFailedWriteIsLoggedAndKeepsTheChange) {
    auto config = Open();
    config->SetFileName(dir.File("missing/server.scf"));
    log.Entries.clear();
    ASSERT_TRUE(config->AddUser("later", "pw", "", false, 1));
    EXPECT_TRUE(config->Modified());
    ASSERT_FALSE(log.Entries.empty());
    EXPECT_EQ(log.Entries.back().Message.rfind("Server could not save configuration file to disk - ", 0), 0u);
    EXPECT_TRUE(config->LoginUser("later", "pw"));
}

// Bodies of older versions, built field by field.
struct OldBody {
    int64_t stamp;
    bool procedures, userMaxConnections, databaseDescription, procedureDescription;
};

std::vector<uint8_t> BuildBody(const OldBody& v, const std::string& password) {
    ConfigWriter out;
    out.WriteStringList({"*"});
    out.WriteStringList({});
    out.WriteBool(false);
    for (uint16_t value : {5, 300, 30, 43200, 64}) out.WriteU16(value);
    out.WriteString("/tmp");
    out.WriteU32(1);
    out.WriteString("Vanha");
    out.WriteString("Title");
    out.WriteString(password);
    out.WriteString("old user");
    out.WriteBool(true);
    if (v.userMaxConnections) out.WriteU16(7);
    out.WriteU32(1);
    out.WriteString("Db");
    if (v.databaseDescription) out.WriteString("Kuvaus");
    out.WriteString("/tmp/db");
    out.WriteU32(1);
    out.WriteString("*");
    out.WriteU32(1);
    if (v.procedures) {
        out.WriteU32(1);
        out.WriteString("Proc");
        if (v.procedureDescription) out.WriteString("Ajo");
        out.WriteU32(0);
    }
    out.WriteU32(0);
    return out.Bytes();
}

TEST_F(ConfigurationFileTest, OlderBodiesAreReadByTheirStamp) {
    const OldBody bodies[] = {
        {40400, false, false, false, false}, {40401, true, false, false, false},
        {40800, true, false, false, false},  {40900, true, true, false, false},
        {42100, true, true, false, false},   {42200, true, true, true, false},
        {42300, true, true, true, true},     {50000, true, true, true, true},
    };
    for (const OldBody& v : bodies) {
        SCOPED_TRACE(v.stamp);
        WriteFile(ConfigFileImage(v.stamp, BuildBody(v, "clear-pw"), "config-pw"));
        auto config = Open();
        std::string password, description, directory;
        bool admin = false;
        uint16_t maxConnections = 0;
        ASSERT_TRUE(config->GetUser("vanha", password, description, admin, maxConnections));
        EXPECT_EQ(maxConnections, v.userMaxConnections ? 7 : 100);
        ASSERT_TRUE(config->GetDatabase("db", description, directory));
        EXPECT_EQ(description, v.databaseDescription ? "Kuvaus" : "");
        std::vector<std::string> procedures;
        config->GetAllProcedureList(procedures);
        EXPECT_EQ(procedures.size(), v.procedures ? 1u : 0u);
        if (v.procedures) {
            ASSERT_TRUE(config->GetProcedure("proc", description));
            EXPECT_EQ(description, v.procedureDescription ? "Ajo" : "");
        }
        // A clear password of an older file works and is rewritten as a hash at once.
        EXPECT_TRUE(config->LoginUser("vanha", "clear-pw"));
        EXPECT_FALSE(config->Modified());
        EXPECT_EQ(testsupport::ReadAll(path).find("clear-pw"), std::string::npos);
        EXPECT_TRUE(Open()->LoginUser("vanha", "clear-pw"));
    }
}

TEST_F(ConfigurationFileTest, LegacyLayoutIsReadWithItsTextCipher) {
    ConfigWriter out;
    out.WriteI64(30000);
    auto text = [&out](std::string s) {
        V123EncryptBuffer(s.data(), s.size(), 0x5A, 0xC3);
        out.WriteString(s);
    };
    out.WriteU32(1);
    text("10.*");
    out.WriteU32(0);
    out.WriteBool(true);
    for (uint16_t value : {9, 100, 20, 600, 8}) out.WriteU16(value);
    text("/tmp");
    out.WriteU32(1);
    text("Old");
    text("Ancient");
    text("legacy-pw");
    text("from the first layout");
    out.WriteBool(false);
    out.WriteU32(1);
    text("Books");
    text("/tmp/books");
    out.WriteU32(1);
    text("O*");
    out.WriteU8(0x83);
    WriteFile(std::string(out.Bytes().begin(), out.Bytes().end()));
    auto config = Open();
    EXPECT_TRUE(config->CheckIPAddress("10.1.1.1"));
    EXPECT_FALSE(config->CheckIPAddress("11.1.1.1"));
    EXPECT_TRUE(config->DenyLogins());
    EXPECT_EQ(config->MaxConnections(), 9);
    EXPECT_TRUE(config->LoginUser("old", "legacy-pw"));
    EXPECT_EQ(config->GetDatabaseRights("old", "books"), 0x83u);
    // Rewritten in the current layout.
    EXPECT_EQ(ReadInt64LE(reinterpret_cast<const uint8_t*>(testsupport::ReadAll(path).data())), 42900);
}

TEST_F(ConfigurationFileTest, CountsPastTheBodyAreDamageFoundBeforeAllocating) {
    ConfigWriter out;
    out.WriteU32(0xFFFFFFFF);  // allowed addresses
    WriteFile(ConfigFileImage(42900, out.Bytes(), "config-pw"));
    EXPECT_THROW(Open(), EConfigurationError);
    ConfigWriter longText;
    longText.WriteU32(1);
    longText.WriteU32(300);
    longText.WriteBytes(std::string(300, 'x').data(), 300);
    WriteFile(ConfigFileImage(42900, longText.Bytes(), "config-pw"));
    EXPECT_THROW(Open(), EConfigurationError);
}

}  // namespace
