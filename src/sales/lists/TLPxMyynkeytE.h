// The working phase lists (to be delivered, back orders, invoicing permission,
// invoicing, samples, periodic orders): the split list with the moves between
// phases, the order editor opened on the current row under its row lock, the
// editor's save moving the phase row (message 32869), the row log of a move,
// the customer filters and the selection commands.
//
// An order is in exactly one phase table: every move writes the target row
// and deletes the source row in one engine transaction, so a write that fails
// leaves the order where it was. A multi-order move handles each selected
// order on its own and stops at the first failure; the orders moved before
// stay moved, the rest stay selected. While the list holds an editor every
// move is refused with error 25.
//
// Results: 0 done, non-zero not done (the message has been shown).
// GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sales/lists/TLPxMyynkeytS.h"

class DO3Henkkunta;
class TDB1AMyynkeyt;

class TLPxMyynkeytE : public TLPxMyynkeytS {
  public:
    TLPxMyynkeytE(ui::TForm* owner, int32_t windowId, TKVL1Database* module, const std::string& alias);
    ~TLPxMyynkeytE() override;

    ui::TMenuItem *MenuSiirto, *MenuPSiirlask, *MenuPPalaulupa, *MenuPNaytteet, *MenuPTakuu;
    ui::TMenuItem *MenuNKaikki, *MenuNLaskutil, *MenuNToimtil, *MenuNMyyjatil;
    // The seller of "&Myyjän tilaukset"; null while the list is not kept to one.
    std::unique_ptr<DO3Henkkunta> Seller;
    uint8_t EditorNotShown = 1;
    uint8_t Moving = 0;

    // Opens the current row's order in the editor, the row kept locked.
    void OpenRow(bool newFlag) override;
    void ChildClosed(int32_t windowId) override;
    int SavePhaseRow(int32_t sourcePhase, int32_t targetPhase) override;
    bool HasOpenEditor() const { return Editor != nullptr; }

    int MoveToSamples();
    int WarrantyDelivery();
    int MoveToInvoicing();
    int BackToInvoicingPermission();
    // Closes the listed orders (slots of 0 skipped) into processed through the
    // editor's save. Mode 0 checks each row's Index, others its LaskuasID.
    int CloseCombinedOrders(int32_t customerId, const std::vector<int32_t>& lists, int mode);
    void LogMovedRows(int32_t list, int32_t originList);
    static void AddPeriodicTotal(TDB1AMyynkeyt& periodicTotals, const MyynkeytRec& rec);

    void MenuNKaikkiClick(QObject* sender);
    void MenuNLaskutilClick(QObject* sender);
    void MenuNToimtilClick(QObject* sender);
    // The seller chosen in the person dialog; nobody chosen shows every order.
    void MenuNMyyjatilClick(QObject* sender);
    void FormActivate();

    // Print runs: kinds 1-7 of the print choice, modes 0 print, 1 preview, 2 electronic.
    ui::TMenuItem *MenuTTulval, *MenuTSahkoinen, *MenuTTyhjarahti;
    void MenuTTulvalClick(QObject* sender);
    void MenuTSahkoinenClick(QObject* sender);
    int PrintSelected(int kind, int mode);
    void PrintBlankWaybill();

    // Test seam: a non-zero answer fails the move's write of that list before
    // anything of its transaction is kept.
    std::function<int(int32_t list)> BeforeMoveCommit;

  protected:
    // Refuses with error 25 while an editor is held.
    bool RefuseWhileEditing();
    // Goes to the first selected row; false when none is left.
    bool GotoFirstSelected();
    // The current row (locked by the caller) written into the target phase
    // and deleted here, in one transaction; the header's phase set when asked.
    int MoveCurrentRow(int32_t targetPhase, const MyynkeytRec& rec);
    // Saves the current row's order through a batch editor into the target.
    int SaveThroughEditor(MyynkeytRec& rec, int32_t targetPhase, int16_t invoiceKind);
    // Origin list of the header, 0 when it is missing.
    static int32_t OriginOf(int32_t list);
    void Deselect();
    void SetFilter(const std::string& text);
    void CheckFilterItem(ui::TMenuItem* item);

  private:
    ui::TMenuItem* filterItem_ = nullptr;
};
