#include "parties/TUIL3Asiakas.h"

#include <QFormLayout>
#include <QLayout>
#include <QString>

#include "app/Ckvl3lib.h"
#include "app/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/DO3Asiakas.h"
#include "data/TDV3Asiakas.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "parties/CBUS3Asiakas.h"
#include "parties/ContactListWindows.h"
#include "parties/PartyMail.h"
#include "parties/TUIE3Asiakas.h"
#include "parties/TUIM3Asiakas.h"
#include "parties/TUIP3Aakkosno.h"
#include "parties/TUIP3Asiaksuod.h"
#include "platform/ui/WindowMessages.h"

namespace {

constexpr int kAsiakasNumberExists = 9;
constexpr int kAsiakasNothingFound = 10;

struct AsiakasSearchPrompt {
    const char* caption;
    const char* prompt;
    // 1 any characters, 0 digits only.
    uint8_t mode;
    int length;
};

const AsiakasSearchPrompt kAsiakasSearchPrompts[] = {
    {"Haetaan asiakasta aakkostekijällä", "Anna aakkostekijä", 1, 30},
    {"Haetaan asiakasta asiakasnumerolla", "Anna asiakasnumero", 0, 6},
    {"Haetaan asiakasta postinumerolla", "Anna postinumero", 0, 5},
    {"Haetaan asiakasta nimellä tai nimen osalla", "Anna nimi tai nimen osa", 1, 30},
    {"Haetaan asiakasta postitoimipaikalla", "Anna postitoimipaikka", 1, 30},
    {"Haetaan asiakasta puhelinnumerolla", "Anna puhelinnumero", 1, 20},
};

bool RunAsiakasKeyAndNumber(ui::TForm* owner, AsiakasKeyAndNumber& values) {
    std::unique_ptr<TUIP3Aakkosno> dialog(ui::CreateForm<TUIP3Aakkosno>(
        owner, values.Caption, values.KeyLabel, values.KeyLength, values.NumberLabel, values.Mode));
    dialog->SetKey(values.Key);
    dialog->SetNumber(values.Number);
    if (dialog->ShowModal() != ui::mrOk) return false;
    values.Key = dialog->Key();
    values.Number = dialog->Number();
    return true;
}

// The edit window reaches the key-and-number dialog and the customer picker
// through these, so that it needs nothing of the lists.
void InstallAsiakasEditorHooks() {
    TUIE3Asiakas::SetKeyAndNumberDialog(RunAsiakasKeyAndNumber);
    TUIE3Asiakas::SetCustomerLookupCreator([](ui::TForm* owner, const std::string& key) -> ui::TForm* {
        return CreateAsiakasLookup(owner, key, 1);
    });
}

}  // namespace

// ---------------------------------------------------------------------------

TUIL3Asiakas::TUIL3Asiakas(ui::TForm* owner) : TKVL3Tablelist(owner) {
    SetCaption("Asiakkaat");
    SplitForm = new ui::TSplitter(ClientArea(), Qt::Horizontal);
    ClientArea()->layout()->addWidget(SplitForm);
    GridForm = new TKVL3Grid(SplitForm);
    SplitForm->addWidget(GridForm);
    Grid = GridForm;
    GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    BuildDetails();
    SplitForm->setStretchFactor(0, 1);
    SplitForm->setStretchFactor(1, 0);
    DefineGridColumns();
    BuildMenus();
    // The plain list changes nothing.
    MenuMuokkaa->SetVisible(false);
    MenuMuokkaa->SetEnabled(false);
    ToolBarS1->setVisible(false);
    ToolBarS1->setEnabled(false);
    resize(1000, 460);
}

TUIL3Asiakas::~TUIL3Asiakas() {
    for (ui::TDBEdit* view : {ViewLahiosoite, ViewPostiosoite, ViewMaa, ViewPuhelin, ViewFaksi, ViewEmail})
        view->SetDataSource(nullptr);
    if (TableForm) TableForm->SetWindow(nullptr);
}

