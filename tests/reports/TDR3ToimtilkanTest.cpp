// The supplier's open deliveries: the rows awaiting delivery and in back order
// with their own or the order's delivery day and phase name, first sorted by
// delivery day; a delivery period filters the built rows without reading the
// orders again; print and workbook take the rows shown.
#include <filesystem>

#include "TDR3ToimtuoteFixture.h"
#include "data/CDAO3Toimitta.h"
#include "data/DO3Toimitta.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Toimtilkan.h"
#include "reports/windows/TUIR3Toimtilkan.h"
#include "support/ReportWorkbook.h"
#include "support/WindowDriving.h"

namespace supplier_reports_test {
namespace {

// "NIMI SUMMA1 day.month TEKSTI2" in the table's order.
std::vector<std::string> DeliveryRows(TDR3Raportti& table) {
    // Rows are read through the table's cursor, so a filter in force hides its rows here too. The
    // order is left as found, which lets a test check the sorting by day.
    std::vector<std::string> rows;
    auto& t = *table.KVLTable;
    for (t.First(); !t.Eof(); t.Next()) {
        // The year is decoded but not written: 20.5 means 20 May, whatever the year.
        int y = 0, m = 0, d = 0;
        vcl::DecodeDate(t.FieldByName("LASKUPAIVA")->AsDateTime(), y, m, d);
        char line[160];
        std::snprintf(line, sizeof line, "%s %.2f %d.%d %s", t.FieldByName("NIMI")->AsString().c_str(),
                      t.FieldByName("SUMMA1")->AsFloat(), d, m, t.FieldByName("TEKSTI2")->AsString().c_str());
        rows.push_back(line);
    }
    // The loop ends at Eof, so the cursor is put back on the first row before the window is used
    // further.
    t.First();
    return rows;
}

class OpenDeliveriesWindow : public SupplierReports {
  protected:
    void Open() { window_.reset(ui::CreateForm<TUIR3Toimtilkan>(&owner_)); }
    void Choose(int32_t supplier) { ChooseSupplier(*window_, supplier == kRauta ? "Rauta Oy" : "Kirja Ab"); }
    // As a member of the derived class the window is destroyed before the base's owner_, company_
    // and dir_, which it may still use.
    std::unique_ptr<TUIR3Toimtilkan> window_;
};

TEST_F(OpenDeliveriesWindow, RowsComeByDeliveryDayWithTheirPhaseAndThePeriodNarrowsWithoutRereading) {
    REQUIRE_TOOL("pdftotext");
    Open();
    auto& w = *window_;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP103");
    w.Build();
    EXPECT_FALSE(w.GridVisible()) << "no supplier, no report";
    Choose(kRauta);
    EXPECT_EQ(w.Caption(), "Toimittajan avoimet toimitukset : Rauta Oy ");
    w.Build();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 5);
    // RUUVI 4 has its own day, 1.6; MUTTERI 2 has none and takes 15.6 from order 601. Left out are
    // the 0.004 MUTTERI, the free row of order 602 and the other supplier's order 603.
    EXPECT_EQ(DeliveryRows(*w.Module),
              (std::vector<std::string>{"RUUVI 1.00 20.5 Os.jalkto", "RUUVI 4.00 1.6 Odot.toim",
                                        "MUTTERI 2.00 15.6 Odot.toim"}));
    testsupport::SaveScreenshot(w, "TUIR3Toimtilkan.png");

