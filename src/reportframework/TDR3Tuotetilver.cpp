/*
 * Gathers one product's expected outgoing and incoming quantities into dated rows and runs a stock
 * balance through them. BuildSales comes first, as it reads the stock and the delivery days that
 * the later steps use; BuildArrivals and BuildPurchases add the incoming rows, and Finish computes
 * the balance last. The sales and purchase steps set PhaseCode and receive their rows through the
 * two overridden row handlers. Every row goes through AddDayRow, whose running counter keeps rows
 * of the same day apart and in the order they were added.
 */
#include "reportframework/TDR3Tuotetilver.h"

#include <exception>
#include <map>
#include <memory>

#include "common/Ckvl3lib.h"
#include "data/CDAO3Toimitta.h"
#include "data/CKVL3Istunto.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TKVL1Istunto.h"

namespace tdr3tuotetilver {

// Only orders still to be delivered or invoiced count, in this order.
constexpr int kOpenSalesPhases[] = {kPhaseDeliveryApproval, kPhaseBackorder, kPhaseInvoiceApproval,
                                    kPhaseInvoicing, kPhaseSamples};
constexpr int kOpenPurchasePhases[] = {kPurchaseAwaitingDelivery, kPurchaseBackorder};

}  // namespace tdr3tuotetilver

TDR3Tuotetilver::TDR3Tuotetilver(vcl::TComponent* owner) : TDR3Raportti(owner) {}

// The day is stored twice: LISTA is the key part that orders the balance, and LASKUPAIVA is the
// date the period filter tests. The caller fills the name, the number and the quantity first,
// because the row is inserted here.
void TDR3Tuotetilver::AddDayRow(DO3Raportti& row, int32_t day) {
    row.LISTA = day;
    row.LASKUPAIVA = day;
    row.RIVI = RowCounter++;
    Insert(&row);
}

// PhaseCode has to hold the phase being walked, since the row's text is made from it. The quantity
// goes to SUMMA1, which Finish subtracts.
void TDR3Tuotetilver::OnSalesOrderRow(COB1Myynrivi& line, COB1Myyntila& header, int16_t) {
    DO3Raportti row;
    row.NIMI = header.Toimnimi;
    row.LUKU1 = header.Myyntilista;
    row.TEKSTI1 = OrderPhaseName(PhaseCode);
    row.SUMMA1 = line.Maara;
    AddDayRow(row, line.Paiva != 0 ? line.Paiva : header.Toimpaiva);
}

// The mirror of the sales handler: the quantity goes to SUMMA2, which Finish adds.
void TDR3Tuotetilver::OnPurchaseOrderRow(COB1Ostorivi& line, COB1Ostotila& header, int16_t) {
    DO3Raportti row;
    row.NIMI = header.Toimittajanimi;
    row.LUKU1 = header.Ostolista;
    row.TEKSTI1 = PurchasePhaseName(PhaseCode);
    row.SUMMA2 = line.Maara;
    AddDayRow(row, line.Toimpaiva != 0 ? line.Toimpaiva : header.Toimpaiva);
}

void TDR3Tuotetilver::BuildSales(int32_t productId, TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        // Cleared first so that a product that isn't found starts from zero and not from the
        // previous product's values.
        ProjectedStock = 0;
        DeliveryDays = 0;
        {
            CDAO1Tuotteet products(module);
            if (products.Table()->FindKey(productId)) {
                ProjectedStock = products.StockQty();
                DeliveryDays = int16_t(products.DeliveryDays());
            }
        }
        TDB1AMyynrivi rows(module, true);
        TDB1AMyyntila headers(module, true);
        OpenIfClosed();
        BuildScope scope(*this);
        for (int phase : tdr3tuotetilver::kOpenSalesPhases) {
            // Set before the walk because OnSalesOrderRow reads it for each row.
            PhaseCode = phase;
            TDB1AMyynkeyt phases(module, true, SalesPhaseTable(phase));
            AddSalesOrderRows(productId, phases, headers, rows);
        }
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
}

void TDR3Tuotetilver::BuildArrivals(int32_t productId, TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        TDB1ATilatriv arrivals(module, true);
        arrivals.FilterEquals("TuoteID", productId);
        OpenIfClosed();
        BuildScope scope(*this);
        COB1Ostorivi line;
        // A supplier id of 0 means no supplier: such rows get an empty name without a lookup, also
        // when they come first.
        int32_t supplierId = 0;
        std::string supplierName;
        for (arrivals.KVLTable->First(); !arrivals.KVLTable->Eof(); arrivals.KVLTable->Next()) {
            if (arrivals.ReadCurrent(&line) != 0) continue;
            // Consecutive rows of one supplier look it up once.
            if (line.ToimID != supplierId) {
                supplierId = line.ToimID;
                std::unique_ptr<DO3Toimitta> supplier =
                    supplierId == 0 ? nullptr : CDAO3Toimitta::ReadById(supplierId, false);
                supplierName = supplier ? supplier->NIMI : std::string();
            }
            DO3Raportti row;
            row.NIMI = supplierName;
            row.LUKU1 = line.Ostolista;
            row.TEKSTI1 = "Saap.lista";
            row.SUMMA2 = line.Maara;
            int32_t day = line.Toimpaiva;
            // A row without an arrival day is expected at its order day plus the product's
            // delivery days: day 45000 with 14 days gives 45014. With neither day known it stays
            // at day 0. DeliveryDays comes from BuildSales, which must have run for the same
            // product.
            if (day == 0 && line.Tilauspaiva != 0) day = line.Tilauspaiva + DeliveryDays;
            AddDayRow(row, day);
        }
        arrivals.ClearFilter();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
}

void TDR3Tuotetilver::BuildPurchases(int32_t productId, TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        TDB1AOstorivi rows(module, true);
        TDB1AOstotila headers(module, true);
        OpenIfClosed();
        BuildScope scope(*this);
        for (int phase : tdr3tuotetilver::kOpenPurchasePhases) {
            PhaseCode = phase;
            // Only the phase table changes from round to round; the header and row tables stay
            // open for both phases.
            TDB1AOstokeyt phases(module, true, PurchasePhaseTable(phase));
            AddPurchaseOrderRows(productId, phases, headers, rows);
        }
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
}

void TDR3Tuotetilver::Finish(const std::string& filter) {
    try {
        OpenIfClosed();
        // The balance needs the rows in day order, so this order is set before the walk and the
        // display order only after it.
        SetSortOrder(-1);
        for (KVLTable->First(); !KVLTable->Eof(); KVLTable->Next()) {
            // A stock of 10 with 4 going out gives 6, and a following arrival of 5 gives 11.
            // ProjectedStock itself is used up as the running value, so BuildSales must load it
            // again before another Finish.
            ProjectedStock = ProjectedStock - GetAmount(1) + GetAmount(2);
            SetAmount(3, ProjectedStock);
        }
        SetSortOrder(170);
        // Set only after the walk, because a filter would keep the hidden rows out of the balance.
        if (!filter.empty()) SetFilter(filter);
        // The fields are made anew by each opening.
        SetDecimals({{"SUMMA1", 2}, {"SUMMA2", 2}, {"SUMMA3", 2}});
        KVLTable->First();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
}
