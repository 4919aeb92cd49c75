// The best-customer report driven offscreen: each ranking and direction, a
// customer-group range compared by the full group code, the print, and making
// the listed customers the active ones in one transaction.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "common/Ckvl4struc.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TKVL1AFRQuery.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "reportframework/TDR3Asiakparas.h"
#include "reports/windows/TUIR3Asiakparas.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3asiakparas_test {

using namespace salesinvoicefixture;

// Drives the best-customer report window against sums that the tests compute themselves from the
// fixture's documents, and once against a SQL ranking of the stored invoice headers. The fixture
// stores customers and documents before it makes the window, and a test then builds the list,
// reads its rows back and compares order, figures or customer activity. Rows carry both a party
// id, used as the key of the expected sums, and the customer number that people see. The work
// directory, the printer registry and the activation failure switch outlive a test, so TearDown
// resets them.
void RunPostedMessages() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Sums for one invoicing customer. The percent divides by the absolute sales, so its sign follows
// the margin: a margin of 10 on sales of -50 gives 20, not -20. Zero sales give 0 instead of a
// division by zero.
struct Expected {
    int32_t number = 0;
    double sales = 0, margin = 0;
    double percent() const { return sales == 0 ? 0 : margin * 100 / std::fabs(sales); }
};

// The fixture's invoiced documents summed per invoicing customer (an order in
// both phases once, a phase row without its document not at all).
std::map<int32_t, Expected> ExpectedCustomers(const std::vector<int>& groups = {}) {
    // Keyed by party id, so iteration follows the ids and not the sales. An empty group list means
    // no filter at all, and then a customer missing from the register is counted too.
    std::map<int32_t, Expected> sums;
    for (const Document& d : MakeDocuments()) {
        if (d.phase != 200 && d.phase != 210) continue;
        if (!groups.empty()) {
            const Customer* c = FindCustomer(d.customer);
            // With a group list, a customer that the register doesn't know has no group to compare
            // and is left out.
            if (c == nullptr || std::find(groups.begin(), groups.end(), c->group) == groups.end()) continue;
        }
        Expected& e = sums[PartyId(d.customer)];
        e.number = d.customer;
        e.sales += NetEuro(d);
        e.margin += d.margin;
    }
    return sums;
}

// Maps a ranking's column name to the row's field. Names other than the first two fall through to
// SUMMA2, the percent.
double Column(const Row& row, const std::string& column) {
    if (column == "LASKUSUMMA") return row.LASKUSUMMA;
    if (column == "SUMMA1") return row.SUMMA1;
    return row.SUMMA2;
}

// Reads the stored value straight from the customer table, so the activation tests check what
// reached the database and not what the window shows.
int32_t Aktiivi(testsupport::NewCompany& company, int32_t number) {
    return company.Value("SELECT AKTIIVI FROM ASIAKAS WHERE ASIAKASNO = " + std::to_string(number));
}

class BestCustomers : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        AddDocuments(MakeDocuments());
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        savedWorkDir_ = WorkDir;
        WorkDir = dir_.Path();
        // Made last, when the data, the window state path and WorkDir are already in place.
        window_.reset(ui::CreateForm<TUIR3Asiakparas>(&owner_));
    }
    void TearDown() override {
        // The switch is static, so a test that stops at a failed ASSERT would leave it on for the
        // next one. -1 turns it off.
        TUIR3Asiakparas::FailActivationAfterForTest(-1);
        // The window goes first and its posted deletes are run, so it no longer exists when the
        // printer is taken out of the registry.
        window_.reset();
        RunPostedMessages();
        WorkDir = savedWorkDir_;
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }
    // Numbers in the order of the report's rows. LUKU2 holds the customer number, while LISTA
    // holds the party id.
    std::vector<int32_t> ListedNumbers() {
        std::vector<int32_t> numbers;
        for (const Row& row : Rows(*window_->Module)) numbers.push_back(row.LUKU2);
        return numbers;
    }
    // One value per fixture customer in the order of kCustomers, which is 101, 102, 201, 301, 105.
    // The vectors expected below depend on that order.
    std::vector<int32_t> Activity() {
        std::vector<int32_t> activity;
        for (const Customer& c : kCustomers) activity.push_back(Aktiivi(company_, c.number));
        return activity;
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"best-customers"};
    ui::TForm owner_;
    std::unique_ptr<TUIR3Asiakparas> window_;
    report::FilePrinter* printer_ = nullptr;
    std::string savedWorkDir_;
};

