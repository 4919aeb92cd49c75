// The customer lists: type-to-search, the searches and F3, the sort orders,
// the seller and group filter, followers of the current customer, the memo,
// e-mail through the desktop's opener, and the key-and-number rewrite.
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "CustomerWindowSupport.h"
#include "app/MenuWindows.h"
#include "data/TDB3Sidoskom.h"
#include "data/TDV3Asiakas.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "parties/PartyGroupWindows.h"
#include "parties/TUIL3Asiakas.h"
#include "parties/TUIM3Asiakas.h"
#include "parties/TUIP3Aakkosno.h"
#include "parties/TUIP3Asiaksuod.h"
#include "platform/shell/UrlOpener.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/TField.h"
#include "support/ScreenshotCompare.h"
#include "support/ShownGrid.h"

namespace customerwindows {
namespace {

// ALFA, KONE and PASSIIVI belong to this seller. Their groups are 10, 25 and 12, so the range 10
// to 20 leaves ALFA among the active customers and PASSIIVI among the inactive ones.
constexpr int32_t kSellerId = 12;

// Key order: ALFA, BETA, KONE, ÄIJÄLÄ, ÖLJY, ÖÖKKÖNEN (PASSIIVI is inactive).
const CustomerRow kCustomerListRows[] = {
    {1, "ALFA", 30, "Alfa Oy", "Myynti", 33100, "TAMPERE", "03-111", "alfa@esim.fi", kSellerId, 10, 0,
     "03-119"},
    {2, "BETA", 10, "Beta Ab", "", 100, "HELSINKI", "09-222", "", 0, 15},
    {3, "KONE", 20, "Kone Oy", "Huolto", 90100, "OULU", "08-333", "matti.meikäläinen@kone.fi", kSellerId, 25,
     0, "08-339"},
    {4, "ÖLJY", 50, "Öljy Oy", "", 20100, "TURKU", "02-444", "myynti@oljy.fi?subject=hei&body=x", 0, 20},
    {5, "PASSIIVI", 40, "Passiivi Oy", "", 40100, "JYVÄSKYLÄ", "014-555", "", kSellerId, 12, 1},
    {6, "ÄIJÄLÄ", 70, "Äijälä Tmi", "", 15100, "LAHTI", "03-666", "tab\there@x.fi", 0, 0},
    {7, "ÖÖKKÖNEN", 60, "Ökkönen Tmi", "", 96100, "ROVANIEMI", "016-777", "", 0, 0},
};

// A window that follows the list's current customer and closes as followers do.
class RecordingFollower : public ui::TForm, public CustomerFollower {
  public:
    // Closing posts a message with the window's number to the owner, so the list learns which
    // follower slot has become free. The number must be the one the follower was opened under.
    RecordingFollower(ui::TForm* owner, int32_t windowId) : ui::TForm(owner), windowId_(windowId) {
        OnClose = [this](ui::TForm*, ui::TCloseAction&) {
            ui::PostMessage(Owner(), ui::kMsgChildClosed, windowId_, 0);
        };
    }
    // Keeps a line for every call, repeats included, so a customer reported twice would show up in
    // the list of names.
    void FollowCustomer(const DO3Asiakas& customer) override { Names.push_back(customer.NIMI); }
    std::vector<std::string> Names;

  private:
    int32_t windowId_;
};

// Opens the lists on seven customers, of whom six are active. Numbers, postal codes and keys run
// in different orders, so the tests can tell one sort order from another.
class CustomerListWindow : public CustomerWindowTest {
  protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        for (const CustomerRow& row : kCustomerListRows) AddCustomer(company_, row);
        // The seller's own row is needed as well, since the filter dialog looks up the code MYY
        // and turns it into id 12.
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, TILA, TAPAHTUMA) VALUES (" +
            std::to_string(kSellerId) + ", 'MYY', 'Myyjä', 'Maija', 0, 1)");
    }

    // Opens the register's list unless the plain TUIL3Asiakas is asked for. The index is set
    // before the window is activated, so the list starts in key order on ALFA.
    template <class List = TUIL3AsiakasA>
    std::unique_ptr<List> OpenList() {
        std::unique_ptr<List> list(ui::CreateForm<List>(nullptr));
        list->SetIndex("UNQ_ASIAKAS_NIMI");
        Activate(*list);
        return list;
    }

    // ASCII as keys typed into the grid; other letters straight to the form's key preview.
    static void TypeIntoList(TUIL3Asiakas& list, const std::string& text) {
        // The size is in bytes: "7" is one byte and is typed as a real key, while "ä" is two bytes
        // in UTF-8 and takes the other branch.
        if (text.size() == 1) {
            list.GridForm->DBGrid->setFocus();
            QTest::keyClicks(list.GridForm->DBGrid, QString::fromStdString(text));
        } else {
            std::string typed = text;
            // The handler gets the text by reference and empties it when it has used the key,
            // which is what the next line checks.
            list.FormKeyPress(typed);
            EXPECT_TRUE(typed.empty()) << "the key is swallowed";
        }
        ProcessEvents();
    }
};

