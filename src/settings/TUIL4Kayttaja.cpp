/*
 * Lists the users and edits one of them: login code, linked person, password and level. The person
 * is not typed but picked in a staff lookup, whose accepted message copies the selection into the
 * record and marks the person as changed. Password and level lie outside the field bindings, so
 * the editor moves them itself after the base class has done its part. Saving passes several
 * gates: the buttons first compare the two passwords, RequiredFilled looks for missing entries,
 * and the list's StoreEditForm checks that the login code is free before the base class stores.
 */
#include "settings/TUIL4Kayttaja.h"

#include <QString>
#include <array>

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Kayttaja.h"
#include "data/TDB3Kayttaja.h"
#include "data/TDV3Kayttaja.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL4Tableform.h"
#include "platform/ui/Controls.h"
#include "settings/CodeTableWindows.h"

namespace {

constexpr int32_t kKayttajaId = 1;
constexpr int32_t kStaffLookupId = 41;
constexpr int kUserService = 3;
constexpr int kPasswordsDiffer = 6;
constexpr int kUserNotFound = 10;
// Lies outside the indexes of kLevelNames, so it can't be mistaken for a real level, and LevelName
// gives an empty text for it.
constexpr int kNoLevel = 9;
// The index is the level number kept in the record, so "Myyjäkäyttäjä" is level 2. Changing the
// order would give stored users another level.
const std::array<const char*, 4> kLevelNames{"Pääkäyttäjä", "Reskontrakäyttäjä", "Myyjäkäyttäjä",
                                             "Varastokäyttäjä"};

// The trim matters when both names are empty: the result is then an empty text and not a lone
// blank, and RequiredFilled takes an empty name as no person chosen.
std::string PersonName(const DO3Henkkunta& person) {
    return QString::fromStdString(person.SUKUNIMI + " " + person.ETUNIMET).trimmed().toStdString();
}

}  // namespace

// The sign is tested before the cast, so -1 never turns into a huge index. Both -1 and 4 give an
// empty text.
std::string LevelName(int level) {
    return level >= 0 && level < static_cast<int>(kLevelNames.size())
               ? kLevelNames[static_cast<size_t>(level)]
               : "";
}

int LevelOf(const std::string& text) {
    for (size_t i = 0; i < kLevelNames.size(); ++i)
        if (text == kLevelNames[i]) return static_cast<int>(i);
    return kNoLevel;
}

// ---------------------------------------------------------------------------

const CodeListKind& TUIL4Kayttaja::ListKind() {
    // The three nulls stand where the VAT-code and account lists give an IDX_ name and two
    // captions. This list has no such second order, so the constructor hides MenuLajittelu, and
    // the name search is done by SearchAlternate instead.
    static const CodeListKind kind{kKayttajaId,
                                   "Käyttäjät",
                                   "Käyttäja",
                                   "UNQ_KAYTTAJA",
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   "tunnuksella",
                                   "nimellä",
                                   "Haetaan käyttäjää",
                                   {"Anna käyttäjätunnus", 12, "LOGINTUNNUS"},
                                   {"Anna nimi", 35, "CALC_NIMI"},
                                   {{"LOGINTUNNUS", 1, 98, "Käyttäjätunnus"}, {"CALC_NIMI", 1, 257, "Nimi"}},
                                   kUserService};
    return kind;
}

TUIL4Kayttaja::TUIL4Kayttaja(ui::TForm* owner, uint8_t lookupMode)
    : CodeTableList(owner, lookupMode, ListKind(), std::make_unique<TDV3Kayttaja>(SessionDatabase(), 0)) {
    MenuLajittelu->SetVisible(false);
}

std::unique_ptr<ui::TForm> TUIL4Kayttaja::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE4Kayttaja>(this, addFlag));
}

// The search begins at the first row and not at the cursor, so rows above the current one are
// found too. A cancelled question leaves the position alone; a miss shows the error and ends on
// the first row.
void TUIL4Kayttaja::SearchAlternate() {
    std::string text;
    if (!AskSearch(ListKind().Text, text)) return;
    Table().KVLTable->First();
    if (!Table().FindNextContaining("CALC_NIMI", CodeListUpper(text))) {
        ShowError(kUserNotFound, "");
        Table().KVLTable->First();
    }
}

