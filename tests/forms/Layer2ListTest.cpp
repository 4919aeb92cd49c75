// The older generation's layer-2 and layer-1 lists over the stock-group table, driven
// offscreen: hidden editing commands, add, modify under a lock, next and previous, the
// physical delete and a delete that fails, lookup mode and type-to-search.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "StockGroupWindows.h"
#include "forms/ListCommands.h"
#include "forms/TKVL2Tilaus.h"
#include "platform/ui/DialogRunner.h"

namespace stockgrouptest {
namespace {

using formstest::Activate;
using formstest::Key;
using formstest::ProcessEvents;

using Layer2List = StockGroupTables;

// The caller owns the returned list even when it is given an owner form, so a test that passes one
// declares it before the list: locals die in reverse order and the list goes first. OpenList comes
// before Activate, so the keys a test sends afterwards reach a list that is already open.
std::unique_ptr<GroupList2> OpenList2(ui::TForm* owner = nullptr, bool editing = true) {
    std::unique_ptr<GroupList2> list(ui::CreateForm<GroupList2>(owner, editing));
    list->OpenList();
    Activate(*list);
    return list;
}

// Replaces the field's value instead of adding to it: with everything selected, the first typed
// character overwrites the old text. Without the selection, typing Ruoka over Elintarvikkeet would
// mix the two names.
void Retype(ui::TEntryField* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromUtf8(text));
}

// Looks for the part as a case-sensitive substring of each text, so a test can check one phrase
// without repeating the whole message. An empty list of texts gives false.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(Layer2List, EditingCommandsShowOnlyWhenTheWindowEdits) {
    auto plain = OpenList2(nullptr, false);
    EXPECT_FALSE(plain->ToolBarS1->isVisible());
    EXPECT_FALSE(plain->MenuMuokkaa->Visible());
    EXPECT_FALSE(plain->MenuMuokkaa->Enabled());
    // The key is sent although the menu is hidden, because a shortcut could still reach the
    // command when its menu cannot be seen.
    Key(*plain, Qt::Key_Insert);
    EXPECT_EQ(plain->EditorsMade, 0) << "no add command while editing is hidden";

    auto editing = OpenList2();
    EXPECT_TRUE(editing->ToolBarS1->isVisible());
    EXPECT_TRUE(editing->MenuMuokkaa->Visible());
    EXPECT_TRUE(editing->MenuMMuuta->Enabled());
    EXPECT_TRUE(editing->TBTulosta->isEnabled());
    EXPECT_FALSE(editing->MenuHyvaksy->Enabled()) << "accept only in lookup mode";
}

TEST_F(Layer2List, InsertAddsRecordsAndTheEditorStaysOpenForTheNext) {
    auto list = OpenList2();
    ui::ScriptedDialogRunner runner;
    // The script is queued before the key that opens the editor, since the editor runs inside that
    // key press and control comes back to the test only after it has gone. An empty queue
    // afterwards shows that the editor really opened; otherwise the expectations inside the script
    // would be skipped unnoticed.
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<GroupEdit2&>(form);
        EXPECT_EQ(editor.Caption(), "Uusi tuoteryhmä");
        EXPECT_EQ(editor.BtnPer->Caption(), "Sulje Esc");
        // The list is activated while the editor is still open, so the second Insert goes to the
        // list and not to the editor. The editor is activated again before the typing for the same
        // reason.
        Activate(*list);
        Key(*list, Qt::Key_Insert);
        EXPECT_EQ(list->EditorsMade, 1) << "a second add while an editor is open does nothing";
        Activate(editor);
        Retype(editor.Code, "D4");
        Retype(editor.Name, "Mausteet");
        Key(editor, Qt::Key_F9);
        EXPECT_EQ(editor.Code->AsString(), "") << "add mode stays open on an empty record";
        EXPECT_FALSE(editor.IsModified());
    });
    Key(*list, Qt::Key_Insert);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(list->EditForm(), nullptr);
    EXPECT_EQ(Groups(),
              (std::vector<std::string>{"A1 Elintarvikkeet", "B2 Juomat", "C3 Työkalut", "D4 Mausteet"}));
    // Browse state shows that the empty record prepared after the save was given up and no
    // half-made insert is left on the list's table.
    EXPECT_EQ(list->Table()->KVLTable->State(), vcl::dsBrowse);
}

