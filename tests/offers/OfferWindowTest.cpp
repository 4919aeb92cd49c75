// The offer window offscreen on a stored offer, with its sums and currency dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Myyntirivi.h"
#include "data/DO3Valuutta.h"
#include "data/TDB3Tarjous.h"
#include "data/TDB3Valuutta.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL4Search.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/TUIE3TarjousA.h"
#include "offers/TUIP3Tarjousdialogs.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowDriver.h"
#include "platform/vcl/SysUtils.h"
#include "sales/TUIP3RiviToimaika.h"
#include "sales/TUIP3Tarjousostohinta.h"
#include "sales/TUIP3TilausProjekti.h"
#include "settings/CodeTableList.h"
#include "support/NewCompany.h"

namespace {

using testsupport::NewCompany;

// The expected strings spell out the fixed columns of a row: group 4, product number and name as
// given by the arguments, quantity 10, unit 4, price 10 and discount 5, with a space before each
// column.
TEST(OfferRowText, RowsArePaddedAndZeroAmountsLeftBlank) {
    auto product = CreateRecord<DO3Myyntirivi>();
    product->TUOTETUNNUS = "A-1";
    product->TUOTENIMI = "Ruuvi";
    product->YKSIKKO = "kpl";
    product->ALENNUS = "5";
    product->MAARA = 0.004;
    product->HINTA = 12.5;
    struct Case {
        double quantity, price;
        std::string quantityText, priceText;
    };
    // The blank follows the rounded amount, not the stored one: 0.004 would read 0.00 with two
    // decimals and becomes ten spaces, while 0.005 rounds up to 0.01 and is shown. Quantity and
    // price follow the same rule.
    const Case cases[] = {{0.004, 12.5, std::string(10, ' '), "     12.50"},
                          {0.005, 0, "      0.01", std::string(10, ' ')},
                          {3, 0.004, "      3.00", std::string(10, ' ')}};
    for (const Case& c : cases) {
        product->MAARA = c.quantity;
        product->HINTA = c.price;
        // The six leading spaces are a separator, the empty group column of four and another
        // separator. "A-1" is then padded to four characters, and "Ruuvi" fills its five exactly.
        const std::string expected = "      A-1  Ruuvi " + c.quantityText + " kpl  " + c.priceText + " 5    ";
        EXPECT_EQ(OfferRowText(*product, 4, 5, 2), expected) << c.quantity;
    }
    // A longer value is not cut: it pushes the rest right.
    product->TUOTETUNNUS = "ABCDEFG";
    // Six leading spaces, seven characters of product number, a separator and five of name make
    // the 19 compared here. With a number of four characters or fewer the name would end at 16.
    EXPECT_EQ(OfferRowText(*product, 4, 5, 2).substr(0, 19), "      ABCDEFG Ruuvi");
    auto empty = CreateRecord<DO3Myyntirivi>();
    // An empty record still yields the full width, so rows stay aligned in the list whatever they
    // lack.
    EXPECT_EQ(OfferRowText(*empty, 24, 24, 2), " " + std::string(4, ' ') + " " + std::string(24, ' ') + " " +
                                                   std::string(24, ' ') + " " + std::string(10, ' ') + " " +
                                                   std::string(4, ' ') + " " + std::string(10, ' ') + " " +
                                                   std::string(5, ' '));
    auto comment = CreateRecord<DO3Myyntirivi>();
    comment->Kommentti = true;
    comment->TEKSTI = "Huom";
    // A comment row skips the columns: one space, then the text without padding, and the widths
    // passed in have no effect.
    EXPECT_EQ(OfferRowText(*comment, 24, 24, 2), " Huom");
    // The first part is 26 characters long, counting ä as one although it takes two bytes in
    // UTF-8, so 31 spaces bring it to position 57, where the amount headings start.
    EXPECT_EQ(OfferRowHeading(10),
              "Ryhmä TuotenumeroTuotenimi" + std::string(57 - 26, ' ') + "    Määrä           Hinta  Alen");
}

// Each test starts from one stored offer with a product row and a comment row. The members are
// declared in the order they depend on each other: business_ holds a pointer to table_, and table_
// one to the database of company_, so destruction in reverse order removes the users first.
class OfferWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Window state goes to a temporary directory of this test, so remembered positions from
        // another run do not affect the windows. TearDown takes the path away again.
        SetWindowStatePath(state_.File("QrvIkkuna"));
        table_ = std::make_unique<TDB3Tarjous>(&company_.Database(), 1);
        business_ = std::make_unique<CBUS3Tarjous>(table_.get());
        DO3Tarjous& offer = *business_->Offer();
        offer.Clear();
        offer.Sidosnimi->NIMI = "Virtasen Paja";
        offer.Sidosnimi->NIMI2 = "Huolto";
        offer.Sidosnimi->Osoite->LAHIOSOITE = "Kujatie 3";
        // Emptied so that the offer holds exactly the two rows pushed below; the row counts and
        // indexes in the tests rely on that.
        offer.Rows.clear();
        auto product = offer.CreateRow();
        product->TUOTETUNNUS = "P100";
        product->TUOTENIMI = "Pumppu";
        product->YKSIKKO = "kpl";
        product->MAARA = 2;
        product->HINTA = 150;
        // The row is moved into the offer, so its fields have to be filled before this line; the
        // local pointer no longer holds it afterwards.
        offer.Rows.push_back(std::move(product));
        auto comment = offer.CreateRow();
        comment->Kommentti = true;
        comment->TEKSTI = "Asennus erikseen";
        offer.Rows.push_back(std::move(comment));
        offer.Text1()->MUISTIO = "Soita ensin";
        offer.Text2()->MUISTIO = "Tarjoamme";
        offer.Text3()->MUISTIO = "Ystävällisin terveisin";
        offer.TOIMKULUT = 20;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // an offer that was not stored.
        ASSERT_EQ(business_->PrepareNew(0, kTarjousTilaKasitelty), 0);
        ASSERT_EQ(business_->Save(true), 0);
        id_ = offer.RecordId;
        // Leaves the table on the stored offer. Load is given no id, so a test that opens a
        // further window after changing the data finds the row again first.
        ASSERT_TRUE(table_->FindById(id_));
    }
    void TearDown() override { SetWindowStatePath(""); }

    NewCompany company_;
    testsupport::TempDir state_{"quorv-offer-state"};
    std::unique_ptr<TDB3Tarjous> table_;
    std::unique_ptr<CBUS3Tarjous> business_;
    int32_t id_ = 0;
};

