// The supplier lists: type-to-search and the searches, the group filter and
// activity, the contacts that follow the current supplier, the memo, e-mail,
// the key-and-number rewrite, the register picked from a window of a lower
// rights level, the menu item and lookup 91, and two workstations: a number
// the other has just saved and a supplier the other holds.
#include <sys/wait.h>
#include <unistd.h>

#include <QPointer>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "SupplierTestSupport.h"
#include "app/MenuWindows.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "data/TDB3Sidoskom.h"
#include "data/TDV3Toimitta.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/AreaLookups.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "parties/ContactListWindows.h"
#include "parties/PartyGroupWindows.h"
#include "parties/TUIE3Sidoshenk.h"
#include "parties/TUIE3Toimitta.h"
#include "parties/TUIL3Toimitta.h"
#include "parties/TUIM3Toimitta.h"
#include "parties/TUIP3Aakkosno.h"
#include "parties/TUIP3Toimitsuod.h"
#include "platform/shell/UrlOpener.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/TField.h"
#include "support/ShownGrid.h"

namespace suppliertest {
namespace {

using customerwindows::AnswerSearch;
using customerwindows::Current;
using customerwindows::Keys;
using customerwindows::ProcessEvents;
using testsupport::SaveScreenshot;
using testsupport::Type;

// Key order: ALFA, KONE, TUKKU, ÖLJY (VANHA is not active).
const SupplierRow kSupplierListRows[] = {
    {1, "ALFA", 30, "Alfa Oy", 33100, "TAMPERE", "03-111", "alfa@esim.fi", 10},
    {2, "KONE", 10, "Kone Oy", 90100, "OULU", "08-333", "", 15},
    {3, "TUKKU", 20, "Tukku Oy", 100, "HELSINKI", "09-222", "myynti@tukku.fi?subject=x", 25},
    {4, "ÖLJY", 50, "Öljy Oy", 20100, "TURKU", "02-444", "", 0, 0, "Osto", "02-449"},
    {5, "VANHA", 40, "Vanha Oy", 40100, "JYVÄSKYLÄ", "014-555", "", 12, 1},
};

// Each test starts from the five rows above, so it may count on supplier id 2 being KONE with
// number 10, and on VANHA (group 12, number 40) being the one supplier that is not active.
class SupplierListWindow : public customerwindows::CustomerWindowTest {
  protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        for (const SupplierRow& row : kSupplierListRows) AddSupplier(company_, row);
    }
    void TearDown() override {
        // The user level lives in the session shared by the whole process, and one test sets it to
        // 3 and then 2. Resetting it here, which happens even after a failed ASSERT, keeps the
        // next test from starting with the wrong rights.
        CKVL3Istunto::Current().User().Level = 0;
        CustomerWindowTest::TearDown();
    }

    // The default list type is the one with the edit menu; a test asks for plain TUIL3Toimitta to
    // get the list without it. The index by key is chosen before the window is activated, so the
    // rows come in key order and ALFA is current. The caller owns the window.
    template <class List = TUIL3ToimittaA>
    std::unique_ptr<List> OpenList() {
        std::unique_ptr<List> list(ui::CreateForm<List>(nullptr));
        list->SetIndex("UNQ_TOIMITTA_NIMI");
        customerwindows::Activate(*list);
        return list;
    }

