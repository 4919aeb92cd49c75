/*
 * Sums a product's invoiced sales rows into one report row per month, beside the same month a year
 * earlier. Build checks each selected row's order against the invoiced ones, and AddRow folds the
 * row into months_, a map by year and month that lives for one pass. When reading is done the map
 * is merged into the table. A full report takes a pass with comparison 0, which zeroes the totals,
 * and then a comparison pass that adds to them. The percents are worked out per record by
 * KVLTableCalcFields.
 */
#include "reportframework/TDR3Tuotemyynti.h"

#include <cmath>
#include <exception>
#include <unordered_map>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"

namespace tdr3tuotemyynti {

constexpr int32_t kSixSums = raportti::AddSumma1 | raportti::AddSumma2 | raportti::AddSumma3 |
                             raportti::AddSumma4 | raportti::AddSumma5 | raportti::AddSumma6;

}  // namespace tdr3tuotemyynti

TDR3Tuotemyynti::TDR3Tuotemyynti(vcl::TComponent* owner) : TDR3Tuotemyynti(owner, false) {}

TDR3Tuotemyynti::TDR3Tuotemyynti(vcl::TComponent* owner, bool withMarginChange)
    : TDR3Raportti(owner), withMarginChange_(withMarginChange) {
    KVLTable->OnCalcFields = [this](vcl::TDataSet* data) { KVLTableCalcFields(data); };
}

// KATEMUUTOS exists only with withMarginChange_, so code that fills or formats it must test the
// same flag.
void TDR3Tuotemyynti::CreateTable() {
    TDR3Raportti::CreateTable();
    if (withMarginChange_)
        AddCalculatedFloatFields({"KATEPROS", "MUUTOSPROS", "KATEMUUTOS"});
    else
        AddCalculatedFloatFields({"KATEPROS", "MUUTOSPROS"});
}

void TDR3Tuotemyynti::KVLTableCalcFields(vcl::TDataSet* data) {
    const double sales = data->FieldByName("SUMMA2")->AsFloat();
    const double margin = data->FieldByName("SUMMA3")->AsFloat();
    const double earlier = data->FieldByName("SUMMA5")->AsFloat();
    if (withMarginChange_) {
        const double earlierMargin = data->FieldByName("SUMMA6")->AsFloat();
        // Both margins must differ from zero, so a margin that fell to nothing leaves the field
        // empty, not -100. The absolute divisor keeps the sign as the direction of change: from
        // -20 to 30 gives 50 / 20 * 100 = 250. This stands before the return below because the
        // margin change does not depend on sales.
        if (!IsZeroAtDecimals(margin, 2) && !IsZeroAtDecimals(earlierMargin, 2))
            data->FieldByName("KATEMUUTOS")
                ->SetAsFloat((margin - earlierMargin) / std::fabs(earlierMargin) * 100);
    }
    if (IsZeroAtDecimals(sales, 2)) return;
    data->FieldByName("KATEPROS")->SetAsFloat(margin / std::fabs(sales) * 100);
    if (!IsZeroAtDecimals(earlier, 2))
        data->FieldByName("MUUTOSPROS")->SetAsFloat((sales - earlier) / std::fabs(earlier) * 100);
}

void TDR3Tuotemyynti::SetMonthDecimals() {
    SetDecimals({{"SUMMA1", 2},
                 {"SUMMA2", 2},
                 {"SUMMA3", 2},
                 {"SUMMA4", 2},
                 {"SUMMA5", 2},
                 {"SUMMA6", 2},
                 {"KATEPROS", 1},
                 {"MUUTOSPROS", 1}});
    if (withMarginChange_) SetDecimals({{"KATEMUUTOS", 1}});
}

void TDR3Tuotemyynti::AddRow(const COB1Myynrivi& line, int16_t euroCost, int16_t comparison) {
    DO3Raportti row;
    row.Clear();
    row.FromSalesRow(line, euroCost);
    // A credit row (negative quantity) lowers the month's sales as the till's returns do.
    if (line.Maara < 0) row.SUMMA4 = -std::fabs(row.SUMMA4);
    int year = 0, month = 0, day = 0;
    vcl::DecodeDate(line.Paiva, year, month, day);
    // With comparison 1 a row of March 2023 lands on LISTA 2024, RIVI 3, the month it is compared
    // with.
    row.LISTA = year + comparison;
    row.RIVI = month;
    // The sales come in SUMMA4 and the margin in SUMMA5, fields the comparison branch overwrites,
    // so the figures are copied out first. Two pieces sold for 100 with margin 30 give 2, 100, 30
    // in SUMMA1-SUMMA3 or in SUMMA4-SUMMA6, and the other three become zero.
    const double quantity = row.SUMMA1, sales = row.SUMMA4, margin = row.SUMMA5;
    if (comparison == 0) {
        row.SUMMA2 = sales;
        row.SUMMA3 = margin;
        row.SUMMA4 = row.SUMMA5 = row.SUMMA6 = 0;
    } else {
        row.SUMMA4 = quantity;
        row.SUMMA5 = sales;
        row.SUMMA6 = margin;
        row.SUMMA1 = row.SUMMA2 = row.SUMMA3 = 0;
    }
    Total2 += row.SUMMA1;
    Total3 += row.SUMMA2;
    Total4 += row.SUMMA3;
    Total5 += row.SUMMA4;
    Total6 += row.SUMMA5;
    Total7 += row.SUMMA6;
    auto [at, added] = months_.try_emplace({row.LISTA, row.RIVI});
    if (added) {
        at->second.LISTA = row.LISTA;
        at->second.RIVI = row.RIVI;
        at->second.VALUUTTA = "EUR";
    }
    at->second.AddFrom(&row, tdr3tuotemyynti::kSixSums);
}

void TDR3Tuotemyynti::Build(const std::string& rowFilter, int16_t comparison, TKVL1Database* module) {
    if (comparison == 0) Total2 = Total3 = Total4 = Total5 = Total6 = Total7 = 0;
    months_.clear();
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        // Only rows of invoiced documents count; the phase tables are read once.
        const std::unordered_map<int32_t, int16_t> invoiced = InvoicedOrders(module);
        TDB1AMyynrivi rows(module, true);
        rows.SetFilter(rowFilter);
        vcl::TField* lista = rows.KVLTable->FieldByName("Lista");
        COB1Myynrivi line;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            const auto order = invoiced.find(lista->AsInteger());
            if (order == invoiced.end() || rows.ReadCurrent(&line) != 0) continue;
            AddRow(line, order->second, comparison);
        }
        rows.ClearFilter();
        // The table is first touched here, after the reading, so a failure in the loop above adds
        // nothing of this pass to it.
        OpenIfClosed();
        {
            BuildScope scope(*this);
            for (const auto& [key, month] : months_) AddIntoRow(month, tdr3tuotemyynti::kSixSums);
        }
        SetMonthDecimals();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    months_.clear();
    if (KVLTable->Active()) KVLTable->First();
}