// Opens the offer in the handled state, compares the fields with what SetUp stored and then walks
// the pages and rows by function key.
TEST_F(OfferWindow, AStoredOfferIsShownReadOnlyOnItsPages) {
    TUIE3TarjousA window(nullptr, business_.get(), 0, kTarjousTilaKasitelty, "Tarjous");
    ASSERT_EQ(window.Load(), 0);
    EXPECT_EQ(window.Caption(), "Tarjous : Virtasen Paja");
    EXPECT_EQ(window.EditAsiakas->AsString(), "Virtasen Paja");
    EXPECT_EQ(window.EditOsasto->AsString(), "Huolto");
    EXPECT_EQ(window.EditLahiosoite->AsString(), "Kujatie 3");
    EXPECT_EQ(window.EditTarjousno->AsString(), business_->Offer()->TARJOUSNO);
    EXPECT_DOUBLE_EQ(window.NumToimkulu->AsFloat(), 20);
    EXPECT_FALSE(window.BtnOK->isEnabled());
    EXPECT_FALSE(window.BtnF8->isEnabled());
    EXPECT_FALSE(window.NumTarjousyhtM->isEnabled());
    EXPECT_EQ(window.MemoAlkuteksti->Text(), "Tarjoamme");
    EXPECT_EQ(window.MemoLopputeksti->Text(), "Ystävällisin terveisin");
    EXPECT_EQ(window.MemoMuistio->Text(), "Soita ensin");
    EXPECT_TRUE(window.MemoMuistio->isReadOnly());

    // Row 0 of the grid is the heading, so two offer rows make three grid rows and offer row 0 is
    // grid row 1.
    ASSERT_EQ(window.TableRivit->rowCount(), 3);
    const std::string productRow = window.TableRivit->item(1, 1)->text().toStdString();
    EXPECT_EQ(productRow.substr(0, 11), "      P100 ");
    // Quantity and price are both right-aligned in ten characters. The six spaces after "kpl" are
    // one of unit padding, one separator and four in front of "150.00".
    EXPECT_NE(productRow.find("      2.00 kpl      150.00"), std::string::npos) << productRow;
    EXPECT_EQ(window.TableRivit->item(2, 1)->text().toStdString(), " Asennus erikseen");

    // The window has to be shown before the isVisible checks below, since Qt reports a child of a
    // hidden window as not visible.
    ui_test::ShowActive(window);
    EXPECT_EQ(window.PageControl->ActivePage(), window.TabTarjous);
    // F2 switches from the offer page to the rows page, and its menu caption changes to name the
    // way back.
    ui_test::PressKey(Qt::Key_F2);
    EXPECT_EQ(window.PageControl->ActivePage(), window.TabTuote);
    EXPECT_TRUE(window.BtnF2T->isVisible());
    EXPECT_FALSE(window.BtnF2M->isVisible());
    EXPECT_EQ(window.MenuF2->Caption(), "S&iirry tarjoussivulle");
    EXPECT_EQ(window.EditTuotetunnus->AsString(), "P100");
    // F3 steps to the next row. On the comment row the label changes, the text shows in
    // EditKommentti and the quantity is switched off.
    ui_test::PressKey(Qt::Key_F3);
    EXPECT_EQ(window.LblTuote->Caption(), "Kommentti");
    EXPECT_EQ(window.EditKommentti->AsString(), "Asennus erikseen");
    EXPECT_FALSE(window.NumMaara->isEnabled());
    // Past the last row a new empty row appears.
    ui_test::PressKey(Qt::Key_F3);
    EXPECT_EQ(window.TableRivit->rowCount(), 4);
    ui_test::ProcessEvents();
    // Saving an image does not create its directory, so it is made first.
    std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QUORV_SCREENSHOT_DIR "/offer-window-rows.png", "PNG"));
    window.PageControl->SetActivePage(window.TabTekstit);
    // From the texts page F2 leads to the offer page, not to the rows.
    ui_test::PressKey(Qt::Key_F2);
    EXPECT_EQ(window.PageControl->ActivePage(), window.TabTarjous);
    ui_test::ProcessEvents();
    EXPECT_TRUE(window.grab().save(QUORV_SCREENSHOT_DIR "/offer-window.png", "PNG"));
    window.hide();
}