    // Answers the next group dialog with the two codes (empty: left as it is).
    static void AnswerGroups(ui::ScriptedDialogRunner& runner, const std::string& from,
                             const std::string& to) {
        // The script runs later, when a menu click opens the dialog, so it must hold copies of the
        // two codes: the references passed in may be gone by then. The cast to a reference throws
        // if some other window opens in the dialog's place.
        runner.Then([=](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Toimitsuod&>(form);
            EXPECT_EQ(dialog.Caption(), "Toimittajavalinta");
            Type(dialog.NumRyhmasta, from);
            Type(dialog.NumRyhmaan, to);
            dialog.ButtonOk->Click();
        });
    }
};

// Only ÖLJY has a department and a fax number, and its two telephone numbers differ, so a column
// bound to the wrong field shows up in that row. A bar follows each cell: "30|Alfa Oy||03-111||"
// is five cells with the third and fifth empty.
TEST_F(SupplierListWindow, EveryColumnShowsItsOwnFieldOfTheSupplier) {
    auto list = OpenList();
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list->GridForm->DBGrid);
    EXPECT_EQ(shown.Titles,
              (std::vector<std::string>{"Toim.no", "Toimittaja", "Osasto", "Puhelin", "Faksi"}));
    // In key order, the inactive supplier left out.
    EXPECT_EQ(shown.RowTexts(), (std::vector<std::string>{
                                    "30|Alfa Oy||03-111||",
                                    "10|Kone Oy||08-333||",
                                    "20|Tukku Oy||09-222||",
                                    "50|Öljy Oy|Osto|02-444|02-449|",
                                }));
    EXPECT_EQ(shown.Current, 0);
}

// Covers both ways into a search, typing in the list and the menu. The searches by number and by
// postal code stop at the nearest value not below the one asked for, while the name search needs a
// real match and reports a failure.
TEST_F(SupplierListWindow, ATypedDigitOrLetterOpensTheRightSearchAndANameNotFoundIsError10) {
    auto list = OpenList<TUIL3Toimitta>();
    EXPECT_EQ(list->Caption(), "Toimittajat");
    EXPECT_EQ(Keys(*list), (std::vector<std::string>{"ALFA", "KONE", "TUKKU", "ÖLJY"}));
    EXPECT_FALSE(list->MenuMuokkaa->Visible()) << "the plain list changes nothing";
    ui::ScriptedDialogRunner runner;
    // No supplier has number 7, so the search lands on the next higher one, 10. The list must also
    // have switched to number order, which the check mark shows.
    AnswerSearch(runner, "Haetaan toimittajaa toimittajanumerolla", "7", "7");
    list->GridForm->DBGrid->setFocus();
    QTest::keyClicks(list->GridForm->DBGrid, "7");
    ProcessEvents();
    EXPECT_TRUE(list->MenuLNumero->Checked());
    EXPECT_EQ(Current(*list, "TOIMITTANO"), "10");
    AnswerSearch(runner, "Haetaan toimittajaa aakkostekijällä", "k", "k");
    std::string typed = "k";
    // The first search went through a real key event on the grid; this one calls the handler
    // directly, because its string argument tells whether the key was used up. If the letter
    // stayed in it, it could still be handled as ordinary input after the search.
    list->FormKeyPress(typed);
    EXPECT_TRUE(typed.empty()) << "the key is swallowed";
    ProcessEvents();
    EXPECT_TRUE(list->MenuLAakkos->Checked());
    EXPECT_EQ(Current(*list), "KONE");

    // The text may stand anywhere in the name and in either case: "oy" matches the end of "Alfa
    // Oy". F3 then goes on from the current row with the same text and reaches "Kone Oy".
    AnswerSearch(runner, "Haetaan toimittajaa nimellä tai nimen osalla", "", "oy");
    list->MenuHNimi->Click();
    EXPECT_EQ(Current(*list, "NIMI"), "Alfa Oy");
    list->MenuF3->Click();
    EXPECT_EQ(Current(*list, "NIMI"), "Kone Oy");
    AnswerSearch(runner, "Haetaan toimittajaa nimellä tai nimen osalla", "", "nosuch");
    list->MenuHNimi->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Haetavaa tietoa ei löydy !!!"});
    // A failed search leaves nothing to continue, so the repeat command is off again although it
    // worked a moment ago.
    EXPECT_FALSE(list->MenuF3->Enabled());
    // The postal codes in order are 100, 20100, 33100 and 90100, so 20000 finds 20100.
    AnswerSearch(runner, "Haetaan toimittajaa postinumerolla", "", "20000");
    list->MenuHPostino->Click();
    EXPECT_TRUE(list->MenuLPostino->Checked());
    EXPECT_EQ(Current(*list, "POSTINO"), "20100");
    EXPECT_EQ(runner.PendingScripts(), 0u);
    list->SelectFound("ALFA");
    SaveScreenshot(*list, "supplier-list.png");
}

