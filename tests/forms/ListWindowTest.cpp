// The list side of the list/edit window protocol, driven offscreen over the currency
// table: one editor at a time, the save key, the delete question and soft delete, a
// delete that fails, the window's place, rights, type-to-search and the guards for
// messages that find no edit window.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "CurrencyWindows.h"
#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "data/DO3Kayttooikeus.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBSession.h"
#include "forms/TKVL3Tilaus.h"
#include "forms/TPrintChoiceDialog.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"

namespace formstest {
namespace {

// Default rights, used together with user level 0 to put the shared session back after a test has
// limited it.
const DO3Kayttooikeus kAllRights;

using ListWindow4 = CurrencyDatabase;

// The sort order is applied before the window is activated, so the rows are in place when the
// first key arrives. The list has no owner and lives as long as the caller's pointer.
std::unique_ptr<ValuuttaList4> OpenList4(uint8_t lookupMode = 0) {
    std::unique_ptr<ValuuttaList4> list(ui::CreateForm<ValuuttaList4>(nullptr, lookupMode));
    list->ApplySortOrder();
    Activate(*list);
    return list;
}

TEST_F(ListWindow4, InsertTwiceGivesOneEditorAndTheSaveKeySavesAndPreparesTheNext) {
    auto list = OpenList4();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<ValuuttaEdit4&>(form);
        EXPECT_EQ(editor.BtnPer->Caption(), "Sulje Esc");
        // A new record has no neighbours to move to, so the next button is off in add mode.
        EXPECT_FALSE(editor.BtnSeur->isEnabled());
        Activate(*list);
        // Three ways to the same command, by key, menu and toolbar. The guard has to hold for each
        // of them, not just for the shortcut.
        Key(*list, Qt::Key_Insert);
        list->MenuMLisaa->Click();
        list->TBLisaa->Click();
        EXPECT_EQ(list->EditorsMade, 1) << "a second add while an editor is open does nothing";
        EXPECT_EQ(list->EditForm(), &editor);

        // The focus was moved to the list for the second add, so the editor is activated again
        // before F9 is sent to it.
        Activate(editor);
        QTest::keyClicks(editor.Fields.Code, "NOK");
        QTest::keyClicks(editor.Fields.Name, "Norjan kruunu");
        Key(editor, Qt::Key_F9);
        EXPECT_EQ(editor.Fields.Code->AsString(), "") << "add mode stays open on an empty record";
        EXPECT_EQ(editor.Caption(), "Uusi valuutta");
        EXPECT_FALSE(editor.IsModified());
    });
    Key(*list, Qt::Key_Insert);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(list->EditForm(), nullptr);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VALUUTTA WHERE VALUUTTATUNNUS = 'NOK' AND TILA = 0"), 1);
    // The test gives no id; the save supplies 100, which is not simply the next number after the
    // three rows already there.
    EXPECT_EQ(Value("SELECT VALUUTTAID FROM VALUUTTA WHERE VALUUTTATUNNUS = 'NOK'"), 100);
    // Three rows and the new one: the open list shows the added row without being reopened.
    EXPECT_EQ(list->Table().KVLTable->RecordCount(), 4);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ListWindow4, EnterOpensTheRowAndTheSaveKeySavesAndCloses) {
    auto list = OpenList4();
    // The list is placed on SEK, id 2, so the checks do not rest on whichever row happens to come
    // first.
    list->FindCode("SEK");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<ValuuttaEdit4&>(form);
        EXPECT_EQ(editor.Fields.Code->AsString(), "SEK");
        EXPECT_EQ(editor.Caption(), "Valuutta SEK");
        EXPECT_EQ(list->Table().KVLTable->State(), vcl::dsEdit) << "the row is held while it is shown";
        Activate(editor);
        editor.Fields.Name->selectAll();
        QTest::keyClicks(editor.Fields.Name, "Kruunu");
        Key(editor, Qt::Key_F9);
        // The result is mrCancel although the change was saved. The modal result therefore does
        // not tell whether anything was written; the database checks below do.
        EXPECT_EQ(editor.ModalResult(), ui::mrCancel) << "a saved change closes the editor";
    });
    Key(*list, Qt::Key_Return);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(list->Table().KVLTable->State(), vcl::dsBrowse);
    // Both the name and the id are in the condition, so a save that wrote the name to another row
    // would count 0.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VALUUTTA WHERE VALUUTTANIMI = 'Kruunu' AND VALUUTTAID = 2"), 1);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ListWindow4, DeleteAsksAndDeletesSoftlyOnlyOnYes) {
    auto list = OpenList4();
    list->FindCode("SEK");
    // The answer has to be ready before the key, since the question is put while the key is
    // handled. The exact text is compared, and it is the only message.
    company_.Messages().Answer(ui::Button::No);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(Texts(), std::vector<std::string>{"Valuutta ollaan poistamassa\nOletko varma ?"});
    EXPECT_EQ(list->LastDeleteResult, 1);
    EXPECT_EQ(Value("SELECT TILA FROM VALUUTTA WHERE VALUUTTAID = 2"), 0);

    company_.Messages().Answer(ui::Button::Yes);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(list->LastDeleteResult, 0);
    // Deleting writes the row's own id into TILA: row 2 goes from 0 to 2. A 0 means active, so any
    // row with a positive id counts as deleted after this.
    EXPECT_EQ(Value("SELECT TILA FROM VALUUTTA WHERE VALUUTTAID = 2"), 2)
        << "the row keeps its place, TILA its id";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VALUUTTA"), 3);
    EXPECT_EQ(list->Table().KVLTable->RecordCount(), 2) << "the list shows active rows only";
}

