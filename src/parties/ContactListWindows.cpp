/*
 * Builds the two contact list windows, one for customers and one for suppliers, on a shared base.
 * The base puts a read-only party field on top, then a grid and a panel of details that both
 * follow the same data source. FollowParty ties the window to a party by filtering the contact
 * table on its id; until then the filter is 0 and the list is empty. The kind record supplies what
 * differs between the windows, and the customer window adds mail buttons. The functions at the end
 * create the windows, either as a lookup or as a plain list.
 */
#include "parties/ContactListWindows.h"

#include <QFormLayout>
#include <QLayout>
#include <QVBoxLayout>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Sidos.h"
#include "data/DO3Sidosdet.h"
#include "data/DO3Sidoshenk.h"
#include "data/TDV3Sidoshenk.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "parties/CBUS3Sidoshenk.h"
#include "parties/PartyMail.h"
#include "parties/TUIE3Sidoshenk.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/FindChildren.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr const char* kContactListIndex = "UNQ_SIDOSHENK";

}  // namespace

// The differences between the windows are held as data, so a change to the shared code in
// ContactList affects both.
const ContactListKind kAsiahenkKind{kSidostyyppiAsiakas,        Ckvl3formfactory::kAsiahenkLookup,
                                    "Asiakkaan yhteyshenkilöt", "Asiakas",
                                    "&Hae yhteyshenkilö",       5030};
const ContactListKind kToimhenkKind{kSidostyyppiToimittaja,
                                    Ckvl3formfactory::kToimhenkLookup,
                                    "Toimittajan yhteyshenkilöt",
                                    "Toimittaja",
                                    "&Hae henkilö",
                                    5050};

ContactList::ContactList(ui::TForm* owner, const ContactListKind& kind)
    : TKVL3Tablelist(owner), kind_(kind), party_(CreateRecord<DO3Sidos>()) {
    SetCaption(kind_.Caption);
    // Set already here, so the party record has the right type before the first FollowParty.
    party_->SIDOSTYYPPI = kind_.Sidostyyppi;
    auto* partyRow = new QFormLayout;
    EditSidos = new ui::TEntryField(ClientArea(), ui::TEntryDataType::String, nullptr);
    EditSidos->SetMaxLength(61);
    EditSidos->setReadOnly(true);
    EditSidos->setFocusPolicy(Qt::NoFocus);
    partyRow->addRow(kind_.PartyLabel, EditSidos);
    // A box layout can take the row with its label; with another kind of layout the field is added
    // alone.
    if (auto* box = qobject_cast<QBoxLayout*>(ClientArea()->layout()))
        box->addLayout(partyRow);
    else
        ClientArea()->layout()->addWidget(EditSidos);
    SplitForm = new ui::TSplitter(ClientArea(), Qt::Vertical);
    ClientArea()->layout()->addWidget(SplitForm);
    GridForm = new TKVL3Grid(SplitForm);
    SplitForm->addWidget(GridForm);
    Grid = GridForm;
    // The source gets its data set before the navigator and the detail fields are attached to it.
    GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    // Needs SplitForm and GridForm to exist: the panel is placed in the first and reads through
    // the second's source.
    BuildDetails();
    SplitForm->setSizes({250, 150});
    MenuHHenkilo = MenuHae->Add(kind_.SearchMenuCaption);
    MenuHHenkilo->OnClick = [this](QObject*) {
        // Drops the text of an earlier search, so the dialog opens empty when it is started from
        // the menu.
        SearchText.clear();
        SearchByNumber();
    };
    DefineGridColumns();
    // No party yet: no contacts.
    static_cast<CDAO3Sidoshenk*>(Business()->Dao())->FilterBySidos(0);
}

