// The free-form product list: the chosen columns set the order (group, then
// name), a stock group narrows the list, and clearing it widens it again; the
// slow-mover window keeps its date and builds nothing; a salesperson's products.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TDR3TuoteryhtuoFixture.h"
#include "data/DO3Henkkunta.h"
#include "platform/legacydb/TQuery.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Myyjatuote.h"
#include "reportframework/TDR3Tuoteepakur.h"
#include "reports/windows/TQRATuotevapaa.h"
#include "reports/windows/TUIR3Myyjatuote.h"
#include "reports/windows/TUIR3Tuoteepakur.h"
#include "reports/windows/TUIR3Tuotevapaa.h"
#include "support/WindowDriving.h"

namespace tuir3tuotevapaa_test {
namespace {

using namespace product_reports_test;

class ProductLists : public ProductReports {
  protected:
    // Moves the named columns from Available to Chosen in the order given, which becomes the sort
    // order. Each name is searched afresh because the erase invalidates the iterator. A missing
    // field ends only this helper, not the calling test.
    void Choose(TUIR3Tuotevapaa& w, const std::vector<std::string>& fields) {
        for (const std::string& field : fields) {
            auto at = std::find_if(w.Available.begin(), w.Available.end(),
                                   [&](const auto& record) { return record->FieldName == field; });
            ASSERT_NE(at, w.Available.end()) << field;
            w.Chosen.push_back(std::move(*at));
            w.Available.erase(at);
        }
    }
    // Reads the query as it stands without running it, so the list must have been built before.
    // Moves the query's cursor to the end.
    static std::vector<std::string> Listed(TUIR3Tuotevapaa& w) {
        std::vector<std::string> rows;
        auto& q = *w.Query->KVLQuery;
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("Ryhmaindex")->AsString() + " " +
                           q.FieldByName("Tuotenimi")->AsString());
        return rows;
    }
};

TEST_F(ProductLists, GroupThenNameOrderAndAStockGroupNarrows) {
    std::unique_ptr<TUIR3Tuotevapaa> window(
        ui::CreateForm<TUIR3Tuotevapaa>(&owner_, &company_.LegacyModule()));
    auto& w = *window;
    // Counted before Choose runs, since each chosen column leaves Available.
    EXPECT_EQ(w.Available.size(), 42u);
    EXPECT_EQ(w.Caption(), "Tuote vapaamuotoinen ");
    COB1Tuoteryhma group;
    group.Ryhmaindex = group.Ryhma = "AB";
    group.Ryhmanimi = "Rautatavara";
    w.ChooseGroup(group);
    EXPECT_FALSE(w.GridVisible()) << "a group chosen before the first build only shows";
    EXPECT_EQ(w.ViewRyhma->AsString(), "AB Rautatavara");
    // Drops the group again; otherwise the first build would be expected to list AB alone, not all
    // four products.
    w.MenuVTyhjennaClick();
    Choose(w, {"Ryhmaindex", "Tuotenimi"});
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    // A'B comes before AB because the apostrophe sorts below the letter B. The group code with a
    // quote in it must also come through the query unharmed.
    EXPECT_EQ(Listed(w), (std::vector<std::string>{"A'B Kumma", "AB Mutteri", "AB Ruuvi", "KK Kirja"}));
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 2);
    EXPECT_EQ(w.GridForm->DBGrid->Column(0).Title, "Ryhmä");
    testsupport::SaveScreenshot(w, "TUIR3Tuotevapaa.png");

    // No new click on MenuTMuodosta here: once the grid is visible, choosing or clearing a group
    // must refresh the list by itself.
    w.ChooseGroup(group);
    EXPECT_EQ(Listed(w), (std::vector<std::string>{"AB Mutteri", "AB Ruuvi"}));
    w.MenuVTyhjennaClick();
    EXPECT_EQ(Listed(w).size(), 4u);
}

TEST_F(ProductLists, TheSlowMoverWindowKeepsItsDateAndBuildsNothing) {
    std::unique_ptr<TUIR3Tuoteepakur> window(ui::CreateForm<TUIR3Tuoteepakur>(&owner_));
    auto& w = *window;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP52");
    w.StartDate = Day(2024, 1, 1);
    // StartDate is a plain value set from outside; DateAlku is expected to show it after this
    // call.
    w.UpdateTitle();
    EXPECT_EQ(w.DateAlku->AsDateTime(), Day(2024, 1, 1));
    // Even with a date set, the click must leave the grid hidden and both output menu entries
    // disabled.
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible());
    EXPECT_FALSE(w.MenuTTulosta->Enabled());
    EXPECT_FALSE(w.MenuTSahkoinen->Enabled());
}

TEST_F(ProductLists, ASalespersonsProductsInAPeriod) {
    std::unique_ptr<TUIR3Myyjatuote> window(ui::CreateForm<TUIR3Myyjatuote>(&owner_));
    auto& w = *window;
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no salesperson, no report";
    // Only the end is set, so the period is open at the start and the title has nothing before the
    // dash.
    w.EndDate = Day(2024, 4, 30);
    w.UpdateTitle();
    EXPECT_EQ(w.Caption(), "Myyjän tuotteet alv 0 %  ajalle - " + vcl::DateToStr(Day(2024, 4, 30)));
    DO3Henkkunta staff;
    // The salesperson is filled in memory rather than looked up; the caption field joins surname
    // and first names in that order.
    staff.RecordId = 11;
    staff.TUNNUS = "MV";
    staff.SUKUNIMI = "Virtanen";
    staff.ETUNIMET = "Matti";
    w.ChooseSalesperson(staff);
    EXPECT_EQ(w.ViewNimi->AsString(), "Virtanen Matti");
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    // Matti sold 7001 and 7003 by the end of April: RUUVI 2 + 3 + 5 + 0.004, KIRJA 1.
    std::vector<std::pair<std::string, double>> rows;
    auto& t = *w.Module->KVLTable;
    for (t.First(); !t.Eof(); t.Next())
        rows.emplace_back(t.FieldByName("NIMI")->AsString(), t.FieldByName("SUMMA1")->AsFloat());
    // One row per product, not per sale: the four RUUVI quantities merge into 10.004. The tight
    // tolerance also catches a sum rounded to two decimals, which would give 10.00.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, "KIRJA");
    EXPECT_NEAR(rows[0].second, 1, 1e-9);
    EXPECT_EQ(rows[1].first, "RUUVI");
    EXPECT_NEAR(rows[1].second, 10.004, 1e-9);
    testsupport::SaveScreenshot(w, "TUIR3Myyjatuote.png");
}

}  // namespace
}  // namespace tuir3tuotevapaa_test
