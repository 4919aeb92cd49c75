// A purchase through its windows offscreen, with the keys a user presses: an order
// of 20 saws and 10 hammers entered and saved, 15 saws and the hammers received
// from the awaiting-delivery list, the rest from the back-order list, both
// arrivals' invoices entered from the awaiting-invoice list, the payables list
// showing them, and the purchase journal of the period balanced. The expected
// sums are worked from the rows' prices.
#include <QApplication>
#include <QTest>

#include "PurchasingTestSupport.h"
#include "forms/FormWindowState.h"
#include "paradox/CDAO1Tuotteet.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowDriver.h"
#include "platform/vcl/SysUtils.h"
#include "products/CUIP2Tuotehaku.h"
#include "purchasing/TOstokeytView.h"
#include "purchasing/TOstotilaEdit.h"
#include "purchasing/TUIP3Ostolasku.h"
#include "purchasing/TUIP3Vastaanotto.h"
#include "reports/windows/TUIR3Ostolaskluet.h"
#include "reports/windows/TUIR3Paivakirja.h"
#include "support/WindowDriving.h"

namespace {

using namespace purchasingtest;

// Drives purchasing windows offscreen and checks each step against what reaches the product
// records, the lists and the journal. One test carries a single order through the whole chain, so
// each block relies on rows the block before it stored; the other enters one row with the keys in
// an awkward order. Modal dialogs open inside a key press, so their scripts and message answers
// are queued before the press that needs them. Stock is read back between the steps as a pair of
// quantity in stock and quantity on order.
class PurchaseReceiptWindows : public PurchasingCompany {
  protected:
    // The base goes first: it creates group R1, which both products added here refer to, and fills
    // VAT code 1 with 24 %, which the expected sums use.
    void SetUp() override {
        PurchasingCompany::SetUp();
        keptAverage_ = AveragePriceOnArrival;
        AveragePriceOnArrival = true;
        SetWindowStatePath(documents_.File("QrvIkkuna"));
        AddProduct("R1", "SAHA", "Saha", 10);
        AddProduct("R1", "VASARA", "Vasara", 5);
    }
    // Undone in the reverse order of SetUp, the fixture's own setting before the base's.
    void TearDown() override {
        AveragePriceOnArrival = keptAverage_;
        PurchasingCompany::TearDown();
    }
    // The key goes to the widget that has the focus, as a real key press would, and to the window
    // itself only when nothing has it. Events are processed afterwards so that work queued by the
    // key is done before the caller checks anything.
    static void Press(QWidget& window, int key) {
        ui_test::ShowActive(window);
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : &window, Qt::Key(key));
        ui_test::ProcessEvents();
    }
    // Opens the product table anew on each call, so the figures are the stored ones and not those
    // of an open window. First is the quantity in stock, second the quantity on order.
    static std::pair<double, double> StockOf(const std::string& number) {
        CDAO1Tuotteet products;
        EXPECT_EQ(products.FindByIndex(number, 0, 0), 0) << number;
        return {products.Product()->Varastossa, products.Product()->Tilattuna};
    }
    template <class List>
    std::unique_ptr<List> OpenList() {
        // The list works on the company's own module, so it has to be gone before the fixture is;
        // the callers hold it in a local variable.
        std::unique_ptr<List> list(ui::CreateForm<List>(nullptr, &company_.LegacyModule()));
        list->Reopen();
        list->show();
        return list;
    }

  private:
    bool keptAverage_ = false;
};

