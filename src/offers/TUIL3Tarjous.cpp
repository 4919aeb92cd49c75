/*
 * Builds a list window for the offers of one state and carries out its menu commands. The
 * constructor turns the window number into a state, which then decides the filter, the editor and
 * the menu items offered. The cursor of view_->KVLTable is shared by nearly everything here: the
 * side panel, the product rows, printing and the order run work on the offer it stands on, so a
 * method that moves it affects the others. Work on an offer's content runs between Load and
 * CancelEdit on the business object, and changes of state end in RefreshOnActivate. Turning marked
 * offers into orders is no loop but a chain of window messages, one offer per closed order editor.
 */
#include "offers/TUIL3Tarjous.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Tarjous.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Myyntirivi.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "data/DO3Valuutta.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/AreaWindowKinds.h"
#include "forms/ListCommands.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "forms/WrittenFilesNotice.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/CUIQ3Tarjoustulo.h"
#include "offers/TDV3Tarjous.h"
#include "offers/TUIE3TarjousA.h"
#include "offers/TUIE3TarjousE.h"
#include "offers/TUIP3TulvalTarjous.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TUIP3Aikavali.h"

namespace tuil3tarjous {

// Compared with the result of ShowQuestion; any other answer counts as a refusal.
constexpr int kListAnswerYes = 6;
constexpr int kQuestionDeleteOffers = 42;
// WParam that NextOrderFromSelection's run puts in its own kMsgRecalculate message, so that
// OnRecalculate can tell it from other uses of that message.
constexpr intptr_t kContinueOrders = 95;

struct TarjousListKind {
    int32_t windowNumber;
    int32_t state;
    const char* caption;
    const char* section;
};

constexpr TarjousListKind kTarjousListKinds[] = {
    {kTarjousPohjWindowNumber, kTarjousTilaPohja, "Tarjous pohjat", "UILTarjousPohj"},
    {kTarjousAvoiWindowNumber, kTarjousTilaAvoin, "Avoimet tarjoukset", "UILTarjousAvoi"},
    {kTarjousKastWindowNumber, kTarjousTilaKasitelty, "Käsitellyt tarjoukset", "UILTarjousKast"},
};

// The first entry with the window number wins, so a number should stand in the table once. Window
// 95, for example, gives kTarjousTilaAvoin, while a number not in the table gives 0, which matches
// none of the state checks in the constructor.
int32_t StateOfWindow(int32_t windowNumber) {
    for (const TarjousListKind& kind : kTarjousListKinds)
        if (kind.windowNumber == windowNumber) return kind.state;
    return 0;
}

// Stacks a label and its field in the column. The field is read-only and takes no focus, so
// tabbing through the window passes over the panel and its texts change only through SetAsString.
ui::TEntryField* AddPanelField(QVBoxLayout* column, QWidget* parent, const char* caption) {
    column->addWidget(new ui::TLabel(parent, caption));
    auto* field = new ui::TEntryField(parent, ui::TEntryDataType::String);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    column->addWidget(field);
    return field;
}

// 177 pixels for 24 characters, in proportion for other lengths.
int ProductColumnWidth(int length) {
    // Multiplying before dividing matters in integer arithmetic: length 10 gives 1770 / 24 = 73
    // pixels, whereas 10 / 24 first would give 0. The result is rounded down.
    return 177 * length / 24;
}

}  // namespace tuil3tarjous

std::string TarjousOrderQuestion(const std::string& number, const std::string& customer) {
    return "Muodostetaan uusi tilaus tarjouksesta " + number + "\n" + customer;
}

std::string TarjousProcessedQuestion(const std::string& number, const std::string& customer) {
    return "Siirretäänkö tarjous " + number + " käsitellyksi\n" + customer;
}

std::string TarjousStateErrorText(const std::string& number, const std::string& customer) {
    return "Tarjouksen " + number + " tilaa ei voitu muuttaa\n" + customer;
}

