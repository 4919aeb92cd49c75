/*
 * Keeps a copy of one chosen mailing list and shows, fills and prints its address labels. The
 * list's record id steers the rest: it filters the table, enables adding and is the target of the
 * fill, and 0 means that no list is chosen. Picking a list goes from the picker through
 * OnLookupAccepted to SetList and ShowList, which filters, sorts and updates the menus. Printing
 * uses the same table as the grid.
 */
#include "parties/TUIL3Sidostarra.h"

#include <QHBoxLayout>
#include <QLayout>

#include "common/Ckvl3virhe.h"
#include "data/CDAO3Postlista.h"
#include "data/CDAO3Sidostarra.h"
#include "data/DO3Postlista.h"
#include "data/TDV3Sidostarra.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "parties/CBUS3Sidostarra.h"
#include "parties/TUIE3Sidostarra.h"
#include "parties/TUIL3Postlista.h"
#include "parties/TUIP3SidostarraEhto.h"
#include "parties/TUIP3SidostarraJarj.h"
#include "parties/TUIQ3Sidostarra.h"
#include "platform/ui/Application.h"
#include "settings/TUIA4Tulostus.h"

namespace {

constexpr int32_t kSidostarraWindowId = 38;
constexpr int kSidostarraSearchLength = 30;

}  // namespace

TUIL3Sidostarra::TUIL3Sidostarra(ui::TForm* owner)
    : TKVL3Tablelist(owner), list_(std::make_unique<DO3Postlista>()) {
    // The window starts with a cleared record, which stands for no chosen list until SetList
    // replaces its contents.
    list_->Init();
    list_->Clear();
    SetCaption("Postitustarrat");
    PanelPostituslista = new ui::TPanel(ClientArea());
    auto* panel = new QHBoxLayout(PanelPostituslista);
    panel->addWidget(new ui::TLabel(PanelPostituslista, "Postituslista"));
    ViewNimi = new ui::TEntryField(PanelPostituslista, ui::TEntryDataType::String, nullptr);
    ViewNimi->SetMaxLength(30);
    ViewNimi->setReadOnly(true);
    ViewNimi->setFocusPolicy(Qt::NoFocus);
    panel->addWidget(ViewNimi, 1);
    SBPostlista = new ui::TButton(PanelPostituslista, "...");
    SBPostlista->SetHint("Näytä postituslistat");
    SBPostlista->setFocusPolicy(Qt::NoFocus);
    SBPostlista->setFixedWidth(30);
    panel->addWidget(SBPostlista);
    ClientArea()->layout()->addWidget(PanelPostituslista);
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm;
    GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);

    MenuTiedosto->AddSeparator();
    MenuTMuodasiak = MenuTiedosto->Add("&Muodosta tarralista asiakkaista", QKeySequence(Qt::Key_F2));
    MenuTTarraAsetukset = MenuTiedosto->Add("T&arra asetukset");
    MenuHHae->SetCaption("&Hae yritystä");
    MenuHHenkilo = MenuHae->Add("H&ae henkilöä");
    MenuHPostlista = MenuHae->Add("Postituslista", QKeySequence(Qt::Key_F5));
    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuLAakkosilla = MenuLajittelu->Add("&Aakkosilla");
    MenuLPostinumerolla = MenuLajittelu->Add("&Postinumerolla");

    MenuTMuodasiak->OnClick = [this](QObject*) { MenuTMuodasiakClick(); };
    MenuTTarraAsetukset->OnClick = [this](QObject*) { MenuTTarraAsetuksetClick(); };
    MenuHHenkilo->OnClick = [this](QObject*) {
        // Empties what an earlier typed search left behind, so that the person prompt starts
        // blank.
        SearchText.clear();
        SearchByName("Haetaan henkilöä", "Anna henkilönimi", "HENKNIMI");
    };
    MenuHPostlista->OnClick = [this](QObject*) { SBPostlistaClick(); };
    SBPostlista->OnClick = [this](QObject*) { SBPostlistaClick(); };
    MenuLAakkosilla->OnClick = [this](QObject*) { SortAlphabetically(); };
    MenuLPostinumerolla->OnClick = [this](QObject*) { SortByPostalCode(); };
    DefineGridColumns();
    // Must come last: it writes to the name field and checks the sorting menu items, so these have
    // to exist already.
    ShowList();
}

