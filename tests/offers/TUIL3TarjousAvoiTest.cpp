// Open offers turned into sales orders: the order editor filled from each
// selected offer in turn, the state question only after a stored order, and
// an offer held by another workstation stopping the run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "OfferEntryTestSupport.h"
#include "data/TKVL3Database.h"
#include "forms/ListCommands.h"
#include "forms/TKVL3Grid.h"
#include "offers/TDV3Tarjous.h"
#include "offers/TUIL3Tarjous.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TDBGrid.h"
#include "sales/BC1Myynrivi.h"
#include "sales/BC1Myyntila.h"
#include "sales/editor/TEPxMyyntilaTarj.h"

namespace {

using offer_entry::OfferEntryTest;
using offer_entry::StoredOffer;
using Button = ui::Button;

// The form gets no owner, so the returned pointer is what deletes it. It comes back unshown; a
// test that needs it on screen calls ShowActive itself.
std::unique_ptr<TUIL3TarjousAvoi> OpenOffers() {
    std::unique_ptr<TUIL3TarjousAvoi> list(ui::CreateForm<TUIL3TarjousAvoi>(nullptr));
    list->SetIndex("IDX_TARJOUS_TILA");
    list->SetTila(kTarjousTilaAvoin);
    return list;
}

// Expected text of the editor's week field. %04li pads with zeros to four digits, so a YearWeek
// value of 305 would give "0305"; the cast to long matches the format.
std::string WeekOf(int32_t date) {
    char week[16];
    std::snprintf(week, sizeof week, "%04li", long(YearWeek(date)));
    return week;
}

class OffersToOrders : public OfferEntryTest {};

TEST_F(OffersToOrders, EachSelectedOfferFillsTheEditorAndOnlyAStoredOrderMovesItsOffer) {
    // These two rows have to exist before the offer that names 911 for both of them is opened as
    // an order. The 'W' and 'Noudettuna' expected below come from here.
    company_.Exec(
        "INSERT INTO TOIMEHTO (TOIMEHTOID, TOIMEHTOTUNNUS, TOIMEHTOTEXT, TILA, TAPAHTUMA) "
        "VALUES (911, 'W', 'Noudettuna', 0, 1)");
    company_.Exec(
        "INSERT INTO TOIMTAPA (TOIMTAPAID, TOIMTAPATUNNUS, TOIMTAPATEXT, VALINNAT, TILA, TAPAHTUMA) "
        "VALUES (911, 'QQ', 'Kuriiri', 0, 0, 1)");
    // The offer in kronor with its own delivery term and method; the customer has none of them.
    const int32_t first = Store({"", kTarjousTilaAvoin, 0, 0, 0, offer_entry::kAlfaId, true, 911, 911, 901});
    // Only a name and a state are given, so this offer is tied to no stored customer. It is the
    // second in the run and shows that the run goes on.
    const int32_t second = Store({"Ulkopuolinen Oy", kTarjousTilaAvoin});
    TDB3Tarjous table(&company_.Database(), 1);
    CBUS3Tarjous business(&table);
    ASSERT_TRUE(table.FindById(first));
    ASSERT_EQ(business.Load(), 0);
    // Load holds the offer for editing, so it is let go before the list tries to take it. The
    // values read stay in the business object.
    business.CancelEdit();
    // A reference into the business object, not a copy: the comparisons with it come before the
    // second Load further down.
    const DO3Tarjous& offer = *business.Offer();

    auto list = OpenOffers();
    ui_test::ShowActive(*list);
    // Marks both offers; the count of 2 below rests on this.
    list->MenuVKaikki->Click();
    // No: nothing happens and the offer stays selected.
    company_.Messages().Answer(Button::No);
    list->MenuTMuodtilaus->Click();
    EXPECT_EQ(list->OrderEditor(), nullptr);
    // Both are still marked, so the next click starts again from the first offer.
    EXPECT_EQ(list->GridForm->DBGrid->SelectedRows().Count(), 2);
    EXPECT_EQ(company_.MessageTexts().back(),
              "Muodostetaan uusi tilaus tarjouksesta " + offer.TARJOUSNO + "\nAlfa Oy");

    // Answers are queued before the click, because the question is asked while the click is being
    // handled.
    company_.Messages().Answer(Button::Yes);
    list->MenuTMuodtilaus->Click();
    auto* editor = dynamic_cast<TEPxMyyntilaTarj*>(list->OrderEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Caption(), "Uusi tilaus : Alfa Oy");
    EXPECT_EQ(editor->EditToimasiakas->AsString(), "Alfa Oy");
    // Compared as whole days; the cast drops any time of day in the field.
    EXPECT_EQ(int32_t(editor->EditToimpv->AsDateTime()), offer.TOIMPAIVA);
    EXPECT_EQ(editor->EditToimvko->AsString(), WeekOf(offer.TOIMPAIVA));
    EXPECT_EQ(editor->EditMaksehtokd->AsString(), "7");
    // For the term, the method and the currency, both the text shown and the code kept in the
    // order are checked, since one can be right while the other is wrong.
    EXPECT_EQ(editor->EditToimehto->AsString(), "Noudettuna");
    EXPECT_EQ(editor->Order->Toimehtokod, "W");
    EXPECT_EQ(editor->EditToimtapa->AsString(), "Kuriiri");
    EXPECT_EQ(editor->Order->Toimtapakod, "QQ");
    EXPECT_EQ(editor->EditValuutta->AsString(), "SEK");
    EXPECT_EQ(editor->Order->Valuutta, "SEK");
    // Product, comment and product, in the offer's order. This is an ASSERT because the lines
    // below index the rows.
    ASSERT_EQ(editor->RowCount(), 3);
    EXPECT_EQ(editor->Order->Row(0)->Tuotenumero, "P1");
    EXPECT_TRUE(editor->Order->Row(1)->IsComment());
    EXPECT_EQ(editor->Order->Row(1)->CommentText, "Asennus erikseen");
    EXPECT_EQ(editor->Order->Row(2)->Tuotenumero, "V2");
    // Sums of floating-point rows need a tolerance; 0.005 is half a unit of the second decimal.
    EXPECT_NEAR(editor->NumTilausyhtM->AsFloat(), offer.TARJOUSYHT, 0.005);
    ui_test::ProcessEvents();
    testsupport::SaveScreenshot(*editor, "offer-to-order-editor.png");
    // The offer itself is not held while the order is worked on.
    ASSERT_TRUE(table.FindById(first));
    // Zero means the offer could be taken for editing. The cancel after it matters, as the list
    // has to change this offer's state once the order is stored.
    EXPECT_EQ(business.Load(), 0);
    business.CancelEdit();

    ASSERT_EQ(editor->SaveOrder(0, editor->DefaultTargetPhase()), 0);
    // Stored: the state question, then the next selected offer's question.
    company_.Messages().Answer(Button::Yes);
    // Answers are used in the order queued: the first Yes moves the state, this one opens the
    // editor for the second offer.
    company_.Messages().Answer(Button::Yes);
    editor->Close();
    // Pumped twice, so that work queued during the first pass is also done before the checks.
    ui_test::ProcessEvents();
    ui_test::ProcessEvents();
    EXPECT_EQ(State(first), kTarjousTilaKasitelty);
    auto* next = dynamic_cast<TEPxMyyntilaTarj*>(list->OrderEditor());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->EditToimasiakas->AsString(), "Ulkopuolinen Oy");

