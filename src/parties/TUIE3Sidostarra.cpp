/*
 * Lets the user put together one address label by picking records instead of typing. A button or
 * menu item opens a picker, which a LookupChild holds; its accept message comes back to
 * OnLookupAccepted, which writes the choice straight into the row. ShowRow then copies the row to
 * the read-only fields and marks the window as changed. The contact depends on the party, so
 * TakeParty drops both the contact and its open picker when the party changes.
 */
#include "parties/TUIE3Sidostarra.h"

#include <QGridLayout>
#include <memory>

#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/CDAO3Toimitta.h"
#include "data/CKVL3Business.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Postlista.h"
#include "data/DO3Sidostarra.h"
#include "data/DO3Toimitta.h"
#include "parties/ContactListWindows.h"
#include "parties/TUIL3Asiakas.h"
#include "parties/TUIL3Toimitta.h"

TUIE3Sidostarra::TUIE3Sidostarra(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag,
                                 const DO3Postlista* list)
    : TKVL3Editdb(owner, object, addFlag), list_(list) {
    PageForm->setTabText(0, QString::fromUtf8("Postitustarra"));
    auto* grid = new QGridLayout(TabSivu1);
    auto view = [&](int row) {
        auto* field = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
        field->SetMaxLength(30);
        field->setReadOnly(true);
        grid->addWidget(field, row, 1);
        return field;
    };
    auto button = [&](int row, int column, const char* hint) {
        auto* b = new ui::TButton(TabSivu1, "...");
        b->SetHint(hint);
        // The button takes no focus when clicked or tabbed to, so the menu handlers below keep
        // finding a field in focusWidget().
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, row, column);
        return b;
    };
    grid->addWidget(new ui::TLabel(TabSivu1, "Yritys"), 0, 0);
    ViewNimi = view(0);
    SBAsiakas = button(0, 2, "Näytä asiakkaat");
    SBToimitta = button(0, 3, "Näytä toimittajat");
    ViewNimi2 = view(1);
    ViewNimi3 = view(2);
    grid->addWidget(new ui::TLabel(TabSivu1, "Henkilö"), 3, 0);
    ViewHenkilo = view(3);
    SBSidoshenk = button(3, 2, "Näytä henkilöt");
    SBToimitta->setVisible(true);

    PopupForm.AddSeparator();
    MenuValitse = PopupForm.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    MenuValitseToimittaja = PopupForm.Add("V&alitse toimittaja", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuPoistaHenkilo = PopupForm.Add("&Poista yhteyshenkilö");
    SBAsiakas->OnClick = [this](QObject*) { SBAsiakasClick(); };
    SBToimitta->OnClick = [this](QObject*) { SBToimittaClick(); };
    SBSidoshenk->OnClick = [this](QObject*) { SBSidoshenkClick(); };
    // F5 acts on the focused field: the name field opens the customers, the person field the
    // contacts, and elsewhere nothing happens.
    MenuValitse->OnClick = [this](QObject*) {
        if (focusWidget() == ViewNimi)
            SBAsiakasClick();
        else if (focusWidget() == ViewHenkilo)
            SBSidoshenkClick();
    };
    MenuValitseToimittaja->OnClick = [this](QObject*) {
        if (focusWidget() == ViewNimi) SBToimittaClick();
    };
    MenuPoistaHenkilo->OnClick = [this](QObject*) {
        if (focusWidget() == ViewHenkilo) RemoveContact();
    };
    QObject::connect(ViewNimi, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });
    ClearIf(1);
    FocusFirstField();
    FitFormToControls(*BtnApua, *BtnEdel, 30, 50);
}

TUIE3Sidostarra::~TUIE3Sidostarra() {
    // The fields outlive this destructor body. A late editingFinished would otherwise run
    // UpdateCaption on a window already partly destroyed.
    QObject::disconnect(ViewNimi, nullptr, this, nullptr);
}