// The groups are ALFA 10, KONE 15, TUKKU 25, ÖLJY 0 and VANHA 12. The range 10 to 20 therefore
// takes in ALFA and KONE among the active suppliers and VANHA among the others, with both ends
// included.
TEST_F(SupplierListWindow, TheGroupRangeIsKeptThroughAllSuppliersAndActivityAndNeedsBothCodes) {
    auto list = OpenList();
    EXPECT_TRUE(list->MenuLKaikki->Checked());
    EXPECT_TRUE(list->MenuLAktiiviset->Checked());
    ui::ScriptedDialogRunner runner;
    AnswerGroups(runner, "10", "20");
    list->MenuLRyhma->Click();
    EXPECT_EQ(list->TableForm->KVLTable->Filter(),
              "(TILA = 0) AND (AKTIIVI = 0) AND (SIDOSLAJITUNNUS >= 10) AND (SIDOSLAJITUNNUS <= 20)");
    EXPECT_EQ(Keys(*list), (std::vector<std::string>{"ALFA", "KONE"}));
    EXPECT_TRUE(list->MenuLRyhma->Checked());
    EXPECT_FALSE(list->MenuLKaikki->Checked());

    // Showing all suppliers suspends the range but does not forget it: the next change of activity
    // brings it back without asking for the codes again.
    list->MenuLKaikki->Click();
    EXPECT_EQ(Keys(*list).size(), 4u) << "every active supplier";
    // VANHA would be the only row here even without the range, so it is the check mark below, and
    // the two rows after going back to the active suppliers, that prove the range is in force
    // again.
    list->MenuLEiaktiiviset->Click();
    EXPECT_EQ(Keys(*list), std::vector<std::string>{"VANHA"}) << "the not-active ones of groups 10 to 20";
    EXPECT_TRUE(list->MenuLRyhma->Checked());
    list->MenuLAktiiviset->Click();
    EXPECT_EQ(Keys(*list), (std::vector<std::string>{"ALFA", "KONE"}));

    // An empty second code is not read as an open end. The whole range is dropped, the filter goes
    // back to its two fixed conditions and the check mark moves to the choice of all suppliers.
    AnswerGroups(runner, "10", "");
    list->MenuLRyhma->Click();
    EXPECT_EQ(list->TableForm->KVLTable->Filter(), "(TILA = 0) AND (AKTIIVI = 0)") << "one code empty";
    EXPECT_EQ(Keys(*list).size(), 4u);
    EXPECT_TRUE(list->MenuLKaikki->Checked());
    EXPECT_FALSE(list->MenuLRyhma->Checked());
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

// The two groups are put in with party type 2, the type the supplier tests use throughout, so that
// the picker has rows to go to.
TEST_F(SupplierListWindow, TheGroupDialogsPickerFillsTheFocusedField) {
    for (const auto& [id, code, name] : {std::tuple{601, 10, "Tukut"}, std::tuple{602, 20, "Tehtaat"}})
        company_.Exec(
            "INSERT INTO SIDOSLAJI (SIDOSLAJIID, SIDOSLAJITUNNUS, SIDOSLAJINIMI, SIDOSTYYPPI, TILA, "
            "TAPAHTUMA) VALUES (" +
            std::to_string(id) + ", " + std::to_string(code) + ", '" + name + "', 2, 0, 1)");
    std::unique_ptr<TUIP3Toimitsuod> dialog(ui::CreateForm<TUIP3Toimitsuod>(nullptr));
    customerwindows::Activate(*dialog);
    EXPECT_EQ(dialog->focusWidget(), dialog->NumRyhmasta);
    // The second field is filled first, although the focus starts in the first one. A picker that
    // put its code in the first field regardless of the button pressed would fail on the first
    // round.
    for (const auto& [field, button, code] : {std::tuple{dialog->NumRyhmaan, dialog->SBRyhmaan, 20},
                                              std::tuple{dialog->NumRyhmasta, dialog->SBRyhmasta, 10}}) {
        button->click();
        auto* picker = dynamic_cast<PartyGroupList*>(dialog->GroupPicker());
        // Must stop the test, since the picker is used through this pointer right below.
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->LookupId, 92);
        picker->GotoCode(int16_t(code));
        picker->MenuHyvaksy->Click();
        // Pending events are run before the picker is expected to be gone and its code to be in
        // the field.
        ProcessEvents();
        EXPECT_EQ(dialog->GroupPicker(), nullptr);
        EXPECT_EQ(field->AsInteger(), code);
        // The picker was the active window, so the dialog is made active again before the next
        // button is pressed.
        customerwindows::Activate(*dialog);
    }
    EXPECT_EQ(dialog->GroupFrom(), 10);
    EXPECT_EQ(dialog->GroupTo(), 20);
}