TEST_F(ListWindow4, DeleteOnAnEmptyListAsksNothing) {
    // Marks each row as deleted in the same way the list does, by its own id. The table keeps its
    // rows while the list finds none.
    company_.Exec("UPDATE VALUUTTA SET TILA = VALUUTTAID");
    auto list = OpenList4();
    EXPECT_FALSE(list->MenuMPoista->Enabled());
    // Called directly because the menu is disabled and would not lead here. The method must notice
    // the empty list itself, before it asks anything.
    list->DeleteWithWarning();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(list->LastDeleteResult, 1);
}

// A second workstation, as a second session of this process.
struct OtherWorkstation {
    // The session and the database get their names before the table refers to them, and the table
    // is opened last, when it can find its way through them. The directory is the company's, so
    // both sessions work on the same files and meet each other's locks.
    explicit OtherWorkstation(const std::string& directory) : database(&session) {
        session.SetSessionName("Toinen");
        database.SetDatabaseName("Toinen");
        database.SetDirectory(directory);
        table.SetSessionName("Toinen");
        table.SetDatabaseName("Toinen");
        table.SetTableName("VALUUTTA");
        table.Open();
    }
    // The order of the members matters: the database is built with a pointer to the session, so
    // the session must be made first and destroyed last.
    qdb::TQDBSession session;
    qdb::TQDBDatabase database;
    qdb::TQDBTable table;
};

TEST_F(ListWindow4, AConfirmedDeleteThatFailsSaysSoAndLeavesTheList) {
    auto list = OpenList4();
    list->FindCode("SEK");
    OtherWorkstation other(company_.Directory());
    // An assertion, because without the right row the lock would land elsewhere and the delete
    // below would succeed.
    ASSERT_TRUE(other.table.Locate("VALUUTTAID", vcl::Variant(int32_t(2)), {}));
    // Edit holds the row from the other session until Cancel. The delete that follows runs into
    // that lock, not into a refused question.
    other.table.Edit();

    company_.Messages().Answer(ui::Button::Yes);
    list->MenuMPoista->Click();
    EXPECT_EQ(list->LastDeleteResult, 1);
    const std::vector<std::string> texts = Texts();
    // The first text is the delete question and the second the lock message. Exactly two means
    // that no general failure text is added to the specific one.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], kRowLockedText) << "the locked row is named, once";
    EXPECT_EQ(list->Table().KVLTable->State(), vcl::dsBrowse);
    EXPECT_EQ(list->Table().GetFieldInt("VALUUTTAID"), 2) << "the list stays on the row";
    EXPECT_EQ(list->Table().KVLTable->RecordCount(), 3);
    other.table.Cancel();
    // Read after the other session has let go, so this is the stored value: the failed delete left
    // TILA at 0.
    EXPECT_EQ(Value("SELECT TILA FROM VALUUTTA WHERE VALUUTTAID = 2"), 0);
}

