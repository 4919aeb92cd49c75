// The order stock of a product and of a product group over the phases ticked
// in the dialog: the default leaves orders being invoiced out, ticking them
// adds them at the next build; rows per order row or summed per delivery
// customer or per product, checked against a SQL aggregate of the rows.
#include <memory>
#include <string>
#include <vector>

#include "TDR3TuoteryhtuoFixture.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Tuoteryhtilkan.h"
#include "reportframework/TDR3Tuotetilkan.h"
#include "reportframework/TUIP3TilkanLaj.h"
#include "reports/windows/TUIR3Tuoteryhtilkan.h"
#include "reports/windows/TUIR3Tuotetilkan.h"
#include "support/WindowDriving.h"

namespace tuir3tuotetilkan_test {
namespace {

using namespace product_reports_test;
using salesinvoicefixture::PartyId;

class ProductOrderStock : public ProductReports {
  protected:
    // The dialog answered with the row kind and the LASKUTUS tick.
    template <class Window>
    void ChooseInDialog(Window& window, int kind, bool invoicing) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3TilkanTuoLaj&>(form);
            dialog.RGTuote->SetItemIndex(kind);
            dialog.CBLaskutus->setChecked(invoicing);
            dialog.ButtonOk->Click();
        });
        window.MenuL->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    // Quantity and sales of product 31 on the given orders, by SQL.
    std::pair<double, double> Stored(const std::string& lists) {
        const auto rows = LegacyRows(
            "SELECT SUM(Maara), SUM(Maara * Hinta) FROM MYYNRIVI WHERE Tuoteindex = 31 AND "
            "Lista IN (" +
            lists + ")");
        return {rows.at(0).at(0), rows.at(0).at(1) / kMarkka};
    }
};

TEST_F(ProductOrderStock, ThePhasesTickedAndTheRowKind) {
    std::unique_ptr<TUIR3Tuotetilkan> window(ui::CreateForm<TUIR3Tuotetilkan>(&owner_));
    auto& w = *window;
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no product, no report";
    auto product = std::make_unique<COB1Tuotteet>();
    product->TuoteID = 31;
    product->Ryhmaindex = "AB";
    product->Tuotenumero = "RUUVI";
    product->Tuotenimi = "Ruuvi";
    w.ChooseProduct(std::move(product));
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    struct Case {
        const char* name;
        int kind;
        bool invoicing;
        const char* lists;
        int rows;
    };
    for (const Case& c : {Case{"default phases, rows", 0, false, "7101, 7102", 2},
                          Case{"invoicing ticked, rows", 0, true, "7101, 7102, 7004", 3},
                          Case{"invoicing ticked, per customer", 1, true, "7101, 7102, 7004", 2}}) {
        SCOPED_TRACE(c.name);
        ChooseInDialog(w, c.kind, c.invoicing);
        EXPECT_EQ(w.Module->KVLTable->RecordCount(), c.rows);
        const auto [quantity, sales] = Stored(c.lists);
        EXPECT_NEAR(w.Module->Total2, quantity, 1e-9);
        EXPECT_NEAR(w.Module->Total5, sales, 0.03);
        EXPECT_EQ(w.FooterText("SUMMA1"), DotToComma(FormatFixed(quantity, 2)));
    }
    // Per delivery customer: Aalto Oy's two orders in one row with the average price.
    ASSERT_TRUE(w.Module->LocateKeys({PartyId(101), int32_t(0)}, 2));
    DO3Raportti row;
    ASSERT_EQ(w.Module->ReadInto(&row), 0);
    EXPECT_NEAR(row.SUMMA1, 6, 1e-9);
    EXPECT_NEAR(row.SUMMA2, row.SUMMA4 / 6, 1e-9);
    EXPECT_EQ(row.NIMI, "Aalto Oy");
    EXPECT_EQ(w.GridForm->DBGrid->Column(2).Title, "Keskihinta");
    EXPECT_TRUE(w.GridForm->DBGrid->Column(0).Visible) << "the customer stays shown";
    testsupport::SaveScreenshot(w, "TUIR3Tuotetilkan.png");
}

TEST_F(ProductOrderStock, AGroupSummedPerProductByItsExactCode) {
    std::unique_ptr<TUIR3Tuoteryhtilkan> window(ui::CreateForm<TUIR3Tuoteryhtilkan>(&owner_));
    auto& w = *window;
    COB1Tuoteryhma group;
    group.Ryhmaindex = group.Ryhma = "AB";
    group.Ryhmanimi = "Rautatavara";
    w.ChooseGroup(group);
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.Module->KVLTable->RecordCount(), 2);
    ChooseInDialog(w, 1, true);
    ASSERT_EQ(w.Module->KVLTable->RecordCount(), 1);
    DO3Raportti row;
    w.Module->KVLTable->First();
    ASSERT_EQ(w.Module->ReadInto(&row), 0);
    EXPECT_EQ(row.LISTA, 31);
    EXPECT_EQ(row.TEKSTI3, "RUUVI");
    EXPECT_NEAR(row.SUMMA1, 13, 1e-9);
    EXPECT_FALSE(w.GridForm->DBGrid->Column(2).Visible) << "no customer column when summed per product";
    testsupport::SaveScreenshot(w, "TUIR3Tuoteryhtilkan.png");

    TDR3Tuoteryhtilkan module(nullptr);
    module.Init("RAPT116", 1);
    module.Build("", "ab", 15, 0);
    EXPECT_EQ(module.Built, 1);
    EXPECT_EQ(module.KVLTable->RecordCount(), 0) << "the code is compared exactly";
    module.Build("", "AB", 0, 0);
    EXPECT_EQ(module.Built, 1);
    EXPECT_EQ(module.KVLTable->RecordCount(), 0) << "no phase ticked";
}

}  // namespace
}  // namespace tuir3tuotetilkan_test