// Handler starts as a blank record instead of null, because ApplyFilter and FilterByHandler read
// Handler->RecordId without a null check.
TUIL3Tarjous::TUIL3Tarjous(ui::TForm* owner, int32_t windowNumber, const std::string& caption)
    : TKVL3Tablelist(owner), Handler(CreateRecord<DO3Henkkunta>()) {
    WindowId = windowNumber;
    // Has to be set before the menus are built, since the hiding of items further down compares
    // against it.
    state_ = tuil3tarjous::StateOfWindow(windowNumber);
    BaseCaption = caption;
    SetCaption(caption);

    auto* split = new QSplitter(Qt::Horizontal, ClientArea());
    ClientArea()->layout()->addWidget(split);
    auto* grids = new QSplitter(Qt::Vertical, split);
    GridForm = new TKVL3Grid(grids);
    GridTuote = new TKVL3Grid(grids);
    auto* panel = new QWidget(split);
    auto* column = new QVBoxLayout(panel);
    ViewTarjousno = tuil3tarjous::AddPanelField(column, panel, "Tarjousnumero");
    ViewAsiakas = tuil3tarjous::AddPanelField(column, panel, "Asiakas");
    ViewOsasto = tuil3tarjous::AddPanelField(column, panel, "Osasto");
    ViewPuhelin = tuil3tarjous::AddPanelField(column, panel, "Puhelin");
    ViewSahkoposti = tuil3tarjous::AddPanelField(column, panel, "Sähköposti");
    ViewHenkilo = tuil3tarjous::AddPanelField(column, panel, "Yhteyshenkilö");
    ViewHenkPuhelin = tuil3tarjous::AddPanelField(column, panel, "Yhteyshenkilön puhelin");
    ViewHenkMatkapuh = tuil3tarjous::AddPanelField(column, panel, "Yhteyshenkilön matkapuhelin");
    ViewHenkEmail = tuil3tarjous::AddPanelField(column, panel, "Yhteyshenkilön sähköposti");
    column->addStretch(1);
    split->setSizes({492, 200});
    grids->setSizes({189, 120});

    Grid = GridForm;
    GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    // view_ is assigned only in CreateBusiness, so the business object must have been created
    // before this dereference.
    auto& rows = *view_->DB3TarjousriviTarj->KVLTable;
    // Master-detail link: the product rows are indexed by TARJOUSID and limited to the TARJOUSID
    // of the offer under the main grid's cursor. Moving that cursor is enough to change the lower
    // grid; no code here reloads it.
    rows.SetIndexFieldNames("TARJOUSID");
    rows.SetMasterSource(&GridForm->KVLSource);
    rows.SetMasterFields("TARJOUSID");
    GridTuote->KVLSource.SetDataSet(&rows);
    DefineGridColumns();
    GridForm->EnableMultiSelect();
    // The side panel follows the current offer.
    GridForm->KVLSource.OnDataChange = [this](vcl::TDataSource*, vcl::TField*) {
        // The event can arrive while the table is closed, when its fields can't be read. An open
        // but empty table passes this test, and CurrentText then returns empty texts that wipe the
        // previous customer from the panel.
        if (!view_ || !view_->KVLTable->Active()) return;
        ViewTarjousno->SetAsString(CurrentText("TARJOUSNO"));
        ViewAsiakas->SetAsString(CurrentText("CALC_ASIAKASNIMI"));
        ViewOsasto->SetAsString(CurrentText("CALC_ASIAKASOSASTO"));
        ViewPuhelin->SetAsString(CurrentText("LOOK_ASIAKASPUH"));
        ViewSahkoposti->SetAsString(CurrentText("LOOK_ASIAKASEMAIL"));
        ViewHenkilo->SetAsString(CurrentText("LOOK_HENKNIMI"));
        ViewHenkPuhelin->SetAsString(CurrentText("LOOK_PUHELIN"));
        ViewHenkMatkapuh->SetAsString(CurrentText("LOOK_MATKAPUH"));
        ViewHenkEmail->SetAsString(CurrentText("LOOK_EMAIL"));
    };

    MenuTEsikat->OnClick = [this](QObject*) { OutputSelected(false); };
    MenuTTulosta->OnClick = [this](QObject*) { OutputSelected(false); };
    MenuTTulosta->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_P));
    MenuTSiirAvoin = MenuTiedosto->Add("Siirrä &avoimeksi");
    MenuTSiirKasit = MenuTiedosto->Add("Siirrä &käsitellyksi");
    MenuTSiirPohja = MenuTiedosto->Add("Siirrä &pohjaksi");
    MenuTSahkoinen = MenuTiedosto->Add("Tulosta sä&hköinen");
    MenuTSiirAvoin->OnClick = [this](QObject*) { SetStateOfSelected(kTarjousTilaAvoin); };
    MenuTSiirKasit->OnClick = [this](QObject*) { SetStateOfSelected(kTarjousTilaKasitelty); };
    MenuTSiirPohja->OnClick = [this](QObject*) { SetStateOfSelected(kTarjousTilaPohja); };
    MenuTSahkoinen->OnClick = [this](QObject*) { OutputSelected(true); };
    MenuMPoista->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MenuHTarjousno = MenuHae->Add("&Tarjousnumerolla", QKeySequence(Qt::CTRL | Qt::Key_F));
    MenuHAsiakas = MenuHae->Add("&Asiakasnimellä");
    MenuHSeuraava = MenuHae->Add("&Seuraava", QKeySequence(Qt::Key_F3));
    MenuHSeuraava->SetEnabled(false);
    MenuHTarjousno->OnClick = [this](QObject*) {
        // SearchByNumber offers the last SearchText as its starting text; clearing it here makes a
        // search from the menu begin with an empty field.
        SearchText.clear();
        SearchByNumber();
    };
    MenuHAsiakas->OnClick = [this](QObject*) { SearchByCustomerName(); };
    MenuHSeuraava->OnClick = [this](QObject*) { SearchNext(); };
    MenuNaytaL = MenuForm.Add("&Näytä");
    MenuNAsiakas = MenuNaytaL->Add("&Asiakkaan tarjoukset");
    MenuNKasittelija = MenuNaytaL->Add("Käsitt&elijän tarjoukset");
    MenuNTarjouspv = MenuNaytaL->Add("&Tarjouspäivä aikavälillä");
    MenuNSeurantapv = MenuNaytaL->Add("&Seurantapäivä aikavälillä");
    MenuNKaikki = MenuNaytaL->Add("&Kaikki");
    MenuNPaino = MenuNaytaL->Add("Tarjouksen paino");
    // The shipping weight of the offer under the cursor.
    MenuNPaino->OnClick = [this](QObject*) {
        // The weight window is opened with the current offer's id, so without a current row the
        // command does nothing.
        if (view_->KVLTable->Active() && !view_->KVLTable->IsEmpty())
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kDocumentWeightReport, this,
                                             view_->KVLTable->FieldByName("TARJOUSID")->AsInteger(),
                                             CurrentText("CALC_ASIAKASNIMI"), true);
    };
    MenuNAsiakas->OnClick = [this](QObject*) { FilterByCustomer(); };
    MenuNKasittelija->OnClick = [this](QObject*) { FilterByHandler(); };
    MenuNTarjouspv->OnClick = [this](QObject*) { FilterByDates(true); };
    MenuNSeurantapv->OnClick = [this](QObject*) { FilterByDates(false); };
    MenuNKaikki->OnClick = [this](QObject*) { FilterAll(); };
    MenuValitse = MenuForm.Add("&Valitse");
    MenuVValitse = MenuValitse->Add("&Valitse");
    MenuVKaikki = MenuValitse->Add("V&alitse kaikki");
    MenuVPoista = MenuValitse->Add("&Poista valinta");
    MenuVPoistaKaikki = MenuValitse->Add("P&oista kaikki valinnat");
    MenuVValitse->OnClick = [this](QObject*) { GridForm->SelectRowIfNot(); };
    MenuVKaikki->OnClick = [this](QObject*) { GridForm->SelectAll(); };
    MenuVPoista->OnClick = [this](QObject*) { GridForm->UnselectRow(); };
    MenuVPoistaKaikki->OnClick = [this](QObject*) { GridForm->UnselectAll(); };
    // Hides the move that would lead to the list's own state. In the open list target equals
    // state_ for MenuTSiirAvoin alone, so the moves to processed and to template stay visible.
    for (ui::TMenuItem* item : {MenuTSiirAvoin, MenuTSiirKasit, MenuTSiirPohja}) {
        const int32_t target = item == MenuTSiirAvoin   ? kTarjousTilaAvoin
                               : item == MenuTSiirKasit ? kTarjousTilaKasitelty
                                                        : kTarjousTilaPohja;
        if (target == state_) item->SetVisible(false);
    }
    // Templates are neither printed nor moved to another state; their way forward is
    // MakeFromTemplate. MenuTMuodtarjous is created only here and stays null in the other lists,
    // so check it before use.
    if (state_ == kTarjousTilaPohja) {
        for (ui::TMenuItem* item :
             {MenuTSiirAvoin, MenuTSiirKasit, MenuTSiirPohja, MenuTEsikat, MenuTTulosta, MenuTSahkoinen}) {
            item->SetVisible(false);
            item->SetEnabled(false);
        }
        MenuTMuodtarjous = MenuTiedosto->Add("Muodosta tarjous");
        MenuTMuodtarjous->OnClick = [this](QObject*) { MakeFromTemplate(); };
    }
    // Matches CreateEditForm, which opens a processed offer in TUIE3TarjousA instead of the editor
    // used for the other states.
    if (state_ == kTarjousTilaKasitelty) MenuMMuuta->SetCaption("&Näytä");
}

