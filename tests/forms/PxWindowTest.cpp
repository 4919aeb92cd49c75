// The oldest generation's grid, split and choice windows over the stock-group table,
// driven offscreen: the list, add and modify through the editor, saves that fail while
// adding, next and previous, delete, search, lookup and embedded windows, the grid's
// width and the print commands.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <memory>

#include "StockGroupWindows.h"
#include "forms/TPrintChoiceDialog.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"

namespace pxwindowtest {
namespace {

using formstest::Activate;
using formstest::Key;
using formstest::ProcessEvents;
using stockgrouptest::GroupChoicePx;
using stockgrouptest::GroupEditPx;
using stockgrouptest::GroupGridPx;
using stockgrouptest::GroupSplitPx;
using stockgrouptest::OwnerForm;

constexpr int kWindowId = 27;

using PxWindow = stockgrouptest::StockGroupTables;

// The caller owns the window through the unique_ptr even when an owner form is given, so a test
// declares the owner first and the list is destroyed before it.
std::unique_ptr<GroupGridPx> OpenGrid(ui::TForm* owner = nullptr) {
    std::unique_ptr<GroupGridPx> list(ui::CreateForm<GroupGridPx>(owner, kWindowId));
    Activate(*list);
    return list;
}

// Selecting everything first makes the typed text replace the old value instead of adding to it.
// The text goes in as key events, as from a user.
void Retype(ui::TEntryField* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromUtf8(text));
}

// The match is by bytes and minds the case; an empty part would match the first text there is.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos) return true;
    return false;
}

std::string Current(GroupGridPx& list) {
    return list.TableForm->FieldByName("Ryhmaindex")->AsString();
}

TEST_F(PxWindow, ListsTheGroupsInAGridNoWiderThanItsColumns) {
    auto list = OpenGrid();
    EXPECT_EQ(list->TableForm->RecordCount(), 3);
    EXPECT_TRUE(list->MenuMMuuta->Enabled());
    EXPECT_FALSE(list->MenuHyvaksy->Visible());
    // This makes sure that the 200 wide window further down really is too narrow for the grid, so
    // that the shrinking is tested.
    EXPECT_GT(list->NaturalGridWidth, 260);
    list->resize(1200, 400);
    ProcessEvents();
    // At 1200 the window has room to spare, yet the grid stops at the width of its columns.
    EXPECT_EQ(list->GridForm->width(), list->NaturalGridWidth);
    list->resize(200, 400);
    ProcessEvents();
    EXPECT_EQ(list->GridForm->width(), list->Width() - 16) << "a narrow window shrinks the grid";
    EXPECT_EQ(list->GridForm->height(), list->PanelForm->height() - 8);

    list->resize(640, 300);
    ProcessEvents();
    const std::string path = formstest::SaveScreenshot(*list, "px-stock-group-list.png");
    // A rough check that a real picture was written and not an empty file.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST_F(PxWindow, InsertAppendsAndTheEditorStaysOpenForTheNext) {
    auto list = OpenGrid();
    ui::ScriptedDialogRunner runner;
    // The script runs while the Insert key press further down is still being handled, because the
    // editor is modal. That key press returns only when the editor is closed.
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<GroupEditPx&>(form);
        EXPECT_EQ(editor.Caption(), "Uusi tuoteryhmä");
        // A second Insert is pressed on the list while the editor is open; it must neither open
        // another editor nor replace this one.
        Activate(*list);
        Key(*list, Qt::Key_Insert);
        EXPECT_EQ(list->EditForm(), &editor) << "one editor at a time";
        Activate(editor);
        Retype(editor.Code, "D4");
        Retype(editor.Name, "Mausteet");
        Key(editor, Qt::Key_F9);
        // An empty code field with the table back in browse state means that the record was saved
        // and the editor is ready for the next one. The script does not close it.
        EXPECT_EQ(editor.Code->AsString(), "");
        EXPECT_EQ(list->TableForm->State(), vcl::dsBrowse);
    });
    Key(*list, Qt::Key_Insert);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(list->EditForm(), nullptr);
    EXPECT_EQ(Groups(),
              (std::vector<std::string>{"A1 Elintarvikkeet", "B2 Juomat", "C3 Työkalut", "D4 Mausteet"}));
}