TEST_F(ListWindow4, TheWindowsPlaceAndSizeComeBackFromTheStateStore) {
    {
        // The first list lives in a block of its own and is closed and destroyed before the second
        // is made. The place can then only come from what was stored.
        auto list = OpenList4();
        list->SetBounds(40, 60, 520, 330);
        list->Close();
    }
    auto again = OpenList4();
    EXPECT_EQ(again->geometry(), QRect(40, 60, 520, 330));
}

TEST_F(ListWindow4, RightsAboveTheAddLevelLeaveOnlyShowing) {
    DO3Kayttooikeus rights;
    // The user's level 5 is compared with each limit. It is above 3 and 2, so adding and deleting
    // are off. It is not above 9, so the modify command stays enabled, but under the caption for
    // showing.
    rights.AddLevel = 3;
    rights.ModifyLevel = 9;
    rights.DeleteLevel = 2;
    // The rights and the user belong to the current session, which the tests share, so they are
    // set before the list is opened and put back before the test ends.
    CKVL3Istunto::Current().Rights().Assign(&rights);
    CKVL3Istunto::Current().User().Level = 5;
    auto list = OpenList4();
    EXPECT_FALSE(list->MenuMLisaa->Enabled());
    EXPECT_FALSE(list->TBLisaa->isEnabled());
    EXPECT_EQ(list->MenuMMuuta->Caption(), "&Näytä");
    EXPECT_TRUE(list->MenuMMuuta->Enabled());
    EXPECT_FALSE(list->MenuMPoista->Enabled());
    CKVL3Istunto::Current().User().Level = 0;
    CKVL3Istunto::Current().Rights().Assign(&kAllRights);
    // Changing the session does not touch a list already open by itself here; the refresh makes it
    // read the rights again and restore the commands and the caption.
    list->RefreshList();
    EXPECT_TRUE(list->MenuMLisaa->Enabled());
    EXPECT_EQ(list->MenuMMuuta->Caption(), "&Muuta");
}

TEST_F(ListWindow4, AnEditorGetsTheRightsLevelAndShowsTheRowReadOnlyAboveIt) {
    DO3Kayttooikeus rights;
    // With the user at level 5 and the limit at 3, the editor shows the row but neither the field
    // nor the save button can be used.
    rights.EditorLevel = 3;
    CKVL3Istunto::Current().Rights().Assign(&rights);
    CKVL3Istunto::Current().User().Level = 5;
    auto list = OpenList4();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<ValuuttaEdit4&>(form);
        EXPECT_EQ(editor.RightsLevel, 3);
        EXPECT_FALSE(editor.Fields.Name->isEnabled());
        EXPECT_FALSE(editor.BtnTalt->isEnabled());
    });
    // The scripts are used in the order they are queued: the first meets the editor opened by
    // modify, this one the editor opened by add. Swapping the two clicks below would swap the
    // expectations.
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<ValuuttaEdit4&>(form);
        EXPECT_TRUE(editor.Fields.Name->isEnabled()) << "adding is not limited by the editor level";
    });
    list->MenuMMuuta->Click();
    list->MenuMLisaa->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The session is put back for the tests that follow; otherwise level 5 would go on limiting
    // their lists.
    CKVL3Istunto::Current().User().Level = 0;
    CKVL3Istunto::Current().Rights().Assign(&kAllRights);
}

