/*
 * Copies purchase rows into the report with two nested loops: the filtered orders of the
 * back-order phase table outside, the rows of the current order inside. The shared RowObject
 * carries each row to Insert. Nothing is caught here, so Built turns 1 only after both loops have
 * run through.
 */
#include "reportframework/TDR3Toimjalktoim.h"

#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TKVL1Istunto.h"

TDR3Toimjalktoim::TDR3Toimjalktoim(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Toimjalktoim::Build(const std::string& filter, TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    {
        BuildScope scope(*this);
        TDB1AOstokeyt phases(module, true, PurchasePhaseTable(kPurchaseBackorder));
        TDB1AOstorivi rows(module, true);
        COB1Ostokeyt phase;
        COB1Ostorivi orderRow;
        DO3Raportti& row = *RowObject;
        phases.SetFilter(filter);
        legacydb::TTable& table = *phases.KVLTable;
        for (table.First(); !table.Eof(); table.Next()) {
            if (phases.ReadCurrent(&phase) != 0) continue;
            // Narrows the row table to the current order; the range is lifted again after the
            // inner loop.
            rows.SetRangeInt(phase.Lista);
            for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
                if (rows.ReadCurrent(&orderRow) != 0) continue;
                // RowObject is reused, so it is emptied before each row to keep values of the
                // previous one out.
                row.Clear();
                row.LISTA = orderRow.Ostolista;
                row.RIVI = orderRow.Ostorivi;
                row.NIMI = orderRow.Ryhma;
                row.TEKSTI1 = orderRow.Tuotenumero;
                row.TEKSTI2 = orderRow.Tuotenimi;
                row.TEKSTI3 = orderRow.Yksikko;
                // Rows of zero quantity are stored too; no test on the amount is made.
                row.SUMMA1 = orderRow.Maara;
                row.SUMMA2 = orderRow.Hinta;
                row.LUKU1 = orderRow.TuoteID;
                Insert(&row);
            }
            rows.KVLTable->CancelRange();
        }
        phases.ClearFilter();
        Built = 1;
    }
    KVLTable->First();
}
