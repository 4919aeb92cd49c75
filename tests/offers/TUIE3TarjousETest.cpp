// The offer editor driven offscreen: a new offer with a customer and a product,
// its running total, saving as an offer or a template, printing to a file and
// the close question.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <map>
#include <string>

#include "OfferEntryTestSupport.h"
#include "offers/TUIE3TarjousE.h"
#include "offers/TUIP3TulvalTarjous.h"
#include "paradox/TDB1ATuottext.h"
#include "products/CUIP2Tuotehaku.h"
#include "settings/CodeTableList.h"

namespace {

using offer_entry::OfferEntryTest;
using testsupport::Type;
using Button = ui::Button;

// Builds on the offer entry fixture, which supplies the company, the products and the counting
// helpers, and adds the steps the tests share.
class OfferEditor : public OfferEntryTest {
  protected:
    // A customer typed by number, then the rows page with the pump on its row.
    void FillOffer(TUIE3TarjousE& window) {
        // The order matters: the window is shown, the customer number is typed and read on leaving
        // the field, and the rows page is opened before the product is taken, because the product
        // goes to the current row. TakeProduct stands in for a choice in the product search.
        ui_test::ShowActive(window);
        Type(window.EditAsiakasno, std::to_string(offer_entry::kAlfaId));
        window.EditAsiakasnoExit();
        window.MenuF2Click();
        window.ProductLookup->TakeProduct(ReadProduct(pumpId_));
    }
    std::string LastMessage() {
        const auto texts = company_.MessageTexts();
        // With no message yet the result is an empty string, since back() on an empty list is
        // undefined.
        return texts.empty() ? "" : texts.back();
    }
};

// Follows one offer from entry to storage: the total is checked after each change of quantity,
// then the save question is answered and the window must be ready for another offer.
TEST_F(OfferEditor, ANewOfferIsTotalledSavedAsAnOpenOfferAndTheWindowCleared) {
    // Prices without VAT on the group's code: the total moves by the row's total with VAT.
    company_.Exec("UPDATE ALVKOODI SET ALVPROS = 2400, ALVSISPROS = 0 WHERE ALVTUNNUS = 1");
    TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
    FillOffer(window);
    EXPECT_EQ(window.EditAsiakas->AsString(), "Alfa Oy");
    EXPECT_EQ(window.Caption(), "Tarjous : Alfa Oy");
    EXPECT_EQ(window.EditTuotetunnus->AsString(), "P1");
    EXPECT_DOUBLE_EQ(window.NumHinta->AsFloat(), 10);

    // Quantity 2 and then 3 at 10 without VAT (24 %): the second step adds 12.40.
    struct Step {
        const char* quantity;
        double added;
    };
    // 2 × 10 × 1.24 = 24.80 and 3 × 10 × 1.24 = 37.20, a step of 12.40. Comparing the change and
    // not the total shows that the old row total is taken off before the new one is added; without
    // that the second step would add 37.20.
    for (const Step& step : {Step{"2", 24.8}, Step{"3", 12.4}}) {
        const double before = window.Offer()->TARJOUSYHT;
        Type(window.NumMaara, step.quantity);
        window.NumMaaraExit();
        EXPECT_NEAR(window.Offer()->TARJOUSYHT - before, step.added, 1e-9) << step.quantity;
        // The field may show the total rounded to cents, so half a cent of difference is allowed
        // here, while the offer's own total is compared almost exactly.
        EXPECT_NEAR(window.NumTarjousyhtT->AsFloat(), window.Offer()->TARJOUSYHT, 0.005);
    }
    testsupport::SaveScreenshot(window, "offer-editor-rows.png");

    // The answer is set before the click, because the question is asked and answered inside it.
    company_.Messages().Answer(Button::Yes);
    window.MenuTTaltioi->Click();
    EXPECT_EQ(LastMessage(), "Taltioidaan tarjous ?");
    // The argument is an SQL condition on the stored offers; an offer saved this way has state 20.
    EXPECT_EQ(Count("TILA = 20"), 1);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSRIVI"), 1);
    // Ready for the next offer.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.EditAsiakas->AsString(), "");
    // A cleared offer has one empty row, not none, so there is a row to type on at once.
    EXPECT_EQ(window.Offer()->RowCount(), 1);
    EXPECT_EQ(window.PageControl->ActivePage(), window.TabTarjous);
    window.hide();
}

TEST_F(OfferEditor, SavingAsATemplateAsksItsQuestionAndStoresStateTen) {
    TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
    FillOffer(window);
    struct Case {
        Button answer;
        int32_t templates;
    };
    // The same window is used for both answers: No stores nothing and leaves the entry in place,
    // so that Yes can then store it.
    for (const Case& c : {Case{Button::No, 0}, Case{Button::Yes, 1}}) {
        company_.Messages().Answer(c.answer);
        window.MenuTTaltpohja->Click();
        EXPECT_EQ(LastMessage(), "Taltioidaan tarjouspohjaksi ?");
        EXPECT_EQ(Count("TILA = 10"), c.templates);
    }
    // No offer in another state came along with the template.
    EXPECT_EQ(Count("TILA <> 10"), 0);
    window.hide();
}

// The electronic printing command opens a dialog and then asks its question. The three clicks go
// through cancel in the dialog, No to the question and Yes to it.
TEST_F(OfferEditor, PrintingAsksSavesFirstAndThenWritesTheFile) {
    TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
    FillOffer(window);
    Type(window.NumMaara, "2");
    window.NumMaaraExit();
    testsupport::SaveScreenshot(window, "offer-editor.png");
    ui::ScriptedDialogRunner runner;
    // Cancelled: nothing is asked or saved.
    runner.Then([](ui::TForm& form) { dynamic_cast<TUIP3TulvalTarjous&>(form).ButtonPer->Click(); });
    // Two equal scripts, one for the click answered with No and one for the click answered with
    // Yes.
    for (int i = 0; i < 2; ++i)
        runner.Then([](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3TulvalTarjous&>(form);
            // OK is off while the dialog waits for a choice; the offer button makes the choice and
            // goes on.
            EXPECT_FALSE(dialog.ButtonOk->isEnabled());
            dialog.BtnTarjous->Click();
        });
    // A question that was not asked shows only in the number of messages, since earlier steps may
    // have left texts of their own.
    const size_t before = company_.MessageTexts().size();
    window.MenuTSahkoinen->Click();
    EXPECT_EQ(company_.MessageTexts().size(), before);
    // No to the print question: neither saved nor written.
    company_.Messages().Answer(Button::No);
    window.MenuTSahkoinen->Click();
    EXPECT_EQ(LastMessage(), "Tulostetaan tarjous ?");
    // The condition 1 = 1 holds for any row, so this counts offers in all states.
    EXPECT_EQ(Count("1 = 1"), 0);
    EXPECT_TRUE(DocumentFiles().empty());
    company_.Messages().Answer(Button::Yes);
    window.MenuTSahkoinen->Click();
    // Yes to the print question also stores the offer as an open one, before the file is looked
    // for.
    EXPECT_EQ(Count("TILA = 20"), 1);
    const auto files = DocumentFiles();
    // Fatal on failure, because the lines below read files[0].
    ASSERT_EQ(files.size(), 1u);
    // The name is checked at its start and its end; the part between them is left open.
    EXPECT_EQ(files[0].substr(0, 8), "Tarjous_");
    EXPECT_EQ(files[0].substr(files[0].size() - 4), ".pdf");
    EXPECT_EQ(runner.PendingScripts(), 0u);
    window.hide();
}

// Three windows in scopes of their own, so each is destroyed before the next opens. They cover
// Cancel and No, then Yes with a complete offer, then Yes with an offer that cannot be saved.
TEST_F(OfferEditor, ClosingWithUnsavedChangesCancelNoAndYes) {
    {
        TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
        FillOffer(window);
        company_.Messages().Answer(Button::Cancel);
        // Cancel makes Close return false and the window stays with its data, so the same question
        // can be answered again below.
        EXPECT_FALSE(window.Close());
        EXPECT_EQ(LastMessage(), "Muutokset taltioimatta, taltioidaanko ?");
        EXPECT_TRUE(window.isVisible());
        company_.Messages().Answer(Button::No);
        EXPECT_TRUE(window.Close());
        EXPECT_EQ(Count("1 = 1"), 0);
    }
    {
        TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
        FillOffer(window);
        company_.Messages().Answer(Button::Yes);
        EXPECT_TRUE(window.Close());
        EXPECT_EQ(Count("TILA = 20"), 1);
    }
    {
        // A cleared offer before any page change has no product data to save.
        TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
        ui_test::ShowActive(window);
        Type(window.EditAsiakasno, std::to_string(offer_entry::kAlfaId));
        window.EditAsiakasnoExit();
        // Clearing empties the customer field, and a save straight afterwards is refused with a
        // message instead of storing an empty offer.
        window.MenuTTyhjenna->Click();
        EXPECT_EQ(window.EditAsiakas->AsString(), "");
        window.MenuTTaltioi->Click();
        EXPECT_EQ(LastMessage(), "Tuotetiedot puuttuvat.");
        Type(window.EditAsiakasno, std::to_string(offer_entry::kAlfaId));
        window.EditAsiakasnoExit();
        company_.Messages().Answer(Button::Yes);
        // Yes asks for a save, the save is refused for lack of product data, and so the window
        // stays open and nothing typed is lost. No is then the way out.
        EXPECT_FALSE(window.Close());
        EXPECT_EQ(LastMessage(), "Tuotetiedot puuttuvat.");
        company_.Messages().Answer(Button::No);
        EXPECT_TRUE(window.Close());
    }
    // Over all three windows one offer was stored, the one from the second scope.
    EXPECT_EQ(Count("1 = 1"), 1);
}

// Pump, comment and valve are put on three rows and taken away again, with the offer total checked
// against the rows that remain.
TEST_F(OfferEditor, RowsAreInsertedDeletedAndTurnedIntoComments) {
    TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
    FillOffer(window);
    Type(window.NumMaara, "2");
    window.NumMaaraExit();
    // The total with the pump alone, used as the base both for adding the valve and for deleting
    // it.
    const double withPump = window.Offer()->TARJOUSYHT;
    // F3 past the last row makes a new empty row, which takes the valve.
    window.MenuF3Click();
    window.ProductLookup->TakeProduct(ReadProduct(valveId_));
    Type(window.NumMaara, "1");
    window.NumMaaraExit();
    // The new company's codes price with VAT included.
    EXPECT_NEAR(window.Offer()->TARJOUSYHT - withPump, 25, 1e-9);
    // A comment row between the two.
    window.MenuMLisrivi->Click();
    window.MenuMKommrivi->Click();
    ASSERT_EQ(window.Offer()->RowCount(), 3);
    EXPECT_TRUE(window.Offer()->RowAt(1)->Kommentti);
    // A row with a quantity does not turn into a comment.
    window.MenuF3Click();
    window.MenuMKommrivi->Click();
    EXPECT_FALSE(window.Offer()->RowAt(2)->Kommentti);
    // Deleting the valve takes its total off once.
    window.MenuMRivipois->Click();
    // Back to the base exactly: had the row total been taken off twice, the result would be 25 too
    // low.
    EXPECT_NEAR(window.Offer()->TARJOUSYHT, withPump, 1e-9);
    ASSERT_EQ(window.Offer()->RowCount(), 2);
    // Two deletions remain, for the comment and the pump, and F4 steps to the row above between
    // them.
    window.MenuMRivipois->Click();
    window.MenuF4Click();
    window.MenuMRivipois->Click();
    ui_test::ProcessEvents();
    // The only row left is replaced by an empty one and its total leaves the offer.
    ASSERT_EQ(window.Offer()->RowCount(), 1);
    EXPECT_EQ(window.Offer()->RowAt(0)->TUOTETUNNUS, "");
    EXPECT_NEAR(window.Offer()->TARJOUSYHT, 0, 1e-9);
    // Removing the rows counts as a change, although the offer looks empty again. The No set next
    // is for the question Close asks because of it.
    EXPECT_TRUE(window.ModifiedFlag());
    company_.Messages().Answer(Button::No);
    window.Close();
}

// Four text lines are stored, but two belong on the offer: those of the pump with kind 1, in the
// order of their row numbers. The others differ in kind or in product.
TEST_F(OfferEditor, AProductsTextLinesFollowItsRowOnce) {
    {
        // The scope ends the table objects before the editor opens and reads the same data.
        TDB1ATuottext lines(nullptr, true);
        // Lines of another product and of purchase orders stay out.
        struct Line {
            int32_t product;
            int16_t kind, row;
            const char* text;
        };
        for (const Line& l : {Line{pumpId_, 1, 1, "Takuu 2 v"}, Line{pumpId_, 2, 1, "Ostoteksti"},
                              Line{pumpId_, 1, 2, "Asennus"}, Line{valveId_, 1, 1, "Muu"}}) {
            COB1Tuottext line;
            line.TuoteID = l.product;
            line.LajiID = l.kind;
            line.RiviID = l.row;
            line.Teksti = l.text;
            ASSERT_EQ(lines.AppendFromObject(&line), 0);
        }
        TDB1ATuotteet products(nullptr, true);
        ASSERT_TRUE(products.Locate("TuoteID", pumpId_));
        COB1Tuotteet pump;
        // The whole record is read first and written back with one field changed, so the product's
        // other data stays as it was.
        ASSERT_EQ(products.ReadCurrent(&pump), 0);
        // The product is marked as having sales texts before the editor takes it.
        pump.Myyntiteksti = true;
        ASSERT_EQ(products.UpdateFromObject(&pump, true), 0);
    }
    TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
    ui_test::ShowActive(window);
    window.MenuF2Click();
    window.ProductLookup->TakeProduct(ReadProduct(valveId_));
    window.MenuF3Click();
    window.ProductLookup->TakeProduct(ReadProduct(valveId_));
    // F4 goes back to the first of the two valve rows, so that the pump replaces a product with
    // another row below it. This shows that the texts are inserted, not added at the end.
    window.MenuF4Click();
    // The pump on the first of two rows: its sales texts go right below it.
    window.ProductLookup->TakeProduct(ReadProduct(pumpId_));
    // Taking the same product again must not add its texts a second time.
    window.ProductLookup->TakeProduct(ReadProduct(pumpId_));
    DO3Tarjous& offer = *window.Offer();
    // Two product rows and two text rows; with the texts added twice there would be six.
    ASSERT_EQ(offer.RowCount(), 4);
    EXPECT_EQ(offer.RowAt(0)->TUOTETUNNUS, "P1");
    EXPECT_EQ(offer.RowAt(1)->TEKSTI, "Takuu 2 v");
    EXPECT_EQ(offer.RowAt(2)->TEKSTI, "Asennus");
    EXPECT_EQ(offer.RowAt(3)->TUOTETUNNUS, "V2");
    // The current row is still the pump and has not moved on to the inserted texts.
    EXPECT_EQ(offer.CurrentIndex, 0);
    company_.Messages().Answer(Button::No);
    window.Close();
}

// The code lists behind F5: each opens on its field, the row the user moves to
// fills the field and the offer, and the list is gone afterwards.
class OfferEditorLookups : public OfferEditor {
  protected:
    void SetUp() override {
        // The base comes first: the rows below go into its company, and the contact belongs to its
        // customer.
        OfferEditor::SetUp();
        company_.Exec(
            "INSERT INTO TOIMEHTO (TOIMEHTOID, TOIMEHTOTUNNUS, TOIMEHTOTEXT, TILA, TAPAHTUMA) "
            "VALUES (911, 'W', 'Noudettuna', 0, 1)");
        company_.Exec(
            "INSERT INTO TOIMTAPA (TOIMTAPAID, TOIMTAPATUNNUS, TOIMTAPATEXT, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (911, 'QQ', 'Kuriiri', 0, 0, 1)");
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (911, '8', '30 pv netto', 0, 30, 0, 0, 1)");
        // The contact is tied to the customer by SIDOSID, which is why the contact list needs a
        // customer on the offer.
        company_.Exec(
            "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, PUHELIN, MATKAPUH, FAKSI, "
            "EMAIL, "
            "TITTELIID, VALINNAT, TILA, TAPAHTUMA) VALUES (2402, 1, " +
            std::to_string(offer_entry::kAlfaId) +
            ", 'Olli Ostaja', '040-1', '', '', 'olli@alfa.fi', 0, 0, 0, 1)");
    }
    // Plain processEvents does not carry out deleteLater when no event loop is running, so the
    // pending deletions are sent by hand. The second pass handles what the deletions themselves
    // posted.
    static void Events() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Stands in for the user accepting a row: the window gets the message with the id that tells
    // which list it came from. The events then let the list be deleted.
    static void Accept(TUIE3TarjousE& window, int32_t lookupId) {
        ui::TMessage accepted{ui::kMsgLookupAccepted, lookupId, 0, 0};
        window.Dispatch(accepted);
        Events();
    }
    // F5 acts on the field that has the focus, so the window is made active and the focus change
    // is processed before the command is called.
    static void PressF5On(TUIE3TarjousE& window, QWidget* field) {
        QApplication::setActiveWindow(&window);
        field->setFocus();
        Events();
        window.MenuF5Click();
    }
};

TEST_F(OfferEditorLookups, F5OnEachCodeFieldOpensItsListAndTheChoiceFillsTheField) {
    TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
    ui_test::ShowActive(window);
    Type(window.EditAsiakasno, std::to_string(offer_entry::kAlfaId));
    window.EditAsiakasnoExit();
    EXPECT_TRUE(window.MenuHMHenkilo->Enabled()) << "contacts follow the customer";
    DO3Tarjous& offer = *window.Offer();
    // One entry for each code field: where F5 is pressed, which list opens, what is picked and
    // what must then be shown and stored.
    struct Case {
        const char* name;
        ui::TEntryField* field;
        LookupChild* child;
        int32_t lookupId;
        const char* pick;  // empty: the list's first row
        ui::TLabel* view;
        const char* viewText;
        // A function and not a value, because it has to read the offer after the choice has been
        // made.
        std::function<std::string()> stored;
        // The field the focus goes on to once the choice has filled its own field.
        QWidget* focusAfter;
    } cases[] = {
        {"handler", window.EditKasittelija, &window.HandlerLookup, Ckvl3formfactory::kHenkkuntaLookup, "PP",
         window.ViewKasittelija, "Toinen Pekka", [&] { return offer.Kasittelija->TUNNUS; },
         window.EditAsiakasno},
        {"contact", window.EditHenkilo, &window.ContactLookup, Ckvl3formfactory::kAsiahenkLookup, "", nullptr,
         "", [&] { return offer.Yhteyshenkilo->NIMI; }, window.EditTarjousno},
        {"delivery term", window.EditToimehto, &window.DeliveryTermLookup, Ckvl3formfactory::kToimehtoLookup,
         "W", window.ViewToimehto, "Noudettuna", [&] { return offer.Toimehto->TOIMEHTOTUNNUS; },
         window.EditToimtapa},
        {"delivery method", window.EditToimtapa, &window.DeliveryMethodLookup,
         Ckvl3formfactory::kToimtapaLookup, "QQ", window.ViewToimtapa, "Kuriiri",
         [&] { return offer.Toimtapa->TOIMTAPATUNNUS; }, window.EditMaksehto},
        {"payment term", window.EditMaksehto, &window.PaymentTermLookup, Ckvl3formfactory::kMaksehtoLookup,
         "8", window.ViewMaksehto, "30 pv netto", [&] { return offer.Maksehto->MAKSEHTOTUNNUS; },
         window.EditValuutta},
        {"currency", window.EditValuutta, &window.CurrencyLookup, Ckvl3formfactory::kValuuttaLookup, "SEK",
         window.ViewValuutta, "Kruunu", [&] { return offer.Valuutta->VALUUTTATUNNUS; }, window.NumToimkulu},
    };
    // The contact has no code to pick by, so its expected text is given here; for the other fields
    // it is the picked code itself.
    const std::map<std::string, std::string> expectedField = {{"contact", "Olli Ostaja"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressF5On(window, c.field);
        ui::TForm* list = c.child->List();
        ASSERT_NE(list, nullptr);
        window.MenuF5Click();
        // A second F5 returns to the list already open: the same pointer, not a new window.
        EXPECT_EQ(c.child->List(), list) << "one list at a time";
        if (*c.pick) dynamic_cast<CodeTableList&>(*list).FindCode(c.pick);
        Accept(window, c.lookupId);
        // The field and the offer are both compared with this text, so a choice that reached only
        // one of them is caught.
        const std::string shown = expectedField.count(c.name) ? expectedField.at(c.name) : c.pick;
        EXPECT_EQ(c.field->AsString(), shown);
        EXPECT_EQ(c.stored(), shown);
        if (c.view) {
            EXPECT_EQ(c.view->Caption(), c.viewText);
        }
        // The window has let go of the list, so the next F5 on the field opens a new one.
        EXPECT_EQ(c.child->List(), nullptr);
        // Asks the window for its own focus child, which does not depend on the window being
        // active in the desktop.
        EXPECT_EQ(window.focusWidget(), c.focusAfter);
    }
    // Choosing the contact also brought the phone number and the e-mail address from the register.
    EXPECT_EQ(window.EditPuhelin->AsString(), "040-1");
    EXPECT_EQ(window.EditSahkoposti->AsString(), "olli@alfa.fi");
    testsupport::SaveScreenshot(window, "offer-editor-lookups.png");

    // A list closed without a choice leaves the field as it was.
    PressF5On(window, window.EditToimehto);
    ASSERT_NE(window.DeliveryTermLookup.List(), nullptr);
    // The same id but the closed message: the list goes away and the earlier choice W stays.
    ui::TMessage closed{ui::kMsgChildClosed, Ckvl3formfactory::kToimehtoLookup, 0, 0};
    window.Dispatch(closed);
    Events();
    EXPECT_EQ(window.DeliveryTermLookup.List(), nullptr);
    EXPECT_EQ(offer.Toimehto->TOIMEHTOTUNNUS, "W");

    // The row's VAT code: the chosen code reprices the row.
    window.MenuF2Click();
    window.ProductLookup->TakeProduct(ReadProduct(pumpId_));
    PressF5On(window, window.NumAlvkoodi);
    ASSERT_NE(window.VatLookup.List(), nullptr);
    dynamic_cast<CodeTableList&>(*window.VatLookup.List()).FindCode("0");
    Accept(window, Ckvl3formfactory::kAlvkoodiLookup);
    DO3Tilausrivi& row = *offer.CurrentRow();
    EXPECT_EQ(row.Alvkoodi->ALVTUNNUS, 0);
    EXPECT_EQ(window.NumAlvkoodi->AsInteger(), 0);
    // At VAT code 0 the row's total with VAT equals the one without, and as this is the offer's
    // one row, the offer total must be the same amount.
    EXPECT_NEAR(row.RiviVerollinen, row.RiviVeroton, 1e-9);
    EXPECT_NEAR(offer.TARJOUSYHT, row.RiviVerollinen, 0.005);
    EXPECT_EQ(window.VatLookup.List(), nullptr);
    window.hide();
}

// The cases run in order on one window and build on each other: after the unknown handler ZZ the
// offer must still have KK, which the case before it stored.
TEST_F(OfferEditorLookups, ATypedCodeIsReadOnLeavingAndAnUnknownOneOpensTheList) {
    TUIE3TarjousE window(nullptr, nullptr, 0, 0, "Tarjous");
    ui_test::ShowActive(window);
    DO3Tarjous& offer = *window.Offer();
    struct Case {
        const char* name;
        ui::TEntryField* field;
        std::function<void()> leave;
        LookupChild* child;
        const char* typed;
        std::function<std::string()> stored;
        const char* expected;
        bool listOpened;
    };
    // The offer may have no record at all, so a null pointer is given as "-" and can be compared
    // like a code.
    auto handler = [&] { return offer.Kasittelija ? offer.Kasittelija->TUNNUS : std::string("-"); };
    auto term = [&] { return offer.Toimehto ? offer.Toimehto->TOIMEHTOTUNNUS : std::string("-"); };
    auto currency = [&] { return offer.Valuutta ? offer.Valuutta->VALUUTTATUNNUS : std::string("-"); };
    // Emptying a field differs by kind: the handler is removed from the offer, while the currency
    // falls back to EUR.
    const Case cases[] = {
        {"known handler", window.EditKasittelija, [&] { window.EditKasittelijaExit(); },
         &window.HandlerLookup, "KK", handler, "KK", false},
        {"unknown handler", window.EditKasittelija, [&] { window.EditKasittelijaExit(); },
         &window.HandlerLookup, "ZZ", handler, "KK", true},
        {"handler emptied", window.EditKasittelija, [&] { window.EditKasittelijaExit(); },
         &window.HandlerLookup, "", handler, "-", false},
        {"known term", window.EditToimehto, [&] { window.EditToimehtoExit(); }, &window.DeliveryTermLookup,
         "W", term, "W", false},
        {"unknown term", window.EditToimehto, [&] { window.EditToimehtoExit(); }, &window.DeliveryTermLookup,
         "X", term, "W", true},
        {"known currency", window.EditValuutta, [&] { window.EditValuuttaExit(); }, &window.CurrencyLookup,
         "SEK", currency, "SEK", false},
        {"currency emptied", window.EditValuutta, [&] { window.EditValuuttaExit(); }, &window.CurrencyLookup,
         "", currency, "EUR", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unknown code leaves its list open, so any list is freed before the next case;
        // otherwise the check that no list opened would see the old one.
        c.child->Free();
        Events();
        c.field->SetAsString(c.typed);
        // Calls the field's own leave handler, as the text was set from code without moving the
        // focus.
        c.leave();
        EXPECT_EQ(c.stored(), c.expected);
        // Both ways are checked: a known or emptied code must not open the list, and an unknown
        // one must.
        EXPECT_EQ(c.child->List() != nullptr, c.listOpened);
    }
    EXPECT_EQ(window.EditValuutta->AsString(), "EUR");
    // A contact name without a customer stays as typed and opens nothing.
    window.EditHenkilo->SetAsString("Vapaa Nimi");
    window.EditHenkiloExit();
    EXPECT_EQ(window.ContactLookup.List(), nullptr);
    EXPECT_EQ(window.EditHenkilo->AsString(), "Vapaa Nimi");
    window.hide();
}

}  // namespace
