/*
 * Describes the ledger-account table to the shared list, builds its editor and runs the account
 * field that editors share. In AccountChoice a typed number goes from editingFinished to Check,
 * which either removes the account or opens the lookup. The lookup's answer comes back as a
 * message through the editor to Accept, then to Set, which changes the record and has Show refresh
 * the field. The number last shown tells a real edit from a mere visit to the field, so each
 * change of the account must end in Show.
 */
#include "settings/TUIL4Kptili.h"

#include <QHBoxLayout>
#include <QString>

#include "data/TDV3Kptili.h"
#include "data/TKVL3Database.h"
#include "forms/TKVL4Tableform.h"
#include "platform/ui/Controls.h"

namespace {

constexpr int32_t kKptiliId = 7;
constexpr int kAccountService = 4;

}  // namespace

const CodeListKind& TUIL4Kptili::ListKind() {
    static const CodeListKind kind{kKptiliId,
                                   "Kirjanpitotilit",
                                   "Kirjanpitotili",
                                   "UNQ_KPTILI",
                                   "IDX_KPTILI_NIMI",
                                   "Tilinumero",
                                   "Tilinimi",
                                   "numerolla",
                                   "nimellä",
                                   "Haetaan tiliä",
                                   {"Anna tilinumero", 5, "TILINO", true, true, true},
                                   {"Anna tilinimi", 35, "TILINIMI"},
                                   {{"TILINO", 0, 60, "Tilino"},
                                    {"TILIKOODI", 1, 35, "Koodi"},
                                    {"TILINIMI", 1, 249, "Tilinimi"},
                                    {"LOOK_ALVTILINO", 0, 60, "Alvtilino"}},
                                   kAccountService};
    return kind;
}

TUIL4Kptili::TUIL4Kptili(ui::TForm* owner, uint8_t lookupMode)
    : CodeTableList(owner, lookupMode, ListKind(), std::make_unique<TDV3Kptili>(SessionDatabase(), 0)) {}

std::unique_ptr<ui::TForm> TUIL4Kptili::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE4Kptili>(this, addFlag));
}

TUIL4Kptili* CreateKptiliLookup(ui::TForm* owner, int32_t number) {
    // FindNumber matches the beginning of the number, so 30 may stop on account 3000. Number 0
    // skips the search.
    return Ckvl3formfactory::CreateCodeListLookup<TUIL4Kptili>(owner, kKptiliId, [number](TUIL4Kptili& list) {
        if (number != 0) list.FindNumber(std::to_string(number));
    });
}

// ---------------------------------------------------------------------------

AccountChoice::AccountChoice(ui::TForm* editor, ui::TEntryField* number, ui::TButton* button,
                             ui::TLabel* name, std::function<std::unique_ptr<DO3Kptili>&()> account)
    : QObject(editor),
      Number(number),
      Button(button),
      Name(name),
      editor_(editor),
      account_(std::move(account)) {
    QObject::connect(Button, &QPushButton::clicked, this, [this] { OpenLookup(); });
    // Qt sends editingFinished on Enter and also when the focus leaves the field. Comparing with
    // the number last shown keeps the lookup closed while the user only passes through: 3000 left
    // as 3000 does nothing, 3010 calls Check.
    QObject::connect(Number, &QLineEdit::editingFinished, this, [this] {
        if (Number->AsInteger() != remembered_) Check();
    });
}

// Ensure supplies an empty account when the record has none, so the pointer can be used directly.
// Account number 0 is shown as an empty field.
void AccountChoice::Show() {
    DO3Kptili* account = DO3Kptili::Ensure(account_());
    Number->SetAsString(account->TILINO == 0 ? "" : std::to_string(account->TILINO));
    Name->SetCaption(account->TILINIMI);
    // The new basis for the comparison in editingFinished. Without it the number just shown would
    // look like an edit and open the lookup.
    remembered_ = account->TILINO;
}

// Only removal takes effect at once. For another number the record's account stays as it was until
// a lookup is accepted.
void AccountChoice::Check() {
    if (Number->AsString().empty() || Number->AsInteger() == 0) {
        DO3Kptili::AssignFrom(account_(), nullptr, 0);
        changed_ = true;
        Show();
        return;
    }
    OpenLookup();
}

void AccountChoice::OpenLookup() {
    Number->setFocus();
    // Showing the lookup takes the focus from the field, which can bring editingFinished and Check
    // back here while the number still differs. This test then keeps a second window from opening.
    if (lookup_.List() != nullptr) return;
    TUIL4Kptili* list = CreateKptiliLookup(editor_, Number->AsString().empty() ? 0 : Number->AsInteger());
    // Must come before show, so that the lookup is already known when the focus moves.
    lookup_.Hold(list, kKptiliId);
    if (list) list->show();
}

