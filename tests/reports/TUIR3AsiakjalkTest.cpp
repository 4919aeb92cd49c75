// The back-order windows for their editors: the rows of one party's
// back-ordered orders, rows chosen with Space, handed to the owner on accept,
// and removed one by one as the owner takes them.
#include <QTest>
#include <functional>
#include <set>

#include "TDR3OstolaskluetFixture.h"
#include "data/CKVL3Oblist.h"
#include "data/DO3Sidos.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Asiakjalk.h"
#include "reportframework/TDR3Toimjalktoim.h"
#include "reports/windows/TUIR3Asiakjalk.h"
#include "reports/windows/TUIR3Toimjalktoim.h"
#include "support/WindowDriving.h"

namespace purchase_ledger_test {
namespace {

// Stored as the party of sales orders 801 and 802 and used again as the RecordId the window is run
// for. The rows are found only while the two agree.
constexpr int32_t kBackOrderCustomer = 4411;

// The owner's side of the accept message: takes the selected rows and removes
// each one that take accepts.
class BackOrderOwner : public ui::TForm {
  public:
    // Plays the editor that opened the window: it answers the accept message by reading the
    // selected rows from Child, and it ignores messages that carry another window's id.
    BackOrderOwner() {
        HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) {
            auto* window = dynamic_cast<BackOrderReportWindow*>(Child);
            if (window == nullptr || m.WParam != window->WindowId) return;
            CKVL3Oblist* rows = window->SelectedRows();
            // RemoveRow is called while this loop walks the selected rows, so it relies on that
            // list keeping its length. If the list shrank, the row after each removed one would be
            // passed over.
            for (int i = 0; i < rows->Count(); ++i) {
                auto* row = static_cast<DO3Raportti*>(rows->Items(i));
                // Recorded before Take is asked, so refused rows count as offered too. The values
                // are copied, because the row itself is not to be relied on once it has been
                // removed.
                Offered.push_back({row->LISTA, row->RIVI, row->SUMMA1});
                if (Take(*row)) window->RemoveRow(*row);
            }
        });
    }
    struct Offer {
        int32_t list;
        int32_t row;
        double quantity;
    };
    // Each test sets this after creating its window. While it is null the accept message does
    // nothing.
    ui::TForm* Child = nullptr;
    std::vector<Offer> Offered;
    // Takes each row unless a test puts in its own rule, which it must do before the accept.
    std::function<bool(const DO3Raportti&)> Take = [](const DO3Raportti&) { return true; };
};

// Fills in two sales orders of three rows for one customer and one purchase order of four rows for
// one supplier, all in the back-order phase.
class BackOrderWindows : public PurchaseLedger {
  protected:
    void SetUp() override {
        PurchaseLedger::SetUp();
        // Keeps the saved window state in the test's own directory.
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        TDB1AMyynrivi rows(nullptr, true);
        for (int32_t list : {801, 802}) {
            // The phase decides which table the order's key row goes to. The order rows themselves
            // share one table.
            TDB1AMyynkeyt phases(nullptr, true, SalesPhaseTable(kPhaseBackorder));
            COB1Myynkeyt phase;
            phase.Index = list;
            phase.Lista = list;
            phase.ToimasID = kBackOrderCustomer;
            ASSERT_EQ(phases.AppendFromObject(&phase), 0);
            // Row 1 is an ordinary one with quantity 1.5, row 2 has quantity 0, and row 3 has
            // quantity 4.5 but no product. The last two are there to show that neither kind is
            // filtered out.
            for (int16_t n = 1; n <= 3; ++n) {
                COB1Myynrivi row;
                row.Lista = list;
                row.Rivi = n;
                row.Tuoteindex = n == 3 ? 0 : 30 + n;
                row.Tuotenumero = n == 3 ? "" : "P" + std::to_string(n);
                row.Tuotenimi = "Tuote " + std::to_string(list) + "/" + std::to_string(n);
                row.Maara = n == 2 ? 0 : n * 1.5;
                row.Hinta = 10 * n;
                ASSERT_EQ(rows.AppendFromObject(&row), 0);
            }
        }
        TDB1AOstorivi purchaseRows(nullptr, true);
        TDB1AOstokeyt purchasePhases(nullptr, true, PurchasePhaseTable(kPurchaseBackorder));
        COB1Ostokeyt phase;
        phase.OstotilaID = 901;
        phase.Lista = 901;
        phase.ToimitusID = kAlfa;
        ASSERT_EQ(purchasePhases.AppendFromObject(&phase), 0);
        for (int16_t n = 1; n <= 4; ++n) {
            COB1Ostorivi row;
            row.Ostolista = 901;
            row.Ostorivi = n;
            // The fourth purchase row has no product, like the third row of the sales orders.
            row.TuoteID = n == 4 ? 0 : 30 + n;
            row.Tuotenimi = "Osto " + std::to_string(n);
            row.Maara = n;
            row.Hinta = 2.5 * n;
            ASSERT_EQ(purchaseRows.AppendFromObject(&row), 0);
        }
    }
    // Reads the order and row numbers in table order and leaves the table past its last row, so
    // anything that works on the current row must locate it again.
    static std::vector<std::pair<int32_t, int32_t>> Keys(TDR3Raportti& module) {
        std::vector<std::pair<int32_t, int32_t>> keys;
        auto& t = *module.KVLTable;
        for (t.First(); !t.Eof(); t.Next())
            keys.push_back({t.FieldByName("LISTA")->AsInteger(), t.FieldByName("RIVI")->AsInteger()});
        return keys;
    }
    // Space on the grid row of the key.
    static void ToggleWithSpace(BackOrderReportWindow& window, int32_t list, int32_t row) {
        // Space acts on the current row, so the row is located first by its two key fields.
        ASSERT_TRUE(window.TableForm->LocateKeys({list, row}, 2));
        QTest::keyClick(&window, Qt::Key_Space);
    }

