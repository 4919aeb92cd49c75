/*
 * Lists the customer payments that a filter selects and sums them in two ways. Build walks the
 * payments, joins each to its invoice header for the name, and adds the stored amounts to the
 * totals as the rows are inserted. SumTotals works later from the report table alone, rounding
 * each amount to cents and checking that the rows share one currency. The two meet in LUKU2, where
 * AddPaymentRows packs the currency flag that SumTotals reads back.
 */
#include "reportframework/TDR3Myynsuorluet.h"

#include <exception>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"

namespace tdr3myynsuorluet {
namespace {

// The remainder by this keeps the last six digits: voucher 12345678 is listed as 345678.
constexpr int32_t kPaymentListVoucherDigits = 1000000;

}  // namespace
}  // namespace tdr3myynsuorluet

TDR3Myynsuorluet::TDR3Myynsuorluet(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Myynsuorluet::ApplyDisplayFormats() {
    if (!KVLTable->Active()) return;
    for (const char* name : {"SUMMA1", "SUMMA2", "SUMMA3", "SUMMA4", "SUMMA5", "SUMMA6"})
        if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField(name)))
            field->DisplayFormat = DecimalFormat(2);
    if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField("LUKU1")))
        field->DisplayFormat = "#";
}

void TDR3Myynsuorluet::AddPaymentRows(TDB1AMyynsuor& payments, TDB1AMyyntila& headers) {
    COB1Myynsuor payment;
    COB1Myyntila header;
    DO3Raportti& row = *RowObject;
    legacydb::TTable& table = *payments.KVLTable;
    int32_t running = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        if (payments.ReadCurrent(&payment) != 0 || !headers.FindKey(payment.Myyntilista) ||
            headers.ReadCurrent(&header) != 0)
            continue;
        row.Clear();
        row.LISTA = payment.Tosite % tdr3myynsuorluet::kPaymentListVoucherDigits;
        // Counted after the skips above, so an unlisted payment leaves no gap; a row that fails to
        // insert does leave one.
        row.RIVI = ++running;
        row.LASKUNO = payment.Laskuno;
        row.NIMI = header.Laskunimi;
        row.LASKUPAIVA = payment.Kirjauspaiva;
        row.SUMMA1 = payment.Maksettu;
        row.SUMMA2 = payment.Kassaalen;
        row.SUMMA3 = payment.Korko;
        row.SUMMA4 = payment.Muukreditsumma;
        row.SUMMA5 = payment.Perintakulut;
        row.SUMMA6 = payment.Kurssiero;
        row.LUKU1 = payment.Muukredittili;
        // The flag is 256, so account 3 is stored as 3 in markka and 259 in euro. This holds as
        // long as the account codes themselves stay below 256.
        row.LUKU2 = payment.Pankkitili + (payment.Euro != 0 ? kEuroFlag : 0);
        row.TEKSTI1 = AccountTypeName(payment.Pankkitili, 0);
        if (Insert(&row) != 0) continue;
        Total2 += row.SUMMA1;
        Total3 += row.SUMMA2;
        Total4 += row.SUMMA3;
        Total5 += row.SUMMA4;
        Total6 += row.SUMMA5;
        Total7 += row.SUMMA6;
    }
}

void TDR3Myynsuorluet::Build(const std::string& filter, TKVL1Database* module) {
    // Returns before anything is reset, so Built and the totals keep the values of the build
    // before.
    if (filter.empty()) return;
    Total2 = Total3 = Total4 = Total5 = Total6 = Total7 = 0;
    Built = 1;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    try {
        BuildScope scope(*this);
        TDB1AMyyntila headers(module, true);
        TDB1AMyynsuor payments(module, true);
        payments.SetFilter(filter);
        AddPaymentRows(payments, headers);
        payments.ClearFilter();
    } catch (const std::exception&) {
        Built = 0;
    }
    // Runs after a failed build too, so that rows stored before the error are shown in the same
    // formats.
    ApplyDisplayFormats();
    if (KVLTable->Active()) KVLTable->First();
}

void TDR3Myynsuorluet::SumTotals() {
    Total2 = Total3 = Total4 = Total5 = Total6 = Total7 = 0;
    vcl::TDataSet& table = *KVLTable;
    if (!table.Active()) return;
    table.First();
    // An empty table has no row to read the currency from; the 0 is then never compared, as the
    // loop does not run.
    const int32_t firstCurrency = table.Eof() ? 0 : (table.FieldByName("LUKU2")->AsInteger() & kEuroFlag);
    for (; !table.Eof(); table.Next()) {
        // Rounding row by row makes the sum agree with the cents on screen: two amounts of 10.004
        // give 20.00 here, while Build totals them as 20.008.
        auto amount = [&table](const char* name) { return RoundTo(table.FieldByName(name)->AsFloat(), 2); };
        Total2 += amount("SUMMA1");
        Total3 += amount("SUMMA2");
        Total4 += amount("SUMMA3");
        Total5 += amount("SUMMA4");
        Total6 += amount("SUMMA5");
        Total7 += amount("SUMMA6");
        // Tested after the additions, so the totals include the row that raises the error, and the
        // table is left standing on it.
        if ((table.FieldByName("LUKU2")->AsInteger() & kEuroFlag) != firstCurrency)
            throw vcl::Exception("Suoritus laskuun " +
                                 std::to_string(table.FieldByName("LASKUNO")->AsInteger()) +
                                 "\neri valuutassa kuin muut");
    }
    table.First();
}
