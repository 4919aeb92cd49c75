// "&Maksata laskut": the posting of the pending payments, one transaction each.
#include <QApplication>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Sidosdet.h"
#include "forms/ListCommands.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMaksarki.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "sales/ledger/TLPxMyynmaks.h"

namespace tlpxmyynmaks_post {

constexpr int32_t kInterestListSeries = 13;
constexpr int32_t kVoucherYearBase = 100;
constexpr int32_t kVoucherDigits = 1000000;
// MyyjaID of an interest receivable: the payment day counted from 1 January of year 1.
constexpr int32_t kDayNumberOffset = 693594;
constexpr const char* kInterestTable = "KORKSAAT";

// Amounts are doubles, so zero means at most half a cent either way: 0.004 gives 0.4 and counts as
// zero, 0.01 gives 1 and does not. The sign does not matter.
bool IsZeroCents(double value) {
    return std::fabs(value * 100.0) <= 0.5;
}

// Puts the booking year in front of the voucher number: voucher 57 booked in 2024 gives (100 + 24)
// * 1000000 + 57 = 124000057. The voucher must stay below 1000000, or it would run into the year.
// The largest prefix, 1099, still fits in 32 bits.
int32_t VoucherWithYear(int32_t voucher, int32_t bookingDay) {
    int year = 0, month = 0, day = 0;
    vcl::DecodeDate(bookingDay, year, month, day);
    return (kVoucherYearBase + year % 1000) * kVoucherDigits + voucher;
}

std::string PostedInvoiceText(int32_t invoice) {
    return std::to_string(invoice);
}

// Must run before the frame is opened. Without a table name the frame keeps the one it was built
// with.
template <class Frame>
void Attach(Frame& frame, legacydb::TTable& like, const std::string& tableName = "") {
    frame.KVLTable->SetSessionName(like.SessionName());
    frame.KVLTable->SetDatabaseName(like.DatabaseName());
    if (!tableName.empty()) frame.KVLTable->SetTableName(tableName);
}

}  // namespace tlpxmyynmaks_post

// The frames of one run, on the session and database of the window's table so that
// one transaction covers them all.
struct TLPxMyynmaks::PostingTables {
    explicit PostingTables(legacydb::TTable& pendingTable)
        : pending(&pendingTable),
          payments(nullptr, false),
          receivables(nullptr, false, SalesPhaseTable(kPhaseReceivable)),
          paid(nullptr, false, SalesPhaseTable(kPhasePaid)),
          headers(nullptr, false),
          interest(nullptr, false, tlpxmyynmaks_post::kInterestTable),
          archive(pendingTable) {
        using tlpxmyynmaks_post::Attach;
        Attach(payments, pendingTable);
        Attach(receivables, pendingTable, SalesPhaseTable(kPhaseReceivable));
        Attach(paid, pendingTable, SalesPhaseTable(kPhasePaid));
        Attach(headers, pendingTable);
        Attach(interest, pendingTable, tlpxmyynmaks_post::kInterestTable);
        // Interest receivables are kept only once some payment was late.
        if (!interest.KVLTable->Exists()) interest.KVLTable->CreateTable();
        // Opened only now, when each frame has its session, database and table name.
        for (TKVL1AFRTable* frame :
             std::initializer_list<TKVL1AFRTable*>{&payments, &receivables, &paid, &headers, &interest})
            frame->Open();
    }

    // The one list of tables for both the transaction and the clean-up after a failure. A table
    // that posting starts to write must be added here, or its changes fall outside both.
    std::vector<legacydb::TTable*> All() {
        return {pending,          payments.KVLTable, receivables.KVLTable, paid.KVLTable,
                headers.KVLTable, interest.KVLTable, archive.KVLTable};
    }

    // Belongs to the window, not to this struct, and must outlive it; its current row is the
    // payment being posted.
    legacydb::TTable* pending;
    TDB1AMyynsuor payments;
    TDB1AMyynkeyt receivables;
    TDB1AMyynkeyt paid;
    TDB1AMyyntila headers;
    TDB1AMyynkeyt interest;
    // The archive ids of bank payments follow their payment to its posted voucher.
    TDB1AMaksarki archive;
};

void TLPxMyynmaks::MenuTMaksataClick(QObject*) {
    PostPayments();
}

// Looks through the whole batch before anything is posted, so a single payment with a difference
// of a cent or more holds back all of them.
bool TLPxMyynmaks::CheckDifferences() {
    bool clean = true;
    // The walk uses the window's own cursor, so it is framed by WithBookmark calls: 1 after a
    // complete or failed walk, 3 when it stopped at a row with a difference.
    WithBookmark(0);
    try {
        for (TableForm->First(); !TableForm->Eof(); TableForm->Next()) {
            if (!tlpxmyynmaks_post::IsZeroCents(TableForm->FieldByName("Erotus")->AsFloat())) {
                clean = false;
                break;
            }
        }
    } catch (const std::exception&) {
        WithBookmark(1);
        throw;
    }
    if (clean) {
        WithBookmark(1);
        return true;
    }
    // Read while the cursor still stands on the row that stopped the walk.
    const std::string invoice =
        tlpxmyynmaks_post::PostedInvoiceText(TableForm->FieldByName("Laskuno")->AsInteger());
    WithBookmark(3);
    ShowError(0, "Laskussa " + invoice + " on maksuerotusta");
    return false;
}

