/*
 * Lists the purchases of one product, a table row per purchase row, and adds up their quantity.
 * Build walks the source tables in one of two ways, by delivery or by invoice date, and hands each
 * purchase row to AddHistoryRow together with the phase record that carries its invoice date.
 * SupplierName supplies the name from a cache of one supplier. Sorting follows once the build
 * scope has closed, and the display formats are set after the sort.
 */
#include "reportframework/TDR3Tuoteostohis.h"

#include <cmath>
#include <exception>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Toimitta.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TKVL1Istunto.h"

TDR3Tuoteostohis::TDR3Tuoteostohis(vcl::TComponent* owner) : TDR3Raportti(owner) {}

// Remembers only the last supplier, which saves reads when neighbouring rows share one. The
// reference points to the member, so the next call with another id changes its text. Id 0 and a
// supplier that is not found both give an empty name.
const std::string& TDR3Tuoteostohis::SupplierName(int32_t supplierId) {
    if (supplierId != supplierId_) {
        supplierId_ = supplierId;
        std::unique_ptr<DO3Toimitta> supplier =
            supplierId == 0 ? nullptr : CDAO3Toimitta::ReadById(supplierId, false);
        supplierName_ = supplier ? supplier->NIMI : std::string();
    }
    return supplierName_;
}

void TDR3Tuoteostohis::AddHistoryRow(const COB1Ostorivi& line, const COB1Ostokeyt& phase) {
    // Counted before the zero test, so a quantity such as 0.004 enters the total though its row is
    // not listed.
    Total2 += line.Maara;
    if (IsZeroAtDecimals(line.Maara, 2)) return;
    DO3Raportti row;
    row.LISTA = line.Ostolista;
    row.RIVI = line.Ostorivi;
    row.NIMI = SupplierName(line.ToimID);
    row.LASKUPAIVA = phase.Laskupaiva;
    row.PAIVA1 = line.Toimpaiva;
    row.SUMMA1 = line.Maara;
    row.TEKSTI1 = line.Yksikko;
    // The sign of the price comes from Kerroin alone: Hinta 5 with Kerroin -2 gives -10, and Hinta
    // -5 with Kerroin 2 gives 10.
    double price = std::fabs(line.Hinta) * std::fabs(line.Kerroin);
    if (line.Kerroin < 0) price = -price;
    row.SUMMA2 = RoundTo(price, PurchasePriceDecimals);
    row.TEKSTI2 = line.Alennus;
    row.SUMMA3 = line.Sisalvpros;
    Insert(&row);
}

void TDR3Tuoteostohis::Build(const std::string& filter, int mode, int32_t productId, TKVL1Database* module) {
    Total2 = 0;
    // Matches no cached supplier, so each build reads the names afresh.
    supplierId_ = -1;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        OpenIfClosed();
        int32_t sortCode = 171;
        {
            BuildScope scope(*this);
            COB1Ostorivi line;
            COB1Ostokeyt phase;
            TDB1AOstorivi rows(module, true);
            if (mode == 0) {
                TDB1ASapeihin received(module, true);
                received.SetFilter(filter);
                for (received.KVLTable->First(); !received.KVLTable->Eof(); received.KVLTable->Next()) {
                    if (received.ReadCurrent(&line) != 0) continue;
                    phase.Clear();
                    AddHistoryRow(line, phase);
                }
                received.ClearFilter();
                TDB1AOstokeyt waiting(module, true, PurchasePhaseTable(kPurchaseAwaitingDelivery));
                TDB1AOstokeyt backorder(module, true, PurchasePhaseTable(kPurchaseBackorder));
                TDB1AOstokeyt processed(module, true, PurchasePhaseTable(kPurchaseProcessed));
                TDB1AOstokeyt payable(module, true, PurchasePhaseTable(kPurchasePayable));
                TDB1AOstokeyt paid(module, true, PurchasePhaseTable(kPurchasePaid));
                rows.SetFilter(filter);
                for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
                    if (rows.ReadCurrent(&line) != 0) continue;
                    const int32_t list = line.Ostolista;
                    // An order found in one of these three phases is left out whatever the other
                    // tables hold. An order in none of the five is still listed, without an
                    // invoice date.
                    if (waiting.Locate("LISTA", list) || backorder.Locate("LISTA", list) ||
                        processed.Locate("LISTA", list))
                        continue;
                    // Without the clearing, an order found in neither invoice table would show the
                    // invoice date of the order before it.
                    phase.Clear();
                    if (payable.Locate("LISTA", list))
                        payable.ReadCurrent(&phase);
                    else if (paid.Locate("LISTA", list))
                        paid.ReadCurrent(&phase);
                    AddHistoryRow(line, phase);
                }
                rows.ClearFilter();
            } else {
                sortCode = 170;
                for (int state : {kPurchasePayable, kPurchasePaid}) {
                    TDB1AOstokeyt phases(module, true, PurchasePhaseTable(state));
                    phases.SetFilter(filter);
                    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
                        if (phases.ReadCurrent(&phase) != 0) continue;
                        // Here the caller's filter applies to the purchases, so the product has to
                        // be picked out separately among the rows of each one.
                        rows.SetFilter("(Ostolista = " + std::to_string(phase.Lista) +
                                       ") AND (TuoteID = " + std::to_string(productId) + ")");
                        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next())
                            if (rows.ReadCurrent(&line) == 0) AddHistoryRow(line, phase);
                        rows.ClearFilter();
                    }
                    phases.ClearFilter();
                }
            }
        }
        SetSortOrder(sortCode);
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    if (KVLTable->Active()) {
        SetDecimals({{"SUMMA1", 2}, {"SUMMA2", PurchasePriceDecimals}, {"SUMMA3", 1}});
        KVLTable->First();
    }
}
