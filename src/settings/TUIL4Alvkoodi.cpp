/*
 * Describes the VAT-code table to the shared code list and builds the editor of one code with its
 * sales and purchase accounts. The plain fields carry their own bindings to the record, while each
 * account number is run by an AccountChoice that works on the record's linked account directly.
 * Lookup messages arrive at the editor, which offers them to the sales side first and to the
 * purchase side only when the first did not claim them. Showing a record and clearing the change
 * state must therefore cover both the base class and the two choices.
 */
#include "settings/TUIL4Alvkoodi.h"

#include "common/Ckvl3virhe.h"
#include "data/DO3Alvkoodi.h"
#include "data/TDV3Alvkoodi.h"
#include "data/TKVL3Database.h"
#include "data/TO4Alvkoodi.h"
#include "platform/ui/Controls.h"

namespace {

constexpr int32_t kAlvkoodiId = 6;
constexpr int kVatService = 1;

}  // namespace

const CodeListKind& TUIL4Alvkoodi::ListKind() {
    // Built on the first call and kept for the whole run, so the reference is already valid when
    // the constructor passes it to the base class.
    static const CodeListKind kind{kAlvkoodiId,
                                   "Alvkoodit",
                                   "Alvkoodi",
                                   "UNQ_ALVKOODI",
                                   "IDX_ALVKOODI_TEXT",
                                   "Alvtunnus",
                                   "Alvkuvaus",
                                   "tunnuksella",
                                   "kuvauksella",
                                   "Haetaan alvkoodia",
                                   {"Anna alvtunnus", 2, "ALVTUNNUS", true},
                                   {"Anna alvkuvaus", 35, "ALVKUVAUS"},
                                   {{"ALVTUNNUS", 1, 50, "Tunnus"},
                                    {"ALVKUVAUS", 1, 177, "Alvkoodi"},
                                    {"CALC_ALVPROS", 0, 65, "Alv %"},
                                    {"CALC_ALVSISPROS", 0, 65, "Sis. alv %"},
                                    {"LOOK_MYYNTILINO", 0, 55, "Myyntitili"},
                                    {"LOOK_OSTOTILINO", 0, 55, "Ostotili"},
                                    {"VATCODE", 1, 80, "Alv verkkolasku"}},
                                   kVatService};
    return kind;
}

TUIL4Alvkoodi::TUIL4Alvkoodi(ui::TForm* owner, uint8_t lookupMode)
    : CodeTableList(owner, lookupMode, ListKind(), std::make_unique<TDV3Alvkoodi>(SessionDatabase(), 0)) {}

std::unique_ptr<ui::TForm> TUIL4Alvkoodi::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE4Alvkoodi>(this, addFlag));
}

TUIL4Alvkoodi* CreateAlvkoodiLookup(ui::TForm* owner, int32_t code) {
    return Ckvl3formfactory::CreateCodeListLookup<TUIL4Alvkoodi>(owner, kAlvkoodiId,
                                                                 [code](TUIL4Alvkoodi& list) {
                                                                     // Code 0 means no code chosen yet: the list then
                                                                     // stays where it opened. Code 7 is searched as the
                                                                     // text "7".
                                                                     if (code != 0)
                                                                         list.FindCode(std::to_string(code));
                                                                 });
}

