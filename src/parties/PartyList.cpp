/*
 * Gives the party lists their common window: a grid with a details panel, and the menus for
 * searching, sorting and filtering. Search prompts for a text and then either sorts and jumps to
 * the nearest key or looks for the first match, which F3 continues from. Sorting and filtering
 * move the check marks along with the view, and the filter and search paths post a record-changed
 * message that refreshes the menus. PartyFollowers, at the end, keeps one dependent window per
 * window id, handing it the current party or closing it when there is none.
 */
#include "parties/PartyList.h"

#include <QFormLayout>
#include <QLayout>
#include <QString>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "platform/ui/WindowMessages.h"

namespace {

constexpr int kPartyListNothingFound = 10;

}  // namespace

PartyList::PartyList(ui::TForm* owner, const PartyListTexts& texts) : TKVL3Tablelist(owner), texts_(texts) {
    SetCaption(texts.Caption);
    SplitForm = new ui::TSplitter(ClientArea(), Qt::Horizontal);
    ClientArea()->layout()->addWidget(SplitForm);
    GridForm = new TKVL3Grid(SplitForm);
    SplitForm->addWidget(GridForm);
    Grid = GridForm;
    BuildDetails();
    SplitForm->setStretchFactor(0, 1);
    SplitForm->setStretchFactor(1, 0);
    BuildMenus();
    // The plain list changes nothing.
    MenuMuokkaa->SetVisible(false);
    MenuMuokkaa->SetEnabled(false);
    ToolBarS1->setVisible(false);
    ToolBarS1->setEnabled(false);
    resize(1000, 460);
}

PartyList::~PartyList() {
    // The views read through a data source that is a member of the grid, and the grid may be
    // destroyed before them, so they are detached while it still exists.
    for (ui::TDBEdit* view : {ViewLahiosoite, ViewPostiosoite, ViewMaa, ViewPuhelin, ViewFaksi, ViewEmail})
        view->SetDataSource(nullptr);
}

void PartyList::BuildDetails() {
    auto* details = new QWidget(SplitForm);
    auto* form = new QFormLayout(details);
    // Each view is bound to the grid's source and so follows the current row without further code.
    // It takes no focus, which leaves the keyboard to the list.
    auto add = [&](const char* caption, const char* field) {
        auto* view = new ui::TDBEdit(details);
        view->setReadOnly(true);
        view->setFocusPolicy(Qt::NoFocus);
        view->SetDataSource(&GridForm->KVLSource);
        view->SetDataField(field);
        form->addRow(caption, view);
        return view;
    };
    ViewLahiosoite = add("Katuosoite", "LAHIOSOITE");
    ViewPostiosoite = add("Postitoimipaikka", "POSTIOSOITE");
    ViewMaa = add("Maa", "MAA");
    ViewPuhelin = add("Puhelin", "PUHELIN");
    ViewFaksi = add("Faksi", "FAKSI");
    ViewEmail = add("Sähköposti", "EMAIL");
    SplitForm->addWidget(details);
}

