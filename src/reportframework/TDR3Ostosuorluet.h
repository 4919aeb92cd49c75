// The data of the purchase invoice payments list: one report row per payment
// of OSTOSUOR dated in a period, with the amount paid, the cash discount, the
// account it was paid from and the supplier of the paid purchase order. One
// list holds one currency: a payment in another currency than the first one
// ends the build with "Suoritus laskuun N\neri valuutassa kuin muut" shown and
// an empty list. The account views show the payments of one account code, and
// each view sets Total2 and Total3 to the sums over the rows it shows.
//
// Columns: LISTA voucher, LASKUNO own invoice number, NIMI supplier name
// (empty when the order header is gone), LASKUPAIVA payment date, SUMMA1
// paid, SUMMA2 cash discount, LUKU1 purchase order number, LUKU2 account code
// 0..6, TEKSTI1 the account's name, TEKSTI2 "FIM" or "EUR".
//
// Errors: a payment that cannot be read is skipped. Any error while the build
// runs leaves an empty list with Built 0 and zero totals. GUI thread.
#pragma once

#include <cstdint>

#include "reportframework/TDR3Raportti.h"

class TDB3Ostosuor;
class TKVL1Database;
class TKVL3Database;

class TDR3Ostosuorluet : public TDR3Raportti {
  public:
    static constexpr int32_t kInvoiceNumberOrder = 180;
    // Account codes 0..3 bank accounts, 4 cash, 5 the other credit account.
    static constexpr int kLastFilteredAccount = 5;

    explicit TDR3Ostosuorluet(vcl::TComponent* owner);

    // The payments dated from start to end (whole days, 0 = open); without
    // either date the list is emptied and not built. The caller empties the
    // table first. Null databases: the session's.
    void Build(double start, double end, TKVL3Database* database = nullptr, TKVL1Database* module = nullptr);
    void AddPaymentRows(TDB3Ostosuor& payments, TDB1AOstotila& headers);

    void FilterAll();
    // The payments of one account code, 0 to 5.
    void FilterByAccount(int accountCode);

  private:
    void ShowOnly(const std::string& filter);
    void Abandon();
};