TEST_F(PxWindow, ASaveThatFailsWhileAddingLeavesNoHalfMadeRecord) {
    // storeFails makes the store step refuse with 1 or raise with 2. With 0 the store itself
    // works, and the save fails because A1 is already the key of a group.
    struct Case {
        const char* name;
        int storeFails;
        const char* code;
        const char* message;
    };
    for (const Case& c : {Case{"store refuses", 1, "D4", ""}, Case{"store raises", 2, "D4", ""},
                          Case{"key exists", 0, "A1", "on jo olemassa"}}) {
        SCOPED_TRACE(c.name);
        // Messages left from the case before could otherwise satisfy the search for this case's
        // text.
        messages_.Reset();
        auto list = OpenGrid();
        list->StoreFails = c.storeFails;
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<GroupEditPx&>(form);
            Activate(editor);
            Retype(editor.Code, c.code);
            Retype(editor.Name, "Puolivalmis");
            Key(editor, Qt::Key_F9);
            // After a failed save the typed text must survive for another try, while the table
            // must have left its insert state. Both are checked, since cancelling the record could
            // easily clear the fields as well.
            EXPECT_EQ(editor.Code->AsString(), c.code) << "the editor keeps what was typed";
            EXPECT_EQ(list->TableForm->State(), vcl::dsBrowse);
            // An empty message means that the case sets no demand on the text shown.
            if (*c.message) {
                EXPECT_TRUE(Contains(MessageTexts(), c.message));
            }
            // The editor still holds unsaved text when the script ends, so a question about it is
            // answered with No and the table keeps its three groups.
            messages_.Answer(ui::Button::No);
        });
        Key(*list, Qt::Key_Insert);
        EXPECT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(Groups(), (std::vector<std::string>{"A1 Elintarvikkeet", "B2 Juomat", "C3 Työkalut"}));
    }
}

TEST_F(PxWindow, EnterOpensTheRecordLockedAndTheSaveKeySavesAndCloses) {
    auto list = OpenGrid();
    // Moves from A1 to B2, so that the editor is seen to open the current record and not just the
    // first.
    list->TableForm->Next();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<GroupEditPx&>(form);
        Activate(editor);
        EXPECT_EQ(editor.Caption(), "Tuoteryhmä B2");
        EXPECT_EQ(list->TableForm->State(), vcl::dsEdit);
        // A second database object in the same process plays the other workstation. Its attempt to
        // edit B2 must fail with 1 while the editor holds the row, and tell the user so.
        TKVL1Database other;
        TDB1ATuoteryhma second(&other, true);
        // Inside a lambda a failed ASSERT leaves only the lambda; the test body goes on after the
        // key press.
        ASSERT_TRUE(second.FindKeyStr("B2"));
        COB1Tuoteryhma group;
        EXPECT_EQ(second.EditAndRead(&group), 1) << "another workstation finds the row locked";
        EXPECT_TRUE(Contains(MessageTexts(), "Tiedot käytössä"));
        Retype(editor.Name, "Virvokkeet");
        Key(editor, Qt::Key_F9);
        EXPECT_NE(editor.ModalResult(), ui::mrNone) << "a saved modification closes the editor";
    });
    Key(*list, Qt::Key_Return);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Groups()[1], "B2 Virvokkeet");
    // Browse state shows that the save also ended the edit that held the row.
    EXPECT_EQ(list->TableForm->State(), vcl::dsBrowse);
}

TEST_F(PxWindow, NextAndPreviousMoveTheEditorAndStayAtTheEnds) {
    auto list = OpenGrid();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<GroupEditPx&>(form);
        Activate(editor);
        std::vector<std::string> captions;
        // The list starts on A1. F4 finds nothing before it and stays, two F3 presses go to B2 and
        // C3, and the third stays on C3.
        for (int key : {Qt::Key_F4, Qt::Key_F3, Qt::Key_F3, Qt::Key_F3}) {
            Key(editor, key);
            captions.push_back(editor.Caption());
        }
        EXPECT_EQ(captions, (std::vector<std::string>{"Tuoteryhmä A1", "Tuoteryhmä B2", "Tuoteryhmä C3",
                                                      "Tuoteryhmä C3"}));
        // Moving does not only show the next record, it also opens it for editing, so the editor
        // can save after any move.
        EXPECT_EQ(list->TableForm->State(), vcl::dsEdit);
    });
    Key(*list, Qt::Key_Return);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The editor moves the list's own table, so the list stands on the last record shown once the
    // editor is closed.
    EXPECT_EQ(Current(*list), "C3");
}

TEST_F(PxWindow, DeleteAsksWithTheNameWordAndDeletes) {
    auto list = OpenGrid();
    // The answer is queued before the key, because the question is asked and answered within the
    // key press.
    messages_.Answer(ui::Button::No);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    // DeletedFlag tells a refused delete from a done one: it stays 0 after No and becomes 1 after
    // Yes.
    EXPECT_EQ(list->DeletedFlag, 0);
    EXPECT_TRUE(Contains(MessageTexts(), "Tieto"));
    EXPECT_EQ(Groups().size(), 3u);
    messages_.Answer(ui::Button::Yes);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(list->DeletedFlag, 1);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"B2 Juomat", "C3 Työkalut"}));
}