ContactList::~ContactList() {
    // The edit form holds pointers to the business object's record and to party_, so it must go
    // while both still exist.
    DropEditForm();
    // Qt deletes child widgets in the base class destructor, after this class's own members are
    // gone. The links are cut here so that no widget still points to a source or table that is
    // being taken down.
    for (auto* view : ui::FindChildren<ui::TDBEdit>(SplitForm)) view->SetDataSource(nullptr);
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void ContactList::BuildDetails() {
    auto* details = new QWidget(SplitForm);
    auto* form = new QFormLayout(details);
    // The pairs are caption and field name, and their order is the order of the rows on the panel.
    // The fields only display; changes go through the edit form.
    for (const auto& [caption, field] :
         {std::pair{"Titteli", "LOOK_TITTELI"}, std::pair{"Nimi", "NIMI"}, std::pair{"Puhelin", "PUHELIN"},
          std::pair{"Sähköposti", "EMAIL"}, std::pair{"Matkapuhelin", "MATKAPUH"},
          std::pair{"Faksi", "FAKSI"}}) {
        auto* view = new ui::TDBEdit(details);
        view->setReadOnly(true);
        view->setFocusPolicy(Qt::NoFocus);
        view->SetDataSource(&GridForm->KVLSource);
        view->SetDataField(field);
        form->addRow(caption, view);
    }
    SplitForm->addWidget(details);
}

void ContactList::InitWindowState() {
    // Set before the base call, so that the base works with this kind's window id.
    WindowId = kind_.WindowId;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<CKVL3Business> ContactList::CreateBusiness() {
    return std::make_unique<CBUS3Sidoshenk>(new TDV3Sidoshenk(SessionDatabase(), 1));
}

std::unique_ptr<ui::TForm> ContactList::CreateEditForm(uint8_t addFlag) {
    // The form receives plain pointers to the current record and to party_; both stay owned by
    // this window and must outlive the form.
    return std::unique_ptr<ui::TForm>(
        ui::CreateForm<TUIE3Sidoshenk>(this, Business()->Dao()->Obj(), addFlag, party_.get()));
}

void ContactList::DefineGridColumns() {
    // Makes a repeated call harmless: without it the same three columns would be added again.
    if (ColumnsAdded == 1) return;
    AddGridColumn("NIMI", 1, 217, "Yhteyshenkilö");
    AddGridColumn("PUHELIN", 1, 130, "Puhelin");
    AddGridColumn("MATKAPUH", 1, 130, "Matkapuhelin");
}

void ContactList::FollowParty(const DO3Sidosdet& party) {
    party_->RecordId = party.RecordId;
    // The type comes from the window's kind and not from the party passed in.
    party_->SIDOSTYYPPI = kind_.Sidostyyppi;
    EditSidos->SetAsString(party.NIMI + " " + party.NIMI2);
    // The filter is changed first, then the cursor goes to the first row of the new selection, and
    // the menus are refreshed last so that they match what is now shown.
    static_cast<CDAO3Sidoshenk*>(Business()->Dao())->FilterBySidos(party.RecordId);
    Table()->KVLTable->First();
    RefreshMenus();
}

void ContactList::GotoName(const std::string& text) {
    // The text is put in upper case before the search, so "virtanen" and "Virtanen" lead to the
    // same row.
    Business()->Dao()->GotoNearestKey(UpperText(text));
}

void ContactList::SearchByNumber() {
    // The dialog gets a local copy, so a cancelled search leaves SearchText as it was. An empty
    // text is treated like a cancel and the list does not move.
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(
        ui::CreateForm<TKVL4Search>(this, uint8_t(1), text, 30, "Anna nimi", "Haetaan yhteyshenkilöä"));
    if (dialog->ShowModal() != ui::mrOk || text.empty()) return;
    GotoName(text);
}

// ---------------------------------------------------------------------------

TUIL3Asiahenk::TUIL3Asiahenk(ui::TForm* owner) : ContactList(owner, kAsiahenkKind) {
    MenuSahkoposti = MenuForm.Add("&Sähköposti");
    MenuSahkoposti->OnClick = [this](QObject*) { MenuSahkopostiClick(); };
    ToolBarB3->SetButtonVisible(TBCustom1, true);
    TBCustom1->setToolTip("Sähköposti");
    // An image like its neighbours: a caption would not fit the bar.
    TBCustom1->setIcon(ui::TImageList::Standard().Icon(10));
    TBCustom1->OnClick = [this](QObject*) { MenuSahkopostiClick(); };
    // Called after the mail button has been made visible and given its icon, so the bars are laid
    // out with it.
    ArrangeToolBars();
}

void TUIL3Asiahenk::FollowCustomer(const DO3Asiakas& customer) {
    SetCustomer(customer);
}

void TUIL3Asiahenk::MenuSahkopostiClick() {
    std::string address;
    // With no contacts, or when the current one cannot be read, the address stays empty and
    // SendPartyMail is still called.
    if (!Table()->KVLTable->IsEmpty()) {
        std::unique_ptr<DO3Sidoshenk> contact =
            static_cast<CDAO3Sidoshenk*>(Business()->Dao())->ReadCurrent();
        if (contact) address = contact->EMAIL;
    }
    SendPartyMail(address);
}

TUIL3Toimhenk::TUIL3Toimhenk(ui::TForm* owner) : ContactList(owner, kToimhenkKind) {}

// ---------------------------------------------------------------------------

namespace {

template <class List>
List* CreateContactList(ui::TForm* owner, int32_t lookupId, bool lookup) {
    // Both ways set the same index. The lookup call takes it as an argument, while the plain list
    // gets it through the second function passed to MakeLookup, once the window exists.
    if (lookup) return Ckvl3formfactory::CreateTableListLookup<List>(owner, lookupId, kContactListIndex, {});
    return Ckvl3formfactory::MakeLookup<List>(
        [&] { return std::unique_ptr<List>(ui::CreateForm<List>(owner)); },
        [](List& list) { list.SetIndex(kContactListIndex); });
}

}  // namespace

TUIL3Asiahenk* CreateAsiahenkLookup(ui::TForm* owner, bool lookup) {
    return CreateContactList<TUIL3Asiahenk>(owner, Ckvl3formfactory::kAsiahenkLookup, lookup);
}

TUIL3Toimhenk* CreateToimhenkLookup(ui::TForm* owner, bool lookup) {
    return CreateContactList<TUIL3Toimhenk>(owner, Ckvl3formfactory::kToimhenkLookup, lookup);
}