void PartyList::BuildMenus() {
    MenuHHae->SetCaption("&Aakkostekijällä");
    MenuHNumero = MenuHae->Add(texts_.SearchNumberItem);
    MenuHNimi = MenuHae->Add(texts_.SearchNameItem);
    MenuHPostino = MenuHae->Add("&Postinumerolla");
    MenuHPostitoimi = MenuHae->Add("Postitoi&mipaikalla");
    MenuHPuhelin = MenuHae->Add("P&uhelinumerolla");
    MenuHae->AddSeparator();
    MenuF3 = MenuHae->Add("&Seuraava", QKeySequence(Qt::Key_F3));
    MenuF3->SetEnabled(false);
    // Builds a click handler for one search kind. The kind is captured by value because the
    // handler outlives this call, and SearchText is cleared so that a search from the menu starts
    // with an empty prompt.
    auto fromMenu = [this](int kind) {
        return [this, kind](QObject*) {
            SearchText.clear();
            Search(kind);
        };
    };
    MenuHHae->OnClick = fromMenu(kSearchKey);
    TBHae->OnClick = fromMenu(kSearchKey);
    MenuHNumero->OnClick = fromMenu(kSearchNumber);
    MenuHNimi->OnClick = fromMenu(kSearchName);
    MenuHPostino->OnClick = fromMenu(kSearchPostino);
    MenuHPostitoimi->OnClick = fromMenu(kSearchPostOffice);
    MenuHPuhelin->OnClick = fromMenu(kSearchPhone);
    MenuF3->OnClick = [this](QObject*) { MenuF3Click(); };

    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuLAakkos = MenuLajittelu->Add("&Aakkosilla");
    MenuLNumero = MenuLajittelu->Add(texts_.SortNumberItem);
    MenuLPostino = MenuLajittelu->Add("&Postinumerolla");
    MenuLajittelu->AddSeparator();
    MenuLKaikki = MenuLajittelu->Add(texts_.AllItem);
    MenuLRyhma = MenuLajittelu->Add(texts_.GroupItem);
    MenuLajittelu->AddSeparator();
    MenuLAktiiviset = MenuLajittelu->Add(texts_.ActiveItem);
    MenuLEiaktiiviset = MenuLajittelu->Add(texts_.InactiveItem);
    // Starting marks: alphabetical, all groups, active parties. The handlers are assigned only
    // after the marks are set, so nothing is sorted or filtered here.
    for (ui::TMenuItem* item : {MenuLAakkos, MenuLNumero, MenuLPostino, MenuLKaikki, MenuLRyhma,
                                MenuLAktiiviset, MenuLEiaktiiviset})
        item->SetChecked(false);
    MenuLAakkos->SetChecked(true);
    MenuLKaikki->SetChecked(true);
    MenuLAktiiviset->SetChecked(true);
    MenuLAakkos->OnClick = [this](QObject*) { SortBy(0); };
    MenuLNumero->OnClick = [this](QObject*) { SortBy(1); };
    MenuLPostino->OnClick = [this](QObject*) { SortBy(2); };
    MenuLKaikki->OnClick = [this](QObject*) { MenuLKaikkiClick(); };
    MenuLRyhma->OnClick = [this](QObject*) { MenuLRyhmaClick(); };
    MenuLAktiiviset->OnClick = [this](QObject*) { SetActivity(0); };
    MenuLEiaktiiviset->OnClick = [this](QObject*) { SetActivity(1); };
}

void PartyList::AddRegisterMenus(const char* showCaption, const char* memoCaption, const char* mailHint) {
    // Turns back on the edit menu and toolbar that the constructor hid, for lists that can change
    // their parties.
    MenuMuokkaa->SetVisible(true);
    MenuMuokkaa->SetEnabled(true);
    ToolBarS1->setVisible(true);
    ToolBarS1->setEnabled(true);
    MenuMN2 = MenuMuokkaa->AddSeparator();
    MenuMAakkostus = MenuMuokkaa->Add("&Aakkostusta");
    MenuNayta = MenuForm.Add(showCaption);
    MenuNYhteyshenk = MenuNayta->Add("&Yhteyshenkilöt");
    MenuNMuistio = MenuNayta->Add(memoCaption);
    MenuSahkoposti = MenuForm.Add("&Sähköposti");
    ToolBarB3->SetButtonVisible(TBCustom1, true);
    TBCustom1->setToolTip(mailHint);
    // An image like its neighbours: a caption would not fit the bar.
    TBCustom1->setIcon(ui::TImageList::Standard().Icon(10));
    ArrangeToolBars();
    MenuMAakkostus->OnClick = [this](QObject*) { MenuMAakkostusClick(); };
    MenuNYhteyshenk->OnClick = [this](QObject*) { MenuNYhteyshenkClick(); };
    MenuNMuistio->OnClick = [this](QObject*) { MenuNMuistioClick(); };
    MenuSahkoposti->OnClick = [this](QObject*) { MenuSahkopostiClick(); };
    TBCustom1->OnClick = [this](QObject*) { MenuSahkopostiClick(); };
}