TEST_F(BestCustomers, EachRankingAndDirectionOrdersTheCustomerSums) {
    auto& w = *window_;
    EXPECT_EQ(w.Caption(), "Paras asiakas : ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP61");
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible()) << "no criterion is needed";
    testsupport::SaveScreenshot(w, "TUIR3Asiakparas.png");

    // Computed once, since the sums don't depend on the ranking. Only the order of the rows
    // changes between the six runs.
    const std::map<int32_t, Expected> expected = ExpectedCustomers();
    const struct {
        int ranking;
        const char* column;
    } rankings[] = {{0, "LASKUSUMMA"}, {1, "SUMMA1"}, {2, "SUMMA2"}};
    for (const auto& r : rankings) {
        for (int direction : {0, 1}) {
            SCOPED_TRACE(std::string(r.column) + (direction == 1 ? " descending" : " ascending"));
            w.ChooseRanking(r.ranking, direction);
            // The codes come in pairs, ascending first: 190 and 191 for sales, 200 and 201 for
            // margin, 202 and 203 for percent.
            EXPECT_EQ(w.SortCode(), (r.ranking == 0 ? 190 : r.ranking == 1 ? 200 : 202) + direction);
            const std::vector<Row> rows = Rows(*w.Module);
            ASSERT_EQ(rows.size(), expected.size()) << "the customer missing from the register counts too";
            // The order of the expected sums, ties by nothing in particular.
            std::vector<double> want;
            for (const auto& [id, e] : expected)
                want.push_back(r.ranking == 0 ? e.sales : r.ranking == 1 ? e.margin : e.percent());
            // Only the values are sorted, without their customers, so two customers with equal
            // sums may come in either order and still pass.
            std::sort(want.begin(), want.end());
            if (direction == 1) std::reverse(want.begin(), want.end());
            // The sums as painted keep their cents whatever the order.
            const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
            ASSERT_EQ(shown.Rows.size(), rows.size());
            // Formats a sum as the grid paints it, with two decimals, a comma and no thousands
            // separator: 1234.5 becomes 1234,50.
            const auto cents = [](double value) {
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", value);
                std::string shownText = text;
                std::replace(shownText.begin(), shownText.end(), '.', ',');
                return shownText;
            };
            for (size_t i = 0; i < rows.size(); ++i) {
                // Looked up by the row's own party id and not by position, so the painted figures
                // are checked against the right customer in any order. An unknown id makes at()
                // throw.
                const Expected& painted = expected.at(rows[i].LISTA);
                EXPECT_EQ(shown.Rows[i].at(shown.Column("Myynti")), cents(painted.sales)) << "row " << i;
                EXPECT_EQ(shown.Rows[i].at(shown.Column("Kate")), cents(painted.margin)) << "row " << i;
            }
            for (size_t i = 0; i < rows.size(); ++i) {
                // The tolerance lets a sum differ by one cent of rounding. This line checks the
                // order, and the ones below check that the figures belong to the row's customer.
                EXPECT_NEAR(Column(rows[i], r.column), want[i], 0.011) << "row " << i;
                const Expected& e = expected.at(rows[i].LISTA);
                EXPECT_EQ(rows[i].LUKU2, e.number);
                EXPECT_NEAR(rows[i].LASKUSUMMA, e.sales, 0.011);
                EXPECT_NEAR(rows[i].SUMMA1, e.margin, 0.011);
                EXPECT_NEAR(rows[i].SUMMA2, e.percent(), 0.01);
            }
        }
    }
    // The credit note lowers Berg's sales; the percent is against the absolute total.
    const std::vector<Row> after = Rows(*w.Module);  // Find points into it
    const Row* berg = Find(after, PartyId(102));
    ASSERT_NE(berg, nullptr);
    EXPECT_EQ(berg->NIMI, "Berg Ab");
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(BestCustomers, AGroupRangeKeepsThoseGroupsAndDropsUnknownCustomers) {
    auto& w = *window_;
    // A bound of 0 is an open end: from 2 with no upper bound keeps groups 2 and 300. The range up
    // to 300 takes in the same groups as no range, yet drops the customer missing from the
    // register. The group -1 in the last case keeps the list from being empty, so the filter
    // applies and nothing is expected.
    struct Case {
        int32_t from, to;
        std::vector<int> groups;  // empty: every customer, also the one missing from the register
        std::string caption;
    };
    const Case cases[] = {
        {0, 0, {}, ""},
        {2, 0, {2, 300}, "Asiakasryhmästä 2"},
        {300, 0, {300}, "Asiakasryhmästä 300"},
        {0, 300, {1, 2, 300}, "Asiakasryhmään 300"},
        {1, 1, {1}, "Asiakasryhmästä 1 Asiakasryhmään 1"},
        {301, 32767, {-1}, "Asiakasryhmästä 301 Asiakasryhmään 32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        w.Groups.From = c.from;
        w.Groups.To = c.to;
        w.Build();
        EXPECT_EQ(w.GroupCaption(), c.caption);
        std::vector<int32_t> want;
        // These numbers come in party id order and are not sorted, while the listed ones are
        // sorted below, so the comparison relies on party ids rising with customer numbers.
        for (const auto& [id, e] : ExpectedCustomers(c.groups)) want.push_back(e.number);
        std::vector<int32_t> got = ListedNumbers();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
    }
    // Cut to 16 bits, 40000 would become -25536, which would fail the lower bound of 300 here and
    // wrongly pass the upper bound of 39999 below.
    EXPECT_TRUE(TDR3Asiakparas::GroupInRange(40000, 300, 0)) << "the whole code, no 16-bit wrap";
    EXPECT_FALSE(TDR3Asiakparas::GroupInRange(40000, 0, 39999));
}

TEST_F(BestCustomers, MakingTheListedCustomersActiveAsksAndLandsWholeOrNotAtAll) {
    auto& w = *window_;
    // Taken before anything is activated, as the reference for the refused, declined and rolled
    // back attempts.
    const std::vector<int32_t> before = Activity();
    // Never built: refused, nothing asked.
    EXPECT_NE(w.MenuPAktiiviClick(), 0);
    EXPECT_EQ(company_.Messages().Messages().size(), 1u);
    EXPECT_EQ(Activity(), before);

    // Only group 1: Aalto (101), Berg (102); Aalto Tampere (105) is billed through 101.
    w.Groups.From = 1;
    w.Groups.To = 1;
    w.MenuTMuodosta->Click();
    ASSERT_EQ(ListedNumbers().size(), 2u);

    // Clears the refusal message so that the counts below start from zero. The answer is set
    // before the call, because the question is asked inside it.
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::No);
    EXPECT_NE(w.MenuPAktiiviClick(), 0);
    EXPECT_EQ(company_.MessageTexts().size(), 1u) << "the question only";
    EXPECT_EQ(Activity(), before) << "No changes nothing";

    // A failure after the first customer: every customer as before.
    TUIR3Asiakparas::FailActivationAfterForTest(1);
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    EXPECT_EQ(w.MenuPAktiiviClick(), 1);
    EXPECT_EQ(Activity(), before) << "rolled back whole";
    // The question comes first and the failure notice second, hence the index 1 below.
    ASSERT_EQ(company_.MessageTexts().size(), 2u);
    EXPECT_EQ(company_.MessageTexts()[1],
              "Asiakkaiden aktivointi epäonnistui, asiakasrekisteri on ennallaan.");
    // Turned off here as well, or the successful run that follows would fail in the same way.
    TUIR3Asiakparas::FailActivationAfterForTest(-1);

    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    EXPECT_EQ(w.MenuPAktiiviClick(), 0);
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    // 0 = active: 101, 102 and 105 through 101; 201 and 301 not.
    EXPECT_EQ(Activity(), (std::vector<int32_t>{0, 0, 1, 1, 0}));

    // Without a bound the customer missing from the register is told and skipped.
    w.Groups.From = 0;
    w.Groups.To = 0;
    w.Build();
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    // Skipping the customer missing from the register is not a failure: the result is still 0 and
    // the others are activated.
    EXPECT_EQ(w.MenuPAktiiviClick(), 0);
    // The first text is compared with itself, so this pins the number of messages and the wording
    // of the second, not that of the question.
    EXPECT_EQ(company_.MessageTexts(),
              (std::vector<std::string>{company_.MessageTexts().front(), "Asiakasta 999 ei aktivoitu"}));
    EXPECT_EQ(Activity(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
}

TEST_F(BestCustomers, ThePrintShowsTheRankingRowsInOrder) {
    REQUIRE_TOOL("pdftotext");
    auto& w = *window_;
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
    printer_ = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::ScriptedDialogRunner runner;
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    w.MenuTTulosta->Click();
    const std::string pdf = printer_->PathFor(w.Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    // The search for a name starts after the end of the previous one, so a name printed out of
    // order is not found even though it is in the text.
    size_t at = 0;
    for (const Row& row : Rows(*w.Module)) {
        const size_t found = text.find(row.NIMI, at);
        ASSERT_NE(found, std::string::npos) << row.NIMI << " in order in:\n" << text;
        at = found + row.NIMI.size();
    }
    w.MenuTSahkoinen->Click();
    EXPECT_TRUE(std::filesystem::exists(dir_.File("Asiakas_paras.xlsx")));
}

}  // namespace tuir3asiakparas_test

namespace tuir3asiakparas_test {

// The customer numbers in the order of a SQL ORDER BY over the invoiced
// headers grouped by customer.
std::vector<int32_t> SqlRanking(testsupport::NewCompany& company, const std::string& orderBy) {
    // Independent of the report's own code: the database groups and sorts, and the result is read
    // back as bare numbers. Net sales are the order total less its VAT share, times the invoicing
    // rate, and the percent again divides by the absolute sum.
    TKVL1AFRQuery query(&company.LegacyModule());
    query.KVLQuery->SetDatabaseName(SalesAlias);
    query.KVLQuery->SQL().Add(
        "SELECT Laskuasnum, SUM((Tilausyht - Alvosuus) * Laskutuskurssi) AS S, SUM(Katemk) AS K, "
        "SUM(Katemk) * 100 / ABS(SUM((Tilausyht - Alvosuus) * Laskutuskurssi)) AS P FROM MYYNTILA "
        "WHERE Tila IN (200, 210) GROUP BY Laskuasnum ORDER BY " +
        orderBy);
    query.KVLQuery->Open();
    std::vector<int32_t> numbers;
    for (query.KVLQuery->First(); !query.KVLQuery->Eof(); query.KVLQuery->Next())
        numbers.push_back(query.KVLQuery->Fields()[0]->AsInteger());
    // The numbers are copied out before the query closes, so the result doesn't depend on it.
    query.KVLQuery->Close();
    return numbers;
}

TEST_F(BestCustomers, EachRankingListsTheCustomersAsSqlOrdersTheirGroupedInvoices) {
    auto& w = *window_;
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    // The position is the ranking number, and the letters are the column aliases in the SQL text,
    // so the two must stay in step.
    const char* columns[] = {"S", "K", "P"};
    for (int ranking = 0; ranking < 3; ++ranking)
        for (int direction : {0, 1}) {
            SCOPED_TRACE(std::string(columns[ranking]) + (direction == 1 ? " DESC" : " ASC"));
            w.ChooseRanking(ranking, direction);
            const std::vector<int32_t> want =
                SqlRanking(company_, std::string(columns[ranking]) + (direction == 1 ? " DESC" : " ASC"));
            // Five invoicing customers: 101, 102, 201, 301 and the unregistered 999. Customer 105
            // is billed through 101 and has no row.
            ASSERT_EQ(want.size(), 5u);
            // Compares exact positions, unlike the value check in the earlier ranking test. It
            // holds only while no two customers tie, because SQL leaves the order of equal sums
            // open.
            EXPECT_EQ(ListedNumbers(), want);
        }
}

}  // namespace tuir3asiakparas_test