// The runner hands its scripts out in the order they were added, one for each dialog that opens:
// the sums, the currency dialog cancelled, and the currency dialog accepted. The scripts run
// inside the menu clicks further down.
TEST_F(OfferWindow, TheDialogsShowTheSumsAndACancelledCurrencyChangesNothing) {
    TUIE3TarjousA window(nullptr, business_.get(), 0, kTarjousTilaKasitelty, "Tarjous");
    ASSERT_EQ(window.Load(), 0);
    DO3Tarjous& offer = *window.Offer();
    // A known rate to compare with: after the cancelled dialog it must still be 1, not the 7.5
    // typed there.
    offer.VALKURSSI = 1;
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        // The cast to a reference throws when another kind of dialog opens, so it also checks that
        // the dialogs come in the expected order.
        auto& sums = dynamic_cast<TUIP3Tarjoussumm&>(form);
        EXPECT_EQ(sums.Caption(), "Summatiedot");
        EXPECT_EQ(sums.EditValuutta->AsString(), "EUR");
        EXPECT_DOUBLE_EQ(sums.NumTilyht->AsFloat(), offer.TARJOUSYHT);
        EXPECT_DOUBLE_EQ(sums.NumAlvosuus->AsFloat(), offer.ALVSUMMA);
        EXPECT_FALSE(sums.NumTilyht->isEnabled());
        sums.ButtonOk->Click();
    });
    runner.Then([&](ui::TForm& form) {
        auto& currency = dynamic_cast<TUIP3Tarjousvaluutta&>(form);
        EXPECT_EQ(currency.Caption(), "Valuuttatiedot");
        EXPECT_EQ(currency.EditValkoodi->AsString(), "EUR");
        currency.NumTarjouskurs->SetAsFloat(7.5);
        currency.NumVaihteluraja->SetAsFloat(3);
        // An emptied code keeps the currency the dialog holds.
        currency.EditValkoodi->SetAsString("");
        // Setting the text from code does not move the focus, so the handler for leaving the field
        // is called directly.
        currency.EditValkoodiExit();
        EXPECT_EQ(currency.EditValkoodi->AsString(), "EUR");
        ASSERT_NE(currency.Currency(), nullptr);
        currency.ButtonPer->Click();
    });
    runner.Then([&](ui::TForm& form) {
        auto& currency = dynamic_cast<TUIP3Tarjousvaluutta&>(form);
        currency.NumTarjouskurs->SetAsFloat(1.25);
        currency.NumHyvitysosuus->SetAsFloat(2);
        currency.ButtonOk->Click();
    });
    window.MenuLSumma->Click();
    window.MenuLValtieto->Click();
    // The cancelled dialog had 7.5 and 3 typed into it; the offer keeps 1 and 0, so the fields
    // reach the offer on OK and not while they are typed.
    EXPECT_DOUBLE_EQ(offer.VALKURSSI, 1);
    EXPECT_DOUBLE_EQ(offer.VAIHTELURAJA, 0);
    EXPECT_EQ(DO3Valuutta::Ensure(offer.Valuutta, 1)->VALUUTTATUNNUS, "EUR");
    // The second opening takes the last script, which types 1.25 and 2 and accepts.
    window.MenuLValtieto->Click();
    EXPECT_DOUBLE_EQ(offer.VALKURSSI, 1.25);
    EXPECT_DOUBLE_EQ(offer.HYVITYSPROS, 2);
    EXPECT_EQ(window.EditVal[0]->AsString(), "EUR");
}

