/*
 * Copies the purchase invoice payments of a period into report rows, keeping the paid amounts in
 * Total2 and the cash discounts in Total3. Build opens the payments and the order headers and
 * hands them to AddPaymentRows, which throws at a payment in a second currency. Exceptions caught
 * in Build end in Abandon, so a failure leaves no partial list behind. The views filter the stored
 * rows and take both totals again from what is left.
 */
#include "reportframework/TDR3Ostosuorluet.h"

#include <cmath>
#include <exception>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Ostosuor.h"
#include "data/TDB3Ostosuor.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"

namespace tdr3ostosuorluet {
namespace {

// Payments are in euro unless bit 0 of LISATIETO marks them in markka.
std::string PaymentCurrency(const DO3Ostosuor& payment) {
    return CurrencyCode(payment.Lisatieto & 1 ? 1 : 0);
}

}  // namespace
}  // namespace tdr3ostosuorluet

TDR3Ostosuorluet::TDR3Ostosuorluet(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Ostosuorluet::AddPaymentRows(TDB3Ostosuor& payments, TDB1AOstotila& headers) {
    DO3Ostosuor payment;
    COB1Ostotila header;
    DO3Raportti& row = *RowObject;
    vcl::TDataSet& table = *payments.KVLTable;
    table.First();
    // An empty period returns without an exception, so Build still sets Built to 1 over an empty
    // list.
    if (table.Eof() || payments.ReadInto(&payment) != 0) return;
    const int16_t listCurrency = payment.Lisatieto & 1;
    // The loop starts on the record just read for its currency and reads it again, so the first
    // payment gets its row too.
    for (; !table.Eof(); table.Next()) {
        row.Clear();
        if (payments.ReadInto(&payment) != 0) continue;
        row.LISTA = payment.TOSITE;
        if ((payment.Lisatieto & 1) != listCurrency) {
            // The message is shown here because Build catches the exception below and does not
            // pass its text on.
            ShowError(
                0, "Suoritus laskuun " + std::to_string(payment.OMALASKUNO) + "\neri valuutassa kuin muut");
            throw vcl::Exception("eri valuutassa kuin muut");
        }
        row.LASKUNO = payment.OMALASKUNO;
        row.LASKUPAIVA = payment.MAKSUPAIVA;
        row.SUMMA1 = payment.MAKSETTU;
        row.SUMMA2 = payment.KASSAALEN;
        row.LUKU1 = payment.OSTOLISTA;
        row.LUKU2 = payment.PANKKITILI;
        row.TEKSTI1 = AccountTypeName(int16_t(payment.PANKKITILI), 1);
        row.TEKSTI2 = tdr3ostosuorluet::PaymentCurrency(payment);
        Total2 += payment.MAKSETTU;
        Total3 += payment.KASSAALEN;
        if (headers.FindKey(payment.OSTOLISTA) && headers.ReadCurrent(&header) == 0)
            row.NIMI = header.Toimittajanimi;
        Insert(&row);
    }
    KVLTable->First();
}

void TDR3Ostosuorluet::Abandon() {
    Built = 0;
    Total2 = 0;
    Total3 = 0;
    if (KVLTable->Active()) EmptyTable();
}

void TDR3Ostosuorluet::Build(double start, double end, TKVL3Database* database, TKVL1Database* module) {
    const std::string filter =
        reportfilters::DayRangeFilter("MAKSUPAIVA", std::floor(start), std::floor(end));
    // Opened before the filter is tested, since Abandon empties the table only when it is active.
    OpenIfClosed();
    if (filter.empty()) {
        Abandon();
        return;
    }
    Total2 = 0;
    Total3 = 0;
    if (database == nullptr) database = SessionDatabase();
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        // Declared first, so it is destroyed last: the source tables are closed before the report
        // table is shared again. Both are done before the catch block calls Abandon.
        BuildScope scope(*this);
        TDB3Ostosuor payments(database, 1);
        payments.SetFilter(filter);
        TDB1AOstotila headers(module, true);
        AddPaymentRows(payments, headers);
        payments.ClearFilter();
        Built = 1;
    } catch (const std::exception&) {
        Abandon();
    }
}

void TDR3Ostosuorluet::ShowOnly(const std::string& filter) {
    if (filter.empty())
        ClearFilter();
    else
        SetFilter(filter);
    Total2 = SumField("SUMMA1");
    Total3 = SumField("SUMMA2");
}

void TDR3Ostosuorluet::FilterAll() {
    ShowOnly("");
}

void TDR3Ostosuorluet::FilterByAccount(int accountCode) {
    // A code outside 0 to 5 leaves the present view and its totals unchanged.
    if (accountCode < 0 || accountCode > kLastFilteredAccount) return;
    ShowOnly("(Luku2 = " + std::to_string(accountCode) + ")");
}
