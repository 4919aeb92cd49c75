// A product group's sales by month from a mid-month start: invoiced rows that
// carry the group's index or its code, the till's receipts (one at 23:59 on
// the period's last day, one a minute after it), the year before from its own
// rows; checked against a SQL GROUP BY over the stored rows. Also a code
// holding a quote, a group without a code, every group printed one job each on
// the default printer, and runs stopped by a group that cannot be built or read.
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TDR3TuoteryhtuoFixture.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Tuoteryhmyy.h"
#include "reports/windows/TUIR3Tuoteryhmyy.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"

namespace tuir3tuoteryhmyy_test {
namespace {

using namespace product_reports_test;

// The group "G9" is written on some rows by its index, on others by its code.
const char* const kNineIndex = "G9";
const char* const kNineCode = "G-9";

struct NineInvoice {
    int32_t list;
    int16_t phase;
    int32_t day;
    const char* group;
    double quantity;
    double markka;
};

const std::vector<NineInvoice> kNineInvoices = {
    {7011, 200, Day(2024, 4, 16), kNineIndex, 2, 100},  // this year, April
    {7012, 210, Day(2023, 4, 2), kNineCode, 1, 80},     // a year earlier, April
    {7013, 200, Day(2024, 3, 31), kNineIndex, 3, 60},   // the day before the period
    {7014, 200, Day(2024, 9, 9), "G9X", 5, 70},         // another group
    {7015, 200, Day(2025, 4, 1), kNineIndex, 4, 90},    // after the period
    {7016, 200, Day(2024, 5, 5), "", 6, 50},            // no group
};

struct NineReceipt {
    int32_t receipt;
    double moment;
    double quantity;
};

const std::vector<NineReceipt> kNineReceipts = {
    {11, Day(2025, 3, 31) + (23 * 60 + 59) / 1440.0, 2},
    {12, Day(2025, 4, 1) + 1 / 1440.0, 7},
};

using Sums = std::array<double, 4>;  // quantity, sales this year; the same a year earlier

// The percents of the months with sales: margin, change of sales and change of margin. April 2024:
// 2 * 100 mk = 33.64 with the margin 2 * 98 mk = 32.96 beside 80 mk = 13.46 and 78 mk = 13.12 a year
// earlier (7012). March 2025: the till's 2 * 3.00 = 6.00 of margin 6.00 beside 3 * 60 mk = 30.27 and
// 3 * 58 mk = 29.26 of 31.3.2024 (7013).
const std::map<std::pair<int, int>, std::array<double, 3>> kNinePercents = {
    {{2024, 4}, {32.96 * 100 / 33.64, (33.64 - 13.46) * 100 / 13.46, (32.96 - 13.12) * 100 / 13.12}},
    {{2025, 3}, {100, (6.00 - 30.27) * 100 / 30.27, (6.00 - 29.26) * 100 / 29.26}},
};

class GroupSalesByMonth : public ProductReports {
  protected:
    void SetUp() override {
        ProductReports::SetUp();
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma nine;
        nine.Ryhmaindex = kNineIndex;
        nine.Ryhma = kNineCode;
        nine.Ryhmanimi = "Yhdeksän";
        ASSERT_EQ(groups.AppendFromObject(&nine), 0);
        TDB1AMyynrivi lines(nullptr, true);
        for (const NineInvoice& n : kNineInvoices) {
            salesinvoicefixture::AddDocument(
                {n.list, n.list + 3000, n.phase, 101, 101, 0, double(n.day), 0, 0, 0, 0});
            COB1Myynrivi line;
            SalesLine(line, n.list, 1, n.day, 31, n.quantity, n.markka);
            line.Ryhma = n.group;
            ASSERT_EQ(lines.AppendFromObject(&line), 0);
        }
        TDB1AKassmyyn receipts(nullptr, true);
        TDB1AKassrivi rows(nullptr, true);
        for (const NineReceipt& r : kNineReceipts) {
            COB1Kassmyyn header;
            header.Kasslist = r.receipt;
            header.Myyntihetki = r.moment;
            ASSERT_EQ(receipts.AppendFromObject(&header), 0);
            COB1Kassrivi row;
            row.Kasslist = r.receipt;
            row.Kassrivi = 1;
            row.TuoteID = 32;
            row.Ryhma = kNineCode;
            row.Tuotenumero = "MUTTERI";
            row.Maara = r.quantity;
            row.Hinta = 3;
            row.Kerroin = 1;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
    }

    void Open() {
        window_.reset(ui::CreateForm<TUIR3Tuoteryhmyy>(&owner_));
        window_->StartDate = Day(2024, 4, 15);
        window_->UpdateTitle();
    }
    void Choose(const std::string& index, const std::string& code, const std::string& name) {
        COB1Tuoteryhma chosen;
        chosen.Ryhmaindex = index;
        chosen.Ryhma = code;
        chosen.Ryhmanimi = name;
        window_->ChooseGroup(chosen);
    }

    // Per (year, month) row: by SQL over the stored rows, each list and receipt
    // placed by its day; a year earlier lands one year later.
    std::map<std::pair<int, int>, Sums> Expected() {
        std::map<int32_t, double> days;
        for (const NineInvoice& n : kNineInvoices) days[n.list] = n.day;
        std::map<std::pair<int, int>, Sums> months;
        auto add = [&](double day, double quantity, double sales) {
            const double start = Day(2024, 4, 1), end = Day(2025, 3, 31);
            const double whole = std::floor(day);
            int y = 0, m = 0, d = 0;
            vcl::DecodeDate(whole, y, m, d);
            if (whole >= start && whole <= end) {
                months[{y, m}][0] += quantity;
                months[{y, m}][1] += sales;
            } else if (whole >= Day(2023, 4, 1) && whole < start) {
                months[{y + 1, m}][2] += quantity;
                months[{y + 1, m}][3] += sales;
            }
        };
        const std::string group = "(Ryhma = 'G9' OR Ryhma = 'G-9')";
        for (const auto& row :
             LegacyRows("SELECT Lista, SUM(Maara), SUM(Maara * Hinta) FROM MYYNRIVI WHERE " + group +
                        " GROUP BY Lista"))
            add(days.at(int32_t(row[0])), row[1], row[2] / kMarkka);
        std::map<int32_t, double> moments;
        for (const NineReceipt& r : kNineReceipts) moments[r.receipt] = r.moment;
        for (const auto& row :
             LegacyRows("SELECT Kasslist, SUM(Maara), SUM(Maara * Hinta) FROM KASSRIVI WHERE " + group +
                        " GROUP BY Kasslist"))
            add(moments.at(int32_t(row[0])), row[1], row[2]);
        return months;
    }

    std::unique_ptr<TUIR3Tuoteryhmyy> window_;
};

TEST_F(GroupSalesByMonth, TwelveMonthRowsEqualToTheStoredRowsByIndexOrCode) {
    Open();
    auto& w = *window_;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP57");
    EXPECT_EQ(w.StartDate, Day(2024, 4, 1));
    EXPECT_EQ(w.EndDate, Day(2025, 3, 31));
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no group, no report";
    Choose(kNineIndex, kNineCode, "Yhdeksän");
    EXPECT_EQ(w.ViewRyhma->AsString(), "G-9 Yhdeksän");
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());