// Seven scripts are queued first and seven menu clicks then use them up in the same order:
// delivery time, purchase price twice, project, and the row number three times.
TEST_F(OfferWindow, TheRowAndProjectDialogsAndGoingToARowByNumber) {
    TUIE3TarjousA window(nullptr, business_.get(), 0, kTarjousTilaKasitelty, "Tarjous");
    ASSERT_EQ(window.Load(), 0);
    DO3Tarjous& offer = *window.Offer();
    auto* product = dynamic_cast<DO3Myyntirivi*>(offer.RowAt(0));
    ASSERT_NE(product, nullptr);
    // A starting price that the purchase price dialog must show and that a cancel must leave
    // alone.
    product->KATEHINTA = 80;
    // The row dialogs act on the current row, which is row 0 here, so their results can be read
    // through product.
    window.MenuF2Click();
    ASSERT_EQ(window.PageControl->ActivePage(), window.TabTuote);

    // Filled in by the script and read after the click. The script captures it by reference, so it
    // has to outlive the runner's use of it.
    int32_t chosenDate = 0;
    ui::ScriptedDialogRunner runner;
    // Delivery week and date follow each other; OK gives the row the date.
    runner.Then([&](ui::TForm& form) {
        auto& time = dynamic_cast<TUIP3RiviToimaika&>(form);
        EXPECT_EQ(time.Caption(), "Tuotteen toimitusaika");
        EXPECT_EQ(time.WeekText(), "");
        // A week some two months ahead, so that it never lies in the past.
        char week[16];
        // Four digits with leading zeros: a value of 503 would become "0503", which is the form
        // WeekText is compared with.
        std::snprintf(week, sizeof week, "%04li", long(YearWeek(int32_t(vcl::Date()) + 60)));
        time.EditToimvko->setText(week);
        time.EditToimvkoExit();
        chosenDate = time.Date();
        EXPECT_EQ(YearWeek(chosenDate), std::atoi(week));
        // DayOfWeek counts from Sunday as 1, so 2 is Monday: a typed week gives its first day.
        EXPECT_EQ(vcl::DayOfWeek(chosenDate), 2) << "a Monday";
        EXPECT_EQ(time.WeekText(), week);
        time.EditToimvko->setText("");
        time.EditToimvkoExit();
        // An emptied week empties the date as well, shown as 0.
        EXPECT_EQ(time.Date(), 0);
        time.EditToimpv->SetAsDateTime(chosenDate + 7);
        time.EditToimpvExit();
        // The week is worked out from the date again instead of adding 1 to the old one, because
        // seven days later may fall in the next year.
        std::snprintf(week, sizeof week, "%04li", long(YearWeek(chosenDate + 7)));
        EXPECT_EQ(time.WeekText(), week);
        // Moves the expected value on to the date that OK hands over, which the test compares with
        // PAIVA.
        chosenDate += 7;
        time.ButtonOk->Click();
    });
    // The purchase price: cancel keeps it, OK writes it.
    runner.Then([&](ui::TForm& form) {
        auto& price = dynamic_cast<TUIP3Tarjousostohinta&>(form);
        EXPECT_EQ(price.Caption(), "Ostohinta");
        EXPECT_DOUBLE_EQ(price.NumOstohinta->AsFloat(), 80);
        price.NumOstohinta->SetAsFloat(91.5);
        price.ButtonPer->Click();
    });
    runner.Then([&](ui::TForm& form) {
        auto& price = dynamic_cast<TUIP3Tarjousostohinta&>(form);
        price.NumOstohinta->SetAsFloat(91.5);
        price.ButtonOk->Click();
    });
    runner.Then([&](ui::TForm& form) {
        auto& project = dynamic_cast<TUIP3TilausProjekti&>(form);
        EXPECT_EQ(project.Caption(), "Projekti tiedot");
        project.EditProjekti->SetAsString("PRJ7");
        project.EditKustpaikka->SetAsString("KP3");
        project.ButtonOk->Click();
    });
    // Row 2 exists, row 9 does not: the current row stays.
    for (const char* number : {"2", "9", ""})
        runner.Then([number](ui::TForm& form) {
            // The number is captured by value, since the loop variable is gone when the script
            // runs.
            auto& search = dynamic_cast<TKVL4Search&>(form);
            EXPECT_EQ(search.Caption(), "Siirrytään tuoteriville");
            EXPECT_EQ(search.LblHaku->Caption(), "Anna tuoterivi");
            search.EditHaku->setText(number);
            search.OKBtn->Click();
        });

    window.MenuLToimaika->Click();
    EXPECT_EQ(product->PAIVA, chosenDate);
    window.MenuLOstohinta->Click();
    EXPECT_DOUBLE_EQ(product->KATEHINTA, 80);
    window.MenuLOstohinta->Click();
    EXPECT_DOUBLE_EQ(product->KATEHINTA, 91.5);
    window.MenuLProjekti->Click();
    EXPECT_EQ(offer.PROJEKTI, "PRJ7");
    EXPECT_EQ(offer.KUSTPAIKKA, "KP3");
    EXPECT_EQ(window.MenuMSiirry->ShortCut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    window.MenuMSiirry->Click();
    // The number typed counts from one and CurrentIndex from zero: 2 leads to index 1, the comment
    // row.
    EXPECT_EQ(offer.CurrentIndex, 1);
    EXPECT_EQ(window.LblTuote->Caption(), "Kommentti");
    window.MenuMSiirry->Click();
    EXPECT_EQ(offer.CurrentIndex, 1);
    // A number past the last row is ignored without a message, unlike the text without a number
    // below.
    EXPECT_TRUE(company_.MessageTexts().empty());
    // No number at all is refused with the conversion error; nothing moves.
    window.MenuMSiirry->Click();
    EXPECT_EQ(offer.CurrentIndex, 1);
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    // No script is left over, so each menu click did open its dialog.
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

// The fields stay read-only in the open state as well as in the handled one. What the state does
// change is the contact button, and that button also needs a registered customer.
TEST_F(OfferWindow, NothingCanBeTypedAndTheLookupButtonsAreOff) {
    for (int32_t mode : {kTarjousTilaKasitelty, kTarjousTilaAvoin}) {
        ASSERT_TRUE(table_->FindById(id_));
        TUIE3TarjousA window(nullptr, business_.get(), 0, mode, "Tarjous");
        ASSERT_EQ(window.Load(), 0);
        for (ui::TEntryField* field :
             {window.EditKasittelija, window.EditAsiakas, window.EditTarjouspv, window.NumToimkulu,
              window.EditValuutta, window.EditRyhma, window.NumMaara, window.NumHinta, window.EditKommentti})
            EXPECT_TRUE(field->isReadOnly()) << mode;
        // No registered customer: no contact to choose from.
        EXPECT_FALSE(window.SBHenkilo->isEnabled()) << mode;
        EXPECT_FALSE(window.SBTuote->isEnabled()) << mode;
        // The windows share business_, so the edit is dropped before the next round opens the same
        // offer through it.
        business_->CancelEdit();
    }
    // A registered customer: the contact button is on for open offers and
    // templates only.
    company_.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, VERSIO, TAPAHTUMA) VALUES "
        "(500, 1, 'Rekisterin Asiakas', 1, 1)");
    company_.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, VALINNAT, TILA, AKTIIVI, TAPAHTUMA) "
        "VALUES (500, 'REKISTERIN', 1500, 0, 0, 0, 1)");
    // Links the offer to the customer in the register and takes the reference to its own name
    // version away.
    company_.Exec("UPDATE TARJOUS SET SIDOSID = 500, SIDOSNIMIID = 0 WHERE TARJOUSID = " +
                  std::to_string(id_));
    struct Case {
        int32_t mode;
        bool enabled;
    };
    for (const Case& c :
         {Case{kTarjousTilaAvoin, true}, Case{kTarjousTilaPohja, true}, Case{kTarjousTilaKasitelty, false}}) {
        ASSERT_TRUE(table_->FindById(id_));
        TUIE3TarjousA window(nullptr, business_.get(), 0, c.mode, "Tarjous");
        ASSERT_EQ(window.Load(), 0);
        // The number shown is ASIAKASNO 1500 from the customer table, not the SIDOSID 500 that
        // links the rows.
        EXPECT_EQ(window.EditAsiakasno->AsString(), "1500");
        EXPECT_EQ(window.SBHenkilo->isEnabled(), c.enabled) << c.mode;
        business_->CancelEdit();
    }
}