// The edit window holds a bare pointer to the chosen list and is therefore dropped here, before
// the members are destroyed. The grid and navigator are then detached from the table.
TUIL3Sidostarra::~TUIL3Sidostarra() {
    picker_.Free();
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void TUIL3Sidostarra::InitWindowState() {
    WindowId = kSidostarraWindowId;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<CKVL3Business> TUIL3Sidostarra::CreateBusiness() {
    return std::make_unique<CBUS3Sidostarra>(new TDV3Sidostarra(SessionDatabase(), 1));
}

// The cast relies on CreateBusiness, which makes this type; changing the class there means
// changing it here. View depends on it in the same way.
CBUS3Sidostarra& TUIL3Sidostarra::LabelBusiness() {
    return static_cast<CBUS3Sidostarra&>(*Business());
}

TDV3Sidostarra& TUIL3Sidostarra::View() {
    return static_cast<TDV3Sidostarra&>(*Table());
}

std::unique_ptr<ui::TForm> TUIL3Sidostarra::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(
        ui::CreateForm<TUIE3Sidostarra>(this, Business()->Dao()->Obj(), addFlag, list_.get()));
}

void TUIL3Sidostarra::DefineGridColumns() {
    if (ColumnsAdded == 1) return;
    AddGridColumn("NIMI", 1, 217, "Asiakas");
    AddGridColumn("NIMI2", 1, 217, "Osasto");
    AddGridColumn("HENKNIMI", 1, 217, "Henkilö");
}

void TUIL3Sidostarra::UpdateMenus(bool empty) {
    // The base sets its states first; the add item and button are then decided by the chosen list
    // alone, so an empty list of labels can still be added to.
    TKVL3Tablelist::UpdateMenus(empty);
    const bool chosen = list_ && list_->RecordId != 0;
    MenuMLisaa->SetEnabled(chosen);
    TBLisaa->setEnabled(chosen);
}

void TUIL3Sidostarra::ShowList() {
    ViewNimi->SetAsString(list_->POSTLISTANIMI);
    // The filter is set before SortAlphabetically, which opens the table if it is closed and goes
    // to the first row. Picking another list thus always returns to alphabetical order.
    static_cast<CDAO3Sidostarra*>(Business()->Dao())->FilterByPostlista(list_->RecordId);
    SortAlphabetically();
    RefreshMenus();
}

void TUIL3Sidostarra::SetList(const DO3Postlista& list) {
    list_->Assign(&list);
    // The record id is copied explicitly, since the filter, the add menu and the fill all depend
    // on it.
    list_->RecordId = list.RecordId;
    ShowList();
}

void TUIL3Sidostarra::SortAlphabetically() {
    // The two check marks are set by hand as a pair, here and in SortByPostalCode, so that exactly
    // one order is marked.
    MenuLAakkosilla->SetChecked(true);
    MenuLPostinumerolla->SetChecked(false);
    View().SortByAakkosid();
    View().OpenIfClosed();
    Table()->KVLTable->First();
    RefreshMenus();
}

void TUIL3Sidostarra::SortByPostalCode() {
    MenuLAakkosilla->SetChecked(false);
    MenuLPostinumerolla->SetChecked(true);
    View().SortByPostino();
    View().OpenIfClosed();
    Table()->KVLTable->First();
    RefreshMenus();
}

void TUIL3Sidostarra::SearchByName(const char* caption, const char* prompt, const char* field) {
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(
        ui::CreateForm<TKVL4Search>(this, uint8_t(1), text, kSidostarraSearchLength, prompt, caption));
    if (dialog->ShowModal() != ui::mrOk || text.empty()) return;
    // Each search starts from the top of the list, not from the current row, and looks for the
    // text anywhere in the given column. Cancel or an empty text leaves the row alone.
    Table()->KVLTable->First();
    Table()->FindNextContaining(field, text);
}

void TUIL3Sidostarra::SBPostlistaClick() {
    // A picker that is already open is shown again instead of a second one being made. A new one
    // starts at the name of the current list, and if it could not be created nothing is shown.
    if (picker_.List() == nullptr)
        picker_.Hold(CreatePostlistaLookup(this, list_->POSTLISTANIMI), Ckvl3formfactory::kPostlistaLookup);
    if (ui::TForm* list = picker_.List()) list->show();
}

void TUIL3Sidostarra::OnLookupAccepted(ui::TMessage& message) {
    auto* lists = dynamic_cast<TUIL3Postlista*>(picker_.Accepted(message));
    // Null means that the message did not come from this window's picker, and it is then ignored.
    if (lists == nullptr) return;
    // The chosen list is read into its own object and copied by SetList before the picker is
    // freed, because the DAO belongs to the picker. With no current row the old list stays.
    if (auto* dao = dynamic_cast<CDAO3Postlista*>(lists->Business()->Dao()))
        if (std::unique_ptr<DO3Postlista> chosen = dao->ReadCurrent()) SetList(*chosen);
    picker_.Free();
}

void TUIL3Sidostarra::OnChildClosed(ui::TMessage& message) {
    picker_.Closed(message);
}

void TUIL3Sidostarra::MenuTMuodasiakClick() {
    if (list_->RecordId == 0) {
        ShowError(0, kSidostarraNoListText);
        return;
    }
    // Declared outside the inner block so that the conditions outlive the dialog, which is
    // destroyed before the fill starts.
    SidostarraEhdot ehdot;
    {
        std::unique_ptr<TUIP3SidostarraEhto> dialog(ui::CreateForm<TUIP3SidostarraEhto>(this));
        const bool accepted = dialog->ShowModal() == ui::mrOk;
        if (accepted) ehdot = dialog->Ehdot();
        if (!accepted) {
            Table()->KVLTable->Refresh();
            RefreshMenus();
            return;
        }
    }
    // The labels are built only when the preparation returns 0. The table is refreshed in either
    // case, so the grid shows what is stored after a stopped preparation too.
    if (LabelBusiness().PrepareLabelList(list_->RecordId) == 0)
        LabelBusiness().BuildCustomerLabelList(this, *list_, ehdot);
    Table()->KVLTable->Refresh();
    RefreshMenus();
}

void TUIL3Sidostarra::MenuTTarraAsetuksetClick() {
    TUIA4Tulostus::OpenFromLabelList(this, SettingsRightCheck);
}

void TUIL3Sidostarra::MenuTTulostaClick(QObject* sender) {
    {
        // The dialog edits the window's own layout, so the choices are still there the next time
        // labels are printed.
        std::unique_ptr<TUIP3SidostarraJarj> dialog(ui::CreateForm<TUIP3SidostarraJarj>(this, &layout_));
        if (dialog->ShowModal() != ui::mrOk) return;
    }
    // A sender whose Tag is 2 asks for a preview; any other Tag, or no sender, prints directly.
    const bool preview = sender != nullptr && sender->property("Tag").toInt() == 2;
    // The settings are read once, and the same sheet is used for the check and the report, so what
    // was accepted is what gets printed.
    const SidostarraSheet sheet = SidostarraSheet::FromSettings();
    if (const std::string refusal = TUIQ3Sidostarra::Refusal(layout_, sheet); !refusal.empty()) {
        ShowError(0, refusal);
        return;
    }
    WithBusyCursor([&] {
        // The report runs on the list's own table, so the labels come out with the mailing list
        // and order chosen in the window.
        TUIQ3Sidostarra form(this, layout_, Table()->KVLTable.get(), sheet);
        if (preview) {
            ui::ProcessMessages();
            form.Raportti.Preview();
            ui::ProcessMessages();
        } else {
            form.Raportti.Print();
        }
    });
}