// The third and fourth arguments are the party type and the party's id: 701 belongs to supplier 1,
// 702 and 703 to supplier 2, and 704 to a party of type 1. Of supplier 2's contacts only 702 may
// show, since 703 is put in as a deleted one.
TEST_F(SupplierListWindow, TheContactsFollowTheCurrentSupplierAndCloseOnAnEmptyList) {
    customerwindows::AddContact(company_, 701, 2, 1, "Aino Alfa", "");
    customerwindows::AddContact(company_, 702, 2, 2, "Kalle Kone", "");
    customerwindows::AddContact(company_, 703, 2, 2, "Poistettu", "", 703);
    customerwindows::AddContact(company_, 704, 1, 99, "Asiakkaan Henkilö", "");
    auto list = OpenList();
    list->MenuNYhteyshenk->Click();
    auto* contacts = dynamic_cast<TUIL3Toimhenk*>(list->Follower(226));
    ASSERT_NE(contacts, nullptr);
    // Walks the table behind the contact window and so leaves it at its end. A step that needs a
    // certain contact to be current must select it again after calling this, as the delete below
    // does.
    auto names = [&] {
        std::vector<std::string> shown;
        auto& table = *contacts->Table()->KVLTable;
        for (table.First(); !table.Eof(); table.Next())
            shown.push_back(table.FieldByName("NIMI")->AsString());
        return shown;
    };
    EXPECT_EQ(names(), std::vector<std::string>{"Aino Alfa"});
    EXPECT_EQ(contacts->EditSidos->AsString(), "Alfa Oy ");
    // Moving the list's own table, with no click in the contact window, is enough to make the
    // contacts follow. The events must run first, because the names are read only after the window
    // has caught up.
    list->TableForm->KVLTable->Next();
    ProcessEvents();
    EXPECT_EQ(names(), std::vector<std::string>{"Kalle Kone"}) << "a supplier's own active contacts only";
    EXPECT_EQ(contacts->Party()->SIDOSTYYPPI, 2);
    list->MenuNYhteyshenk->Click();
    EXPECT_EQ(list->Follower(226), contacts) << "opened once, shown again";
    SaveScreenshot(*contacts, "supplier-contacts.png");

    // Added in the list: saved under the supplier it follows, as a supplier's contact.
    ui::ScriptedDialogRunner runner;
    // The editor is saved with the first button and closed with the second. The script is given
    // before the menu click, since the editor opens during the click or the event handling after
    // it.
    runner.Then([](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Sidoshenk&>(form);
        Type(editor.EditYhteyshenk, "Kaisa Kone");
        editor.BtnTalt->click();
        editor.BtnPer->click();
    });
    customerwindows::Activate(*contacts);
    contacts->MenuMLisaa->Click();
    ProcessEvents();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The party id and type were never typed in the editor; they must come from the supplier the
    // contact list is following, here KONE with id 2.
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM SIDOSHENK WHERE NIMI = 'Kaisa Kone' AND SIDOSID = 2 AND SIDOSTYYPPI = 2"),
        1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Kaisa Kone", "Kalle Kone"}));
    // Deleting hides the contact; its row stays.
    contacts->GotoName("Kaisa");
    // The Yes has to be ready before the click, because the delete asks for confirmation. Without
    // an answer waiting, the contact would not be known to go.
    company_.Messages().Answer(ui::Button::Yes);
    contacts->MenuMPoista->Click();
    ProcessEvents();
    EXPECT_EQ(names(), std::vector<std::string>{"Kalle Kone"});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SIDOSHENK WHERE NIMI = 'Kaisa Kone' AND TILA <> 0"), 1);
    customerwindows::Activate(*list);

    // The window is about to be destroyed by the list, which would leave the plain pointer
    // dangling. QPointer turns null when its object is destroyed, so it can be tested afterwards.
    QPointer<ui::TForm> watched(contacts);
    // VANHA, the one supplier not active, is in group 12, outside 30 to 40, so the list becomes
    // empty. The range is set before SetActivity so that the new filter takes it in.
    list->GroupFrom = 30;
    list->GroupTo = 40;
    list->SetActivity(1);
    // Two rounds of events, because handling one event may queue another, and the window has to be
    // destroyed and not just hidden.
    ProcessEvents();
    ProcessEvents();
    EXPECT_TRUE(watched.isNull()) << "closed once the list has no current supplier";
    EXPECT_EQ(list->Follower(226), nullptr);
}

