/*
 * Manages the print forms of one print type and, below each form, the settings of its fields.
 * TUIL4Lomake lists the forms after SetFormType has chosen the type, and opens one TUIL4Lomkentta
 * window for the fields of the selected form. That child works on its own copy of the form, and
 * its editor links new field rows to it. While the child is open the form list's CloseOnDeactivate
 * is off; CloseFieldList puts it back, both on a normal close and after a failure.
 */
#include "settings/PrintFormWindows.h"

#include <exception>

#include "data/DO3Lomkentta.h"
#include "data/TDV3Lomake.h"
#include "data/TDV3Lomkentta.h"
#include "data/TKVL3Database.h"
#include "forms/Ckvl3formfactory.h"

namespace {

// Captions of one print type. FormList replaces the whole caption of the form list, while
// FieldListPrefix goes before the form number in the field list's caption.
struct PrintTypeNames {
    const char* FormList;
    const char* FieldListPrefix;  // null: the field list keeps its caption
};

// By print type 1 to 8.
constexpr PrintTypeNames kPrintTypeNames[] = {
    {"Lähetelomakkeet", "Lähetelomakkeen"},
    {"Laskulomakkeet", "Laskulomakkeen"},
    {"Tilausvahvistuslomakkeet", "Tilausvahvistuslomakkeen"},
    {"Työmääräinlomakkeet", "Työmääräinlomakkeen"},
    {"Ostotilauslomakkeet", "Ostotilauslomakkeen"},
    {"Tarjouslomakkeet", "Tarjouslomakkeen"},
    {"Kollitarralomakkeet", nullptr},
    {"Käteislaskulomakkeet", nullptr},
};

// Turns the 1-based print type into a table index: type 6 gives entry 5, "Tarjouslomakkeet". Types
// outside 1 to 8 give null, which callers must test. The limit 8 is written out, so it has to grow
// with the table.
const PrintTypeNames* NamesOf(int printType) {
    if (printType < 1 || printType > 8) return nullptr;
    return &kPrintTypeNames[printType - 1];
}

// A whole number field that must hold 1 or more.
bool PositiveNumber(ui::TEntryField* field) {
    return !field->AsString().empty() && field->AsInteger() > 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Forms.

const CodeListKind& TUIL4Lomake::ListKind() {
    // Forms are ordered and searched by number only, so the second index, the field captions and
    // the second order are null and the text search is empty.
    static const CodeListKind kind{kWindowId,
                                   "Lomakkeet",
                                   "Tulostuslomake",
                                   "UNQ_LOMAKE",
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   "numerolla",
                                   nullptr,
                                   "Haetaan lomaketta",
                                   {"Anna lomakenumero", 4, "LOMAKENO", true, true, true},
                                   {},
                                   {{"LOMAKENO", 1, 50, "Lomakeno"}, {"LOMAKENIMI", 1, 290, "Lomakenimi"}}};
    return kind;
}

TUIL4Lomake::TUIL4Lomake(ui::TForm* owner, uint8_t lookupMode)
    : CodeTableList(owner, lookupMode, ListKind(), std::make_unique<TDV3Lomake>(SessionDatabase(), 0)) {
    // With a single order and a single search there is nothing to choose between, so the menu
    // items for the alternatives are hidden.
    MenuHHaeAlt->SetVisible(false);
    MenuHN1->SetVisible(false);
    MenuLajittelu->SetVisible(false);
    MenuNayta = MenuForm.Add("&Näytä");
    MenuNLomkentat = MenuNayta->Add("&Lomakkeen kentät");
    MenuNLomkentat->OnClick = [this](QObject*) { MenuNLomkentatClick(); };
}

// Deleting a null pointer does nothing, so no test is needed for a field list that was never
// opened or is already gone.
TUIL4Lomake::~TUIL4Lomake() {
    // The field list is a child window: it goes first, while this list is whole.
    delete fieldList_.data();
}

// Sets the type for the caption, the row filter and new forms alike, as CreateEditForm passes
// printType_ on. An unknown type keeps the caption but is still filtered on. The cast of the table
// holds because the constructor always hands over a TDV3Lomake.
void TUIL4Lomake::SetFormType(int printType) {
    printType_ = printType;
    if (const PrintTypeNames* names = NamesOf(printType)) {
        CaptionText = names->FormList;
        SetCaption(CaptionText);
    }
    static_cast<TDV3Lomake&>(Table()).SetTulosteFilter(static_cast<int16_t>(printType));
    RefreshMenus();
}

std::unique_ptr<ui::TForm> TUIL4Lomake::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE4Lomake>(this, printType_, addFlag));
}