TEST_F(CustomerListWindow, ATypedDigitOrLetterOpensTheRightSearchPrefilled) {
    auto list = OpenList<TUIL3Asiakas>();
    EXPECT_EQ(list->Caption(), "Asiakkaat");
    EXPECT_EQ(Keys(*list), (std::vector<std::string>{"ALFA", "BETA", "KONE", "ÄIJÄLÄ", "ÖLJY", "ÖÖKKÖNEN"}));
    ui::ScriptedDialogRunner runner;
    // The answer is queued before the key is sent, because the dialog runs inside the handling of
    // that key. The last two arguments are the text expected to be there already and the text to
    // search with.
    AnswerSearch(runner, "Haetaan asiakasta asiakasnumerolla", "7", "7");
    TypeIntoList(*list, "7");
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_TRUE(list->MenuLAsnumero->Checked()) << "a number search sorts by number";
    EXPECT_FALSE(list->MenuLAakkos->Checked());
    EXPECT_EQ(Current(*list, "ASIAKASNO"), "10") << "the nearest number at or after 7";

    // The list is in number order after the first search, so this one also has to switch it back
    // to the key order.
    AnswerSearch(runner, "Haetaan asiakasta aakkostekijällä", "ä", "ä");
    TypeIntoList(*list, "ä");
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_TRUE(list->MenuLAakkos->Checked());
    EXPECT_EQ(Current(*list), "ÄIJÄLÄ") << "searched for the upper-cased letter";

    AnswerSearch(runner, "Haetaan asiakasta postinumerolla", "", "20000");
    list->MenuHPostino->Click();
    EXPECT_TRUE(list->MenuLPostino->Checked());
    // No customer has postal code 20000. It falls between 15100 (LAHTI) and 20100 (TURKU), and the
    // search goes to the higher one.
    EXPECT_EQ(Current(*list, "POSTINO"), "20100");
    EXPECT_FALSE(list->MenuMuokkaa->Visible()) << "the plain list changes nothing";
    EXPECT_TRUE(testsupport::MatchesReferenceScreenshot(SaveScreenshot(*list, "customer-list.png")));
}

// The detail fields show the start of each row's texts: an address longer than its field keeps
// its beginning in sight. Where a field draws its text's first letter follows from where it
// draws its cursor, less the letters before the cursor; a text that fits its field shows where
// that is unscrolled.
TEST_F(CustomerListWindow, TheDetailFieldsShowTheStartOfTheirTexts) {
    auto list = OpenList<TUIL3Asiakas>();
    ProcessEvents();
    auto& table = *list->Table()->KVLTable;
    std::optional<int> unscrolled;
    std::vector<std::pair<std::string, int>> longTexts;
    for (table.First(); !table.Eof(); table.Next()) {
        // Events are run after every step, so that the detail fields hold the texts of the new row
        // when they are measured.
        ProcessEvents();
        for (ui::TDBEdit* view : {list->ViewLahiosoite, list->ViewPostiosoite, list->ViewMaa,
                                  list->ViewPuhelin, list->ViewFaksi, list->ViewEmail}) {
            const QString text = view->text();
            // A line edit settles how far it is scrolled while it paints, so it is painted once
            // before its cursor is measured.
            view->grab();
            const int cursor = view->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
            // If 50 pixels of text stand before a cursor at x 52, the first letter is at 2. The
            // same text scrolled 30 to the left has its cursor at 22 and its first letter at -28.
            const int firstLetter =
                cursor - view->fontMetrics().horizontalAdvance(text.left(view->cursorPosition()));
            // The 8 pixels are a margin: a text that only just fits is treated as long and cannot
            // become the measure for an unscrolled one.
            if (view->fontMetrics().horizontalAdvance(text) > view->contentsRect().width() - 8)
                longTexts.emplace_back(text.toStdString(), firstLetter);
            else if (!unscrolled)
                unscrolled = firstLetter;
        }
    }
    ASSERT_TRUE(unscrolled.has_value());
    // Without a long text in the data, the loop below would compare nothing and the test would
    // pass empty.
    EXPECT_FALSE(longTexts.empty()) << "a text longer than its field";
    for (const auto& [text, firstLetter] : longTexts)
        EXPECT_EQ(firstLetter, *unscrolled) << "the start of \"" << text << "\" is scrolled out";
}

