/*
 * Collects the rows of one product's waiting orders into the report's scratch table, either one by
 * one or summed per customer. Build stores the product and passes on to BuildPhases, which clears
 * the totals, opens the tables and calls AddPhase for each phase the mask selects. WalkPhase then
 * joins each phase row to its order header and order rows, and puts the rows accepted by the
 * virtual Takes under the key written by FillKey. The header and row tables are shared by all
 * phases of a build, and Built carries a failure from one phase to the loop that would start the
 * next.
 */
#include "reportframework/TDR3Tuotetilkan.h"

#include <exception>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/Variant.h"

namespace tdr3tuotetilkan {

constexpr int32_t kOrderStockSums = raportti::AddSumma1 | raportti::AddSumma4 | raportti::AddSumma5;

struct PhaseBit {
    int32_t bit;
    int phase;
};
// The array order is the order in which the phases are read, and so decides the numbering of the
// rows in mode 0. A mask of 5 (1 + 4) reads delivery approval and then invoice approval.
constexpr PhaseBit kOrderStockPhases[] = {
    {1, kPhaseDeliveryApproval}, {2, kPhaseBackorder}, {4, kPhaseInvoiceApproval}, {8, kPhaseInvoicing}};

}  // namespace tdr3tuotetilkan

TDR3Tuotetilkan::TDR3Tuotetilkan(vcl::TComponent* owner) : TDR3Raportti(owner) {}

bool TDR3Tuotetilkan::Takes(const COB1Myynrivi& row) const {
    return row.Tuoteindex == productId_;
}

void TDR3Tuotetilkan::FillKey(DO3Raportti& report, const COB1Myynrivi&, const COB1Myynkeyt& phase) const {
    report.LISTA = phase.ToimasID;
}

void TDR3Tuotetilkan::WalkPhase(int mode, TDB1AMyynkeyt& phases, TDB1AMyyntila& headers,
                                TDB1AMyynrivi& rows) {
    COB1Myynkeyt phase;
    COB1Myyntila header;
    COB1Myynrivi line;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        if (phases.ReadCurrent(&phase) != 0) continue;
        if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
        rows.SetRangeInt(phase.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            // A quantity such as 0.004 counts as zero here. Takes comes last because it needs a
            // row that was read successfully.
            if (rows.ReadCurrent(&line) != 0 || IsZeroAtDecimals(line.Maara, 2) || !Takes(line)) continue;
            // This test stands before the additions to the totals, so another mode leaves them at
            // zero too.
            if (mode != 0 && mode != 1) continue;
            DO3Raportti row;
            FillKey(row, line, phase);
            if (mode == 0) row.RIVI = RowCounter++;
            row.LASKUNO = header.Myyntilista;
            // The row's own day wins; 0 means it has none and the order header's day is used.
            row.LASKUPAIVA = line.Paiva != 0 ? line.Paiva : header.Toimpaiva;
            row.VALUUTTA = header.Valuutta;
            row.NIMI = header.Toimnimi;
            row.TEKSTI2 = line.Alennus;
            row.FromSalesRow(line, header.Lippu200 ? 1 : 0);
            // The totals grow before the modes part, so both modes give the same sums for the same
            // rows.
            Total2 += row.SUMMA1;
            Total5 += row.SUMMA4;
            Total6 += row.SUMMA5;
            // In mode 1 the first row of a LISTA value finds no sum row and is inserted as it is;
            // later ones find it by LISTA and RIVI 0 and are added to it.
            if (mode == 0 || !LocateKeys({vcl::Variant(row.LISTA), vcl::Variant(int32_t(0))}, 2)) {
                Insert(&row);
                continue;
            }
            DO3Raportti sum;
            if (ReadInto(&sum) != 0) continue;
            sum.AddFrom(&row, tdr3tuotetilkan::kOrderStockSums);
            // The ratios are worked out again from the sums, since averages of rows can't be
            // added: quantity 10, sales 250 and margin 50 give the price 25 and the percent 20. A
            // zero divisor leaves the old value.
            if (!IsZeroAtDecimals(sum.SUMMA1, 2)) sum.SUMMA2 = sum.SUMMA4 / sum.SUMMA1;
            sum.SUMMA3 = sum.SUMMA2;
            if (!IsZeroAtDecimals(sum.SUMMA4, 2)) sum.SUMMA6 = sum.SUMMA5 / sum.SUMMA4 * 100;
            Update(&sum, true);
        }
    }
    // The next phase uses the same rows table, so the range of the last order must not stay on it.
    rows.KVLTable->CancelRange();
}

void TDR3Tuotetilkan::AddPhase(const std::string& tableName, const std::string& phaseFilter, int mode,
                               TDB1AMyyntila& headers, TDB1AMyynrivi& rows, TKVL1Database* module) {
    try {
        TDB1AMyynkeyt phases(module, true, tableName);
        phases.SetFilter(phaseFilter);
        WalkPhase(mode, phases, headers, rows);
        phases.ClearFilter();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
}

void TDR3Tuotetilkan::BuildPhases(const std::string& phaseFilter, int32_t phaseMask, int mode,
                                  TKVL1Database* module) {
    Total2 = Total5 = Total6 = 0;
    RowCounter = 0;
    Built = 1;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        OpenIfClosed();
        BuildScope scope(*this);
        TDB1AMyyntila headers(module, true);
        TDB1AMyynrivi rows(module, true);
        for (const auto& [bit, phase] : tdr3tuotetilkan::kOrderStockPhases)
            if ((phaseMask & bit) != 0 && Built == 1)
                AddPhase(SalesPhaseTable(phase), phaseFilter, mode, headers, rows, module);
    } catch (const std::exception&) {
        Built = 0;
    }
    // The table is still closed if opening it failed, and then there are no fields to format.
    if (KVLTable->Active()) {
        SetAmountDecimals();
        KVLTable->First();
    }
}

void TDR3Tuotetilkan::SetAmountDecimals() {
    SetDecimals({{"ALVOSUUS", 1},
                 {"SUMMA1", 2},
                 {"SUMMA2", 2},
                 {"SUMMA3", 2},
                 {"SUMMA4", 2},
                 {"SUMMA5", 2},
                 {"SUMMA6", 1}});
}

void TDR3Tuotetilkan::Build(const std::string& phaseFilter, int32_t productId, int32_t phaseMask, int mode,
                            TKVL1Database* module) {
    // Must be set before the walk, because Takes compares each row with it.
    productId_ = productId;
    BuildPhases(phaseFilter, phaseMask, mode, module);
}