TEST_F(PxWindow, ADeleteOfARecordLockedElsewhereSaysSoAndKeepsTheList) {
    TKVL1Database other;
    TDB1ATuoteryhma holder(&other, true);
    // The other connection holds A1 in edit state before the list opens. The list also starts on
    // A1, so its delete meets the lock.
    holder.KVLTable->First();
    holder.KVLTable->Edit();
    auto list = OpenGrid();
    messages_.Answer(ui::Button::Yes);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    // The user answered Yes, so it is the lock and not the answer that stops the delete. The list
    // must stay on A1 in browse state, not in a half-done delete.
    EXPECT_EQ(list->DeletedFlag, 0);
    EXPECT_EQ(Groups().size(), 3u);
    EXPECT_EQ(Current(*list), "A1");
    EXPECT_EQ(list->TableForm->State(), vcl::dsBrowse);
    EXPECT_TRUE(Contains(MessageTexts(), "Tietojen poisto ei onnistunut")) << "the failure is told";
    // Gives up the edit that kept A1 locked.
    holder.KVLTable->Cancel();
}

TEST_F(PxWindow, OnlyDigitsAndPlainLettersStartASearch) {
    auto list = OpenGrid();
    // Three keys give only two searches: 7 starts one by number, k one by text, and the dash none.
    QTest::keyClicks(list.get(), "7k-");
    std::string ae = "ä";
    // The key is passed by reference, so a handler that takes it could change it. An unchanged ä
    // means that it was left for others to handle.
    list->FormKeyPress(ae);
    EXPECT_EQ(ae, "ä") << "the key passes on";
    EXPECT_EQ(list->Searches, (std::vector<std::string>{"number:7", "text:k"}));
    list->MenuHHae->Click();
    // From the menu there is no typed character to begin with, so the number search starts with an
    // empty value.
    EXPECT_EQ(list->Searches.back(), "number:");
}

// The search runs from the current record to the end, ignores case and does not wrap round to the
// start.
TEST_F(PxWindow, FindNextContainingStartsHereAndComesBackWhenNothingMatches) {
    auto list = OpenGrid();
    EXPECT_TRUE(list->FindNextContaining("Ryhmanimi", "JUO"));
    EXPECT_EQ(Current(*list), "B2");
    EXPECT_TRUE(list->FindNextContaining("Ryhmanimi", "juo")) << "the current record counts";
    EXPECT_EQ(Current(*list), "B2");
    list->TableForm->Next();
    // From C3 there is no match ahead. B2 would match but lies behind, so the search fails, tells
    // the user and ends on B2 because that is one step back from C3.
    EXPECT_FALSE(list->FindNextContaining("Ryhmanimi", "juo"));
    EXPECT_EQ(Current(*list), "B2") << "one record before where the search started";
    EXPECT_TRUE(Contains(MessageTexts(), "Haetavaa tietoa ei löydy !!!"));
}

TEST_F(PxWindow, AnEmbeddedWindowNeitherClosesNorReports) {
    OwnerForm owner;
    auto embedded = OpenGrid(&owner);
    // The flag alone makes the difference: the second window below has the same owner and id but
    // leaves it unset, and that one closes and reports.
    embedded->Embedded = 1;
    embedded->MenuTSulje->Click();
    EXPECT_TRUE(embedded->isVisible());
    // Both ways out are tried, the menu command and the window's own close, and neither may send
    // the owner a closed message.
    embedded->close();
    ProcessEvents();
    EXPECT_TRUE(owner.Closed.empty());

    auto plain = OpenGrid(&owner);
    plain->MenuTSulje->Click();
    ProcessEvents();
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(owner.Closed, (std::vector<int64_t>{kWindowId}));
}

TEST_F(PxWindow, ALookupWindowAcceptsWithSpaceAndClosesWhenItLosesTheFocus) {
    OwnerForm owner;
    auto list = OpenGrid(&owner);
    // Lookup mode shows the accept command and hides printing; the id given here is the one the
    // owner gets back with the acceptance.
    list->SetLookupMode(true, kWindowId);
    EXPECT_TRUE(list->MenuHyvaksy->Visible());
    EXPECT_TRUE(list->MenuHyvaksy->Enabled());
    EXPECT_FALSE(list->MenuTTulosta->Visible());
    Activate(*list);
    Key(*list, Qt::Key_Return);
    // Enter would open the editor in an ordinary list, but in lookup mode none may be made.
    EXPECT_EQ(list->EditorsMade, 0);
    Key(*list, Qt::Key_Space);
    ProcessEvents();
    EXPECT_EQ(owner.Accepted, (std::vector<int64_t>{kWindowId}));
    // Accepting does not by itself settle the closing here; activating the owner takes the focus
    // away, after which the list is hidden and the owner has one closed message.
    Activate(owner);
    ProcessEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(owner.Closed, (std::vector<int64_t>{kWindowId}));
}