// The memo text and the choice to show it live in different tables: the text in SIDOSKOM under the
// supplier's id, the choice in the lowest bit of VALINNAT in TOIMITTA. Saving has to keep both up
// to date even when only one has changed.
TEST_F(SupplierListWindow, TheMemoWithOnlyItsChoiceChangedInsertsAnEmptyRowAndSetsTheBit) {
    auto list = OpenList();
    list->SelectFound("KONE");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& memo = dynamic_cast<TUIM3Toimitta&>(form);
        EXPECT_EQ(memo.Caption(), "Toimittajan muistio");
        EXPECT_EQ(memo.ViewNimi->AsString(), "Kone Oy ");
        EXPECT_EQ(memo.CBNayttoon->text().toStdString(), "Näytä avattaessa ostotilaus");
        EXPECT_FALSE(memo.MemoExists());
        // Ticking the box alone must count as a change, or the save would have nothing to do and
        // neither the row nor the bit would be written.
        memo.CBNayttoon->SetChecked(true);
        EXPECT_TRUE(memo.IsModified());
        memo.MenuTTaltioi->Click();
    });
    list->MenuNMuistio->Click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SIDOSKOM WHERE SIDOSID = 2"), 1);
    // Masking with 1 tests the lowest bit alone, so the check does not depend on other choices
    // kept in the same number.
    EXPECT_EQ(Value("SELECT VALINNAT FROM TOIMITTA WHERE SIDOSID = 2") & 1, 1);

    // The second visit finds the empty row made by the first, so it must update that row: the
    // count below stays at 1 while the text is filled in and the bit is cleared.
    runner.Then([&](ui::TForm& form) {
        auto& memo = dynamic_cast<TUIM3Toimitta&>(form);
        EXPECT_TRUE(memo.MemoExists());
        EXPECT_TRUE(memo.CBNayttoon->Checked());
        EXPECT_EQ(memo.EditMemo->Text(), "");
        memo.EditMemo->setPlainText("Tilaukset perjantaisin.");
        memo.CBNayttoon->SetChecked(false);
        memo.MenuTTaltioi->Click();
    });
    list->MenuNMuistio->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SIDOSKOM WHERE SIDOSID = 2"), 1);
    EXPECT_EQ(Value("SELECT VALINNAT FROM TOIMITTA WHERE SIDOSID = 2") & 1, 0);
    // Reads the memo back through its own table class with the supplier's id, independently of the
    // window that wrote it.
    TDB3Sidoskom memos(&company_.Database(), 1);
    ASSERT_TRUE(memos.FindById(2));
    EXPECT_EQ(memos.KVLTable->FieldByName("MUISTIO")->AsString(), "Tilaukset perjantaisin.");
    EXPECT_TRUE(Texts().empty());
}

