// Interest added to the orders of the invoicing window: the accepted order
// gets one row per receivable, only its customer's receivables go, and a
// customer without interest is not asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ledger/InterestFixture.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/ledger/InterestRows.h"
#include "sales/lists/TLPxLaskutus.h"

namespace {

using interesttest::InterestCase;
using ordertest::Events;

// Runs AddInterestRows against an invoicing window and checks the questions asked, the rows stored
// on the orders and the receivables left behind. Both window tests save their orders and add the
// receivables first and show the window after that, so it opens on data already in place. The last
// test needs no stored data: it asks the editor for a row price and the class for the row number
// text directly.
class InterestRows : public InterestCase {
  protected:
    // A saved order of the customer in the invoicing phase.
    int32_t InvoicingOrder(int32_t customer) {
        auto window = NewOrder(customer, 2);
        window->BatchSave = 1;
        // EXPECT and not ASSERT, because an ASSERT macro returns without a value and this method
        // must return one. After a failed save the test goes on with whatever LastSavedList holds.
        EXPECT_EQ(window->SaveOrder(0, kPhaseInvoicing), 0);
        return window->LastSavedList;
    }
};

TEST_F(InterestRows, TheAcceptedOrderTakesOneRowPerReceivable) {
    const int32_t charged = InvoicingOrder(1001);
    const int32_t declined = InvoicingOrder(1002);
    const int32_t withoutInterest = InvoicingOrder(1003);
    // Customer 1001 has 1.20 + 3.40, the 4.60 EUR its question must name. The sum is for the
    // question alone: the order gets the two amounts as separate rows.
    AddReceivables({{1001, 701, 1.20}, {1001, 702, 3.40}, {1002, 703, 2.00}});
    std::unique_ptr<TLPxLaskutus> window(ui::CreateForm<TLPxLaskutus>(nullptr, nullptr));
    window->show();
    Events();

    // Asked for 1001 (yes) and 1002 (no); 1003 has no interest and is not asked.
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    company_.Messages().Answer(ui::Button::No);
    ASSERT_EQ(AddInterestRows(*window), 0);
    Events();
    const auto asked = company_.MessageTexts();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Lisätään korkosumma 4.60 EUR\nMyyntilista : " + std::to_string(charged) +
                            "\nAsiakas     : Asiakas 1001");
    EXPECT_NE(asked[1].find("Myyntilista : " + std::to_string(declined)), std::string::npos);

    const auto rows = StoredRows(charged);
    // The order's own row P1 stays first, then come the rows of invoices 701 and 702.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Tuotenumero, "P1");
    const char* numbers[] = {"LASKU 701 KORKOAIKA", "LASKU 702 KORKOAIKA"};
    const double prices[] = {1.20, 3.40};
    for (int i = 0; i < 2; ++i) {
        const StoredRow& row = rows[size_t(i) + 1];
        EXPECT_EQ(row.Tuotenumero, numbers[i]) << i;
        EXPECT_EQ(row.Tuotenimi, "1.1.2024 - 31.1.2024") << i;
        EXPECT_DOUBLE_EQ(row.Maara, 1) << i;
        EXPECT_NEAR(row.Hinta, prices[i], 1e-9) << i;
        EXPECT_EQ(row.Alvkoodi, 0) << i;
    }
    // The single row is the order's own, so neither the No nor the lack of interest added one.
    EXPECT_EQ(StoredRows(declined).size(), 1u);
    EXPECT_EQ(StoredRows(withoutInterest).size(), 1u);
    // Both tables lose the entries of 1001, now charged on its order, and keep those of 1002,
    // whose question was answered No.
    EXPECT_EQ(CustomersOf("KORKSAAT"), std::vector<int32_t>{1002});
    EXPECT_EQ(CustomersOf("KORKRIVI"), std::vector<int32_t>{1002});
    EXPECT_EQ(PhaseRows(kPhaseInvoicing, charged), 1);

    // Back at the first row with nothing selected.
    EXPECT_EQ(window->GridForm->SelectedRows().Count(), 0);
    EXPECT_TRUE(window->TableForm->Bof());
}

TEST_F(InterestRows, AnOpenEditorRefusesTheRun) {
    InvoicingOrder(1001);
    AddReceivables({{1001, 701, 1.20}});
    std::unique_ptr<TLPxLaskutus> window(ui::CreateForm<TLPxLaskutus>(nullptr, nullptr));
    window->show();
    Events();
    window->OpenRow(false);
    ASSERT_NE(window->Editor, nullptr);
    company_.Messages().Reset();
    // The refusal returns 1 and comes before any question, with the receivable left in KORKSAAT.
    EXPECT_EQ(AddInterestRows(*window), 1);
    // The window's own command runs the same.
    ui::TMenuItem* command = window->MenuForm.Find("&Lisää korot myyntitilaukseen");
    ASSERT_NE(command, nullptr);
    command->Click();
    ASSERT_EQ(company_.MessageTexts().size(), 2u);
    EXPECT_EQ(company_.MessageTexts()[1], company_.MessageTexts()[0]);
    EXPECT_EQ(company_.MessageTexts()[0], "Sulje ensin avoin myyntitilaus !!!");
    EXPECT_EQ(Rows("KORKSAAT").size(), 1u);
}

TEST_F(InterestRows, RowPriceFollowsTheOrdersCurrency) {
    auto editor = std::make_unique<TEPxMyyntilaLA>(nullptr, "", 0);
    // The price is the amount times the order's factor, rounded to cents. At 5.94573 markka to the
    // euro 1.00 gives 5.95, and with the factor 5.94573 / 7.5 an amount of 10.00 gives 7.9276, so
    // 7.93.
    const struct {
        double factor;
        double amount;
        double price;
    } cases[] = {{1.0, 4.65, 4.65}, {kMarkkaPerEuro, 1.00, 5.95}, {kMarkkaPerEuro / 7.5, 10.00, 7.93}};
    for (const auto& c : cases) {
        editor->CurrencyFactor = c.factor;
        EXPECT_DOUBLE_EQ(editor->InterestRowPrice(c.amount), c.price) << c.factor;
    }
    EXPECT_EQ(TEPxMyyntilaLP::InterestRowNumber(123), "LASKU 123 KORKOAIKA");
}

}  // namespace
