/*
 * Rebuilds what customers owed at the end of a past day from the tables of today. Build runs three
 * steps in a fixed order: invoices open now, payments booked after the day, and credit notes dated
 * after it. Each step ends in WriteRow, which adds a positive amount to the row of the invoice and
 * to Total1. Built works as the gate between the steps: it is 1 only when the step before ended
 * without an exception, so a failure skips the rest.
 */
#include "reportframework/TDR3Myynsaatper.h"

#include <cmath>
#include <exception>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/TFields.h"
#include "reportframework/ReportFilters.h"

namespace tdr3myynsaatper {
namespace {

// The Laskulaji value by which Build picks the credit notes out of the paid phase table.
constexpr int16_t kCreditNoteKind = 2;

}  // namespace
}  // namespace tdr3myynsaatper

TDR3Myynsaatper::TDR3Myynsaatper(vcl::TComponent* owner) : TDR3Raportti(owner) {}

// From "Hyvitys laskuun 1234 / date" the word is found at 8 and the slash at 21, so the six
// characters from 15, " 1234 ", are cut out and trimmed to 1234. The search is case-sensitive and
// takes the first slash of the whole text, so a slash ahead of the word gives 0.
int32_t TDR3Myynsaatper::CreditedInvoiceNumber(const std::string& comment) {
    const size_t word = comment.find("laskuun");
    const size_t slash = comment.find('/');
    if (word == std::string::npos || slash == std::string::npos || slash < word + 7) return 0;
    std::string number = comment.substr(word + 7, slash - (word + 7));
    const size_t first = number.find_first_not_of(' ');
    const size_t last = number.find_last_not_of(' ');
    if (first == std::string::npos) return 0;
    number = number.substr(first, last - first + 1);
    try {
        size_t used = 0;
        const long value = std::stol(number, &used);
        // stol stops quietly at the first character that is no digit, so "12a" would pass as 12;
        // comparing the used length with the whole length turns it into 0. Text without a leading
        // number, or too large for long, throws and also ends as 0.
        return used == number.size() ? int32_t(value) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void TDR3Myynsaatper::WriteRow(const COB1Myyntila& header, const MyynkeytRec& phase,
                               const COB1Myynsuor* payment) {
    DO3Raportti& row = *RowObject;
    row.Clear();
    row.LISTA = phase.Lista;
    row.NIMI = header.Laskunimi;
    row.LASKUNO = header.Laskunumero;
    row.LASKUPAIVA = header.Laskupaiva;
    row.LASKUTUSKURSSI = RoundTo(header.Laskutuskurssi, 5);
    row.LUKU1 = header.Laskuasnum;
    row.LUKU2 = phase.LaskuasID;
    row.VALUUTTA = "EUR";
    // A header without an invoice number gives no row and adds nothing to Total1.
    if (row.LASKUNO == 0) return;
    if (payment == nullptr) {
        row.LASKUSUMMA = phase.Laskusumma;
    } else {
        // A payment is entered on the receivables as a negative amount, so the sign is turned to
        // add it back. Markka entries are divided before the rounding: -594.57 markka becomes
        // 100.00 euros.
        row.LASKUSUMMA = -payment->Myyntisaatava;
        if (payment->Euro == 0) row.LASKUSUMMA /= MarkkaPerEuro;
    }
    row.LASKUSUMMA = RoundTo(row.LASKUSUMMA, 2);
    // Payments and credits go into the invoice's own row.
    if (AddIntoRow(row, 1) == 0) Total1 += row.LASKUSUMMA;
}

// Does not test the day itself; it relies on the invoice date filter that Build has set on the
// open table.
void TDR3Myynsaatper::AddOpenRows(TDB1AMyynkeyt& open, TDB1AMyyntila& headers) {
    MyynkeytRec rec{};
    COB1Myyntila header;
    legacydb::TTable& table = *open.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        if (open.ReadRec(&rec, 0) != 0 || !headers.FindKey(rec.Lista) || headers.ReadCurrent(&header) != 0)
            continue;
        WriteRow(header, rec, nullptr);
    }
}

// The filter on payments covers only their booking day, so the invoice date is tested here against
// the header. With day 100, a payment booked on 105 counts for an invoice dated 90 but not for one
// dated 101.
void TDR3Myynsaatper::AddLaterPayments(TDB1AMyynsuor& payments, TDB1AMyynkeyt& open, TDB1AMyynkeyt& paid,
                                       TDB1AMyyntila& headers, int32_t day) {
    COB1Myynsuor payment;
    COB1Myyntila header;
    MyynkeytRec rec{};
    legacydb::TTable& table = *payments.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        if (payments.ReadCurrent(&payment) != 0 || !headers.FindKey(payment.Myyntilista) ||
            headers.ReadCurrent(&header) != 0 || header.Laskupaiva > day)
            continue;
        // A fully paid invoice is found in the paid table, a partly paid one still in the open
        // table. The record is then read from the table where Locate succeeded, as that one stands
        // on the right row.
        TDB1AMyynkeyt* phases = paid.Locate("Lista", payment.Myyntilista)   ? &paid
                                : open.Locate("Lista", payment.Myyntilista) ? &open
                                                                            : nullptr;
        if (phases == nullptr || phases->ReadRec(&rec, 0) != 0) continue;
        WriteRow(header, rec, &payment);
    }
}