TEST_F(CustomerListWindow, ANamePartAndF3WalkTheMatchesThenError10LeavesTheLastMatch) {
    auto list = OpenList();
    ui::ScriptedDialogRunner runner;
    AnswerSearch(runner, "Haetaan asiakasta nimellä tai nimen osalla", "", "oy");
    list->MenuHAsnimi->Click();
    EXPECT_EQ(Current(*list, "NIMI"), "Alfa Oy");
    EXPECT_TRUE(list->MenuF3->Enabled());
    std::vector<std::string> walked;
    // In key order the names with "oy" are Alfa, Kone and Öljy, with Beta Ab and Äijälä Tmi
    // skipped between them. The search found the first, so two presses use up the rest and the
    // third one fails.
    for (int i = 0; i < 2; ++i) {
        list->MenuF3->Click();
        walked.push_back(Current(*list, "NIMI"));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"Kone Oy", "Öljy Oy"}));
    EXPECT_TRUE(Texts().empty());
    list->MenuF3->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Haetavaa tietoa ei löydy !!!"});
    EXPECT_EQ(Current(*list, "NIMI"), "Öljy Oy") << "back on the last match";
    EXPECT_FALSE(list->MenuF3->Enabled());

    AnswerSearch(runner, "Haetaan asiakasta puhelinnumerolla", "", "09-");
    list->MenuHPuhelin->Click();
    EXPECT_EQ(Current(*list), "BETA");
    // One phone number has "09-" in it, yet F3 is enabled: the search does not look ahead for a
    // second match.
    EXPECT_TRUE(list->MenuF3->Enabled());
    AnswerSearch(runner, "Haetaan asiakasta aakkostekijällä", "", "K");
    list->MenuHHae->Click();
    EXPECT_EQ(Current(*list), "KONE");
    EXPECT_FALSE(list->MenuF3->Enabled()) << "a key search leaves nothing to continue";
    AnswerSearch(runner, "Haetaan asiakasta postitoimipaikalla", "", "nosuch");
    list->MenuHPostitoimi->Click();
    EXPECT_EQ(Texts().back(), "Haetavaa tietoa ei löydy !!!");
    EXPECT_FALSE(list->MenuF3->Enabled());
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(CustomerListWindow, TextSearchesKeepTheSortOrderFilterAndCaseRules) {
    auto list = OpenList();
    // Number order makes the first match differ from the one in key order, so a search that
    // quietly changed the sort would be caught.
    list->SortBy(1);
    ui::ScriptedDialogRunner runner;
    struct Case {
        const char* caption;
        ui::TMenuItem* item;
        const char* text;
        const char* found;  // AAKKOSID; null when nothing matches
    };
    // Number order: BETA 10, KONE 20, ALFA 30, (PASSIIVI 40), ÖLJY 50, ÖÖKKÖNEN 60, ÄIJÄLÄ 70.
    const Case cases[] = {
        {"Haetaan asiakasta nimellä tai nimen osalla", list->MenuHAsnimi, "oy", "KONE"},
        {"Haetaan asiakasta nimellä tai nimen osalla", list->MenuHAsnimi, "äIJ", "ÄIJÄLÄ"},
        {"Haetaan asiakasta nimellä tai nimen osalla", list->MenuHAsnimi, "ökkö", "ÖÖKKÖNEN"},
        {"Haetaan asiakasta nimellä tai nimen osalla", list->MenuHAsnimi, "passiivi", nullptr},
        {"Haetaan asiakasta nimellä tai nimen osalla", list->MenuHAsnimi, "Łódź", nullptr},
        {"Haetaan asiakasta puhelinnumerolla", list->MenuHPuhelin, "-4", "ÖLJY"},
        {"Haetaan asiakasta postitoimipaikalla", list->MenuHPostitoimi, "ampe", "ALFA"},
        {"Haetaan asiakasta postitoimipaikalla", list->MenuHPostitoimi, "jyväs", nullptr},
    };
    // "oy" finds KONE (20) and not ALFA (30), because the search follows the number order. "äIJ"
    // and "ökkö" ignore case for letters outside ASCII too. "passiivi" and "jyväs" occur only in
    // the inactive customer, whom the filter hides. "-4" and "ampe" match inside 02-444 and
    // TAMPERE, so a text need not stand at the start of its field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases that find something expect no message at all, so the text of a failed one
        // before them must be cleared.
        company_.Messages().Reset();
        AnswerSearch(runner, c.caption, "", c.text);
        c.item->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
        EXPECT_TRUE(list->MenuLAsnumero->Checked()) << "a text search keeps the sort order";
        if (c.found) {
            EXPECT_EQ(Current(*list), c.found);
            EXPECT_TRUE(Texts().empty());
        } else {
            EXPECT_EQ(Texts(), std::vector<std::string>{"Haetavaa tietoa ei löydy !!!"});
            // The list stood on ÖÖKKÖNEN before the search for "passiivi", so BETA, first in
            // number order, shows that a failed search does not return to the earlier row.
            EXPECT_EQ(Current(*list), "BETA") << "a failed search stays on the first row";
        }
        EXPECT_EQ(list->MenuF3->Enabled(), c.found != nullptr);
    }
}

