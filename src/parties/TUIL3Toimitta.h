// The supplier lists. TUIL3Toimitta is the plain list and the supplier picker
// (lookup 91): it searches, sorts and filters the suppliers and changes
// nothing. TUIL3ToimittaA is the supplier register of the main menu (slot 91):
// it adds adding, changing and soft-deleting suppliers through the edit
// window, the rewrite of a supplier's key and number, e-mail to the current
// supplier, the memo, and the supplier's contacts and old purchase orders
// (payables, paid invoices), which follow the current supplier.
//
// Picked from another window (lookup mode) the register still offers its
// editing commands, but only to users with the register's rights level (2):
// anyone else gets "Ei käyttöoikeuksia." and nothing changes. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/TDV3Toimitta.h"
#include "parties/CBUS3Toimitta.h"
#include "parties/PartyList.h"

class DO3Toimitta;

// The supplier's old purchase orders ("&Vanhat ostotilaukset": payables 232 and
// paid invoices 233) are purchasing's windows; purchasing registers once at start
// how to make one by its window id and how to hand it the current supplier.
struct SupplierPurchaseLists {
    std::function<ui::TForm*(ui::TForm* owner, int32_t windowId)> create;
    std::function<void(ui::TForm& list, const DO3Toimitta& supplier)> setSupplier;
};
void RegisterSupplierPurchaseLists(SupplierPurchaseLists lists);
inline constexpr int32_t kToimittaPayablesWindowId = 232;
inline constexpr int32_t kToimittaPaidWindowId = 233;

inline constexpr int32_t kToimittaWindowId = 91;
// The rights level of the supplier register.
inline constexpr int kToimittaRightsLevel = 2;

class TUIL3Toimitta : public PartyViewList<TDV3Toimitta, CBUS3Toimitta> {
  public:
    explicit TUIL3Toimitta(ui::TForm* owner);

    void InitWindowState() override;

    // The current supplier with its details, or null; the caller owns it.
    std::unique_ptr<DO3Toimitta> CurrentSupplier();

  protected:
    int SetListFilter() override;
    bool ChooseGroups() override;
};

class TUIL3ToimittaA : public TUIL3Toimitta {
  public:
    explicit TUIL3ToimittaA(ui::TForm* owner);
    ~TUIL3ToimittaA() override;

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    int StoreEditForm() override;
    void AddOrModify(uint8_t addFlag) override;
    void Delete() override;
    void OnRecordChanged(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

    void MenuMAakkostusClick() override;
    void MenuNYhteyshenkClick() override;
    void MenuNMuistioClick() override;
    void MenuSahkopostiClick() override;
    // "&Vanhat ostotilaukset" > "&Ostoveloista" and > "&Maksetuista".
    void MenuNOstovelatClick();
    void MenuNMaksetutClick();
    void AdjustLookupMode(uint8_t flag) override;

    ui::TMenuItem* MenuNN1 = nullptr;
    ui::TMenuItem* MenuNVanhat = nullptr;
    ui::TMenuItem* MenuNOstovelat = nullptr;
    ui::TMenuItem* MenuNMaksetut = nullptr;

    ui::TForm* Follower(int32_t windowId) const { return followers_.Get(windowId); }

  private:
    // False (with "Ei käyttöoikeuksia.") when a picker's user may not change suppliers.
    bool MayChange();
    void UpdateFollowers();
    void OpenPurchaseList(int32_t windowId);

    PartyFollowers followers_;
};

// The supplier picker: mode 1 the plain list, otherwise the register; sorted
// by key, in lookup mode 91, on the nearest key to the text when one is given.
// Null when it could not be opened.
TUIL3Toimitta* CreateToimittaLookup(ui::TForm* owner, const std::string& text, int mode);