void PartyList::AdjustLookupMode(uint8_t flag) {
    // A list that did not call AddRegisterMenus has none of these items, and this pointer tells
    // the two cases apart.
    if (!MenuMAakkostus) return;
    const bool show = flag != 0;
    MenuMN2->SetVisible(show);
    MenuMAakkostus->SetVisible(show);
    MenuSahkoposti->SetVisible(show);
    ToolBarB3->SetButtonVisible(TBCustom1, show);
    ArrangeToolBars();
}

std::unique_ptr<ui::TForm> PartyList::CreateEditForm(uint8_t) {
    return nullptr;
}

void PartyList::DefineGridColumns() {
    if (ColumnsAdded == 1) return;
    AddGridColumn(texts_.NumberField, 0, 50, texts_.NumberTitle);
    AddGridColumn("NIMI", 1, 217, texts_.NameTitle);
    AddGridColumn("NIMI2", 1, 217, "Osasto");
    AddGridColumn("PUHELIN", 1, 145, "Puhelin");
    AddGridColumn("FAKSI", 1, 145, "Faksi");
}

void PartyList::OnRecordChanged(ui::TMessage&) {
    RefreshMenus();
}

int PartyList::RunModal(ui::TForm& dialog) {
    // A modal dialog deactivates this window, which could close the list underneath its own
    // dialog. The old value is put back instead of a fixed 1, so a list that did not close on
    // deactivation still doesn't.
    const uint8_t closes = CloseOnDeactivate;
    CloseOnDeactivate = 0;
    const int result = dialog.ShowModal();
    CloseOnDeactivate = closes;
    return result;
}

bool PartyList::ListEmpty() {
    return ListIsEmpty(Table()->KVLTable.get());
}