TEST_F(CustomerListWindow, F3GoesOnFromTheRowTheUserMovedToAndSeesNamesSavedInBetween) {
    auto list = OpenList();
    ui::ScriptedDialogRunner runner;
    AnswerSearch(runner, "Haetaan asiakasta nimellä tai nimen osalla", "", "oy");
    list->MenuHAsnimi->Click();
    EXPECT_EQ(Current(*list), "ALFA");
    // The user steps on past KONE; F3 goes on from the row after the current one.
    auto& view = *list->Table()->KVLTable;
    view.Next();
    view.Next();
    EXPECT_EQ(Current(*list), "KONE");
    // KONE matches "oy" as well, but it is the current row, so F3 passes it by and stops at ÖLJY.
    list->MenuF3->Click();
    EXPECT_EQ(Current(*list), "ÖLJY");
    // Another workstation renames a customer ahead of the list and one behind it.
    company_.Exec("UPDATE SIDOSDET SET NIMI = 'Ökkönen Oy' WHERE SIDOSID = 7");
    company_.Exec("UPDATE SIDOSDET SET NIMI = 'Beta Oy' WHERE SIDOSID = 2");
    // ÖÖKKÖNEN did not match when the search began. It is found now because F3 looks at the names
    // as they are stored, while BETA, renamed behind the current row, is not reached since F3 does
    // not start over from the top.
    list->MenuF3->Click();
    EXPECT_EQ(Current(*list), "ÖÖKKÖNEN");
    EXPECT_TRUE(list->MenuF3->Enabled());
    EXPECT_TRUE(Texts().empty());
    list->MenuF3->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Haetavaa tietoa ei löydy !!!"});
    EXPECT_EQ(Current(*list), "ÖÖKKÖNEN") << "the last match was the last row";
    EXPECT_FALSE(list->MenuF3->Enabled());
    // A new search starts from the first row and finds the renamed one behind.
    AnswerSearch(runner, "Haetaan asiakasta nimellä tai nimen osalla", "", "beta oy");
    list->MenuHAsnimi->Click();
    EXPECT_EQ(Current(*list), "BETA");
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(CustomerListWindow, EveryColumnShowsItsOwnFieldOfTheCustomer) {
    auto list = OpenList();
    // Reads what the grid shows and not what the table holds, so a column tied to the wrong field
    // is seen. In a customer's row the number, name, department, phone and fax all differ where
    // they are filled in.
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list->GridForm->DBGrid);
    EXPECT_EQ(shown.Titles, (std::vector<std::string>{"Asiak.no", "Asiakas", "Osasto", "Puhelin", "Faksi"}));
    // In key order, the inactive customer left out.
    EXPECT_EQ(shown.RowTexts(), (std::vector<std::string>{
                                    "30|Alfa Oy|Myynti|03-111|03-119|",
                                    "10|Beta Ab||09-222||",
                                    "20|Kone Oy|Huolto|08-333|08-339|",
                                    "70|Äijälä Tmi||03-666||",
                                    "50|Öljy Oy||02-444||",
                                    "60|Ökkönen Tmi||016-777||",
                                }));
    EXPECT_EQ(shown.Current, 0);
    list->MenuLAsnumero->Click();
    // 40 is missing because that customer is inactive: changing the order leaves the filter in
    // force.
    EXPECT_EQ(testsupport::ReadShownGrid(*list->GridForm->DBGrid).Cells("Asiak.no"),
              (std::vector<std::string>{"10", "20", "30", "50", "60", "70"}));
}