// The dialog is used here without a window around it. The handlers and the two list messages are
// called in the order a user would cause them.
TEST_F(OfferWindow, TheCurrencyDialogReadsATypedCodeOrOffersTheList) {
    TDB3Valuutta currencies(&company_.Database(), 1);
    auto krona = CreateRecord<DO3Valuutta>();
    krona->VALUUTTATUNNUS = "SEK";
    krona->VALUUTTANIMI = "Ruotsin kruunu";
    krona->LASKUKURSSI = 11.5;
    // Stored with a rate of its own, so that reading the code can be told apart from the rate 1
    // the offer starts with.
    ASSERT_EQ(currencies.Insert(krona.get()), 0);
    DO3Tarjous& offer = *business_->Offer();
    offer.VALKURSSI = 1;

    TUIP3Tarjousvaluutta dialog(nullptr, &offer);
    // Entering comes before typing and leaving, as it would for a user, so that leaving can tell a
    // changed code from the same one.
    dialog.EditValkoodiAfterEnter();
    dialog.EditValkoodi->setText("SEK");
    dialog.EditValkoodiExit();
    EXPECT_EQ(dialog.Currency()->VALUUTTATUNNUS, "SEK");
    EXPECT_DOUBLE_EQ(dialog.NumTarjouskurs->AsFloat(), 11.5);
    // The same code again keeps a typed rate.
    dialog.NumTarjouskurs->SetAsFloat(12);
    dialog.EditValkoodiAfterEnter();
    dialog.EditValkoodiExit();
    EXPECT_DOUBLE_EQ(dialog.NumTarjouskurs->AsFloat(), 12);
    EXPECT_EQ(dialog.CurrencyList(), nullptr);

    // An unknown code opens the list; the choice there becomes the currency.
    dialog.EditValkoodiAfterEnter();
    // "EU" is the start of a stored code but not a code itself, so it is not completed to EUR and
    // the list opens.
    dialog.EditValkoodi->setText("EU");
    dialog.EditValkoodiExit();
    auto* list = dynamic_cast<CodeTableList*>(dialog.CurrencyList());
    ASSERT_NE(list, nullptr);
    list->FindCode("EUR");
    // The message takes the place of the user accepting the row that FindCode moved to. The dialog
    // then reads the currency from the list.
    ui::SendMessage(&dialog, ui::kMsgLookupAccepted, 8, 0);
    EXPECT_EQ(dialog.Currency()->VALUUTTATUNNUS, "EUR");
    EXPECT_EQ(dialog.EditValkoodi->AsString(), "EUR");
    ui_test::ProcessEvents();
    // Checked after the events have run, when the list has had the chance to close.
    EXPECT_EQ(dialog.CurrencyList(), nullptr);

    // The list closed without a choice changes nothing.
    dialog.SBValuuttaClick();
    ASSERT_NE(dialog.CurrencyList(), nullptr);
    ui::SendMessage(&dialog, ui::kMsgChildClosed, 8, 0);
    ui_test::ProcessEvents();
    EXPECT_EQ(dialog.CurrencyList(), nullptr);
    EXPECT_EQ(dialog.Currency()->VALUUTTATUNNUS, "EUR");
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(OfferWindow, EnterMakesANewLineInTheMemosAndMovesOnElsewhere) {
    // The program-wide setting is changed for this test and put back at the end, so later tests
    // find it as it was.
    const bool saved = ::EnterAsTab;
    ::EnterAsTab = true;
    {
        // The window has a flag of its own, which starts from the program-wide one. The inner
        // scope ends the window before the setting is restored.
        TUIE3TarjousA window(nullptr, business_.get(), 0, kTarjousTilaKasitelty, "Tarjous");
        ASSERT_EQ(window.Load(), 0);
        ui_test::ShowActive(window);
        EXPECT_TRUE(window.EnterAsTab);
        window.PageControl->SetActivePage(window.TabMuistio);
        window.MemoMuistio->setFocus();
        ui_test::ProcessEvents();
        EXPECT_EQ(QApplication::focusWidget(), window.MemoMuistio);
        // Focus in a memo switches the window's flag off so that Enter can break a line; focus in
        // an ordinary field switches it on again.
        EXPECT_FALSE(window.EnterAsTab);
        window.PageControl->SetActivePage(window.TabTarjous);
        window.EditAsiakas->setFocus();
        ui_test::ProcessEvents();
        EXPECT_TRUE(window.EnterAsTab);
        business_->CancelEdit();
        window.hide();
    }
    ::EnterAsTab = saved;
}

}  // namespace
