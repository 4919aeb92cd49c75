// The interest receivables window on a new company: "Päivitä" totals the
// receivables per customer, the interest invoice has one VAT-0 row per
// receivable, and only a saved invoice removes that customer's receivables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "forms/TKVL4Search.h"
#include "ledger/InterestFixture.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/TField.h"
#include "sales/ledger/TLPxKorkrivi.h"

namespace {

using interesttest::InterestCase;
using ordertest::Events;

class InterestWindow : public InterestCase {
  protected:
    std::unique_ptr<TLPxKorkrivi> OpenWindow() {
        // The test owns the window through the unique_ptr, so it is destroyed at the end of the
        // test or by reset().
        std::unique_ptr<TLPxKorkrivi> window(ui::CreateForm<TLPxKorkrivi>(nullptr, nullptr));
        window->show();
        Events();
        // The refresh fills KORKRIVI from the receivables, so those must be added before the
        // window is opened or the refresh repeated.
        window->MenuTPaivitaClick(nullptr);
        return window;
    }
    static void GoToCustomer(TLPxKorkrivi& window, int32_t customer) {
        window.TableForm->First();
        // A failed ASSERT only leaves this helper, which must return void for it; the calling test
        // goes on.
        ASSERT_TRUE(window.LocateValue("LaskuasID", vcl::Variant(customer)));
    }
};

TEST_F(InterestWindow, RefreshTotalsEachCustomersReceivables) {
    auto empty = OpenWindow();
    EXPECT_EQ(empty->RowCount(), 0);
    empty.reset();

    // Customer 1002 stands between the rows of 1001, so totals must not rely on neighbouring rows:
    // 1.20 + 3.40 + 0.05 = 4.65.
    AddReceivables({{1001, 701, 1.20}, {1001, 702, 3.40}, {1002, 703, 2.00}, {1001, 704, 0.05}});
    auto window = OpenWindow();
    const auto totals = Rows("KORKRIVI");
    ASSERT_EQ(totals.size(), 2u);
    for (const MyynkeytRec& total : totals) {
        // A total's Index is the customer number itself.
        EXPECT_EQ(+total.Index, +total.LaskuasID);
        if (total.LaskuasID == 1001) {
            EXPECT_NEAR(+total.Laskusumma, 4.65, 1e-9);
            // In these totals Laskulaji holds the number of receivables summed: three here, one
            // for 1002.
            EXPECT_EQ(+total.Laskulaji, 3);
        } else {
            EXPECT_EQ(+total.LaskuasID, 1002);
            EXPECT_NEAR(+total.Laskusumma, 2.00, 1e-9);
            EXPECT_EQ(+total.Laskulaji, 1);
        }
    }
    // A second refresh builds the same totals, not twice the sums.
    window->MenuTPaivitaClick(nullptr);
    EXPECT_EQ(Rows("KORKRIVI").size(), 2u);
    // 4.65 + 2.00 = 6.65; adding onto the old totals would give 13.30.
    EXPECT_NEAR(Rows("KORKRIVI")[0].Laskusumma + Rows("KORKRIVI")[1].Laskusumma, 6.65, 1e-9);
    EXPECT_EQ(window->RowCount(), 2);
    window->resize(640, 360);
    Events();
    testsupport::SaveScreenshot(*window, "TLPxKorkrivi.png");
}

TEST_F(InterestWindow, InterestInvoiceRowsAndOnlyItsCustomersReceivablesGoWhenSaved) {
    AddReceivables({{1001, 701, 1.20}, {1001, 702, 3.40}, {1002, 703, 2.00}});
    auto window = OpenWindow();
    GoToCustomer(*window, 1001);

    // Closed without saving: nothing changes.
    window->MenuTLaskutClick(nullptr);
    ASSERT_NE(window->Editor, nullptr);
    // The answer must be waiting before Close, which asks about the unsaved invoice.
    company_.Messages().Answer(ui::Button::No);
    window->Editor->Close();
    Events();
    EXPECT_EQ(window->Editor, nullptr);
    EXPECT_EQ(Rows("KORKSAAT").size(), 3u);

    GoToCustomer(*window, 1001);
    window->MenuTLaskutClick(nullptr);
    ASSERT_NE(window->Editor, nullptr);
    // The reference is good only as long as window->Editor is set; after the save and the events
    // below it must not be used.
    TEPxMyyntilaLA& editor = *window->Editor;
    EXPECT_EQ(editor.Order->Laskuasnum, 1001);
    ASSERT_EQ(editor.RowCount(), 2);
    // Each row carries the charged invoice's number as product number, the interest period as name
    // and the interest as price, with quantity 1.
    const struct {
        std::string number;
        double price;
    } expected[] = {{"LASKU 701 KORKOAIKA", 1.20}, {"LASKU 702 KORKOAIKA", 3.40}};
    for (int i = 0; i < 2; ++i) {
        const BC1Myynrivi& row = *editor.Order->Row(i);
        EXPECT_EQ(row.Tuotenumero, expected[i].number) << i;
        EXPECT_EQ(row.Tuotenimi, "1.1.2024 - 31.1.2024") << i;
        EXPECT_DOUBLE_EQ(row.Maara, 1) << i;
        EXPECT_NEAR(row.Hinta, expected[i].price, 1e-9) << i;
        EXPECT_EQ(row.Alvkoodi, 0) << i;
        EXPECT_EQ(row.Sisalvpros, 0) << i;
    }

    // The user moved to another customer meanwhile; the save charges 1001 only.
    GoToCustomer(*window, 1002);
    editor.BatchSave = 1;
    ASSERT_EQ(editor.SaveOrder(0, kPhaseReceivable), 0);
    Events();
    Events();
    EXPECT_EQ(window->Editor, nullptr);
    EXPECT_EQ(CustomersOf("KORKSAAT"), std::vector<int32_t>{1002});
    EXPECT_EQ(CustomersOf("KORKRIVI"), std::vector<int32_t>{1002});
    const auto invoices = Rows("MYYNSAAT");
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(+invoices[0].LaskuasID, 1001);
    // 1.20 + 3.40 = 4.60, compared to within half a cent.
    EXPECT_NEAR(+invoices[0].Laskusumma, 4.60, 0.005);
    // Lista leads from the saved invoice to its stored rows, one per receivable.
    EXPECT_EQ(StoredRows(invoices[0].Lista).size(), 2u);
}

TEST_F(InterestWindow, NameSearchAndNextFollowTheGridOrder) {
    // "oy" must match in any case and anywhere in the name: "Kone Oy" and "Oyj Metalli" are found,
    // "Paja Tmi" between them is passed over.
    AddReceivables(
        {{1001, 701, 1.00, "Kone Oy"}, {1002, 702, 1.00, "Paja Tmi"}, {1003, 703, 1.00, "Oyj Metalli"}});
    auto window = OpenWindow();
    ui::ScriptedDialogRunner runner;
    // The script is set before the click because the search dialog runs inside MenuHNimiClick. The
    // cast to a reference throws if another form opens.
    runner.Then([](ui::TForm& form) {
        auto& search = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(search.Caption(), "Haetaan laskutusnimellä");
        search.EditHaku->SetAsString("oy");
        search.OKBtn->click();
    });
    window->MenuHNimiClick(nullptr);
    EXPECT_EQ(window->TableForm->FieldByName("LaskuasID")->AsInteger(), 1001);
    EXPECT_TRUE(window->MenuHSeur->Enabled());
    window->MenuHSeurClick(nullptr);
    EXPECT_EQ(window->TableForm->FieldByName("LaskuasID")->AsInteger(), 1003);
    EXPECT_TRUE(window->MenuHSeur->Enabled());
    // The item stays enabled on the last match, as only a further search finds that there are no
    // more. That search disables it and leaves the grid on 1003.
    window->MenuHSeurClick(nullptr);
    EXPECT_FALSE(window->MenuHSeur->Enabled());
    EXPECT_EQ(window->TableForm->FieldByName("LaskuasID")->AsInteger(), 1003);
}

}  // namespace

namespace {

TEST_F(InterestWindow, AnEditorFreedWithTheFocusInItsProductFieldGoesQuietly) {
    // An editor made and freed unshown leaves the application without a focus window.
    std::make_unique<TEPxMyyntilaLA>(nullptr, "", 0).reset();
    AddReceivables({{1001, 701, 1.20}});
    auto window = OpenWindow();
    window->MenuTLaskutClick(nullptr);
    ASSERT_NE(window->Editor, nullptr);
    company_.Messages().Answer(ui::Button::No);
    window->Editor->Close();
    Events();
    EXPECT_EQ(window->Editor, nullptr);
    // The same receivable is opened again after the unsaved close, which shows that the window can
    // make a new editor once the first is gone.
    window->MenuTLaskutClick(nullptr);
    ASSERT_NE(window->Editor, nullptr);
    window->Editor->BatchSave = 1;
    ASSERT_EQ(window->Editor->SaveOrder(0, kPhaseReceivable), 0);
    Events();
    Events();
    EXPECT_EQ(window->Editor, nullptr);
    // The only receivable was charged by the saved invoice, so the table ends up empty.
    EXPECT_TRUE(Rows("KORKSAAT").empty());
}

}  // namespace