TEST_F(CustomerListWindow, SortOrdersSwitchTheIndexAndTheirChecks) {
    auto list = OpenList();
    struct Case {
        ui::TMenuItem* item;
        std::vector<std::string> keys;
    };
    // By postal code the order is 100, 15100, 20100, 33100, 90100, 96100. The key order comes last
    // although the list opens in it, so that its click has something to change.
    const Case cases[] = {
        {list->MenuLAsnumero, {"BETA", "KONE", "ALFA", "ÖLJY", "ÖÖKKÖNEN", "ÄIJÄLÄ"}},
        {list->MenuLPostino, {"BETA", "ÄIJÄLÄ", "ÖLJY", "ALFA", "KONE", "ÖÖKKÖNEN"}},
        {list->MenuLAakkos, {"ALFA", "BETA", "KONE", "ÄIJÄLÄ", "ÖLJY", "ÖÖKKÖNEN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->Caption());
        c.item->Click();
        EXPECT_EQ(Keys(*list), c.keys);
        // The three checks exclude each other, so the two other items are looked at as well as the
        // one clicked.
        for (ui::TMenuItem* item : {list->MenuLAakkos, list->MenuLAsnumero, list->MenuLPostino})
            EXPECT_EQ(item->Checked(), item == c.item);
    }
}

TEST_F(CustomerListWindow, SellerAndGroupFilterAllCustomersAndActivity) {
    auto list = OpenList();
    EXPECT_TRUE(list->MenuLKaikki->Checked());
    EXPECT_TRUE(list->MenuLAktiiviset->Checked());
    ui::ScriptedDialogRunner runner;
    // The script runs when the menu click below opens the dialog, so it has to be queued before
    // that click.
    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Asiaksuod&>(form);
        EXPECT_EQ(dialog.Caption(), "Asiakasvalinta");
        Type(dialog.EditMyyja, "myy");
        // The exit handler is called directly. It looks the code up and writes it back as stored,
        // so "myy" becomes MYY.
        dialog.EditMyyjaExit();
        EXPECT_EQ(dialog.EditMyyja->AsString(), "MYY");
        Type(dialog.NumRyhmasta, "10");
        Type(dialog.NumRyhmaan, "20");
        dialog.ButtonOk->Click();
    });
    list->MenuLMyyja->Click();
    // The seller enters the filter as id 12, not as the code. ALFA alone is left: KONE is in group
    // 25, and PASSIIVI has a fitting group but AKTIIVI 1.
    EXPECT_EQ(list->TableForm->KVLTable->Filter(),
              "(TILA = 0) AND (AKTIIVI = 0) AND (HENKKUNTAID = 12) AND (SIDOSLAJITUNNUS >= 10) AND "
              "(SIDOSLAJITUNNUS <= 20)");
    EXPECT_EQ(Keys(*list), std::vector<std::string>{"ALFA"});
    EXPECT_TRUE(list->MenuLMyyja->Checked());
    EXPECT_FALSE(list->MenuLKaikki->Checked());

    list->MenuLKaikki->Click();
    EXPECT_EQ(Keys(*list).size(), 6u) << "every active customer";
    EXPECT_TRUE(list->MenuLKaikki->Checked());
    // Showing all customers took the seller and groups out of the filter without forgetting them.
    // Here they return with the activity turned to 1, and PASSIIVI in group 12 fits the range.
    list->MenuLEiaktiiviset->Click();
    EXPECT_EQ(list->TableForm->KVLTable->Filter(),
              "(TILA = 0) AND (AKTIIVI = 1) AND (HENKKUNTAID = 12) AND (SIDOSLAJITUNNUS >= 10) AND "
              "(SIDOSLAJITUNNUS <= 20)")
        << "the stored seller and groups come back";
    EXPECT_EQ(Keys(*list), std::vector<std::string>{"PASSIIVI"});
    EXPECT_TRUE(list->MenuLEiaktiiviset->Checked());
    EXPECT_FALSE(list->MenuLAktiiviset->Checked());

    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Asiaksuod&>(form);
        Type(dialog.EditMyyja, "");
        dialog.EditMyyjaExit();
        // Only the lower limit is typed. With the seller emptied too, no condition is left, so the
        // check goes back to the item for all customers.
        Type(dialog.NumRyhmasta, "10");
        dialog.ButtonOk->Click();
    });
    list->MenuLMyyja->Click();
    EXPECT_EQ(list->TableForm->KVLTable->Filter(), "(TILA = 0) AND (AKTIIVI = 1)")
        << "no seller, and a range with one limit is ignored";
    EXPECT_TRUE(list->MenuLKaikki->Checked());
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(CustomerListWindow, FollowersTrackTheCurrentRowAndCloseOnAnEmptyList) {
    auto list = OpenList();
    auto* follower = dynamic_cast<RecordingFollower*>(list->OpenFollower(
        206, [](ui::TForm* owner) { return ui::CreateForm<RecordingFollower>(owner, int32_t(206)); }));
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->Names, std::vector<std::string>{"Alfa Oy"}) << "handed the customer at once";
    // This factory returns null, so getting the first window back proves that it was not used for
    // an open slot.
    EXPECT_EQ(list->OpenFollower(206, [](ui::TForm*) -> ui::TForm* { return nullptr; }), follower)
        << "an open follower is only shown";
    // Events run after each step, so the list can report Beta before it moves on to Kone.
    list->TableForm->KVLTable->Next();
    ProcessEvents();
    list->TableForm->KVLTable->Next();
    ProcessEvents();
    EXPECT_EQ(follower->Names, (std::vector<std::string>{"Alfa Oy", "Beta Ab", "Kone Oy"}));

    // A QPointer turns null when its window is destroyed. The plain pointer follower would dangle
    // and must not be used after the list has emptied.
    QPointer<ui::TForm> watched(follower);
    // No inactive customer of seller 12 in groups 30..40: the list empties.
    list->SellerId = kSellerId;
    list->GroupFrom = 30;
    list->GroupTo = 40;
    // The limits were set in the fields without the dialog and do not count while all customers
    // are shown, so the follower has to survive this refresh.
    list->MenuLKaikki->Click();
    ProcessEvents();
    EXPECT_FALSE(watched.isNull()) << "the unfiltered list still has rows";
    // Checking the item by hand chooses the seller filter without opening its dialog; SetActivity
    // then builds the filter from the fields set above.
    list->MenuLMyyja->SetChecked(true);
    list->SetActivity(1);
    ProcessEvents();
    // A second round, because closing the follower posts a further message to the list, and that
    // is handled after the close itself.
    ProcessEvents();
    EXPECT_TRUE(watched.isNull()) << "closed and freed once the list has no current customer";
    EXPECT_EQ(list->Follower(206), nullptr);
}

