// What the customer and supplier lists share: the grid over the party's
// details, the searches of the "&Hae" menu (key, number, postal code, name,
// post office, phone) with F3 repeating the last text search, the three sort
// orders, the group and activity filters of "&Lajittelu", and the followers of
// the register windows.
//
// Searches keep the view where it was when nothing matches (error 10); search
// texts never become part of a filter. The concrete list says what its view
// does (sorting, positioning, filtering) and which texts it shows.
// GUI thread only.
#pragma once

#include <QPointer>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/CDAO3Sidosdet.h"
#include "data/CKVL3Business.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL3Tablelist.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"

// Search kinds of the "&Hae" menu.
enum PartySearchKind : int {
    kSearchKey = 0,
    kSearchNumber = 1,
    kSearchPostino = 2,
    kSearchName = 3,
    kSearchPostOffice = 4,
    kSearchPhone = 5
};

struct PartySearchPrompt {
    const char* Caption;
    const char* Prompt;
    // 1 any characters, 0 digits only.
    uint8_t Mode;
    int Length;
};

// The texts that differ between the party kinds.
struct PartyListTexts {
    const char* Caption;
    PartySearchPrompt Prompts[6];
    const char* SearchNumberItem;
    const char* SearchNameItem;
    const char* SortNumberItem;
    const char* AllItem;
    const char* GroupItem;
    const char* ActiveItem;
    const char* InactiveItem;
    const char* NumberField;
    const char* NumberTitle;
    const char* NameTitle;
};

class PartyList : public TKVL3Tablelist {
  public:
    PartyList(ui::TForm* owner, const PartyListTexts& texts);
    ~PartyList() override;

    TKVL3Grid* GridForm;
    ui::TSplitter* SplitForm;
    ui::TDBEdit* ViewLahiosoite;
    ui::TDBEdit* ViewPostiosoite;
    ui::TDBEdit* ViewMaa;
    ui::TDBEdit* ViewPuhelin;
    ui::TDBEdit* ViewFaksi;
    ui::TDBEdit* ViewEmail;

    ui::TMenuItem* MenuHNumero;
    ui::TMenuItem* MenuHNimi;
    ui::TMenuItem* MenuHPostino;
    ui::TMenuItem* MenuHPostitoimi;
    ui::TMenuItem* MenuHPuhelin;
    ui::TMenuItem* MenuF3;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLAakkos;
    ui::TMenuItem* MenuLNumero;
    ui::TMenuItem* MenuLPostino;
    ui::TMenuItem* MenuLKaikki;
    ui::TMenuItem* MenuLRyhma;
    ui::TMenuItem* MenuLAktiiviset;
    ui::TMenuItem* MenuLEiaktiiviset;

    // The register's menus (null in the plain list).
    ui::TMenuItem* MenuMN2 = nullptr;
    ui::TMenuItem* MenuMAakkostus = nullptr;
    ui::TMenuItem* MenuNayta = nullptr;
    ui::TMenuItem* MenuNYhteyshenk = nullptr;
    ui::TMenuItem* MenuNMuistio = nullptr;
    ui::TMenuItem* MenuSahkoposti = nullptr;

    int32_t SortKind = 0;
    int32_t FindNextKind = 0;
    std::string FindText;
    int16_t GroupFrom = 0;
    int16_t GroupTo = 0;
    int16_t Activity = 0;

    void SearchByNumber() override { Search(kSearchNumber); }
    void SearchByText() override { Search(kSearchKey); }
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
    void MenuLRyhmaClick();
    void SetActivity(int16_t activity);
    // In lookup mode the register hides its key-and-number rewrite and e-mail.
    void AdjustLookupMode(uint8_t flag) override;

    virtual void MenuMAakkostusClick() {}
    virtual void MenuNYhteyshenkClick() {}
    virtual void MenuNMuistioClick() {}
    virtual void MenuSahkopostiClick() {}