    // An order stored after the build shows only after a new build.
    {
        TDB1AOstotila headers(nullptr, true);
        TDB1AOstorivi rows(nullptr, true);
        // The delivery day, 20.6, lies inside the period set next, so the row's absence after
        // filtering can only come from the orders not being read again.
        AddOrder({604,
                  kRauta,
                  kPurchaseAwaitingDelivery,
                  Day(2024, 6, 20),
                  true,
                  "EUR",
                  0,
                  0,
                  0,
                  {{33, "KK", "KIRJA", "Kirja", 9, 40}}},
                 headers, rows);
    }
    w.StartDate = Day(2024, 6, 1);
    w.EndDate = Day(2024, 6, 30);
    w.UpdateTitle();
    // The row of 20.5 drops out and that of 1.6 stays, so the start day itself belongs to the
    // period.
    w.ApplyPeriodFilter();
    EXPECT_EQ(DeliveryRows(*w.Module),
              (std::vector<std::string>{"RUUVI 4.00 1.6 Odot.toim", "MUTTERI 2.00 15.6 Odot.toim"}));

    const std::string text = PrintToText(w, *w.MenuTTulosta, w.Caption());
    for (const char* part : {"Toimittajan avoimet toimitukset : Rauta Oy",
                             "Aikavälillä : 1.6.2024 - 30.6.2024", "MUTTERI", "Odot.toim"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(text.find("Os.jalkto"), std::string::npos) << "only the rows shown";
    w.MenuTSahkoinen->Click();
    // SetUp made the temporary directory the WorkDir, and the workbook is expected there.
    const std::string book = dir_.File("Toimittajan_avoimet.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> sheet = WorkbookRows(book);
    EXPECT_EQ(testsupport::SplitTitleLines(sheet, 2).Titles,
              (std::vector<std::string>{w.Caption(), "Aikavälillä : 1.6.2024 - 30.6.2024"}));
    EXPECT_TRUE(AnyContains(sheet, "MUTTERI")) << ::testing::PrintToString(sheet);
    EXPECT_FALSE(AnyContains(sheet, "Os.jalkto"));

    w.Build();
    // The two June rows and KIRJA 9 of order 604 make three. A fourth, RUUVI of 20.5, would mean
    // that the build had dropped the period.
    EXPECT_EQ(DeliveryRows(*w.Module).size(), 3u) << "the new order's row, in the period";
    // A zero start leaves the period open at that end, so the row of 20.5 comes back without a
    // build.
    w.StartDate = 0;
    w.EndDate = Day(2024, 5, 31);
    w.ApplyPeriodFilter();
    EXPECT_EQ(DeliveryRows(*w.Module), (std::vector<std::string>{"RUUVI 1.00 20.5 Os.jalkto"}));
    EXPECT_TRUE(company_.MessageTexts().empty()) << ::testing::PrintToString(company_.MessageTexts());
}

TEST_F(OpenDeliveriesWindow, FreeRowsAndTotalsFollowTheProductRowChoice) {
    struct Case {
        int32_t choice;
        std::vector<std::string> rows;
    };
    // With choice 1 RUUVI is 4 + 1 = 5 and shows 1.6 from order 601, although order 602 has the
    // earlier day. Choice 2 adds the free row of order 602, whose NIMI is empty, hence the leading
    // space.
    const Case cases[] = {
        // A total row keeps the day and phase of its product's first row.
        {1, {"RUUVI 5.00 1.6 Odot.toim", "MUTTERI 2.00 15.6 Odot.toim"}},
        {2,
         {" 1.00 20.5 Os.jalkto", "RUUVI 1.00 20.5 Os.jalkto", "RUUVI 4.00 1.6 Odot.toim",
          "MUTTERI 2.00 15.6 Odot.toim"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        TDR3Toimtilkan module(nullptr);
        module.Init("RAPTK", 1);
        // The two zeros set no period, so the choice alone decides the rows.
        module.Build(SupplierInvoiceFilter(kRauta, 0, 0), 170, c.choice);
        EXPECT_EQ(module.Built, 1);
        std::vector<std::string> rows = DeliveryRows(module);
        std::vector<std::string> expected = c.rows;
        // Equal days keep no defined order.
        std::sort(rows.begin(), rows.end());
        // Both lists are sorted as text, so this test says nothing about the order by day; the
        // window test covers that.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected);
    }
}

}  // namespace
}  // namespace supplier_reports_test
