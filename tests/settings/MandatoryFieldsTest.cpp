// The mandatory fields: twenty-four switches in four keys both ways, bits no
// switch owns dropped, and the dialog driven through its check boxes.
#include <set>
#include <string>
#include <vector>

#include "GroupSettingsFixture.h"
#include "platform/ui/DialogRunner.h"
#include "settings/MandatoryFields.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Pakkentat.h"

namespace groupsettings {
namespace {

using ui::Button;

class MandatoryFieldsStore : public GroupSettings {};
class MandatoryFieldsDialog : public GroupDialog {};

// Setting points at the live global, so this reads the switches as they are at the moment of the
// call. A set makes the comparison independent of the order of the table.
std::set<std::string> SwitchesOn() {
    std::set<std::string> on;
    for (const MandatoryField& field : MandatoryFields())
        if (*field.Setting) on.insert(field.Control);
    return on;
}

TEST_F(MandatoryFieldsStore, EveryStoredFormReadsBackAsEntered) {
    struct Case {
        int32_t key;
        int32_t stored;
        std::set<std::string> on;
        // Differs from stored when the row holds bits that no switch owns, since a save builds the
        // value from the switches alone.
        int32_t savedBack;
    };
    // Each switch owns one bit of its key. 129 is 128 + 1, the contact person and the name. In key
    // 120 the bits 2 to 64 and 256 add up to 382, but 256 has no switch, so six switches come on
    // and 126 is saved back.
    const std::vector<Case> cases = {
        {120, 129, {"CBAsiakasNimi", "CBAsiakasHenkilo"}, 129},
        {118, 1 | 32, {"CBMyyntiMyyja"}, 1},  // 32 belongs to no switch
        {118, 31, {"CBMyyntiMyyja", "CBMyyntiMerkki", "CBMyyntiTapa", "CBMyyntiEhto", "CBMyyntiKulut"}, 31},
        {119,
         127,
         {"CBTuoteNimi", "CBTuoteYks", "CBTuoteHaly", "CBTuoteHinta1", "CBTuoteHylly", "CBTuotePaino",
          "CBTuoteTilavuus"},
         127},
        {119, 32, {"CBTuotePaino"}, 32},
        {120,
         2 | 4 | 8 | 16 | 32 | 64 | 256,
         {"CBAsiakasLahiosoite", "CBAsiakasPostiosoite", "CBAsiakasPuhelin", "CBAsiakasMaksuehto",
          "CBAsiakasLuotto", "CBAsiakasYtunnus"},
         126},
        {121, 15, {"CBMyyjaSukunimi", "CBMyyjaEtunimet", "CBMyyjaPuhelin", "CBMyyjaProvisio"}, 15},
        {121, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " = " + std::to_string(c.stored));
        ClearTables();
        // Every switch on beforehand: the load must clear what is not stored.
        for (const MandatoryField& field : MandatoryFields()) *field.Setting = true;
        // Only this key gets a row. The expected set names no switch of the other three keys, so a
        // missing row must turn its switches off as a stored 0 does.
        StoreInt(c.key, c.stored);
        ASSERT_EQ(LoadDbSettings(1), 0);
        EXPECT_EQ(SwitchesOn(), c.on);
        ASSERT_EQ(SaveDbSettings(1), 0);
        // All four keys are checked, so a switch saved under the wrong key shows up as a value
        // other than 0 there.
        for (int32_t key = 118; key <= 121; ++key) EXPECT_EQ(StoredInt(key), key == c.key ? c.savedBack : 0);
        EXPECT_NE(StoredInt(131), 0);
        // Clears the switches so that the second load has to restore them from the row the save
        // wrote, not from the planted one.
        ResetSettings();
        ASSERT_EQ(LoadDbSettings(1), 0);
        EXPECT_EQ(SwitchesOn(), c.on);
    }
}

TEST_F(MandatoryFieldsDialog, HasFourPagesOfCheckBoxesFilledFromTheSwitches) {
    // Planted before the dialog is built, because its constructor loads the settings. The two bits
    // are the only boxes expected to be checked below.
    StoreInt(120, 129);
    ui::ScriptedDialogRunner runner;
    TUIA4Pakkentat dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Pakolliset kentät");
    EXPECT_EQ(dialog.ActiveControl(), dialog.CheckBox("CBMyyntiMyyja"));
    ASSERT_EQ(dialog.PageControl->PageCount(), 4);
    const char* const pages[] = {"Myyntitilaus", "Tuotekortti", "Asiakaskortti", "Myyjäkortti"};
    const int topics[] = {1380, 1400, 1410, 1420};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog.PageControl->tabText(i).toStdString(), pages[i]);
        // The help topic follows the active page, so each page has to be selected before its topic
        // is read.
        dialog.PageControl->SetActivePageIndex(i);
        EXPECT_EQ(dialog.HelpTopic(), topics[i]);
    }
    for (const MandatoryField& field : MandatoryFields()) {
        ui::TCheckBox* box = dialog.CheckBox(field.Control);
        ASSERT_NE(box, nullptr) << field.Control;
        EXPECT_EQ(box->text().toStdString(), field.Caption);
        EXPECT_EQ(box->Checked(), field.Control == std::string("CBAsiakasNimi") ||
                                      field.Control == std::string("CBAsiakasHenkilo"))
            << field.Control;
    }
    // The box sits in a container of its own on the page, hence two steps up to reach the page.
    // Page 1 is the product card.
    EXPECT_EQ(dialog.CheckBox("CBTuotePaino")->parentWidget()->parentWidget(), dialog.PageControl->widget(1));
}