void TUIL3Asiakas::BuildDetails() {
    auto* details = new QWidget(SplitForm);
    auto* form = new QFormLayout(details);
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

void TUIL3Asiakas::BuildMenus() {
    MenuHHae->SetCaption("&Aakkostekijällä");
    MenuHAsnumero = MenuHae->Add("A&sia&kasnumerolla");
    MenuHAsnimi = MenuHae->Add("Asiakas&nimellä");
    MenuHPostino = MenuHae->Add("&Postinumerolla");
    MenuHPostitoimi = MenuHae->Add("Postitoi&mipaikalla");
    MenuHPuhelin = MenuHae->Add("P&uhelinumerolla");
    MenuHae->AddSeparator();
    MenuF3 = MenuHae->Add("&Seuraava", QKeySequence(Qt::Key_F3));
    MenuF3->SetEnabled(false);
    auto fromMenu = [this](int kind) {
        return [this, kind](QObject*) {
            SearchText.clear();
            Search(kind);
        };
    };
    MenuHHae->OnClick = fromMenu(kSearchKey);
    TBHae->OnClick = fromMenu(kSearchKey);
    MenuHAsnumero->OnClick = fromMenu(kSearchNumber);
    MenuHAsnimi->OnClick = fromMenu(kSearchName);
    MenuHPostino->OnClick = fromMenu(kSearchPostino);
    MenuHPostitoimi->OnClick = fromMenu(kSearchPostOffice);
    MenuHPuhelin->OnClick = fromMenu(kSearchPhone);
    MenuF3->OnClick = [this](QObject*) { MenuF3Click(); };

    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuLAakkos = MenuLajittelu->Add("&Aakkosilla");
    MenuLAsnumero = MenuLajittelu->Add("&Asiakasnumerolla");
    MenuLPostino = MenuLajittelu->Add("&Postinumerolla");
    MenuLajittelu->AddSeparator();
    MenuLKaikki = MenuLajittelu->Add("&Kaikki asiakkaat");
    MenuLMyyja = MenuLajittelu->Add("&Myyjä / Asiakasryhmä");
    MenuLajittelu->AddSeparator();
    MenuLAktiiviset = MenuLajittelu->Add("Aktii&viset asiakkaat");
    MenuLEiaktiiviset = MenuLajittelu->Add("&Ei aktiiviset asiakkaat");
    for (ui::TMenuItem* item : {MenuLAakkos, MenuLAsnumero, MenuLPostino, MenuLKaikki, MenuLMyyja,
                                MenuLAktiiviset, MenuLEiaktiiviset})
        item->SetChecked(false);
    MenuLAakkos->SetChecked(true);
    MenuLKaikki->SetChecked(true);
    MenuLAktiiviset->SetChecked(true);
    MenuLAakkos->OnClick = [this](QObject*) { SortBy(0); };
    MenuLAsnumero->OnClick = [this](QObject*) { SortBy(1); };
    MenuLPostino->OnClick = [this](QObject*) { SortBy(2); };
    MenuLKaikki->OnClick = [this](QObject*) { MenuLKaikkiClick(); };
    MenuLMyyja->OnClick = [this](QObject*) { MenuLMyyjaClick(); };
    MenuLAktiiviset->OnClick = [this](QObject*) { SetActivity(0); };
    MenuLEiaktiiviset->OnClick = [this](QObject*) { SetActivity(1); };
}

void TUIL3Asiakas::InitWindowState() {
    WindowId = kAsiakasWindowId;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<CKVL3Business> TUIL3Asiakas::CreateBusiness() {
    auto view = std::make_unique<TDV3Asiakas>(SessionDatabase(), 0);
    TableForm = view.get();
    TableForm->SetWindow(this);
    return std::make_unique<CBUS3Asiakas>(view.release());
}

std::unique_ptr<ui::TForm> TUIL3Asiakas::CreateEditForm(uint8_t) {
    return nullptr;
}

void TUIL3Asiakas::DefineGridColumns() {
    if (ColumnsAdded == 1) return;
    AddGridColumn("ASIAKASNO", 0, 50, "Asiak.no");
    AddGridColumn("NIMI", 1, 217, "Asiakas");
    AddGridColumn("NIMI2", 1, 217, "Osasto");
    AddGridColumn("PUHELIN", 1, 145, "Puhelin");
    AddGridColumn("FAKSI", 1, 145, "Faksi");
}

void TUIL3Asiakas::OnRecordChanged(ui::TMessage&) {
    RefreshMenus();
}

int TUIL3Asiakas::RunModal(ui::TForm& dialog) {
    const uint8_t closes = CloseOnDeactivate;
    CloseOnDeactivate = 0;
    const int result = dialog.ShowModal();
    CloseOnDeactivate = closes;
    return result;
}

std::unique_ptr<DO3Asiakas> TUIL3Asiakas::CurrentCustomer() {
    auto* dao = dynamic_cast<CDAO3Asiakas*>(Business()->Dao());
    if (!dao || ListIsEmpty(TableForm->KVLTable.get())) return nullptr;
    return dao->ReadCurrent();
}

void TUIL3Asiakas::Search(int kind) {
    if (kind < kSearchKey || kind > kSearchPhone) kind = SortKind;
    const AsiakasSearchPrompt& prompt = kAsiakasSearchPrompts[kind];
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(
        ui::CreateForm<TKVL4Search>(this, prompt.mode, text, prompt.length, prompt.prompt, prompt.caption));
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
                SortBy(1);
                TableForm->GotoNearestBy(2, text);
                break;
            case kSearchPostino:
                SortBy(2);
                TableForm->GotoNearestBy(3, text);
                break;
            default:
                FindNextKind = kind - 2;
                FindText = text;
                TableForm->KVLTable->First();
                ShowFound(TableForm->FindNextBy(kind + 1, text));
                break;
        }
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void TUIL3Asiakas::ShowFound(bool found) {
    MenuF3->SetEnabled(found);
}

void TUIL3Asiakas::SelectFound(const std::string& text) {
    SortBy(0);
    if (text.empty()) return;
    TableForm->GotoNearestBy(1, UpperText(text));
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void TUIL3Asiakas::MenuF3Click() {
    if (FindNextKind < 1 || FindNextKind > 3 || ListIsEmpty(TableForm->KVLTable.get())) return;
    TableForm->KVLTable->Next();
    if (TableForm->KVLTable->Eof()) {
        // The last match was the last row: stay on it rather than step back off it.
        ShowError(kAsiakasNothingFound, "");
        ShowFound(false);
        return;
    }
    ShowFound(TableForm->FindNextBy(FindNextKind + 3, FindText));
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void TUIL3Asiakas::SortBy(int kind) {
    MenuLAakkos->SetChecked(kind == 0);
    MenuLAsnumero->SetChecked(kind == 1);
    MenuLPostino->SetChecked(kind == 2);
    switch (kind) {
        case 1:
            TableForm->SortByNumber();
            break;
        case 2:
            TableForm->SortByPostino();
            break;
        default:
            TableForm->SortByName();
            break;
    }
    SortKind = kind;
    RefreshMenus();
}

void TUIL3Asiakas::ApplyListFilter() {
    const bool plain = TableForm->SetListFilter(SellerId, GroupFrom, GroupTo, Activity) == 1;
    MenuLKaikki->SetChecked(plain);
    MenuLMyyja->SetChecked(!plain);
    RefreshMenus();
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void TUIL3Asiakas::MenuLKaikkiClick() {
    MenuLKaikki->SetChecked(true);
    MenuLMyyja->SetChecked(false);
    TableForm->SetActiveFilter(Activity);
    RefreshMenus();
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void TUIL3Asiakas::MenuLMyyjaClick() {
    std::unique_ptr<TUIP3Asiaksuod> dialog(ui::CreateForm<TUIP3Asiaksuod>(this));
    if (RunModal(*dialog) != ui::mrOk) return;
    SellerId = dialog->SellerId();
    GroupFrom = dialog->GroupFrom();
    GroupTo = dialog->GroupTo();
    ApplyListFilter();
}

void TUIL3Asiakas::SetActivity(int16_t activity) {
    MenuLAktiiviset->SetChecked(activity == 0);
    MenuLEiaktiiviset->SetChecked(activity == 1);
    Activity = activity;
    ApplyListFilter();
}

// ---------------------------------------------------------------------------

TUIL3AsiakasA::TUIL3AsiakasA(ui::TForm* owner) : TUIL3Asiakas(owner) {
    InstallAsiakasEditorHooks();
    MenuMuokkaa->SetVisible(true);
    MenuMuokkaa->SetEnabled(true);
    ToolBarS1->setVisible(true);
    ToolBarS1->setEnabled(true);
    MenuMN2 = MenuMuokkaa->AddSeparator();
    MenuMAakkostus = MenuMuokkaa->Add("&Aakkostusta");
    MenuMAktiivi = MenuMuokkaa->Add("&Kaikki aktiiviseksi");
    MenuNayta = MenuForm.Add("&Näytä");
    MenuNYhteyshenk = MenuNayta->Add("&Yhteyshenkilöt");
    MenuNMuistio = MenuNayta->Add("M&uistio");
    MenuSahkoposti = MenuForm.Add("&Sähköposti");
    ToolBarB3->SetButtonVisible(TBCustom1, true);
    TBCustom1->setToolTip("Sähköposti");
    // An image like its neighbours: a caption would not fit the bar.
    TBCustom1->setIcon(ui::TImageList::Standard().Icon(10));
    ArrangeToolBars();
    MenuMAakkostus->OnClick = [this](QObject*) { MenuMAakkostusClick(); };
    MenuMAktiivi->OnClick = [this](QObject*) { MenuMAktiiviClick(); };
    MenuNYhteyshenk->OnClick = [this](QObject*) { MenuNYhteyshenkClick(); };
    MenuNMuistio->OnClick = [this](QObject*) { MenuNMuistioClick(); };
    MenuSahkoposti->OnClick = [this](QObject*) { MenuSahkopostiClick(); };
    TBCustom1->OnClick = [this](QObject*) { MenuSahkopostiClick(); };
}

TUIL3AsiakasA::~TUIL3AsiakasA() {
    for (auto& [id, follower] : followers_)
        if (!follower.isNull()) delete follower.data();
}

std::unique_ptr<ui::TForm> TUIL3AsiakasA::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE3Asiakas>(this, Business()->Dao()->Obj(), addFlag,
                                                                   static_cast<CBUS3Asiakas*>(Business())));
}

int TUIL3AsiakasA::StoreEditForm() {
    auto* editor = dynamic_cast<TUIE3Asiakas*>(EditForm());
    if (!editor || editor->ConfirmKeyAndNumber() != 0) return 1;
    return TUIL3Asiakas::StoreEditForm();
}

int TUIL3AsiakasA::LoadEditForm() {
    try {
        TableForm->Refresh();
        if (auto* dao = dynamic_cast<CDAO3Asiakas*>(Business()->Dao()))
            if (dao->Details() && dao->Details()->KVLTable->Active()) dao->Details()->KVLTable->Refresh();
    } catch (const std::exception&) {
        return 1;
    }
    return TUIL3Asiakas::LoadEditForm();
}

void TUIL3AsiakasA::AdjustLookupMode(uint8_t flag) {
    const bool show = flag != 0;
    MenuMN2->SetVisible(show);
    MenuMAakkostus->SetVisible(show);
    MenuSahkoposti->SetVisible(show);
    ToolBarB3->SetButtonVisible(TBCustom1, show);
    ArrangeToolBars();
}

void TUIL3AsiakasA::MenuMAakkostusClick() {
    auto* dao = dynamic_cast<CDAO3Asiakas*>(Business()->Dao());
    std::unique_ptr<DO3Asiakas> customer = CurrentCustomer();
    if (!dao || !customer) return;
    std::unique_ptr<TUIP3Aakkosno> dialog(ui::CreateForm<TUIP3Aakkosno>(
        this, "Asiakkaan aakkostustekijä ja asiakasnumero", "Aakkostustekijä", 30, "Asiakasnumero", 0));
    dialog->SetKey(customer->AAKKOSID);
    dialog->SetNumber(customer->ASIAKASNO);
    if (RunModal(*dialog) == ui::mrOk) {
        const int32_t number = dialog->Number();
        const bool numberChanged = number != customer->ASIAKASNO;
        customer->AAKKOSID = UpperText(dialog->Key());
        customer->ASIAKASNO = number;
        if (numberChanged && dao->LocateAsiakasno(number)) {
            ShowError(kAsiakasNumberExists, std::to_string(number));
        } else {
            try {
                static_cast<CBUS3Asiakas*>(Business())->UpdateKeyAndNumber(customer.get());
            } catch (const std::exception&) {
                // The table module has shown the engine's refusal (a number an
                // inactive customer has, say); nothing was written.
            }
            if (TableForm->KVLTable->State() == vcl::dsEdit) TableForm->KVLTable->Cancel();
            TableForm->Refresh();
            TableForm->LocateInt("SIDOSID", customer->RecordId);
        }
    }
    if (TableForm->KVLTable->State() == vcl::dsEdit) TableForm->KVLTable->Cancel();
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void TUIL3AsiakasA::MenuMAktiiviClick() {
    {
        CBUS3Asiakas all;
        all.SetAllActive(0);
    }
    TableForm->Refresh();
    TableForm->KVLTable->First();
    RefreshMenus();
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void TUIL3AsiakasA::MenuNYhteyshenkClick() {
    OpenFollower(Ckvl3formfactory::kAsiahenkLookup,
                 [](ui::TForm* owner) -> ui::TForm* { return CreateAsiahenkLookup(owner, false); });
}

void TUIL3AsiakasA::MenuNMuistioClick() {
    std::unique_ptr<DO3Asiakas> customer = CurrentCustomer();
    if (!customer) return;
    std::unique_ptr<TUIM3Asiakas> memo(ui::CreateForm<TUIM3Asiakas>(this));
    if (memo->SetCustomer(customer.get()) == 0) RunModal(*memo);
    // The memo flag was written through a module of its own.
    memo.reset();
    TableForm->Refresh();
}

void TUIL3AsiakasA::MenuSahkopostiClick() {
    std::unique_ptr<DO3Asiakas> customer = CurrentCustomer();
    if (!customer) return;
    SendPartyMail(customer->EMAIL);
}

ui::TForm* TUIL3AsiakasA::Follower(int32_t windowId) const {
    const auto it = followers_.find(windowId);
    return it == followers_.end() ? nullptr : it->second.data();
}

ui::TForm* TUIL3AsiakasA::OpenFollower(int32_t windowId,
                                       const std::function<ui::TForm*(ui::TForm* owner)>& create) {
    ui::TForm* follower = Follower(windowId);
    if (!follower) {
        follower = create(this);
        if (!follower) return nullptr;
        followers_[windowId] = follower;
        UpdateFollowers();
        // The list may have closed it at once (no current customer).
        follower = Follower(windowId);
        if (!follower) return nullptr;
    }
    follower->show();
    return follower;
}

void TUIL3AsiakasA::UpdateFollowers() {
    bool any = false;
    for (const auto& [id, follower] : followers_) any = any || !follower.isNull();
    if (!any) return;
    std::unique_ptr<DO3Asiakas> customer = CurrentCustomer();
    std::map<int32_t, QPointer<ui::TForm>> open = followers_;
    for (auto& [id, follower] : open) {
        if (follower.isNull()) continue;
        if (!customer) {
            follower->Close();
        } else if (auto* target = dynamic_cast<CustomerFollower*>(follower.data())) {
            target->FollowCustomer(*customer);
        }
    }
}

void TUIL3AsiakasA::OnRecordChanged(ui::TMessage& message) {
    TUIL3Asiakas::OnRecordChanged(message);
    UpdateFollowers();
}

void TUIL3AsiakasA::OnChildClosed(ui::TMessage& message) {
    TUIL3Asiakas::OnChildClosed(message);
    const auto it = followers_.find(static_cast<int32_t>(message.WParam));
    if (it == followers_.end()) return;
    if (!it->second.isNull()) it->second->Release();
    followers_.erase(it);
}

// ---------------------------------------------------------------------------

TUIL3Asiakas* CreateAsiakasLookup(ui::TForm* owner, const std::string& text, int mode) {
    const auto position = [text](TUIL3Asiakas& list) {
        if (!text.empty()) list.SelectFound(text);
    };
    if (mode == 1)
        return Ckvl3formfactory::CreateTableListLookup<TUIL3Asiakas>(owner, Ckvl3formfactory::kAsiakasLookup,
                                                                     "UNQ_ASIAKAS_NIMI", position);
    return Ckvl3formfactory::CreateTableListLookup<TUIL3AsiakasA>(owner, Ckvl3formfactory::kAsiakasLookup,
                                                                  "UNQ_ASIAKAS_NIMI", position);
}