TEST_F(CustomerListWindow, TheMemoSavesItsTextAndItsShowOnOrderFlag) {
    auto list = OpenList();
    list->SelectFound("KONE");
    ui::ScriptedDialogRunner runner;
    // The first opening finds no memo row and has to insert one. The second, further down, must
    // update the same row, which the unchanged count of 1 shows.
    runner.Then([&](ui::TForm& form) {
        auto& memo = dynamic_cast<TUIM3Asiakas&>(form);
        EXPECT_EQ(memo.Caption(), "Asiakkaan muistio");
        // The heading joins the name and the department, Kone Oy and Huolto.
        EXPECT_EQ(memo.ViewNimi->AsString(), "Kone Oy Huolto");
        EXPECT_FALSE(memo.CBNayttoon->Checked());
        EXPECT_FALSE(memo.MemoExists());
        memo.EditMemo->setPlainText("Soita ennen toimitusta.");
        memo.CBNayttoon->SetChecked(true);
        EXPECT_TRUE(memo.IsModified());
        memo.MenuTTaltioi->Click();
    });
    list->MenuNMuistio->Click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SIDOSKOM WHERE SIDOSID = 3"), 1);
    // The flag is the lowest bit of VALINNAT. Masking with 1 keeps the check independent of the
    // other bits in that column.
    EXPECT_EQ(Value("SELECT VALINNAT FROM ASIAKAS WHERE SIDOSID = 3") & 1, 1);

    runner.Then([&](ui::TForm& form) {
        auto& memo = dynamic_cast<TUIM3Asiakas&>(form);
        EXPECT_TRUE(memo.MemoExists());
        EXPECT_EQ(memo.EditMemo->Text(), "Soita ennen toimitusta.");
        EXPECT_TRUE(memo.CBNayttoon->Checked());
        // Loading the stored text and flag must not mark the memo as changed.
        EXPECT_FALSE(memo.IsModified());
        memo.EditMemo->setPlainText("Toimitus aamulla.");
        memo.CBNayttoon->SetChecked(false);
        memo.MenuTTaltioi->Click();
    });
    list->MenuNMuistio->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SIDOSKOM WHERE SIDOSID = 3"), 1) << "the same row, updated";
    EXPECT_EQ(Value("SELECT VALINNAT FROM ASIAKAS WHERE SIDOSID = 3") & 1, 0);
    // The text is read through a table object of its own, so it comes from the table and not from
    // the closed memo window.
    TDB3Sidoskom memos(&company_.Database(), 1);
    ASSERT_TRUE(memos.FindById(3));
    EXPECT_EQ(memos.KVLTable->FieldByName("MUISTIO")->AsString(), "Toimitus aamulla.");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(CustomerListWindow, EmailReachesTheOpenerEncodedAndAMissingAddressIsError38) {
    // Stands in for the desktop's opener while the test runs, so no mail program is started and
    // the addresses can be compared.
    shell::RecordingUrlOpener opener;
    shell::ScopedUrlOpener scoped(opener);
    auto list = OpenList();
    struct Case {
        const char* key;
        std::string url;
        std::string message;
    };
    // An ä becomes %C3%A4, its two UTF-8 bytes. In the address of ÖLJY the ?, = and & are encoded
    // as well, so they stay part of the address and do not become a subject and body of the
    // message. An empty address and one with a tab are refused before the opener is called.
    const Case cases[] = {
        {"ALFA", "mailto:alfa@esim.fi", ""},
        {"KONE", "mailto:matti.meik%C3%A4l%C3%A4inen@kone.fi", ""},
        {"ÖLJY", "mailto:myynti@oljy.fi%3Fsubject%3Dhei%26body%3Dx", ""},
        {"BETA", "", "Sähköpostiosoite puuttuu !!!"},
        {"ÄIJÄLÄ", "", "Sähköpostiosoitteessa on ohjausmerkkejä !!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        opener.Urls.clear();
        company_.Messages().Reset();
        list->SelectFound(c.key);
        list->MenuSahkoposti->Click();
        EXPECT_EQ(opener.Urls, c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
        EXPECT_EQ(Texts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
    // Now the opener itself reports failure, which has a message of its own. The toolbar button is
    // pressed here in place of the menu item.
    opener.Result = false;
    company_.Messages().Reset();
    list->SelectFound("ALFA");
    list->TBCustom1->click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Sähköpostiohjelmaa ei voitu avata !!!"});
}

TEST_F(CustomerListWindow, KeyAndNumberRewriteRefusesATakenNumberAndUpperCasesTheKey) {
    auto list = OpenList();
    list->SelectFound("BETA");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Aakkosno&>(form);
        EXPECT_EQ(dialog.Caption(), "Asiakkaan aakkostustekijä ja asiakasnumero");
        EXPECT_EQ(dialog.Key(), "BETA");
        EXPECT_EQ(dialog.Number(), 10);
        // 20 is the number of KONE, a customer the list shows. The refusal names the number and
        // comes before anything is written.
        Type(dialog.NumNumero, "20");
        dialog.ButtonOk->Click();
    });
    list->MenuMAakkostus->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"20\nAsiakasnumero on jo olemassa !!!"});
    EXPECT_EQ(Value("SELECT ASIAKASNO FROM ASIAKAS WHERE SIDOSID = 2"), 10) << "nothing written";

    list->SelectFound("BETA");
    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Aakkosno&>(form);
        // Only the key is typed, so number 10 is kept. The key is stored in upper case, ä
        // included, and found as BÄTA.
        Type(dialog.EditAakkos, "bäta");
        dialog.ButtonOk->Click();
    });
    list->MenuMAakkostus->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    company_.Exec("SELECT 1 FROM ASIAKAS");
    list->SelectFound("BÄTA");
    EXPECT_EQ(Current(*list), "BÄTA");
    EXPECT_EQ(Current(*list, "ASIAKASNO"), "10");

    // 40 belongs to an inactive customer, whom the list does not show: the engine refuses it.
    company_.Messages().Reset();
    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Aakkosno&>(form);
        Type(dialog.NumNumero, "40");
        dialog.ButtonOk->Click();
    });
    list->MenuMAakkostus->Click();
    // A different text from the one for number 20: there the number was found to be taken
    // beforehand, here the write was refused. Both customers must keep their numbers, 10 and 40.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Asiakas on jo olemassa !!!"});
    EXPECT_EQ(Current(*list), "BÄTA") << "back on the customer";
    EXPECT_EQ(Value("SELECT ASIAKASNO FROM ASIAKAS WHERE SIDOSID = 2"), 10);
    EXPECT_EQ(Value("SELECT ASIAKASNO FROM ASIAKAS WHERE SIDOSID = 5"), 40);
}

