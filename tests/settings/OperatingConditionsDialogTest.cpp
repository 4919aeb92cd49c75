// The operating-conditions dialog: its controls pack into the settings keys of groups 4
// and 10 as a table of cases, values come back on the next load (halves kept when 0
// keep their held value), and a change asks before closing.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "SettingsWindowSupport.h"
#include "common/Ckvl4struc.h"
#include "data/TDB3Setupasc.h"
#include "data/TDB3Setupint.h"
#include "dbengine/components/TQDBQuery.h"
#include "platform/ui/DialogRunner.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Toiminehto.h"

namespace settingstest {
namespace {

class OperatingConditions : public ::testing::Test {
  protected:
    // The current directory moves to a temporary one before the settings are reset and the company
    // is opened, so files written by a relative name land there.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(ini_.Path());
        Reset();
        ASSERT_TRUE(datatest::CreateFromDefinitions(
            company_, {&TDB3Setupasc::Definition(), &TDB3Setupint::Definition()},
            datatest::SetupseqTable(1000, 1)));
        company_.Open(2, 5);
    }
    void TearDown() override {
        // The settings are globals that outlive the fixture, so they go back to their defaults for
        // the next test. The old directory is restored before ini_ is destroyed.
        ProcessEvents();
        InitSettingsDefaults();
        std::filesystem::current_path(previous_);
    }
    // Start values, the test company's directories kept.
    void Reset() {
        // Copied by value, since the reset below works on these same globals.
        const std::string data = SalesDataDir, work = WorkDir;
        InitSettingsDefaults();
        SalesDataDir = data;
        WorkDir = work;
    }
    // A key without a row reads as 0, which the last test relies on to show that nothing was
    // stored.
    int32_t StoredInt(int key) {
        return company_.Value("SELECT ARVO FROM SETUPINT WHERE KENTTAID = " + std::to_string(key));
    }
    // The query has to name the company's own session and database to reach its tables. A missing
    // row gives an empty text, the same as a stored empty one.
    std::string StoredText(int key) {
        qdb::TQDBQuery query;
        query.SetSessionName(company_.Database().KVLDB->SessionName());
        query.SetDatabaseName(company_.Database().KVLDB->DatabaseName());
        query.SetSQL("SELECT ARVO FROM SETUPASC WHERE KENTTAID = " + std::to_string(key));
        query.Open();
        return query.IsEmpty() ? "" : query.Fields().Fields(0)->AsString();
    }
    // Runs the dialog modally with the script.
    void RunDialog(const std::function<void(TUIA4Toiminehto&)>& script) {
        std::unique_ptr<TUIA4Toiminehto> dialog(ui::CreateForm<TUIA4Toiminehto>(nullptr));
        ui::ScriptedDialogRunner runner;
        // The cast is to a reference, so a different form throws instead of handing the script a
        // null.
        runner.Then([&](ui::TForm& form) { script(dynamic_cast<TUIA4Toiminehto&>(form)); });
        dialog->ShowModal();
        // Proves that the script ran; otherwise its expectations would be skipped without a
        // failure.
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }

