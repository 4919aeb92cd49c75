/*
 * Reads the two undelivered phase tables in turn and hands every accepted purchase row to a
 * SupplierProductRows collector. The collector sets the keys and either stores the row at once or
 * holds it in a product total until Finish. Sorting, formats and positioning come afterwards in a
 * block with its own error handling, so partial data can still be shown after a failed read.
 */
#include "reportframework/TDR3Toimtilkan.h"

#include <exception>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Toimtuote.h"

TDR3Toimtilkan::TDR3Toimtilkan(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Toimtilkan::ApplyDisplayFormats() {
    if (!KVLTable->Active()) return;
    // A missing column gives a null pointer here and is passed over.
    if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField("SUMMA1")))
        field->DisplayFormat = DecimalFormat(2);
}

void TDR3Toimtilkan::AddPhaseRows(TDB1AOstokeyt& phases, TDB1AOstorivi& rows, int32_t phaseCode,
                                  SupplierProductRows& collect) {
    const std::string phaseName = PurchasePhaseName(phaseCode);
    COB1Ostokeyt phase;
    COB1Ostorivi row;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        RowObject->Clear();
        if (phases.ReadCurrent(&phase) != 0) continue;
        // An order stored without an expected day has no date to show.
        const int32_t orderDelivery = phase.OstotilaID > kToimtilkanDeliveryDayOffset
                                          ? phase.OstotilaID - kToimtilkanDeliveryDayOffset
                                          : 0;
        rows.SetRangeInt(phase.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            if (rows.ReadCurrent(&row) != 0) continue;
            if (IsZeroAtDecimals(row.Maara, 2)) continue;
            DO3Raportti& report = *RowObject;
            // The keys come first because the collector may refuse the row; a refused row uses up
            // no running number.
            if (!collect.SetKeys(row, report)) continue;
            report.NIMI = row.Tuotenumero;
            report.TEKSTI1 = row.Tuotenimi;
            // The row's own delivery day wins over the order's. For product totals the date and
            // phase shown are those of the product's first accepted row, since later rows add only
            // sums.
            report.LASKUPAIVA = row.Toimpaiva != 0 ? row.Toimpaiva : orderDelivery;
            report.TEKSTI2 = phaseName;
            report.FromPurchaseRow(row);
            collect.Add(report);
        }
    }
}

void TDR3Toimtilkan::Build(const std::string& filter, int32_t sortCode, int32_t choice,
                           TKVL1Database* module) {
    Counter = 0;
    bool failed = false;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    // Lives outside the try block so that totals gathered before an exception are still there for
    // the second Finish.
    SupplierProductRows collect(*this, choice);
    try {
        BuildScope scope(*this);
        TDB1AOstorivi rows(module, true);
        for (int state : {kPurchaseAwaitingDelivery, kPurchaseBackorder}) {
            TDB1AOstokeyt phases(module, true, PurchasePhaseTable(state));
            phases.SetFilter(filter);
            AddPhaseRows(phases, rows, state, collect);
            phases.ClearFilter();
        }
        collect.Finish();
        Built = 1;
    } catch (const std::exception&) {
        failed = true;
        Built = 0;
    }
    try {
        if (failed) {
            // The first scope ended when the exception left its block, so the late writes need one
            // of their own. Per-row choices have nothing left to write here.
            BuildScope scope(*this);
            collect.Finish();
        } else {
            SetSortOrder(sortCode);
        }
        ApplyDisplayFormats();
        KVLTable->First();
    } catch (const std::exception&) {
        Built = 0;
    }
}
