// The data of the report "Asiakkaan maksukäyttäytyminen": one row per payment
// of MYYNSUOR that a filter text selects and whose order header exists, with
// the invoice total and currency as stored, the amount paid and its currency,
// the net due date, the payment date and the days paid before (positive) or
// after (negative) the due date. Total3 is the average of those days over the
// rows stored; a payment of an invoice without a due date counts with 0 days.
//
// Columns: LISTA the running number from 1, RIVI 0, LASKUNO, LASKUSUMMA,
// VALUUTTA ("FIM" when the order has none), SUMMA1, TEKSTI1 ("EUR" or "FIM"),
// LASKUPAIVA the net due date, PAIVA1 the payment date, LUKU1 the days.
// Rows in invoice-number order.
//
// Errors: payments whose record or order header cannot be read are left out
// and not averaged; any other error leaves Built 0, not shown. GUI thread.
#pragma once

#include <string>

#include "reportframework/TDR3Raportti.h"

class TDB1AMyynsuor;
class TKVL1Database;

class TDR3Asiakmakayt : public TDR3Raportti {
  public:
    explicit TDR3Asiakmakayt(vcl::TComponent* owner);

    // The payments the filter (over MYYNSUOR's fields) selects; an empty filter
    // touches nothing. The caller empties the table first. Null module: the
    // session's report database.
    void Build(const std::string& filter, TKVL1Database* module = nullptr);
    void AddPaymentRows(TDB1AMyynsuor& payments, TDB1AMyyntila& headers);
};
