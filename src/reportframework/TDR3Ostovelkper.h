// The data of the accounts payable at a date: every purchase invoice that was
// open at the cut-off day, one row per purchase order with the amount open
// then, sorted by supplier name and invoice number. No history is kept, so the
// amount is put back together from today's tables: the open amount of an
// invoice still in OSTOVELK and dated on or before the day, plus every payment
// of OSTOSUOR dated after the day to an invoice dated on or before it (also
// when the invoice is paid by now and stands in OSTOMAKS). Payments are added
// into the invoice's row; Total1 is the sum of the rows.
//
// Columns: LISTA order number, NIMI supplier, LASKUNO internal invoice number,
// LASKUPAIVA, LASKUSUMMA the open amount in euros, LASKUTUSKURSSI (5
// decimals), VALUUTTA "EUR", LUKU1 supplier number, LUKU2 delivery id,
// TEKSTI1 the supplier's invoice number.
//
// Errors: phase rows, payments and headers that cannot be read or found are
// skipped. An error inside a pass ends the build quietly with Built 0. GUI
// thread.
#pragma once

#include <cstdint>

#include "reportframework/TDR3Raportti.h"

class COB1Ostokeyt;
class DO3Ostosuor;
class TDB3Ostosuor;
class TKVL1Database;
class TKVL3Database;

class TDR3Ostovelkper : public TDR3Raportti {
  public:
    // The sort code of NIMI;LASKUNO.
    static constexpr int32_t kNameOrder = 1;

    explicit TDR3Ostovelkper(vcl::TComponent* owner);

    // The payables at the day (its whole-day part; 0 builds nothing). The
    // caller empties the table first. Null databases: the session's.
    void Build(double day, TKVL3Database* database = nullptr, TKVL1Database* module = nullptr);
    void AddOpenInvoices(TDB1AOstokeyt& open, TDB1AOstotila& headers);
    void AddLaterPayments(TDB3Ostosuor& payments, TDB1AOstokeyt& open, TDB1AOstokeyt& paid,
                          TDB1AOstotila& headers, int32_t day);
    // One invoice's amount: the phase row's open amount, or what the payment
    // settled of the payable (markka turned into euros), added into its row.
    void AddPayableRow(const COB1Ostotila& header, const COB1Ostokeyt& phase, const DO3Ostosuor* payment);
};
