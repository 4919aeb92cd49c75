/*
 * Edits one supplier on two pages and ties its fields to linked records such as group, terms,
 * currency, order form, forwarder and haulier. Each link has a kind number, which BindLink joins
 * to a field, a button and a picker; the overrides at the end supply what differs between kinds.
 * Plain fields travel from the record in ObjectToControls and back in ControlsToObject. The
 * supplier number takes its own path: ConfirmKeyAndNumber settles it, PendingNumber holds it, and
 * the business object receives it around the save.
 */
#include "parties/TUIE3Toimitta.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "common/Ckvl3lib.h"
#include "data/CDAO3Sidoslaji.h"
#include "data/CDAO3Toimitta.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Toimitta.h"
#include "forms/TKVL4Tableform.h"
#include "parties/CBUS3Toimitta.h"
#include "parties/PartyGroupWindows.h"
#include "parties/TUIL3Toimitta.h"
#include "settings/CodeTableWindows.h"
#include "settings/PrintFormWindows.h"

namespace {

// PickerSlot turns these values into slots by subtracting one, so the numbering must start at 1
// and the two party links must stay last.
enum ToimittaLinkKind {
    kToimLinkRyhma = 1,
    kToimLinkMaksehto,
    kToimLinkValuutta,
    kToimLinkToimtapa,
    kToimLinkToimehto,
    kToimLinkLomake,
    kToimLinkHuolitsija,
    kToimLinkKuljliike
};

// Forwarder and haulier are themselves suppliers, so they are picked from the supplier list and
// have no code to type.
bool IsToimittaPartyLink(int kind) {
    return kind == kToimLinkHuolitsija || kind == kToimLinkKuljliike;
}

}  // namespace

std::string ToimittanoTakenText(int32_t taken, int32_t offered) {
    return "Toimittajanumero " + std::to_string(taken) +
           " on jo toisen toimittajan käytössä.\nToimittajalle tarjotaan numeroa " + std::to_string(offered) +
           ".";
}

// The business object may be null, so each use of it is tested first.
TUIE3Toimitta::TUIE3Toimitta(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag, CBUS3Toimitta* business)
    : PartyEditWindow(owner, object, addFlag), business_(business) {
    SetLinkKinds(kLinkKinds);
    TabToimittaja = TabSivu1;
    PageForm->setTabText(0, "&Toimittaja");
    BuildPage1();
    TabOsoite = PageForm->AddPage("&Osoite + Lomake");
    BuildPage2();
    SetPages({TabToimittaja, TabOsoite});

    // This comes after both pages are built, when every field that the overrides touch exists. In
    // the constructor body virtual calls already reach this class's overrides.
    StartEditing(EditNimi, "T&yhjenna valinta", QSize(780, 520));
    MenuCtrlDel = MenuClearChoice;
}

TUIE3Toimitta::~TUIE3Toimitta() = default;

DO3Toimitta* TUIE3Toimitta::Supplier() const {
    return dynamic_cast<DO3Toimitta*>(RecordObject);
}

// ---------------------------------------------------------------------------
// Pages

