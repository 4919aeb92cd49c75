// One party's invoices: TLPxAsvalask lists its open (window 202, MYYNSAAT) or
// paid (203, MAKSETUT) invoices and can start a new order copying one of
// them; TLPxAstiliot is its account statement (206): the open invoices billed
// to it with their total.
//
// An invoice list holds up to two editors, the viewing one of the base list
// and the new-order one; both report their close with id 9, and each is freed
// only after its own window has closed. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/CustomerFollower.h"
#include "sales/lists/TLPxMyynkeytG.h"
#include "sales/lists/TLPxMyynkeytS.h"

class DO3Sidosdet;
class TEPxMyyntilaLA;

// "NIMI NIMI2", both trimmed.
std::string PartyFullName(const DO3Sidosdet& party);

class TLPxAsvalask : public TLPxMyynkeytS, public CustomerFollower {
  public:
    static constexpr int32_t kOpenInvoices = 202;
    static constexpr int32_t kPaidInvoices = 203;

    TLPxAsvalask(ui::TForm* owner, TKVL1Database* module, int32_t mode);
    ~TLPxAsvalask() override;

    int32_t Mode;
    ui::TPanel* PanelNimi;
    ui::TEntryField* ViewAsiakas;
    ui::TMenuItem* MenuTUusitil;
    std::unique_ptr<TEPxMyyntilaLA> NewOrderEditor;

    // Filters on the party: the invoices delivered to it when it is billed
    // through another party, otherwise the invoices billed to it.
    void SetCustomer(const DO3Sidosdet& party);
    // The customer register's current customer.
    void FollowCustomer(const DO3Asiakas& customer) override;
    // "Taltioi &uutena myyntitilauksena".
    void MenuTUusitilClick(QObject* sender);
    void ChildClosed(int32_t windowId) override;
    void SearchByNumber() override { SearchByInvoice(); }
    void SearchByText() override { SearchByDeliveryName(); }
};

class TLPxAstiliot : public TLPxMyynkeytG, public CustomerFollower {
  public:
    static constexpr int32_t kWindowId = 206;

    TLPxAstiliot(ui::TForm* owner, TKVL1Database* module);

    std::string HeaderText;
    ui::TPanel* PanelNimi;
    ui::TEntryField* ViewAsiakas;
    ui::TPanel* PanelTotal;
    ui::TEntryField* ViewMyynsaat;

    // The open invoices billed to the party, and their total.
    void ShowStatement(const DO3Sidosdet& party);
    void FollowCustomer(const DO3Asiakas& customer) override;
    void SearchByNumber() override { SearchByInvoice(); }
    void SearchByText() override {}
};
