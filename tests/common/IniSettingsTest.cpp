/*
 * Checks how the global settings travel to and from QUORV.INI: defaults, reading, writing,
 * encoding and failures. The reader and the writer use the file in the current directory, so the
 * fixture moves both the current directory and HOME into a temporary one and resets the globals
 * around each test. Whole sets of settings are compared by letting the writer store them in a
 * scratch directory and comparing the file bytes. Other tests write exact bytes by hand and check
 * single globals or lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Ckvl3setup.h"
#include "common/Ckvl4struc.h"
#include "dbengine/util/Win1252.h"
#include "platform/ini/IniError.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a directory of its own, with start values taken there.
class IniSettings : public ::testing::Test {
  protected:
    // HOME and the current directory are set before InitSettingsDefaults, because the start values
    // are taken from them. A loader left installed would change what ReadIniSettings(true)
    // returns.
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        dir_ = temp_.Path();
        home_.Set(dir_.string());
        fs::current_path(dir_);
        InitSettingsDefaults();
        SetDbSettingsLoader(nullptr);
    }
    // The environment is restored before the defaults are set again; the other way round, the
    // globals would keep paths into the temporary directory.
    void TearDown() override {
        SetDbSettingsLoader(nullptr);
        cwd_.Restore();
        home_.Restore();
        InitSettingsDefaults();
    }

    std::string IniPath() const { return (dir_ / "QUORV.INI").string(); }
    // Binary mode keeps the line ends and the Windows-1252 bytes exactly as given, and the
    // temporary stream closes the file before the caller goes on.
    void WriteIni(const std::string& bytes) const { std::ofstream(IniPath(), std::ios::binary) << bytes; }
    static std::string ReadFile(const fs::path& path) { return testsupport::ReadAll(path); }
    std::string ReadIni() const { return ReadFile(IniPath()); }

    // Every INI-backed setting as the writer stores it, made in a scratch directory.
    std::string Snapshot() {
        // Each call gets a new numbered directory, because the writer keeps foreign lines of a
        // file it finds and an old snapshot could leak into a new one. The current directory must
        // be set back afterwards, or later reads would look for QUORV.INI in the scratch
        // directory.
        const fs::path scratch = dir_ / ("snapshot" + std::to_string(snapshots_++));
        fs::create_directory(scratch);
        fs::current_path(scratch);
        WriteIniSettings();
        fs::current_path(dir_);
        return ReadFile(scratch / "QUORV.INI");
    }

    testsupport::TempDir temp_{"inisettings"};
    testsupport::CurrentPathGuard cwd_;
    testsupport::EnvGuard home_{"HOME"};
    fs::path dir_;
    int snapshots_ = 0;
};

TEST_F(IniSettings, FileWithOneKeyLeavesEveryOtherSettingAtItsDefault) {
    const std::string defaults = Snapshot();
    WriteIni("[KASSAMYYNTI]\r\nTULONOFF=0\r\n");
    EXPECT_EQ(ReadIniSettings(false), 0);
    EXPECT_FALSE(ReceiptPrintingOn);
    // The one changed setting is put back by hand, so a remaining difference means that the read
    // touched something else.
    ReceiptPrintingOn = true;
    EXPECT_EQ(Snapshot(), defaults);
}

TEST_F(IniSettings, MissingFileOrEmptySectionsKeepEveryDefault) {
    const std::string defaults = Snapshot();
    EXPECT_EQ(ReadIniSettings(false), 0);
    EXPECT_EQ(Snapshot(), defaults);
    EXPECT_FALSE(fs::exists(IniPath()));  // reading creates nothing

    WriteIni("[HAKEMISTO]\r\n[TOIMINTAEHTO]\r\n[RAPORTTI]\r\n[TARRA]\r\n[KASSAMYYNTI]\r\n");
    EXPECT_EQ(ReadIniSettings(false), 0);
    EXPECT_EQ(Snapshot(), defaults);
}

TEST_F(IniSettings, EverySettingSurvivesAWriteAndARead) {
    SalesDataDir = "/srv/yritys/myynti";
    WorkDir = "/home/käyttäjä/Työ";
    NetworkDir = "/verkko";
    WorkAlias = "OmaTyö";
    AutoAskSeller = true;
    EnterAsTab = false;
    ProductRowLookup = 3;
    DeliveryNotePrinter = "Lähetetulostin";
    ElectronicPrinter = " välilyönnit ";
    ReportDataFontSize = 8;
    ReportLeftMargin = 12.5;
    ReportCopies = -2;
    LabelTopEdge = 0.1;
    LabelsDown = 32767;
    ReceiptFontSize = -32768;
    OrderTerminalFile = "/tmp/päätteen tiedosto.txt";
    OrderLineMarker = "\"...\"";
    WorkOrderEan = true;
    CardTerminalPort = 9;
    ReceiptPrintingOn = false;
    EmvCardDir = "C:\\EMV";
    const std::string written = Snapshot();

    InitSettingsDefaults();
    // If the reset changed nothing, the comparison after the read would prove nothing. This call
    // writes snapshot1, so snapshot0 still holds the changed settings.
    ASSERT_NE(Snapshot(), written);
    fs::copy_file(dir_ / "snapshot0" / "QUORV.INI", IniPath());
    ASSERT_EQ(ReadIniSettings(false), 0);
    EXPECT_EQ(Snapshot(), written);
    EXPECT_EQ(WorkDir, "/home/käyttäjä/Työ");
    EXPECT_EQ(ElectronicPrinter, " välilyönnit ");
    EXPECT_EQ(OrderLineMarker, "\"...\"");
    EXPECT_DOUBLE_EQ(LabelTopEdge, 0.1);
    EXPECT_EQ(ReceiptFontSize, -32768);
}

TEST_F(IniSettings, FileIsWindows1252WithTheWorkDirectoryKeySpelledWithOUmlaut) {
    WorkDir = "/työ/RAPORTTI";
    WriteIniSettings();
    const std::string bytes = ReadIni();
    EXPECT_NE(bytes.find("TY\xD6HAK=/ty\xF6/RAPORTTI\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("TYOALIAS=QrvRaporttiDB\r\n"), std::string::npos);
    // In UTF-8 the letters Ä, Ö, ä and ö all begin with the byte 0xC3.
    EXPECT_EQ(bytes.find("\xC3"), std::string::npos);  // no UTF-8 in the file

    // A hand-edited value written by the other program reads back as the same text.
    WriteIni("[HAKEMISTO]\r\nTY\xD6HAK=D:\\Yrity\xE4\r\n");
    ReadIniSettings(false);
    EXPECT_EQ(WorkDir, "D:\\Yrityä");
    WriteIniSettings();
    EXPECT_NE(ReadIni().find("TY\xD6HAK=D:\\Yrity\xE4\r\n"), std::string::npos);
}

// A rewrite edits the file in place: the MYYNTIHAK line gets its new value where it stands, and
// missing keys follow the last key of the section, before the blank line.
TEST_F(IniSettings, RewriteKeepsForeignSectionsKeysAndTheirOrder) {
    const std::string foreign =
        "; oma kommentti\r\n"
        "[OMA]\r\n"
        "avain=arvo \xE4\r\n"
        "\r\n"
        "[HAKEMISTO]\r\n"
        "PAYTRAILHAK=/lataukset\r\n"
        "MUU=jotain\r\n"
        "MYYNTIHAK=/vanha\r\n"
        "\r\n"
        "[TOINEN]\r\n"
        "x=1\r\n";
    WriteIni(foreign);
    ASSERT_EQ(ReadIniSettings(false), 0);
    EXPECT_EQ(SalesDataDir, "/vanha");
    EXPECT_EQ(PaytrailDir, "./");  // only the Paytrail command reads it
    SalesDataDir = "/uusi";
    WriteIniSettings();

    // rfind with position 0 can match only at the start, so a result of 0 means that the file
    // begins with this text.
    const std::string bytes = ReadIni();
    EXPECT_EQ(bytes.rfind("; oma kommentti\r\n[OMA]\r\navain=arvo \xE4\r\n\r\n[HAKEMISTO]\r\n"
                          "PAYTRAILHAK=/lataukset\r\nMUU=jotain\r\nMYYNTIHAK=/uusi\r\nVARASTOHAK=",
                          0),
              0u);
    const size_t other = bytes.find("\r\n[TOINEN]\r\nx=1\r\n");
    ASSERT_NE(other, std::string::npos);
    EXPECT_LT(bytes.find("FINVOICEHAK="), other);  // new keys go to the end of their own section
    EXPECT_GT(bytes.find("[TULOSTIMET]"), other);  // new sections after everything else
}

TEST_F(IniSettings, NewFileGetsTheWritersSectionOrderWithoutThePaytrailKey) {
    WriteIniSettings();
    const std::string bytes = ReadIni();
    const std::vector<std::string> order = {"[HAKEMISTO]", "[TULOSTIMET]", "[TOIMINTAEHTO]", "[RAPORTTI]",
                                            "[TARRA]",     "[LISATEKSTI]", "[VIDAZI]",       "[KASSAMYYNTI]"};
    size_t last = 0;
    for (const std::string& section : order) {
        const size_t at = bytes.find(section);
        ASSERT_NE(at, std::string::npos) << section;
        EXPECT_GE(at, last) << section;
        last = at;
    }
    EXPECT_EQ(bytes.find("PAYTRAILHAK"), std::string::npos);
    EXPECT_EQ(bytes.rfind("[HAKEMISTO]\r\nMYYNTIHAK=", 0), 0u);
    EXPECT_NE(bytes.find("\r\nTABEHTO=1\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nRAPVASMARG=10\r\n"), std::string::npos);
}

// Numbers wrap to 16 bits: 70000 - 65536 = 4464, and 32768 becomes -32768. A text that is not
// wholly an integer, such as "5 portti" or "2.5", leaves the 7 set before each read.
TEST_F(IniSettings, IntegerKeysKeepTheLow16BitsAndIgnoreTextsThatAreNoNumbers) {
    struct Case {
        std::string text;
        int16_t expected;
    };
    const std::vector<Case> cases = {
        {"70000", 4464},   {"3", 3},   {"-1", -1}, {"65535", -1},   {"32768", -32768},
        {"-32769", 32767}, {"abc", 7}, {"", 7},    {"5 portti", 7}, {"2.5", 7},
    };
    for (const Case& c : cases) {
        CardTerminalPort = 7;
        WriteIni("[KASSAMYYNTI]\r\nCOMPORT=" + c.text + "\r\n");
        EXPECT_NO_THROW(ReadIniSettings(false)) << c.text;
        EXPECT_EQ(CardTerminalPort, c.expected) << c.text;
    }
}

// A comma and a dot both work as the decimal separator. An unusable text does not fail the read;
// the setting keeps its default, here 10.0 for the top margin.
TEST_F(IniSettings, RealAndBooleanKeysIgnoreTextsThatAreNoValues) {
    WriteIni(
        "[RAPORTTI]\r\nRAPVASMARG=7,5\r\nRAPOIKEAMARG=7.5\r\nRAPYLAMARG=leveä\r\n"
        "[TOIMINTAEHTO]\r\nTABEHTO=ei\r\nMKEHTO=1\r\n");
    EXPECT_EQ(ReadIniSettings(false), 0);
    EXPECT_DOUBLE_EQ(ReportLeftMargin, 7.5);
    EXPECT_DOUBLE_EQ(ReportRightMargin, 7.5);
    EXPECT_DOUBLE_EQ(ReportTopMargin, 10.0);
    EXPECT_TRUE(EnterAsTab);
    EXPECT_TRUE(AutoShowPaymentTerms);
}

// ReadIniSettings and WriteIniSettings both pass this key by, while ReadPaytrailDir and
// WriteDirectorySettings handle it. Without a file the reader leaves the global as it was.
TEST_F(IniSettings, PaytrailDirectoryHasItsOwnReaderAndWriter) {
    WriteIni("[HAKEMISTO]\r\nPAYTRAILHAK=/pankki\r\nMYYNTIHAK=/data\r\n");
    ReadIniSettings(false);
    EXPECT_EQ(PaytrailDir, "./");
    ReadPaytrailDir();
    EXPECT_EQ(PaytrailDir, "/pankki");

    // The settings dialogs' write keeps the line as it is.
    PaytrailDir = "/muuttunut";
    WriteIniSettings();
    EXPECT_NE(ReadIni().find("PAYTRAILHAK=/pankki\r\n"), std::string::npos);

    WriteDirectorySettings();
    const std::string bytes = ReadIni();
    EXPECT_NE(bytes.find("PAYTRAILHAK=/muuttunut\r\n"), std::string::npos);

    fs::remove(IniPath());
    PaytrailDir = "/pysyy";
    ReadPaytrailDir();
    EXPECT_EQ(PaytrailDir, "/pysyy");
}

TEST_F(IniSettings, FileUsedIsTheOneInTheDirectoryCurrentAtTheCall) {
    const fs::path other = dir_ / "muu";
    fs::create_directory(other);
    fs::current_path(other);
    ReceiptPrintingOn = false;
    WriteIniSettings();
    fs::current_path(dir_);
    EXPECT_TRUE(fs::exists(other / "QUORV.INI"));
    EXPECT_FALSE(fs::exists(IniPath()));
    EXPECT_EQ(IniSettingsPath(), IniPath());
}

TEST_F(IniSettings, DatabaseStepRunsOnlyWhenAskedAndGivesItsResult) {
    static int calls = 0;
    // The static counter outlives the test, so it is reset for runs that repeat tests in one
    // process.
    calls = 0;
    EXPECT_EQ(ReadIniSettings(true), 1);  // nothing installed: no company settings
    SetDbSettingsLoader([] {
        ++calls;
        return 0;
    });
    EXPECT_EQ(ReadIniSettings(false), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ReadIniSettings(true), 0);
    EXPECT_EQ(calls, 1);
    SetDbSettingsLoader([] { return 1; });
    EXPECT_EQ(ReadIniSettings(true), 1);
}

TEST_F(IniSettings, FailedWriteRaisesAndLeavesTheFileAsItWas) {
    const std::string before = "[KASSAMYYNTI]\r\nTULONOFF=1\r\n";
    WriteIni(before);
    SalesDataDir = "/日本";  // no Windows-1252 form
    ReceiptPrintingOn = false;
    EXPECT_THROW(WriteIniSettings(), qdb::EEncodingError);
    EXPECT_EQ(ReadIni(), before);
    EXPECT_FALSE(ReceiptPrintingOn);  // the globals keep the new values

    // A directory with the file's name makes both opening and replacing the file fail, whatever
    // the user's rights.
    fs::remove(IniPath());
    fs::create_directory(IniPath());
    EXPECT_THROW(WriteIniSettings(), ini::EIniError);
    EXPECT_THROW(ReadIniSettings(false), ini::EIniError);
}

}  // namespace
