// The order editor's header pickers, delivery week and costs, and the row
// commands beside the pricing (insert, sales texts, go-to-row, account,
// quantity and price), driven offscreen on a new company.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/TO4Alvkoodi.h"
#include "forms/TKVL4Search.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TDB1ATuottext.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/SysUtils.h"
#include "products/CUIP2Tuotehaku.h"
#include "products/TLPxTuotteet.h"
#include "sales/editor/TEPxMyyntilaLS.h"
#include "sales/editor/TUIP3Myynhint.h"
#include "sales/editor/TUIP3RiviTiliointi.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace {

// Opens one order editor per test and works it by handler calls and key presses, then checks the
// fields, the Order object and the rows. The header pickers share a path: a code in the field or
// the order, a click handler that opens the list, Choose to accept the list's current row, and the
// editor filling its fields and letting the list go. PickerEvents runs between the steps so that
// queued work is done before the next check. Dialogs that block are answered by scripts queued
// beforehand on a runner.
void PickerEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

class OrderEditorPickers : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        VatRateTable[1] = {24, 0};
        VatRateTable[2] = {24, 24};
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (911, 'KK', 'Käsittelijä', 'Kaisa', 0, 0, 1)");
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (911, '8', '30 pv netto', 0, 30, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO TOIMEHTO (TOIMEHTOID, TOIMEHTOTUNNUS, TOIMEHTOTEXT, TILA, TAPAHTUMA) "
            "VALUES (911, 'W', 'Noudettuna', 0, 1)");
        company_.Exec(
            "INSERT INTO TOIMTAPA (TOIMTAPAID, TOIMTAPATUNNUS, TOIMTAPATEXT, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (911, 'QQ', 'Kuriiri', 0, 0, 1)");
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "G1";
        group.Ryhmanimi = "Ryhmä";
        group.Alvkoodi = 1;
        group.Myyntitili = 3001;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        product.Tuoteindex = "G1T1";
        product.Tuotenumero = "T1";
        product.Tuotenimi = "Tekstillinen";
        product.Ryhmaindex = "G1";
        product.Yksikko = "kpl";
        product.Hinta[0] = 10;
        // Together with the texts stored below, this makes the product bring its kind 1 texts
        // along as comment rows.
        product.Myyntiteksti = true;
        ASSERT_EQ(products.AppendFromObject(&product), 0);
        textProduct_ = product.TuoteID;
        TDB1ATuottext texts(nullptr, true);
        // The kind 2 text stands between two of kind 1, so the rows show both that it is left out
        // and that the others keep their order. lineNumber_ gives them RiviID 1, 2 and 3.
        for (const auto& [kind, text] : {std::pair<int16_t, const char*>{1, "Ensimmäinen rivi"},
                                         {2, "Ostoteksti"},
                                         {1, "Toinen rivi"}}) {
            COB1Tuottext line;
            line.TuoteID = textProduct_;
            line.LajiID = kind;
            line.RiviID = ++lineNumber_;
            line.Teksti = text;
            ASSERT_EQ(texts.AppendFromObject(&line), 0);
        }
        window_ = std::make_unique<TEPxMyyntilaLS>(nullptr, "Uusi tilaus", 0);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        PickerEvents();
    }
    void TearDown() override {
        // The window goes while the company and the test's VAT rates still exist.
        window_.reset();
        PickerEvents();
        VatRateTable = rates_;
    }

    // Reads the stored product, so the id and field values are those of the table. Callers pass
    // *Product() straight on, and that object ends with the statement.
    std::unique_ptr<COB1Tuotteet> Product() {
        TDB1ATuotteet products(nullptr, true);
        auto product = std::make_unique<COB1Tuotteet>();
        EXPECT_TRUE(products.Locate("TuoteID", textProduct_));
        EXPECT_EQ(products.ReadCurrent(product.get()), 0);
        return product;
    }

    // The user chooses the list's current row: Space in the lookup list.
    void Choose(ui::TForm* list) {
        // A null list ends this helper but not the test, so the callers assert the list before
        // they come here.
        ASSERT_NE(list, nullptr);
        testsupport::Press(*list, Qt::Key_Space);
        PickerEvents();
    }

    // Product rows give their number, comment rows their text after #, each closed by a bar.
    // T1||#A| therefore means a product, an empty product row and a comment.
    std::string RowTexts() {
        std::string text;
        for (int i = 0; i < window_->RowCount(); ++i) {
            const BC1Myynrivi& row = *window_->Order->Row(i);
            text += row.IsComment() ? "#" + row.CommentText : row.Tuotenumero;
            text += "|";
        }
        return text;
    }

    testsupport::NewCompany company_;
    // Copied while the fixture is constructed, before SetUp overwrites entries 1 and 2.
    std::array<VatRate, kVatRateCodes> rates_ = VatRateTable;
    std::unique_ptr<TEPxMyyntilaLS> window_;
    int32_t textProduct_ = 0;
    int16_t lineNumber_ = 0;
};

