// The printing settings dialog driven through its controls: what it saves to
// the settings tables and the settings file, the page it opens on, the rights
// check, the fonts, the label size fields and the print-form choice.
#include <QApplication>
#include <QComboBox>
#include <QPrinterInfo>
#include <QTest>
#include <filesystem>
#include <memory>

#include "common/Ckvl3setup.h"
#include "data/DO3Lomake.h"
#include "forms/TPrintChoiceDialog.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowMessages.h"
#include "settings/PrintingTextsFixture.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Tulostus.h"
#include "support/TempDir.h"

using namespace ui;

namespace printing_dialog_test {

// The dialogs run under the program's own application object.
class SettingsEnvironment : public ::testing::Environment {
  public:
    // The count, name and argument array are static because the Qt application object keeps
    // referring to them as long as it lives. If an application already exists, app_ stays null and
    // TearDown deletes nothing.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "settings_tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) app_ = new TApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    TApplication* app_ = nullptr;
};
// The initializer runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of it; the variable exists just to make the call.
[[maybe_unused]] auto* const settingsEnvironment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

// Replaces the content by real key strokes, so the field's own filtering and change handling run
// as they would for a user. The selection makes the first key overwrite the old text.
void Type(TEntryField* field, const std::string& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
}

class PrintingDialog : public settingstest::SetupTablesTest {
  protected:
    void SetUp() override {
        SetupTablesTest::SetUp();
        // Every test starts in an empty directory of its own, which lets a test check that no
        // settings file was written.
        std::filesystem::current_path(iniDir_.Path());
    }
    void TearDown() override {
        // The form choice and the defaults dialogs are static, and the lambdas set by a test refer
        // to its local variables, so they are removed before those could be called again.
        TUIA4Tulostus::SetFormChoiceWindows({});
        TUIA4Tulostus::SetDefaultsDialogs({}, {});
        SetupTablesTest::TearDown();
    }
    testsupport::CurrentPathGuard cwd_;
    testsupport::TempDir iniDir_{"quorv-ini"};
};

// Both ways in must ask for level 2. When the check refuses, no dialog opens, the call returns 0
// and the queued script is left over.
TEST_F(PrintingDialog, OpensOnTheLabelPageFromTheLabelsAndOnlyWithTheMenusRights) {
    struct Case {
        bool fromLabels;
        bool allowed;
        const char* page;
    };
    for (const Case c :
         {Case{true, true, "Tarra"}, Case{false, true, "Käteislasku"}, Case{true, false, nullptr}}) {
        SCOPED_TRACE(c.page != nullptr ? c.page : "refused");
        ScriptedDialogRunner runner;
        std::string shownPage;
        runner.Then([&](TForm& form) {
            auto& dialog = dynamic_cast<TUIA4Tulostus&>(form);
            shownPage = dialog.PageControl->tabText(dialog.PageControl->currentIndex()).toStdString();
            dialog.BtnSulje->Click();
        });
        // Starts at a value no caller passes, so the check below also fails when the rights were
        // not asked for at all.
        int askedLevel = -1;
        const auto check = [&](int level) {
            askedLevel = level;
            return c.allowed;
        };
        const int result = c.fromLabels ? TUIA4Tulostus::OpenFromLabelList(nullptr, check)
                                        : TUIA4Tulostus::OpenFromMenu(nullptr, check);
        EXPECT_EQ(askedLevel, 2);
        if (c.page != nullptr) {
            EXPECT_EQ(result, mrCancel);
            EXPECT_EQ(shownPage, c.page);
        } else {
            EXPECT_EQ(result, 0);
            // The script is still waiting, which proves that the refused dialog was not shown.
            EXPECT_EQ(runner.PendingScripts(), 1u);
        }
    }
}

// Every document's printer box offers the PDF file printer, and the print
// dialog of the reports too, also where the system has no printer.
TEST_F(PrintingDialog, EveryPrinterChoiceOffersThePdfFilePrinter) {
    TUIA4Tulostus dialog(nullptr);
    for (const char* name :
         {"ComboKatTulostin", "ComboLasTulostin", "ComboLahTulostin", "ComboTilTulostin", "ComboTyoTulostin",
          "ComboTarTulostin", "ComboOstTulostin", "ComboRahTulostin", "ComboKolTulostin"}) {
        auto* box = dialog.findChild<QComboBox*>(name);
        // A name without a box is passed over here; the invoice page's box is required separately
        // below.
        if (box == nullptr) continue;
        EXPECT_GE(box->findText(report::kPdfPrinterName), 0) << name;
    }
    EXPECT_GE(dialog.Control<QComboBox>("ComboLasTulostin")->findText("PDF-tiedosto"), 0);
    TPrintChoiceDialog choice(nullptr, -1, 1);
    EXPECT_GE(choice.ComboTulostin->findText("PDF-tiedosto"), 0);
    // Without a system printer the PDF printer must also be the one already selected. With
    // printers present the selection depends on the machine and is not checked.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        EXPECT_EQ(choice.ComboTulostin->currentText().toStdString(), "PDF-tiedosto");
}

// Fills fields on several pages, saves them with one OK and follows the values into the tables,
// the globals and the settings file, then into a second dialog.
TEST_F(PrintingDialog, SavesWhatIsEnteredToTheTablesAndTheSettingsFile) {
    TUIA4Tulostus dialog(nullptr);
    EXPECT_EQ(dialog.PageControl->PageCount(), 14);
    const char* pages[] = {"Käteislasku", "Kollitarra", "Lasku",     "Lähete",          "Postipakettikortti",
                           "Rahtikirja",  "Raportit",   "Tarra",     "Tilausvahvistus", "Työmääräin",
                           "Ostotilaus",  "Tarjous",    "Sähköinen", "Fontit"};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(dialog.PageControl->tabText(i).toStdString(), pages[i]);
    ScriptedDialogRunner runner;
    runner.Then([&](TForm&) {
        Type(dialog.Field("NumKatLomake"), "3");
        Type(dialog.Field("NumKatLaskukpl"), "2");
        // Decimals are typed with a comma; 12,5 has to come back as 12.5 further down.
        Type(dialog.Field("NumKatAlamarg"), "12,5");
        dialog.Control<TRadioGroup>("RGKatAHinta")->SetItemIndex(1);
        dialog.Control<TCheckBox>("CBKatIbanBic")->click();
        Type(dialog.Field("NumLasYlaosa"), "-2");
        Type(dialog.Field("NumLasAlaosa"), "15");
        Type(dialog.Field("NumLasELaskukpl"), "2");
        dialog.Control<TRadioGroup>("RGLasPeruslomake")->SetItemIndex(2);
        dialog.Control<TRadioGroup>("RGLasFinvoiceversio")->SetItemIndex(1);
        dialog.Control<TCheckBox>("CBLasViivakoodi")->click();
        dialog.Control<TRadioGroup>("RGLahAHinta")->SetItemIndex(3);
        Type(dialog.Field("NumLahVasmarg"), "0,3");
        Type(dialog.Field("NumRahJarjestelnro"), "123");
        Type(dialog.Field("NumKolTarvaaka"), "3");
        Type(dialog.Field("NumKolTarpysty"), "8");
        dialog.Control<TCheckBox>("CBKolToimtapa")->click();
        dialog.Control<QComboBox>("ComboLahTulostin")->setCurrentText("Lähetetulostin");
        Type(dialog.Field("NumRapVasmarg"), "15");
        Type(dialog.Field("NumKuittiFontKoko"), "12");
        dialog.Control<TRadioGroup>("RGSahkotulosmuoto")->SetItemIndex(1);
        // The picture cannot be saved into a missing directory. The macro is joined to the file
        // name as a string literal, so it must be defined as one.
        std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
        EXPECT_TRUE(dialog.grab().save(QUORV_SCREENSHOT_DIR "/printing-settings-dialog.png", "PNG"));
        dialog.BtnOK->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);

    // Form number 3 and 2 copies share one key: 3 * 1000 + 2 = 3002.
    EXPECT_EQ(StoredInt(56), 3002);
    // Lengths are kept in tenths of a millimetre, so 12,5 becomes 125 and takes the upper part of
    // the key, times 10000.
    EXPECT_EQ(StoredInt(59), 125 * 10000 + 1);
    EXPECT_EQ(StoredInt(60), 8);
    // A negative length is stored as 5000 plus its size in tenths: -2 is 20 tenths and becomes
    // 5020. The bottom part of 15 mm is plain 150, so the key holds 50200150.
    EXPECT_EQ(StoredInt(69), 5020 * 10000 + 150);
    EXPECT_EQ(StoredInt(71), 4);
    EXPECT_EQ(StoredInt(72), 2);
    EXPECT_EQ(StoredInt(134), 2);
    EXPECT_EQ(StoredInt(144), 1);
    EXPECT_EQ(StoredInt(74), 3 * 10000);
    EXPECT_EQ(StoredInt(76), 3);
    EXPECT_EQ(StoredInt(139), 123);
    // 3 labels across and 8 down are packed as 3 * 1000 + 8.
    EXPECT_EQ(StoredInt(64), 3008);
    EXPECT_EQ(StoredInt(66), 4);
    EXPECT_EQ(StoredInt(136), 1);
    EXPECT_EQ(StoredInt(108), 14012);
    EXPECT_EQ(StoredText(18), "Arial");
    // Saving updates the values held in memory too, with the sign back in its plain form.
    EXPECT_EQ(PrintLayouts[plInvoice].TopPartSize, -2.0);

    const std::string ini = testsupport::ReadAll(IniSettingsPath());
    // The file is read as raw bytes and holds the ä as the single byte E4, as in Latin-1, while
    // the text was set in the dialog as UTF-8. The h after the escape is no hex digit, so the
    // escape ends where it should.
    EXPECT_NE(ini.find("LAHETETUL=L\xe4hetetulostin"), std::string::npos) << ini;
    EXPECT_NE(ini.find("RAPVASMARG=15"), std::string::npos);
    EXPECT_NE(ini.find("KUITTIFONTKOKO=12"), std::string::npos);

    // Opened again, the dialog shows what was saved.
    ResetSettings();
    // The held values were just reset and nothing is loaded here, so the new dialog has to fetch
    // the saved ones itself.
    TUIA4Tulostus again(nullptr);
    EXPECT_EQ(again.Field("NumLasYlaosa")->AsFloat(), -2.0);
    EXPECT_EQ(again.Field("NumKatAlamarg")->AsFloat(), 12.5);
    EXPECT_EQ(again.Control<TRadioGroup>("RGLahAHinta")->ItemIndex(), 3);
    EXPECT_TRUE(again.Control<TCheckBox>("CBLasViivakoodi")->Checked());
}

// A length has four digits of tenths in its key. 1000 mm would be 10000 and spill into the other
// half; -500 mm would be 5000 + 5000, again 10000, which is why the range ends at -499,9.
TEST_F(PrintingDialog, AValueItsKeyCannotHoldIsRefusedOnItsPageAndNothingIsSaved) {
    struct Case {
        const char* field;
        const char* text;
        // A pointer to member, because the table is built before any dialog exists; it is applied
        // to the dialog of the current case below.
        QWidget* TUIA4Tulostus::*page;
        const char* message;
    };
    const Case cases[] = {
        {"NumLahVasmarg", "1000", &TUIA4Tulostus::TabSivu4,
         "Lähete: Vasen marginaali mm pitää olla välillä 0,0 - 999,9 mm."},
        {"NumTarjYlaosa", "-500", &TUIA4Tulostus::TabSivu13,
         "Tarjous: Yläosan koko mm pitää olla välillä -499,9 - 500,0 mm."},
        {"NumKolTarvaaka", "-3", &TUIA4Tulostus::TabSivu2,
         "Kollitarra: Tarroja kpl vaaka ei voi olla negatiivinen."},
        {"NumRapVasmarg", "-1", &TUIA4Tulostus::TabSivu8,
         "Raportit: Vasen marginaali mm ei voi olla negatiivinen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The company and its messages are shared by the cases, and the text is checked at index
        // 0, so earlier messages must go.
        company_.Messages().Reset();
        TUIA4Tulostus dialog(nullptr);
        ScriptedDialogRunner runner;
        runner.Then([&](TForm&) {
            Type(dialog.Field(c.field), c.text);
            // Leaves the page of the bad value first, so that finding it active later proves that
            // the refusal went back to it.
            dialog.PageControl->SetActivePage(dialog.TabSivu1);
            dialog.BtnOK->Click();
        });
        // The refused OK keeps the dialog open, so a second script runs within the same ShowModal.
        // The bad entry is still unsaved, and No answers the question on closing.
        runner.Then([&](TForm&) {
            EXPECT_EQ(dialog.PageControl->ActivePage(), dialog.*c.page);
            company_.Messages().Answer(Button::No);
            dialog.BtnSulje->Click();
        });
        dialog.ShowModal();
        ASSERT_GE(company_.MessageTexts().size(), 1u);
        EXPECT_EQ(company_.MessageTexts()[0], c.message);
        // The check comes before any writing: neither the table nor the settings file may hold
        // part of the entries.
        EXPECT_EQ(StoredRows("SETUPINT"), 0);
        EXPECT_FALSE(std::filesystem::exists(IniSettingsPath()));
    }
}

TEST_F(PrintingDialog, ChangingOnlyTheEInvoiceCopiesAsksBeforeClosing) {
    TUIA4Tulostus dialog(nullptr);
    ScriptedDialogRunner runner;
    runner.Then([&](TForm&) {
        Type(dialog.Field("NumLasELaskukpl"), "3");
        // Cancel keeps the dialog open with its change, which is why the second script is reached
        // and the question appears twice.
        company_.Messages().Answer(Button::Cancel);
        dialog.BtnSulje->Click();
    });
    runner.Then([&](TForm&) {
        company_.Messages().Answer(Button::No);
        dialog.BtnSulje->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    ASSERT_EQ(company_.MessageTexts().size(), 2u);
    EXPECT_EQ(company_.MessageTexts()[0], "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_EQ(StoredRows("SETUPINT"), 0);
}

TEST_F(PrintingDialog, FontButtonsCarryTheStyleAndKeepItWhenAcceptedUnchanged) {
    DocFontStyles[0] = 1;  // company name bold
    DocFontStyles[5] = 2;  // customer name italic
    ReportDataFont = "Arial";
    // The styles are saved and the held values reset, so the buttons below have to show what was
    // read back from the tables.
    ASSERT_EQ(SaveDbSettings(6), 0);
    ResetSettings();
    TUIA4Tulostus dialog(nullptr);
    std::vector<TFontChoice> shown;
    // Takes the place of the real font dialog: it receives the current font, may change it, and
    // returns true for accepted or false for cancelled.
    dialog.FontDialog1 = [&](TFontChoice& choice) {
        shown.push_back(choice);
        return true;  // accepted as shown
    };
    dialog.Control<TButton>("SBDocYritys")->Click();
    dialog.Control<TButton>("SBDocAsiak")->Click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].Bold);
    EXPECT_FALSE(shown[0].Italic);
    EXPECT_TRUE(shown[1].Italic);
    EXPECT_FALSE(shown[1].Bold);
    EXPECT_EQ(shown[0].Size, 14);

    // A cancelled font dialog changes nothing; a report font chosen is saved.
    dialog.FontDialog1 = [](TFontChoice&) { return false; };
    // Cancelled without touching the choice; the stored styles below show that nothing else moved.
    dialog.Control<TButton>("SBDocNorm")->Click();
    dialog.FontDialog1 = [](TFontChoice& choice) {
        choice.Name = "Courier New";
        choice.Size = 9;
        choice.Bold = true;
        return true;
    };
    dialog.Control<TButton>("SBRapDatafont")->Click();
    EXPECT_EQ(dialog.Field("EditRapDatafontName")->AsString(), "Courier New");
    ScriptedDialogRunner runner;
    runner.Then([&](TForm&) { dialog.BtnOK->Click(); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // Two styles share one key. Bold (1) for font 0 is the thousands half of key 111, 1 * 1000 +
    // 0, and italic (2) for font 5 is the low half of key 113, 0 * 1000 + 2.
    EXPECT_EQ(StoredInt(111), 1000);
    EXPECT_EQ(StoredInt(113), 2);
    EXPECT_EQ(ReportDataFont, "Courier New");
    EXPECT_EQ(ReportDataFontSize, 9);
    const std::string ini = testsupport::ReadAll(IniSettingsPath());
    EXPECT_NE(ini.find("RAPDATAFONT=Courier New"), std::string::npos);
}

TEST_F(PrintingDialog, TheLabelSizeFieldsAreOpenOnlyForOneLabelAcrossAndDown) {
    // Saved through the tables, so the dialog opens on 3 by 8 labels and starts with the size
    // fields locked.
    ParcelLabelsAcross = 3;
    ParcelLabelsDown = 8;
    ASSERT_EQ(SaveDbSettings(6), 0);
    TUIA4Tulostus dialog(nullptr);
    EXPECT_FALSE(dialog.Field("NumKolTarraleveys")->isEnabled());
    EXPECT_FALSE(dialog.Field("NumKolTarrakorkeus")->isEnabled());
    dialog.Show();
    dialog.PageControl->SetActivePage(dialog.TabSivu2);
    Type(dialog.Field("NumKolTarvaaka"), "1");
    // Return finishes the entry; the size fields are checked after that and not while typing.
    QTest::keyClick(dialog.Field("NumKolTarvaaka"), Qt::Key_Return);
    // One label across is not enough while there are still 8 down; both counts have to be 1.
    EXPECT_FALSE(dialog.Field("NumKolTarraleveys")->isEnabled());
    Type(dialog.Field("NumKolTarpysty"), "1");
    QTest::keyClick(dialog.Field("NumKolTarpysty"), Qt::Key_Return);
    EXPECT_TRUE(dialog.Field("NumKolTarraleveys")->isEnabled());
    EXPECT_TRUE(dialog.Field("NumKolTarrakorkeus")->isEnabled());
    dialog.hide();
}

// A stand-in for the print-form list: remembers how it was opened, and offers
// a chosen form as its current row.
class FakeFormList : public TForm {
  public:
    FakeFormList(TForm* owner, int printType, int formNumber)
        : TForm(owner), PrintType(printType), FormNumber(formNumber) {}
    int PrintType;
    int FormNumber;
    // The number handed over on acceptance; the test sets it to play the user's choice.
    int CurrentForm = 0;
};

// The page that is active when a form is accepted gets the number, not the page whose button
// opened the list. The test moves between pages while a list is open to tell the two apart.
TEST_F(PrintingDialog, TheFormChoiceListsThePagesPrintTypeAndFillsTheActivePage) {
    std::vector<FakeFormList*> created;
    TUIA4Tulostus::SetFormChoiceWindows({[&](TForm* owner, int type, int number) {
                                             // The vector just remembers the windows for the
                                             // checks; its size shows how many were really opened.
                                             created.push_back(new FakeFormList(owner, type, number));
                                             return created.back();
                                         },
                                         [](TForm* list) -> std::unique_ptr<DA3QuorvObj> {
                                             auto form = std::make_unique<DO3Lomake>(2);
                                             // Read when the dialog asks for the selection, so
                                             // CurrentForm has to be set before the accept message
                                             // is sent.
                                             form->LOMAKENO = static_cast<FakeFormList*>(list)->CurrentForm;
                                             return form;
                                         }});
    PrintLayouts[plCashInvoice].FormNumber = 4;
    ASSERT_EQ(SaveDbSettings(6), 0);
    TUIA4Tulostus dialog(nullptr);

    // The cash-invoice button lists cash-invoice forms; the menu, invoice forms.
    dialog.Control<TButton>("SBKatlasku")->Click();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->PrintType, 8);
    EXPECT_EQ(created[0]->FormNumber, 4);
    // While it is open another page's button only shows the same window.
    dialog.PageControl->SetActivePage(dialog.TabSivu3);
    dialog.Control<TButton>("SBLasku")->Click();
    EXPECT_EQ(created.size(), 1u);
    EXPECT_EQ(dialog.FormChoice(), created[0]);
    // Accepted while the "Raportit" page is active: no form number changes.
    created[0]->CurrentForm = 7;
    dialog.PageControl->SetActivePage(dialog.TabSivu8);
    // Plays the list's own message. 220 is the lookup id of the print-form list, and the dialog
    // answers it by asking for the selected object.
    SendMessage(&dialog, kMsgLookupAccepted, 220, 0);
    EXPECT_EQ(dialog.FormChoice(), nullptr);
    // The 4 loaded from the settings stays although form 7 was accepted, because the active page
    // has no form number to fill.
    EXPECT_EQ(dialog.Field("NumKatLomake")->AsInteger(), 4);
    EXPECT_EQ(dialog.Field("NumLasLomake")->AsInteger(), 0);

    dialog.PageControl->SetActivePage(dialog.TabSivu1);
    dialog.MenuMuokkaaClick();
    ASSERT_EQ(created.size(), 2u);
    // The menu lists type 2 even on the cash-invoice page, where the button above opened type 8.
    EXPECT_EQ(created[1]->PrintType, 2);
    // The list was opened from the first page, but the number has to land on the invoice page that
    // is active now.
    dialog.PageControl->SetActivePage(dialog.TabSivu3);
    created[1]->CurrentForm = 6;
    SendMessage(&dialog, kMsgLookupAccepted, 220, 0);
    EXPECT_EQ(dialog.Field("NumLasLomake")->AsInteger(), 6);

    // Other lookups are not ours; a closed list is forgotten.
    dialog.PageControl->SetActivePage(dialog.TabSivu8);
    dialog.MenuMuokkaaClick();
    EXPECT_EQ(created.size(), 2u);  // no print type on "Raportit"
    dialog.PageControl->SetActivePage(dialog.TabSivu4);
    dialog.MenuMuokkaaClick();
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(created[2]->PrintType, 1);
    // Another lookup id must leave the open list alone; the closing message below then clears it
    // without taking a form.
    SendMessage(&dialog, kMsgLookupAccepted, 3, 0);
    EXPECT_EQ(dialog.FormChoice(), created[2]);
    SendMessage(&dialog, kMsgChildClosed, 220, 0);
    EXPECT_EQ(dialog.FormChoice(), nullptr);

    // Coming back to the dialog closes an open choice window.
    dialog.MenuMuokkaaClick();
    ASSERT_EQ(created.size(), 4u);
    EXPECT_TRUE(created[3]->isVisible());
    // Activation is sent by hand, so the test does not depend on a window manager. sendEvent
    // delivers it before returning, so an event on the stack will do.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dialog, &activate);
    EXPECT_FALSE(created[3]->isVisible());
}

// Each button calls its dialog from within the click, without this dialog being shown or saved,
// and the order of the entries shows which button ran which.
TEST_F(PrintingDialog, TheDefaultsButtonsRunTheirDialogsAtOnce) {
    std::vector<std::string> runs;
    TUIA4Tulostus::SetDefaultsDialogs([&](TForm*) { runs.push_back("rahtikirja"); },
                                      [&](TForm*) { runs.push_back("kollitarra"); });
    TUIA4Tulostus dialog(nullptr);
    dialog.Control<TButton>("BtnRahOletus")->Click();
    dialog.Control<TButton>("BtnKolOletus")->Click();
    EXPECT_EQ(runs, (std::vector<std::string>{"rahtikirja", "kollitarra"}));
}

}  // namespace printing_dialog_test