// Returning 1 here ends the save before the base class writes anything. The code is put in upper
// case before the lookup because it is stored that way: "abc" must meet an existing "ABC".
int TUIL4Kayttaja::StoreEditForm() {
    auto* editor = dynamic_cast<TUIE4Kayttaja*>(EditForm());
    if (editor && editor->RecordObject) {
        const std::string code = CodeListUpper(editor->EditTunnus->AsString());
        TDB3Kayttaja users(SessionDatabase(), 1);
        // Finding the code is not yet a clash, since a changed user finds its own row. The person
        // decides: with HENKKUNTAID 12 on the row, a record linked to person 12 passes and one
        // linked to person 15 is refused.
        if (users.LocateActiveText("LOGINTUNNUS", code) &&
            users.KVLTable->FieldByName("HENKKUNTAID")->AsInteger() !=
                DO3Henkkunta::IdOf(dynamic_cast<DO3Kayttaja&>(*editor->RecordObject).Henkilo.get())) {
            ShowError(0, "Käyttäjätunnus " + code + " on jo käytössä");
            return 1;
        }
    }
    return CodeTableList::StoreEditForm();
}

// ---------------------------------------------------------------------------

TUIE4Kayttaja::TUIE4Kayttaja(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Käyttäja") {
    using R = DO3Kayttaja;
    auto none = [](ui::TEntryField&) {};
    EditTunnus = AddField(
        "Käyttäjätunnus", ui::TEntryDataType::String, "", 12,
        [this](ui::TEntryField& f) { f.SetAsString(Record<R>().LOGINTUNNUS); },
        [this](ui::TEntryField& f) {
            // The cut comes after the upper-casing, so the limit of 12 applies to the text that is
            // really stored.
            Record<R>().LOGINTUNNUS = CutToColumn(CodeListUpper(f.AsString()), 12);
        });
    // Read-only and without bindings: ShowPersonName fills it, and the linked person changes only
    // through the staff lookup.
    EditKayttaja = AddField("Nimi", ui::TEntryDataType::String, "", 35, none, none);
    EditKayttaja->setReadOnly(true);
    EditKayttaja->TrimBlanks = true;
    SBMyynhenk = new ui::TButton(this, "...");
    SBMyynhenk->setToolTip("Näytä henkilökunta");
    AddControl("", SBMyynhenk);
    // The passwords are written, never shown: both fields start empty.
    EditSala1 = AddField("Salasana", ui::TEntryDataType::String, "", kMaxPasswordLength, none, none);
    EditSala2 =
        AddField("Salasana uudelleen", ui::TEntryDataType::String, "", kMaxPasswordLength, none, none);
    for (ui::TEntryField* field : {EditSala1, EditSala2}) {
        field->SetPasswordMode(true);
        field->TrimBlanks = true;
    }
    CmbKayttooikeus = new QComboBox(this);
    for (const char* name : kLevelNames) CmbKayttooikeus->addItem(QString::fromUtf8(name));
    // With free text shut out, the box holds one of the level names or nothing, which LevelOf
    // relies on to find the number.
    CmbKayttooikeus->setEditable(false);
    AddControl("Käyttöoikeus", CmbKayttooikeus);
    MenuPopupN3->SetVisible(true);
    MenuF5->SetVisible(true);
    MenuF5->OnClick = [this](QObject*) {
        if (EditKayttaja->hasFocus()) SBMyynhenkClick();
    };
    QObject::connect(SBMyynhenk, &QPushButton::clicked, this, [this] { SBMyynhenkClick(); });
    // Unequal passwords stop saving and moving before anything else is checked.
    auto guard = [this](void (TKVL3Editdb::*step)(QObject*)) {
        return [this, step](QObject* sender) {
            if (PasswordsAgree()) (this->*step)(sender);
        };
    };
    BtnTalt->OnClick = MenuF9->OnClick = guard(&TKVL3Editdb::BtnTaltClick);
    BtnSeur->OnClick = MenuF3->OnClick = guard(&TKVL3Editdb::BtnSeurClick);
    BtnEdel->OnClick = MenuF4->OnClick = guard(&TKVL3Editdb::BtnEdelClick);
    RenewCaptionOnExit(EditTunnus);
    SizeToButtons(BtnEdel, 30, 50);
}

TUIE4Kayttaja::~TUIE4Kayttaja() = default;

std::unique_ptr<DA3QuorvObj> TUIE4Kayttaja::CreateObject() {
    return CreateRecord<DO3Kayttaja>();
}

// Two empty fields agree as well, which lets a change without a new password through.
bool TUIE4Kayttaja::PasswordsAgree() {
    if (EditSala1->text() == EditSala2->text()) return true;
    ShowError(kPasswordsDiffer, "");
    return false;
}