TEST_F(OrderEditorPickers, EachHeaderPickerFillsItsFieldsOnAcceptance) {
    TEPxMyyntilaLS& w = *window_;
    // An unknown handler code opens the staff list; its choice fills the handler.
    testsupport::Type(w.EditKasittelija, "KK");
    w.SBKasittelijaClick();
    ASSERT_NE(w.PersonLookup.List(), nullptr);
    Choose(w.PersonLookup.List());
    EXPECT_EQ(w.EditKasittelija->AsString(), "KK");
    EXPECT_EQ(w.Order->Kasittelija, "KK");
    EXPECT_EQ(w.ViewKasittelija->Caption(), "Käsittelijä Kaisa");
    EXPECT_EQ(w.PersonLookup.List(), nullptr);

    testsupport::Type(w.EditMaksehtokd, "8");
    w.SBMaksehtoClick();
    ASSERT_NE(w.PaymentTermLookup.List(), nullptr);
    Choose(w.PaymentTermLookup.List());
    EXPECT_EQ(w.EditMaksehtotek->AsString(), "30 pv netto");
    EXPECT_EQ(w.Order->Maksuehto, "8");

    // EditToimehto shows the term's text, not its code, so the code to start from is put on the
    // order. The delivery method below works the same way.
    w.Order->Toimehtokod = "W";
    w.SBToimehtoClick();
    ASSERT_NE(w.DeliveryTermLookup.List(), nullptr);
    Choose(w.DeliveryTermLookup.List());
    EXPECT_EQ(w.EditToimehto->AsString(), "Noudettuna");
    EXPECT_EQ(w.Order->Toimehtokod, "W");

    w.Order->Toimtapakod = "QQ";
    w.SBToimtapaClick();
    ASSERT_NE(w.DeliveryMethodLookup.List(), nullptr);
    Choose(w.DeliveryMethodLookup.List());
    EXPECT_EQ(w.EditToimtapa->AsString(), "Kuriiri");
    EXPECT_EQ(w.Order->Toimtapakod, "QQ");

    // A list closed without a choice is freed; contacts open only for a customer with an id.
    w.SBMaksehtoClick();
    // Stands for the message sent when a list closes without a choice; the lookup constant says
    // which list it was.
    ui::TMessage closed{ui::kMsgChildClosed, Ckvl3formfactory::kMaksehtoLookup, 0, 0};
    w.Dispatch(closed);
    PickerEvents();
    EXPECT_EQ(w.PaymentTermLookup.List(), nullptr);
    // No customer has been set in this test, so there are no contacts to list.
    w.SBTilmerkkiClick();
    EXPECT_EQ(w.ContactLookup.List(), nullptr);
    testsupport::SaveScreenshot(w, "OrderEditorPickers.png");
}