void TUIE3Toimitta::BuildPage1() {
    partyedit::PageColumns columns(TabToimittaja, &ControllerForm);
    partyedit::FieldGrid& left = columns.Left;
    partyedit::FieldGrid& right = columns.Right;
    const auto numeric = ui::TEntryDataType::Numeric;
    EditNimi = left.Entry("Toimittaja", 30);
    EditNimi2 = left.Entry("Osasto", 30);
    EditNimi3 = left.Entry("Toimipiste", 30);
    EditLahios = left.Entry("Lähiosoite", 30);
    EditPostiosoite = left.Entry("Postiosoite", 30);
    EditMaa = left.Entry("Maa", 30);
    EditMaakoodi = left.Entry("Maakoodi", 2);
    EditPuhelin = left.Entry("Puhelin", 20);
    EditFaksi = left.Entry("Faksi", 20);
    EditVAT = left.Entry("VAT- numero", 20);
    // The length of 42 is 34 characters plus the 8 blanks of the mask. ControlsToObject takes the
    // blanks out again.
    EditIBAN = left.Entry("IBAN", 42, "XXXX XXXX XXXX XXXX XXXX XXXX XXXX XXXX XX");
    EditBIC = left.Entry("BIC", 13);
    EditVakioviite = left.Entry("Vakioviite", 20);

    NumToimno = right.Entry("Toimittajan:o", 6, "999999", numeric);
    // The number cannot be typed here; it comes from the record or from ConfirmKeyAndNumber.
    NumToimno->setEnabled(false);
    EditMaksehto = right.Entry("Maksuehto", 3);
    SBMaksehto = right.Button("Valitse maksuehto");
    ViewMaksehto = right.View();
    EditValuutta = right.Entry("Valuutta", 3);
    SBValuutta = right.Button("Valitse valuutta");
    ViewValuutta = right.View();
    NumToimryhma = right.Entry("Toimittajaryhmä", 3, "iii", numeric);
    SBToimryhma = right.Button("Valitse toimittajaryhmä");
    ViewToimryhma = right.View();
    EditToimtapa = right.Entry("Toimitustapa", 3);
    SBToimtapa = right.Button("Valitse toimitustapa");
    ViewToimtapa = right.View();
    EditToimehto = right.Entry("Toimitusehto", 3);
    SBToimehto = right.Button("Valitse toimitusehto");
    ViewToimehto = right.View();
    // The position in this list is the stored OSTOTYYPPI: 0 Kotimaa, 1 EU-yhteisö, 2 Ulkomaa.
    // Reordering the texts would change the meaning of saved suppliers.
    RGToimitlaji = new ui::TRadioGroup(TabToimittaja, "Toimittajalaji", {"Kotimaa", "EU-yhteisö", "Ulkomaa"});
    right.Add(RGToimitlaji);
    NumSaldo = right.Entry("Saldo", 0, "#########.##", numeric);
    // The balance is for display only, and ControlsToObject does not write it back.
    NumSaldo->setEnabled(false);
    auto* choices = new ui::TGroupBox(TabToimittaja, "Valinnat");
    auto* choicesLayout = new QVBoxLayout(choices);
    // The box is ticked for a supplier that is not active, and AKTIIVI stores the tick as it is. A
    // true AKTIIVI therefore means inactive.
    CBAktiivi = new ui::TCheckBox(choices, "Ei aktiivi toimittaja");
    choicesLayout->addWidget(CBAktiivi);
    right.Add(choices);

    // Spare height goes below the fields, not into them.
    columns.Finish();
    BindLink(kToimLinkRyhma, NumToimryhma, ViewToimryhma, SBToimryhma, Ckvl3formfactory::kToimryhmLookup);
    BindLink(kToimLinkMaksehto, EditMaksehto, ViewMaksehto, SBMaksehto, Ckvl3formfactory::kMaksehtoLookup);
    BindLink(kToimLinkValuutta, EditValuutta, ViewValuutta, SBValuutta, Ckvl3formfactory::kValuuttaLookup);
    BindLink(kToimLinkToimtapa, EditToimtapa, ViewToimtapa, SBToimtapa, Ckvl3formfactory::kToimtapaLookup);
    BindLink(kToimLinkToimehto, EditToimehto, ViewToimehto, SBToimehto, Ckvl3formfactory::kToimehtoLookup);
}

