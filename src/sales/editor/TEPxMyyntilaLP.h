// The sales order editor's working level: the print and save-choice commands,
// the customer's payment history and old invoices, back-ordered rows, credit
// notes and copies, and the stock bookkeeping of the save. GUI thread only.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "sales/editor/TEPxMyyntilaLS.h"
#include "sales/lists/TLPxAsvalask.h"

class CKVL3Oblist;

class TEPxMyyntilaLP : public TEPxMyyntilaLS {
  public:
    TEPxMyyntilaLP(ui::TForm* owner, const std::string& caption, int32_t sourcePhase);
    ~TEPxMyyntilaLP() override;

    // "T&ulosta" (F8) and "Tulosta sä&hköinen": the document kind, its output
    // mode and the phase it takes the order to, then the save.
    void MenuF8Click();
    void MenuTSahkoinenClick();
    // "T&oistuva laskutus": the order on screen saved as a new order into
    // invoicing for each customer whose number is a product number of a group.
    void MenuToislaskuClick();
    // "Lue &myyntituotteet": rows from a pre-order sheet.
    void MenuMLuemyyntuoteClick();

    // The loaded invoice as a credit note: quantities negated, a heading comment, no invoice number.
    void MakeCreditNote();
    // The loaded invoice as a new order of today.
    void MakeNewFromInvoice();
    // The next save of the editor stores a new order.
    static void MakeNewDocument(TEPxMyyntilaLS& editor);
    void CopyBillingToDelivery();

    int LeaveSourcePhase(int32_t sourcePhase) override;
    int WriteRows(int32_t sourcePhase, int32_t targetPhase) override;
    int ReleaseStoredRows(int32_t phase) override;
    void RestoreStoredRows(int32_t phase, bool booked) override;

    ui::TMenuItem *MenuTulosta = nullptr, *MenuF8 = nullptr, *MenuTSahkoinen = nullptr,
                  *MenuToislasku = nullptr, *NLuemyyntuote = nullptr, *MenuMLuemyyntuote = nullptr;
    ui::TButton* BtnTulosta = nullptr;

    // --- Back-ordered rows (TEPxMyyntilaLP_BackOrders.cpp) ---
    // The delivery customer's back-ordered products (window 218), made once
    // and shown again; nothing for an order without a delivery customer.
    void MenuNJalktuotClick();
    // Each selected back-order row onto the current empty row of this order.
    // The stored row stays in its back order (and keeps its reservation) until
    // this order is saved; a row that cannot be read, is taken already or finds
    // no empty row stays in the list.
    void TakeBackOrderRows(CKVL3Oblist& rows);
    // Inside the save, once this order's rows are stored: each taken row still
    // on the order leaves its back order and releases its reservation. A
    // repeated save goes on from the first row not yet done.
    int AfterRowsWritten() override;
    // The taken rows a rolled-back save had settled are owed again.
    void KeepSaveState() override { keptTakenRows_ = TakenBackOrderRows; }
    void RestoreSaveState() override { TakenBackOrderRows = keptTakenRows_; }
    // The back-order window's accept and close reach these first.
    void Dispatch(ui::TMessage& message) override;
    // A reset order forgets the back-order window and the taken rows too.
    void ResetHook() override;
    ui::TMenuItem* MenuNJalktuot = nullptr;
    ui::TMenuItem* MenuNJalktuotSeparator = nullptr;
    ui::TForm* BackOrderWindow = nullptr;
    struct TakenBackOrderRow {
        int32_t List = 0;
        int16_t Row = 0;
        int32_t RowId = 0;
        // Its reservation, released with the stored row; no product: nothing.
        int32_t ProductId = 0;
        double Quantity = 0;
        bool Deleted = false;
    };
    // Taken rows whose stored rows have not yet left their back orders.
    std::vector<TakenBackOrderRow> TakenBackOrderRows;
    // --- end of back-ordered rows ---

    // --- Payment behaviour (TEPxMyyntilaLP_Payments.cpp) ---
    // "Asiakkaan &maksukäyttäytyminen": the billing customer's payment
    // behaviour in a window made once and shown again; nothing without one.
    void MenuNMaksukayttClick();
    ui::TMenuItem* MenuNMaksukaytt = nullptr;
    QObject* PaymentBehaviour = nullptr;
    // --- end of payment behaviour ---

  private:
    std::vector<TakenBackOrderRow> keptTakenRows_;
    void WirePrintCommands();
    void ChoosePrint(bool electronic);
    // The commands whose windows live in other files, wired by those files.
    void WireBackOrderCommands();
    void WirePaymentBehaviourCommands();

  public:
    // --- Customer invoices (TEPxMyyntilaLP_Invoices.cpp) ---
    // "&Asiakkaan tiliote" for the billing customer; "&Myynsaatavista" and
    // "M&aksetuista" for the delivery customer. Nothing without a party id.
    void MenuNTilioteClick();
    void MenuNMyynsaatavistaClick();
    void MenuNMaksetuistaClick();
    ui::TMenuItem *MenuNTiliote = nullptr, *MenuNVanhat = nullptr, *MenuNMyynsaatavista = nullptr,
                  *MenuNMaksetuista = nullptr;
    // Each frees itself on its close, which clears the pointer.
    QPointer<TLPxAstiliot> StatementWindow;
    QPointer<TLPxAsvalask> OpenInvoicesWindow, PaidInvoicesWindow;

  private:
    void WireInvoiceListCommands();
    void ShowInvoiceList(QPointer<TLPxAsvalask>& window, int32_t mode);
    // --- end of customer invoices ---

  public:
    // --- Interest rows (TEPxMyyntilaLP_Interest.cpp) ---
    // One row per interest receivable (KORKSAAT) of the billing customer:
    // "LASKU n KORKOAIKA", the interest period, quantity 1, the amount in the
    // order's currency and VAT code 0. Appended after the last row when asked,
    // else from the current row on; the empty row left at the end is removed.
    // The number of rows added.
    int AppendInterestRows(int32_t customerId, bool afterLastRow);
    // The interest amount in the order's currency, to the cent.
    double InterestRowPrice(double amount) const;
    static std::string InterestRowNumber(int32_t invoice);
    // The first day (a day number) and the last, counted from 1 January of year 1.
    static std::string InterestRowPeriod(int32_t firstDay, int32_t lastDayFromYearOne);
    // --- end of interest rows ---
};