TEST_F(OrderEditorPickers, TheDeliveryCustomersContactBecomesTheOrderMark) {
    company_.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
        "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (2401, 'YHTEYS', 2401, 0, '', 0, 0, 0, "
        "0, 0, "
        "1)");
    company_.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
        "FAKSI, "
        "EMAIL, VERSIO, TAPAHTUMA) VALUES (2401, 1, 'Yhteys Oy', '', 'Tie 1', '00100 HKI', 'Suomi', '', '', "
        "'', "
        "0, 1)");
    company_.Exec(
        "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, PUHELIN, MATKAPUH, FAKSI, EMAIL, "
        "TITTELIID, VALINNAT, TILA, TAPAHTUMA) VALUES (2402, 1, 2401, 'Olli Ostaja', '', '', '', '', 0, 0, "
        "0, 1)");
    TEPxMyyntilaLS& w = *window_;
    std::unique_ptr<DO3Asiakas> customer = CDAO3Asiakas::ReadById(2401, true);
    ASSERT_NE(customer, nullptr);
    // Gives the order a customer with an id, without which the contact list does not open.
    w.SetDeliveryCustomer(*customer);
    w.SBTilmerkkiClick();
    ui::TForm* contacts = w.ContactLookup.List();
    ASSERT_NE(contacts, nullptr);
    w.SBTilmerkkiClick();
    EXPECT_EQ(w.ContactLookup.List(), contacts) << "one contact list at a time";
    Choose(w.ContactLookup.List());
    EXPECT_EQ(w.EditTilausmerkki->AsString(), "Olli Ostaja");
    EXPECT_EQ(w.ContactLookup.List(), nullptr);
}

TEST_F(OrderEditorPickers, TheVatCodePickerSetsTheRowCodeAndCommitsIt) {
    TEPxMyyntilaLS& w = *window_;
    EXPECT_EQ(w.ContentPresent, 0) << "a new editor holds nothing yet";
    EXPECT_FALSE(w.MenuHaeT->Visible());
    w.MenuF2Click();
    EXPECT_EQ(w.ContentPresent, 1) << "the rows page was visited";
    EXPECT_TRUE(w.MenuHaeT->Visible());
    EXPECT_FALSE(w.MenuHaeM->Visible());
    w.AddProductRow(*Product());
    w.MenuF4Click();  // back to the product row after its texts
    ASSERT_EQ(w.CurrentRowObject()->Tuotenumero, "T1");
    // Only the field changes here; the row takes code 2 when the list is accepted.
    w.NumAlvkoodi->SetAsFloat(2);
    w.SBAlvClick();
    ASSERT_NE(w.VatLookup.List(), nullptr);
    Choose(w.VatLookup.List());
    EXPECT_EQ(w.CurrentRowObject()->Alvkoodi, 2);
    // The row holds ten times the table's figure: 24 in entry 2 becomes 240.
    EXPECT_EQ(w.CurrentRowObject()->Sisalvpros, 240);
    EXPECT_EQ(w.LblBrhinta->Caption(), "Bruttohinta sis alv");
}

TEST_F(OrderEditorPickers, TheDeliveryWeekGivesTheDateAndTheDateItsWeek) {
    TEPxMyyntilaLS& w = *window_;
    // Two digits of year and two of week: 2705 is week 5 of 2027. The check goes through YearWeek,
    // so it does not depend on which day of the week is chosen.
    testsupport::Type(w.EditToimvko, "2705");
    w.EditToimvkoExit();
    EXPECT_EQ(YearWeek(w.Order->Toimpaiva), 2705);
    EXPECT_EQ(int32_t(w.EditToimpv->AsDateTime()), w.Order->Toimpaiva);
    const int32_t march = int32_t(vcl::EncodeDate(2027, 3, 10));
    // Setting the value does not leave the field, so the exit handler is called next; 10 March
    // 2027 falls in week 10, hence 2710.
    w.EditToimpv->SetAsDateTime(march);
    w.EditToimpvExit();
    EXPECT_EQ(w.Order->Toimpaiva, march);
    EXPECT_EQ(w.EditToimvko->AsString(), "2710");
    // A text that is no date changes nothing; an emptied date empties the week.
    w.EditToimpv->SetAsString("45.13.2027");
    w.EditToimpvExit();
    EXPECT_EQ(w.Order->Toimpaiva, march);
    w.EditToimpv->SetAsString("");
    w.EditToimpvExit();
    EXPECT_EQ(w.Order->Toimpaiva, 0);
    EXPECT_EQ(w.EditToimvko->AsString(), "");
}