// The recording opener collects the addresses, so no mail program starts. It is declared before
// the list and therefore outlives it.
TEST_F(SupplierListWindow, EmailIsAnEncodedMailtoAndAMissingAddressIsError38) {
    shell::RecordingUrlOpener opener;
    shell::ScopedUrlOpener scoped(opener);
    auto list = OpenList();
    EXPECT_EQ(list->TBCustom1->toolTip().toStdString(), "Lähetä sähköpostia");
    // TUKKU's address holds "?subject=x". The question mark becomes %3F and the equals sign %3D,
    // so they stay part of the address instead of starting a mailto header field, while the @ is
    // left as it is.
    const std::tuple<const char*, std::string, std::string> cases[] = {
        {"ALFA", "mailto:alfa@esim.fi", ""},
        {"TUKKU", "mailto:myynti@tukku.fi%3Fsubject%3Dx", ""},
        {"KONE", "", "Sähköpostiosoite puuttuu !!!"},
    };
    for (const auto& [key, url, message] : cases) {
        SCOPED_TRACE(key);
        // Both records are emptied for each supplier; otherwise an address or message from the
        // round before would be counted again.
        opener.Urls.clear();
        company_.Messages().Reset();
        list->SelectFound(key);
        list->TBCustom1->click();
        EXPECT_EQ(opener.Urls, url.empty() ? std::vector<std::string>{} : std::vector<std::string>{url});
        EXPECT_EQ(Texts(), message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
    }
}

// Shows that the dialog edits the number by hand and never draws from the number series. The
// series is set to 90, a value no supplier has, so that any use of it would be seen at the end.
TEST_F(SupplierListWindow, KeyAndNumberRewriteRefusesATakenNumberAndLeavesTheSeries) {
    SetSupplierSeries(company_, 90);
    auto list = OpenList();
    list->SelectFound("KONE");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Aakkosno&>(form);
        EXPECT_EQ(dialog.Caption(), "Toimittajan aakkostustekijä ja toimittajanumero");
        EXPECT_EQ(dialog.Key(), "KONE");
        EXPECT_EQ(dialog.Number(), 10);
        // Number 40 belongs to VANHA, which the list does not even show, so the check has to look
        // at the stored suppliers and not at the rows on view.
        Type(dialog.NumNumero, "40");
        dialog.ButtonOk->Click();
    });
    list->MenuMAakkostus->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"40\nToimittajanumero on jo olemassa !!!"})
        << "a not-active supplier's number counts too";
    EXPECT_EQ(Value("SELECT TOIMITTANO FROM TOIMITTA WHERE SIDOSID = 2"), 10) << "nothing written";

    // Now only the key is changed. It is typed in small letters and stored in capitals, and the
    // unchanged number 10 must not be refused as taken, since its holder is this same supplier.
    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Aakkosno&>(form);
        Type(dialog.EditAakkos, "kone ab");
        dialog.ButtonOk->Click();
    });
    list->MenuMAakkostus->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The list stays on the supplier after the rewrite, although its key and with it its place in
    // the order have changed.
    EXPECT_EQ(Current(*list), "KONE AB");
    EXPECT_EQ(Value("SELECT TOIMITTANO FROM TOIMITTA WHERE SIDOSID = 2"), 10);
    EXPECT_EQ(Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 8"), 90);
}

