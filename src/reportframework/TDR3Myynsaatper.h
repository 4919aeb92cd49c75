// The data of the receivables at a date: every sales invoice that was open at
// the cut-off day, with the amount open then, one row per invoice sorted by
// invoicing name and invoice number. No history is kept, so the amount is put
// back together from today's tables: the open phase row of an invoice open now
// and dated on or before the day, plus the payments booked after the day to
// invoices dated on or before it, plus the credit notes dated after the day
// that credit such an invoice (found through the credit note's first comment
// line "Hyvitys laskuun N / date"). Payments and credits are added into the
// invoice's row, so an invoice has one row and Total1 is the sum of the rows.
//
// Columns: LISTA the invoice's order list number, NIMI, LASKUNO, LASKUPAIVA,
// LASKUTUSKURSSI (5 decimals), LASKUSUMMA the open amount in euros, VALUUTTA
// "EUR", LUKU1 customer number, LUKU2 customer id.
//
// Errors: rows, payments, headers and comments that cannot be read or found
// are skipped. An error inside a step ends the build quietly with Built 0.
// GUI thread.
#pragma once

#include <cstdint>

#include "reportframework/TDR3Raportti.h"

class COB1Myynsuor;
class TDB1AMyynsuor;
class TDB1AMyynkomm;
class TKVL1Database;
struct MyynkeytRec;

class TDR3Myynsaatper : public TDR3Raportti {
  public:
    // The sort code of NIMI;LASKUNO.
    static constexpr int32_t kNameOrder = 1;

    explicit TDR3Myynsaatper(vcl::TComponent* owner);

    // The receivables at the day (its whole-day part; 0 builds nothing). The
    // caller empties the table first. Null module: the session's report database.
    void Build(double day, TKVL1Database* module = nullptr);
    void AddOpenRows(TDB1AMyynkeyt& open, TDB1AMyyntila& headers);
    void AddLaterPayments(TDB1AMyynsuor& payments, TDB1AMyynkeyt& open, TDB1AMyynkeyt& paid,
                          TDB1AMyyntila& headers, int32_t day);
    void AddCreditedInvoices(TDB1AMyynkeyt& paid, TDB1AMyyntila& headers, TDB1AMyynkomm& comments,
                             int32_t day);
    // One invoice's amount: the phase row's, or the payment's entry on the
    // receivables turned positive (markka turned into euros), added into the
    // invoice's row.
    void WriteRow(const COB1Myyntila& header, const MyynkeytRec& phase, const COB1Myynsuor* payment);

    // The invoice number a credit note's comment names: the text after
    // "laskuun" up to "/", trimmed; 0 when there is none.
    static int32_t CreditedInvoiceNumber(const std::string& comment);
};