void TUIE4Kayttaja::ObjectToControls() {
    if (!RecordObject) return;
    auto& user = Record<DO3Kayttaja>();
    CodeTableEditor::ObjectToControls();
    EditSala1->SetAsString("");
    EditSala2->SetAsString("");
    // A box that can't be edited ignores setCurrentText with a text it doesn't list and would go
    // on showing the previous user's level. Level 9 therefore becomes 3, also in the record, so
    // that OtherModified sees no difference right after loading.
    if (user.Level > 3) user.Level = 3;
    CmbKayttooikeus->setCurrentText(QString::fromStdString(LevelName(user.Level)));
    ShowPersonName();
    // Comes last, when all controls are filled, so that showing a record does not count as a
    // change.
    ClearModified();
}

void TUIE4Kayttaja::ControlsToObject() {
    CodeTableEditor::ControlsToObject();
    if (!RecordObject) return;
    auto& user = Record<DO3Kayttaja>();
    // Empty password fields keep the stored password.
    if (!EditSala1->AsString().empty()) user.SetPassword(EditSala1->AsString());
    // The name chosen goes back to its number: "Reskontrakäyttäjä" is stored as 1.
    user.Level = static_cast<int16_t>(LevelOf(CmbKayttooikeus->currentText().toStdString()));
}

void TUIE4Kayttaja::ClearModified() {
    CodeTableEditor::ClearModified();
    personChanged_ = false;
}

void TUIE4Kayttaja::ApplyRights() {
    CodeTableEditor::ApplyRights();
    // A higher number means fewer rights. With RightsLevel 0 a user of level 2 can't change the
    // level field, while a user whose level equals RightsLevel still can.
    if (CKVL3Istunto::Current().UserLevel() > RightsLevel) CmbKayttooikeus->setEnabled(false);
}

void TUIE4Kayttaja::ShowPersonName() {
    auto& user = Record<DO3Kayttaja>();
    // A record without a person gets an empty one, so the name can be read below without a null
    // check.
    if (!user.Henkilo) user.Henkilo = CreateRecord<DO3Henkkunta>();
    EditKayttaja->SetAsString(PersonName(*user.Henkilo));
}

void TUIE4Kayttaja::SBMyynhenkClick() {
    EditKayttaja->setFocus();
    // While a lookup is open, another click only moves the focus to the name field.
    if (staff_.List() != nullptr) return;
    auto& user = Record<DO3Kayttaja>();
    TUIL4Henkkunta* list = CreateHenkkuntaLookup(this, user.Henkilo ? user.Henkilo->TUNNUS : "");
    // The lookup is registered before it is shown. The list may be null when it could not be made;
    // then nothing is shown.
    staff_.Hold(list, kStaffLookupId);
    if (list) list->show();
}

// A message that isn't from the staff lookup leaves the method at the first test. Otherwise the
// selected person is copied into the record's own Henkilo, and the selection itself is freed on
// return.
void TUIE4Kayttaja::OnLookupAccepted(ui::TMessage& message) {
    auto* list = dynamic_cast<TKVL4Tableform*>(staff_.Accepted(message));
    if (!list) return;
    std::unique_ptr<DA3QuorvObj> selected = list->SelectedObject();
    if (auto* person = dynamic_cast<DO3Henkkunta*>(selected.get())) {
        auto& user = Record<DO3Kayttaja>();
        if (!user.Henkilo) user.Henkilo = CreateRecord<DO3Henkkunta>();
        user.Henkilo->Assign(person);
        // The id is set separately from Assign, because the check for a used login code goes by
        // the person's id.
        user.Henkilo->RecordId = person->RecordId;
        personChanged_ = true;
        EditSala1->setFocus();
        ShowPersonName();
    }
    // Freed only after the selection has been read from it. This is done even when no person came
    // of it, so that the button can open a new lookup.
    staff_.Free();
}

void TUIE4Kayttaja::OnChildClosed(ui::TMessage& message) {
    staff_.Closed(message);
}

std::string TUIE4Kayttaja::CaptionParts() {
    return EditTunnus->AsString();
}

bool TUIE4Kayttaja::RequiredFilled() {
    if (EditTunnus->AsString().empty() || EditKayttaja->AsString().empty() ||
        CmbKayttooikeus->currentText().isEmpty())
        return false;
    // A new user needs a password; a change may leave both empty.
    if (AddFlag == 1 && EditSala1->AsString().empty()) return false;
    // Compares without a message; the error is shown by PasswordsAgree when a button or key starts
    // the step.
    return EditSala1->text() == EditSala2->text();
}

// Covers what the base class has no binding for. The person needs a flag because the lookup writes
// it straight into the record, whereas the level can still be compared with the record's value.
bool TUIE4Kayttaja::OtherModified() {
    if (!RecordObject) return false;
    return personChanged_ ||
           LevelOf(CmbKayttooikeus->currentText().toStdString()) != Record<DO3Kayttaja>().Level;
}