// The record's account is replaced first and Show comes last, so that the field, the name and the
// remembered number are all taken from the new account.
void AccountChoice::Set(std::unique_ptr<DO3Kptili> account, bool focus) {
    DO3Kptili::AssignFrom(account_(), account.release(), 1);
    changed_ = true;
    if (focus) Number->setFocus();
    Show();
}

// False means that the message belongs to someone else, and the caller may offer it to another
// choice. True is returned for this lookup even when the selection was no account; the record is
// then left alone.
bool AccountChoice::Accept(ui::TMessage& message) {
    auto* list = dynamic_cast<TKVL4Tableform*>(lookup_.Accepted(message));
    if (!list) return false;
    std::unique_ptr<DA3QuorvObj> selected = list->SelectedObject();
    if (auto* account = dynamic_cast<DO3Kptili*>(selected.get())) {
        // Ownership passes to the typed pointer made on the next line. Without the release, both
        // pointers would free the same object.
        selected.release();
        Set(std::unique_ptr<DO3Kptili>(account), true);
    }
    // The lookup is closed only after its selection has been taken, and from then on OpenLookup
    // can make a new one.
    lookup_.Free();
    return true;
}

// ---------------------------------------------------------------------------

TUIE4Kptili::TUIE4Kptili(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Kirjanpitotili") {
    using R = DO3Kptili;
    PageForm->setTabText(0, "");
    NumTilino = AddNumber<R>("Tilinumero", "99999", &R::TILINO);
    EditTilinimi = AddText<R>("Tilinimi", "", 35, &R::TILINIMI, 30);
    NumKoodi = AddNumber<R>("Koodi", "999", &R::TILIKOODI);
    // The VAT account lives in the record's linked object; the field only shows its number.
    NumAlvtili = AddField(
        "Alvtili", ui::TEntryDataType::Numeric, "99999", 0, [](ui::TEntryField&) {}, [](ui::TEntryField&) {});
    SBAlvtili = new ui::TButton(this, "...");
    NameAlvtili = new ui::TLabel(this, "");
    AddControl("", SBAlvtili);
    AddControl("", NameAlvtili);
    // Asks for the linked account at each use, so the choice keeps working when the editor moves
    // to another record.
    VatAccount = std::make_unique<AccountChoice>(
        this, NumAlvtili, SBAlvtili, NameAlvtili,
        [this]() -> std::unique_ptr<DO3Kptili>& { return Record<R>().AlvTili; });
    // Ends the Qt parent link made in the constructor, which leaves the unique_ptr as the only
    // owner.
    VatAccount->setParent(nullptr);
    MenuPopupN3->SetVisible(true);
    MenuF5->SetVisible(true);
    MenuF5->OnClick = [this](QObject*) {
        if (NumAlvtili->hasFocus()) VatAccount->OpenLookup();
    };
    RenewCaptionOnExit(NumTilino);
    SizeToButtons(BtnEdel, 50, 30);
}

TUIE4Kptili::~TUIE4Kptili() = default;

std::unique_ptr<DA3QuorvObj> TUIE4Kptili::CreateObject() {
    return CreateRecord<DO3Kptili>();
}

void TUIE4Kptili::ObjectToControls() {
    CodeTableEditor::ObjectToControls();
    // The base class fills the bound fields. The VAT account has empty bindings and is shown here,
    // which needs a record to read it from.
    if (RecordObject) VatAccount->Show();
}

// OtherModified looks at the choice's own flag, so it has to be cleared together with the base
// state.
void TUIE4Kptili::ClearModified() {
    CodeTableEditor::ClearModified();
    VatAccount->ClearChanged();
}

void TUIE4Kptili::OnLookupAccepted(ui::TMessage& message) {
    // This editor has a single account field, so nobody else needs the message and the result is
    // not used.
    VatAccount->Accept(message);
}

void TUIE4Kptili::OnChildClosed(ui::TMessage& message) {
    VatAccount->Closed(message);
}

// Account 3000 named "Myynti" gives "3000 - Myynti"; without a number there is no caption part,
// even if a name is filled in.
std::string TUIE4Kptili::CaptionParts() {
    if (NumTilino->AsString().empty() || NumTilino->AsInteger() == 0) return "";
    return NumTilino->AsString() + " - " + EditTilinimi->AsString();
}

// Only the number is required, and 0 counts as missing. An account without a name or a VAT account
// passes this check.
bool TUIE4Kptili::RequiredFilled() {
    return !NumTilino->AsString().empty() && NumTilino->AsInteger() != 0;
}
