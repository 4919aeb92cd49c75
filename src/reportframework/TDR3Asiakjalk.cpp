/*
 * Walks the phase rows that the filter selects and, inside that loop, the order rows of each
 * order, inserting a report row for each order row it can read. Built is 0 during the walk and
 * becomes 1 after it, so an exception on the way leaves it 0.
 */
#include "reportframework/TDR3Asiakjalk.h"

#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TKVL1Istunto.h"

TDR3Asiakjalk::TDR3Asiakjalk(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Asiakjalk::Build(const std::string& filter, TKVL1Database* module) {
    Built = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    {
        BuildScope scope(*this);
        TDB1AMyynrivi rows(module, true);
        TDB1AMyynkeyt phases(module, true, SalesPhaseTable(kPhaseBackorder));
        COB1Myynkeyt phase;
        COB1Myynrivi orderRow;
        DO3Raportti& row = *RowObject;
        phases.SetFilter(filter);
        legacydb::TTable& table = *phases.KVLTable;
        for (table.First(); !table.Eof(); table.Next()) {
            if (phases.ReadCurrent(&phase) != 0) continue;
            // Limits the inner loop to the rows of this order; First then moves to the start of
            // that range.
            rows.SetRangeInt(phase.Lista);
            for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
                if (rows.ReadCurrent(&orderRow) != 0) continue;
                // The same RowObject serves all inserts, so without clearing, the columns not set
                // below would keep whatever it held before.
                row.Clear();
                row.LISTA = orderRow.Lista;
                row.RIVI = orderRow.Rivi;
                row.NIMI = orderRow.Ryhma;
                row.TEKSTI1 = orderRow.Tuotenumero;
                row.TEKSTI2 = orderRow.Tuotenimi;
                row.TEKSTI3 = orderRow.Yksikko;
                row.SUMMA1 = orderRow.Maara;
                row.SUMMA2 = orderRow.Hinta;
                row.LUKU1 = orderRow.Tuoteindex;
                Insert(&row);
            }
            // Lifts this order's range before the next phase row sets its own.
            rows.KVLTable->CancelRange();
        }
        phases.ClearFilter();
        Built = 1;
    }
    SetDecimals({{"SUMMA1", SalesPriceDecimals}, {"SUMMA2", 2}});
    KVLTable->First();
}