TEST_F(CustomerListWindow, AllActiveMarksEveryCustomerActive) {
    auto list = OpenList();
    list->MenuMAktiivi->Click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ASIAKAS WHERE AKTIIVI <> 0"), 0);
    // The list still filters on active customers, but PASSIIVI is now one of them, so six rows
    // become seven.
    EXPECT_EQ(Keys(*list).size(), 7u);
}

TEST_F(CustomerListWindow, ThePickerOfMode0HidesTheRegistersExtraMenus) {
    // Mode 0 gives the register's list with some of its menus hidden, mode 1 the plain list, as
    // the failed cast at the end shows. The key is typed in lower case and still finds KONE.
    std::unique_ptr<TUIL3Asiakas> picker(CreateAsiakasLookup(nullptr, "kone", 0));
    ASSERT_NE(picker, nullptr);
    auto* extended = dynamic_cast<TUIL3AsiakasA*>(picker.get());
    ASSERT_NE(extended, nullptr);
    EXPECT_EQ(picker->LookupId, 37);
    EXPECT_EQ(Current(*picker), "KONE");
    EXPECT_FALSE(extended->MenuMAakkostus->Visible());
    EXPECT_FALSE(extended->MenuSahkoposti->Visible());
    EXPECT_TRUE(extended->MenuNMuistio->Visible());
    EXPECT_TRUE(extended->MenuMAktiivi->Visible());
    std::unique_ptr<TUIL3Asiakas> plain(CreateAsiakasLookup(nullptr, "", 1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<TUIL3AsiakasA*>(plain.get()), nullptr);
}

TEST_F(CustomerListWindow, TheMenuItemsOfSlots37_39And92OpenTheirLists) {
    // Find has nothing to return until the creators are registered, so this comes first.
    RegisterMenuWindows();
    struct Case {
        const char* item;
        const char* caption;
    };
    const Case cases[] = {{"MenuAAsiakas", "Asiakkaat"},
                          {"MenuAAsiaryhm", "Asiakasryhmät"},
                          {"MenuIToimryhm", "Toimittajaryhmät"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const MenuWindows::Creator* create = MenuWindows::Instance().Find(c.item);
        ASSERT_NE(create, nullptr);
        // The windows are created without an owner, so the test has to hold and free them itself.
        std::unique_ptr<ui::TForm> window((*create)(nullptr));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Caption(), c.caption);
    }
    std::unique_ptr<ui::TForm> customers((*MenuWindows::Instance().Find("MenuAAsiakas"))(nullptr));
    auto* list = dynamic_cast<TUIL3AsiakasA*>(customers.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Current(*list), "ALFA") << "opened on the key index";
    EXPECT_TRUE(list->MenuMuokkaa->Visible());
}

TEST_F(CustomerListWindow, TheFilterDialogsGroupPickerFillsTheFieldItWasOpenedFor) {
    // The ids 501 and 502 differ from the codes 10 and 20, so a picker that filled in the id
    // instead of the code would be noticed.
    for (const auto& [id, code, name] : {std::tuple{501, 10, "Tukut"}, std::tuple{502, 20, "Kaupat"}})
        company_.Exec(
            "INSERT INTO SIDOSLAJI (SIDOSLAJIID, SIDOSLAJITUNNUS, SIDOSLAJINIMI, SIDOSTYYPPI, TILA, "
            "TAPAHTUMA) VALUES (" +
            std::to_string(id) + ", " + std::to_string(code) + ", '" + name + "', 1, 0, 1)");
    std::unique_ptr<TUIP3Asiaksuod> dialog(ui::CreateForm<TUIP3Asiaksuod>(nullptr));
    Activate(*dialog);
    struct Case {
        ui::TEntryField* field;
        ui::TButton* button;
        int16_t code;
    };
    // The upper limit is picked first. A picker that wrote to the lower field whatever button had
    // opened it would fail in the first round.
    const Case cases[] = {{dialog->NumRyhmaan, dialog->SBRyhmaan, 20},
                          {dialog->NumRyhmasta, dialog->SBRyhmasta, 10}};
    for (const Case& c : cases) {
        c.button->click();
        auto* picker = dynamic_cast<PartyGroupList*>(dialog->GroupPicker());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->LookupId, 39);
        picker->GotoCode(c.code);
        picker->MenuHyvaksy->Click();
        // The picker hands over its row and goes away while events are processed, so the empty
        // slot can be checked after this.
        ProcessEvents();
        EXPECT_EQ(dialog->GroupPicker(), nullptr);
        EXPECT_EQ(c.field->AsInteger(), c.code);
    }
    EXPECT_EQ(dialog->GroupFrom(), 10);
    EXPECT_EQ(dialog->GroupTo(), 20);
    // No seller has been picked, which is given as 0.
    EXPECT_EQ(dialog->SellerId(), 0);

    Type(dialog->EditMyyja, "nosuch");
    dialog->EditMyyjaExit();
    EXPECT_NE(dialog->SellerPicker(), nullptr) << "an unknown code opens the seller picker";
    EXPECT_TRUE(Texts().empty());
}

