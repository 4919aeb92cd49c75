/*
 * Turns each invoice that ForEachInvoice delivers into one report row. FillRow derives everything
 * that comes from the order header and uses no state of the report; Build adds the customer group
 * code and stores the row. One CustomerGroupCodes serves the whole build, so a customer with many
 * invoices is not searched for again each time.
 */
#include "reportframework/TDR3Myynlaskutus.h"

#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "reportframework/TDR3Myynmyynti.h"

namespace tdr3myynlaskutus {

// Freight without VAT in euro; the rate of a euro document is the markka factor itself.
double FreightWithoutVat(const COB1Myyntila& header) {
    if (IsZeroAtDecimals(header.Toimkulut, 2)) return 0;
    // Takes the VAT out of a gross amount: 12.40 at 24 percent is 12.40 / 1.24 = 10.00.
    double freight = header.Toimkulut / ((100 + header.Alvpros) * 0.01);
    const double rate = RoundTo(header.Laskutuskurssi, 5);
    // A zero rate leaves the freight unconverted. The tolerance is there because equal rates may
    // differ in their last binary digits.
    if (!IsZeroAtDecimals(rate, 5) && std::fabs(rate - MarkkaFactor) > 1e-9)
        freight = freight * rate / MarkkaFactor;
    return freight;
}

}  // namespace tdr3myynlaskutus

TDR3Myynlaskutus::TDR3Myynlaskutus(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Myynlaskutus::FillRow(DO3Raportti& row, const COB1Myyntila& header, int32_t lista) {
    row.Clear();
    row.LISTA = lista;
    row.LASKUNO = header.Laskunumero;
    row.LASKUPAIVA = header.Laskupaiva;
    row.VALUUTTA = "EUR";
    row.LUKU2 = header.Laskuasnum;
    row.NIMI = header.Laskunimi;
    row.TEKSTI1 = header.Myyja;
    row.FromSalesInvoice(header);
    row.SUMMA3 = tdr3myynlaskutus::FreightWithoutVat(header);
    // Needs the sums from FromSalesInvoice and the freight set just above, so it comes last. Sales
    // of 110 with freight of 10 set the margin against 100.
    row.SUMMA2 =
        IsZeroAtDecimals(row.LASKUSUMMA, 2) ? 0 : MarginPercent(row.SUMMA1, row.LASKUSUMMA - row.SUMMA3);
}

void TDR3Myynlaskutus::Build(const std::string& phaseFilter, TKVL1Database* module) {
    if (phaseFilter.empty()) return;
    Built = 0;
    try {
        CustomerGroupCodes groups;
        DO3Raportti& row = *RowObject;
        ForEachInvoice(phaseFilter, module, [&](int32_t lista, const COB1Myyntila& header) {
            FillRow(row, header, lista);
            row.LUKU1 = groups.Of(header.Laskuasnum);
            Insert(&row);
        });
        Built = 1;
        SetSortOrder(180);
        SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA1", 2}, {"SUMMA3", 2}, {"SUMMA2", 1}});
    } catch (const std::exception& error) {
        // An empty message was shown already by the table frame.
        if (*error.what() != '\0') ShowError(0, error.what());
        Built = 0;
    }
}
