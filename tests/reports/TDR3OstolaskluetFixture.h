// Purchase invoices of every kind and area, open (OSTOVELK) and paid
// (OSTOMAKS), a negative one and one in a foreign currency, with payments in
// euro and markka from each account before, on and after the cut-off day
// 2024-03-31; and the output helpers of the purchase ledger tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "TDR3ToimtuoteFixture.h"
#include "data/DO3Ostosuor.h"
#include "data/TDB3Ostosuor.h"
#include "dbengine/components/TQDBQuery.h"

namespace purchase_ledger_test {

using supplier_reports_test::Day;

// The two suppliers between them cover both phase tables: each has payable and paid invoices.
// Alfa's are all of area 0, while Beta's spread over areas 0, 1 and 2.
inline constexpr int32_t kAlfa = 8301;
inline constexpr int32_t kBeta = 8302;
// The fixed rate of the markka, 5.94573 to the euro. Invoice rates are given in markka per unit of
// the currency, so twice this factor makes one unit worth two euros, and the 50 of invoice 705 is
// listed as 100.
inline constexpr double kMarkkaPerEuroFactor = 5.94573;
// Added to the list number to get our own invoice number, in AddInvoice and AddPayment alike, so
// the two agree: list 701 becomes 9701. The tests expect these sums in LASKUNO and in a message
// text.
inline constexpr int32_t kOwnInvoiceBase = 9000;

// One invoice, which AddInvoice splits over two tables: total, vat, vatFree, currency and rate go
// to the header, while kind, area and openNow go to the phase row. The state picks the table of
// the phase row.
struct PurchaseInvoiceData {
    int32_t list;
    int32_t supplier;
    const char* supplierName;
    int state;
    int32_t day;
    int16_t kind;
    int16_t area;
    const char* currency;
    double rate;
    double total;
    double vat;
    double vatFree;
    // What is still unpaid today, 0 for the paid ones. It has to fit the payments below: invoice
    // 702 totals 82, voucher 1 paid 20, so 62 is open.
    double openNow;
};

// Built on the first call and shared by reference afterwards. For a March period 708 lies before
// it and 706 after it, and 707 falls on the last day, so the edges are covered; new rows change
// the counts and totals written out in the tests.
inline const std::vector<PurchaseInvoiceData>& PurchaseInvoices() {
    static const std::vector<PurchaseInvoiceData> invoices = {
        {701, kAlfa, "Alfa Oy", kPurchasePayable, Day(2024, 3, 5), 0, 0, "EUR", 0, 124, 24, 0, 124},
        {702, kAlfa, "Alfa Oy", kPurchasePayable, Day(2024, 3, 10), 1, 0, "EUR", 0, 82, 16, 0, 62},
        {703, kBeta, "Beta Ab", kPurchasePaid, Day(2024, 3, 12), 0, 1, "EUR", 0, 200, 0, 200, 0},
        {704, kAlfa, "Alfa Oy", kPurchasePayable, Day(2024, 3, 15), 0, 0, "EUR", 0, -31, -6, 0, -31},
        {705, kBeta, "Beta Ab", kPurchasePaid, Day(2024, 3, 20), 0, 2, "SEK", 2 * kMarkkaPerEuroFactor, 50, 0,
         50, 0},
        {706, kBeta, "Beta Ab", kPurchasePayable, Day(2024, 4, 15), 0, 1, "EUR", 0, 80, 0, 80, 80},
        {707, kAlfa, "Alfa Oy", kPurchasePaid, Day(2024, 3, 31), 5, 0, "EUR", 0, 40, 8, 0, 0},
        {708, kBeta, "Beta Ab", kPurchasePayable, Day(2024, 2, 1), 3, 0, "EUR", 0, 15, 0, 15, 10},
    };
    return invoices;
}

struct PurchasePaymentData {
    int32_t voucher;
    int32_t list;
    int32_t day;
    double paid;
    int32_t account;
    // The part of the debt the payment settles, discount included: voucher 2 pays 98 with a
    // discount of 2 and settles 100.
    double payable;
    double discount;
    // 1 when the amounts are in markka. Voucher 3 settles 594.573 markka, which is 100 euros and
    // with voucher 2 covers the 200 of invoice 703.
    int16_t markka;
};

// Each account from 0 to 5 occurs once. Vouchers 4 to 6 fall in March and 1 to 3 in April, where
// voucher 3 is the one in markka.
inline const std::vector<PurchasePaymentData>& PurchasePayments() {
    static const std::vector<PurchasePaymentData> payments = {
        {1, 702, Day(2024, 4, 5), 20, 0, 20, 0, 0},
        {2, 703, Day(2024, 4, 10), 98, 1, 100, 2, 0},
        {3, 703, Day(2024, 4, 12), 594.573, 4, 594.573, 0, 1},
        {4, 705, Day(2024, 3, 25), 100, 2, 100, 0, 0},
        {5, 707, Day(2024, 3, 31), 40, 3, 40, 0, 0},
        {6, 708, Day(2024, 3, 28), 5, 5, 5, 0, 0},
    };
    return payments;
}

class PurchaseLedger : public ::testing::Test {
  protected:
    void SetUp() override {
        TDB1AOstotila headers(nullptr, true);
        for (const PurchaseInvoiceData& invoice : PurchaseInvoices()) AddInvoice(invoice, headers);
        TDB3Ostosuor payments(&company_.Database(), 1);
        for (const PurchasePaymentData& payment : PurchasePayments()) AddPayment(payment, payments);
    }

