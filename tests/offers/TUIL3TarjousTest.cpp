// The three offer lists offscreen: each shows its own state, deletion, the
// customer-name search with F3, the handler and date filters, and printing the
// selected offers to files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "OfferEntryTestSupport.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "offers/TDV3Tarjous.h"
#include "offers/TUIE3TarjousE.h"
#include "offers/TUIL3Tarjous.h"
#include "offers/TUIP3TulvalTarjous.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Myynpaino.h"
#include "reportframework/TUIP3Aikavali.h"
#include "reports/windows/TUIR3Myynpaino.h"
#include "sales/editor/TUIP3Henkvalinta.h"
#include "support/ShownGrid.h"

namespace {

using offer_entry::OfferEntryTest;
using offer_entry::StoredOffer;
using Button = ui::Button;

// The list class and the state are given separately, so the caller has to pass a pair that belongs
// together. The form has no owner and lives as long as the returned pointer.
template <class List>
std::unique_ptr<List> OpenOfferList(int32_t state) {
    std::unique_ptr<List> list(ui::CreateForm<List>(nullptr));
    list->SetIndex("IDX_TARJOUS_TILA");
    list->SetTila(state);
    return list;
}

// The customers of the list's offers as its grid paints them.
std::vector<std::string> ListNames(TUIL3Tarjous& list) {
    return testsupport::ReadShownGrid(*list.GridForm->DBGrid).Cells("Asiakas");
}

// Reads the record under the table's cursor, so it follows searches and Next, whereas ListNames
// gives every row shown.
std::string CurrentName(TUIL3Tarjous& list) {
    return list.View()->KVLTable->FieldByName("CALC_ASIAKASNIMI")->AsString();
}

// Queues the answer for a dialog that is yet to open, so it must be called before the click. The
// texts are captured by value, because the script runs after this function has returned.
void AnswerSearch(ui::ScriptedDialogRunner& runner, const std::string& text, const std::string& caption) {
    runner.Then([text, caption](ui::TForm& form) {
        // A cast to a reference throws if some other form opens, so a wrong dialog cannot pass
        // unnoticed.
        auto& search = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(search.Caption(), caption);
        search.EditHaku->setText(QString::fromStdString(text));
        search.OKBtn->Click();
    });
}

// The person dialog: shows the handler it was primed with, then takes the typed code.
void ChoosePerson(ui::ScriptedDialogRunner& runner, const std::string& shown, const std::string& typed) {
    runner.Then([shown, typed](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Henkvalinta&>(form);
        EXPECT_EQ(dialog.Caption(), "Henkilövalinta");
        EXPECT_EQ(dialog.EditHenkilo->AsString(), shown);
        // Setting the text moves no focus, so the enter and exit handlers are called by hand
        // around it, in the order a user would cause them.
        dialog.EditHenkiloAfterEnter();
        dialog.EditHenkilo->SetAsString(typed);
        dialog.EditHenkiloExit();
        dialog.ButtonOk->Click();
    });
}

class OfferLists : public OfferEntryTest {};

// The three lists are open at the same time over one database, so a deletion made in one can be
// checked against the others.
TEST_F(OfferLists, EachListShowsItsStateAndADeletionTakesOffersOutOfEveryList) {
    Store({"Pohja Oy", kTarjousTilaPohja});
    const int32_t a = Store({"Avoin A", kTarjousTilaAvoin});
    const int32_t b = Store({"Avoin B", kTarjousTilaAvoin});
    Store({"Käsitelty Oy", kTarjousTilaKasitelty});
    auto templates = OpenOfferList<TUIL3TarjousPohj>(kTarjousTilaPohja);
    auto open = OpenOfferList<TUIL3TarjousAvoi>(kTarjousTilaAvoin);
    auto processed = OpenOfferList<TUIL3TarjousKast>(kTarjousTilaKasitelty);
    EXPECT_EQ(ListNames(*templates), std::vector<std::string>{"Pohja Oy"});
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces; the one-name lists need none.
    EXPECT_EQ(ListNames(*open), (std::vector<std::string>{"Avoin A", "Avoin B"}));
    EXPECT_EQ(ListNames(*processed), std::vector<std::string>{"Käsitelty Oy"});
    EXPECT_EQ(open->Caption(), "Avoimet tarjoukset");
    EXPECT_EQ(processed->MenuMMuuta->Caption(), "&Näytä");
    EXPECT_FALSE(templates->MenuTTulosta->Visible());
    EXPECT_FALSE(templates->MenuTSiirAvoin->Visible());
    EXPECT_FALSE(open->MenuTSiirAvoin->Visible());
    ASSERT_NE(open->MenuTMuodtilaus, nullptr);
    // The casts give the three different list classes one common pointer type, which the braced
    // list needs.
    for (TUIL3Tarjous* list :
         {static_cast<TUIL3Tarjous*>(templates.get()), static_cast<TUIL3Tarjous*>(open.get()),
          static_cast<TUIL3Tarjous*>(processed.get())}) {
        ui_test::ShowActive(*list);
        testsupport::SaveScreenshot(*list, "offer-list-" + std::to_string(list->Tila()) + ".png");
    }
    // The first offer is current once the list is shown, and the customer field beside the grid
    // follows it.
    EXPECT_EQ(open->ViewAsiakas->AsString(), "Avoin A");

    // Both open offers are marked once. The No leaves them marked, so the Yes further down deletes
    // both without a new selection.
    open->MenuVKaikki->Click();
    company_.Messages().Answer(Button::No);
    open->MenuMPoista->Click();
    EXPECT_EQ(company_.MessageTexts().back(), "Poistetaanko valitut tarjoukset ?");
    EXPECT_EQ(State(a), kTarjousTilaAvoin);
    company_.Messages().Answer(Button::Yes);
    open->MenuMPoista->Click();
    // Deletion is a change of state: the row is still in the table and its state can be read.
    EXPECT_EQ(State(a), kTarjousTilaPoistettu);
    EXPECT_EQ(State(b), kTarjousTilaPoistettu);
    EXPECT_TRUE(ListNames(*open).empty());
    // The marks go together with the rows, so a later command does not act on deleted offers.
    EXPECT_EQ(open->GridForm->DBGrid->SelectedRows().Count(), 0);
    // Nothing selected: the answer changes nothing.
    company_.Messages().Answer(Button::Yes);
    processed->MenuMPoista->Click();
    EXPECT_EQ(ListNames(*processed), std::vector<std::string>{"Käsitelty Oy"});
    EXPECT_EQ(ListNames(*templates), std::vector<std::string>{"Pohja Oy"});
    for (TUIL3Tarjous* list :
         {static_cast<TUIL3Tarjous*>(templates.get()), static_cast<TUIL3Tarjous*>(open.get()),
          static_cast<TUIL3Tarjous*>(processed.get())})
        list->hide();
}

TEST_F(OfferLists, EveryColumnShowsItsOwnFieldOfTheOffer) {
    // Dates are whole day numbers relative to today. Each of the four offsets below is different,
    // so a column showing the wrong date would be noticed.
    const int32_t today = int32_t(vcl::Date());
    Store({"Kaisa Uusi", kTarjousTilaAvoin, 801, today - 2, today + 5});
    Store({"Ei ketään", kTarjousTilaAvoin, 0, today - 40, today + 1, 0, false});
    auto list = OpenOfferList<TUIL3TarjousAvoi>(kTarjousTilaAvoin);
    ui_test::ShowActive(*list);
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list->GridForm->DBGrid);
    EXPECT_EQ(shown.Titles, (std::vector<std::string>{"Seurantapäivä", "Tarjouspaiva", "Asiakas", "Henkilö",
                                                      "Käsittelijä", "Tarjoussumma"}));
    // The expected dates go through the same formatting as the program's, so the test does not
    // depend on the date format in use. In the row texts each cell is followed by a bar, and the
    // first sum is 10 + 3 * 25 = 85.
    const auto day = [](int32_t d) { return vcl::DateToStr(d); };
    // One pump of 10,00 and three valves of 25,00; the handler by surname; the second offer has no rows.
    EXPECT_EQ(shown.RowTexts(), (std::vector<std::string>{
                                    day(today + 5) + "|" + day(today - 2) + "|Kaisa Uusi||Käsittelijä|85,00|",
                                    day(today + 1) + "|" + day(today - 40) + "|Ei ketään|||0,00|"}));
    list->hide();
}