void PartyList::Search(int kind) {
    // An unknown kind falls back to the current sort order, so the prompt asks for what the list
    // is sorted by.
    if (kind < kSearchKey || kind > kSearchPhone) kind = SortKind;
    const PartySearchPrompt& prompt = texts_.Prompts[kind];
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(
        ui::CreateForm<TKVL4Search>(this, prompt.Mode, text, prompt.Length, prompt.Prompt, prompt.Caption));
    // Cancelling returns before anything is reset, so an earlier search can still be continued
    // with F3. Accepting an empty text does end it, because the two lines below run first.
    if (RunModal(*dialog) != ui::mrOk) return;
    FindNextKind = 0;
    ShowFound(false);
    if (text.empty()) return;
    try {
        switch (kind) {
            case kSearchKey:
                SelectFound(text);
                break;
            case kSearchNumber:
                // Sorting comes before the jump, so the nearest row is found in the order the user
                // then sees.
                SortBy(1);
                GotoNearest(2, text);
                break;
            case kSearchPostino:
                SortBy(2);
                GotoNearest(3, text);
                break;
            default:
                // FindNextKind is stored so that F3 repeats the same search: kind 3 gives 1 here
                // and FindFirst gets 4, and MenuF3Click later passes 1 + 3 = 4 to FindNext. Key,
                // number and postal code searches leave it at 0, which disables the repeat.
                FindNextKind = kind - 2;
                FindText = text;
                ShowFound(FindFirst(kind + 1, text));
                break;
        }
    } catch (const std::exception& error) {
        // The failure is shown and control goes on to the message below, since the sort or the
        // cursor may have changed before the exception.
        ShowError(0, error.what());
    }
    // Posted, not called, so the menus are refreshed after this handler has returned.
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void PartyList::ShowFound(bool found) {
    MenuF3->SetEnabled(found);
}

void PartyList::SelectFound(const std::string& text) {
    SortBy(0);
    if (text.empty()) return;
    // The text is upper-cased before the jump, so typing "oy" looks for "OY".
    GotoNearest(1, UpperText(text));
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void PartyList::MenuF3Click() {
    // Values outside 1 to 3 mean there is no text search to continue, and an empty list has no row
    // to step from.
    if (FindNextKind < 1 || FindNextKind > 3 || ListEmpty()) return;
    // Steps off the current match first; otherwise FindNext could stop on the same row again.
    Table()->KVLTable->Next();
    if (Table()->KVLTable->Eof()) {
        // The last match was the last row: stay on it rather than step back off it.
        ShowError(kPartyListNothingFound, "");
        ShowFound(false);
        return;
    }
    // F3 stays enabled only while matches keep being found.
    ShowFound(FindNext(FindNextKind + 3, FindText));
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void PartyList::SortBy(int kind) {
    MenuLAakkos->SetChecked(kind == 0);
    MenuLNumero->SetChecked(kind == 1);
    MenuLPostino->SetChecked(kind == 2);
    // Anything but 1 (number) or 2 (postal code) is sorted alphabetically, as 0.
    SortView(kind == 1 || kind == 2 ? kind : 0);
    SortKind = kind;
    RefreshMenus();
}

void PartyList::ApplyListFilter() {
    // An answer of 1 means the list is not limited by group, so the "all" item gets the mark; any
    // other answer marks the group item.
    const bool plain = SetListFilter() == 1;
    MenuLKaikki->SetChecked(plain);
    MenuLRyhma->SetChecked(!plain);
    RefreshMenus();
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void PartyList::MenuLKaikkiClick() {
    MenuLKaikki->SetChecked(true);
    MenuLRyhma->SetChecked(false);
    // Goes past SetListFilter and applies just the kept activity, so choosing all groups while
    // inactive parties are shown still shows inactive ones.
    SetActiveFilter(Activity);
    RefreshMenus();
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void PartyList::MenuLRyhmaClick() {
    // When no groups are chosen, the filter and the marks stay as they were.
    if (ChooseGroups()) ApplyListFilter();
}

void PartyList::SetActivity(int16_t activity) {
    MenuLAktiiviset->SetChecked(activity == 0);
    MenuLEiaktiiviset->SetChecked(activity == 1);
    // 0 is active and 1 inactive. Stored before the filter is applied, so that a filter built from
    // it uses the new choice.
    Activity = activity;
    ApplyListFilter();
}

// ---------------------------------------------------------------------------

PartyFollowers::~PartyFollowers() {
    for (auto& [id, follower] : followers_)
        if (!follower.isNull()) delete follower.data();
}

ui::TForm* PartyFollowers::Get(int32_t windowId) const {
    const auto it = followers_.find(windowId);
    // Null both for an id that was not opened and for a window destroyed since.
    return it == followers_.end() ? nullptr : it->second.data();
}

bool PartyFollowers::AnyOpen() const {
    for (const auto& [id, follower] : followers_)
        if (!follower.isNull()) return true;
    return false;
}

ui::TForm* PartyFollowers::Open(int32_t windowId, const std::function<ui::TForm*()>& create,
                                const std::function<void()>& update) {
    ui::TForm* follower = Get(windowId);
    if (!follower) {
        follower = create();
        if (!follower) return nullptr;
        // Recorded before update runs, because Update reaches the windows through this map and the
        // new one needs its party too.
        followers_[windowId] = follower;
        update();
        // The list may have closed it at once (no current party).
        follower = Get(windowId);
        if (!follower) return nullptr;
    }
    follower->show();
    return follower;
}

void PartyFollowers::Update(bool hasParty, const Hand& hand) {
    // Works on a copy: closing a window may lead to Closed, which erases from followers_ and would
    // invalidate the iterator of a loop over it. The copied QPointers still turn null for windows
    // destroyed meanwhile.
    std::map<int32_t, QPointer<ui::TForm>> open = followers_;
    for (auto& [id, follower] : open) {
        if (follower.isNull()) continue;
        if (!hasParty)
            follower->Close();
        else
            hand(*follower);
    }
}

void PartyFollowers::Closed(int32_t windowId) {
    const auto it = followers_.find(windowId);
    if (it == followers_.end()) return;
    if (!it->second.isNull()) it->second->Release();
    // With the entry gone, Get answers null for this id, which is how Open notices that a new
    // window was closed at once; the next Open creates a fresh one.
    followers_.erase(it);
}