// Hiding menu items is not enough to protect the register: the rights must also be checked when
// the command runs. A level 3 user is refused and a level 2 user let through.
TEST_F(SupplierListWindow, APickerOfALevel3WindowChangesNoSupplierButALevel2UserMay) {
    // Mode 0 gives the list with the edit menu, even for a picker, and the small-letter "kone"
    // places it on KONE.
    std::unique_ptr<TUIL3Toimitta> picker(CreateToimittaLookup(nullptr, "kone", 0));
    ASSERT_NE(picker, nullptr);
    auto* full = dynamic_cast<TUIL3ToimittaA*>(picker.get());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(picker->LookupId, 91);
    EXPECT_EQ(Current(*picker), "KONE");
    EXPECT_FALSE(full->MenuMAakkostus->Visible());
    EXPECT_FALSE(full->MenuSahkoposti->Visible());
    EXPECT_TRUE(full->MenuNYhteyshenk->Visible());
    EXPECT_TRUE(full->MenuNMuistio->Visible());
    customerwindows::Activate(*picker);

    CKVL3Istunto::Current().User().Level = 3;
    ui::ScriptedDialogRunner runner;
    company_.Messages().Answer(ui::Button::Yes);
    for (ui::TMenuItem* item : {full->MenuMLisaa, full->MenuMMuuta, full->MenuMPoista}) {
        SCOPED_TRACE(item->Caption());
        company_.Messages().Reset();
        item->Click();
        EXPECT_EQ(Texts(), std::vector<std::string>{"Ei käyttöoikeuksia."});
        EXPECT_EQ(full->EditForm(), nullptr);
    }
    company_.Messages().Reset();
    // The menu item is hidden in a picker, so its handler is called directly to show that the
    // handler itself refuses.
    full->MenuMAakkostusClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ei käyttöoikeuksia."});
    EXPECT_TRUE(runner.Shown().empty()) << "no edit window, no dialog";
    EXPECT_EQ(Value("SELECT TILA FROM TOIMITTA WHERE SIDOSID = 2"), 0) << "nothing deleted";

    CKVL3Istunto::Current().User().Level = 2;
    company_.Messages().Reset();
    // The same menu item that was refused above now opens the editor. The script checks that it
    // holds the current supplier and closes it without saving.
    runner.Then([](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Toimitta&>(form);
        EXPECT_EQ(editor.EditNimi->AsString(), "Kone Oy");
        editor.BtnPer->click();
    });
    full->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u) << "a level-2 user changes the supplier";
    EXPECT_TRUE(Texts().empty());
}

// The same list serves as a register opened from the menu and as a picker. LookupId tells them
// apart: 0 from the menu, 91 in the picker of the test above.
TEST_F(SupplierListWindow, TheMenuItemOfSlot91AndLookup91OpenTheSupplierLists) {
    RegisterMenuWindows();
    const MenuWindows::Creator* create = MenuWindows::Instance().Find("MenuIToimit");
    ASSERT_NE(create, nullptr);
    std::unique_ptr<ui::TForm> window((*create)(nullptr));
    auto* list = dynamic_cast<TUIL3ToimittaA*>(window.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Caption(), "Toimittajat");
    EXPECT_EQ(Current(*list), "ALFA") << "opened on the key index";
    EXPECT_EQ(list->LookupId, 0);
    EXPECT_TRUE(list->MenuMuokkaa->Visible());
    customerwindows::Activate(*list);
    SaveScreenshot(*list, "supplier-register.png");

    std::unique_ptr<ui::TForm> picker(Ckvl3formfactory::CreateAreaLookup(91, nullptr, "tukku", 1));
    ASSERT_NE(picker, nullptr);
    // The full list would pass this cast, as it does for mode 0, so a null result proves that the
    // plain class was created.
    EXPECT_EQ(dynamic_cast<TUIL3ToimittaA*>(picker.get()), nullptr) << "mode 1: the plain list";
    // The chosen value is the supplier's id, 3, and not its number, 20.
    EXPECT_EQ(Ckvl3formfactory::AreaLookupChosenId(91, *picker), 3);
}