// The order matters. The edit form was given the business pointer, so it goes first, and the
// business goes while view_ still exists. The grids are child widgets that outlive the members of
// this class, so their links to view_ are cut here, as is the OnDataChange handler, which captures
// this window.
TUIL3Tarjous::~TUIL3Tarjous() {
    DropEditForm();
    ReleaseBusiness();  // its data object reads the offer view, a member of this window
    GridTuote->KVLSource.SetDataSet(nullptr);
    GridForm->KVLSource.OnDataChange = nullptr;
    // The detail table points at the KVLSource inside GridForm; view_ may be null if no business
    // object was ever created.
    if (view_) view_->DB3TarjousriviTarj->KVLTable->SetMasterSource(nullptr);
}

void TUIL3Tarjous::InitWindowState() {
    TKVL3Tablelist::InitWindowState();
}

// The window keeps ownership of the view and hands the business object a plain pointer, so the
// view must live longer than the business. A second call would replace view_ and leave an earlier
// business object with a dangling pointer.
std::unique_ptr<CKVL3Business> TUIL3Tarjous::CreateBusiness() {
    view_ = std::make_unique<TDV3Tarjous>(SessionDatabase(), 1);
    return std::make_unique<CBUS3Tarjous>(view_.get());
}

CBUS3Tarjous* TUIL3Tarjous::Tarjous() {
    // The unchecked cast holds because CreateBusiness makes a CBUS3Tarjous; an override returning
    // another type would break it.
    return static_cast<CBUS3Tarjous*>(Business());
}