TEST_F(ListWindow4, SearchMenusTellTheCurrentSortField) {
    auto list = OpenList4();
    // The flag tells which field is the current sort field: true checks the second, false the
    // first. Both items are looked at each time, so the old mark must also be cleared.
    list->SetSearchMenus("valuutta", "nimi", true);
    EXPECT_EQ(list->MenuHHae->Caption(), "&Hae valuutta");
    EXPECT_EQ(list->MenuHHaeAlt->Caption(), "H&ae nimi");
    EXPECT_TRUE(list->MenuLKentta2->Checked());
    EXPECT_FALSE(list->MenuLKentta1->Checked());
    list->SetSearchMenus("valuutta", "nimi", false);
    EXPECT_TRUE(list->MenuLKentta1->Checked());
    EXPECT_FALSE(list->MenuLKentta2->Checked());
}

TEST_F(ListWindow4, MessagesThatFindNoEditorAreAnsweredAsFailuresAndChangeNothing) {
    auto list = OpenList4();
    // Each of these asks the list to do something with its open editor. With none open the answer
    // is 1, the failure value, and a sender waiting on it learns that nothing was saved or moved.
    for (unsigned msg : {ui::kMsgSaveRequest, ui::kMsgNextRecord, ui::kMsgPriorRecord})
        EXPECT_EQ(ui::SendMessage(list.get(), msg, 0, 0), 1) << msg;
    // One id the list knows and one it does not. Neither has a window behind it, so both must pass
    // without the list reaching for an editor that is not there.
    ui::SendMessage(list.get(), ui::kMsgChildClosed, kOrderWindowClosed, 0);
    ui::SendMessage(list.get(), ui::kMsgChildClosed, 1000000, 0);
    EXPECT_EQ(list->EditForm(), nullptr);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VALUUTTA"), 3);
}