    const auto expected = Expected();
    ASSERT_EQ(expected.size(), 2u) << "April and March 2025, each with both years";
    auto& t = *w.Module->KVLTable;
    int year = 2024, month = 4, rows = 0;
    const char* fields[] = {"SUMMA1", "SUMMA2", "SUMMA4", "SUMMA5"};
    for (t.First(); !t.Eof(); t.Next(), ++rows) {
        SCOPED_TRACE(std::to_string(year) + "/" + std::to_string(month));
        ASSERT_LT(rows, 12);
        EXPECT_EQ(t.FieldByName("LISTA")->AsInteger(), year);
        EXPECT_EQ(t.FieldByName("RIVI")->AsInteger(), month);
        const auto at = expected.find({year, month});
        const Sums want = at == expected.end() ? Sums{} : at->second;
        for (int i = 0; i < 4; ++i) {
            // Each row is rounded to the cent before it is added.
            EXPECT_NEAR(t.FieldByName(fields[i])->AsFloat(), want[i], 0.011) << fields[i];
        }
        const auto percents = kNinePercents.find({year, month});
        if (percents == kNinePercents.end()) {
            EXPECT_TRUE(t.FieldByName("KATEPROS")->IsNull());
            EXPECT_TRUE(t.FieldByName("MUUTOSPROS")->IsNull());
            EXPECT_TRUE(t.FieldByName("KATEMUUTOS")->IsNull());
        } else {
            EXPECT_NEAR(t.FieldByName("KATEPROS")->AsFloat(), percents->second[0], 1e-6);
            EXPECT_NEAR(t.FieldByName("MUUTOSPROS")->AsFloat(), percents->second[1], 1e-6);
            EXPECT_NEAR(t.FieldByName("KATEMUUTOS")->AsFloat(), percents->second[2], 1e-6);
        }
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    EXPECT_EQ(rows, 12);
    // As the grid paints them: the two months with sales and the footer, 33.64 + 6.00 sold and
    // 32.96 + 6.00 of margin; a year earlier 13.46 + 30.27 and 13.12 + 29.26.
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
    ASSERT_EQ(shown.Rows.size(), 12u);
    EXPECT_EQ(shown.RowText(0), "2024|4|33,64|32,96|98,0|13,46|149,9|13,12|151,2|");
    EXPECT_EQ(shown.RowText(11), "2025|3|6,00|6,00|100,0|30,27|-80,2|29,26|-79,5|");
    EXPECT_EQ(shown.FooterOf("Vuosi"), "Yhteensä");
    EXPECT_EQ(shown.FooterOf("Myynti"), "39,64");
    EXPECT_EQ(shown.FooterOf("Kate"), "38,96");
    EXPECT_EQ(shown.FooterOf("Ed. v. myynti"), "43,73");
    EXPECT_EQ(shown.FooterOf("Ed. v. kate"), "42,38");
    testsupport::SaveScreenshot(w, "TUIR3Tuoteryhmyy.png");

    // A code with a quote is a value of the filter, not a part of it.
    Choose("A'B", "A'B", "Heittomerkki");
    ASSERT_TRUE(w.GridVisible());
    t.First();
    EXPECT_NEAR(t.FieldByName("SUMMA1")->AsFloat(), 4, 1e-9) << "KUMMA's April row only";
    double quantity = 0;
    for (t.First(); !t.Eof(); t.Next()) quantity += t.FieldByName("SUMMA1")->AsFloat();
    EXPECT_NEAR(quantity, 4, 1e-9);

    // A group with an index only does not take the rows without a group.
    Choose("G8", "", "Ilman koodia");
    ASSERT_TRUE(w.GridVisible());
    quantity = 0;
    for (t.First(); !t.Eof(); t.Next()) quantity += t.FieldByName("SUMMA1")->AsFloat();
    EXPECT_EQ(quantity, 0);
}

// Whether a job drew a text on one of its pages.
bool JobShows(const report::RecordingPrinter::Job& job, const std::string& text) {
    for (const auto& page : job.PageTexts)
        for (const std::string& drawn : page)
            if (drawn.find(text) != std::string::npos) return true;
    return false;
}

// A recording printer standing in for the default printer, where a print of
// Tag 0 goes without a dialog.
struct DefaultRecorder {
    report_test::RecorderFixture printer;
    DefaultRecorder() { report::Printers::Instance().SetDefault(printer.recorder); }
    const std::vector<report::RecordingPrinter::Job>& Jobs() const { return printer.recorder->Jobs(); }
};

TEST_F(GroupSalesByMonth, EveryGroupPrintsOneJobInIndexOrder) {
    DefaultRecorder printer;
    ui::ScriptedDialogRunner runner;  // no script: any dialog would fail the run
    Open();
    ASSERT_EQ(window_->MenuTTulKaik->Tag, 0) << "the item prints at once";
    window_->MenuTTulKaik->Click();
    EXPECT_TRUE(runner.Shown().empty()) << "no print dialog";
    const std::vector<std::string> shown = {"A'B Heittomerkki", "AB Rautatavara", "G-9 Yhdeksän",
                                            "KK Kirjat"};
    const auto& jobs = printer.Jobs();
    ASSERT_EQ(jobs.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(JobShows(jobs[i], "Tuoteryhmä : " + shown[i])) << i;
        EXPECT_EQ(jobs[i].Title, window_->Caption());
        EXPECT_EQ(jobs[i].Copies, 1);
    }
    EXPECT_EQ(window_->ViewRyhma->AsString(), "KK Kirjat") << "the last group stays shown";
}

// A group in the middle that stops the run: the groups before it are printed,
// the message names it (or the last group printed when its row cannot be read).
struct StopCase {
    const char* what;
    // The added group (index and code alike) has a sales row or its own row out of range.
    enum Damage { SalesRowOutOfRange, GroupRowOutOfRange } damage;
    const char* index;
    std::vector<std::string> printed;  // the groups printed as their pages show them, in order
    std::string message;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.what;
}

class GroupPrintStops : public GroupSalesByMonth, public ::testing::WithParamInterface<StopCase> {
  protected:
    // A number no 32-bit field of the record can take.
    static constexpr double kOutOfRange = 1e12;