// Gives an empty string when there is no view or no row, so callers can build captions and
// questions without testing first. The field name itself is not checked here.
std::string TUIL3Tarjous::CurrentText(const char* field) {
    if (!view_ || view_->KVLTable->IsEmpty()) return "";
    return view_->KVLTable->FieldByName(field)->AsString();
}

void TUIL3Tarjous::DefineGridColumns() {
    // ColumnsAdded keeps a repeated call from adding the same columns twice to both grids.
    if (ColumnsAdded == 1) return;
    AddGridColumn("TILAPAIVA", 1, 70, "Seurantapäivä");
    AddGridColumn("TARJOUSPAIVA", 1, 70, "Tarjouspaiva");
    AddGridColumn("CALC_ASIAKASNIMI", 1, 217, "Asiakas");
    AddGridColumn("LOOK_HENKNIMI", 1, 217, "Henkilö");
    AddGridColumn("LOOK_KASITTELIJA", 1, 150, "Käsittelijä");
    AddGridColumn("TARJOUSYHT", 1, 70, "Tarjoussumma");
    GridTuote->AddColumn("TUOTETUNNUS", 1, tuil3tarjous::ProductColumnWidth(ProductNumberLength),
                         "Tuotetunnus");
    GridTuote->AddColumn("TUOTENIMI", 1, tuil3tarjous::ProductColumnWidth(ProductNameLength), "Tuotenimi");
    GridTuote->AddColumn("MAARA", 0, 70, "Määrä");
    GridTuote->AddColumn("YKSIKKO", 1, 40, "Yksikkö");
    GridTuote->AddColumn("HINTA", 0, 70, "Hinta");
    GridTuote->AddColumn("ALENNUS", 1, 44, "Alennus");
    ColumnsAdded = 1;
}

// The base class runs first and may switch the print items on according to whether the list is
// empty; for templates they are then turned off again. Reversing the two steps could bring them
// back.
void TUIL3Tarjous::UpdateMenus(bool empty) {
    TKVL3Tablelist::UpdateMenus(empty);
    if (state_ == kTarjousTilaPohja)
        for (ui::TMenuItem* item : {MenuTEsikat, MenuTTulosta}) {
            item->SetVisible(false);
            item->SetEnabled(false);
        }
}

