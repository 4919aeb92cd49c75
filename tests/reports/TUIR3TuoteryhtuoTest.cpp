// A product group's sales by product in April 2024: invoiced rows of both
// invoiced phases and the till's rows, checked against a SQL GROUP BY over the
// stored rows; factory prices also for a product sold only at the till; a group
// code holding a quote; every group printed one job each; the printed page.
#include <QApplication>
#include <cmath>
#include <map>
#include <memory>

#include "TDR3TuoteryhtuoFixture.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Tuoteryhtuo.h"
#include "reports/windows/TUIR3Tuoteryhtuo.h"
#include "reports/windows/TillSales.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"

namespace tuir3tuoteryhtuo_test {
namespace {

using namespace product_reports_test;

// The group AB in April. RUUVI invoiced 2 and 3 * 59.46 mk = 20.00 and 30.00, 65 mk = 10.93,
// 5 * 59.46 mk = 50.00 and 0.004 * 59.46 = 0.24 mk = 0.04, at the till 12.40; MUTTERI at the till
// 10 * 0.50 = 5.00: 128.37. Margins over the cost of 2 mk a piece on the invoices: 2 and 3 * 57.46 mk
// = 19.33 and 28.99, 63 mk = 10.60, 5 * 57.46 mk = 48.32, 0.23 mk = 0.04; over 0.20 € at the till
// 12.20 and 3.00: 122.48.
constexpr double kAprilSales = 128.37;
constexpr double kAprilMargin = 122.48;

struct Sums {
    double quantity = 0, sales = 0;
};

class GroupSalesByProduct : public ProductReports {
  protected:
    void Open() {
        window_.reset(ui::CreateForm<TUIR3Tuoteryhtuo>(&owner_));
        window_->StartDate = Day(2024, 4, 1);
        window_->EndDate = Day(2024, 4, 30);
        window_->UpdateTitle();
    }
    void Choose(const std::string& code) {
        for (const auto& [group, name] : kGroups) {
            if (code != group) continue;
            COB1Tuoteryhma chosen;
            chosen.Ryhmaindex = chosen.Ryhma = group;
            chosen.Ryhmanimi = name;
            window_->ChooseGroup(chosen);
        }
    }
    // Per product: the invoiced April rows and the till's April receipt, by SQL.
    std::map<int32_t, Sums> Expected(const std::string& group) {
        std::map<int32_t, Sums> sums;
        for (const auto& row :
             LegacyRows("SELECT Tuoteindex, SUM(Maara), SUM(Maara * Hinta) FROM MYYNRIVI WHERE Ryhma = '" +
                        group + "' AND Lista IN (7001, 7002, 7003) GROUP BY Tuoteindex")) {
            sums[int32_t(row[0])].quantity += row[1];
            sums[int32_t(row[0])].sales += row[2] / kMarkka;
        }
        for (const auto& row :
             LegacyRows("SELECT TuoteID, SUM(Maara), SUM(Maara * Hinta) FROM KASSRIVI WHERE "
                        "Ryhma = '" +
                        group + "' AND Kasslist = 1 GROUP BY TuoteID")) {
            sums[int32_t(row[0])].quantity += row[1];
            sums[int32_t(row[0])].sales += row[2];
        }
        return sums;
    }
    std::unique_ptr<TUIR3Tuoteryhtuo> window_;
};

TEST_F(GroupSalesByProduct, OneRowPerProductEqualToTheStoredRowsWithFactoryPrices) {
    Open();
    auto& w = *window_;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP58");
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no group, no report";
    w.MenuVTehdashinta->Click();
    ASSERT_TRUE(w.MenuVTehdashinta->Checked());
    Choose("AB");
    EXPECT_EQ(w.ViewRyhma->AsString(), "AB Rautatavara");
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_FALSE(w.MenuVTehdashinta->Enabled()) << "the column set is fixed after the first build";

    const std::map<int32_t, Sums> expected = Expected("AB");
    ASSERT_EQ(expected.size(), 2u) << "a product sold on invoices and at the till, and one only at the till";
    auto& t = *w.Module->KVLTable;
    std::vector<std::string> numbers;
    double sales = 0, margin = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        const int32_t id = t.FieldByName("LISTA")->AsInteger();
        SCOPED_TRACE(id);
        numbers.push_back(t.FieldByName("NIMI")->AsString());
        ASSERT_EQ(expected.count(id), 1u);
        EXPECT_NEAR(t.FieldByName("SUMMA1")->AsFloat(), expected.at(id).quantity, 1e-9);
        // Each row is rounded to the cent before it is added.
        EXPECT_NEAR(t.FieldByName("SUMMA4")->AsFloat(), expected.at(id).sales, 0.03);
        EXPECT_EQ(t.FieldByName("VALUUTTA")->AsString(), "EUR");
        EXPECT_NEAR(t.FieldByName("SUMMA6")->AsFloat(), Product(id).factoryPrice, 1e-9);
        const double rowSales = t.FieldByName("SUMMA4")->AsFloat();
        const double rowMargin = t.FieldByName("SUMMA5")->AsFloat();
        EXPECT_NEAR(t.FieldByName("CALC_KATEPROS")->AsFloat(), rowMargin / std::fabs(rowSales) * 100, 1e-9);
        // RUUVI: 123.37 with the margin 107.28 + 12.20 (as worked below); MUTTERI: 5.00 with 3.00.
        const double workedSales = id == 31 ? 123.37 : 5.00, workedMargin = id == 31 ? 119.48 : 3.00;
        EXPECT_NEAR(rowSales, workedSales, 0.001);
        EXPECT_NEAR(rowMargin, workedMargin, 0.001);
        EXPECT_NEAR(t.FieldByName("CALC_KATEPROS")->AsFloat(), workedMargin * 100 / workedSales, 1e-6);
        sales += rowSales;
        margin += rowMargin;
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"MUTTERI", "RUUVI"})) << "by product number";
    EXPECT_NEAR(sales, kAprilSales, 0.005);
    EXPECT_NEAR(margin, kAprilMargin, 0.005);
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
    EXPECT_EQ(shown.Cells("Tuotenumero"), (std::vector<std::string>{"MUTTERI", "RUUVI"}));
    EXPECT_EQ(shown.FooterOf("Summa"), "128,37");
    EXPECT_EQ(shown.FooterOf("Katesumma"), "122,48");
    EXPECT_EQ(shown.FooterOf("Tuotenumero"), "Yhteensä");
    EXPECT_TRUE(w.MenuTTulosta->Enabled());
    testsupport::SaveScreenshot(w, "TUIR3Tuoteryhtuo.png");

    // A code with a quote is a value of the filter, not a part of it.
    Choose("A'B");
    ASSERT_TRUE(w.GridVisible());
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("NIMI")->AsString(), "KUMMA");
    EXPECT_NEAR(t.FieldByName("SUMMA1")->AsFloat(), 4, 1e-9);
}