TEST_F(OrderEditorPickers, DeliveryCostsReplaceTheirEarlierAmountInTheTotal) {
    const bool saved = VatOnDeliveryCosts;
    struct Case {
        bool vat;
        double typed, costAfter, totalAfter;
    };
    // The total of 105 includes the old cost of 5. Typing 10 gives 105 - 5 + 10 = 110; with 24 per
    // cent VAT the cost becomes 10 x 1.24 = 12.4 and the total 105 - 5 + 12.4 = 112.4.
    for (const Case& c : {Case{false, 10, 10, 110}, Case{true, 10, 12.4, 112.4}}) {
        VatOnDeliveryCosts = c.vat;
        TEPxMyyntilaLS& w = *window_;
        w.NumAlvpros->SetAsFloat(24);
        w.NumTilausyhtM->SetAsFloat(105);
        w.NumToimkulu->SetAsFloat(5);
        // Entering comes before the typing, while the field still shows the 5 that has to come off
        // the total.
        w.NumToimkuluEnter();
        // The cast gives the text 10; to_string on the double would give 10.000000.
        testsupport::Type(w.NumToimkulu, std::to_string(int(c.typed)));
        w.NumToimkuluExit();
        EXPECT_NEAR(w.NumToimkulu->AsFloat(), c.costAfter, 1e-9) << c.vat;
        EXPECT_NEAR(w.NumTilausyhtM->AsFloat(), c.totalAfter, 1e-9) << c.vat;
        EXPECT_NEAR(w.NumTilausyhtT->AsFloat(), c.totalAfter, 1e-9) << c.vat;
    }
    // Reached even when a check fails, as EXPECT does not leave the function; an ASSERT in the
    // loop would skip it.
    VatOnDeliveryCosts = saved;
}

TEST_F(OrderEditorPickers, SalesTextsFollowTheirProductAndRowsGoInBetween) {
    TEPxMyyntilaLS& w = *window_;
    w.MenuF2Click();
    w.AddProductRow(*Product());
    EXPECT_EQ(RowTexts(), "T1|#Ensimmäinen rivi|#Toinen rivi|");
    EXPECT_EQ(w.CurrentRow, 0) << "back on the product row";
    // The product and its two texts count as one step of three rows for the move to the next row.
    EXPECT_EQ(w.RowsToAdvance, 3);

    // A row inserted in the middle; the product's texts then go right after it.
    w.GotoRow(2);
    w.MenuMLisriviClick();
    EXPECT_EQ(RowTexts(), "T1||#Ensimmäinen rivi|#Toinen rivi|");
    EXPECT_EQ(w.CurrentRow, 1);
    // Fills the empty row at index 1 and puts the new texts right below it, which pushes the first
    // product's texts to the end.
    w.AddProductRow(*Product());
    EXPECT_EQ(RowTexts(), "T1|T1|#Ensimmäinen rivi|#Toinen rivi|#Ensimmäinen rivi|#Toinen rivi|");
    EXPECT_EQ(w.CurrentRow, 1);
}

// The group and the number left with Tab take the product and move on to its quantity, where
// what is typed replaces the 0,00 the field shows.
TEST_F(OrderEditorPickers, TheQuantityTypedRightAfterTheProductIsTheRowsQuantity) {
    TDB1ATuotteet products(nullptr, true);
    COB1Tuotteet product;
    product.Tuoteindex = product.Tuotenumero = "V1";
    product.Tuotenimi = "Vasara";
    product.Ryhmaindex = "G1";
    product.Yksikko = "kpl";
    product.Hinta[0] = 20;
    ASSERT_EQ(products.AppendFromObject(&product), 0);
    TEPxMyyntilaLS& w = *window_;
    w.MenuF2Click();
    PickerEvents();
    w.EditRyhma->SetAsString("G1");
    testsupport::Type(w.EditTuotenumero, "V1");
    QTest::keyClick(w.EditTuotenumero, Qt::Key_Tab);
    PickerEvents();
    ASSERT_TRUE(w.ProductLookup->ProductList.isNull()) << "the product is found without its list";
    ASSERT_EQ(QApplication::focusWidget(), w.NumMaara) << "the product taken, on to its quantity";
    // keyClicks sends the key without clearing anything first, so the result is 3 only if the
    // shown value is replaced on entry.
    QTest::keyClicks(w.NumMaara, "3");
    QTest::keyClick(w.NumMaara, Qt::Key_Tab);
    PickerEvents();
    ASSERT_GE(w.RowCount(), 1);
    EXPECT_EQ(w.Order->Row(0)->Tuotenumero, "V1");
    EXPECT_DOUBLE_EQ(w.Order->Row(0)->Maara, 3);
}