    std::filesystem::path previous_;
    testsupport::TempDir ini_{"quorv-ini"};
    datatest::TestCompanyDatabase company_;
};

TEST_F(OperatingConditions, AnEmptyDatabaseShowsTheHeldDefaults) {
    RunDialog([](TUIA4Toiminehto& d) {
        EXPECT_TRUE(d.CBTilattuMaara->Checked());
        EXPECT_FALSE(d.CBKaytRajoitus->Checked());
        EXPECT_EQ(d.NumTuotenumpit->AsInteger(), 24);
        // The value 24 is shown although the field is disabled while CBKaytRajoitus is unchecked.
        EXPECT_FALSE(d.NumTuotenumpit->isEnabled());
        EXPECT_EQ(d.NumMyyndesim->AsInteger(), 2);
        EXPECT_EQ(d.NumOstodesim->AsInteger(), 2);
        EXPECT_EQ(d.RGPankkiviite->ItemIndex(), 0);
        EXPECT_TRUE(d.CBOnkoEntTab->Checked());
        d.BtnSulje->Click();
    });
}

TEST_F(OperatingConditions, ControlsPackIntoTheirKeysAndComeBack) {
    // Set enters the values, Key and Stored give the row expected after OK, and Shown reads the
    // controls once the settings have been loaded again.
    struct Case {
        const char* What;
        std::function<void(TUIA4Toiminehto&)> Set;
        int Key;
        int32_t Stored;
        std::function<bool(TUIA4Toiminehto&)> Shown;
    };
    // The sign covers the whole pair: 5002 is 5 * 1000 + 2, so the dialog must show index 2 and
    // keep the 5. Choosing index 4 then stores 5 * 1000 + 4 = 5004, without the sign.
    company_.Exec("INSERT INTO SETUPINT (KENTTAID, ARVO) VALUES (52, -5002)");
    const std::vector<Case> cases = {
        {"switches, 512 inverted",
         [](TUIA4Toiminehto& d) {
             d.CBAsiaksaldTark->SetChecked(true);
             d.CBKaytRajoitus->SetChecked(true);
             // Clearing this box is what sets 512; the other two boxes add their bits when
             // checked, giving 545 in all.
             d.CBTilattuMaara->SetChecked(false);
         },
         46, 1 + 32 + 512,
         [](TUIA4Toiminehto& d) { return d.CBKaytRajoitus->Checked() && !d.CBTilattuMaara->Checked(); }},
        {"backup interval", [](TUIA4Toiminehto& d) { Type(d.NumVarkopvali, "14"); }, 47, 14,
         [](TUIA4Toiminehto& d) { return d.NumVarkopvali->AsInteger() == 14; }},
        {"invoice date and reference basis",
         [](TUIA4Toiminehto& d) {
             // Two radio groups share key 49: index 1 goes in as thousands and index 3 as the
             // rest, 1 * 1000 + 3 = 1003. Key 53 is packed the same way, 1 and 2 giving 1002.
             d.RGLaskupaiva->SetItemIndex(1);
             d.RGPankkiviite->SetItemIndex(3);
         },
         49, 1003, [](TUIA4Toiminehto& d) { return d.RGPankkiviite->ItemIndex() == 3; }},
        {"reference file limits", [](TUIA4Toiminehto& d) { Type(d.NumKtlyla, "999999"); }, 51, 999999,
         [](TUIA4Toiminehto& d) { return d.NumKtlyla->AsInteger() == 999999; }},
        {"factoring company kept, row collection from a negative pair",
         [](TUIA4Toiminehto& d) {
             EXPECT_EQ(d.RGRivikeraily->ItemIndex(), 2);
             d.RGRivikeraily->SetItemIndex(4);
         },
         52, 5004, [](TUIA4Toiminehto& d) { return d.RGRivikeraily->ItemIndex() == 4; }},
        {"sales accounts and barcode",
         [](TUIA4Toiminehto& d) {
             d.RGMyyntitili->SetItemIndex(1);
             d.RGViivakoodi->SetItemIndex(2);
         },
         53, 1002, [](TUIA4Toiminehto& d) { return d.RGViivakoodi->ItemIndex() == 2; }},
        {"sales decimals 0 stored, held 2 shown again",
         [](TUIA4Toiminehto& d) {
             // The purchase decimals fill the low half of key 55, so 0 and 3 store plain 3. On
             // loading, the sales half of 0 does not replace the held default, and the field shows
             // 2 again.
             Type(d.NumMyyndesim, "0");
             Type(d.NumOstodesim, "3");
         },
         55, 3,
         [](TUIA4Toiminehto& d) {
             return d.NumMyyndesim->AsInteger() == 2 && d.NumOstodesim->AsInteger() == 3;
         }},
        {"delivery note date", [](TUIA4Toiminehto& d) { d.RGLahetepaiva->SetItemIndex(1); }, 133, 1000,
         [](TUIA4Toiminehto& d) { return d.RGLahetepaiva->ItemIndex() == 1; }},
        {"cash quantity decimals", [](TUIA4Toiminehto& d) { Type(d.NumKassadesim, "3"); }, 132, 3,
         [](TUIA4Toiminehto& d) { return d.NumKassadesim->AsInteger() == 3; }},
    };
    RunDialog([&](TUIA4Toiminehto& d) {
        // Every case is entered in one dialog and saved by one OK, so the rows also show that the
        // controls of one key leave the other keys alone.
        for (const Case& c : cases) c.Set(d);
        Type(d.EditRivkerteksti, "Toimitettu");
        d.BtnOK->Click();
    });
    for (const Case& c : cases) EXPECT_EQ(StoredInt(c.Key), c.Stored) << c.What;
    EXPECT_EQ(StoredText(56), "Toimitettu");

    // Drops the values held in memory, so what the second dialog shows has to come from the
    // tables.
    Reset();
    ASSERT_EQ(LoadDbSettings(10), 0);
    RunDialog([&](TUIA4Toiminehto& d) {
        for (const Case& c : cases) EXPECT_TRUE(c.Shown(d)) << c.What;
        EXPECT_EQ(d.EditRivkerteksti->AsString(), "Toimitettu");
        // Compared with the global instead of a fixed value, as no case above changes this box.
        EXPECT_FALSE(d.CBOnkoEntTab->Checked() != EnterAsTab);
        d.BtnSulje->Click();
    });
    // The messages are not reset between the two dialogs, so this covers the saving run as well as
    // the unchanged one.
    EXPECT_TRUE(company_.MessageTexts().empty()) << "nothing changed, nothing asked";
}

TEST_F(OperatingConditions, ChangingOnlyTheBackupIntervalAsksBeforeClosing) {
    // The answer is set beforehand because the question appears inside the click on BtnSulje,
    // before that call returns.
    company_.Messages().Answer(ui::Button::No);
    RunDialog([](TUIA4Toiminehto& d) {
        Type(d.NumVarkopvali, "7");
        d.BtnSulje->Click();
    });
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Muutokset taltioimatta, taltioidaanko ?"});
    EXPECT_EQ(StoredInt(47), 0) << "No stores nothing";
}

}  // namespace
}  // namespace settingstest