TEST_F(ListWindow4, CtrlPPrintsTheGridAfterThePrintDialogAndKeepsTheRow) {
    // The printed PDF is read back as text with this program, so the test depends on its being
    // installed.
    REQUIRE_TOOL("pdftotext");
    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", state_.Path());
    // The reference is taken before the pointer is moved into the printer list. Moving a
    // unique_ptr does not move the object, so the reference stays good while the printer list
    // holds it.
    report::FilePrinter& file = *printer;
    const int index = report::Printers::Instance().Add(std::move(printer));
    auto list = OpenList4();
    list->FindCode("SEK");
    ui::ScriptedDialogRunner runner;
    // The index is captured by value and picks the file printer in the dialog, so nothing goes to
    // whichever printer was chosen by default.
    runner.Then([index](ui::TForm& form) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(form);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    Key(*list, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    const auto pages = report_test::PdfPages(file.PathFor("Valuutat"));
    // The path is asked for and the pages are read first; the printer is then taken out again,
    // before the checks, so that a failed assertion does not leave it behind for later tests.
    report::Printers::Instance().Remove(file);
    ASSERT_EQ(pages.size(), 1u);
    // EUR and USD lie on either side of SEK, where the list stood. Finding both shows that
    // printing covers the whole grid and not just the rows from the current one on.
    for (const char* expected : {"Valuutat", "Valuutta", "Nimi", "EUR", "Ruotsin kruunu", "USD"})
        EXPECT_NE(pages[0].find(expected), std::string::npos) << expected << "\n" << pages[0];
    EXPECT_EQ(list->Table().GetFieldInt("VALUUTTAID"), 2) << "the list is back on its row";
}

using ListWindow3 = CurrencyDatabase;

// This generation orders its rows by a named index, which is set before the window is activated.
std::unique_ptr<ValuuttaList3> OpenList3() {
    std::unique_ptr<ValuuttaList3> list(ui::CreateForm<ValuuttaList3>(nullptr));
    list->SetIndex("UNQ_VALUUTTA");
    Activate(*list);
    return list;
}

TEST_F(ListWindow3, InsertTwiceGivesOneEditorTheSaveKeySavesAndDeleteIsSoft) {
    auto list = OpenList3();
    EXPECT_EQ(list->WindowId, 108);
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<ValuuttaEdit3&>(form);
        // The Insert must go to the list while the editor is open, so the list is activated first
        // and the editor again before the typing.
        Activate(*list);
        Key(*list, Qt::Key_Insert);
        EXPECT_EQ(list->EditorsMade, 1);
        Activate(editor);
        QTest::keyClicks(editor.Fields.Code, "DKK");
        QTest::keyClicks(editor.Fields.Name, "Tanskan kruunu");
        SaveScreenshot(editor, "forms_edit_window.png");
        Key(editor, Qt::Key_F9);
        EXPECT_EQ(editor.Fields.Code->AsString(), "");
    });
    Key(*list, Qt::Key_Insert);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VALUUTTA WHERE VALUUTTATUNNUS = 'DKK'"), 1);
    // Pending events are run first so that the list has been repainted when its picture is taken.
    ProcessEvents();
    SaveScreenshot(*list, "forms_list_window.png");

    // The delete works on the current row, so the list is moved to the new one first. The
    // assertion stops the test before it could delete another currency.
    ASSERT_TRUE(list->Business()->Dao()->LocateKeyText("DKK"));
    Activate(*list);
    company_.Messages().Answer(ui::Button::Yes);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Valuutta ollaan poistamassa\nOletko varma ?"});
    EXPECT_EQ(list->LastDeleteResult, 0);
    // The id of the new row is not known in advance, so TILA is compared with the row's own id,
    // which is the mark of a deleted row.
    EXPECT_EQ(Value("SELECT TILA FROM VALUUTTA WHERE VALUUTTATUNNUS = 'DKK'"),
              Value("SELECT VALUUTTAID FROM VALUUTTA WHERE VALUUTTATUNNUS = 'DKK'"));
}

TEST_F(ListWindow3, TypingADigitOrALetterStartsTheSearchWithIt) {
    auto list = OpenList3();
    list->GridFrame->DBGrid->setFocus();
    // The digit asks for a number search, the letter for a text search, and the hyphen starts
    // none. The key that started the search is passed on as its first character.
    QTest::keyClicks(list->GridFrame->DBGrid, "7k-");
    std::string ae = "ä";
    list->FormKeyPress(ae);
    EXPECT_TRUE(ae.empty()) << "the key is swallowed";
    EXPECT_EQ(list->Searches, (std::vector<std::string>{"number:7", "text:k", "text:ä"}));
    // The classification is also checked by itself, with a capital letter outside ASCII that the
    // typing above does not cover.
    EXPECT_EQ(ClassifySearchKey("-"), SearchKey::None);
    EXPECT_EQ(ClassifySearchKey("Å"), SearchKey::Text);
}

TEST_F(ListWindow3, ALookupListPrintsNothingAndEnterOpensNoEditor) {
    auto list = OpenList3();
    // A lookup list exists to hand a row to another window, so accept comes into view and the
    // print commands go off.
    list->SetLookupMode(8);
    EXPECT_TRUE(list->MenuHyvaksy->Visible());
    EXPECT_TRUE(list->MenuHyvaksy->Enabled());
    EXPECT_FALSE(list->MenuTTulosta->Enabled());
    EXPECT_FALSE(list->TBTulosta->isEnabled());
    EXPECT_EQ(list->ToolBarB3Width(), 25 + 27);
    // Enter would open the row for editing in an ordinary list. The editor count stays at 0, which
    // shows that the key does not lead there in this mode.
    Key(*list, Qt::Key_Return);
    EXPECT_EQ(list->EditorsMade, 0);
}

}  // namespace
}  // namespace formstest