TUIE4Alvkoodi::TUIE4Alvkoodi(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Alvkoodi") {
    using R = DO3Alvkoodi;
    NumAlvtunnus = AddNumber<R>("Tunnus", "99", &R::ALVTUNNUS);
    EditKuvaus = AddText<R>("Kuvaus", "", 35, &R::ALVKUVAUS, 25);
    EditTeksti = AddText<R>("Laskuteksti", "", 35, &R::ALVTEXT, 25);
    NumMaksettava = AddNumber<R>("Hinnasta maksettava alv %", "###.#", &R::ALVPROS);
    NumSisaltyy = AddNumber<R>("Hintaan sisältyvä alv %", "###.#", &R::ALVSISPROS);
    // The account numbers get empty bindings, so the base class neither fills them nor stores
    // them. A number typed here reaches the record only through its AccountChoice.
    auto none = [](ui::TEntryField&) {};
    NumMyyntitili = AddField("Myyntitili", ui::TEntryDataType::Numeric, "99999", 0, none, none);
    SBMyyntitili = new ui::TButton(this, "...");
    NameMyyntili = new ui::TLabel(this, "");
    AddControl("", SBMyyntitili);
    AddControl("", NameMyyntili);
    NumOstotili = AddField("Ostotili", ui::TEntryDataType::Numeric, "99999", 0, none, none);
    SBOstotili = new ui::TButton(this, "...");
    NameOstotili = new ui::TLabel(this, "");
    AddControl("", SBOstotili);
    AddControl("", NameOstotili);
    EditVatcode = AddText<R>("Alv verkkolaskutunnus", "", 10, &R::VATCODE, 10);
    // The function is run at each use and not once here, so the choice follows the record the
    // editor holds at that moment. It may be called only while there is a record.
    SalesAccount = std::make_unique<AccountChoice>(
        this, NumMyyntitili, SBMyyntitili, NameMyyntili,
        [this]() -> std::unique_ptr<DO3Kptili>& { return Record<R>().MyyntiTili; });
    PurchaseAccount = std::make_unique<AccountChoice>(
        this, NumOstotili, SBOstotili, NameOstotili,
        [this]() -> std::unique_ptr<DO3Kptili>& { return Record<R>().OstoTili; });
    // Each choice was made as a Qt child of the editor. Detaching it leaves the unique_ptr as its
    // single owner, so Qt's deletion of children has no part in it.
    SalesAccount->setParent(nullptr);
    PurchaseAccount->setParent(nullptr);
    for (ui::TEntryField* field : {NumAlvtunnus, EditKuvaus, EditTeksti, EditVatcode})
        RenewCaptionOnExit(field);
    MenuPopupN3->SetVisible(true);
    MenuF5->SetVisible(true);
    // F5 serves the account field that has the focus and does nothing in the other fields.
    MenuF5->OnClick = [this](QObject*) {
        if (NumMyyntitili->hasFocus()) SalesAccount->OpenLookup();
        if (NumOstotili->hasFocus()) PurchaseAccount->OpenLookup();
    };
    SizeToButtons(EditVatcode, 80, 30);
}

TUIE4Alvkoodi::~TUIE4Alvkoodi() = default;

std::unique_ptr<DA3QuorvObj> TUIE4Alvkoodi::CreateObject() {
    return CreateRecord<DO3Alvkoodi>();
}

// Each test names the side to leave out: 1 fails only the second test and shows sales alone, 2
// fails only the first and shows purchase alone, 0 passes both.
void TUIE4Alvkoodi::ShowAccounts(int which) {
    if (which != 2) SalesAccount->Show();
    if (which != 1) PurchaseAccount->Show();
}

void TUIE4Alvkoodi::ObjectToControls() {
    CodeTableEditor::ObjectToControls();
    // The accounts are reached through the record, so they are shown only when there is one.
    if (RecordObject) ShowAccounts(0);
}

// OtherModified reads the flags of the two choices. If they were not cleared with the base state,
// the editor would still count as changed after a load or a save.
void TUIE4Alvkoodi::ClearModified() {
    CodeTableEditor::ClearModified();
    SalesAccount->ClearChanged();
    PurchaseAccount->ClearChanged();
}

void TUIE4Alvkoodi::OnLookupAccepted(ui::TMessage& message) {
    // The account goes to the field that opened the lookup (and had the focus).
    if (!SalesAccount->Accept(message)) PurchaseAccount->Accept(message);
}

void TUIE4Alvkoodi::OnChildClosed(ui::TMessage& message) {
    if (!SalesAccount->Closed(message)) PurchaseAccount->Closed(message);
}

// Code 2 with the description "Yleinen" gives "2 - Yleinen"; an empty code or 0 gives no caption
// part.
std::string TUIE4Alvkoodi::CaptionParts() {
    if (NumAlvtunnus->AsString().empty() || NumAlvtunnus->AsInteger() == 0) return "";
    return NumAlvtunnus->AsString() + " - " + EditKuvaus->AsString();
}

// An empty code or 0 fails without a message from here. The field's mask lets two digits through,
// so a code such as 12 can be typed; it is stopped by the upper limit, and the user is told why.
bool TUIE4Alvkoodi::RequiredFilled() {
    if (NumAlvtunnus->AsString().empty() || NumAlvtunnus->AsInteger() == 0) return false;
    if (NumAlvtunnus->AsInteger() >= kVatRateCodes) {
        ShowError(0, VatCodeOutOfRangeText(NumAlvtunnus->AsInteger()));
        return false;
    }
    return true;
}
