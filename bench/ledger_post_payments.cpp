// Posting 1 000 pending payments of 50 customers through the incoming payments
// window ("&Maksata laskut") against the same table writes made directly: per
// payment one transaction over the sales tables with the posted payment row, the
// receivable moved to the paid invoices, the header's phase, the pending row
// deleted, and then the customer's balance. Each iteration makes two fresh
// batches, one for each side; the floor's pending rows carry no invoice number,
// which ends the window's run, so each side posts only its own. The counter
// "ratio" is the window's time over the direct writes'.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Sidosdet.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Database.h"
#include "platform/vcl/SysUtils.h"
#include "sales/ledger/TLPxMyynmaks.h"
#include "support/NewCompany.h"

namespace {

constexpr int kPostPayments = 1000;
constexpr int kPostCustomers = 50;
constexpr double kPostTarget = 2.0;
constexpr int32_t kFloorFirstList = 500000;

struct PostPayment {
    int32_t list, invoice, customer, voucher;
    double amount;
};

PostPayment PostPaymentAt(int32_t first, int i) {
    return {first + i, first + i, 1 + i % kPostCustomers, first + i, 10.0 + i % 90};
}

// The invoices, headers and pending payments of one side; its pending rows are
// marked for the window (with the invoice) or for the floor (without).
void MakeBatch(int32_t first, bool forWindow) {
    TDB1AMyynsaat receivables(DataModule(), true);
    TDB1AMyyntila headers(DataModule(), true);
    TDB1ALaskmaks pending(DataModule(), true);
    const int32_t day = int32_t(vcl::EncodeDate(2024, 3, 1));
    for (int i = 0; i < kPostPayments; ++i) {
        const PostPayment p = PostPaymentAt(first, i);
        MyynkeytRec row{};
        row.Index = p.customer;
        row.Tilapaiva = day;
        row.Lista = p.list;
        row.Lasku = p.invoice;
        row.LaskuasID = row.ToimasID = p.customer;
        row.Laskusumma = p.amount;
        if (receivables.WriteRec(&row, 0) != 0) throw std::runtime_error("receivable");
        COB1Myyntila header;
        header.Myyntilista = p.list;
        header.Tila = kPhaseReceivable;
        header.Laskunumero = p.invoice;
        if (headers.AppendFromObject(&header) != 0) throw std::runtime_error("header");
        LaskmaksRecord payment{};
        payment.Tosite = p.voucher;
        payment.Laskuno = forWindow ? p.invoice : 0;
        payment.Laskusumma = payment.Maksettu = p.amount;
        payment.Myyntisaatava = -p.amount;
        payment.Maksupaiva = payment.Kirjauspaiva = day + 10;
        payment.AsiakasID = p.customer;
        payment.Myyntilista = p.list;
        if (pending.WriteRec(payment, 0) != 0) throw std::runtime_error("pending");
    }
}

// The floor: the same writes of each payment made straight on the tables.
void PostDirectly(int32_t first) {
    TDB1ALaskmaks pending(DataModule(), true);
    TDB1AMyynsuor posted(DataModule(), true);
    TDB1AMyynsaat receivables(DataModule(), true);
    TDB1AMyynmaks paid(DataModule(), true);
    TDB1AMyyntila headers(DataModule(), true);
    const int32_t bookingDay = int32_t(vcl::EncodeDate(2024, 3, 11));
    for (int i = 0; i < kPostPayments; ++i) {
        const PostPayment p = PostPaymentAt(first, i);
        LegacyTransaction transaction(
            {pending.KVLTable, posted.KVLTable, receivables.KVLTable, paid.KVLTable, headers.KVLTable});
        COB1Myynsuor row;
        row.Tosite = 124000000 + p.voucher;
        row.Laskuno = p.invoice;
        row.Maksupaiva = row.Kirjauspaiva = bookingDay;
        row.Maksettu = p.amount;
        row.Myyntisaatava = -p.amount;
        row.AsiakasID = p.customer;
        row.Myyntilista = p.list;
        row.Euro = 1;
        if (posted.AppendFromObject(&row) != 0) throw std::runtime_error("posted");
        MyynkeytRec receivable{};
        if (!receivables.Locate("Lasku", p.invoice) || receivables.ReadRec(&receivable, 1) != 0)
            throw std::runtime_error("receivable");
        receivables.KVLTable->Cancel();
        receivable.Tilapaiva = bookingDay;
        if (paid.WriteRec(&receivable, 0) != 0) throw std::runtime_error("paid");
        receivables.KVLTable->Delete();
        if (!headers.Locate("Myyntilista", p.list)) throw std::runtime_error("header");
        headers.KVLTable->Edit();
        headers.SetInt("Tila", kPhasePaid);
        headers.KVLTable->Post();
        if (!pending.Locate("Tosite", p.voucher)) throw std::runtime_error("pending");
        pending.KVLTable->Delete();
        transaction.Commit();
        if (CDAO3Sidosdet::AddToSaldo(p.customer, -p.amount) != 0) throw std::runtime_error("balance");
    }
}

int PostedCount() {
    TDB1AMyynsuor posted(DataModule(), true);
    return posted.KVLTable->RecordCount();
}

void BM_PostPayments(benchmark::State& state) {
    testsupport::NewCompany company;
    for (int c = 1; c <= kPostCustomers; ++c)
        company.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
            "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA, "
            "SALDO) "
            "VALUES (" +
            std::to_string(c) + ", 1, 'Asiakas', '', '', '', '', '', '', '', 0, 0, 0, 0, 0, 0, 1, 0)");
    std::unique_ptr<TLPxMyynmaks> window(ui::CreateForm<TLPxMyynmaks>(nullptr, nullptr));
    int32_t round = 0;
    {
        bench::RatioTimer timer(state, kPostTarget);
        for (auto _ : state) {
            const int32_t windowFirst = 1 + round * kPostPayments;
            const int32_t floorFirst = kFloorFirstList + round * kPostPayments;
            ++round;
            MakeBatch(windowFirst, true);
            MakeBatch(floorFirst, false);
            window->TableForm->Refresh();
            timer.Run(
                [&] {
                    if (window->PostPayments() != 0) throw std::runtime_error("posting stopped");
                },
                [&] { PostDirectly(floorFirst); });
        }
    }
    if (PostedCount() != 2 * kPostPayments * round || !company.MessageTexts().empty())
        state.SkipWithError("the postings differ");
    state.SetItemsProcessed(state.iterations() * kPostPayments);
}
BENCHMARK(BM_PostPayments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    char name[] = "ledger_post_payments";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