TEST_F(PxWindow, F8RunsThePrintOfTheList) {
    auto list = OpenGrid();
    Key(*list, Qt::Key_F8);
    EXPECT_EQ(list->Prints, 1);
}

TEST_F(PxWindow, CtrlPPrintsTheGridAfterThePrintDialog) {
    // The printed page is read back as text with pdftotext, so the checks below depend on that
    // program.
    REQUIRE_TOOL("pdftotext");
    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", state_.Path());
    // The reference is taken before the pointer is moved into the printer list. Moving a
    // unique_ptr does not move the object, so the reference stays good until the printer is
    // removed.
    report::FilePrinter& file = *printer;
    const int index = report::Printers::Instance().Add(std::move(printer));
    auto list = OpenGrid();
    ui::ScriptedDialogRunner runner;
    runner.Then([index](ui::TForm& form) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(form);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    Key(*list, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    const auto pages = report_test::PdfPages(file.PathFor("Varastoryhmät"));
    // The printer list is shared by the whole process, so the printer is taken out before the
    // ASSERT, which could leave the test early. The pages have been read already, and file is not
    // used after this.
    report::Printers::Instance().Remove(file);
    ASSERT_EQ(pages.size(), 1u);
    // The title, the column headings and cells from the first to the last row must all be on the
    // one page.
    for (const char* expected : {"Varastoryhmät", "Ryhmä", "Nimi", "A1", "Juomat", "C3"})
        EXPECT_NE(pages[0].find(expected), std::string::npos) << expected << "\n" << pages[0];
}

TEST_F(PxWindow, TheSplitWindowKeepsTheGridOnItsLeftPane) {
    std::unique_ptr<GroupSplitPx> list(ui::CreateForm<GroupSplitPx>(nullptr, 31));
    Activate(*list);
    list->resize(900, 400);
    ProcessEvents();
    EXPECT_EQ(list->SplitPosition(), 347);
    // The left pane leaves 347 - 10 = 337 for the grid, but the grid never gets wider than its
    // columns, so the smaller of the two counts.
    EXPECT_EQ(list->GridForm->width(), std::min(347 - 10, list->NaturalGridWidth));
    EXPECT_EQ(list->GridForm->height(), list->SplitForm->height() - 12);
    list->SplitForm->setSizes({150, 750});
    // Moving the splitter does not resize the window itself, so the layout is run by hand.
    list->FormResize();
    EXPECT_EQ(list->GridForm->width(), list->SplitPosition() - 10);
    // A little over 150 is allowed, since the splitter also needs room for its handle when it
    // shares out the sizes.
    EXPECT_LT(list->SplitPosition(), 160);
}

TEST_F(PxWindow, AChoiceWindowSelectsRowsAndHasNoEditor) {
    std::unique_ptr<GroupChoicePx> list(ui::CreateForm<GroupChoicePx>(nullptr, 35));
    Activate(*list);
    EXPECT_FALSE(list->MenuMuokkaa->Visible());
    EXPECT_TRUE(list->MenuV->Visible());
    // Space works as a switch on the current row: the first press selects it, and the second one
    // below clears it.
    Key(*list, Qt::Key_Space);
    EXPECT_EQ(list->GridForm->SelectedRows().Count(), 1);
    // The colour is passed by reference and starts as white, so the selected row's colour can only
    // come from the call.
    QColor background = Qt::white;
    list->GridFormGetCellParams(background);
    EXPECT_EQ(background, kSelectedRowColour);
    Key(*list, Qt::Key_Space);
    EXPECT_EQ(list->GridForm->SelectedRows().Count(), 0);
    list->MenuVValkaikki->Click();
    EXPECT_EQ(list->GridForm->SelectedRows().Count(), 3);
    list->MenuVPoiskaikki->Click();
    EXPECT_EQ(list->GridForm->SelectedRows().Count(), 0);
    Key(*list, Qt::Key_Return);
    // The messages an editor would send are answered with 1 even though this window has no editor
    // to serve.
    for (unsigned message : {ui::kMsgSaveRequest, ui::kMsgNextRecord, ui::kMsgPriorRecord})
        EXPECT_EQ(ui::SendMessage(list.get(), message, 0, 0), 1) << "no editor: " << message;
    EXPECT_EQ(list->TableForm->RecordCount(), 3);
}

}  // namespace
}  // namespace pxwindowtest