// Does nothing without a selected form. The selected object lives only until this method returns,
// which is why SetForm has to copy it.
void TUIL4Lomake::MenuNLomkentatClick() {
    std::unique_ptr<DA3QuorvObj> selected = SelectedObject();
    const auto* form = dynamic_cast<const DO3Lomake*>(selected.get());
    if (form == nullptr) return;
    try {
        // The field list is made and filled once, and later clicks bring the open window to the
        // front.
        if (fieldList_.isNull()) {
            fieldList_ = ui::CreateForm<TUIL4Lomkentta>(this, uint8_t(0));
            fieldList_->ApplySortOrder();
            fieldList_->SetForm(*form);
            // Working in the field list must not close this lookup list.
            CloseOnDeactivate = 0;
        }
        fieldList_->Show();
        fieldList_->raise();
        fieldList_->activateWindow();
    } catch (const std::exception&) {
        // If creation itself failed the pointer is still null and only CloseOnDeactivate is
        // restored; if a later step failed, the half-prepared window is put away as well.
        CloseFieldList();
    }
}

void TUIL4Lomake::CloseFieldList() {
    if (TUIL4Lomkentta* list = fieldList_.data()) {
        // Cleared before the window is touched, so a second call finds null and can't release the
        // same window twice. Release is used instead of delete, which would destroy a window whose
        // own code may still be running.
        fieldList_.clear();
        // It may still be in its own close handler.
        list->hide();
        list->Release();
    }
    CloseOnDeactivate = 1;
}

// The message carries the window id of the closed child; other children are ignored.
void TUIL4Lomake::OnChildClosed(ui::TMessage& message) {
    if (message.WParam == TUIL4Lomkentta::kWindowId) CloseFieldList();
}

TUIL4Lomake* CreateLomakeLookup(ui::TForm* owner, int printType, int formNumber) {
    return Ckvl3formfactory::CreateCodeListLookup<TUIL4Lomake>(
        owner, Ckvl3formfactory::kLomakeLookup, [printType, formNumber](TUIL4Lomake& list) {
            // The type is set first, so that the number is looked for among the forms of that
            // type. Form number 0 means no start position.
            list.SetFormType(printType);
            if (formNumber != 0) list.FindNumber(std::to_string(formNumber));
        });
}

TUIE4Lomake::TUIE4Lomake(ui::TForm* owner, int printType, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Tulostuslomake"), printType_(printType) {
    using R = DO3Lomake;
    PageForm->setTabText(0, "Lomake");
    NumLomakeno = AddNumber<R>("Lomakeno", "9999", &R::LOMAKENO);
    EditLomakenimi = AddText<R>("Lomakenimi", "", 30, &R::LOMAKENIMI, 30);
    EditLomakenimi->CaretToEnd = true;
    RenewCaptionOnExit(NumLomakeno);
    SizeToButtons(BtnEdel, 30, 50);
}

// Gives the new record its print type from the start, so it belongs to the list it was opened
// from.
std::unique_ptr<DA3QuorvObj> TUIE4Lomake::CreateObject() {
    return CreateRecord<DO3Lomake>(static_cast<int16_t>(printType_));
}

void TUIE4Lomake::ControlsToObject() {
    if (RecordObject) {
        auto& form = Record<DO3Lomake>();
        // Fills in the print type only where it is missing: with printType_ 2 a form holding 0
        // becomes 2, while one holding 5 stays 5.
        if (form.TULOSTE == 0) form.TULOSTE = static_cast<int16_t>(printType_);
    }
    CodeTableEditor::ControlsToObject();
}

std::string TUIE4Lomake::CaptionParts() {
    // A new form shows its number 0 as no number yet.
    if (NumLomakeno->AsString().empty() || NumLomakeno->AsInteger() == 0) return "";
    // Number 7 with the name "Lasku" gives "7 - Lasku".
    return NumLomakeno->AsString() + " - " + EditLomakenimi->AsString();
}

bool TUIE4Lomake::RequiredFilled() {
    return PositiveNumber(NumLomakeno);
}

// ---------------------------------------------------------------------------
// Form fields.