TEST_F(OfferLists, TheCustomerNameSearchFindsAnyCaseAndF3WalksOnToTheEnd) {
    // "oy" is at the end of the first name and, in capitals, at the start of the third. The second
    // and fourth lack it, so the search has to step over one offer and later run past the last.
    for (const char* name : {"Rakennus Oy", "Muu Firma", "OYJ Kauppa", "Toinen"})
        Store({name, kTarjousTilaAvoin});
    auto list = OpenOfferList<TUIL3TarjousAvoi>(kTarjousTilaAvoin);
    ui::ScriptedDialogRunner runner;
    AnswerSearch(runner, "oy", "Haetaan asiakasta nimellä tai nimen osalla");
    // There is nothing to continue from until a search has found something.
    EXPECT_FALSE(list->MenuHSeuraava->Enabled());
    list->MenuHAsiakas->Click();
    EXPECT_EQ(CurrentName(*list), "Rakennus Oy");
    EXPECT_TRUE(list->MenuHSeuraava->Enabled());
    list->MenuHSeuraava->Click();
    EXPECT_EQ(CurrentName(*list), "OYJ Kauppa");
    EXPECT_TRUE(company_.MessageTexts().empty());
    // No name after "OYJ Kauppa" matches: the message comes, the cursor stays on the last hit and
    // the item is disabled again.
    list->MenuHSeuraava->Click();
    EXPECT_EQ(company_.MessageTexts().back(), "Haetavaa tietoa ei löydy !!!");
    EXPECT_EQ(CurrentName(*list), "OYJ Kauppa");
    EXPECT_FALSE(list->MenuHSeuraava->Enabled());

    // The offer-number search: a number that is there, then one that is not.
    list->View()->KVLTable->First();
    // The second offer's number is read from the table, since the test does not set it when
    // storing the offer.
    list->View()->KVLTable->Next();
    const std::string number = list->View()->KVLTable->FieldByName("TARJOUSNO")->AsString();
    // Back to the first offer, so that a hit has to move the cursor.
    list->View()->KVLTable->First();
    AnswerSearch(runner, number, "Haetaan tarjousnumerolla");
    // Both scripts are queued ahead; each of the two clicks below uses one, in this order.
    AnswerSearch(runner, "ei-ole", "Haetaan tarjousnumerolla");
    list->MenuHTarjousno->Click();
    EXPECT_EQ(CurrentName(*list), "Muu Firma");
    list->MenuHTarjousno->Click();
    // A number that is not found leaves the cursor where the earlier search put it.
    EXPECT_EQ(CurrentName(*list), "Muu Firma");
    // Nothing left over means that every expected dialog really opened.
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(OfferLists, HandlerAndDateFiltersCombineUntilAll) {
    const int32_t today = int32_t(vcl::Date());
    // The offers differ in one respect at a time: an old date, another handler, no handler, and a
    // template with the first handler. Each filter below therefore has something to leave out.
    Store({"Kaisa Vanha", kTarjousTilaAvoin, 801, today - 40});
    Store({"Kaisa Uusi", kTarjousTilaAvoin, 801, today - 2});
    Store({"Pekka Uusi", kTarjousTilaAvoin, 802, today - 2});
    Store({"Ei ketään", kTarjousTilaAvoin, 0, today - 2});
    Store({"Pohja", kTarjousTilaPohja, 801, today - 2});
    auto list = OpenOfferList<TUIL3TarjousAvoi>(kTarjousTilaAvoin);
    ui::ScriptedDialogRunner runner;
    // The empty text checks that the dialog opens without a handler the first time.
    ChoosePerson(runner, "", "KK");
    list->MenuNKasittelija->Click();
    // The template has handler 801 too, but the list's own state still applies under the filter.
    EXPECT_EQ(ListNames(*list), (std::vector<std::string>{"Kaisa Vanha", "Kaisa Uusi"}));
    EXPECT_EQ(list->Caption(), "Avoimet tarjoukset Käsittelijä Kaisa");
    // The dialog opens on the handler chosen before; another code changes the filter.
    ChoosePerson(runner, "KK", "PP");
    list->MenuNKasittelija->Click();
    EXPECT_EQ(ListNames(*list), std::vector<std::string>{"Pekka Uusi"});
    EXPECT_EQ(list->Caption(), "Avoimet tarjoukset Toinen Pekka");
    // Cancelled: the filter stays; cleared: every open offer again.
    runner.Then([](ui::TForm& form) { dynamic_cast<TUIP3Henkvalinta&>(form).ButtonPer->Click(); });
    list->MenuNKasittelija->Click();
    EXPECT_EQ(ListNames(*list), std::vector<std::string>{"Pekka Uusi"});
    // An emptied code removes the filter instead of looking for offers without a handler: the four
    // open offers come back, of which just one has none.
    ChoosePerson(runner, "PP", "");
    list->MenuNKasittelija->Click();
    EXPECT_EQ(ListNames(*list).size(), 4u);
    EXPECT_EQ(list->Caption(), "Avoimet tarjoukset");
    // Sets the handler again, so that the date range below is added to a filter already in force.
    ChoosePerson(runner, "", "KK");
    list->MenuNKasittelija->Click();
    // From ten days back with an open end: the handler still holds.
    runner.Then([today](ui::TForm& form) {
        auto& period = dynamic_cast<TUIP3Aikavali&>(form);
        period.SetStartDate(today - 10);
        // Zero leaves the end of the range open.
        period.SetEndDate(0);
        period.ButtonOk->Click();
    });
    list->MenuNTarjouspv->Click();
    // "Kaisa Vanha" is 40 days old and falls outside the range; "Pekka Uusi" is inside it but has
    // another handler.
    EXPECT_EQ(ListNames(*list), std::vector<std::string>{"Kaisa Uusi"});
    // The customer filter keeps the handler too.
    list->MenuNAsiakas->Click();
    // No dialog is scripted for this filter; the customer is the one under the cursor.
    EXPECT_EQ(ListNames(*list), std::vector<std::string>{"Kaisa Uusi"});
    // The caption names the customer alone, although the handler still limits the rows.
    EXPECT_EQ(list->Caption(), "Avoimet tarjoukset Kaisa Uusi");
    // Drops the handler, date and customer filters in one go, and the caption returns to its plain
    // form.
    list->MenuNKaikki->Click();
    EXPECT_EQ(ListNames(*list).size(), 4u);
    EXPECT_EQ(list->Caption(), "Avoimet tarjoukset");
    // A follow-up range alone.
    runner.Then([today](ui::TForm& form) {
        auto& period = dynamic_cast<TUIP3Aikavali&>(form);
        period.SetStartDate(today + 1);
        period.SetEndDate(0);
        period.ButtonOk->Click();
    });
    list->MenuNSeurantapv->Click();
    // None of the offers was stored with a follow-up date, so a range starting tomorrow leaves the
    // list empty.
    EXPECT_TRUE(ListNames(*list).empty());
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(OfferLists, PrintingSelectedOffersWritesEachAndLetsEveryOfferGo) {
    const int32_t a = Store({"Tulostus A", kTarjousTilaAvoin});
    const int32_t b = Store({"Tulostus B", kTarjousTilaAvoin});
    Store({"Ei valittu", kTarjousTilaAvoin});
    auto list = OpenOfferList<TUIL3TarjousAvoi>(kTarjousTilaAvoin);
    // Marks the row under the cursor; after Next the second is marked as well. The third offer
    // stays unmarked and must produce no file.
    list->GridForm->SelectRowIfNot();
    list->View()->KVLTable->Next();
    list->GridForm->SelectRowIfNot();
    ui::ScriptedDialogRunner runner;
    // One script serves both offers, so the dialog is shown once for the whole run.
    runner.Then([](ui::TForm& form) { dynamic_cast<TUIP3TulvalTarjous&>(form).BtnTarjous->Click(); });
    list->MenuTSahkoinen->Click();
    // One file for each marked offer.
    EXPECT_EQ(DocumentFiles().size(), 2u);
    EXPECT_EQ(list->GridForm->DBGrid->SelectedRows().Count(), 0);
    // No lock is left behind: each offer can be loaded again.
    TDB3Tarjous table(&company_.Database(), 1);
    CBUS3Tarjous business(&table);
    for (int32_t id : {a, b}) {
        ASSERT_TRUE(table.FindById(id));
        // Load gives 0 only when the offer can be taken for editing, and the id is printed if it
        // cannot. The cancel lets it go again before the table moves to the next offer.
        EXPECT_EQ(business.Load(), 0) << id;
        business.CancelEdit();
    }
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(OfferLists, ANewOfferFromATemplateLeavesTheTemplateAsItWas) {
    const int32_t pattern = Store({"Pohja Oy", kTarjousTilaPohja});
    // Counted before the new offer exists. The template is the only offer stored here, so a full
    // copy of its rows must double this number.
    const int32_t productRows = company_.Value("SELECT COUNT(*) FROM TARJOUSRIVI");
    auto list = OpenOfferList<TUIL3TarjousPohj>(kTarjousTilaPohja);
    ASSERT_NE(list->MenuTMuodtarjous, nullptr);
    list->MenuTMuodtarjous->Click();
    auto* editor = dynamic_cast<TUIE3TarjousE*>(list->EditForm());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Caption(), "Tarjous : Pohja Oy");
    // The copy does not take over a number from the template.
    EXPECT_EQ(editor->EditTarjousno->AsString(), "");
    EXPECT_EQ(editor->Offer()->RowCount(), 3);
    company_.Messages().Answer(Button::Yes);
    editor->MenuTTaltioi->Click();
    EXPECT_EQ(company_.MessageTexts().back(), "Taltioidaan tarjous ?");
    // Lets the work queued by the save finish before the database and the list are read.
    ui_test::ProcessEvents();
    EXPECT_EQ(Count("TILA = 20"), 1);
    EXPECT_EQ(State(pattern), kTarjousTilaPohja);
    // The new offer has rows of its own; the template keeps its rows.
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSRIVI"), 2 * productRows);
    // The new offer has another state than this list shows, so the template is still alone in it.
    EXPECT_EQ(ListNames(*list), std::vector<std::string>{"Pohja Oy"});
}

// The weight item opens the owner's weight window on the offer under the cursor.
TEST_F(OfferLists, TheWeightItemShowsTheWeightOfTheCurrentOffer) {
    // The weights are written to the product table before the window opens, as that is where the
    // expected total gets them from.
    for (const auto& [id, kg] : {std::pair{pumpId_, 2.0}, std::pair{valveId_, 0.5}}) {
        TDB1ATuotteet products(nullptr, true);
        ASSERT_TRUE(products.Locate("TuoteID", id));
        // The field can be set only while the row is in edit, and Post is what writes it to the
        // table.
        products.KVLTable->Edit();
        products.KVLTable->FieldByName("Yksikkopainokg")->SetAsFloat(kg);
        products.KVLTable->Post();
    }
    // Stored without rows, which gives the second half of the test a window with nothing to add
    // up.
    const int32_t empty = Store({"Kevyt Oy", kTarjousTilaAvoin, 0, 0, 0, 0, false});
    const int32_t loaded = Store({"Painava Oy", kTarjousTilaAvoin});
    auto list = OpenOfferList<TUIL3TarjousAvoi>(kTarjousTilaAvoin);
    ui_test::ShowActive(*list);
    // Looks through the list's children afresh at each call, so a second window would show up as a
    // count of two.
    const auto weightWindows = [&list] {
        std::vector<TUIR3Myynpaino*> found;
        for (QObject* child : list->children())
            if (auto* window = dynamic_cast<TUIR3Myynpaino*>(child)) found.push_back(window);
        return found;
    };
    vcl::TDataSet& data = *list->View()->KVLTable;
    // The loop stops on the offer or at the end of the table; the ASSERT after it tells the two
    // apart.
    for (data.First(); !data.Eof() && CurrentName(*list) != "Painava Oy";) data.Next();
    ASSERT_EQ(CurrentName(*list), "Painava Oy");
    ASSERT_EQ(list->MenuNPaino->Caption(), "Tarjouksen paino");
    list->MenuNPaino->Click();
    ui_test::ProcessEvents();
    ASSERT_EQ(weightWindows().size(), 1u);
    TUIR3Myynpaino* window = weightWindows()[0];
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->WindowId, TUIR3Myynpaino::kWindowId);
    EXPECT_EQ(window->Caption(), "Paino myyntitilaukselle : " + std::to_string(loaded) + " Painava Oy");
    // 1 pump of 2 kg and 3 valves of 0.5 kg; the comment row has no weight row.
    EXPECT_EQ(window->Module->KVLTable->RecordCount(), 2);
    // 1 * 2 + 3 * 0.5 = 3.5, shown with two decimals and a comma.
    EXPECT_EQ(window->FooterText("SUMMA2"), "3,50");
    testsupport::SaveScreenshot(*window, "offer-weight.png");

    // On the other offer the same window shows that one's rows: none.
    for (data.First(); !data.Eof() && CurrentName(*list) != "Kevyt Oy";) data.Next();
    ASSERT_EQ(CurrentName(*list), "Kevyt Oy");
    list->MenuNPaino->Click();
    ui_test::ProcessEvents();
    // The same pointer as before: the open window was filled again and no second one was made.
    ASSERT_EQ(weightWindows(), std::vector<TUIR3Myynpaino*>{window});
    EXPECT_EQ(window->Caption(), "Paino myyntitilaukselle : " + std::to_string(empty) + " Kevyt Oy");
    EXPECT_EQ(window->Module->KVLTable->RecordCount(), 0);
    EXPECT_TRUE(company_.MessageTexts().empty()) << ::testing::PrintToString(company_.MessageTexts());
    list->hide();
}

}  // namespace