TEST_F(Layer2List, EnterOpensTheRecordLockedAndTheSaveKeySavesAndCloses) {
    auto list = OpenList2();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<GroupEdit2&>(form);
        Activate(editor);
        EXPECT_EQ(editor.Caption(), "Tuoteryhmä A1");
        EXPECT_EQ(list->Table()->KVLTable->State(), vcl::dsEdit) << "the row is locked while shown";
        // A database object of its own makes the second table a separate user of the same rows;
        // the lock held by the list's table is what it runs into. EditAndRead answers 1 when it
        // cannot get the row.
        TKVL1Database other;
        TDB1ATuoteryhma second(&other, true);
        COB1Tuoteryhma group;
        EXPECT_EQ(second.EditAndRead(&group), 1) << "another workstation finds the row locked";
        EXPECT_TRUE(Contains(MessageTexts(), "Tiedot käytössä"));
        Retype(editor.Name, "Ruoka");
        Key(editor, Qt::Key_F9);
        // Unlike in add mode, the save sets a modal result here, which is what ends the editor's
        // run and lets the key press in the list return.
        EXPECT_NE(editor.ModalResult(), ui::mrNone) << "a saved modification closes the editor";
    });
    Key(*list, Qt::Key_Return);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // Only the name was retyped, so the code A1 must come through the save unchanged.
    EXPECT_EQ(Groups().front(), "A1 Ruoka");
    EXPECT_EQ(list->Table()->KVLTable->State(), vcl::dsBrowse);
}

TEST_F(Layer2List, NextAndPreviousMoveTheEditorAndStayAtTheEnds) {
    auto list = OpenList2();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<GroupEdit2&>(form);
        Activate(editor);
        std::vector<std::string> captions;
        // The editor starts on A1. The three F3 presses go to B2, to C3 and then nowhere, because
        // C3 is the last row; F4 steps back to B2. The caption is read after each key, so a step
        // that skips or wraps round shows up at its own place in the list.
        for (int key : {Qt::Key_F3, Qt::Key_F3, Qt::Key_F3, Qt::Key_F4}) {
            Key(editor, key);
            captions.push_back(editor.Caption());
        }
        EXPECT_EQ(captions, (std::vector<std::string>{"Tuoteryhmä B2", "Tuoteryhmä C3", "Tuoteryhmä C3",
                                                      "Tuoteryhmä B2"}));
        // After four moves the table is still in edit state, so a move leaves the editor with a
        // row held for editing, not merely displayed.
        EXPECT_EQ(list->Table()->KVLTable->State(), vcl::dsEdit);
    });
    Key(*list, Qt::Key_Return);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(list->Table()->KVLTable->State(), vcl::dsBrowse);
}

TEST_F(Layer2List, DeleteAsksAndRemovesTheRecordPhysically) {
    auto list = OpenList2();
    // The answer is set before the key because the question is asked while the key is being
    // handled. A No gives the result 1, the same value as a delete that failed, so the row count
    // is checked as well.
    messages_.Answer(ui::Button::No);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(list->LastDeleteResult, 1);
    EXPECT_EQ(Groups().size(), 3u);
    EXPECT_TRUE(Contains(MessageTexts(), "Tuoteryhmä"));
    // The refused delete left the list on A1, so the same key now takes that row. Result 0 means
    // deleted, and the row is gone from the table itself, not just marked.
    messages_.Answer(ui::Button::Yes);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(list->LastDeleteResult, 0);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"B2 Juomat", "C3 Työkalut"}));
}

TEST_F(Layer2List, ADeleteOfARecordLockedElsewhereSaysSoAndKeepsTheList) {
    TKVL1Database other;
    TDB1ATuoteryhma holder(&other, true);
    // The lock is taken on the first row, A1, which is also the row the list stands on when it
    // opens. Were the two on different rows, the delete would succeed.
    holder.KVLTable->First();
    holder.KVLTable->Edit();
    auto list = OpenList2();
    // Yes is answered so that the delete is really attempted. A No would also give the result 1,
    // and only the failure text tells the two apart.
    messages_.Answer(ui::Button::Yes);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(list->LastDeleteResult, 1);
    EXPECT_EQ(Groups().size(), 3u);
    EXPECT_EQ(list->Table()->GetString("Ryhmaindex"), "A1") << "the list stays on its row";
    EXPECT_EQ(list->Table()->KVLTable->State(), vcl::dsBrowse);
    EXPECT_TRUE(Contains(MessageTexts(), "Tietojen poisto ei onnistunut")) << "the failure is told";
    // The other user's edit is held until all the checks are done, then given up without writing
    // anything.
    holder.KVLTable->Cancel();
}

TEST_F(Layer2List, AnEmptyListDeletesNothingAndDisablesItsCommands) {
    // The temporary table object lives only for this statement, so the rows are gone and the
    // object is closed before the list opens.
    TDB1ATuoteryhma(nullptr, true).EmptyTable();
    auto list = OpenList2();
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(list->LastDeleteResult, 1);
    // No answer was set up and no message appeared: the list finds that it has no row before it
    // asks, and reports 1 as for any delete that did not happen.
    EXPECT_TRUE(messages_.Messages().empty());
    EXPECT_FALSE(list->MenuMMuuta->Enabled());
    EXPECT_FALSE(list->MenuMPoista->Enabled());
    EXPECT_FALSE(list->TBTulosta->isEnabled());
    EXPECT_FALSE(list->MenuHHae->Enabled());
}

