/*
 * Works out what was owed to suppliers at a cut-off day in two passes over today's tables.
 * AddOpenInvoices stores what is still open, then AddLaterPayments adds back what was paid after
 * the day. Both end in AddPayableRow, which merges the amounts of one order into one row. The
 * second pass runs only when the first succeeded, and Built is 1 at the end only when both did.
 */
#include "reportframework/TDR3Ostovelkper.h"

#include <cmath>
#include <exception>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Ostosuor.h"
#include "data/TDB3Ostosuor.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TKVL1Istunto.h"
#include "reportframework/ReportFilters.h"

TDR3Ostovelkper::TDR3Ostovelkper(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Ostovelkper::AddPayableRow(const COB1Ostotila& header, const COB1Ostokeyt& phase,
                                    const DO3Ostosuor* payment) {
    DO3Raportti& row = *RowObject;
    row.Clear();
    row.LISTA = phase.Lista;
    row.NIMI = phase.Toimittaja;
    row.LASKUNO = phase.Sisainenlasku;
    row.LASKUPAIVA = header.Laskupaiva;
    row.LASKUTUSKURSSI = RoundTo(header.Laskutuskurssi, 5);
    row.VALUUTTA = "EUR";
    row.LUKU1 = phase.Toimittajanum;
    row.LUKU2 = phase.ToimitusID;
    row.TEKSTI1 = phase.Lasku;
    // Only a payment can need conversion here; the phase row's open amount is taken as it stands.
    if (payment == nullptr) {
        row.LASKUSUMMA = phase.Laskusumma;
    } else {
        row.LASKUSUMMA = payment->OSTOVELKA;
        if ((payment->Lisatieto & 1) != 0) row.LASKUSUMMA /= MarkkaPerEuro;
    }
    row.LASKUSUMMA = RoundTo(row.LASKUSUMMA, 2);
    // An invoice of 100 with 30 still open and 70 paid after the day gets a row of 30, which the
    // payment raises to 100. Total1 grows by the same rounded amounts, 30 and 70, and only when
    // the row was stored.
    if (AddIntoRow(row, 1) == 0) Total1 += row.LASKUSUMMA;
}

void TDR3Ostovelkper::AddOpenInvoices(TDB1AOstokeyt& open, TDB1AOstotila& headers) {
    COB1Ostokeyt phase;
    COB1Ostotila header;
    legacydb::TTable& table = *open.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        if (open.ReadCurrent(&phase) != 0 || !headers.FindKey(phase.Lista) ||
            headers.ReadCurrent(&header) != 0)
            continue;
        AddPayableRow(header, phase, nullptr);
    }
}

void TDR3Ostovelkper::AddLaterPayments(TDB3Ostosuor& payments, TDB1AOstokeyt& open, TDB1AOstokeyt& paid,
                                       TDB1AOstotila& headers, int32_t day) {
    DO3Ostosuor payment;
    COB1Ostotila header;
    COB1Ostokeyt phase;
    vcl::TDataSet& table = *payments.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        // The filter on the payments tests the payment date only. An invoice dated after the day
        // was not yet a payable then, so its payments are left out here.
        if (payments.ReadInto(&payment) != 0 || !headers.FindKey(payment.OSTOLISTA) ||
            headers.ReadCurrent(&header) != 0 || header.Laskupaiva > day)
            continue;
        // A fully paid invoice is found among the paid ones, a partly paid one among the open
        // ones. A payment whose order is in neither table adds nothing.
        TDB1AOstokeyt* phases = paid.Locate("Lista", payment.OSTOLISTA)   ? &paid
                                : open.Locate("Lista", payment.OSTOLISTA) ? &open
                                                                          : nullptr;
        if (phases == nullptr || phases->ReadCurrent(&phase) != 0) continue;
        AddPayableRow(header, phase, &payment);
    }
}

void TDR3Ostovelkper::Build(double day, TKVL3Database* database, TKVL1Database* module) {
    Built = 0;
    // Only the whole day counts, so 0.5 also becomes 0 and leaves the report marked as not built.
    const int32_t cutOff = int32_t(std::floor(day));
    if (cutOff == 0) return;
    Total1 = 0;
    if (database == nullptr) database = SessionDatabase();
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    // Code -1 matches no sort order, so the sort index is dropped and the table runs on its key
    // LISTA;RIVI, the pair AddIntoRow looks rows up by.
    SetSortOrder(-1);
    const std::string date = reportfilters::FilterDate(cutOff);
    {
        BuildScope scope(*this);
        TDB1AOstotila headers(module, true);
        TDB1AOstokeyt open(module, true, PurchasePhaseTable(kPurchasePayable));
        try {
            open.SetFilter("(Laskupaiva <= '" + date + "')");
            AddOpenInvoices(open, headers);
            // The second pass searches this same table with Locate, then without the date filter.
            open.ClearFilter();
            Built = 1;
        } catch (const std::exception&) {
            Built = 0;
        }
        if (Built == 1) {
            try {
                Built = 0;
                TDB1AOstokeyt paid(module, true, PurchasePhaseTable(kPurchasePaid));
                TDB3Ostosuor payments(database, 1);
                payments.SetFilter("(MAKSUPAIVA > '" + date + "')");
                AddLaterPayments(payments, open, paid, headers, cutOff);
                payments.ClearFilter();
                Built = 1;
            } catch (const std::exception&) {
                Built = 0;
            }
        }
    }
    if (Built == 1) SetSortOrder(kNameOrder);
    SetDecimals({{"LASKUSUMMA", 2}});
    if (KVLTable->Active()) KVLTable->First();
}