TEST_F(MandatoryFieldsDialog, ChangingOnlyPainoAsksOnSuljeAndKylläSaves) {
    ui::ScriptedDialogRunner runner;
    TUIA4Pakkentat dialog(nullptr);
    ui::RecordingPrompter& prompter = company_.Messages();
    runner.Then([&](ui::TForm&) {
        dialog.PageControl->SetActivePageIndex(1);
        dialog.CheckBox("CBTuotePaino")->click();
        // Cancel answers the question by staying in the dialog with nothing saved, which is what
        // gives the second script its turn.
        prompter.Answer(Button::Cancel);
        dialog.BtnSulje->Click();
    });
    runner.Then([&](ui::TForm&) {
        // Still open; clicking twice is no change at all.
        dialog.CheckBox("CBMyyjaPuhelin")->click();
        dialog.CheckBox("CBMyyjaPuhelin")->click();
        prompter.Answer(Button::Yes);
        dialog.BtnSulje->Click();
    });
    dialog.ShowModal();
    // A script left over would mean that the dialog closed on Cancel and the second half never
    // ran.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_TRUE(MandatoryProductWeight);
    // The weight box owns bit 32, and no other bit of the key was set.
    EXPECT_EQ(StoredInt(119), 32);
    EXPECT_EQ(StoredInt(121), 0);
}

TEST_F(MandatoryFieldsDialog, TaltioiSavesEveryBoxAndUnchangedSuljeAsksNothing) {
    {
        // The inner block destroys this runner and dialog before the second pair is created.
        ui::ScriptedDialogRunner runner;
        TUIA4Pakkentat dialog(nullptr);
        runner.Then([&](ui::TForm&) {
            for (const char* box : {"CBMyyntiKulut", "CBAsiakasYtunnus", "CBMyyjaEtunimet", "CBTuoteNimi"})
                dialog.CheckBox(box)->click();
            dialog.BtnOK->Click();
        });
        EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    }
    // One box was clicked on each page, so each key holds exactly that box's bit: 16, 1, 64 and 2.
    EXPECT_EQ(StoredInt(118), 16);
    EXPECT_EQ(StoredInt(119), 1);
    EXPECT_EQ(StoredInt(120), 64);
    EXPECT_EQ(StoredInt(121), 2);
    ResetSettings();
    ui::ScriptedDialogRunner runner;
    TUIA4Pakkentat reopened(nullptr);
    EXPECT_TRUE(reopened.CheckBox("CBAsiakasYtunnus")->Checked());
    runner.Then([&](ui::TForm&) { reopened.BtnSulje->Click(); });
    EXPECT_EQ(reopened.ShowModal(), ui::mrCancel);
    // Covers both dialogs: neither the save nor closing without a change may show a message.
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace groupsettings