TEST_F(OrderEditorPickers, NoProductSearchLeavesTheNumberFieldWithoutOpeningTheList) {
    TEPxMyyntilaLS& w = *window_;
    const int16_t saved = ProductRowLookup;
    // With 0 an unknown number must pass on to the name field and no list opens; the old value
    // goes back at the end of the test.
    ProductRowLookup = 0;
    w.MenuF2Click();
    PickerEvents();
    testsupport::Type(w.EditTuotenumero, "EIOLE");
    w.MenuCtrlEnterClick();
    PickerEvents();
    EXPECT_TRUE(w.ProductLookup->ProductList.isNull());
    EXPECT_EQ(w.focusWidget(), w.EditTuotenimi);
    EXPECT_TRUE(w.ProductLookup->Active);
    ProductRowLookup = saved;
}

TEST_F(OrderEditorPickers, GoToRowAccountAndQuantityDialogsActOnTheCurrentRow) {
    TEPxMyyntilaLS& w = *window_;
    w.MenuF2Click();
    w.AddProductRow(*Product());
    ui::ScriptedDialogRunner runner;
    // Scripts are queued before the call that opens the dialog, because that call returns only
    // once the dialog is closed. A dialog of another type makes dynamic_cast throw.
    runner.Then([](ui::TForm& form) {
        auto& prompt = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(prompt.Caption(), "Siirrytään tuoteriville");
        // Rows are typed counting from 1, so 3 is index 2, the last of the product's three rows.
        testsupport::Type(prompt.EditHaku, "3");
        prompt.OKBtn->Click();
    });
    w.MenuMSiirryClick();
    EXPECT_EQ(w.CurrentRow, 2);
    runner.Then([](ui::TForm& form) {
        auto& prompt = dynamic_cast<TKVL4Search&>(form);
        testsupport::Type(prompt.EditHaku, "9");
        prompt.OKBtn->Click();
    });
    w.MenuMSiirryClick();
    EXPECT_EQ(w.CurrentRow, 2) << "no row 9";

    w.GotoRow(1);
    EXPECT_EQ(w.CurrentRowObject()->Kptili, 3001);
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3RiviTiliointi&>(form);
        EXPECT_EQ(dialog.LblKptili->Caption(), "Myyntitili");
        testsupport::Type(dialog.NumKptili, "3050");
        dialog.ButtonOk->Click();
    });
    w.MenuLTiliointi->Click();
    EXPECT_EQ(w.CurrentRowObject()->Kptili, 3050);

    // OK takes the quantity and moves on; cancel keeps the row where it was.
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Myynhint&>(form);
        EXPECT_EQ(dialog.EditYksikko->AsString(), "kpl");
        testsupport::Type(dialog.NumMaara, "4");
        dialog.ButtonOk->Click();
    });
    EXPECT_EQ(w.EditQuantityAndPrice(), ui::mrOk);
    EXPECT_NEAR(w.Order->Row(0)->Maara, 4, 1e-9);
    // From index 0 the editor advances three rows to index 3, which did not exist and is appended,
    // making four.
    EXPECT_EQ(w.CurrentRow, 3) << "past the product's two text rows to a new row";
    EXPECT_EQ(w.RowCount(), 4);
    EXPECT_EQ(w.RowsToAdvance, 1);
    w.GotoRow(1);
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Myynhint&>(form);
        testsupport::Type(dialog.NumMaara, "7");
        // Leaves the dialog without OK: the typed 7 is dropped and the row keeps 4.
        dialog.ButtonPer->Click();
    });
    EXPECT_NE(w.EditQuantityAndPrice(), ui::mrOk);
    EXPECT_NEAR(w.Order->Row(0)->Maara, 4, 1e-9);
    EXPECT_EQ(w.CurrentRow, 0);
    // Scripts are used up one per dialog, so one whose dialog did not open would still be counted
    // here.
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

}  // namespace
