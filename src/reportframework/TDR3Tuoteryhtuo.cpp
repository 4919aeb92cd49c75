/*
 * Totals a product group's invoiced sales per product and completes the table in a separate last
 * step. Build passes each row whose order is found in an invoice table to AddSalesRow, which sums
 * it in products_, and then merges that map into the table. Finish must come after the other
 * sources have added their rows, since it walks the finished table to fill in factory prices and
 * sorts it. The margin percent is calculated per record from the summed amounts.
 */
#include "reportframework/TDR3Tuoteryhtuo.h"

#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/TFields.h"

namespace tdr3tuoteryhtuo {

constexpr int32_t kGroupProductSums = raportti::AddSumma1 | raportti::AddSumma4 | raportti::AddSumma5;

}  // namespace tdr3tuoteryhtuo

TDR3Tuoteryhtuo::TDR3Tuoteryhtuo(vcl::TComponent* owner) : TDR3Raportti(owner) {
    KVLTable->OnCalcFields = [this](vcl::TDataSet* data) { KVLTableCalcFields(data); };
}

void TDR3Tuoteryhtuo::CreateTable() {
    TDR3Raportti::CreateTable();
    AddCalculatedFloatFields({"CALC_KATEPROS"});
}

void TDR3Tuoteryhtuo::KVLTableCalcFields(vcl::TDataSet* data) {
    const double sales = data->FieldByName("SUMMA4")->AsFloat();
    // Leaving here keeps the percent empty and avoids a division by zero. Otherwise sales -50 with
    // margin -10 give -20, the absolute divisor keeping the margin's sign.
    if (IsZeroAtDecimals(sales, 2)) return;
    data->FieldByName("CALC_KATEPROS")
        ->SetAsFloat(data->FieldByName("SUMMA5")->AsFloat() / std::fabs(sales) * 100);
}

void TDR3Tuoteryhtuo::AddSalesRow(const COB1Myynrivi& line, int16_t euroCost) {
    DO3Raportti row;
    row.Clear();
    row.FromSalesRow(line, euroCost);
    row.LISTA = line.Tuoteindex;
    row.RIVI = 0;
    // The totals grow with every sales row, apart from the per-product sums, and only Build zeroes
    // them.
    Total1 += row.SUMMA4;
    Total2 += row.SUMMA5;
    auto [at, added] = products_.try_emplace(row.LISTA);
    // Texts come from the first row met, so a product renamed between invoices shows the name of
    // whichever row the table yields first.
    if (added) {
        at->second.LISTA = row.LISTA;
        at->second.NIMI = line.Tuotenumero;
        at->second.TEKSTI1 = line.Tuotenimi;
        at->second.VALUUTTA = "EUR";
        at->second.LUKU1 = line.Tuoteindex;
    }
    at->second.AddFrom(&row, tdr3tuoteryhtuo::kGroupProductSums);
}

void TDR3Tuoteryhtuo::Build(const std::string& rowFilter, TKVL1Database* module) {
    Total1 = Total2 = 0;
    products_.clear();
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        TDB1AMyynsaat receivables(module, true);
        TDB1AMyynmaks paid(module, true);
        TDB1AMyynrivi rows(module, true);
        rows.SetFilter(rowFilter);
        COB1Myynrivi line;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            // Locate leaves the invoice table on the order found, and the flag is read from that
            // record. An order in neither table is not invoiced and its row is dropped.
            if (rows.ReadCurrent(&line) != 0) continue;
            // A paid invoice's flag first: an order may stand in both tables.
            if (paid.Locate("LISTA", line.Lista))
                AddSalesRow(line, paid.HasFlag200() ? 1 : 0);
            else if (receivables.Locate("LISTA", line.Lista))
                AddSalesRow(line, receivables.HasFlag200() ? 1 : 0);
        }
        rows.ClearFilter();
        OpenIfClosed();
        {
            BuildScope scope(*this);
            // The map is ordered by product id, so the rows are merged in that order until Finish
            // sorts them.
            for (const auto& [id, product] : products_)
                AddIntoRow(product, tdr3tuoteryhtuo::kGroupProductSums);
        }
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    products_.clear();
    if (KVLTable->Active()) KVLTable->First();
}

void TDR3Tuoteryhtuo::FillFactoryPrices(TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    TDB1ATuotteet products(module, true);
    COB1Tuotteet product;
    for (KVLTable->First(); !KVLTable->Eof(); KVLTable->Next()) {
        const int32_t id = KVLTable->FieldByName("LISTA")->AsInteger();
        // Skipping leaves the row's SUMMA6 untouched, and the walk goes on with the next product.
        if (!products.FindKey(id) || products.ReadCurrent(&product) != 0) continue;
        SetAmount(6, product.Tehdashinta);
    }
}

// Does nothing on a closed table. Built is used as Build left it, and a failure with the prices
// sets it to 0. In either case of failure the rows are still formatted but stay unsorted.
void TDR3Tuoteryhtuo::Finish(bool withFactoryPrice, TKVL1Database* module) {
    if (!KVLTable->Active()) return;
    try {
        if (withFactoryPrice) FillFactoryPrices(module);
    } catch (const std::exception&) {
        Built = 0;
    }
    SetDecimals({{"SUMMA1", 2},
                 {"SUMMA4", 2},
                 {"SUMMA5", 2},
                 {"SUMMA6", PurchasePriceDecimals},
                 {"CALC_KATEPROS", 1}});
    if (Built) SetSortOrder(110);
    KVLTable->First();
}
