// The directories dialog driven through its fields: directories created, the
// settings file written, the aliases moved to their new names, and the old
// set-up left whole when a write fails.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "common/Ckvl3setup.h"
#include "common/Ckvl4struc.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "settings/TUIA4Hakemisto.h"
#include "support/TempDir.h"

using namespace ui;
using legacydb::TLegacyConfig;

namespace directories_dialog_test {

// Selecting everything first makes the keys replace the old text. An empty text sends no keys and
// leaves the field as it was, so this helper cannot clear a field.
void Type(TEntryField* field, const std::string& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
}

// The directory settings, the alias configuration and the working directory belong to the whole
// process. SetUp points them into a temporary directory and TearDown puts them back, so that other
// tests do not see them.
class DirectoriesDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::current_path(root_.Path());
        config().SetFileName(root_.File("conf/legacydb.cfg"));
        for (const char* dir : {"myynti", "varasto", "asiakas", "tyo", "dok"})
            std::filesystem::create_directories(root_.File(dir));
        SalesDataDir = root_.File("myynti");
        StockDataDir = root_.File("varasto");
        CustomerDataDir = root_.File("asiakas");
        WorkDir = root_.File("tyo");
        DocumentDir = root_.File("dok");
        EInvoiceDir = "";
        NetworkDir = "/verkko\\";
        // Only the sales and stock aliases are defined here. The customer alias is left out, and
        // the saving test expects it to exist afterwards, so a save has to add missing aliases as
        // well as move renamed ones.
        config().AddStandardAlias(SalesAlias, SalesDataDir, "PARADOX");
        config().AddStandardAlias(StockAlias, StockDataDir, "PARADOX");
        config().Save();
        // Written after the globals are set, so file and memory agree. The two snapshots below are
        // taken last and serve as the byte-for-byte reference for saves that must change nothing.
        WriteIniSettings();
        iniBefore_ = testsupport::ReadAll(IniSettingsPath());
        configBefore_ = testsupport::ReadAll(config().FileName());
    }
    void TearDown() override {
        // cwd_ is declared before root_ and therefore destroyed after it. Restoring here moves the
        // process out of the temporary directory while that directory still exists.
        cwd_.Restore();
        config().SetFileName(TLegacyConfig::DefaultFileName());
        InitSettingsDefaults();
    }
    static TLegacyConfig& config() { return TLegacyConfig::Instance(); }

    testsupport::CurrentPathGuard cwd_;
    testsupport::TempDir root_{"quorv-dirs"};
    RecordingPrompter prompter_;
    // Declared after prompter_, which it refers to, so that it is destroyed first. Keep this
    // order.
    ScopedPrompter scoped_{prompter_};
    std::string iniBefore_;
    std::string configBefore_;
};