    // Closed without saving: no state question, the offer stays open and unselected.
    const size_t asked = company_.MessageTexts().size();
    company_.Messages().Answer(Button::No);
    next->Close();
    ui_test::ProcessEvents();
    ui_test::ProcessEvents();
    // Exactly one new message, the one about unsaved changes, which shows that the state question
    // was not asked.
    EXPECT_EQ(company_.MessageTexts().size(), asked + 1);
    EXPECT_EQ(company_.MessageTexts().back(), "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_EQ(State(second), kTarjousTilaAvoin);
    EXPECT_EQ(list->OrderEditor(), nullptr);
    // An offer leaves the selection once its editor has been opened and closed, stored or not.
    // Answering No to the first question kept it marked.
    EXPECT_EQ(list->GridForm->DBGrid->SelectedRows().Count(), 0);
    list->hide();
}

// Another workstation holds the offer for editing until told to let go.
TEST(OfferOrderSecondWorkstation, Hold) {
    const char* directory = std::getenv("QUORV_OFFER_HOLD_DIR");
    // The variable is set just for the child process started further down, so an ordinary run of
    // the suite skips here. The other two variables are read after this check, as building a
    // string from a null pointer is undefined.
    if (!directory) GTEST_SKIP() << "run by the offer-to-order tests";
    const std::string signals = std::getenv("QUORV_OFFER_HOLD_SIGNALS");
    const int32_t id = std::atoi(std::getenv("QUORV_OFFER_HOLD_ID"));
    {
        // The work directory is this process's own; the sales data directory is the one shared
        // with the parent.
        testsupport::TempDir work("quorv-offer-hold-work");
        SalesDataDir = directory;
        WorkDir = work.Path();
        ui::RecordingPrompter messages;
        ui::ScopedPrompter prompter(messages);
        TKVL3Database database;
        database.Connect();
        SetSessionDatabase(&database);
        {
            TDB3Tarjous table(&database, 1);
            CBUS3Tarjous business(&table);
            ASSERT_TRUE(table.FindById(id));
            ASSERT_EQ(business.Load(), 0);
            // Written after Load has succeeded, so a parent that sees the file knows the offer is
            // held. The temporary stream closes at the end of the statement.
            std::ofstream(signals + "/held") << "1";
            // 600 waits of 50 ms: after about 30 seconds the process ends by itself even if nobody
            // writes the release file.
            for (int i = 0; i < 600 && !std::filesystem::exists(signals + "/release"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            business.CancelEdit();
        }
        // The session pointer is cleared while the database still exists; the inner block has
        // already destroyed the objects that use it.
        SetSessionDatabase(nullptr);
    }
    std::fflush(nullptr);
}

// The commands over marked offers say so when none is marked, and do nothing else.
TEST_F(OffersToOrders, CommandsOverMarkedOffersSaySoWhenNoneIsMarked) {
    Store({"Ulkopuolinen Oy", kTarjousTilaAvoin});
    auto list = OpenOffers();
    ui_test::ShowActive(*list);
    // The list has an offer in it, but being in the list does not mark it.
    ASSERT_EQ(list->GridForm->DBGrid->SelectedRows().Count(), 0);
    for (ui::TMenuItem* command : {list->MenuTMuodtilaus, list->MenuTTulosta, list->MenuTSahkoinen}) {
        const size_t before = company_.MessageTexts().size();
        command->Click();
        ASSERT_EQ(company_.MessageTexts().size(), before + 1);
        EXPECT_EQ(company_.MessageTexts().back(), kNoRowsMarkedText);
        EXPECT_EQ(list->OrderEditor(), nullptr);
    }
}

TEST_F(OffersToOrders, AnOfferHeldByAnotherWorkstationStopsTheRun) {
    const int32_t id = Store({"Lukittu Oy", kTarjousTilaAvoin, 0, 0, 0, 0, false});
    testsupport::TempDir signals("quorv-offer-hold");
    // Empties the output buffers first, so text written so far comes out ahead of the child's.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QUORV_OFFER_HOLD_DIR", company_.Directory().c_str(), 1);
        setenv("QUORV_OFFER_HOLD_SIGNALS", signals.Path().c_str(), 1);
        setenv("QUORV_OFFER_HOLD_ID", std::to_string(id).c_str(), 1);
        // The child becomes a fresh run of this same program, limited to the Hold test, so it
        // shares no memory or open database with the parent.
        execl("/proc/self/exe", "offers_tests", "--gtest_filter=OfferOrderSecondWorkstation.Hold", nullptr);
        // Reached only when execl fails. _exit skips the exit handlers inherited from the parent,
        // and 127 fails the status check at the end.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 600 && !std::filesystem::exists(signals.File("held")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // An EXPECT, so that a missing file does not by itself skip the release and the waitpid below.
    EXPECT_TRUE(std::filesystem::exists(signals.File("held")));

    auto list = OpenOffers();
    list->GridForm->SelectRowIfNot();
    company_.Messages().Answer(Button::Yes);
    list->MenuTMuodtilaus->Click();
    EXPECT_EQ(list->OrderEditor(), nullptr);
    const auto texts = company_.MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The question, then the lock message of the offer's frame.
    EXPECT_EQ(texts[1], "Tiedot toisen käyttäjän käytössä !!!\nYritä kohta uudelleen.");
    // The offer stays marked and open, so the same command can be given again later.
    EXPECT_EQ(list->GridForm->DBGrid->SelectedRows().Count(), 1);
    EXPECT_EQ(State(id), kTarjousTilaAvoin);

    std::ofstream(signals.File("release")) << "1";
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child exits with 0 only if its own assertions held, so a failed Load over there fails
    // this test too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
