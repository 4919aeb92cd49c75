// A new company with open invoices of customers 501 to 503 (their balances set to
// the invoice sums) and the incoming payments window on it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Sidosdet.h"
#include "finance/PaymentTestSupport.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/ui/TestApplication.h"
#include "sales/ledger/TLPxMyynmaks.h"
#include "support/NewCompany.h"

namespace ledgertest {

using paymenttest::Day;

// processEvents alone does not carry out a deleteLater when no event loop is running, so the
// pending deletions are sent by hand. The second round handles what those deletions set off in
// turn.
inline void Events() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Gives each test its own company_, made before SetUp and removed after TearDown, and fixed values
// for two program-wide settings. A derived fixture with its own SetUp or TearDown must call these,
// or the settings are left changed for later tests.
class PaymentBatchCase : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        keptRate_ = PenaltyInterestPercent;
        keptBasis_ = ReferenceNumberBasis;
        PenaltyInterestPercent = 13.0;
        ReferenceNumberBasis = 0;
    }

    void TearDown() override {
        PenaltyInterestPercent = keptRate_;
        ReferenceNumberBasis = keptBasis_;
    }

    void AddCustomer(int32_t id, double balance) {
        // The number serves both as id and in the name, so customer 501 is "Asiakas 501". The
        // values follow the column list one for one, with the balance last; a column added in one
        // place needs its value in the other.
        const std::string n = std::to_string(id);
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
            "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA, "
            "SALDO) VALUES (" +
            n + ", 1, 'Asiakas " + n +
            "', '', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', 0, 0, 0, 0, 0, 0, 1, " +
            std::to_string(balance) + ")");
    }

    // An open invoice of the customer, whose balance is the invoice sum.
    paymenttest::Invoice OpenInvoice(int32_t list, int32_t customer, double amount) {
        // List 2 gives invoice 7002, reference "1002" and order "T2". The customer is inserted
        // here too, so give each invoice a customer of its own.
        paymenttest::Invoice invoice;
        invoice.Lista = list;
        invoice.Lasku = 7000 + list;
        invoice.Amount = amount;
        invoice.Reference = std::to_string(1000 + list);
        invoice.NetDue = Day(2024, 3, 1);
        invoice.OrderNumber = "T" + std::to_string(list);
        invoice.Customer = customer;
        invoice.Name = "Asiakas " + std::to_string(customer);
        AddCustomer(customer, amount);
        paymenttest::AddInvoice(invoice);
        return invoice;
    }

    // A pending payment as the payment form stores it.
    static LaskmaksRecord Pending(int32_t voucher, const paymenttest::Invoice& invoice, double paid,
                                  double receivable, double interest = 0, double difference = 0) {
        // The record starts as zeros, so the account is 0 until a test sets it.
        LaskmaksRecord p{};
        p.Tosite = voucher;
        p.Laskuno = invoice.Lasku;
        // snprintf cuts a text too long for the field and still ends it with a null.
        std::snprintf(p.Asiakasnimi, sizeof p.Asiakasnimi, "%s", invoice.Name.c_str());
        std::snprintf(p.Pankkiviite, sizeof p.Pankkiviite, "%s", invoice.Reference.c_str());
        p.Laskusumma = invoice.Amount;
        p.Nettopaiva = invoice.NetDue;
        p.Maksupaiva = p.Kirjauspaiva = Day(2024, 3, 20);
        p.Maksettu = paid;
        // The receivable is stored negative and the rest is worked out from it: 25.00 on an
        // invoice of 80.00 gives -25.00 here and 55.00 in Avoimena. The amount paid and the
        // interest do not enter into that sum.
        p.Myyntisaatava = -receivable;
        p.Korkosumma = interest;
        p.Erotus = difference;
        p.Avoimena = invoice.Amount - receivable;
        p.AsiakasID = invoice.Customer;
        p.Myyntilista = invoice.Lista;
        return p;
    }

    static void StorePending(const LaskmaksRecord& payment) {
        TDB1ALaskmaks table(DataModule(), true);
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_EQ(table.WriteRec(payment, 0), 0);
    }

    std::unique_ptr<TLPxMyynmaks> OpenWindow() {
        // The caller owns the window. Events runs before it is returned, so what showing it posted
        // has been handled.
        std::unique_ptr<TLPxMyynmaks> window(ui::CreateForm<TLPxMyynmaks>(nullptr, nullptr));
        window->show();
        Events();
        return window;
    }

    static double Balance(int32_t customer) {
        auto party = CDAO3Sidosdet::ReadById(customer, false);
        // A customer that is not found gives -1, which cannot pass for a settled balance of 0.
        return party ? party->SALDO : -1;
    }

    static std::vector<MyynkeytRec> Rows(const std::string& table) {
        std::vector<MyynkeytRec> rows;
        TDB1AMyynkeyt frame(DataModule(), false, table);
        // A table that does not exist counts as empty, so a test can ask for paid invoices or
        // interest before anything was written there.
        if (!frame.KVLTable->Exists()) return rows;
        frame.KVLTable->Open();
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
            MyynkeytRec rec{};
            // A row that cannot be read is left out, so a wrong count in a test may also mean a
            // failed read.
            if (frame.ReadRec(&rec, 0) == 0) rows.push_back(rec);
        }
        return rows;
    }

    // A posted payment row as stored (Pankkitili with its euro bit).
    struct PostedRow {
        // Copied out of the table field by field, so the rows stay valid after the table is
        // closed.
        int32_t Tosite = 0, Laskuno = 0, Pankkitili = 0;
        double Maksettu = 0, Myyntisaatava = 0;
    };
    static std::vector<PostedRow> Posted() {
        std::vector<PostedRow> rows;
        TDB1AMyynsuor frame(DataModule(), true);
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next())
            rows.push_back({frame.GetInt("Tosite"), frame.GetInt("Laskuno"), frame.GetInt("Pankkitili"),
                            frame.GetFloat("Maksettu"), frame.GetFloat("Myyntisaatava")});
        return rows;
    }

    static std::vector<LaskmaksRecord> PendingRows() {
        std::vector<LaskmaksRecord> rows;
        TDB1ALaskmaks table(DataModule(), true);
        for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next()) {
            LaskmaksRecord row{};
            if (table.ReadRec(row, 0) == 0) rows.push_back(row);
        }
        return rows;
    }

    static int HeaderPhase(int32_t list) {
        TDB1AMyyntila headers(DataModule(), true);
        // -1 stands for a list without a header and so differs from phases such as 200 and 210.
        return headers.Locate("Myyntilista", list) ? headers.GetInt("Tila") : -1;
    }

    testsupport::NewCompany company_;

  private:
    double keptRate_ = 0;
    int16_t keptBasis_ = 0;
};

}  // namespace ledgertest
