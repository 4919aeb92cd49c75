/*
 * Holds the collector shared by two supplier reports and the invoice report built on it. For each
 * purchase row the caller asks SetKeys first, fills in the rest of the report row and then passes
 * it to Add; Finish ends the run. The report feeds it from the payable and then the paid invoices,
 * and adds up PurchaseTotal on the way, independently of how the rows are grouped.
 */
#include "reportframework/TDR3Toimtuote.h"

#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/TFields.h"

bool SupplierProductRows::SetKeys(const COB1Ostorivi& row, DO3Raportti& report) {
    if (row.TuoteID == 0 && (choice_ == 0 || choice_ == 1)) return false;
    if (Totalled()) {
        // Every row without a product meets in the one row of id 0.
        report.LISTA = row.TuoteID;
        report.RIVI = 0;
        return true;
    }
    // A row without a product takes a running number as its LISTA. RIVI takes the next one, and
    // since no number is handed out twice the key pairs stay unique: with the counter at 5 such a
    // row gets (5, 6), and the next row, of product 40, gets (40, 7).
    report.LISTA = row.TuoteID != 0 ? row.TuoteID : counter_++;
    report.RIVI = counter_++;
    return true;
}

void SupplierProductRows::Add(const DO3Raportti& report) {
    if (!Totalled()) {
        // Insert takes a pointer to a changeable row, hence the copy of the const one.
        DO3Raportti copy(&report);
        table_.Insert(&copy);
        return;
    }
    // The first row of a product becomes its total row, so texts, dates and currency come from
    // that row; later ones add only quantity and amount.
    auto [at, added] = totals_.try_emplace(report.LISTA, &report);
    if (added) return;
    DO3Raportti& total = at->second;
    total.AddFrom(&report, raportti::AddSumma1 | raportti::AddSumma4);
    // The average price, as the quantities add up.
    if (!IsZeroAtDecimals(total.SUMMA1, 2)) total.SUMMA3 = total.SUMMA4 / total.SUMMA1;
}

// Rows go in by ascending product id, the map's order. Emptying the map makes a further call write
// nothing.
void SupplierProductRows::Finish() {
    for (auto& [id, total] : totals_) table_.Insert(&total);
    totals_.clear();
}

TDR3Toimtuote::TDR3Toimtuote(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Toimtuote::ApplyDisplayFormats() {
    if (!KVLTable->Active()) return;
    const std::pair<const char*, int16_t> formats[] = {
        {"SUMMA1", 2}, {"SUMMA3", PurchasePriceDecimals}, {"SUMMA4", 2}, {"SUMMA6", 1}};
    for (const auto& [name, decimals] : formats)
        if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField(name)))
            field->DisplayFormat = DecimalFormat(decimals);
}

std::string TDR3Toimtuote::PurchaseCurrency(int32_t list, TDB1AOstotila& headers) {
    COB1Ostotila header;
    if (!headers.FindKey(list) || headers.ReadCurrent(&header) != 0) return "";
    return header.Valuutta;
}

// Adds one phase table's invoices. The tests run from group to quantity to product choice, and
// PurchaseTotal grows only for rows that pass all three.
void TDR3Toimtuote::AddPhaseRows(const std::string& groupCode, TDB1AOstokeyt& phases, TDB1AOstorivi& rows,
                                 TDB1AOstotila& headers, SupplierProductRows& collect) {
    const std::string group = UpperText(groupCode);
    COB1Ostokeyt phase;
    COB1Ostorivi row;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        if (phases.ReadCurrent(&phase) != 0) continue;
        // The order header is looked up at most once per invoice, and not at all when none of its
        // rows is accepted. The flag is separate from the text because an empty currency is a
        // valid answer too.
        bool currencyRead = false;
        std::string currency;
        rows.SetRangeInt(phase.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            // Cleared for every row, as RowObject is shared and still holds the previous one.
            RowObject->Clear();
            if (rows.ReadCurrent(&row) != 0) continue;
            if (!group.empty() && UpperText(row.Ryhma) != group) continue;
            if (IsZeroAtDecimals(row.Maara, 2)) continue;
            DO3Raportti& report = *RowObject;
            if (!collect.SetKeys(row, report)) continue;
            report.LASKUNO = phase.Sisainenlasku;
            report.LASKUPAIVA = phase.Laskupaiva;
            report.NIMI = row.Tuotenumero;
            report.TEKSTI1 = row.Tuotenimi;
            report.TEKSTI2 = row.Alennus;
            report.FromPurchaseRow(row);
            // Has to follow FromPurchaseRow, which fills in SUMMA4.
            PurchaseTotal += report.SUMMA4;
            if (!currencyRead) {
                currency = PurchaseCurrency(phase.Lista, headers);
                currencyRead = true;
            }
            report.VALUUTTA = currency;
            collect.Add(report);
        }
    }
}

void TDR3Toimtuote::Build(const std::string& filter, const std::string& groupCode, int32_t sortCode,
                          int32_t choice, TKVL1Database* module) {
    // Starts at 1 and is only ever lowered; the block after the reading uses it to choose between
    // saving the gathered totals and sorting.
    Built = 1;
    Counter = 0;
    PurchaseTotal = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    // Declared before the try block so that its totals outlive an exception.
    SupplierProductRows collect(*this, choice);
    try {
        BuildScope scope(*this);
        TDB1AOstorivi rows(module, true);
        TDB1AOstotila headers(module, true);
        for (int state : {kPurchasePayable, kPurchasePaid}) {
            TDB1AOstokeyt phases(module, true, PurchasePhaseTable(state));
            phases.SetFilter(filter);
            AddPhaseRows(groupCode, phases, rows, headers, collect);
            phases.ClearFilter();
        }
        collect.Finish();
    } catch (const std::exception&) {
        Built = 0;
    }
    try {
        // The totals gathered before a failure are kept, as the per-row ones are.
        if (Built == 0) {
            BuildScope scope(*this);
            collect.Finish();
        }
        if (Built == 1) SetSortOrder(sortCode);
        ApplyDisplayFormats();
        KVLTable->First();
    } catch (const std::exception&) {
        Built = 0;
    }
}