void TUIE3Toimitta::BuildPage2() {
    partyedit::PageColumns columns(TabOsoite, &ControllerForm);
    partyedit::FieldGrid& left = columns.Left;
    partyedit::FieldGrid& right = columns.Right;
    OViewNimi = left.Entry("Toimittaja", 30);
    OViewNimi2 = left.Entry("", 30);
    OViewNimi3 = left.Entry("", 30);
    // These repeat the names of the first page; PageFormChange refreshes them.
    for (ui::TEntryField* view : {OViewNimi, OViewNimi2, OViewNimi3}) view->setEnabled(false);
    EditWWW = left.Entry("Kotisivu", 80);
    EditEmail = left.Entry("Sähköposti", 80);
    EditPostlahiosoite = left.Entry("Postitus lähiosoite", 30);
    EditPostpostiosoite = left.Entry("Postitus postios.", 30);
    EditPostmaa = left.Entry("Postitus maa", 30);
    EditVarlahiosoite = left.Entry("Varasto lähiosoite", 30);
    EditVarpostiosoite = left.Entry("Varasto postios.", 30);
    EditVarmaa = left.Entry("Varasto maa", 30);

    NumOstolomake = right.Entry("Ostolomake", 3, "999", ui::TEntryDataType::Numeric);
    SBOstolomake = right.Button("Valitse lomake");
    ViewOstolomake = right.View();
    EditHuolitsija = right.Entry("Huolitsija", 30);
    // Read-only because the field shows the linked supplier's name, which is no code to look up.
    // Typed returns false for the same two links.
    EditHuolitsija->setReadOnly(true);
    SBHuolitsija = right.Button("Valitse lomake");
    EditKuljliike = right.Entry("Kuljetusliike", 30);
    EditKuljliike->setReadOnly(true);
    SBKuljliike = right.Button("Valitse lomake");

    columns.Finish();
    BindLink(kToimLinkLomake, NumOstolomake, ViewOstolomake, SBOstolomake, Ckvl3formfactory::kLomakeLookup);
    // The party links have no separate view field, so LinkText returns their name as the code.
    BindLink(kToimLinkHuolitsija, EditHuolitsija, nullptr, SBHuolitsija, Ckvl3formfactory::kToimittaLookup);
    BindLink(kToimLinkKuljliike, EditKuljliike, nullptr, SBKuljliike, Ckvl3formfactory::kToimittaLookup);
}

// ---------------------------------------------------------------------------
// Fields and record

void TUIE3Toimitta::ClearIf(uint8_t flag) {
    TKVL3Editdb::ClearIf(flag);
    if (flag == 1) CommitNumber();
}

// Zero means that no number is waiting. Resetting it afterwards makes each accepted number go to
// the series once from here; without a business object it is simply dropped.
void TUIE3Toimitta::CommitNumber() {
    if (PendingNumber == 0) return;
    if (business_) business_->SetNumberSeries(PendingNumber);
    PendingNumber = 0;
}

void TUIE3Toimitta::ObjectToControls() {
    DO3Toimitta* supplier = Supplier();
    if (!supplier) return;
    // The alphabetical key has no field on the pages. It waits in AlphaKey, where
    // ConfirmKeyAndNumber may change it, until ControlsToObject writes it back.
    AlphaKey = supplier->AAKKOSID;
    NumToimno->SetAsString(partyedit::NumberText(supplier->TOIMITTANO));
    EditNimi->SetAsString(supplier->NIMI);
    EditNimi2->SetAsString(supplier->NIMI2);
    EditNimi3->SetAsString(supplier->NIMI3);
    EditLahios->SetAsString(supplier->Osoite->LAHIOSOITE);
    EditPostiosoite->SetAsString(supplier->Osoite->POSTIOSOITE);
    EditMaa->SetAsString(supplier->Osoite->MAA);
    EditMaakoodi->SetAsString(supplier->Osoite->MAAKOODI);
    EditPuhelin->SetAsString(supplier->PUHELIN);
    EditFaksi->SetAsString(supplier->FAKSI);
    EditVAT->SetAsString(supplier->VATNUMERO);
    EditBIC->SetAsString(supplier->SWIFT);
    EditIBAN->SetAsString(supplier->IBAN);
    EditVakioviite->SetAsString(supplier->VAKIOVIITE);
    CBAktiivi->SetChecked(supplier->AKTIIVI);
    RGToimitlaji->SetItemIndex(supplier->OSTOTYYPPI);
    NumSaldo->SetAsFloat(supplier->SALDO);
    const DO3Sidososoite* warehouse = DO3Sidososoite::Ensure(supplier->ToimOsoite);
    EditVarlahiosoite->SetAsString(warehouse->LAHIOSOITE);
    EditVarpostiosoite->SetAsString(warehouse->POSTIOSOITE);
    EditVarmaa->SetAsString(warehouse->MAA);
    const DO3Sidososoite* postal = DO3Sidososoite::Ensure(supplier->PostiOsoite);
    EditPostlahiosoite->SetAsString(postal->LAHIOSOITE);
    EditPostpostiosoite->SetAsString(postal->POSTIOSOITE);
    EditPostmaa->SetAsString(postal->MAA);
    EditWWW->SetAsString(supplier->WWWSIVU);
    EditEmail->SetAsString(supplier->EMAIL);
    // The index -1 matches neither page, so the names are copied to the second page without moving
    // the focus. It must follow the setting of the name fields.
    PageFormChange(-1);
    // No link has kind 0. The link fields are not filled above, so their contents depend on this
    // call.
    ShowLink(0);
}

