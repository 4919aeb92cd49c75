// The data of the sales invoice payments list: one report row per payment of
// MYYNSUOR that a filter text selects, with the amounts of its entry lines as
// stored (no conversion, no rounding), the account it was booked to and the
// paid invoice's name.
//
// Columns: LISTA the voucher's last six digits, RIVI the payment's running
// number in the build (vouchers that share their last six digits each keep
// their row), LASKUNO, NIMI, LASKUPAIVA booking date, SUMMA1 paid, SUMMA2
// cash discount, SUMMA3 interest, SUMMA4 other account amount, SUMMA5
// collection costs, SUMMA6 exchange difference, LUKU1 other credit account,
// LUKU2 the stored account code (+256 for euro), TEKSTI1 the account's name.
// Total2 to Total7 are the sums of SUMMA1 to SUMMA6 over the rows stored.
//
// Errors: a payment whose invoice header is gone is not listed. Any other
// error while the rows are written leaves Built 0, not shown. SumTotals
// raises vcl::Exception for a shown payment in another currency than the
// first one. GUI thread.
#pragma once

#include <string>

#include "reportframework/TDR3Raportti.h"

class TDB1AMyynsuor;
class TKVL1Database;

class TDR3Myynsuorluet : public TDR3Raportti {
  public:
    explicit TDR3Myynsuorluet(vcl::TComponent* owner);

    // The payments the filter (over MYYNSUOR's fields) selects; an empty filter
    // does nothing. The caller empties the table first. Null module: the
    // session's report database.
    void Build(const std::string& filter, TKVL1Database* module = nullptr);
    void AddPaymentRows(TDB1AMyynsuor& payments, TDB1AMyyntila& headers);
    // Total2 to Total7 over the rows shown, each amount to cents; throws
    // "Suoritus laskuun N\neri valuutassa kuin muut" at the first row whose
    // currency differs from the first row's, the totals holding the rows up to it.
    void SumTotals();

  private:
    void ApplyDisplayFormats();
};