TEST_F(CustomerListWindow, DeletingTheLastShownCustomerMarksItDeletedAndClosesTheFollowers) {
    auto list = OpenList();
    // PASSIIVI is the one inactive customer, so deleting it leaves the list empty and takes the
    // current customer from the followers.
    list->SetActivity(1);
    ASSERT_EQ(Keys(*list), std::vector<std::string>{"PASSIIVI"});
    QPointer<ui::TForm> follower(list->OpenFollower(
        202, [](ui::TForm* owner) { return ui::CreateForm<RecordingFollower>(owner, int32_t(202)); }));
    ASSERT_FALSE(follower.isNull());
    // Queued before the click, since the question is asked while the click is being handled.
    company_.Messages().Answer(ui::Button::Yes);
    list->MenuMPoista->Click();
    ProcessEvents();
    // As with an emptied filter, the follower's closing message needs a second round.
    ProcessEvents();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Asiakas ollaan poistamassa\nOletko varma ?"});
    // The row stays in the table with TILA 5. It leaves the list because the filter asks for TILA
    // 0.
    EXPECT_EQ(Value("SELECT TILA FROM ASIAKAS WHERE SIDOSID = 5"), 5) << "soft-deleted";
    EXPECT_TRUE(Keys(*list).empty());
    EXPECT_TRUE(follower.isNull()) << "no current customer: the follower closed";
    EXPECT_FALSE(list->MenuMMuuta->Enabled());
}

}  // namespace
}  // namespace customerwindows
