// The five twelve-month windows (company, customer, salesperson, product,
// product group) over one twenty-five-month company, each started mid-month:
// twelve calendar months from the start month, this year's and last year's
// sums as SQL GROUP BY year, month gives them over the stored tables, empty
// percentages where the divisor is zero, footers equal to the column sums.
#include <QApplication>
#include <cmath>
#include <memory>
#include <string>

#include "TwelveMonthFixture.h"
#include "paradox/TDB1ATuotteet.h"
#include "parties/TUIL3Asiakas.h"
#include "reportframework/TDR3Myyjamyynti.h"
#include "reportframework/TDR3Tuotemyynti.h"
#include "reportframework/TDR3Tuoteryhmyy.h"
#include "reports/windows/TUIR3Asiakmyynti.h"
#include "reports/windows/TUIR3Myyjamyynti.h"
#include "reports/windows/TUIR3Myynvuosi.h"
#include "reports/windows/TUIR3Tuotemyynti.h"
#include "reports/windows/TUIR3Tuoteryhmyy.h"
#include "settings/CodeTableWindows.h"

namespace twelvemonthwindows_test {
namespace {

using twelvemonthfixture::Day;
using twelvemonthfixture::Months;
using twelvemonthfixture::MonthSums;

// The columns of one window: this year's quantity, sales, margin, then last
// year's (empty: not shown), and its percent fields.
struct MonthColumns {
    const char* fields[6];
    const char* marginPercent;
    const char* change;
    bool quantityFooters;
};

const MonthColumns kInvoiceColumns = {
    {"", "LASKUSUMMA", "SUMMA1", "", "SUMMA4", "SUMMA5"}, "KATEPROS", "MUUTOS", false};
const MonthColumns kRowColumns = {
    {"SUMMA1", "SUMMA2", "SUMMA3", "SUMMA4", "SUMMA5", "SUMMA6"}, "KATEPROS", "MUUTOSPROS", true};
// The group's window totals sales and margins only.
const MonthColumns kGroupColumns = {
    {"SUMMA1", "SUMMA2", "SUMMA3", "SUMMA4", "SUMMA5", "SUMMA6"}, "KATEPROS", "MUUTOSPROS", false};

// How far a percent of two sums may lie from the percent of the SQL sums when each sum may be
// off by slack, the cents of rounding each invoice or row: top / bottom moves by at most
// slack / |bottom| + |top| * slack / bottom², doubled for the second order.
double PercentSlack(double top, double bottom, double slack) {
    return 2 * 100 * slack * (1 / std::fabs(bottom) + std::fabs(top) / (bottom * bottom));
}

// A footer's text as a number.
double FooterNumber(const std::string& text) {
    std::string number = text;
    for (char& c : number)
        if (c == ',') c = '.';
    return std::stod(number);
}

class TwelveMonthWindows : public twelvemonthfixture::TwelveMonthSales {
  protected:
    static void RunPostedMessages() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Twelve rows from March 2024 holding what expected says, within a cent per
    // invoice; the footer of each column is the column's sum.
    void CheckMonths(TKVL3Rapoform& window, TDR3Raportti& module, const Months& expected,
                     const MonthColumns& columns, double tolerance) {
        ASSERT_EQ(module.Built, 1);
        auto& t = *module.KVLTable;
        int year = 2024, month = 3, rows = 0;
        double sums[6] = {}, wanted[6] = {};
        for (t.First(); !t.Eof(); t.Next(), ++rows) {
            SCOPED_TRACE(std::to_string(year) + "/" + std::to_string(month));
            ASSERT_LT(rows, 12);
            EXPECT_EQ(t.FieldByName("LISTA")->AsInteger(), year);
            EXPECT_EQ(t.FieldByName("RIVI")->AsInteger(), month);
            const auto at = expected.find({year, month});
            const MonthSums want = at == expected.end() ? MonthSums{} : at->second;
            double got[6] = {};
            for (int i = 0; i < 6; ++i) {
                if (*columns.fields[i] == '\0') continue;
                got[i] = t.FieldByName(columns.fields[i])->AsFloat();
                EXPECT_NEAR(got[i], want[i], tolerance) << columns.fields[i];
                sums[i] += got[i];
                wanted[i] += want[i];
            }
            vcl::TField* margin = t.FieldByName(columns.marginPercent);
            vcl::TField* change = t.FieldByName(columns.change);
            if (std::fabs(got[1]) < 0.005) {
                EXPECT_TRUE(margin->IsNull());
                EXPECT_TRUE(change->IsNull());
            } else {
                EXPECT_NEAR(margin->AsFloat(), got[2] * 100 / std::fabs(got[1]), 1e-6);
                EXPECT_NEAR(margin->AsFloat(), want[2] * 100 / std::fabs(want[1]),
                            PercentSlack(want[2], want[1], tolerance))
                    << "against the SQL sums";
            }
            if (std::fabs(got[4]) < 0.005) {
                EXPECT_TRUE(change->IsNull());
            } else if (std::fabs(got[1]) >= 0.005) {
                EXPECT_NEAR(change->AsFloat(), (got[1] - got[4]) * 100 / std::fabs(got[4]), 1e-6);
                EXPECT_NEAR(change->AsFloat(), (want[1] - want[4]) * 100 / std::fabs(want[4]),
                            PercentSlack(want[1], want[4], tolerance))
                    << "against the SQL sums";
            }
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        EXPECT_EQ(rows, 12);
        for (int i = 0; i < 6; ++i)
            if (*columns.fields[i] != '\0' && (columns.quantityFooters || (i != 0 && i != 3))) {
                EXPECT_EQ(window.FooterText(columns.fields[i]), DotToComma(FormatFixed(sums[i], 2)))
                    << columns.fields[i];
                EXPECT_NEAR(FooterNumber(window.FooterText(columns.fields[i])), wanted[i], 12 * tolerance)
                    << columns.fields[i] << " against the SQL sums";
            }
    }
};

TEST_F(TwelveMonthWindows, CompanyCustomerAndSalespersonMonthsEqualTheInvoicesGroupedByMonth) {
    const Months company = InvoiceMonths("Laskunumero <> 0");
    // The fixture's edges: the leap day lands a year earlier in February 2025,
    // the credit note lowers June, Anna sells nothing in November.
    ASSERT_EQ(company.count({2025, 2}), 1u);
    const Months anna = InvoiceMonths("Myyja = 'AK'");
    EXPECT_EQ(anna.count({2024, 11}), 0u);
    ASSERT_EQ(anna.count({2024, 6}), 1u);

    std::unique_ptr<TUIR3Myynvuosi> whole(ui::CreateForm<TUIR3Myynvuosi>(&owner_));
    whole->StartDate = Day(2024, 3, 15);
    whole->UpdateTitle();
    whole->MenuTMuodosta->Click();
    ASSERT_TRUE(whole->GridVisible());
    {
        SCOPED_TRACE("company");
        CheckMonths(*whole, *whole->Module, company, kInvoiceColumns, 0.05);
    }

    std::unique_ptr<TUIR3Myyjamyynti> seller(ui::CreateForm<TUIR3Myyjamyynti>(&owner_));
    seller->StartDate = Day(2024, 3, 15);
    seller->UpdateTitle();
    seller->MenuVMyyja->Click();
    auto* staff = dynamic_cast<TUIL4Henkkunta*>(seller->StaffLookup());
    ASSERT_NE(staff, nullptr);
    staff->FindCode("AK");
    ui::SendMessage(seller.get(), ui::kMsgLookupAccepted, 41, 0);
    RunPostedMessages();
    seller->MenuTMuodosta->Click();
    ASSERT_TRUE(seller->GridVisible());
    {
        SCOPED_TRACE("salesperson");
        CheckMonths(*seller, *seller->Module, anna, kInvoiceColumns, 0.05);
    }

    std::unique_ptr<TUIR3Asiakmyynti> customer(ui::CreateForm<TUIR3Asiakmyynti>(&owner_));
    customer->StartDate = Day(2024, 3, 15);
    customer->UpdateTitle();
    customer->MenuVAsiakas->Click();
    auto* list = dynamic_cast<TUIL3Asiakas*>(customer->CustomerLookup());
    ASSERT_NE(list, nullptr);
    list->SelectFound(salesinvoicefixture::SortKey(salesinvoicefixture::kCustomers[0]));  // Aalto Oy
    RunPostedMessages();
    list->MenuHyvaksy->Click();
    RunPostedMessages();
    customer->MenuTMuodosta->Click();
    ASSERT_TRUE(customer->GridVisible());
    {
        SCOPED_TRACE("customer");
        CheckMonths(*customer, *customer->Module, InvoiceMonths("Laskuasnum = 101"), kInvoiceColumns, 0.05);
    }
}

TEST_F(TwelveMonthWindows, ProductAndGroupMonthsEqualTheInvoicedAndTillRowsGroupedByMonth) {
    const Months product = RowMonths("r.Tuoteindex = 7", "r.TuoteID = 7");
    // The credit row lowers June's sales; the till's 23:59 receipt of the last
    // day counts in February, the one after midnight nowhere.
    ASSERT_EQ(product.count({2024, 6}), 1u);
    ASSERT_EQ(product.count({2025, 2}), 1u);

    std::unique_ptr<TUIR3Tuotemyynti> one(ui::CreateForm<TUIR3Tuotemyynti>(&owner_));
    one->StartDate = Day(2024, 3, 15);
    one->UpdateTitle();
    auto chosen = std::make_unique<COB1Tuotteet>();
    chosen->TuoteID = 7;
    chosen->Ryhmaindex = "R1";
    chosen->Tuotenumero = "P-7";
    chosen->Tuotenimi = "Tuote 7";
    one->ChooseProduct(std::move(chosen));
    one->MenuTMuodosta->Click();
    ASSERT_TRUE(one->GridVisible());
    {
        SCOPED_TRACE("product");
        CheckMonths(*one, *one->Module, product, kRowColumns, 0.06);
    }

    std::unique_ptr<TUIR3Tuoteryhmyy> group(ui::CreateForm<TUIR3Tuoteryhmyy>(&owner_));
    group->StartDate = Day(2024, 3, 15);
    group->UpdateTitle();
    COB1Tuoteryhma r2;
    r2.Ryhmaindex = r2.Ryhma = "R2";
    r2.Ryhmanimi = "Ryhmä R2";
    group->ChooseGroup(r2);
    group->MenuTMuodosta->Click();
    ASSERT_TRUE(group->GridVisible());
    const Months groupMonths = RowMonths("r.Ryhma = 'R2'", "r.Ryhma = 'R2'");
    {
        SCOPED_TRACE("group");
        CheckMonths(*group, *group->Module, groupMonths, kGroupColumns, 0.06);
    }
    // The change of margin where both years have a margin.
    auto& t = *group->Module->KVLTable;
    for (t.First(); !t.Eof(); t.Next()) {
        const double margin = t.FieldByName("SUMMA3")->AsFloat(), before = t.FieldByName("SUMMA6")->AsFloat();
        vcl::TField* change = t.FieldByName("KATEMUUTOS");
        if (std::fabs(margin) < 0.005 || std::fabs(before) < 0.005) {
            EXPECT_TRUE(change->IsNull());
        } else {
            EXPECT_NEAR(change->AsFloat(), (margin - before) * 100 / std::fabs(before), 1e-6);
            const auto at =
                groupMonths.find({t.FieldByName("LISTA")->AsInteger(), t.FieldByName("RIVI")->AsInteger()});
            ASSERT_NE(at, groupMonths.end());
            const MonthSums& want = at->second;
            EXPECT_NEAR(change->AsFloat(), (want[2] - want[5]) * 100 / std::fabs(want[5]),
                        PercentSlack(want[2], want[5], 0.06))
                << "against the SQL sums";
        }
    }
}

}  // namespace
}  // namespace twelvemonthwindows_test