TEST_F(PurchaseReceiptWindows, AnOrderIsReceivedInTwoPartsAndItsInvoicesPostBalanced) {
    {
        auto* editor = ui::CreateForm<TOstotilaEditE>(nullptr, "Uusi ostotilaus", 0);
        // Becomes null if the window deletes itself while closing, so the delete at the end of the
        // block either frees a live editor or does nothing.
        QPointer<TOstotilaEditE> alive(editor);
        editor->Show();
        QApplication::setActiveWindow(editor);
        editor->SupplierChosen(kSupplierA);
        testsupport::Type(editor->EditTuotenumero, "SAHA");
        // Stands in for the user leaving the number field, which fetches the product. The other
        // test covers the case where the row key comes first.
        editor->Lookup->ProductFieldExit();
        testsupport::Type(editor->NumMaara, "20");
        Press(*editor, Qt::Key_F3);
        testsupport::Type(editor->EditTuotenumero, "VASARA");
        editor->Lookup->ProductFieldExit();
        testsupport::Type(editor->NumMaara, "10");
        Press(*editor, Qt::Key_F3);
        // Both the answer and the dialog script must be waiting before F9, because the key press
        // does not return until the question and the print choice have been dealt with.
        company_.Messages().Answer(ui::Button::Yes);
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) { dynamic_cast<TKVL3OK&>(form).ButtonPer->Click(); });
        Press(*editor, Qt::Key_F9);
        EXPECT_EQ(runner.PendingScripts(), 0u) << "the print choice is offered and declined";
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Taltioidaan ostotilaus ?"});
        delete alive.data();
    }
    EXPECT_EQ(StockOf("SAHA"), (std::pair<double, double>{0, 20}));
    EXPECT_EQ(StockOf("VASARA"), (std::pair<double, double>{0, 10}));

    {
        auto waiting = OpenList<TOstoOdotatoi>();
        ASSERT_EQ(waiting->RowCount(), 1);
        ui::ScriptedDialogRunner runner;
        // The dialog has one arrival field per order row, saws first. Only the saws are changed,
        // to 15 of 20; the hammers keep their preset 10. An ASSERT in here leaves just the script,
        // not the test.
        runner.Then([](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Vastaanotto&>(form);
            ASSERT_EQ(dialog.NumSaapui.size(), 2u);
            EXPECT_DOUBLE_EQ(dialog.NumSaapui[1]->AsFloat(), 10) << "preset to the row's quantity";
            testsupport::Type(dialog.NumSaapui[0], "15");
            testsupport::SaveScreenshot(dialog, "TUIP3Vastaanotto.png");
            dialog.ButtonOk->Click();
        });
        Press(*waiting, Qt::Key_F3);
        EXPECT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(waiting->RowCount(), 0) << ::testing::PrintToString(company_.MessageTexts());
    }
    // Arrivals move from on order to stock: 20 - 15 = 5 saws are still to come, while all 10
    // hammers are in.
    EXPECT_EQ(StockOf("SAHA"), (std::pair<double, double>{15, 5}));
    EXPECT_EQ(StockOf("VASARA"), (std::pair<double, double>{10, 0}));

    {
        auto backOrders = OpenList<TOstoOsjalkto>();
        ASSERT_EQ(backOrders->RowCount(), 1);
        // Clears the texts gathered so far, so that the count of one below means this question
        // alone.
        company_.Messages().Reset();
        company_.Messages().Answer(ui::Button::Yes);
        Press(*backOrders, Qt::Key_F2);
        ASSERT_EQ(company_.MessageTexts().size(), 1u);
        EXPECT_NE(company_.MessageTexts()[0].find("koko tilaus varastoon ?"), std::string::npos);
        EXPECT_EQ(backOrders->RowCount(), 0);
    }
    // The remaining 5 saws join the 15: 15 + 5 = 20 in stock and 5 - 5 = 0 on order.
    EXPECT_EQ(StockOf("SAHA"), (std::pair<double, double>{20, 0}));

    // Taken once, so that the invoice dates and the report period agree even if midnight passes
    // during the test.
    const int32_t today = static_cast<int32_t>(vcl::Date());
    {
        auto toInvoice = OpenList<TOstoOstolask>();
        // One row for each arrival, the partial one and the rest, although both come from the same
        // order.
        ASSERT_EQ(toInvoice->RowCount(), 2);
        int invoice = 0;
        ui::ScriptedDialogRunner runner;
        // The scripts run later, inside the key presses, when the loop variable is gone. The
        // number is therefore counted in invoice, which outlives them, and gives TL-1 and then
        // TL-2.
        for (int i = 0; i < 2; ++i)
            runner.Then([&](ui::TForm& form) {
                auto& dialog = dynamic_cast<TUIP3Ostolasku&>(form);
                testsupport::Type(dialog.EditLaskunumero, "TL-" + std::to_string(++invoice));
                dialog.EditLaskupaiva->SetAsDateTime(today);
                dialog.EditErapaiva->SetAsDateTime(today + 14);
                dialog.ButtonOk->Click();
            });
        // An invoiced row leaves the list, so the second press meets the other arrival.
        Press(*toInvoice, Qt::Key_F2);
        Press(*toInvoice, Qt::Key_F2);
        EXPECT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(toInvoice->RowCount(), 0) << ::testing::PrintToString(company_.MessageTexts());
    }

    auto payables = OpenList<TOstoOstovelk>();
    payables->ShowTotals();
    EXPECT_EQ(payables->RowCount(), 2);
    // (15 x 10.00 + 10 x 5.00) x 1.24 = 248.00 and 5 x 10.00 x 1.24 = 62.00.
    EXPECT_NEAR(payables->OpenTotal(), 310.00, 1e-9);
    EXPECT_EQ(payables->LblYhteensa->Caption(), "Avoinna yhteensä 310,00");

    // Declared before the report, so it is destroyed after it.
    ui::TForm owner;
    std::unique_ptr<TUIR3Ostolaskluet> report(ui::CreateForm<TUIR3Ostolaskluet>(&owner));
    report->StartDate = today;
    report->EndDate = today;
    report->MenuTMuodosta->Click();
    ASSERT_TRUE(report->GridVisible());
    std::unique_ptr<TUIR3Paivakirja> journal = report->MakeJournal();
    ASSERT_NE(journal, nullptr) << ::testing::PrintToString(company_.MessageTexts());
    // In cents: 250.00 net and 60.00 VAT make 310.00, the same as the open payables. Equal sides
    // mean that the journal balances.
    EXPECT_EQ(journal->DebitCents(), 31000);
    EXPECT_EQ(journal->CreditCents(), 31000);
}

}  // namespace