// state_ and the filter change together, because ApplyFilter, FilterAll and CreateEditForm read
// state_ later and would otherwise work for the former state.
void TUIL3Tarjous::SetTila(int32_t state) {
    state_ = state;
    static_cast<CDAO3Tarjous*>(Business()->Dao())->FilterByTila(state);
    RefreshOnActivate();
}

// addFlag 1 adds an offer and passes mode 0; addFlag 0 opens the current one and passes the list's
// state. An empty list gives null for opening but not for adding. Adding in the processed list
// still creates a TUIE3TarjousE, as TUIE3TarjousA is used just for opening existing offers there.
std::unique_ptr<ui::TForm> TUIL3Tarjous::CreateEditForm(uint8_t addFlag) {
    if (addFlag == 0 && view_->KVLTable->IsEmpty()) return nullptr;
    const int32_t mode = addFlag == 1 ? 0 : state_;
    if (addFlag == 0 && state_ == kTarjousTilaKasitelty)
        return std::make_unique<TUIE3TarjousA>(this, Tarjous(), 1, mode, "Tarjous");
    return std::make_unique<TUIE3TarjousE>(this, Tarjous(), 1, mode, "Tarjous");
}

void TUIL3Tarjous::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Space marks or unmarks the current row, but not when LookupId is set. Zeroing key tells the
    // caller that the key has been used.
    if (key == Qt::Key_Space && LookupId == 0) {
        key = 0;
        GridForm->ToggleRow();
        return;
    }
    TKVL3Tablelist::FormKeyDown(key, shift);
}

void TUIL3Tarjous::OnChildClosed(ui::TMessage& message) {
    // Acts only once EditForm() is gone, so a close message that arrives while an editor is still
    // open does not cancel that editor's work.
    if (message.WParam == kTarjousWindowNumber && !EditForm()) {
        Tarjous()->CancelEdit();
        RefreshOnActivate();
    }
}

// Reads the ids by visiting each marked row, so the cursor travels and is put back afterwards.
// Without that the current offer would change under the caller. The marks are copied before the
// walk, and with none marked the method returns before touching the table.
std::vector<int32_t> TUIL3Tarjous::SelectedIds() {
    std::vector<int32_t> ids;
    vcl::TDataSet& data = *view_->KVLTable;
    const std::vector<vcl::TBookmark> marks = GridForm->DBGrid->SelectedRows().Items();
    if (marks.empty()) return ids;
    const vcl::TBookmark current = data.GetBookmark();
    // Keeps the bound controls from following every jump; EnableControls below must be reached to
    // pair with it.
    data.DisableControls();
    for (const vcl::TBookmark& mark : marks) {
        data.GotoBookmark(mark);
        ids.push_back(data.FieldByName("TARJOUSID")->AsInteger());
    }
    if (!current.empty()) data.GotoBookmark(current);
    data.EnableControls();
    return ids;
}

int TUIL3Tarjous::SetStateOfSelected(int32_t state) {
    const std::vector<int32_t> ids = SelectedIds();
    const int result = Tarjous()->SetStateMany(state, ids);
    // On failure the marks are left in place, so the same selection can be tried again. They are
    // cleared only when the whole set has been moved.
    if (result != 0) return result;
    GridForm->UnselectAll();
    RefreshOnActivate();
    return 0;
}

// Needs a current row, since the id is read without an empty check. The row loses its mark before
// the change is tried, so a failed offer is also unmarked; the caller decides what happens to the
// remaining marks.
int TUIL3Tarjous::SetStateOfCurrent(int32_t state) {
    GridForm->UnselectRow();
    // Number and customer are taken before the change, so that the error text names the offer that
    // was tried.
    const std::string number = CurrentText("TARJOUSNO");
    const std::string customer = CurrentText("LOOK_ASIAKAS");
    const int32_t id = view_->KVLTable->FieldByName("TARJOUSID")->AsInteger();
    const int result = Tarjous()->SetState(state, id);
    if (result != 0) {
        ShowError(0, TarjousStateErrorText(number, customer));
        return result;
    }
    RefreshOnActivate();
    return 0;
}