void TUIE3Toimitta::ControlsToObject() {
    DO3Toimitta* supplier = Supplier();
    if (!supplier) return;
    // The exit check of the field being edited runs first.
    LeaveEditedField();
    focusNextChild();
    // Set on every save, so that a new record is stored as a supplier too.
    supplier->SIDOSTYYPPI = kSidostyyppiToimittaja;
    supplier->AAKKOSID = AlphaKey;
    supplier->TOIMITTANO = NumToimno->AsInteger();
    supplier->SetNamesAndAddress(EditNimi->AsString(), EditNimi2->AsString(), EditNimi3->AsString(),
                                 EditLahios->AsString(), EditPostiosoite->AsString(), EditMaa->AsString(),
                                 EditMaakoodi->AsString());
    supplier->PUHELIN = EditPuhelin->AsString();
    supplier->FAKSI = EditFaksi->AsString();
    supplier->VATNUMERO = EditVAT->AsString();
    supplier->SWIFT = EditBIC->AsString();
    // The blanks of the mask are not stored: "AB12 3456" becomes "AB123456".
    supplier->IBAN = RemoveBlanks(EditIBAN->AsString());
    supplier->VAKIOVIITE = EditVakioviite->AsString();
    supplier->AKTIIVI = CBAktiivi->Checked();
    // With no button selected the index is negative, and the supplier is stored as type 0,
    // Kotimaa.
    supplier->OSTOTYYPPI = int16_t(std::max(0, RGToimitlaji->ItemIndex()));
    DO3Sidososoite* warehouse = DO3Sidososoite::Ensure(supplier->ToimOsoite);
    warehouse->SetAddress(EditVarlahiosoite->AsString(), EditVarpostiosoite->AsString(),
                          EditVarmaa->AsString(), "");
    warehouse->SetPostiosoite(EditVarpostiosoite->AsString());
    DO3Sidososoite* postal = DO3Sidososoite::Ensure(supplier->PostiOsoite);
    postal->SetAddress(EditPostlahiosoite->AsString(), EditPostpostiosoite->AsString(),
                       EditPostmaa->AsString(), "");
    postal->SetPostiosoite(EditPostpostiosoite->AsString());
    supplier->WWWSIVU = EditWWW->AsString();
    supplier->EMAIL = EditEmail->AsString();
    // The accepted number reaches series 8 once this save has succeeded.
    if (business_) business_->SetNumberAfterSave(PendingNumber);
}

// The tick box and radio group are compared with the record itself, so a box ticked and then
// unticked again is no change. The answer is meaningful only until ControlsToObject has copied the
// choices.
bool TUIE3Toimitta::ChoicesDifferFromRecord() const {
    const DO3Toimitta* supplier = Supplier();
    if (!supplier) return false;
    return CBAktiivi->Checked() != supplier->AKTIIVI || RGToimitlaji->ItemIndex() != supplier->OSTOTYYPPI;
}

int TUIE3Toimitta::IsValid() {
    return EditNimi->AsString().empty() ? 0 : 1;
}

void TUIE3Toimitta::FocusFirstField() {
    PageForm->SetActivePage(TabToimittaja);
    EditNimi->setFocus();
}

void TUIE3Toimitta::UpdateCaption() {
    SetCaption("Toimittaja : " + EditNimi->AsString());
}

