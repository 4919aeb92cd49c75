/*
 * Checks the alias, driver and system settings that TLegacyConfig holds and their round trip
 * through a file in a temporary directory. TLegacyConfig is one shared instance, and sessions work
 * on the same aliases. SetFileName also makes it read the file afresh, so the tests call it again
 * with the same name in place of a restart. Alias and driver changes reach the disk at
 * SaveConfigFile, while a system value is written at once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "LegacyTestSupport.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/legacydb/TSession.h"
#include "support/TempDir.h"

namespace legacydb::test {
namespace {

class legacydbConfig : public ::testing::Test {
  protected:
    // The instance outlives the test, so it must be pointed at this test's own file, or settings
    // from an earlier test would remain.
    void SetUp() override { config().SetFileName(FileName()); }
    TLegacyConfig& config() { return TLegacyConfig::Instance(); }
    std::string FileName() const { return root_.File("conf/quorv/legacydb.cfg"); }
    // Gives 0 when the path cannot be examined, so a missing file fails the comparisons with 0700
    // and 0600.
    static unsigned Mode(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0;
    }
    testsupport::TempDir root_{"quorv-legacycfg"};
};

TEST_F(legacydbConfig, AliasNamesAreLettersDigitsAndUnderscoreOnly) {
    struct Case {
        const char* name;
        bool valid;
    };
    // Letters means ASCII letters: "Ääkkönen" is refused for its accented ones.
    const Case cases[] = {{"QrvDataDB", true}, {"Qrv_Varasto2", true}, {"", false},    {"Qrv Data", false},
                          {"../etc", false},   {"a;b", false},         {"x'y", false}, {"Qrv:Data", false},
                          {"Qrv/Data", false}, {"Ääkkönen", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(TLegacyConfig::IsValidAliasName(c.name), c.valid) << c.name;
        if (c.valid) continue;
        try {
            config().AddStandardAlias(c.name, root_.File("x"), "PARADOX");
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const EDBEngineError& error) {
            EXPECT_NE(error.Message().find("Invalid alias name"), std::string::npos) << error.Message();
        }
        EXPECT_FALSE(config().IsAlias(c.name));
    }
    // Adding an alias makes its directory, as the next test shows, so the absence of "x" proves
    // that a name was refused before anything was created.
    EXPECT_FALSE(std::filesystem::exists(root_.File("x")));
}

TEST_F(legacydbConfig, AliasesLiveInTheLayersOwnFileWithTheUsersRightsOnly) {
    TSession session;
    EXPECT_FALSE(session.IsAlias("QrvDataDB"));
    session.AddStandardAlias("QrvDataDB", root_.File("data/sales"), "PARADOX");
    session.AddStandardAlias("QrvVarastoDB", root_.File("stock"), "PARADOX");
    EXPECT_TRUE(session.IsAlias("qrvdatadb")) << "alias names ignore case";
    EXPECT_EQ(Mode(root_.File("data/sales")), 0700u);
    EXPECT_EQ(Mode(root_.File("data")), 0700u);
    // ErrorCodeOf returns -1 when nothing was raised, so any other code means the duplicate in
    // other letter case was refused.
    EXPECT_NE(ErrorCodeOf([&] { session.AddStandardAlias("QRVDATADB", root_.File("y"), "PARADOX"); }), -1);
    // The text splits at the equals sign into a parameter and its value. Driver and parameter
    // names ignore case: they are looked up below as "PARADOX" and "langdriver".
    session.ModifyDriver("Paradox", {"LANGDRIVER=Pdox ANSI Swedfin"});
    EXPECT_FALSE(std::filesystem::exists(FileName())) << "nothing written before SaveConfigFile";
    session.SaveConfigFile();
    EXPECT_EQ(Mode(FileName()), 0600u);
    EXPECT_EQ(Mode(root_.File("conf/quorv")), 0700u);

    config().SetFileName(FileName());  // read back from the file
    EXPECT_TRUE(session.IsAlias("QrvVarastoDB"));
    EXPECT_EQ(config().AliasPath("QRVDATADB"), root_.File("data/sales"));
    EXPECT_EQ(config().DriverParam("PARADOX", "langdriver"), "Pdox ANSI Swedfin");
    std::vector<std::string> names;
    session.GetAliasNames(names);
    EXPECT_EQ(names.size(), 2u);

    session.DeleteAlias("QrvDataDB");
    session.SaveConfigFile();
    // Without reading the file again, the checks would see only the change in memory.
    config().SetFileName(FileName());
    EXPECT_FALSE(session.IsAlias("QrvDataDB"));
    EXPECT_TRUE(session.IsAlias("QrvVarastoDB"));
}

TEST_F(legacydbConfig, LocalShareReadsTrueAndASwitchIsWrittenAtOnce) {
    EXPECT_EQ(config().SystemValue("LOCAL SHARE"), "TRUE");
    config().SetSystemValue("LOCAL SHARE", "FALSE");
    // No SaveConfigFile comes before this, so a FALSE read back must have been written by
    // SetSystemValue itself.
    config().SetFileName(FileName());
    EXPECT_EQ(config().SystemValue("local share"), "FALSE");
    config().SetSystemValue("LOCAL SHARE", "TRUE");
    config().SetFileName(FileName());
    EXPECT_EQ(config().SystemValue("LOCAL SHARE"), "TRUE");
}

TEST_F(legacydbConfig, AFileOfSomebodyElsesMakingIsReadWithoutHarm) {
    std::filesystem::create_directories(root_.File("conf/quorv"));
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. The bad section stands ahead of the good ones to show that reading goes on past it.
    std::ofstream(FileName()) << "garbage line\n[ALIAS bad/name]\nPATH=/etc\n[ALIAS Good]\nPATH="
                              << root_.Path() << "\n[SYSTEM INIT]\nLOCAL SHARE=FALSE\n";
    config().SetFileName(FileName());
    EXPECT_TRUE(config().IsAlias("Good"));
    EXPECT_FALSE(config().IsAlias("bad/name"));
    EXPECT_EQ(config().SystemValue("LOCAL SHARE"), "FALSE");
    std::ofstream(FileName()) << std::string(2 << 20, 'x');
    config().SetFileName(FileName());
    // The text is 2 << 20, or 2097152, bytes long. The error appears at this lookup; SetFileName
    // accepts the name without raising.
    EXPECT_NE(ErrorCodeOf([&] { config().IsAlias("Good"); }), -1) << "an oversized file is refused";
}

TEST(legacydbConfigFile, DefaultsToTheUsersConfigurationDirectory) {
    // The front of the path depends on the user's environment, so only its end is checked.
    const std::string name = TLegacyConfig::DefaultFileName();
    EXPECT_NE(name.find("quorv/legacydb.cfg"), std::string::npos) << name;
}

}  // namespace
}  // namespace legacydb::test