// The cast is unchecked and the result is a reference, so RecordObject must be a DO3Sidostarra
// whenever this is called.
DO3Sidostarra& TUIE3Sidostarra::Row() {
    return *static_cast<DO3Sidostarra*>(RecordObject);
}

void TUIE3Sidostarra::ShowRow() {
    DO3Sidostarra& row = Row();
    DO3Sidosdet* party = DO3Sidosdet::Ensure(row.Sidos);
    ViewNimi->SetAsString(party->NIMI);
    ViewNimi2->SetAsString(party->NIMI2);
    ViewNimi3->SetAsString(party->NIMI3);
    // A contact object with RecordId 0 counts as no contact. RemoveContact can leave such an
    // object behind, and it shows as an empty field.
    ViewHenkilo->SetAsString(row.Henkilo && row.Henkilo->RecordId != 0 ? row.Henkilo->NIMI : "");
    // Shown by the program, not typed: the fields cannot mark themselves.
    shownChange_ = true;
}

bool TUIE3Sidostarra::IsModified() {
    return shownChange_ || ViewNimi->Modified() || ViewHenkilo->Modified();
}

// Only the party's name is required; a label without a contact is valid.
int TUIE3Sidostarra::IsValid() {
    return ViewNimi->AsString().empty() ? 0 : 1;
}

void TUIE3Sidostarra::ClearModified() {
    shownChange_ = false;
    ViewNimi->ClearModified();
    ViewHenkilo->ClearModified();
}

void TUIE3Sidostarra::FocusFirstField() {
    ViewNimi->setFocus();
}

void TUIE3Sidostarra::UpdateCaption() {
    std::string caption = "Postitustarra : ";
    if (!ViewNimi->AsString().empty()) caption += ViewNimi->AsString();
    SetCaption(caption);
}

void TUIE3Sidostarra::ObjectToControls() {
    ShowRow();
}

// Party and contact are already in the row, so only the mailing list is filled in here. A label
// that already has a list id keeps it.
void TUIE3Sidostarra::ControlsToObject() {
    focusNextChild();
    DO3Sidostarra& row = Row();
    if (DO3Postlista::IdOf(row.Postlista.get()) == 0 && list_ != nullptr)
        DO3Postlista::AssignFrom(row.Postlista, const_cast<DO3Postlista*>(list_), 0);
}

void TUIE3Sidostarra::SBAsiakasClick() {
    ViewNimi->setFocus();
    if (customers_.List() == nullptr) {
        // The picker starts at the current party's alphabetical key, or at the empty key when the
        // row has none. A picker already open is shown again as it stands.
        const std::string start = Row().Sidos ? Row().Sidos->AAKKOSID : "";
        customers_.Hold(CreateAsiakasLookup(this, start, 1), Ckvl3formfactory::kAsiakasLookup);
    }
    if (ui::TForm* list = customers_.List()) list->show();
}

void TUIE3Sidostarra::SBToimittaClick() {
    ViewNimi->setFocus();
    if (suppliers_.List() == nullptr) {
        const std::string start = Row().Sidos ? Row().Sidos->AAKKOSID : "";
        suppliers_.Hold(CreateToimittaLookup(this, start, 1), Ckvl3formfactory::kToimittaLookup);
    }
    if (ui::TForm* list = suppliers_.List()) list->show();
}