// The other workstation of the tests below, running one step and waiting for it.
class OtherSupplierWorkstation {
  public:
    // One pipe carries orders to the other process and one carries its progress back. The child
    // gets the reading end of the first and the writing end of the second.
    OtherSupplierWorkstation(const std::string& mode, const std::string& directory, int32_t argument) {
        EXPECT_EQ(pipe(toChild_), 0);
        EXPECT_EQ(pipe(fromChild_), 0);
        pid_ =
            StartSupplierWorkstation(mode, directory, std::to_string(argument), toChild_[0], fromChild_[1]);
        // The parent must let go of the child's ends. While it held the writing end itself, a read
        // from a child that had died would wait for ever instead of seeing the end of the pipe.
        close(toChild_[0]);
        close(fromChild_[1]);
    }
    ~OtherSupplierWorkstation() {
        close(toChild_[1]);
        close(fromChild_[0]);
        // Collects the child when a test ends early, so that it does not stay behind. Succeeded
        // sets pid_ to -1 once it has waited, and then there is nothing left to do here.
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    // Blocks until the child reports a step with one letter. If the child ends without reporting,
    // the result is 0, which matches none of the letters the tests expect.
    char Next() {
        char c = 0;
        return read(fromChild_[0], &c, 1) == 1 ? c : 0;
    }
    void Go() {
        const char c = 'g';
        EXPECT_EQ(write(toChild_[1], &c, 1), 1);
    }
    // True only for a normal exit with status 0, so a crash counts as a failure. Call it once:
    // pid_ becomes -1, which waitpid would take to mean any child.
    bool Succeeded() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    int toChild_[2];
    int fromChild_[2];
    pid_t pid_ = -1;
};

// The list is opened and placed on KONE before the other process saves 77, so the number cannot be
// known from what the list read then. It must be looked up again when the dialog is accepted.
TEST_F(SupplierListWindow, ANumberTheOtherWorkstationHasJustSavedIsError46AndNothingIsWritten) {
    auto list = OpenList();
    list->SelectFound("KONE");
    {
        OtherSupplierWorkstation other("save", company_.Directory(), 77);
        EXPECT_EQ(other.Next(), 's');
        // Waits for the process to end, so that its save is complete and it holds nothing when the
        // dialog opens.
        EXPECT_TRUE(other.Succeeded());
    }
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Aakkosno&>(form);
        Type(dialog.NumNumero, "77");
        dialog.ButtonOk->Click();
    });
    list->MenuMAakkostus->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"77\nToimittajanumero on jo olemassa !!!"});
    EXPECT_EQ(Value("SELECT TOIMITTANO FROM TOIMITTA WHERE SIDOSID = 2"), 10);
    // One row with 77 is the other workstation's; a second would mean the refused number was
    // written after all.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TOIMITTA WHERE TOIMITTANO = 77"), 1);
}

// The other process takes supplier 2, KONE, and keeps it until told to go on. Browsing must work
// meanwhile, and only the change is refused.
TEST_F(SupplierListWindow, ChangingASupplierTheOtherWorkstationHoldsSaysItIsInUse) {
    OtherSupplierWorkstation other("hold", company_.Directory(), 2);
    ASSERT_EQ(other.Next(), 'r') << "the other workstation holds the supplier";
    auto list = OpenList();
    list->SelectFound("KONE");
    ui::ScriptedDialogRunner runner;
    list->MenuMMuuta->Click();
    EXPECT_TRUE(runner.Shown().empty()) << "no edit window on a supplier in use";
    EXPECT_EQ(Texts(), std::vector<std::string>{kRowLockedText});
    EXPECT_EQ(list->EditForm(), nullptr);

    // Go releases the child, which saves and reports 's'. Waiting for its exit makes sure the
    // supplier is free before the second try.
    other.Go();
    EXPECT_EQ(other.Next(), 's');
    EXPECT_TRUE(other.Succeeded());
    std::string shownPhone;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Toimitta&>(form);
        // The phone number was 08-333 when the list was opened, so the new one can only appear if
        // the editor reads the supplier afresh. It is kept in a variable to be compared after the
        // window has closed.
        shownPhone = editor.EditPuhelin->AsString();
        editor.BtnPer->click();
    });
    // Clears the message about the supplier in use; it would otherwise still be there when the
    // texts are expected to be empty.
    company_.Messages().Reset();
    list->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u) << "the edit window opened";
    EXPECT_EQ(shownPhone, "040 555") << "with what the other workstation saved";
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace suppliertest