    testsupport::TempDir dir_{"back-orders"};
    BackOrderOwner owner_;
};

TEST_F(BackOrderWindows, CustomerRowsChosenWithSpaceAreTakenAndOnlyThoseLeave) {
    auto* window = ui::CreateForm<TUIR3Asiakjalk>(&owner_);
    owner_.Child = window;
    // Until the window has been run for a customer there are no rows, so neither choosing nor
    // accepting is possible.
    EXPECT_FALSE(window->MenuVValitse->Enabled());
    EXPECT_FALSE(window->TBHyvaksy->isEnabled());
    DO3Sidos customer;
    customer.Init();
    customer.RecordId = kBackOrderCustomer;
    customer.NIMI = "Asiakas Oy";
    window->RunForCustomer(customer);
    ASSERT_TRUE(window->GridVisible());
    EXPECT_TRUE(window->MenuHyvaksy->Enabled());
    EXPECT_EQ(window->ViewNimi->Caption(), "Asiakas Oy");
    const std::vector<std::pair<int32_t, int32_t>> all = {{801, 1}, {801, 2}, {801, 3},
                                                          {802, 1}, {802, 2}, {802, 3}};
    EXPECT_EQ(Keys(*window->Module), all) << "quantity 0 and rows without a product too";

    // Accept is enabled as soon as rows are shown, so it can be clicked with nothing chosen and
    // must then offer no rows.
    window->MenuHyvaksy->Click();
    EXPECT_TRUE(owner_.Offered.empty()) << "nothing selected hands nothing";

    ToggleWithSpace(*window, 801, 1);
    ToggleWithSpace(*window, 802, 3);
    ToggleWithSpace(*window, 802, 1);
    ToggleWithSpace(*window, 801, 2);
    // Five key presses on four rows leave three chosen, because the second press on 801/2 undoes
    // the first.
    ToggleWithSpace(*window, 801, 2);  // and out again
    testsupport::SaveScreenshot(*window, "TUIR3Asiakjalk.png");
    window->MenuHyvaksy->Click();
    // The count is checked apart from the set below, which would hide a row offered twice.
    ASSERT_EQ(owner_.Offered.size(), 3u);
    // A set, so that the order in which the rows are handed over does not matter.
    std::set<std::pair<int32_t, int32_t>> offered;
    for (const auto& o : owner_.Offered) offered.insert({o.list, o.row});
    EXPECT_EQ(offered, (std::set<std::pair<int32_t, int32_t>>{{801, 1}, {802, 1}, {802, 3}}));
    // Of the six rows the three taken are gone. 801/2, chosen and then released, is still listed.
    EXPECT_EQ(Keys(*window->Module),
              (std::vector<std::pair<int32_t, int32_t>>{{801, 2}, {801, 3}, {802, 2}}));
}

TEST_F(BackOrderWindows, ARowTheOwnerCouldNotTakeStaysInTheList) {
    auto* window = ui::CreateForm<TUIR3Toimjalktoim>(&owner_);
    owner_.Child = window;
    DO3Sidos supplier;
    supplier.Init();
    // After Init alone the record names no supplier, so this run must show no grid. The same
    // window is then run again with a supplier.
    window->RunForDelivery(supplier);
    EXPECT_FALSE(window->GridVisible()) << "no supplier, no rows";
    supplier.RecordId = kAlfa;
    supplier.NIMI = "Alfa";
    supplier.NIMI2 = "Oy";
    window->RunForDelivery(supplier);
    ASSERT_TRUE(window->GridVisible());
    // The two name fields are joined with a space.
    EXPECT_EQ(window->ViewToimitta->Caption(), "Alfa Oy");
    EXPECT_EQ(Keys(*window->Module).size(), 4u);
    // Refuses row 2 only. The owner then does not call RemoveRow for it, which is what keeps it in
    // the window.
    owner_.Take = [](const DO3Raportti& row) { return row.RIVI != 2; };
    window->MenuVValkaikki->Click();
    window->MenuHyvaksy->Click();
    // All four rows were offered although one was refused, so the row left below was turned down
    // and not overlooked.
    EXPECT_EQ(owner_.Offered.size(), 4u);
    EXPECT_EQ(Keys(*window->Module), (std::vector<std::pair<int32_t, int32_t>>{{901, 2}}));
    testsupport::SaveScreenshot(*window, "TUIR3Toimjalktoim.png");
}

}  // namespace
}  // namespace purchase_ledger_test