// Deleting is a change of state to kTarjousTilaPoistettu; no row is removed here. With nothing
// marked the business object is not called, and after a failure the marks remain. The list is
// refreshed in either case.
void TUIL3Tarjous::Delete() {
    if (ShowQuestion(tuil3tarjous::kQuestionDeleteOffers, "") != tuil3tarjous::kListAnswerYes) return;
    const std::vector<int32_t> ids = SelectedIds();
    if (!ids.empty() && Tarjous()->SetStateMany(kTarjousTilaPoistettu, ids) == 0) GridForm->UnselectAll();
    RefreshOnActivate();
}

// Cancelling keeps the previous SearchText, while accepting an empty field clears it and leaves
// the cursor where it was.
void TUIL3Tarjous::SearchByNumber() {
    std::string text = SearchText;
    TKVL4Search search(this, 1, text, 12, "Anna tarjousno", "Haetaan tarjousnumerolla");
    if (search.ShowModal() != ui::mrOk) return;
    SearchText = text;
    if (text.empty()) return;
    Business()->Dao()->LocateKeyText(text);
}

void TUIL3Tarjous::SearchByCustomerName() {
    SearchText.clear();
    std::string text;
    TKVL4Search search(this, 1, text, 30, "Anna nimi tai nimen osa",
                       "Haetaan asiakasta nimellä tai nimen osalla");
    if (search.ShowModal() != ui::mrOk) return;
    SearchText = text;
    SearchKind = 0;
    // Disabled until Find reports a hit, so an empty or unsuccessful search leaves nothing for
    // SearchNext to continue.
    MenuHSeuraava->SetEnabled(false);
    if (text.empty()) return;
    SearchKind = kTarjousSearchCustomer;
    // Searching starts from the top of the list, whatever row was current.
    view_->KVLTable->First();
    MenuHSeuraava->SetEnabled(view_->Find(SearchKind, text));
}

void TUIL3Tarjous::SearchNext() {
    if (!MenuHSeuraava->Enabled()) return;
    // Steps off the present hit before searching, otherwise Find could stop at the same row again.
    // With hits on rows 2 and 5, the first search stops at 2, and this one moves to 3 and goes on
    // to 5. When no further hit is found the menu item is disabled.
    view_->KVLTable->Next();
    if (SearchKind == kTarjousSearchCustomer) MenuHSeuraava->SetEnabled(view_->Find(SearchKind, SearchText));
}

// Sends the state, customer, handler and both date ranges as one filter, with zeros for the parts
// not in use. Callers reset what they don't want to keep: the customer and handler filters clear
// the dates, and the handler and date filters pass 0, 0 for the customer. Handler stays in force
// until FilterByHandler or FilterAll replaces it.
void TUIL3Tarjous::ApplyFilter(int32_t sidosId, int32_t sidosnimiId) {
    static_cast<CDAO3Tarjous*>(Business()->Dao())
        ->SetListFilter(state_, sidosId, sidosnimiId, Handler->RecordId, OfferFrom, OfferTo, FollowFrom,
                        FollowTo);
    RefreshOnActivate();
}

void TUIL3Tarjous::FilterByCustomer() {
    if (view_->KVLTable->IsEmpty()) return;
    OfferFrom = OfferTo = FollowFrom = FollowTo = 0;
    const int32_t sidosId = view_->KVLTable->FieldByName("SIDOSID")->AsInteger();
    const int32_t sidosnimiId = view_->KVLTable->FieldByName("SIDOSNIMIID")->AsInteger();
    // Ids and name are read before ApplyFilter, because the refresh may leave the cursor on
    // another offer.
    const std::string name = CurrentText("CALC_ASIAKASNIMI");
    ApplyFilter(sidosId, sidosnimiId);
    SetCaption(BaseCaption + " " + name);
}

void TUIL3Tarjous::FilterByHandler() {
    std::unique_ptr<DO3Henkkunta> chosen;
    // A false result means the choice was cancelled, and filter and caption stay untouched. A true
    // result with chosen still null is the case of no handler, which gets a blank record so that
    // Handler never becomes null.
    if (!Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kStaffChoice, this,
                                          Handler->RecordId != 0 ? Handler.get() : nullptr, chosen))
        return;
    // Nobody chosen: the list is no longer kept to one handler.
    Handler = chosen ? std::move(chosen) : CreateRecord<DO3Henkkunta>();
    OfferFrom = OfferTo = FollowFrom = FollowTo = 0;
    ApplyFilter(0, 0);
    SetCaption(Handler->RecordId != 0 ? BaseCaption + " " + Handler->SUKUNIMI + " " + Handler->ETUNIMET
                                      : BaseCaption);
}