// Runs on a page change and also after loading, so the second page shows names not yet saved.
void TUIE3Toimitta::PageFormChange(int index) {
    OViewNimi->SetAsString(EditNimi->AsString());
    OViewNimi2->SetAsString(EditNimi2->AsString());
    OViewNimi3->SetAsString(EditNimi3->AsString());
    if (index == 0) EditNimi->setFocus();
    if (index == 1) EditVarlahiosoite->setFocus();
}

// Describes the supplier's number series to the shared step through texts and callbacks. The step
// gets NumToimno, AlphaKey and PendingNumber to work on, and ControlsToObject reads all three
// later. Without a supplier there is nothing to confirm and the result is 1.
int TUIE3Toimitta::ConfirmKeyAndNumber() {
    DO3Toimitta* supplier = Supplier();
    if (!supplier) return 1;
    partyedit::NumberStep step;
    step.Caption = "Toimittajan aakkostustekijä ja toimittajanumero";
    step.NumberLabel = "Toimittajanumero";
    step.MissingNumberText = kToimittajanumeroPuuttuu;
    step.SeriesUnreadableText = kToimittanoSeriesUnreadableText;
    step.TakenText = ToimittanoTakenText;
    step.PeekSeries = [this] { return business_ ? business_->PeekNextNumber() : 0; };
    // The id is captured by value and lets the check tell this supplier's own number from one held
    // by another.
    const int32_t sidosId = supplier->RecordId;
    step.TakenByOther = [sidosId](int32_t number) {
        return CBUS3Toimitta::NumberTakenByOther(number, sidosId);
    };
    step.NextFree = [](int32_t from) { return CBUS3Toimitta::NextFreeNumber(from); };
    // The name is compared with the one in the record, so this must run before ControlsToObject
    // overwrites NIMI; afterwards a rename could not be noticed.
    return partyedit::ConfirmKeyAndNumber(this, step, EditNimi->AsString() != supplier->NIMI, AddFlag == 1,
                                          EditNimi->AsString(), NumToimno, AlphaKey, PendingNumber);
}

// ---------------------------------------------------------------------------
// Links

std::optional<partyedit::CodeLink> TUIE3Toimitta::CodeLinkOf(int kind) const {
    switch (kind) {
        case kToimLinkMaksehto:
            return partyedit::CodeLink::Maksehto;
        case kToimLinkValuutta:
            return partyedit::CodeLink::Valuutta;
        case kToimLinkToimtapa:
            return partyedit::CodeLink::Toimtapa;
        case kToimLinkToimehto:
            return partyedit::CodeLink::Toimehto;
        default:
            return std::nullopt;
    }
}

// Kinds 1 to 6 get slots 0 to 5, while 7 and 8 both get slot 6. Forwarder and haulier thus share
// one supplier picker, and the slot alone does not tell which of them it serves.
int TUIE3Toimitta::PickerSlot(int kind) const {
    return IsToimittaPartyLink(kind) ? kToimLinkHuolitsija - 1 : kind - 1;
}

bool TUIE3Toimitta::Typed(int kind) const {
    return !IsToimittaPartyLink(kind);
}

// Both numbers come from fields of at most three characters, so 999 is the largest and the
// narrowing to int16_t loses nothing. The group is looked up among supplier groups, the form among
// purchase order forms.
std::unique_ptr<DA3QuorvDbObj> TUIE3Toimitta::ReadCode(int kind) {
    const std::string text = FieldCode(kind);
    const int32_t number = FieldNumber(kind);
    switch (kind) {
        case kToimLinkRyhma:
            return partyedit::Generic(
                CDAO3Sidoslaji::ReadByTunnus(int16_t(number), kSidostyyppiToimittaja, false));
        case kToimLinkLomake:
            return partyedit::Generic(CF4DBReadUnq::ReadLomake(kOstotilausPrintType, int16_t(number), 0));
        default:
            return nullptr;
    }
}