TEST_F(GroupSalesByProduct, AGroupWithoutSalesIsAnEmptyBuiltReport) {
    Open();
    window_->StartDate = Day(2024, 7, 1);
    window_->EndDate = 0;
    Choose("AB");
    window_->MenuTMuodosta->Click();
    EXPECT_TRUE(window_->GridVisible());
    EXPECT_EQ(window_->Module->KVLTable->RecordCount(), 0);
    EXPECT_FALSE(window_->MenuTTulosta->Enabled());
    EXPECT_EQ(window_->FooterText("SUMMA4"), "0,00");
}

// Without the till's rows the report would lack the till's sales and look
// whole: it stays unbuilt and says why.
TEST_F(GroupSalesByProduct, UnreadableTillRowsLeaveTheReportUnbuiltAndSaySo) {
    {
        TKVL1AFRQuery drop(&company_.LegacyModule());
        drop.KVLQuery->SetDatabaseName(SalesAlias);
        drop.KVLQuery->SQL().Add("DROP TABLE KASSRIVI");
        drop.KVLQuery->ExecSQL();
    }
    ui::RecordingPrompter prompter;
    ui::ScopedPrompter scoped(prompter);
    Open();
    Choose("AB");
    window_->MenuTMuodosta->Click();
    // The table's own error first, then what it means for the report.
    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_NE(prompter.Messages()[0].Text.find("kassrivi"), std::string::npos) << prompter.Messages()[0].Text;
    EXPECT_EQ(prompter.Messages()[1].Text, reportwindows::kTillSalesUnread);
    EXPECT_NE(window_->Module->Built, 1);
    EXPECT_FALSE(window_->MenuTTulosta->Enabled());
}

TEST_F(GroupSalesByProduct, EveryGroupPrintsOneJobWithItsSubtitle) {
    report_test::RecorderFixture printer;
    Open();
    // The item's own Tag (0) prints at once on the default printer; here the
    // printer is asked for each job so that the jobs reach the recorder.
    window_->MenuTTulostaKaikista->Tag = 1;
    ui::ScriptedDialogRunner runner;
    for (size_t i = 0; i < kGroups.size(); ++i)
        runner.Then([&printer](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(printer.index);
            dialog.ButtonOk->Click();
        });
    window_->MenuTTulostaKaikista->Click();
    const auto& jobs = printer.recorder->Jobs();
    ASSERT_EQ(jobs.size(), kGroups.size());
    auto shows = [](const report::RecordingPrinter::Job& job, const std::string& text) {
        for (const auto& page : job.PageTexts)
            for (const std::string& drawn : page)
                if (drawn.find(text) != std::string::npos) return true;
        return false;
    };
    for (size_t i = 0; i < kGroups.size(); ++i) {
        const std::string group = std::string(kGroups[i].first) + " " + kGroups[i].second;
        EXPECT_TRUE(shows(jobs[i], group)) << group;
    }
    EXPECT_TRUE(shows(jobs[2], "KIRJA"));
    EXPECT_FALSE(shows(jobs[2], "RUUVI"));
    EXPECT_EQ(window_->ViewRyhma->AsString(), "KK Kirjat") << "the last group stays shown";
}

TEST_F(GroupSalesByProduct, NoStartDateNothingPrinted) {
    report_test::RecorderFixture printer;
    Open();
    window_->StartDate = 0;
    window_->MenuTTulostaKaikista->Click();
    EXPECT_TRUE(printer.recorder->Jobs().empty());
}

TEST_F(GroupSalesByProduct, ThePrintedPageShowsSubtitleRowsAndTotals) {
    REQUIRE_TOOL("pdftotext");
    Open();
    Choose("AB");
    window_->MenuTMuodosta->Click();
    ASSERT_TRUE(window_->GridVisible());
    const std::string text = PrintToText(*window_, *window_->MenuTTulosta, window_->Caption());
    EXPECT_NE(text.find("Tuoteryhmä : AB Rautatavara"), std::string::npos) << text;
    EXPECT_NE(text.find("RUUVI"), std::string::npos) << text;
    EXPECT_NE(text.find("MUTTERI"), std::string::npos) << text;
    const std::string total = "128.37";
    std::string shown = total;
    for (char& c : shown)
        if (c == '.') c = ',';
    EXPECT_TRUE(text.find(total) != std::string::npos || text.find(shown) != std::string::npos)
        << total << "\n"
        << text;
}

}  // namespace
}  // namespace tuir3tuoteryhtuo_test
