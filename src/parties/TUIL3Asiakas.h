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

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "forms/TKVL3Tablelist.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"

class DO3Asiakas;
class TDV3Asiakas;
class TKVL3Grid;

// A window that shows something of the list's current customer.
class CustomerFollower {
  public:
    virtual ~CustomerFollower() = default;
    virtual void FollowCustomer(const DO3Asiakas& customer) = 0;
};

inline constexpr int32_t kAsiakasWindowId = 37;
inline constexpr int32_t kAsiakasMemoWindowId = 205;
// Search kinds of the "&Hae" menu.
enum AsiakasSearchKind : int {
    kSearchKey = 0,
    kSearchNumber = 1,
    kSearchPostino = 2,
    kSearchName = 3,
    kSearchPostOffice = 4,
    kSearchPhone = 5
};

class TUIL3Asiakas : public TKVL3Tablelist {
  public:
    explicit TUIL3Asiakas(ui::TForm* owner);
    ~TUIL3Asiakas() override;

    TKVL3Grid* GridForm;
    ui::TSplitter* SplitForm;
    ui::TDBEdit* ViewLahiosoite;
    ui::TDBEdit* ViewPostiosoite;
    ui::TDBEdit* ViewMaa;
    ui::TDBEdit* ViewPuhelin;
    ui::TDBEdit* ViewFaksi;
    ui::TDBEdit* ViewEmail;
    // The view; its business object's DAO owns it.
    TDV3Asiakas* TableForm = nullptr;

    ui::TMenuItem* MenuHAsnumero;
    ui::TMenuItem* MenuHAsnimi;
    ui::TMenuItem* MenuHPostino;
    ui::TMenuItem* MenuHPostitoimi;
    ui::TMenuItem* MenuHPuhelin;
    ui::TMenuItem* MenuF3;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLAakkos;
    ui::TMenuItem* MenuLAsnumero;
    ui::TMenuItem* MenuLPostino;
    ui::TMenuItem* MenuLKaikki;
    ui::TMenuItem* MenuLMyyja;
    ui::TMenuItem* MenuLAktiiviset;
    ui::TMenuItem* MenuLEiaktiiviset;

    int32_t SortKind = 0;
    int32_t FindNextKind = 0;
    std::string FindText;
    int32_t SellerId = 0;
    int16_t GroupFrom = 0;
    int16_t GroupTo = 0;
    int16_t Activity = 0;

    void InitWindowState() override;
    void SearchByNumber() override { Search(kSearchNumber); }
    void SearchByText() override { Search(kSearchKey); }
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    // The plain list has no edit window.
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;
    void OnRecordChanged(ui::TMessage& message) override;

    // The search prompt of one kind (0 to 5; another kind follows the sort order),
    // started with SearchText.
    void Search(int kind);
    // Sort by key and go to the nearest key to the upper-cased text.
    void SelectFound(const std::string& text);
    void MenuF3Click();
    // 0 key, 1 number, 2 postal code.
    void SortBy(int kind);
    void MenuLKaikkiClick();
    void MenuLMyyjaClick();
    void SetActivity(int16_t activity);
    // The current customer with its details, or null; the caller owns it.
    std::unique_ptr<DO3Asiakas> CurrentCustomer();

  protected:
    // The full filter of the stored seller, groups and activity; checks the
    // filter items by whether it narrowed the list.
    void ApplyListFilter();
    // Runs a modal prompt without the lookup list closing under it.
    int RunModal(ui::TForm& dialog);

  private:
    void BuildMenus();
    void BuildDetails();
    void ShowFound(bool found);
};

class TUIL3AsiakasA : public TUIL3Asiakas {
  public:
    explicit TUIL3AsiakasA(ui::TForm* owner);
    ~TUIL3AsiakasA() override;

    ui::TMenuItem* MenuMN2;
    ui::TMenuItem* MenuMAakkostus;
    ui::TMenuItem* MenuMAktiivi;
    ui::TMenuItem* MenuNayta;
    ui::TMenuItem* MenuNYhteyshenk;
    ui::TMenuItem* MenuNMuistio;
    ui::TMenuItem* MenuSahkoposti;

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    int StoreEditForm() override;
    // Reads the customer afresh first: another workstation may have saved it.
    int LoadEditForm() override;
    void AdjustLookupMode(uint8_t flag) override;
    void OnRecordChanged(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

    void MenuMAakkostusClick();
    void MenuMAktiiviClick();
    void MenuNYhteyshenkClick();
    void MenuNMuistioClick();
    void MenuSahkopostiClick();

    // Opens the follower of that window id on first use (create makes it),
    // hands it the current customer and shows it; an open one is only shown.
    ui::TForm* OpenFollower(int32_t windowId, const std::function<ui::TForm*(ui::TForm* owner)>& create);
    ui::TForm* Follower(int32_t windowId) const;

  private:
    // Hands the current customer to every open follower, or closes them all
    // when there is none.
    void UpdateFollowers();

    std::map<int32_t, QPointer<ui::TForm>> followers_;
};

// The customer picker: mode 1 the plain list, otherwise the register with its
// extra menus hidden; sorted by key, in lookup mode 37, on the nearest key to
// the text when one is given. Null when it could not be opened.
TUIL3Asiakas* CreateAsiakasLookup(ui::TForm* owner, const std::string& text, int mode);