// Empties the link in the record only; the field keeps its text until it is shown again.
void TUIE3Toimitta::ResetLink(int kind) {
    DO3Toimitta* supplier = Supplier();
    if (!supplier) return;
    switch (kind) {
        case kToimLinkRyhma:
            supplier->Sidoslaji.reset();
            break;
        case kToimLinkLomake:
            supplier->Lomake.reset();
            break;
        case kToimLinkHuolitsija:
            supplier->Huolitsija.reset();
            break;
        case kToimLinkKuljliike:
            supplier->Kuljliike.reset();
            break;
        default:
            break;
    }
}

// The last case takes every other kind as the haulier, so a code table kind must not come here,
// and a new kind needs a case of its own.
void TUIE3Toimitta::StoreLink(int kind, const DA3QuorvDbObj* record) {
    DO3Toimitta* supplier = Supplier();
    if (!supplier) return;
    switch (kind) {
        case kToimLinkRyhma:
            partyedit::TakeLinkCopy(supplier->Sidoslaji, record);
            break;
        case kToimLinkLomake:
            partyedit::TakeLinkCopy(supplier->Lomake, record);
            // The link may be empty after the copy, hence the test. The form is marked with the
            // print type that ReadCode and CreatePicker also use.
            if (supplier->Lomake) supplier->Lomake->TULOSTE = kOstotilausPrintType;
            break;
        case kToimLinkHuolitsija:
            partyedit::TakeLinkCopy(supplier->Huolitsija, record);
            break;
        default:
            partyedit::TakeLinkCopy(supplier->Kuljliike, record);
            break;
    }
}

// When the link is empty, code and name are left as the caller set them.
void TUIE3Toimitta::LinkText(int kind, std::string& code, std::string& name) {
    DO3Toimitta* supplier = Supplier();
    if (!supplier) return;
    switch (kind) {
        case kToimLinkRyhma:
            partyedit::GroupLinkText(supplier->Sidoslaji.get(), code, name);
            break;
        case kToimLinkLomake:
            if (supplier->Lomake && supplier->Lomake->RecordId) {
                code = partyedit::NumberText(supplier->Lomake->LOMAKENO);
                name = supplier->Lomake->LOMAKENIMI;
            }
            break;
        default: {
            const DO3Sidosdet* party =
                kind == kToimLinkHuolitsija ? supplier->Huolitsija.get() : supplier->Kuljliike.get();
            // RecordId 0 counts as no party, even when an object is present.
            if (party && party->RecordId) code = party->NIMI;
            break;
        }
    }
}

// Each list opens at the present choice: the group and the form at the number in the field, a
// party at its alphabetical key, or at the start text "" when none is linked.
ui::TForm* TUIE3Toimitta::CreatePicker(int kind) {
    const std::string text = FieldCode(kind);
    const int32_t number = FieldNumber(kind);
    switch (kind) {
        case kToimLinkRyhma:
            return CreateToimryhmLookup(this, int16_t(number));
        case kToimLinkLomake:
            return CreateLomakeLookup(this, kOstotilausPrintType, number);
        default: {
            const DO3Toimitta* supplier = Supplier();
            const DO3Sidosdet* party = nullptr;
            if (supplier)
                party = kind == kToimLinkHuolitsija ? supplier->Huolitsija.get() : supplier->Kuljliike.get();
            return CreateToimittaLookup(this, party ? party->AAKKOSID : "", 1);
        }
    }
}

// For the party links the record comes from the supplier list itself, and any other kind of window
// gives null. The other links use the shared reading.
std::unique_ptr<DA3QuorvDbObj> TUIE3Toimitta::ReadPicked(int kind, ui::TForm& list) {
    if (!IsToimittaPartyLink(kind)) return PartyEditWindow::ReadPicked(kind, list);
    if (auto* suppliers = dynamic_cast<TUIL3Toimitta*>(&list))
        return partyedit::Generic(suppliers->CurrentSupplier());
    return nullptr;
}

// Only the forwarder and haulier are cleared here, because their read-only fields cannot be
// emptied by typing. The link is cleared first, so that ShowLink then shows the field empty.
void TUIE3Toimitta::MenuCtrlDelClick() {
    const int kind = KindOfField(focusWidget());
    if (!IsToimittaPartyLink(kind)) return;
    ClearLink(kind);
    ShowLink(kind);
}
