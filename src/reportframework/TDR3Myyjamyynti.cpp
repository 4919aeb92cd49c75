/*
 * Sums a salesperson's invoices per month and sets them beside the same month a year earlier.
 * Build collects the invoices through AddInvoice into months_ and then adds each month into the
 * report table, where KVLTableCalcFields derives the two percents. The period must be built with
 * offset 0 before the earlier year with offset 1, since only offset 0 resets the totals.
 */
#include "reportframework/TDR3Myyjamyynti.h"

#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"

namespace tdr3myyjamyynti {

// The columns that are summed, both when an invoice joins its month and when the month joins its
// table row. An amount column left out here would not reach the report.
constexpr int32_t kMonthSums =
    raportti::AddLaskusumma | raportti::AddSumma1 | raportti::AddSumma4 | raportti::AddSumma5;

}  // namespace tdr3myyjamyynti

TDR3Myyjamyynti::TDR3Myyjamyynti(vcl::TComponent* owner) : TDR3Raportti(owner) {
    KVLTable->OnCalcFields = [this](vcl::TDataSet* data) { KVLTableCalcFields(data); };
}

void TDR3Myyjamyynti::CreateTable() {
    // The base class builds the table first; the calculated fields are then added to it.
    TDR3Raportti::CreateTable();
    AddCalculatedFloatFields({"KATEPROS", "MUUTOS"});
}

// Dividing by the absolute value keeps the sign of the numerator: a rise from -100 to 50 is +150
// percent. Sales of 120 with a margin of 30 and 100 the year before give KATEPROS 25 and MUUTOS
// 20. MUUTOS needs sales in both years, so a month without sales of its own shows no change
// instead of -100.
void TDR3Myyjamyynti::KVLTableCalcFields(vcl::TDataSet* data) {
    const double sales = data->FieldByName("LASKUSUMMA")->AsFloat();
    const double margin = data->FieldByName("SUMMA1")->AsFloat();
    const double earlier = data->FieldByName("SUMMA4")->AsFloat();
    if (!IsZeroAtDecimals(sales, 2))
        data->FieldByName("KATEPROS")->SetAsFloat(margin / std::fabs(sales) * 100);
    if (!IsZeroAtDecimals(sales, 2) && !IsZeroAtDecimals(earlier, 2))
        data->FieldByName("MUUTOS")->SetAsFloat((sales - earlier) / std::fabs(earlier) * 100);
}

void TDR3Myyjamyynti::AddInvoice(const COB1Myyntila& header, int16_t yearOffset) {
    DO3Raportti row;
    row.Clear();
    row.FromSalesInvoice(header);
    int year = 0, month = 0, day = 0;
    vcl::DecodeDate(header.Laskupaiva, year, month, day);
    // The offset moves an earlier invoice to the row it is compared with: March 2023 with offset 1
    // goes to LISTA 2024, RIVI 3.
    row.LISTA = year + yearOffset;
    row.RIVI = month;
    // Amounts of the earlier year move to their own columns, and the period's columns are zeroed
    // so that they add nothing to that month's sales or to Total1 and Total2.
    if (yearOffset != 0) {
        row.SUMMA4 = row.LASKUSUMMA;
        row.SUMMA5 = row.SUMMA1;
        row.LASKUSUMMA = 0;
        row.SUMMA1 = 0;
    }
    Total1 += row.LASKUSUMMA;
    Total2 += row.SUMMA1;
    Total5 += row.SUMMA4;
    Total6 += row.SUMMA5;
    auto [at, added] = months_.try_emplace({row.LISTA, row.RIVI});
    if (added) {
        at->second.LISTA = row.LISTA;
        at->second.RIVI = row.RIVI;
        at->second.VALUUTTA = "EUR";
    }
    at->second.AddFrom(&row, tdr3myyjamyynti::kMonthSums);
}

void TDR3Myyjamyynti::Build(const std::string& phaseFilter, int16_t yearOffset, TKVL1Database* module) {
    if (phaseFilter.empty()) return;
    if (yearOffset == 0) Total1 = Total2 = Total5 = Total6 = 0;
    months_.clear();
    try {
        ForEachInvoice(phaseFilter, module, [&](int32_t, const COB1Myyntila& header) {
            if (TakesInvoice(header)) AddInvoice(header, yearOffset);
        });
        {
            // The table is touched once per month instead of once per invoice, and not until all
            // invoices have been read. If the reading fails, no month of this run is written.
            BuildScope scope(*this);
            for (const auto& [key, month] : months_) AddIntoRow(month, tdr3myyjamyynti::kMonthSums);
        }
        SetDecimals(
            {{"LASKUSUMMA", 2}, {"SUMMA1", 2}, {"SUMMA4", 2}, {"SUMMA5", 2}, {"KATEPROS", 1}, {"MUUTOS", 1}});
        Built = 1;
    } catch (const std::exception& error) {
        // An empty message was shown already by the table frame.
        if (*error.what() != '\0') ShowError(0, error.what());
        Built = 0;
    }
    months_.clear();
    if (KVLTable->Active()) KVLTable->First();
}
