// The incoming payments window "Maksusuoritukset myyntireskontraan" (window 21): the
// batch of pending payments of LASKMAKS, typed into the payment form TEPxMyynmaks or
// read from bank reference-payment (KTL) and Paytrail files, and "&Maksata laskut"
// (F2), the posting of the whole batch.
//
// Posting one payment is one unit: its MYYNSUOR row, the settled or reduced receivable
// (with the paid row in MAKSETUT and the header's phase 210), its interest receivable
// in KORKSAAT and the removal of the pending row commit together in one transaction
// of the sales tables, or none of them does. A payment that fails stays pending and
// untouched, so the next run books it exactly once. The customer's balance lives in
// the other database and is lowered after the commit; its failure is reported and
// does not stop the run. The first failed payment ends the run with a message.
//
// A new payment is stored in one transaction over LASKMAKS (and MAKSARKI for a
// payment of a bank file): its transaction lock makes every other workstation's
// store wait, so the check for a pending payment of the same invoice and the
// store cannot be split. A bank file's payment keeps the bank's archive id from
// its store until it is deleted, pending or posted; a payment whose id is there
// already is not entered again.
//
// The imports make their own payment form for the time they run; each payment
// passes through it as if typed, and the form stores it through this window.
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/TKVLPXGrid.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/TDBGrid.h"
#include "sales/ledger/KtlRecordReader.h"
#include "sales/ledger/PaytrailLineReader.h"
#include "sales/ledger/TEPxMyynmaks.h"

class TDB1AMaksarki;

class TLPxMyynmaks : public TKVLPXSplit {
  public:
    static constexpr int32_t kWindowId = 21;

    TLPxMyynmaks(ui::TForm* owner, TKVL1Database* module);
    ~TLPxMyynmaks() override;

    ui::TMenuItem* MenuTMaksata;
    ui::TMenuItem* MenuMKtl;
    ui::TMenuItem* MenuMPaytrail;
    ui::TEntryField* ViewKassapaiva;
    ui::TEntryField* ViewNettopaiva;
    ui::TEntryField* ViewKirjauspaiva;
    ui::TEntryField* ViewLaskusumma;
    ui::TEntryField* ViewMaksettu;
    ui::TEntryField* ViewAvoimena;
    ui::TEntryField* ViewErotus;
    ui::TEntryField* ViewKorkosumma;
    ui::TEntryField* ViewKassaalen;
    ui::TEntryField* ViewYhteensa;
    ui::TLabel* LblValuutta;

    // The open payment form (none while no form is open).
    TEPxMyynmaks* PaymentForm() const { return paymentForm_.get(); }

    // The payment form, empty (new 1) or on the current row, shown modally.
    void OpenRow(uint8_t newPayment);
    int ShowRowInEditForm();
    int FillRowFromEditForm();
    // 1 when the form's invoice has no number or already has a pending payment.
    int HasPendingPayment();
    // A new payment is stored as one step that no other workstation can split: the
    // pending check, the row and its archive id commit together or not at all.
    void StoreNewPayment(ui::TMessage& message);
    void UpdateTotals();

    // "&Maksata laskut": 0 when the whole batch was posted.
    int PostPayments();

    void MenuTMaksataClick(QObject* sender);
    void MenuMKtlClick(QObject* sender);
    void MenuMPaytrailClick(QObject* sender);
    void MenuTTulostaClick(QObject* sender) override;
    // Deletes the pending payment with its archive id.
    void MenuMPoistaClick(QObject* sender) override;

    // Reads the files of the ticked accounts (1 to 4) through a payment form of its own.
    void ReadKtlFiles(const std::array<bool, 4>& ticked);
    void ReadKtlFile(const std::string& path, int account);
    // 0 for a reference payment to enter, 1 for a line to skip. A batch record
    // sets whether the following payments are in euros. A payment line too short for
    // its fields, or with a date or amount that is not a number, raises.
    int ParseKtlLine(const std::string& line, int account, LaskmaksRecord& payment);

    // Reads one Paytrail file through a payment form of its own.
    void ReadPaytrailFile(int account, const std::string& path);
    // 0 for a payment line, 1 for a line to skip.
    int ParsePaytrailLine(const std::string& line, int account, LaskmaksRecord& payment);
    ledgerimport::PaytrailLine ReadPaytrailPayment(const std::string& line, int account,
                                                   LaskmaksRecord& payment, std::string& reason);
    // The bank account the Paytrail payments go to: its index 0 to 3, -1 when the
    // user cancels. Asks only when another account than the first has an IBAN.
    std::function<int()> ChoosePaytrailAccount;
    // The Paytrail file to read; empty when cancelled.
    std::function<std::string(const std::string& folder)> ChoosePaytrailFile;

    // Test seam: a non-zero answer fails the payment of that invoice just before
    // its transaction commits.
    std::function<int(int32_t invoice)> BeforePaymentCommit;
    // Test seam: a non-zero answer fails the interest receivable write of that invoice.
    std::function<int(int32_t invoice)> BeforeInterestWrite;
    // Test seam: a non-zero answer fails the balance update of that invoice.
    std::function<int(int32_t invoice)> BeforeBalanceUpdate;

    // The window protocol of the PX list.
    void AddOrModify(uint8_t addFlag) override { OpenRow(addFlag); }
    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    int LoadEditForm() override { return ShowRowInEditForm(); }
    int StoreEditForm() override { return FillRowFromEditForm(); }
    bool IsAdding() override;
    void PrepareNextNew() override;
    void AfterSave() override;
    bool IsEditFormOpen() override { return paymentForm_ != nullptr; }
    void PrepareTable(const std::string& databaseName) override;
    void FormCreate() override;
    void FormResize() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildDetailPanel();
    void ShowCurrentRow();
    struct PostingTables;
    // One pending payment (the current row) posted as a unit; 0 done.
    int PostCurrent(PostingTables& tables);
    bool CheckDifferences();
    void LowerBalance(const LaskmaksRecord& payment);
    std::unique_ptr<TEPxMyynmaks> OpenImportForm();
    void CloseImportForm();
    // Runs one payment of an import through the form; false when its invoice was not found.
    bool EnterImported(const LaskmaksRecord& payment, int mode);

    std::unique_ptr<TEPxMyynmaks> paymentForm_;
    // The reference, interest and difference columns, left out of the print.
    std::vector<ui::TColumn*> unprinted_;
    LaskmaksRecord kept_{};
    // True when the bank's archive id of a payment is pending or posted already.
    bool ArchiveIdRead(const std::string& archiveId);

    // The KTL file being read, and its last payment record.
    ledgerimport::KtlRecordReader ktl_{0, 0};
    ledgerimport::KtlPayment ktlLast_;
    // The archive id of the imported payment being stored; empty for others.
    std::string importArchiveId_;
    // Set when the store found the archive id read already.
    bool archiveRefused_ = false;
    // The archive table in the store's transaction while an imported payment is stored.
    TDB1AMaksarki* archive_ = nullptr;
};