void TDR3Myynsaatper::AddCreditedInvoices(TDB1AMyynkeyt& paid, TDB1AMyyntila& headers,
                                          TDB1AMyynkomm& comments, int32_t day) {
    MyynkeytRec rec{};
    COB1Myyntila credited;
    COB1Kommrivi comment;
    legacydb::TTable& table = *paid.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        if (paid.ReadRec(&rec, 0) != 0) continue;
        comments.SetRangeInt(rec.Lista);
        comments.KVLTable->First();
        const bool hasComment = !comments.KVLTable->Eof() && comments.ReadCurrent(&comment) == 0;
        comments.KVLTable->CancelRange();
        if (!hasComment) continue;
        const int32_t number = CreditedInvoiceNumber(comment.Teksti);
        if (number == 0 || !headers.Locate("Laskunumero", number) || headers.ReadCurrent(&credited) != 0)
            continue;
        // The credit note's record is turned into one for the invoice it credits: with the
        // invoice's list number WriteRow adds to that invoice's row, and the absolute value makes
        // a credit of -50 raise the open amount by 50.
        rec.Lista = credited.Myyntilista;
        rec.Laskusumma = std::fabs(rec.Laskusumma);
        // The number comes from free text, so the customer must match too before an amount is
        // added to the invoice found.
        if (credited.Laskuasnum == rec.Laskuasnum && credited.Laskupaiva <= day)
            WriteRow(credited, rec, nullptr);
    }
}

void TDR3Myynsaatper::Build(double day, TKVL1Database* module) {
    Built = 0;
    // The time of day is dropped, so 45000.75 counts as day 45000. Day 0 returns with Built 0 but
    // leaves Total1 and the table as they were.
    const int32_t cutOff = int32_t(std::floor(day));
    if (cutOff == 0) return;
    Total1 = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    SetSortOrder(-1);
    const std::string date = reportfilters::FilterDate(cutOff);
    {
        BuildScope scope(*this);
        TDB1AMyyntila headers(module, true);
        TDB1AMyynsaat open(module, true);
        try {
            open.SetFilter("(Laskupaiva <= '" + date + "')");
            AddOpenRows(open, headers);
            // The payments step searches this same table by list number, so it gets it without the
            // date filter.
            open.ClearFilter();
            Built = 1;
        } catch (const std::exception&) {
            Built = 0;
        }
        if (Built == 1) {
            TDB1AMyynmaks paid(module, true);
            try {
                Built = 0;
                TDB1AMyynsuor payments(module, true);
                // Strictly after the day: a payment booked on the day itself has already lowered
                // the debt, while an invoice dated on the day is included.
                payments.SetFilter("(Kirjauspaiva > '" + date + "')");
                AddLaterPayments(payments, open, paid, headers, cutOff);
                payments.ClearFilter();
                Built = 1;
            } catch (const std::exception&) {
                Built = 0;
            }
            if (Built == 1) {
                try {
                    Built = 0;
                    TDB1AMyynkomm comments(module, true);
                    // This filter must come after the payments step, which looks up ordinary paid
                    // invoices in the same table and would no longer find them.
                    paid.SetFilter("(Laskupaiva > '" + date + "') AND (Laskulaji = " +
                                   std::to_string(tdr3myynsaatper::kCreditNoteKind) + ")");
                    AddCreditedInvoices(paid, headers, comments, cutOff);
                    paid.ClearFilter();
                    Built = 1;
                } catch (const std::exception&) {
                    Built = 0;
                }
            }
        }
    }
    // Name order is set only after a complete build; a failed one keeps the order set before the
    // steps.
    if (Built == 1) SetSortOrder(kNameOrder);
    if (!KVLTable->Active()) return;
    // Euros and cents, whole euros too, as the other reports' money columns.
    if (auto* amount = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField("LASKUSUMMA")))
        amount->DisplayFormat = DecimalFormat(2);
    KVLTable->First();
}