void TUIE3Sidostarra::SBSidoshenkClick() {
    ViewHenkilo->setFocus();
    DO3Sidostarra& row = Row();
    if (contacts_.List() == nullptr) {
        // Only a new picker needs this test. One already open was made for the row's present
        // party, because TakeParty frees it on a change.
        if (!row.Sidos || row.Sidos->RecordId == 0) return;
        // The party kind decides which contact list opens; every kind other than supplier is
        // handled as a customer.
        if (row.Sidos->SIDOSTYYPPI == kSidostyyppiToimittaja) {
            TUIL3Toimhenk* list = CreateToimhenkLookup(this, true);
            if (list) list->SetSupplier(row.Sidos.get());
            contacts_.Hold(list, Ckvl3formfactory::kToimhenkLookup);
        } else {
            TUIL3Asiahenk* list = CreateAsiahenkLookup(this, true);
            if (list) list->SetCustomer(*row.Sidos);
            contacts_.Hold(list, Ckvl3formfactory::kAsiahenkLookup);
        }
    }
    if (ui::TForm* list = contacts_.List()) list->show();
}

void TUIE3Sidostarra::RemoveContact() {
    DO3Sidoshenk::SetIdOf(Row().Henkilo, 0);
    if (Row().Henkilo) Row().Henkilo->Clear();
    ShowRow();
}

// The chosen record is only borrowed: its data is assigned to the row's own party object, so the
// caller may destroy it afterwards.
void TUIE3Sidostarra::TakeParty(DA3QuorvObj* chosen) {
    auto* party = dynamic_cast<DO3Sidosdet*>(chosen);
    if (party == nullptr) return;
    DO3Sidostarra& row = Row();
    // The old id must be read before Assign overwrites the party. Going from 12 to 15 drops the
    // contact; picking 12 again refreshes the names and keeps it. A missing party counts as 0.
    const int32_t before = row.Sidos ? row.Sidos->RecordId : 0;
    if (party->RecordId != before) {
        DO3Sidoshenk::SetIdOf(row.Henkilo, 0);
        if (row.Henkilo) row.Henkilo->Clear();
        // A contact list of the former party cannot choose for this one.
        contacts_.Free();
    }
    DO3Sidosdet* target = DO3Sidosdet::Ensure(row.Sidos);
    target->Assign(party);
    // Set explicitly, so that the label is linked to the chosen record whatever Assign does with
    // the id.
    target->RecordId = party->RecordId;
    ViewNimi->setFocus();
    ShowRow();
    UpdateCaption();
}

void TUIE3Sidostarra::OnLookupAccepted(ui::TMessage& message) {
    if (auto* list = dynamic_cast<TUIL3Asiakas*>(customers_.Accepted(message))) {
        if (auto* dao = dynamic_cast<CDAO3Asiakas*>(list->Business()->Dao()))
            if (std::unique_ptr<DO3Asiakas> customer = dao->ReadCurrent()) {
                // The kind is set before TakeParty takes the record over, since SBSidoshenkClick
                // later chooses the contact list by it.
                customer->SIDOSTYYPPI = kSidostyyppiAsiakas;
                TakeParty(customer.get());
            }
        // The picker is freed even when no record could be read; the row then stays as it was.
        customers_.Free();
        return;
    }
    if (auto* list = dynamic_cast<TUIL3Toimitta*>(suppliers_.Accepted(message))) {
        if (std::unique_ptr<DO3Toimitta> supplier = list->CurrentSupplier()) {
            supplier->SIDOSTYYPPI = kSidostyyppiToimittaja;
            TakeParty(supplier.get());
        }
        suppliers_.Free();
        return;
    }
    if (auto* list = dynamic_cast<ContactList*>(contacts_.Accepted(message))) {
        if (auto* dao = dynamic_cast<CDAO3Sidoshenk*>(list->Business()->Dao()))
            if (std::unique_ptr<DO3Sidoshenk> contact = dao->ReadCurrent())
                DO3Sidoshenk::AssignFrom(Row().Henkilo, contact.release(), 1);
        ViewHenkilo->setFocus();
        ShowRow();
        contacts_.Free();
    }
}

// The pickers are asked in turn, and the first that recognises the message ends the search.
void TUIE3Sidostarra::OnChildClosed(ui::TMessage& message) {
    if (customers_.Closed(message)) return;
    if (suppliers_.Closed(message)) return;
    contacts_.Closed(message);
}
