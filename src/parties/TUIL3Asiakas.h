// The customer lists. TUIL3Asiakas is the plain list and the customer picker
// (lookup 37): it searches, sorts and filters the customers and changes
// nothing. TUIL3AsiakasA is the customer register of the main menu: it adds
// adding, changing and soft-deleting customers through the edit window, the
// rewrite of a customer's key and number, marking every customer active,
// e-mail to the current customer, the memo, and the windows that follow the
// current customer ("&Näytä").
//
// The list reads through the view's record buffers, so it touches about a
// screen of rows whatever the size of the register. Filters are built from
// numbers only; search texts never become part of a filter. Searches keep the
// view where it was when nothing matches (error 10).
//
// Followers: a window opened by OpenFollower is handed the current customer at
// once and whenever the current row moves; an empty list closes every
// follower. A follower that closes posts 32868 with its window id and is
// forgotten. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/TDV3Asiakas.h"
#include "forms/AreaWindowKinds.h"
#include "forms/CustomerFollower.h"
#include "parties/CBUS3Asiakas.h"
#include "parties/PartyList.h"

class DO3Asiakas;

inline constexpr int32_t kAsiakasWindowId = 37;
inline constexpr int32_t kAsiakasMemoWindowId = Ckvl3formfactory::kCustomerMemoWindowId;
using AsiakasSearchKind = PartySearchKind;

class TUIL3Asiakas : public PartyViewList<TDV3Asiakas, CBUS3Asiakas> {
  public:
    explicit TUIL3Asiakas(ui::TForm* owner);

    ui::TMenuItem* MenuHAsnumero;
    ui::TMenuItem* MenuHAsnimi;
    ui::TMenuItem* MenuLAsnumero;
    ui::TMenuItem* MenuLMyyja;

    int32_t SellerId = 0;

    void InitWindowState() override;

    void MenuLMyyjaClick() { MenuLRyhmaClick(); }
    // The current customer with its details, or null; the caller owns it.
    std::unique_ptr<DO3Asiakas> CurrentCustomer();

  protected:
    int SetListFilter() override;
    bool ChooseGroups() override;
};

class TUIL3AsiakasA : public TUIL3Asiakas {
  public:
    explicit TUIL3AsiakasA(ui::TForm* owner);
    ~TUIL3AsiakasA() override;

    ui::TMenuItem* MenuMAktiivi;

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    int StoreEditForm() override;
    void OnRecordChanged(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

    void MenuMAakkostusClick() override;
    void MenuMAktiiviClick();
    void MenuNYhteyshenkClick() override;
    void MenuNMuistioClick() override;
    void MenuSahkopostiClick() override;

    // Opens the follower of that window id on first use (create makes it),
    // hands it the current customer and shows it; an open one is only shown.
    ui::TForm* OpenFollower(int32_t windowId, const std::function<ui::TForm*(ui::TForm* owner)>& create);
    ui::TForm* Follower(int32_t windowId) const { return followers_.Get(windowId); }

  private:
    // Hands the current customer to every open follower, or closes them all
    // when there is none.
    void UpdateFollowers();

    PartyFollowers followers_;
};

// The customer picker: mode 1 the plain list, otherwise the register with its
// extra menus hidden; sorted by key, in lookup mode 37, on the nearest key to
// the text when one is given. Null when it could not be opened.
TUIL3Asiakas* CreateAsiakasLookup(ui::TForm* owner, const std::string& text, int mode);