// The dialog opens with the range now in force for the chosen kind of date.
void TUIL3Tarjous::FilterByDates(bool offerDates) {
    TUIP3Aikavali period(this);
    period.SetStartDate(offerDates ? OfferFrom : FollowFrom);
    period.SetEndDate(offerDates ? OfferTo : FollowTo);
    if (period.ShowModal() != ui::mrOk) return;
    // All four limits are cleared first so that just one kind of date filters at a time. If
    // FollowFrom and FollowTo hold a range and the user accepts an offer-date range, the follow-up
    // limits become 0 and only OfferFrom and OfferTo are filled.
    OfferFrom = OfferTo = FollowFrom = FollowTo = 0;
    (offerDates ? OfferFrom : FollowFrom) = period.GetStartDate();
    (offerDates ? OfferTo : FollowTo) = period.GetEndDate();
    ApplyFilter(0, 0);
}

void TUIL3Tarjous::FilterAll() {
    OfferFrom = OfferTo = FollowFrom = FollowTo = 0;
    Handler = CreateRecord<DO3Henkkunta>();
    static_cast<CDAO3Tarjous*>(Business()->Dao())->FilterByTila(state_);
    SetCaption(BaseCaption);
    RefreshOnActivate();
}

void TUIL3Tarjous::MenuTTulostaClick(QObject*) {
    OutputSelected(false);
}

void TUIL3Tarjous::OutputSelected(bool electronic) {
    // Needed besides the hidden menu items, since MenuTTulostaClick also leads here.
    if (state_ == kTarjousTilaPohja) return;
    if (GridForm->DBGrid->SelectedRows().Count() == 0) {
        ShowError(0, kNoRowsMarkedText);
        return;
    }
    // The files of the whole run are named in one message.
    forms::WrittenFilesBatch files;
    int32_t choice = 0, destination = 0;
    if (!TUIP3TulvalTarjous::Ask(this, electronic, choice, destination)) return;
    CBUS3Tarjous& business = *Tarjous();
    vcl::TDataSet& data = *view_->KVLTable;
    // Takes the first mark on each pass and unmarks it after output, so three marked offers give
    // three passes. The loop ends only because UnselectRow removes the mark just handled. If Load
    // fails, that offer and those after it keep their marks.
    while (GridForm->DBGrid->SelectedRows().Count() > 0) {
        data.GotoBookmark(GridForm->DBGrid->SelectedRows().Items().front());
        if (business.Load() != 0) break;
        // Totals are calculated on the loaded offer before it is handed to the output.
        business.Offer()->CalcTotals(1);
        CUIQ3Tarjoustulo::Output(this, business, choice, destination);
        GridForm->UnselectRow();
        // The load's lock goes whatever the output did.
        business.CancelEdit();
    }
    RefreshOnActivate();
}

void TUIL3Tarjous::MakeFromTemplate() {
    if (EditForm() || view_->KVLTable->IsEmpty()) return;
    // Opens the template as an ordinary edit, and the editor is then turned into one for a new
    // offer. The cast gives null if no editor was opened, in which case nothing more is done.
    AddOrModify(0);
    auto* editor = dynamic_cast<TUIE3TarjousE*>(EditForm());
    if (!editor) return;
    // The template stays as it was; the editor holds a new offer made from it.
    Tarjous()->CancelEdit();
    editor->Value = 0;
    editor->ShowAsFromTemplate();
}

TUIL3TarjousPohj::TUIL3TarjousPohj(ui::TForm* owner)
    : TUIL3Tarjous(owner, kTarjousPohjWindowNumber, "Tarjous pohjat") {}

TUIL3TarjousKast::TUIL3TarjousKast(ui::TForm* owner)
    : TUIL3Tarjous(owner, kTarjousKastWindowNumber, "Käsitellyt tarjoukset") {}

// ---------------------------------------------------------------------------
// Offers to sales orders