    // Returns void because ASSERT_EQ needs it. A failed assertion leaves only this function, so
    // the loop in SetUp goes on to the next invoice with the test already marked as failed.
    static void AddInvoice(const PurchaseInvoiceData& invoice, TDB1AOstotila& headers) {
        COB1Ostotila header;
        header.Ostolista = invoice.list;
        header.Toimittajanimi = invoice.supplierName;
        header.Laskupaiva = invoice.day;
        header.Valuutta = invoice.currency;
        header.Laskutuskurssi = invoice.rate;
        header.Tilausyht = invoice.total;
        header.Alvosuus = invoice.vat;
        header.Eialvyht = invoice.vatFree;
        ASSERT_EQ(headers.AppendFromObject(&header), 0);
        TDB1AOstokeyt phases(nullptr, true, PurchasePhaseTable(invoice.state));
        COB1Ostokeyt phase;
        phase.OstotilaID = invoice.list;
        phase.Tilapaiva = invoice.day;
        phase.Lista = invoice.list;
        phase.Lasku = "T-" + std::to_string(invoice.list);
        phase.ToimitusID = invoice.supplier;
        phase.Toimittaja = invoice.supplierName;
        phase.Toimittajanum = invoice.supplier;
        phase.Laskupaiva = invoice.day;
        // The open amount, not the invoice total: a paid invoice has 0 here, and its total is
        // found only in the header.
        phase.Laskusumma = invoice.openNow;
        phase.Laskulaji = invoice.kind;
        phase.Laskutyyppi = invoice.area;
        phase.Sisainenlasku = invoice.list + kOwnInvoiceBase;
        ASSERT_EQ(phases.AppendFromObject(&phase), 0);
    }

    static void AddPayment(const PurchasePaymentData& data, TDB3Ostosuor& table) {
        DO3Ostosuor payment;
        payment.Init();
        payment.KPKAUSI = 1;
        payment.TOSITE = data.voucher;
        payment.OMALASKUNO = data.list + kOwnInvoiceBase;
        payment.MAKSUPAIVA = data.day;
        payment.MAKSETTU = data.paid;
        payment.PANKKITILI = data.account;
        payment.OSTOVELKA = data.payable;
        payment.KASSAALEN = data.discount;
        payment.OSTOLISTA = data.list;
        payment.Lisatieto = data.markka;
        ASSERT_EQ(table.Insert(&payment), 0);
    }

    // One number from SQL over the older-generation tables.
    double LegacyNumber(const std::string& sql) {
        TKVL1AFRQuery query(&company_.LegacyModule());
        query.KVLQuery->SetDatabaseName(SalesAlias);
        query.KVLQuery->SQL().Add(sql);
        query.KVLQuery->Open();
        // No row counts as 0; otherwise the first field of the first row is the answer.
        const double value = query.KVLQuery->Eof() ? 0 : query.KVLQuery->Fields()[0]->AsFloat();
        query.KVLQuery->Close();
        return value;
    }

    // One number from SQL over the QDB database.
    double QdbNumber(const std::string& sql) {
        qdb::TQDBQuery query;
        // Session and database names come from the test company's own connection, so the query
        // reads the tables that SetUp filled.
        query.SetSessionName(company_.Database().KVLDB->SessionName());
        query.SetDatabaseName(company_.Database().KVLDB->DatabaseName());
        query.SetSQL(sql);
        query.Open();
        // A SUM over no rows still returns one row, holding NULL, so both an empty result and a
        // NULL have to give 0.
        return query.IsEmpty() || query.Fields().Fields(0)->IsNull() ? 0
                                                                     : query.Fields().Fields(0)->AsFloat();
    }

    // Google Test makes a new fixture object for each test, so each one starts with its own
    // company and ledger.
    testsupport::NewCompany company_;
};

}  // namespace purchase_ledger_test