namespace {

using namespace purchasingtest;

TEST_F(PurchaseReceiptWindows, AProductNumberTypedAndTheRowKeyPressedBeforeLeavingItsFieldKeepsItsProduct) {
    auto* editor = ui::CreateForm<TOstotilaEditE>(nullptr, "Uusi ostotilaus", 0);
    QPointer<TOstotilaEditE> alive(editor);
    editor->Order.Unattended = 1;
    ui_test::ShowActive(*editor);
    editor->SupplierChosen(kSupplierA);
    // The quantity first, then the number, and F3 while the number field still has the focus.
    testsupport::Type(editor->NumMaara, "20");
    testsupport::Type(editor->EditTuotenumero, "SAHA");
    // Guards the point of the test: with the focus elsewhere the number field would already have
    // been left, and F3 would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), editor->EditTuotenumero);
    Press(*editor, Qt::Key_F3);
    // At least one, since the row key may also open an empty row after the entered one.
    ASSERT_GE(editor->Order.RowCount(), 1);
    const COB1Ostorivi& row = *editor->Order.Row(0);
    EXPECT_EQ(row.Tuotenumero, "SAHA");
    // A nonzero id shows that the typed number was resolved to a product and not merely copied as
    // text.
    EXPECT_NE(row.TuoteID, 0);
    EXPECT_DOUBLE_EQ(row.Maara, 20) << "the typed quantity stays";
    EXPECT_DOUBLE_EQ(row.Hinta, 10) << "the product's purchase price";
    ASSERT_EQ(editor->Order.Save(0, kPurchaseAwaitingDelivery), 0);
    EXPECT_EQ(StockOf("SAHA"), (std::pair<double, double>{0, 20}));
    delete alive.data();
}

}  // namespace