int TLPxMyynmaks::PostPayments() {
    if (ListIsEmpty(TableForm.get())) return 0;
    if (!CheckDifferences()) return 1;
    int result = 0;
    // The loop moves and deletes rows in the table the list shows, so the controls are detached
    // for the run. Errors are caught below so that they and the cursor are restored afterwards.
    TableForm->DisableControls();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PostingTables tables(*TableForm);
        TableForm->First();
        while (!TableForm->Eof() && !TableForm->IsEmpty()) {
            // A payment without an invoice ends the run and stays in the batch.
            if (TableForm->FieldByName("Laskuno")->AsInteger() == 0) break;
            result = PostCurrent(tables);
            if (result != 0) break;
            // The posted row has been deleted, so the next payment is again the first one. Each
            // round removes one row, which is what brings the loop to its end.
            TableForm->First();
        }
    } catch (const std::exception& error) {
        // A table that would not open has been reported by its frame already.
        if (*error.what() != '\0') ShowError(0, error.what());
        result = 1;
    }
    TableForm->EnableControls();
    QApplication::restoreOverrideCursor();
    UpdateMenus();
    UpdateTotals();
    return result;
}

// Works on the current row of TableForm, which must stay current until it is deleted near the end.
// The posted row is written first, then the receivable, the interest and the archive id; the
// pending row goes last before the commit.
int TLPxMyynmaks::PostCurrent(PostingTables& tables) {
    using namespace tlpxmyynmaks_post;
    LaskmaksRecord payment{};
    {
        // Read in a block of its own, so the frame is gone before the transaction begins. From
        // here on the posting uses this copy.
        TDB1ALaskmaks frame(TableForm.get());
        if (frame.ReadRec(payment, 0) != 0) return 1;
    }
    const std::string invoice = PostedInvoiceText(payment.Laskuno);
    const bool interest = !IsZeroCents(payment.Korkosumma);
    std::string failure;
    try {
        // The interest list number is taken inside: a posting that fails gives it back.
        LegacyTransaction transaction(tables.All(), {kSeriesTable});
        // Taken only when there is interest, so a payment made in time uses up no list number. The
        // return below leaves without a commit.
        int32_t interestList = 0;
        if (interest &&
            CDAO3Numesarj::TakeNextIn(*transaction.Database(), kInterestListSeries, interestList) != 0) {
            ShowError(0,
                      "Korkosaatavalle ei saatu listanumeroa, laskun " + invoice + " suoritusta ei kirjattu");
            return 1;
        }

        COB1Myynsuor posted;
        // Only the posted row gets the number with the year. The pending number stays in payment,
        // where Revoucher and the search after a failure need it.
        posted.Tosite = VoucherWithYear(payment.Tosite, payment.Kirjauspaiva);
        posted.Laskuno = payment.Laskuno;
        posted.Maksupaiva = payment.Maksupaiva;
        posted.Kirjauspaiva = payment.Kirjauspaiva;
        posted.Maksettu = payment.Maksettu;
        // Keeps the low byte of the account: 2 stays 2, and 258 (0x102) becomes 2 as well.
        posted.Pankkitili = int16_t(payment.Pankkitili & 0xFF);
        posted.Muudebettili = payment.Muudebettili;
        posted.Myyntisaatava = payment.Myyntisaatava;
        posted.Kassaalen = payment.Kassaalen;
        posted.Korko = payment.Korko;
        posted.Kurssiero = payment.Kurssiero;
        posted.Perintakulut = payment.Perintakulut;
        posted.Muukredittili = payment.Muukredittili;
        posted.Muukreditsumma = payment.Muukreditsumma;
        posted.AsiakasID = payment.AsiakasID;
        posted.Myyntilista = payment.Myyntilista;
        posted.Euro = 1;
        if (tables.payments.AppendFromObject(&posted) != 0)
            throw std::runtime_error("suoritusta ei voitu tallentaa");

        // The receivable: settled into the paid invoices, or left open for the rest.
        if (!tables.receivables.Locate("Lasku", payment.Laskuno))
            throw std::runtime_error("laskua ei löydy myyntisaatavista");
        MyynkeytRec receivable{};
        // Read with 1 to hold the row for changing; another answer than 0 is treated as a row
        // locked elsewhere and fails the whole posting.
        if (tables.receivables.ReadRec(&receivable, 1) != 0) throw std::runtime_error("saatava on lukittu");
        // The sum left open decides: with 0.00 the receivable moves to the paid invoices, with
        // 25.00 it stays and its sum becomes 25.00.
        if (IsZeroCents(payment.Avoimena)) {
            receivable.Tilapaiva = payment.Kirjauspaiva;
            // The copy in receivable is enough from here, so the held row is let go. It is
            // searched for again below, as the deletion needs the cursor on it.
            tables.receivables.KVLTable->Cancel();
            if (tables.paid.WriteRec(&receivable, 0) != 0)
                throw std::runtime_error("maksettua laskua ei voitu tallentaa");
            if (!tables.receivables.Locate("Lasku", payment.Laskuno))
                throw std::runtime_error("laskua ei löydy myyntisaatavista");
            tables.receivables.KVLTable->Delete();
            // A missing header does not fail the posting, whereas a missing receivable does.
            if (tables.headers.Locate("Myyntilista", payment.Myyntilista)) {
                tables.headers.KVLTable->Edit();
                tables.headers.SetInt("Tila", kPhasePaid);
                tables.headers.KVLTable->Post();
            }
        } else {
            receivable.Laskusumma = payment.Avoimena;
            // WriteRec with 1 updates the row read above; with 0, as for the paid and interest
            // rows, it adds a new one.
            if (tables.receivables.WriteRec(&receivable, 1) != 0)
                throw std::runtime_error("saatavaa ei voitu päivittää");
        }

        if (interest) {
            MyynkeytRec row{};
            // A payment without a customer number is filed under its sales list number instead.
            row.Index = payment.AsiakasID != 0 ? payment.AsiakasID : payment.Myyntilista;
            // The day after the net due day, the first day on which the payment is late.
            row.Tilapaiva = payment.Nettopaiva + 1;
            row.Lista = interestList;
            row.Lasku = payment.Laskuno;
            row.LaskuasID = row.ToimasID = payment.AsiakasID;
            // The name is copied in its packed form. The size is that of the target, so
            // Asiakasnimi must be at least as long as both target fields.
            std::memcpy(row.Laskunimi, payment.Asiakasnimi, sizeof row.Laskunimi);
            std::memcpy(row.Toimnimi, payment.Asiakasnimi, sizeof row.Toimnimi);
            row.Laskusumma = payment.Korkosumma;
            // Day 45000 is stored as 45000 + 693594 = 738594.
            row.MyyjaID = payment.Maksupaiva + kDayNumberOffset;
            // The rate in tenths of a percent: 11.5 is stored as 115, and further decimals are cut
            // off, so 11.55 gives 115 too.
            row.Toiminta = int16_t(std::trunc(PenaltyInterestPercent * 10.0));
            const bool refused = BeforeInterestWrite && BeforeInterestWrite(payment.Laskuno) != 0;
            if (refused || tables.interest.WriteRec(&row, 0) != 0)
                throw std::runtime_error("korkosaatavaa ei voitu tallentaa");
        }

        // The id moves from the pending voucher number to the posted one, so ArchiveIdRead still
        // finds it and the payment is not entered again from a later file.
        tables.archive.Revoucher(payment.Tosite, posted.Tosite);
        TableForm->Delete();
        if (BeforePaymentCommit && BeforePaymentCommit(payment.Laskuno) != 0)
            throw std::runtime_error("kirjaus keskeytettiin");
        // Everything above is undone if an exception comes before this line. The customer's
        // balance is therefore touched only further down.
        transaction.Commit();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        // Leaving the try block has ended the transaction, but a table may still be in the middle
        // of an edit; that is dropped before the list is used again.
        for (legacydb::TTable* table : tables.All()) CancelPendingEdit(table);
        try {
            TableForm->Refresh();
            // Puts the cursor back on the failed payment by its pending voucher number, so the
            // user sees which one the message means.
            LocateValue("Tosite", vcl::Variant(payment.Tosite));
        } catch (const std::exception&) {
            // The list shows what the engine has; the message below says what failed.
        }
        ShowError(0, "Laskun " + invoice + " suoritusta ei kirjattu: " + failure);
        return 1;
    }
    LowerBalance(payment);
    return 0;
}

void TLPxMyynmaks::LowerBalance(const LaskmaksRecord& payment) {
    // Starts as failed, and exceptions are turned into the same result. The payment is committed
    // by now, so an error passed on to PostPayments would wrongly end the run as if the posting
    // had failed.
    int result = 1;
    try {
        result = BeforeBalanceUpdate ? BeforeBalanceUpdate(payment.Laskuno) : 0;
        if (result == 0) result = CDAO3Sidosdet::AddToSaldo(payment.AsiakasID, payment.Myyntisaatava);
    } catch (const std::exception&) {
        result = 1;
    }
    if (result != 0)
        ShowError(0, "Asiakkaan saldoa ei voitu päivittää laskun " + std::to_string(payment.Laskuno) +
                         " suorituksella " + FormatDecimalComma("%.2f", payment.Myyntisaatava) + " EUR");
}