const CodeListKind& TUIL4Lomkentta::ListKind() {
    static const CodeListKind kind{kWindowId,
                                   "Lomakkeen kentät",
                                   "Tulostuskentän määritys",
                                   "UNQ_LOMKENTTA",
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   "numerolla",
                                   nullptr,
                                   "Haetaan kenttää",
                                   {"Anna kenttano", 4, "KENTTANO", true, true, true},
                                   {},
                                   {{"KENTTANO", 0, 40, "Kenttä"},
                                    {"ARVO", 0, 40, "Arvo"},
                                    {"VAAKA", 0, 40, "Vaaka"},
                                    {"PYSTY", 0, 40, "Pysty"},
                                    {"TEKSTI", 1, 290, "Teksti"}}};
    return kind;
}

// Starts with an empty form of print type 0, so form_ is never null; SetForm supplies the real
// one.
TUIL4Lomkentta::TUIL4Lomkentta(ui::TForm* owner, uint8_t lookupMode)
    : CodeTableList(owner, lookupMode, ListKind(), std::make_unique<TDV3Lomkentta>(SessionDatabase(), 0)),
      form_(CreateRecord<DO3Lomake>(int16_t(0))) {
    // The rows have no state: a deleted field setting is removed.
    HardDelete = 1;
}

TUIL4Lomkentta::~TUIL4Lomkentta() = default;

void TUIL4Lomkentta::SetForm(const DO3Lomake& form) {
    // Copies into the existing object instead of replacing it, so the pointer CreateEditForm gives
    // to editors stays valid. For print type 2 and form 7 the caption becomes "Laskulomakkeen 7
    // kentät"; types 7 and 8 have no prefix and keep the general caption.
    form_->Assign(&form);
    if (const PrintTypeNames* names = NamesOf(form.TULOSTE); names && names->FieldListPrefix)
        SetCaption(std::string(names->FieldListPrefix) + " " + std::to_string(form.LOMAKENO) + " kentät");
    static_cast<TDV3Lomkentta&>(Table()).FilterByLomake(form.RecordId);
    RefreshMenus();
}

// The editor gets a bare pointer to the form this list owns, so it must not outlive the list.
std::unique_ptr<ui::TForm> TUIL4Lomkentta::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE4Lomkentta>(this, form_.get(), addFlag));
}

TUIE4Lomkentta::TUIE4Lomkentta(ui::TForm* owner, const DO3Lomake* form, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Tulostuslomake"), form_(form) {
    using R = DO3Lomkentta;
    PageForm->setTabText(0, "Kentät arvot");
    NumKentta = AddNumber<R>("Kenttä", "9999", &R::KENTTANO);
    NumArvo = AddNumber<R>("Arvo", "9999", &R::ARVO);
    NumVaaka = AddNumber<R>("Vaaka", "iiii", &R::VAAKA);
    NumPysty = AddNumber<R>("Pysty", "iiii", &R::PYSTY);
    EditTeksti = AddText<R>("Teksti", "", 40, &R::TEKSTI, 25);
    EditTeksti->CaretToEnd = true;
    RenewCaptionOnExit(NumKentta);
    SizeToButtons(BtnEdel, 30, 50);
}

std::unique_ptr<DA3QuorvObj> TUIE4Lomkentta::CreateObject() {
    return CreateRecord<DO3Lomkentta>();
}

void TUIE4Lomkentta::ControlsToObject() {
    CodeTableEditor::ControlsToObject();
    if (!RecordObject) return;
    auto& field = Record<DO3Lomkentta>();
    // A new field row has no form yet and is linked to the one the list shows; a row that already
    // has a form keeps it.
    if (field.LOMAKEID == 0 && form_ != nullptr) field.LOMAKEID = form_->RecordId;
}

// Builds the whole caption itself, because it names the form as well as the field: form 7 and
// field 12 give "Tulostuslomake - 7 - Kenttä - 12". The field part is left out while its number is
// empty or 0.
void TUIE4Lomkentta::UpdateCaption() {
    std::string caption = "Tulostuslomake - " + std::to_string(form_ != nullptr ? form_->LOMAKENO : 0);
    if (!NumKentta->AsString().empty() && NumKentta->AsInteger() != 0)
        caption += " - Kenttä - " + std::to_string(NumKentta->AsInteger());
    SetCaption(caption);
}

bool TUIE4Lomkentta::RequiredFilled() {
    return PositiveNumber(NumKentta);
}
