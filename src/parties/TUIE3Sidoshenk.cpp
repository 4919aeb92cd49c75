/*
 * Edits one contact person of a customer or supplier and links a title record to it. Plain fields
 * travel between record and controls in ObjectToControls and ControlsToObject, while the title
 * goes into the record as soon as it is settled, either when its field is left or when the picker
 * answers. inTitleField_ and enteredTitle_ carry the state between those paths: the text at entry
 * is compared with the text at leaving, and a lookup follows a real change. Code that opens the
 * picker or shows a title has to keep both up to date.
 */
#include "parties/TUIE3Sidoshenk.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <cmath>
#include <exception>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Sidos.h"
#include "data/DO3Sidoshenk.h"
#include "data/DO3Titteli.h"
#include "forms/TKVL4Tableform.h"
#include "settings/CodeTableWindows.h"

namespace {

constexpr const char* kSidoshenkEditCaption = "Yhteyshenkilö : ";
constexpr int kSidoshenkCustomerHelp = 5040;
constexpr int kSidoshenkSupplierHelp = 4140;

}  // namespace

TUIE3Sidoshenk::TUIE3Sidoshenk(ui::TForm* owner, DA3QuorvObj* contact, uint8_t addFlag, DO3Sidos* party)
    : TKVL3Editdb(owner, contact, addFlag), party_(party) {
    PageForm->setTabText(0, "Yhteyshenkilö");
    auto* layout = new QFormLayout(TabSivu1);
    auto field = [this](int length, ui::TEntryDataType type = ui::TEntryDataType::String) {
        auto* entry = new ui::TEntryField(TabSivu1, type, &ControllerForm);
        // Length 0 sets no limit, as for the date field.
        if (length > 0) entry->SetMaxLength(length);
        return entry;
    };
    EditTitteli = field(30);
    SBTitteli = new ui::TButton(TabSivu1, "...");
    SBTitteli->setToolTip("Selaa titteleitä");
    SBTitteli->setFixedWidth(28);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(EditTitteli);
    titleRow->addWidget(SBTitteli);
    layout->addRow("Titteli", titleRow);
    EditYhteyshenk = field(30);
    layout->addRow("Yhteyshenkilö", EditYhteyshenk);
    EditPuhelin = field(20);
    layout->addRow("Puhelin", EditPuhelin);
    EditMatkapuhelin = field(20);
    layout->addRow("Matkapuhelin", EditMatkapuhelin);
    EditFaksi = field(20);
    layout->addRow("Faksi", EditFaksi);
    EditSahkoposti = field(80);
    layout->addRow("Sähköposti", EditSahkoposti);
    EditMerkkipaiva = field(0, ui::TEntryDataType::Date);
    EditMerkkipaiva->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };
    layout->addRow("Merkkipäivä", EditMerkkipaiva);

    MenuF5 = PopupForm.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    MenuF5->OnClick = [this](QObject*) {
        // F5 acts in the title field alone; with the focus elsewhere it does nothing.
        if (focusWidget() == EditTitteli) OpenTitlePicker();
    };
    SBTitteli->OnClick = [this](QObject*) { OpenTitlePicker(); };
    EditTitteli->installEventFilter(this);
    QObject::connect(EditYhteyshenk, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });

    // Loads the record into the controls, so every field has to exist by now.
    ClearIf(1);
    UpdateCaption();
    FocusFirstField();
    FitFormToControls(*BtnApua, *BtnEdel, 30, 50);
}

TUIE3Sidoshenk::~TUIE3Sidoshenk() {
    // Closing the window leaves its fields once more; nothing is looked up then.
    EditTitteli->removeEventFilter(this);
    QObject::disconnect(EditYhteyshenk, nullptr, this, nullptr);
}

DO3Sidoshenk* TUIE3Sidoshenk::Contact() const {
    return dynamic_cast<DO3Sidoshenk*>(RecordObject);
}

int TUIE3Sidoshenk::HelpContext() const {
    // No party, or a party of another type than supplier, gives the customer help 5040.
    return party_ && party_->SIDOSTYYPPI == kSidostyyppiToimittaja ? kSidoshenkSupplierHelp
                                                                   : kSidoshenkCustomerHelp;
}

bool TUIE3Sidoshenk::IsModified() {
    const DO3Sidoshenk* contact = Contact();
    // The title is judged by the linked record, not by the text: loaded with id 12 and linked to
    // 15 it counts as changed, and linking 12 again undoes that.
    const int32_t titleId = contact ? DO3Titteli::IdOf(contact->Titteli.get()) : 0;
    return EditYhteyshenk->Modified() || EditPuhelin->Modified() || EditMatkapuhelin->Modified() ||
           EditFaksi->Modified() || EditSahkoposti->Modified() || EditMerkkipaiva->Modified() ||
           titleId != loadedTitleId_;
}

int TUIE3Sidoshenk::IsValid() {
    return EditYhteyshenk->AsString().empty() ? 0 : 1;
}

void TUIE3Sidoshenk::ClearModified() {
    for (ui::TEntryField* entry : {EditTitteli, EditYhteyshenk, EditPuhelin, EditMatkapuhelin, EditFaksi,
                                   EditSahkoposti, EditMerkkipaiva})
        entry->ClearModified();
}

void TUIE3Sidoshenk::FocusFirstField() {
    EditTitteli->setFocus();
}

void TUIE3Sidoshenk::UpdateCaption() {
    std::string caption = kSidoshenkEditCaption;
    if (!EditYhteyshenk->AsString().empty()) caption += EditYhteyshenk->AsString();
    SetCaption(caption);
}

