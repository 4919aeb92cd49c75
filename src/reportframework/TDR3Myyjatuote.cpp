/*
 * Gathers sales lines into a map keyed by product id and writes the map to the report table only
 * after both phase tables have been read. Build passes the open receivables and then the paid
 * invoices through AddPhaseTable, so both add to the same products_ and Total5, which Build resets
 * first. The average price is not stored but calculated from each record's summed quantity and
 * sales.
 */
#include "reportframework/TDR3Myyjatuote.h"

#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/TFields.h"

namespace tdr3myyjatuote {

// The fields that are added up when a product is met again; the number, name and other fields stay
// as its first line set them.
constexpr int32_t kProductSums = raportti::AddSumma1 | raportti::AddSumma4;

}  // namespace tdr3myyjatuote

TDR3Myyjatuote::TDR3Myyjatuote(vcl::TComponent* owner) : TDR3Raportti(owner) {
    KVLTable->OnCalcFields = [this](vcl::TDataSet* data) { KVLTableCalcFields(data); };
}

void TDR3Myyjatuote::CreateTable() {
    TDR3Raportti::CreateTable();
    AddCalculatedFloatFields({"KESKIHINTA"});
}

void TDR3Myyjatuote::KVLTableCalcFields(vcl::TDataSet* data) {
    const double quantity = data->FieldByName("SUMMA1")->AsFloat();
    // Leaving without setting a value also avoids the division. Otherwise 10.00 euro over a
    // quantity of 4 gives 2.50.
    if (IsZeroAtDecimals(quantity, 2)) return;
    data->FieldByName("KESKIHINTA")
        ->SetAsFloat(RoundTo(data->FieldByName("SUMMA4")->AsFloat() / quantity, 2));
}

void TDR3Myyjatuote::AddPhaseTable(TDB1AMyynkeyt& phases, TDB1AMyynrivi& rows) {
    COB1Myynkeyt phase;
    COB1Myynrivi line;
    DO3Raportti row;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        phase.Clear();
        if (phases.ReadCurrent(&phase) != 0) continue;
        const int16_t euroCost = phases.HasFlag200() ? 1 : 0;
        rows.SetRangeInt(phase.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            if (rows.ReadCurrent(&line) != 0 || line.Tuoteindex == 0) continue;
            row.Clear();
            row.LISTA = line.Tuoteindex;
            row.NIMI = line.Tuotenumero;
            row.TEKSTI1 = line.Tuotenimi;
            row.VALUUTTA = "EUR";
            row.FromSalesRow(line, euroCost);
            Total5 += row.SUMMA4;
            // The first line of a product brings its own sums into the map, so only later lines go
            // through AddFrom; adding the first one too would count it twice. Quantities 2 and 3
            // of one product give 5.
            auto [at, added] = products_.try_emplace(row.LISTA, &row);
            if (!added) at->second.AddFrom(&row, tdr3myyjatuote::kProductSums);
        }
    }
    rows.KVLTable->CancelRange();
}

void TDR3Myyjatuote::Build(const std::string& phaseFilter, TKVL1Database* module) {
    // Returns before the resets, so the rows and Total5 of an earlier build stay as they were.
    if (phaseFilter.empty()) return;
    Total5 = 0;
    products_.clear();
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        TDB1AMyynrivi rows(module, true);
        TDB1AMyynsaat receivables(module, true);
        receivables.SetFilter(phaseFilter);
        AddPhaseTable(receivables, rows);
        receivables.ClearFilter();
        TDB1AMyynmaks paid(module, true);
        paid.SetFilter(phaseFilter);
        AddPhaseTable(paid, rows);
        paid.ClearFilter();
        OpenIfClosed();
        {
            // The inner block ends the scope before the sort order and the decimals are set.
            BuildScope scope(*this);
            for (const auto& [id, product] : products_) AddIntoRow(product, tdr3myyjatuote::kProductSums);
        }
        SetSortOrder(110);
        SetDecimals({{"SUMMA1", 2}, {"SUMMA4", 2}, {"KESKIHINTA", 2}});
        Built = 1;
    } catch (const std::exception& error) {
        // An empty message was shown already by the table frame.
        if (*error.what() != '\0') ShowError(0, error.what());
        Built = 0;
    }
    products_.clear();
    if (KVLTable->Active()) KVLTable->First();
}