TEST_F(Layer2List, ALookupListAcceptsWithSpaceAndClosesWhenItLosesTheFocus) {
    OwnerForm owner;
    auto list = OpenList2(&owner);
    // The number 41 is the test's own choice. The list hands it back to the owner both on
    // accepting and on closing, which is how an owner can tell which lookup is reporting.
    list->SetLookupMode(41);
    EXPECT_TRUE(list->MenuHyvaksy->Visible());
    EXPECT_FALSE(list->MenuTTulosta->Enabled()) << "a lookup list prints nothing";
    Activate(*list);
    Key(*list, Qt::Key_Return);
    EXPECT_EQ(list->EditorsMade, 0) << "Enter opens nothing in lookup mode";
    Key(*list, Qt::Key_Space);
    ProcessEvents();
    EXPECT_EQ(owner.Accepted, (std::vector<int64_t>{41}));
    // Giving the focus to the owner is what closes the list; no close command is sent. The events
    // are run before the checks so that the focus change has been handled.
    Activate(owner);
    ProcessEvents();
    EXPECT_FALSE(list->isVisible());
    // The whole vector is compared, so a second close report for the same list would fail the
    // test.
    EXPECT_EQ(owner.Closed, (std::vector<int64_t>{41}));
}

TEST_F(Layer2List, TypedLettersStartTheTextSearchFinnishOnesToo) {
    auto list = OpenList2();
    // The k starts a search, while the hyphen is neither letter nor digit and leaves no entry in
    // Searches.
    QTest::keyClicks(list.get(), "k-");
    std::string ae = "ä";
    // The letter is handed straight to the handler as a UTF-8 string. It takes two bytes there, so
    // a handler that looked at single bytes would not see a letter. Emptying the string is how the
    // handler marks the key as used.
    list->FormKeyPress(ae);
    EXPECT_TRUE(ae.empty()) << "the key is swallowed";
    EXPECT_EQ(list->Searches, (std::vector<std::string>{"text:k", "text:ä"}));
}

using Layer1List = StockGroupTables;

// This generation has no OpenList call here; RefreshMenus sets the commands before the window is
// activated. The list gets no owner and belongs to the caller.
std::unique_ptr<GroupList1> OpenList1() {
    std::unique_ptr<GroupList1> list(ui::CreateForm<GroupList1>(nullptr));
    list->RefreshMenus();
    Activate(*list);
    return list;
}

TEST_F(Layer1List, DeleteAsksWithTheWindowsTextAndAFailedOneSaysSo) {
    auto list = OpenList1();
    // The refusal comes after the question, so Yes is answered and the delete still fails. That
    // leaves the window's own question and the failure text both among the messages.
    list->RefuseDelete = true;
    messages_.Answer(ui::Button::Yes);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(list->LastDeleteResult, 1);
    EXPECT_TRUE(Contains(MessageTexts(), "Tuoteryhmä A1"));
    EXPECT_TRUE(Contains(MessageTexts(), "Tietojen poisto ei onnistunut"));
    EXPECT_EQ(Groups().size(), 3u);

    // The same list tries again on the same row, which shows that a failed delete leaves it able
    // to go on. Each question gets its own answer.
    list->RefuseDelete = false;
    messages_.Answer(ui::Button::Yes);
    Key(*list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(list->LastDeleteResult, 0);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"B2 Juomat", "C3 Työkalut"}));
}

TEST_F(Layer1List, EnterOpensTheEditorAndTheSaveWritesThroughTheWindow) {
    auto list = OpenList1();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<GroupEdit2&>(form);
        Activate(editor);
        EXPECT_EQ(editor.Caption(), "Tuoteryhmä A1");
        // The move comes before the typing, so the save must write to B2, the row now shown, and
        // not to A1, from which the editor was opened.
        Key(editor, Qt::Key_F3);
        EXPECT_EQ(editor.Caption(), "Tuoteryhmä B2");
        Retype(editor.Name, "Virvokkeet");
        Key(editor, Qt::Key_F9);
    });
    Key(*list, Qt::Key_Return);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Groups()[1], "B2 Virvokkeet");
    EXPECT_EQ(list->Dataset->State(), vcl::dsBrowse);
}

// A plain TEST without the stock-group fixture, because the window is built from just an owner and
// a caption and no table is opened.
TEST(Layer2OrderWindow, SizesFreelyAndClosesWithoutTellingItsOwner) {
    OwnerForm owner;
    std::unique_ptr<TKVL2Tilaus> window(ui::CreateForm<TKVL2Tilaus>(&owner, "Myyntitilaus"));
    Activate(*window);
    EXPECT_EQ(window->Caption(), "Myyntitilaus");
    EXPECT_EQ(window->CaptionText, "Myyntitilaus");
    EXPECT_NE(window->windowType(), Qt::Dialog);
    EXPECT_EQ(window->PageControl->ActivePage(), window->TabSivu1);
    EXPECT_TRUE(window->BtnOK->Default()) << "with Enter as Tab it takes Enter in the last field";
    Key(*window, Qt::Key_F9);
    ProcessEvents();
    EXPECT_FALSE(window->isVisible());
    // OwnerForm records close reports, so an empty vector after the window has gone shows that
    // none was sent. The lookup list above does send one.
    EXPECT_TRUE(owner.Closed.empty());
}

}  // namespace
}  // namespace stockgrouptest