void TUIE3Sidoshenk::ObjectToControls() {
    DO3Sidoshenk* contact = Contact();
    if (!contact) return;
    // The next line dereferences the title, so a contact without one gets an object first.
    DO3Titteli::Ensure(contact->Titteli);
    loadedTitleId_ = contact->Titteli->RecordId;
    EditYhteyshenk->SetAsString(contact->NIMI);
    EditPuhelin->SetAsString(contact->PUHELIN);
    EditMatkapuhelin->SetAsString(contact->MATKAPUH);
    EditFaksi->SetAsString(contact->FAKSI);
    EditSahkoposti->SetAsString(contact->EMAIL);
    // 0 stands for no date and is shown as an empty field.
    if (contact->MERKKIPAIVA != 0)
        EditMerkkipaiva->SetAsDateTime(contact->MERKKIPAIVA);
    else
        EditMerkkipaiva->SetAsString("");
    ShowTitle();
}

void TUIE3Sidoshenk::ControlsToObject() {
    DO3Sidoshenk* contact = Contact();
    if (!contact) return;
    // Moving the focus out of the title field runs LeaveTitleField, so a title just typed is
    // looked up before the other fields are read. The title is therefore not copied below.
    focusNextChild();
    // Ties the contact to its party by type and id; without a party the record keeps the values it
    // has.
    if (party_) {
        contact->SIDOSTYYPPI = party_->SIDOSTYYPPI;
        contact->SIDOSID = party_->RecordId;
    }
    contact->NIMI = EditYhteyshenk->AsString();
    contact->PUHELIN = EditPuhelin->AsString();
    contact->MATKAPUH = EditMatkapuhelin->AsString();
    contact->FAKSI = EditFaksi->AsString();
    contact->EMAIL = EditSahkoposti->AsString();
    // Keeps the whole day and drops the time: 45000.75 becomes 45000.
    contact->MERKKIPAIVA = static_cast<int32_t>(std::floor(EditMerkkipaiva->AsDateTime()));
}

void TUIE3Sidoshenk::ShowTitle() {
    const DO3Sidoshenk* contact = Contact();
    EditTitteli->SetAsString(contact && contact->Titteli ? contact->Titteli->TITTELINIMI : "");
    // What the program put there is not the user's change.
    if (inTitleField_) enteredTitle_ = EditTitteli->AsString();
}

bool TUIE3Sidoshenk::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditTitteli && event->type() == QEvent::FocusIn) {
        inTitleField_ = true;
        enteredTitle_ = EditTitteli->AsString();
    } else if (watched == EditTitteli && event->type() == QEvent::FocusOut && inTitleField_) {
        // Nothing may leave an event handler by exception.
        try {
            LeaveTitleField();
        } catch (const std::exception& error) {
            ShowError(0, error.what());
        }
    }
    return TKVL3Editdb::eventFilter(watched, event);
}

void TUIE3Sidoshenk::LeaveTitleField() {
    // Cleared first, so a second focus-out without a new entry does nothing.
    inTitleField_ = false;
    DO3Sidoshenk* contact = Contact();
    const std::string text = EditTitteli->AsString();
    // Passing through the field without changing it costs no database read and keeps the link.
    if (!contact || text == enteredTitle_) return;
    if (text.empty()) {
        contact->Titteli.reset();
        return;
    }
    std::unique_ptr<DO3Titteli> found;
    try {
        found = CF4DBReadUnq::ReadTitteli(text, 0);
    } catch (const std::exception&) {
        // A failed read is treated like an unknown title: the picker opens.
        found.reset();
    }
    if (!found) {
        OpenTitlePicker();
        return;
    }
    // Fills the title object the contact owns, which an earlier emptying of the field may have
    // removed.
    DO3Titteli::Ensure(contact->Titteli)->Assign(found.get());
    ShowTitle();
}

void TUIE3Sidoshenk::OpenTitlePicker() {
    EditTitteli->setFocus();
    // The field is the one the picker answers, whatever focus events the picker's window brings.
    inTitleField_ = true;
    // The unmatched text becomes the entry text. With "abc" typed, the focus moving to the picker
    // finds "abc" equal to "abc" and LeaveTitleField returns, instead of opening the picker again.
    enteredTitle_ = EditTitteli->AsString();
    // A picker still held is shown again rather than a second one made.
    if (!titlePicker_.List())
        titlePicker_.Hold(CreateTitteliLookup(this, EditTitteli->AsString()),
                          Ckvl3formfactory::kTitteliLookup);
    if (titlePicker_.List()) titlePicker_.List()->show();
}

void TUIE3Sidoshenk::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = titlePicker_.Accepted(message);
    if (!list) return;
    auto* titles = dynamic_cast<TKVL4Tableform*>(list);
    std::unique_ptr<DA3QuorvObj> selected;
    try {
        if (titles) selected = titles->SelectedObject();
    } catch (const std::exception&) {
        // A failed read counts as no selection: the contact keeps its title and the picker is
        // still freed.
        selected.reset();
    }
    DO3Sidoshenk* contact = Contact();
    if (auto* title = dynamic_cast<DO3Titteli*>(selected.get()); title && contact)
        DO3Titteli::Ensure(contact->Titteli)->Assign(title);
    EditTitteli->setFocus();
    // Set before ShowTitle, so the picked name becomes the entry text and leaving the field starts
    // no new lookup.
    inTitleField_ = true;
    ShowTitle();
    // Comes last because titles points to the list being freed.
    titlePicker_.Free();
}

void TUIE3Sidoshenk::OnChildClosed(ui::TMessage& message) {
    titlePicker_.Closed(message);
}
