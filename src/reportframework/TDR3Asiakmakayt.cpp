/*
 * Joins the selected payments to their order headers and stores how many days before or after the
 * due date each was paid. Build opens the tables and sets the filter; AddPaymentRows does the
 * walk, inserts the rows and leaves the average in Total3.
 */
#include "reportframework/TDR3Asiakmakayt.h"

#include <cstdint>
#include <exception>

#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"

TDR3Asiakmakayt::TDR3Asiakmakayt(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Asiakmakayt::AddPaymentRows(TDB1AMyynsuor& payments, TDB1AMyyntila& headers) {
    COB1Myynsuor payment;
    COB1Myyntila header;
    DO3Raportti& row = *RowObject;
    legacydb::TTable& table = *payments.KVLTable;
    int32_t count = 0;
    int64_t daySum = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        payment.Clear();
        // The order of the tests matters: the payment must be read before its Myyntilista can be
        // looked up, and FindKey must find the header before ReadCurrent fetches it.
        if (payments.ReadCurrent(&payment) != 0 || !headers.FindKey(payment.Myyntilista) ||
            headers.ReadCurrent(&header) != 0)
            continue;
        row.Clear();
        // The count grows only after a successful insert, so a row that fails leaves no gap and
        // its number is used again.
        row.LISTA = count + 1;
        row.RIVI = 0;
        row.LASKUNO = payment.Laskuno;
        row.LASKUSUMMA = header.Tilausyht;
        row.VALUUTTA = header.Valuutta.empty() ? "FIM" : header.Valuutta;
        row.SUMMA1 = payment.Maksettu;
        row.TEKSTI1 = payment.Euro != 0 ? "EUR" : "FIM";
        row.LASKUPAIVA = header.Nettopaiva;
        row.PAIVA1 = payment.Maksupaiva;
        // Due on day 45030 and paid on 45025 gives 5, paid on 45033 gives -3. Without a due date
        // the 0 from Clear stays.
        if (header.Nettopaiva != 0) row.LUKU1 = header.Nettopaiva - payment.Maksupaiva;
        // Only what is listed is averaged.
        if (Insert(&row) != 0) continue;
        ++count;
        daySum += row.LUKU1;
    }
    // The cast avoids integer division: 5 and -2 days over two rows average 1.5.
    Total3 = count == 0 ? 0 : static_cast<double>(daySum) / count;
}

void TDR3Asiakmakayt::Build(const std::string& filter, TKVL1Database* module) {
    if (filter.empty()) return;
    Built = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    // Stands outside the try, so an exception from opening the table reaches the caller, with
    // Built already 0.
    OpenIfClosed();
    try {
        {
            BuildScope scope(*this);
            TDB1AMyyntila headers(module, true);
            TDB1AMyynsuor payments(module, true);
            payments.SetFilter(filter);
            AddPaymentRows(payments, headers);
            payments.ClearFilter();
        }
        Built = 1;
        SetSortOrder(180);
        SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA1", 2}});
    } catch (const std::exception&) {
        Built = 0;
    }
    if (KVLTable->Active()) KVLTable->First();
}