    static void AddGroup(const std::string& index, const std::string& code, bool unreadable) {
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = index;
        group.Ryhma = code;
        group.Ryhmanimi = "Ryhmä " + index;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
        if (!unreadable) return;
        ASSERT_TRUE(groups.FindKeyStr(index));
        groups.KVLTable->Edit();
        groups.KVLTable->FieldByName("Myyntitili")->SetAsFloat(kOutOfRange);
        groups.KVLTable->Post();
    }
    // An invoiced April row of the group whose document number is out of range.
    static void AddDamagedSalesRow(const std::string& group) {
        TDB1AMyynrivi lines(nullptr, true);
        COB1Myynrivi line;
        SalesLine(line, 7099, 1, Day(2024, 4, 20), 31, 1, 10);
        line.Ryhma = group;
        ASSERT_EQ(lines.AppendFromObject(&line), 0);
        ASSERT_TRUE(lines.Locate("Lista", 7099));
        lines.KVLTable->Edit();
        lines.KVLTable->FieldByName("Lista")->SetAsFloat(kOutOfRange);
        lines.KVLTable->Post();
    }
};

TEST_P(GroupPrintStops, AfterTheGroupsBeforeItWithAMessageNamingIt) {
    const StopCase& c = GetParam();
    // An index-only group before the stop is named by its index.
    AddGroup("AC", "", false);
    if (c.damage == StopCase::SalesRowOutOfRange) {
        AddGroup(c.index, c.index, false);
        AddDamagedSalesRow(c.index);
    } else {
        AddGroup(c.index, c.index, true);
    }
    DefaultRecorder printer;
    ui::ScriptedDialogRunner runner;
    ui::RecordingPrompter prompter;
    ui::ScopedPrompter scoped(prompter);
    Open();
    window_->MenuTTulKaik->Click();
    EXPECT_TRUE(runner.Shown().empty());
    const auto& jobs = printer.Jobs();
    ASSERT_EQ(jobs.size(), c.printed.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        EXPECT_TRUE(JobShows(jobs[i], "Tuoteryhmä : " + c.printed[i])) << i;
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].Text, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    GroupSalesByMonth, GroupPrintStops,
    ::testing::Values(StopCase{"SalesCannotBeRead",
                               StopCase::SalesRowOutOfRange,
                               "B1",
                               {"A'B Heittomerkki", "AB Rautatavara", " Ryhmä AC"},
                               "Tuoteryhmän B1 raporttia ei voitu muodostaa. Tulostus keskeytyi."},
                      StopCase{"GroupRowCannotBeRead",
                               StopCase::GroupRowOutOfRange,
                               "B1",
                               {"A'B Heittomerkki", "AB Rautatavara", " Ryhmä AC"},
                               "Ryhmän AC jälkeistä tuoteryhmää ei voitu lukea. Tulostus keskeytyi."},
                      StopCase{"FirstGroupRowCannotBeRead",
                               StopCase::GroupRowOutOfRange,
                               "0A",
                               {},
                               "Ensimmäistä tuoteryhmää ei voitu lukea. Mitään ei tulostettu."}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.what); });

TEST_F(GroupSalesByMonth, AGroupWithoutIndexStopsTheRunAndIsNamed) {
    {
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma blank;
        blank.Ryhma = "XX";
        blank.Ryhmanimi = "Ilman indeksiä";
        ASSERT_EQ(groups.AppendFromObject(&blank), 0);
    }
    DefaultRecorder printer;
    ui::RecordingPrompter prompter;
    ui::ScopedPrompter scoped(prompter);
    Open();
    window_->MenuTTulKaik->Click();
    EXPECT_TRUE(printer.Jobs().empty()) << "the blank index sorts first";
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_NE(prompter.Messages()[0].Text.find("Tuoteryhmän XX "), std::string::npos)
        << prompter.Messages()[0].Text;

    window_->StartDate = 0;
    window_->MenuTTulKaik->Click();
    EXPECT_EQ(prompter.Messages().size(), 1u) << "without a start date nothing is tried";
}

TEST_F(GroupSalesByMonth, ThePrintedPageShowsGroupRowsAndTotals) {
    REQUIRE_TOOL("pdftotext");
    Open();
    Choose(kNineIndex, kNineCode, "Yhdeksän");
    window_->MenuTMuodosta->Click();
    ASSERT_TRUE(window_->GridVisible());
    const std::string text = PrintToText(*window_, *window_->MenuTTulosta, window_->Caption());
    EXPECT_NE(text.find("Tuoteryhmä : G-9 Yhdeksän"), std::string::npos) << text;
    // 33.64 sold in April and 6.00 in March as above.
    const std::string total = "39.64";
    std::string comma = total;
    for (char& c : comma)
        if (c == '.') c = ',';
    EXPECT_TRUE(text.find(total) != std::string::npos || text.find(comma) != std::string::npos)
        << total << "\n"
        << text;
}

}  // namespace
}  // namespace tuir3tuoteryhmyy_test