  protected:
    // The register's editing menu, "&Aakkostusta", the show menu with the
    // contacts and the memo, and e-mail (menu and tool button).
    void AddRegisterMenus(const char* showCaption, const char* memoCaption, const char* mailHint);
    // The view: sort (0 key, 1 number, 2 postal code), go to the nearest row
    // (1 key, 2 number, 3 postal code), find the next row from the current one
    // (4 name, 5 post office, 6 phone), or the first such row from the top.
    virtual void SortView(int kind) = 0;
    virtual void GotoNearest(int by, const std::string& text) = 0;
    virtual bool FindNext(int by, const std::string& text) = 0;
    virtual bool FindFirst(int by, const std::string& text) = 0;
    // The full list filter; 1 when it left the group range out.
    virtual int SetListFilter() = 0;
    virtual void SetActiveFilter(int16_t activity) = 0;
    // The filter dialog; true when OK was chosen and its values taken.
    virtual bool ChooseGroups() = 0;

    // The full filter; checks the filter items by whether it narrowed the list.
    void ApplyListFilter();
    // Runs a modal prompt without the lookup list closing under it.
    int RunModal(ui::TForm& dialog);
    bool ListEmpty();

  private:
    void BuildMenus();
    void BuildDetails();
    void ShowFound(bool found);

    const PartyListTexts& texts_;
};

// A party list on its view class and business class: the view is made with
// the business object, bound to the grid and told of the window.
template <class View, class BusinessClass>
class PartyViewList : public PartyList {
  public:
    PartyViewList(ui::TForm* owner, const PartyListTexts& texts) : PartyList(owner, texts) {
        GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
        DBNavigator->SetDataSource(&GridForm->KVLSource);
        DefineGridColumns();
    }
    ~PartyViewList() override {
        if (TableForm) TableForm->SetWindow(nullptr);
    }

    // The view; its business object's DAO owns it.
    View* TableForm = nullptr;

    std::unique_ptr<CKVL3Business> CreateBusiness() override {
        auto view = std::make_unique<View>(SessionDatabase(), 0);
        TableForm = view.get();
        TableForm->SetWindow(this);
        return std::make_unique<BusinessClass>(view.release());
    }

  protected:
    void SortView(int kind) override {
        if (kind == 1)
            TableForm->SortByNumber();
        else if (kind == 2)
            TableForm->SortByPostino();
        else
            TableForm->SortByName();
    }
    void GotoNearest(int by, const std::string& text) override { TableForm->GotoNearestBy(by, text); }
    bool FindNext(int by, const std::string& text) override { return TableForm->FindNextBy(by, text); }
    bool FindFirst(int by, const std::string& text) override { return TableForm->FindFirstBy(by, text); }
    void SetActiveFilter(int16_t activity) override { TableForm->SetActiveFilter(activity); }

    // Reads the party afresh first: another workstation may have saved it.
    int LoadEditForm() override {
        try {
            TableForm->Refresh();
            if (auto* dao = dynamic_cast<CDAO3Sidosdet*>(Business()->Dao()))
                if (dao->Details() && dao->Details()->KVLTable->Active()) dao->Details()->KVLTable->Refresh();
        } catch (const std::exception&) {
            return 1;
        }
        return PartyList::LoadEditForm();
    }
};

// The windows of a register list that follow its current party: each is
// opened once by its window id, handed the current party at once and whenever
// the current row moves, and closed when the list runs empty. A follower that
// closes posts 32868 with its window id and is forgotten.
class PartyFollowers {
  public:
    using Hand = std::function<void(ui::TForm& follower)>;

    ~PartyFollowers();

    ui::TForm* Get(int32_t windowId) const;
    bool AnyOpen() const;
    // Opens the follower of that window id on first use (create makes it),
    // runs update (which hands it the current party) and shows it; an open
    // one is only shown. Null when none could be made or update closed it.
    ui::TForm* Open(int32_t windowId, const std::function<ui::TForm*()>& create,
                    const std::function<void()>& update);
    // Hands the current party to every open follower, or closes them all
    // when there is no party.
    void Update(bool hasParty, const Hand& hand);
    // A follower's child-closed message: it is freed and forgotten.
    void Closed(int32_t windowId);

  private:
    std::map<int32_t, QPointer<ui::TForm>> followers_;
};