TEST_F(DirectoriesDialog, SavingCreatesNestedDirectoriesAndMovesRenamedAliases) {
    // The dialog copies the settings into its fields when it is built, so SetUp must have set the
    // globals by now.
    TUIA4Hakemisto dialog(nullptr, 0);
    EXPECT_EQ(dialog.Caption(), "Hakemistot");
    EXPECT_EQ(dialog.PageControl->tabText(0).toStdString(), "Hakemistot");
    EXPECT_EQ(dialog.EditAliasMyy->AsString(), "QrvDataDB");
    ScriptedDialogRunner runner;
    runner.Then([&](TForm&) {
        // Two levels below an existing directory, typed with a closing backslash.
        Type(dialog.EditMyyntihak, root_.File("uusi/myynti") + "\\");
        Type(dialog.EditAliasMyy, "UusiData");
        // Only the alias renamed: it keeps its directory.
        Type(dialog.EditAliasVar, "UusiVarasto");
        Type(dialog.EditFinv, root_.File("verkkolaskut/"));
        dialog.BtnOK->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(prompter_.Messages().empty());

    // The closing separator typed by the user is dropped, a backslash here and a slash for the
    // e-invoice directory below. Both directories are created by the save, and for this one the
    // missing parent too.
    EXPECT_EQ(SalesDataDir, root_.File("uusi/myynti"));
    EXPECT_TRUE(std::filesystem::is_directory(SalesDataDir));
    EXPECT_EQ(EInvoiceDir, root_.File("verkkolaskut"));
    EXPECT_TRUE(std::filesystem::is_directory(EInvoiceDir));
    EXPECT_EQ(NetworkDir, "/verkko\\");  // the network directory keeps its separator

    config().SetFileName(config().FileName());  // read back from the file
    // A renamed alias is moved, not copied: the old names must be gone from the file.
    EXPECT_FALSE(config().IsAlias("QrvDataDB"));
    EXPECT_FALSE(config().IsAlias("QrvVarastoDB"));
    ASSERT_TRUE(config().IsAlias("UusiData"));
    EXPECT_EQ(config().AliasPath("UusiData"), root_.File("uusi/myynti"));
    ASSERT_TRUE(config().IsAlias("UusiVarasto"));
    EXPECT_EQ(config().AliasPath("UusiVarasto"), root_.File("varasto"));
    // SetUp defined no such alias, so this one was added by the save.
    EXPECT_EQ(config().AliasPath("QrvAsiakasDB"), root_.File("asiakas"));
    EXPECT_EQ(config().DriverParam("PARADOX", "LANGDRIVER"), "Pdox ANSI Swedfin");

    // Cleared so that the values checked below must come from the settings file and not from what
    // the dialog left in memory.
    SalesDataDir.clear();
    StockAlias.clear();
    ReadIniSettings(false);
    EXPECT_EQ(SalesDataDir, root_.File("uusi/myynti"));
    EXPECT_EQ(StockAlias, "UusiVarasto");
}

// The settings file or the alias configuration cannot be written: the file,
// the aliases and the settings in memory stay as they were, and the dialog
// stays open with the entries.
TEST_F(DirectoriesDialog, AFailedWriteLeavesTheOldSetUpWhole) {
    enum class Broken { SettingsFile, AliasFile };
    // Both rounds run in the same fixture without a new SetUp, so the first has to repair what it
    // broke before the second starts.
    for (Broken broken : {Broken::SettingsFile, Broken::AliasFile}) {
        SCOPED_TRACE(broken == Broken::SettingsFile ? "settings file" : "alias file");
        prompter_.Reset();
        const std::string oldSales = SalesDataDir;
        std::string aliasFile = config().FileName();
        if (broken == Broken::SettingsFile) {
            std::filesystem::remove(IniSettingsPath());
            // A directory standing at the file's own path makes opening it for writing fail,
            // whatever rights the user running the tests has.
            std::filesystem::create_directory(IniSettingsPath());  // cannot be written
        } else {
            // Its directory is a file: the new aliases cannot be saved.
            testsupport::WriteAll(root_.File("tiedosto"), "x");
            config().SetFileName(root_.File("tiedosto/legacydb.cfg"));
            // The configuration now goes by another file name, under which nothing has been saved.
            // The old aliases are therefore given again in memory, so that the checks below can
            // tell whether the failed save removed them.
            config().AddStandardAlias("QrvDataDB", oldSales, "PARADOX");
            config().AddStandardAlias("QrvVarastoDB", StockDataDir, "PARADOX");
        }
        TUIA4Hakemisto dialog(nullptr, 0);
        ScriptedDialogRunner runner;
        // Set by the second script alone. That script gets its turn only if the dialog is still
        // open after the failed save, so a dialog that closed would leave this false.
        bool stayedOpen = false;
        runner.Then([&](TForm&) {
            Type(dialog.EditMyyntihak, root_.File("toinen/myynti"));
            Type(dialog.EditAliasMyy, "ToinenData");
            dialog.BtnOK->Click();
        });
        runner.Then([&](TForm&) {
            stayedOpen = true;
            EXPECT_EQ(dialog.EditAliasMyy->AsString(), "ToinenData");
            // The entries are still unsaved, so closing asks whether to save them. No discards
            // them and lets ShowModal return.
            prompter_.Answer(Button::No);
            dialog.BtnSulje->Click();
        });
        dialog.ShowModal();
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(prompter_.Messages().empty());
        EXPECT_EQ(prompter_.Messages()[0].Icon, MessageIcon::Error);

        // The globals must still hold the old values: a save that assigned them before writing
        // would fail here.
        EXPECT_EQ(SalesDataDir, oldSales);
        EXPECT_EQ(SalesAlias, "QrvDataDB");
        EXPECT_TRUE(config().IsAlias("QrvDataDB"));
        EXPECT_FALSE(config().IsAlias("ToinenData"));
        if (broken == Broken::SettingsFile) {
            // Naming the file again reads it from disk, so the alias check below covers the file
            // as well as the memory.
            config().SetFileName(aliasFile);
            EXPECT_EQ(testsupport::ReadAll(aliasFile), configBefore_);
            EXPECT_TRUE(config().IsAlias("QrvDataDB"));
            // Removes the directory put in the file's place and writes a proper settings file from
            // the unchanged globals. The second round compares that file with iniBefore_, so both
            // this step and the unchanged globals matter to it.
            std::filesystem::remove(IniSettingsPath());
            WriteIniSettings();
        } else {
            // The settings file could be written in this round. It must still hold its old bytes,
            // since new alias names there without matching aliases would leave the two files at
            // odds.
            EXPECT_EQ(testsupport::ReadAll(IniSettingsPath()), iniBefore_);
        }
    }
}

TEST_F(DirectoriesDialog, RequiredDirectoriesAndAliasNamesAreChecked) {
    struct Case {
        // A pointer to member, because each case builds its own dialog and the field does not
        // exist yet when the table is made.
        TEntryField* TUIA4Hakemisto::*field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {&TUIA4Hakemisto::EditDochak, "", "Kaikkia pakollisia kenttiä ei ole täytetty !!!"},
        {&TUIA4Hakemisto::EditVerkkohak, "", "Kaikkia pakollisia kenttiä ei ole täytetty !!!"},
        {&TUIA4Hakemisto::EditAliasAs, "Asiakas/../x", "Aliaksen nimessä voi olla vain kirjaimia"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        prompter_.Reset();
        TUIA4Hakemisto dialog(nullptr, 1);
        ScriptedDialogRunner runner;
        // The text is set directly instead of through Type, which could not empty a field. The OK
        // click must then be refused, leaving the dialog open for the second script.
        runner.Then([&](TForm&) {
            (dialog.*c.field)->SetAsString(c.text);
            dialog.BtnOK->Click();
        });
        runner.Then([&](TForm&) {
            prompter_.Answer(Button::No);
            dialog.BtnSulje->Click();
        });
        dialog.ShowModal();
        ASSERT_FALSE(prompter_.Messages().empty());
        // rfind with position 0 finds the text only at the very start, so this is a prefix check
        // and the message may go on after it.
        EXPECT_EQ(prompter_.Messages()[0].Text.rfind(c.message, 0), 0u) << prompter_.Messages()[0].Text;
        EXPECT_EQ(testsupport::ReadAll(IniSettingsPath()), iniBefore_);
    }
}

// The e-invoice directory starts empty and is the only field touched, so the question appears only
// if this field takes part in the comparison for changes. After No the setting is still empty.
TEST_F(DirectoriesDialog, ChangingOnlyTheEInvoiceDirectoryAsksBeforeClosing) {
    TUIA4Hakemisto dialog(nullptr, 0);
    ScriptedDialogRunner runner;
    runner.Then([&](TForm&) {
        Type(dialog.EditFinv, root_.File("el"));
        prompter_.Answer(Button::No);
        dialog.BtnSulje->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    ASSERT_EQ(prompter_.Messages().size(), 1u);
    EXPECT_EQ(prompter_.Messages()[0].Text, "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_EQ(EInvoiceDir, "");
}

}  // namespace directories_dialog_test
