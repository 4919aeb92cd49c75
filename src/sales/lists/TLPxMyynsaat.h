// The receivables window "Myyntisaatavat" (window 20): the open invoices of
// MYYNSAAT with the total of the rows in view, five views, the re-print and
// payment-reminder runs, the return of invoices to invoicing, the credit of a
// whole invoice and the hidden move to the paid invoices. The payment form
// opens a second instance in payment mode as its invoice picker.
//
// Every run works through the grid's selection: a processed row is deselected
// (and, for the moves, deleted), so a run always goes on with the first row
// still selected, and the first failure ends it with that row selected.
//
// A credited invoice's row carries kCreditNoteMade from before its credit note
// is saved until the row leaves MYYNSAAT, and the credit note's header names
// the invoice as its origin (MyyntilistaOrg). A run that finds the mark looks
// for that credit note among the paid invoices: found, it only finishes the
// move; not found (the earlier run broke off before the save), it makes it.
//
// The balance update after a return or a credit runs after the phase rows are
// written; its failure is shown and does not undo the move.
// GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sales/lists/TLPxMyynkeytG.h"

class TLPxMyynsaat : public TLPxMyynkeytG {
  public:
    static constexpr int32_t kWindowId = 20;
    static constexpr int16_t kCreditNoteMade = 0x80;

    TLPxMyynsaat(ui::TForm* owner, TKVL1Database* module);
    ~TLPxMyynsaat() override;

    std::string BaseCaption;
    // Set while a document goes out: the window does not close meanwhile.
    uint8_t Busy = 0;
    ui::TPanel* PanelTotal;
    ui::TLabel* LblYhteensa;
    ui::TEntryField* ViewMyynsaat;
    ui::TLabel* LblValuutta;

    ui::TMenuItem *MenuTTulval, *MenuTSahkoinen, *MenuTPalauta, *MenuTMaksmuis, *MenuTHyvitys,
        *MenuTTulostaSaat, *MenuTEsikatseluSaat;
    ui::TMenuItem *MenuNayta, *MenuNKaikki, *MenuNEraan, *MenuNAikavali, *MenuNAsmyynsaat, *MenuNMyynper,
        *MenuNN1, *MenuNMakssuor, *MenuNRahkirno, *MenuNMyynpaino;
    ui::TMenuItem *MenuValitse, *MenuVValinta, *MenuVValpois, *MenuVPoiskaikki;
    ui::TMenuItem *MenuPiilossa, *MenuPMyynlaji, *MenuPLaskeuudestaan, *MenuPSiirmaks;

    // Views; each ends by writing the total of the rows in view.
    void MenuNKaikkiClick(QObject* sender);
    void MenuNEraanClick(QObject* sender);
    void MenuNAikavaliClick(QObject* sender);
    void MenuNAsmyynsaatClick(QObject* sender);
    void MenuNMyynperClick(QObject* sender);
    // The shipping weight of the current row's order (window 244).
    void MenuNMyynpainoClick(QObject* sender);
    // The date views' filters, also used without their dialogs; day 0 = not given.
    void ShowDueBetween(int32_t startDay, int32_t endDay);
    void ShowInvoicedUpTo(int32_t day);

    void MenuTTulvalClick(QObject* sender);
    void MenuTSahkoinenClick(QObject* sender);
    void MenuTMaksmuisClick(QObject* sender);
    void MenuTPalautaClick(QObject* sender);
    void MenuTHyvitysClick(QObject* sender);
    void MenuPMyynlajiClick(QObject* sender);
    void MenuPLaskeuudestaanClick(QObject* sender);
    void MenuPSiirmaksClick(QObject* sender);

    // Kind 1 delivery note, 2 invoice, 17 reminder; mode 0 print, 1 preview,
    // 2 electronic. 0 when every selected row was done.
    int PrintSelected(int32_t kind, int32_t mode, bool reminder);
    // The reminder dialog for one invoice: 0 on OK (the count raised in rec), 1 cancelled.
    int AskReminderOptions(MyynkeytRec& rec, int32_t& textChoice, double& fee, bool& feeFlag);
    // Back to invoicing; 0 when every selected row was moved.
    int ReturnToInvoicing();
    // Credits each selected invoice whole; 0 when every one was done.
    int CreditSelected();

    // For the payment form: one invoice at a time, accepted with message 32872 id 20.
    void SetPaymentMode();
    // The current row without a lock; 0 on success.
    int ReadSelectedInvoice(MyynkeytRec& rec);

    void UncheckViews();
    void WriteTotal();
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool HiddenCommandKey(int key, Qt::KeyboardModifiers shift) override;

    // Test seams: a non-zero answer fails the move of that list before its
    // transaction commits, or the balance update after it.
    std::function<int(int32_t list)> BeforeMoveCommit;
    std::function<int(int32_t list)> BeforeBalanceUpdate;
    void SearchByNumber() override { SearchByInvoice(); }
    void SearchByText() override {}

  private:
    bool GotoFirstSelected();
    void DeselectCurrent();
    void SetFilter(const std::string& text);
    void ShowAllWhenFiltered();
    // One invoice of CreditSelected: 0 moved, 1 the run ends.
    int CreditCurrent();
    // The raised reminder count over the invoice's row, locked again when needed.
    int WriteReminderCount(const MyynkeytRec& rec);
    // Whether a credit note made from the invoice is among the paid invoices;
    // none when the paid invoices could not be read (the error shown).
    std::optional<bool> CreditNoteStored(const MyynkeytRec& invoice);
    // Sets or clears kCreditNoteMade on the list's row.
    int MarkCreditNote(int32_t list, bool made);
    // The current row (locked) written into the phase and deleted here, in one transaction.
    int MoveCurrentTo(int32_t targetPhase, const MyynkeytRec& rec);
    void LowerBalance(const MyynkeytRec& rec);
    void RefreshRows();
};
