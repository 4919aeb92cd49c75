// The texts dialog driven through its line editors: lines saved under their
// keys, line lengths, over-long stored texts shown cut, and the close check.
#include <QTest>

#include "platform/ui/DialogRunner.h"
#include "settings/PrintingTextsFixture.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Tekstit.h"

using namespace ui;

namespace text_dialog_test {

using TextDialog = settingstest::SetupTablesTest;

// Selecting everything first makes the key clicks replace what the field held. The text arrives as
// key events, so it passes through the field's own key handling.
void Type(TEntryField* field, const std::string& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
}

TEST_F(TextDialog, LinesTypedAreSavedUnderTheirKeys) {
    // Stored before the dialog is constructed, because the check on Lines[7] below reads the value
    // before ShowModal has run.
    StoreText(137, "vanha");
    TUIA4Tekstit dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Tekstit");
    EXPECT_EQ(dialog.PageControl->PageCount(), 7);
    EXPECT_EQ(dialog.PageControl->tabText(0).toStdString(), "Huomautustekstit");
    EXPECT_EQ(dialog.SimpleArrayLahetetek->Lines.size(), 8u);
    EXPECT_EQ(dialog.SimpleArrayLahetetek->Lines[7]->AsString(), "vanha");
    EXPECT_FALSE(dialog.CBLisateksti->Checked());
    ScriptedDialogRunner runner;
    // The script is queued before ShowModal, which does not return until the dialog has closed.
    runner.Then([&](TForm&) {
        for (int i = 0; i < 8; ++i)
            Type(dialog.SimpleArrayLahetetek->Lines[i], "Lahete " + std::to_string(i + 1));
        Type(dialog.SimpleArrayPakettisis->Lines[0], std::string(30, 'p'));
        Type(dialog.SimpleArrayHuomtek2->Lines[4], std::string(120, 'h'));
        Type(dialog.EditLisateksti, std::string(90, 'k'));
        dialog.CBLisateksti->click();
        Type(dialog.SimpleArrayFactoringtek->Lines[5], "Factoring");
        dialog.BtnOK->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // The keys of the eight lines are not consecutive: Lines[2] is key 39 and Lines[3] is key 133,
    // so Lines[7] ends at 137.
    const int32_t keys[] = {37, 38, 39, 133, 134, 135, 136, 137};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(StoredText(keys[i]), "Lahete " + std::to_string(i + 1));
    // Each text was typed longer than its field: 30 characters come back as 25, 120 as 110 and 90
    // as 80.
    EXPECT_EQ(StoredText(43), std::string(25, 'p'));
    EXPECT_EQ(StoredText(33), std::string(110, 'h'));
    EXPECT_EQ(StoredText(57), std::string(80, 'k'));
    EXPECT_EQ(StoredInt(114), 1);
    EXPECT_EQ(StoredText(145), "Factoring");
}

TEST_F(TextDialog, AStoredTextLongerThanItsLineIsShownCut) {
    StoreText(24, std::string(130, 'a'));
    StoreText(52, std::string(40, 'b'));
    TUIA4Tekstit dialog(nullptr);
    EXPECT_EQ(dialog.SimpleArrayHuomtek1->Lines[0]->AsString(), std::string(110, 'a'));
    EXPECT_EQ(dialog.SimpleArrayPakettisis->Lines[9]->AsString(), std::string(25, 'b'));
    // The limit counts characters. These letters take two bytes each in UTF-8, so a cut after 4
    // bytes would leave only two of them.
    EXPECT_EQ(TUIA4Tekstit::TextToLine("äöåäöå", 4), "äöåä");
}

TEST_F(TextDialog, EditingOnlyTheFactoringTextAsksBeforeClosing) {
    TUIA4Tekstit dialog(nullptr);
    ScriptedDialogRunner runner;
    runner.Then([&](TForm&) {
        dialog.PageControl->SetActivePage(dialog.TabSivu7);
        Type(dialog.SimpleArrayFactoringtek->Lines[0], "x");
        // The answer is set before the click because the question comes up while Click is still
        // running. Yes saves the text, yet ShowModal still returns mrCancel.
        company_.Messages().Answer(Button::Yes);
        dialog.BtnSulje->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(company_.MessageTexts()[0], "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_EQ(StoredText(140), "x");
}

}  // namespace text_dialog_test
