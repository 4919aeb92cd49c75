// The payment entry's surroundings in the tests: open invoices (receivable rows with
// their order headers and payment terms) on a new company, and a stand-in for the
// payments window that answers the form's pending check and store request by
// writing the pending-payment table, as the payments window will.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/TForm.h"
#include "platform/vcl/SysUtils.h"
#include "sales/ledger/TEPxMyynmaks.h"

namespace paymenttest {

inline int32_t Day(int year, int month, int day) {
    return static_cast<int32_t>(vcl::EncodeDate(year, month, day));
}

struct Invoice {
    int32_t Lista = 0;
    int32_t Lasku = 0;
    double Amount = 0;
    std::string Reference;
    int32_t NetDue = 0;
    int32_t DiscountDue = 0;  // 0: no cash-discount date
    std::string Terms;        // payment-term code of the order
    std::string OrderNumber;
    double InterestRate = 0;
    std::string Name = "Virtanen Oy";
    int32_t Customer = 501;
};

// The invoice's receivable row and its order header, on the data module.
inline void AddInvoice(const Invoice& invoice) {
    TDB1AMyynsaat receivables(DataModule(), true);
    MyynkeytRec row{};
    row.Index = invoice.Customer;
    row.Tilapaiva = invoice.NetDue;
    row.Lista = invoice.Lista;
    row.Lasku = invoice.Lasku;
    row.LaskuasID = invoice.Customer;
    row.ToimasID = invoice.Customer;
    PackText(row.Laskunimi, sizeof row.Laskunimi, invoice.Name);
    row.Laskusumma = invoice.Amount;
    PackText(row.Pankkiviite, sizeof row.Pankkiviite, invoice.Reference);
    ASSERT_EQ(receivables.WriteRec(&row, 0), 0);

    TDB1AMyyntila headers(DataModule(), true);
    COB1Myyntila header;
    header.Myyntilista = invoice.Lista;
    header.Tila = kPhaseReceivable;
    header.Laskunimi = invoice.Name;
    header.Laskunumero = invoice.Lasku;
    header.Tilausnumero = invoice.OrderNumber;
    header.Maksuehto = invoice.Terms;
    header.Kassapaiva = invoice.DiscountDue;
    header.Nettopaiva = invoice.NetDue;
    header.Korkopros = invoice.InterestRate;
    ASSERT_EQ(headers.AppendFromObject(&header), 0);
}

// Stands for the payments window: the pending check looks for the invoice in
// LASKMAKS, the store appends the form's payment there.
class PaymentsStandIn : public ui::TForm {
  public:
    PaymentsStandIn() : ui::TForm(nullptr) {
        SetCaption("Maksusuoritukset myyntireskontraan");
        HandleMessage(kMsgPaymentPending, [this](ui::TMessage& m) { m.Result = Pending(); });
        HandleMessage(kMsgPaymentStore, [this](ui::TMessage& m) { m.Result = Store(); });
    }

    TEPxMyynmaks* Form = nullptr;
    int FailStores = 0;
    int StoreRequests = 0;
    int PendingChecks = 0;

    std::vector<LaskmaksRecord> Rows() {
        std::vector<LaskmaksRecord> rows;
        TDB1ALaskmaks table(DataModule(), true);
        for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next()) {
            LaskmaksRecord row{};
            if (table.ReadRec(row, 0) == 0) rows.push_back(row);
        }
        return rows;
    }

  private:
    intptr_t Pending() {
        ++PendingChecks;
        if (Form == nullptr || Form->InvoiceNumber() == 0) return 1;
        TDB1ALaskmaks table(DataModule(), true);
        return table.Locate("Laskuno", Form->InvoiceNumber()) ? 1 : 0;
    }

    // As the payments window stores: the voucher taken inside the store's transaction.
    intptr_t Store() {
        ++StoreRequests;
        if (Form == nullptr) return 1;
        TDB1ALaskmaks table(DataModule(), true);
        int result = 1;
        try {
            LegacyTransaction transaction({table.KVLTable}, {kSeriesTable});
            LaskmaksRecord payment{};
            if (Form->TakeVoucher(*transaction.Database()) == 0 && Form->ReadPayment(payment) == 0) {
                if (FailStores > 0)
                    --FailStores;
                else
                    result = table.WriteRec(payment, 0);
            }
            if (result == 0) transaction.Commit();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "store: " << error.what();
            result = 1;
        }
        if (result != 0) Form->StoreRolledBack();
        return result;
    }
};

}  // namespace paymenttest