TUIL3TarjousAvoi::TUIL3TarjousAvoi(ui::TForm* owner)
    : TUIL3Tarjous(owner, kTarjousAvoiWindowNumber, "Avoimet tarjoukset") {
    MenuTiedosto->AddSeparator();
    MenuTMuodtilaus = MenuTiedosto->Add("&Muodosta tilaus");
    MenuTMuodtilaus->OnClick = [this](QObject*) { MenuTMuodtilausClick(); };
}

// The order editor is deleted by hand, and its close handlers are removed first so that they
// cannot call into a window being destroyed.
TUIL3TarjousAvoi::~TUIL3TarjousAvoi() {
    if (orderEditor_) {
        orderEditor_->OnClose = nullptr;
        orderEditor_->OnCloseQuery = nullptr;
        delete orderEditor_;
        orderEditor_ = nullptr;
    }
}

void TUIL3TarjousAvoi::MenuTMuodtilausClick() {
    if (GridForm->DBGrid->SelectedRows().Count() == 0) {
        ShowError(0, kNoRowsMarkedText);
        return;
    }
    NextOrderFromSelection();
}

// One step of the order run. With marks A and B, A is opened; closing its order editor unmarks A
// and posts kContinueOrders, which leads back here for B. After B the count is 0 and the run
// stops.
void TUIL3TarjousAvoi::NextOrderFromSelection() {
    auto& selected = GridForm->DBGrid->SelectedRows();
    // The run ends quietly after its last offer.
    if (selected.Count() == 0) return;
    view_->KVLTable->GotoBookmark(selected.Items().front());
    MakeOrderFromCurrent();
}

void TUIL3TarjousAvoi::OnRecalculate(ui::TMessage& message) {
    if (message.WParam == tuil3tarjous::kContinueOrders) NextOrderFromSelection();
}

void TUIL3TarjousAvoi::MakeOrderFromCurrent() {
    // Refusing stops the run here: no message is posted, and this offer and the rest stay marked.
    if (ShowQuestion(0, TarjousOrderQuestion(CurrentText("TARJOUSNO"), CurrentText("LOOK_ASIAKAS"))) !=
        tuil3tarjous::kListAnswerYes)
        return;
    // One order editor at a time; a second would overwrite the only pointer to the first.
    if (orderEditor_) return;
    CBUS3Tarjous& business = *Tarjous();
    if (business.Load() != 0) return;
    DO3Tarjous& offer = *business.Offer();
    ui::TForm* editor = Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kOrderForOffer, this);
    orderEditor_ = editor;
    try {
        // The order is filled while the offer is still loaded, so CancelEdit must not move above
        // this call.
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kFillOrderFromOffer, *editor, offer);
    } catch (const std::exception& error) {
        business.CancelEdit();
        // Cleared before the delete, so that a close message from the dying editor is not taken
        // for a finished order.
        orderEditor_ = nullptr;
        delete editor;
        ShowError(0, error.what());
        return;
    }
    // Releases the offer's lock before the order editor is shown, so the offer is not held while
    // the user works on the order.
    business.CancelEdit();
    editor->Show();
}

void TUIL3TarjousAvoi::OnChildClosed(ui::TMessage& message) {
    if (message.WParam == Ckvl3formfactory::kOrderEditorWindowId && orderEditor_) {
        ui::TForm* editor = orderEditor_;
        // Cleared before the question below, so a further close message goes to the base class
        // instead of handling the same editor twice.
        orderEditor_ = nullptr;
        // Whether the order was stored is asked of the editor itself, so it has to happen before
        // Release.
        const bool saved = Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kOrderFromOfferSaved, *editor);
        editor->Release();
        if (saved && ShowQuestion(0, TarjousProcessedQuestion(CurrentText("TARJOUSNO"),
                                                              CurrentText("LOOK_ASIAKAS"))) ==
                         tuil3tarjous::kListAnswerYes) {
            // On success SetStateOfCurrent has already unmarked the offer. On failure the
            // remaining marks are dropped too, so the message posted below finds nothing marked
            // and the run ends.
            if (SetStateOfCurrent(kTarjousTilaKasitelty) != 0) GridForm->UnselectAll();
        } else {
            // An order not stored leaves its offer open; the run goes on with the next one.
            GridForm->UnselectRow();
        }
        // Posted instead of called directly, so this close is handled to its end before the next
        // question and editor appear.
        ui::PostMessage(this, ui::kMsgRecalculate, tuil3tarjous::kContinueOrders, 0);
        return;
    }
    TUIL3Tarjous::OnChildClosed(message);
}
