/*
 * Edits one customer on three pages: it builds the fields, copies the record to them and back,
 * checks the mandatory ones and keeps the records the customer links to. A link kind ties a field
 * to its button and lookup; the link methods switch on that kind and change the customer directly,
 * so ControlsToObject has no lines for links. A newly accepted customer number waits in
 * PendingNumber: ConfirmKeyAndNumber may set it, ControlsToObject hands it to the business object
 * for the save, and CommitNumber writes it to the number series and clears it.
 */
#include "parties/TUIE3Asiakas.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Sidoslaji.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Asiakas.h"
#include "forms/TKVL3Tablelist.h"
#include "forms/TKVL4Tableform.h"
#include "parties/CBUS3Asiakas.h"
#include "parties/PartyGroupWindows.h"
#include "platform/ui/Prompter.h"
#include "settings/CodeTableWindows.h"
#include "settings/PrintFormWindows.h"
#include "settings/TUIL4Alvkoodi.h"
#include "settings/TUIL4Kptili.h"

namespace {

namespace ff = Ckvl3formfactory;

// Kinds run from 1, and the last name is the first of six print form kinds, 11 to 16, which are
// told apart by printTypes_. It has to stay last, because the default branches below take the
// kinds from there up as print forms. A new kind before it also moves the numbers that
// kAsiakasPrintFormSlot and the size of printTypes_ depend on.
enum AsiakasLinkKind {
    kLinkMyyja = 1,
    kLinkAsryhma,
    kLinkLaskutetas,
    kLinkMyynpiiri,
    kLinkMaksehto,
    kLinkValuutta,
    kLinkToimtapa,
    kLinkToimehto,
    kLinkAlvkoodi,
    kLinkMyyntitili,
    kLinkFirstPrintForm
};

// Sales accounts are looked up in this accounting period.
constexpr int32_t kAsiakasAccountingPeriod = 0;
constexpr int kAsiakasPrintFormSlot = 10;

// The creator lives in a function's static, so it is constructed at the first call and can be set
// from start-up code in whatever order that runs. It is empty until SetCustomerLookupCreator fills
// it.
TUIE3Asiakas::CustomerLookupCreator& CustomerLookupHook() {
    static TUIE3Asiakas::CustomerLookupCreator creator;
    return creator;
}

}  // namespace

// The text for a number that is in use. With 120 taken and 121 offered, the first line names 120
// and the second offers 121.
std::string AsiakasnoTakenText(int32_t taken, int32_t offered) {
    return "Asiakasnumero " + std::to_string(taken) +
           " on jo toisen asiakkaan käytössä.\nAsiakkaalle tarjotaan numeroa " + std::to_string(offered) +
           ".";
}

void TUIE3Asiakas::SetKeyAndNumberDialog(KeyAndNumberDialog dialog) {
    SetPartyKeyAndNumberDialog(std::move(dialog));
}

// One creator serves all customer windows. Setting an empty one leaves the billed customer's
// button without a list, as CreatePicker then returns null.
void TUIE3Asiakas::SetCustomerLookupCreator(CustomerLookupCreator creator) {
    CustomerLookupHook() = std::move(creator);
}

// The business object may be null: the methods that use it test it first, and the window then
// works without a number series. The link kinds are set before the pages are built, because
// BuildPage1 already binds links.
TUIE3Asiakas::TUIE3Asiakas(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag, CBUS3Asiakas* business)
    : PartyEditWindow(owner, object, addFlag), business_(business) {
    SetLinkKinds(kLinkKinds);
    TabAsiakas = TabSivu1;
    PageForm->setTabText(0, "&Asiakas");
    BuildPage1();
    // The order in which the pages are added fixes the indexes that PageFormChange compares: 0 for
    // the customer, 1 for the additional details, 2 for the address and forms.
    TabLisatiedot = PageForm->AddPage("&Lisätiedot");
    BuildPage2();
    TabOsoite = PageForm->AddPage("&Osoite + Lomake");
    BuildPage3();

    // Comes after all three pages, since it is given EditNimi and the fields must exist by then.
    // MenuTyhjenna is taken from the shared window's menu item only after this call.
    StartEditing(EditNimi, "T&yhjennä valinta", QSize(820, 560));
    MenuTyhjenna = MenuClearChoice;
}

TUIE3Asiakas::~TUIE3Asiakas() = default;

// Null when there is no record or it is of another type, so the callers test the result and leave
// early.
DO3Asiakas* TUIE3Asiakas::Customer() const {
    return dynamic_cast<DO3Asiakas*>(RecordObject);
}

// ---------------------------------------------------------------------------
// Pages

void TUIE3Asiakas::BuildPage1() {
    partyedit::PageColumns columns(TabAsiakas, &ControllerForm);
    partyedit::FieldGrid& left = columns.Left;
    partyedit::FieldGrid& right = columns.Right;
    const auto numeric = ui::TEntryDataType::Numeric;
    EditNimi = left.Entry("Asiakas", 30);
    EditNimi2 = left.Entry("Osasto", 30);
    EditNimi3 = left.Entry("Toimipiste", 30);
    EditLaslahios = left.Entry("Lähiosoite", 30);
    EditLaspostios = left.Entry("Postiosoite", 30);
    EditLasmaa = left.Entry("Maa", 30);
    EditLasmaakoodi = left.Entry("Maakoodi", 2);
    EditToimlahios = left.Entry("Toimitus lähiosoite", 30);
    EditToimpostios = left.Entry("Toimitus postios.", 30);
    EditToimmaa = left.Entry("Toimitus maa", 30);
    EditPuhelin = left.Entry("Puhelin", 20);
    EditFaksi = left.Entry("Faksi", 20);
    EditVATNum = left.Entry("Y / VAT- Tunnus", 20);
    EditLaskutetas = left.Entry("Laskutet. asiakas", 30);
    // The billed customer is chosen with the button and never typed: the field shows a name, which
    // is no key for finding a record. Typed and MenuTyhjennaClick treat this kind separately for
    // the same reason.
    EditLaskutetas->setReadOnly(true);
    SBLasasiakas = left.Button("Selaa asiakkaita");

    NumAsnumero = right.Entry("Asiakasn:o", 6, "999999", numeric);
    // Not editable on the page; a new number comes through ConfirmKeyAndNumber, which hands this
    // field on to be filled. ControlsToObject still reads the number from here.
    NumAsnumero->setEnabled(false);
    EditMyyja = right.Entry("Myyjä", 12);
    SBMyyja = right.Button("Selaa myyjiä");
    ViewMyyja = right.View();
    EditMyynpiiri = right.Entry("Myyntipiiri", 12);
    SBMyynpiiri = right.Button("Selaa myyntipiirejä");
    ViewMyynpiiri = right.View();
    NumAsryhma = right.Entry("Asiakasryhmä", 3, "999", numeric);
    SBAsryhma = right.Button("Selaa asiakasryhmiä");
    ViewAsryhma = right.View();
    EditMaksehto = right.Entry("Maksuehto", 3);
    SBMaksehto = right.Button("Selaa maksuehtoja");
    ViewMaksehto = right.View();
    EditValuutta = right.Entry("Laskutusvaluutta", 3);
    SBValuutta = right.Button("Selaa valuuttoja");
    ViewValuutta = right.View();
    NumSaldo = right.Entry("Saldo", 0, "#######.##", numeric);
    // The balance is for viewing only: ControlsToObject has no line that writes it back.
    NumSaldo->setEnabled(false);
    NumLuottoraja = right.Entry("Luottoraja", 0, "#######.##", numeric);
    // The position of the item is the stored value of MYYNTYYPPI: "Kotimaa" is 0, "EU-yhteisö" 1
    // and "Ulkomaa" 2. Changing the order would change what the saved customers mean.
    RGAsiakaslaji = new ui::TRadioGroup(TabAsiakas, "Asiakaslaji", {"Kotimaa", "EU-yhteisö", "Ulkomaa"});
    right.Add(RGAsiakaslaji);
    auto* choices = new ui::TGroupBox(TabAsiakas, "Valinnat");
    auto* choicesLayout = new QVBoxLayout(choices);
    CBPienlasku = new ui::TCheckBox(choices, "Pienlaskutuslisä");
    choicesLayout->addWidget(CBPienlasku);
    right.Add(choices);
    // The caption says "not active" and the box is copied to and from AKTIIVI as it is, so a true
    // AKTIIVI marks an inactive customer.
    CBAktiivi = new ui::TCheckBox(TabAsiakas, "Ei aktiivi asiakas");
    right.Add(CBAktiivi);

    // Spare height goes below the fields, not into them.
    columns.Finish();
    // Binding waits until the fields exist, because the pointers are passed by value. The billed
    // customer has no view label, as its own field already shows the name.
    BindLink(kLinkMyyja, EditMyyja, ViewMyyja, SBMyyja, ff::kHenkkuntaLookup);
    BindLink(kLinkAsryhma, NumAsryhma, ViewAsryhma, SBAsryhma, ff::kAsiaryhmLookup);
    BindLink(kLinkLaskutetas, EditLaskutetas, nullptr, SBLasasiakas, ff::kAsiakasLookup);
    BindLink(kLinkMyynpiiri, EditMyynpiiri, ViewMyynpiiri, SBMyynpiiri, ff::kMyynpiiriLookup);
    BindLink(kLinkMaksehto, EditMaksehto, ViewMaksehto, SBMaksehto, ff::kMaksehtoLookup);
    BindLink(kLinkValuutta, EditValuutta, ViewValuutta, SBValuutta, ff::kValuuttaLookup);
}

void TUIE3Asiakas::BuildPage2() {
    partyedit::PageColumns columns(TabLisatiedot, &ControllerForm);
    partyedit::FieldGrid& left = columns.Left;
    partyedit::FieldGrid& right = columns.Right;
    const auto numeric = ui::TEntryDataType::Numeric;
    LViewNimi = left.Entry("Asiakas", 30);
    LViewNimi2 = left.Entry("Osasto", 30);
    LViewNimi3 = left.Entry("Toimipiste", 30);
    // These repeat the names of the first page and cannot be edited here; PageFormChange fills
    // them.
    for (ui::TEntryField* view : {LViewNimi, LViewNimi2, LViewNimi3}) view->setEnabled(false);
    EditRivial = left.Entry("Rivialennus", 5);
    NumLaskual1 = left.Entry("Laskualennus 1", 0, "#######.##", numeric);
    NumLaskual2 = left.Entry("Laskualennus 2", 0, "#######.##", numeric);
    EditBIC = left.Entry("Verkkolaskuoperaattori", 34);
    EditIBAN = left.Entry("Verkkolaskutunnus", 34);
    EditVakioviite = left.Entry("Vakioviite", 20);
    EditToimtunnus = left.Entry("Myyjätunnus asiakkaalla", 35);
    EditLisateksti = left.Entry("Lisäteksti", 30);
    auto* einvoice = new ui::TGroupBox(TabLisatiedot, "Verkkolaskun valinnat");
    auto* einvoiceLayout = new QVBoxLayout(einvoice);
    CBELasku = new ui::TCheckBox(einvoice, "Asiakkaalle verkkolasku");
    CBValittaja = new ui::TCheckBox(einvoice, "Verkkolasku välittäjän kautta");
    CBToimpiste = new ui::TCheckBox(einvoice, "Toimipiste yhteyshenk. kent");
    CBBasware = new ui::TCheckBox(einvoice, "Ei CDATA osioita verkkolas.");
    CBFactoring = new ui::TCheckBox(einvoice, "Factoring asiakas");
    for (ui::TCheckBox* box : {CBELasku, CBValittaja, CBToimpiste, CBBasware, CBFactoring})
        einvoiceLayout->addWidget(box);
    left.Add(einvoice);

    EditToimtapa = right.Entry("Toimitustapa", 3);
    SBToimtapa = right.Button("Selaa toimitustapoja");
    ViewToimtapa = right.View();
    EditToimehto = right.Entry("Toimitusehto", 3);
    SBToimehto = right.Button("Selaa toimitusehtoja");
    ViewToimehto = right.View();
    NumAlvkoodi = right.Entry("Alvkoodi", 1, "9", numeric);
    SBAlvkoodi = right.Button("Selaa alvkoodeja");
    ViewAlvkoodi = right.View();
    NumMyyntitili = right.Entry("Myyntitili", 5, "99999", numeric);
    SBMyyntitili = right.Button("Selaa kirjanpitotilejä");
    ViewMyyntitili = right.View();
    // The index is stored here too: "2 x kk" saves 2 in KAUSILASKUTUS. In the price group below,
    // counting also starts from 0, so "Hinta 3" saves 2 in HINTARYHMA. New items belong at the end
    // of a group.
    RGKausilas = new ui::TRadioGroup(TabLisatiedot, "Kausilaskutus kertaa kk:ssa",
                                     {"Ei käyt.", "1 x kk", "2 x kk", "Myyntitili"}, 4);
    right.Add(RGKausilas);
    RGHinta = new ui::TRadioGroup(TabLisatiedot, "Käytettävä myyntihinta",
                                  {"Hinta 1", "Hinta 2", "Hinta 3", "Hinta 4", "Hinta 5", "Hinta 6"}, 3);
    right.Add(RGHinta);
    RGTuotriviyhd = new ui::TRadioGroup(
        TabLisatiedot, "Tuoterivien yhdistämistapa",
        {"Tuotteet eriteltynä", "Lähetetiedot ja tuoterivit", "Lähetetiedot, toimitusos. ja tuoterivit",
         "Tilausnumero, toimitusos. ja tuoterivit"});
    right.Add(RGTuotriviyhd);

    columns.Finish();
    BindLink(kLinkToimtapa, EditToimtapa, ViewToimtapa, SBToimtapa, ff::kToimtapaLookup);
    BindLink(kLinkToimehto, EditToimehto, ViewToimehto, SBToimehto, ff::kToimehtoLookup);
    BindLink(kLinkAlvkoodi, NumAlvkoodi, ViewAlvkoodi, SBAlvkoodi, ff::kAlvkoodiLookup);
    BindLink(kLinkMyyntitili, NumMyyntitili, ViewMyyntitili, SBMyyntitili, ff::kKptiliLookup);
}

void TUIE3Asiakas::BuildPage3() {
    partyedit::PageColumns columns(TabOsoite, &ControllerForm);
    partyedit::FieldGrid& left = columns.Left;
    partyedit::FieldGrid& right = columns.Right;
    const auto numeric = ui::TEntryDataType::Numeric;
    OViewNimi = left.Entry("Asiakas", 30);
    OViewNimi2 = left.Entry("Osasto", 30);
    OViewNimi3 = left.Entry("Toimipiste", 30);
    for (ui::TEntryField* view : {OViewNimi, OViewNimi2, OViewNimi3}) view->setEnabled(false);
    EditWWW = left.Entry("Kotisivu", 80);
    EditEmail = left.Entry("Sähköposti", 80);
    EditPostlahiosoite = left.Entry("Postitus lähiosoite", 30);
    EditPostpostiosoite = left.Entry("Postitus postios.", 30);
    EditPostmaa = left.Entry("Postitus maa", 30);
    auto* choices = new ui::TGroupBox(TabOsoite, "Valinnat");
    auto* choicesLayout = new QVBoxLayout(choices);
    CBLahviivakoodi = new ui::TCheckBox(choices, "Viivakoodi lähetteessä");
    CBVahviivakoodi = new ui::TCheckBox(choices, "Viivakoodi tilausvahvistuksessa");
    choicesLayout->addWidget(CBLahviivakoodi);
    choicesLayout->addWidget(CBVahviivakoodi);
    left.Add(choices);

    // The row holds the addresses of the member pointers, not their values, because the loop below
    // is what creates the controls and stores them in the members.
    struct FormRow {
        const char* caption;
        ui::TEntryField** field;
        ui::TLabel** view;
        ui::TButton** button;
    };
    // The rows stand in screen order, which is not the order of the kinds: "Kollitarralomake" is
    // fourth here but is bound last, as kind 16. The binding lines below therefore cannot simply
    // follow this table.
    const FormRow rows[] = {{"Laskulomake", &NumLaskulom, &ViewLaskulom, &SBLaskulom},
                            {"Käteislaskulomake", &NumKatlaskulom, &ViewKatlaskulom, &SBKatlaskulom},
                            {"Lähetelomake", &NumLahetelom, &ViewLahetelom, &SBLahetelom},
                            {"Kollitarralomake", &NumKollitarlom, &ViewKollitarlom, &SBKollitarlom},
                            {"Tilausvah.lomake", &NumVahvislom, &ViewVahvislom, &SBVahvislom},
                            {"Tarjouslomake", &NumTarjouslom, &ViewTarjouslom, &SBTarjouslom}};
    for (const FormRow& row : rows) {
        *row.field = right.Entry(row.caption, 3, "999", numeric);
        *row.button = right.Button("Selaa lomakkeita");
        *row.view = right.View();
    }
    columns.Finish();
    // Kinds 11..16 in the order of their print types 2, 8, 1, 3, 6, 7.
    BindLink(kLinkFirstPrintForm, NumLaskulom, ViewLaskulom, SBLaskulom, ff::kLomakeLookup, 2);
    BindLink(kLinkFirstPrintForm + 1, NumKatlaskulom, ViewKatlaskulom, SBKatlaskulom, ff::kLomakeLookup, 8);
    BindLink(kLinkFirstPrintForm + 2, NumLahetelom, ViewLahetelom, SBLahetelom, ff::kLomakeLookup, 1);
    BindLink(kLinkFirstPrintForm + 3, NumVahvislom, ViewVahvislom, SBVahvislom, ff::kLomakeLookup, 3);
    BindLink(kLinkFirstPrintForm + 4, NumTarjouslom, ViewTarjouslom, SBTarjouslom, ff::kLomakeLookup, 6);
    BindLink(kLinkFirstPrintForm + 5, NumKollitarlom, ViewKollitarlom, SBKollitarlom, ff::kLomakeLookup, 7);
}

void TUIE3Asiakas::BindLink(int kind, ui::TEntryField* field, ui::TLabel* view, ui::TButton* button,
                            int32_t lookupId, int16_t printType) {
    // Indexed by the kind itself and not by kind minus one, so the array needs room for index 16.
    // The print type chooses both the form records that are read and the customer's slot that
    // holds the form.
    printTypes_[size_t(kind)] = printType;
    PartyEditWindow::BindLink(kind, field, view, button, lookupId);
}

// ---------------------------------------------------------------------------
// Fields and record

void TUIE3Asiakas::ClearIf(uint8_t flag) {
    // The shared clearing runs first, and only flag 1 moves the number series on. With another
    // flag PendingNumber keeps its value.
    TKVL3Editdb::ClearIf(flag);
    if (flag == 1) CommitNumber();
}

void TUIE3Asiakas::CommitNumber() {
    // Zero means that no new number is waiting. Clearing PendingNumber at the end makes a second
    // call do nothing, so one number is written to the series once.
    if (PendingNumber == 0) return;
    if (business_) business_->SetNumberSeries(PendingNumber);
    PendingNumber = 0;
}

void TUIE3Asiakas::ObjectToControls() {
    DO3Asiakas* customer = Customer();
    if (!customer) return;
    // The sorting key has no field on the pages. It is kept in AlphaKey until ControlsToObject
    // writes it back, and ConfirmKeyAndNumber may change it in between.
    AlphaKey = customer->AAKKOSID;
    NumAsnumero->SetAsString(partyedit::NumberText(customer->ASIAKASNO));
    EditNimi->SetAsString(customer->NIMI);
    EditNimi2->SetAsString(customer->NIMI2);
    EditNimi3->SetAsString(customer->NIMI3);
    EditLaslahios->SetAsString(customer->Osoite->LAHIOSOITE);
    EditLaspostios->SetAsString(customer->Osoite->POSTIOSOITE);
    EditLasmaa->SetAsString(customer->Osoite->MAA);
    EditLasmaakoodi->SetAsString(customer->Osoite->MAAKOODI);
    // The delivery and postal addresses go through Ensure before they are read, while the main
    // address above is used directly and so must already be there.
    const DO3Sidososoite* delivery = DO3Sidososoite::Ensure(customer->ToimOsoite);
    EditToimlahios->SetAsString(delivery->LAHIOSOITE);
    EditToimpostios->SetAsString(delivery->POSTIOSOITE);
    EditToimmaa->SetAsString(delivery->MAA);
    const DO3Sidososoite* postal = DO3Sidososoite::Ensure(customer->PostiOsoite);
    EditPostlahiosoite->SetAsString(postal->LAHIOSOITE);
    EditPostpostiosoite->SetAsString(postal->POSTIOSOITE);
    EditPostmaa->SetAsString(postal->MAA);
    EditPuhelin->SetAsString(customer->PUHELIN);
    EditFaksi->SetAsString(customer->FAKSI);
    EditVATNum->SetAsString(customer->VATNUMERO);
    CBPienlasku->SetChecked(customer->Pienlaskutuslisa);
    CBAktiivi->SetChecked(customer->AKTIIVI);
    RGAsiakaslaji->SetItemIndex(customer->MYYNTYYPPI);
    CBELasku->SetChecked(customer->Verkkolasku);
    CBValittaja->SetChecked(customer->VerkkolaskuValittajanKautta);
    CBToimpiste->SetChecked(customer->ToimipisteYhteyshenkilossa);
    CBBasware->SetChecked(customer->EiCdataOsioita);
    CBFactoring->SetChecked(customer->Factoring);
    RGHinta->SetItemIndex(customer->HINTARYHMA);
    RGKausilas->SetItemIndex(customer->KAUSILASKUTUS);
    RGTuotriviyhd->SetItemIndex(customer->RIVIYHDIS);
    CBLahviivakoodi->SetChecked(customer->ViivakoodiLahetteessa);
    CBVahviivakoodi->SetChecked(customer->ViivakoodiTilausvahvistuksessa);
    NumLuottoraja->SetAsFloat(customer->LUOTTORAJA);
    NumSaldo->SetAsFloat(customer->SALDO);
    EditRivial->SetAsString(customer->RIVIALENNUS);
    NumLaskual1->SetAsFloat(customer->LASKUAL1PROS);
    NumLaskual2->SetAsFloat(customer->LASKUAL2PROS);
    EditBIC->SetAsString(customer->SWIFT);
    EditIBAN->SetAsString(customer->IBAN);
    EditVakioviite->SetAsString(customer->VAKIOVIITE);
    EditToimtunnus->SetAsString(customer->TOIMTUNNISTE);
    EditLisateksti->SetAsString(customer->LISATEKSTI);
    EditWWW->SetAsString(customer->WWWSIVU);
    EditEmail->SetAsString(customer->EMAIL);
    // Index -1 matches no page, so only the name copies of the two other pages are refreshed and
    // the focus stays where it is. It has to follow the name fields, because the copies are taken
    // from them.
    PageFormChange(-1);
    // The link fields have no lines above and are left to ShowLink. 0 is not the kind of any one
    // link, as those start at 1.
    ShowLink(0);
}

void TUIE3Asiakas::ControlsToObject() {
    DO3Asiakas* customer = Customer();
    if (!customer) return;
    // The exit check of the field being edited runs first.
    LeaveEditedField();
    focusNextChild();
    customer->SIDOSTYYPPI = kSidostyyppiAsiakas;
    // Key and number are taken as they stand, without a check here. ConfirmKeyAndNumber has to run
    // earlier, also because it compares the typed name with the record's old name, which the next
    // lines overwrite.
    customer->AAKKOSID = AlphaKey;
    customer->ASIAKASNO = NumAsnumero->AsInteger();
    customer->SetNamesAndAddress(EditNimi->AsString(), EditNimi2->AsString(), EditNimi3->AsString(),
                                 EditLaslahios->AsString(), EditLaspostios->AsString(),
                                 EditLasmaa->AsString(), EditLasmaakoodi->AsString());
    DO3Sidososoite* delivery = DO3Sidososoite::Ensure(customer->ToimOsoite);
    // The last argument is the country code. It is empty because the page has a code field for the
    // main address only; the postal address below is written the same way.
    delivery->SetAddress(EditToimlahios->AsString(), EditToimpostios->AsString(), EditToimmaa->AsString(),
                         "");
    delivery->SetPostiosoite(EditToimpostios->AsString());
    DO3Sidososoite* postal = DO3Sidososoite::Ensure(customer->PostiOsoite);
    postal->SetAddress(EditPostlahiosoite->AsString(), EditPostpostiosoite->AsString(),
                       EditPostmaa->AsString(), "");
    postal->SetPostiosoite(EditPostpostiosoite->AsString());
    customer->PUHELIN = EditPuhelin->AsString();
    customer->FAKSI = EditFaksi->AsString();
    customer->VATNUMERO = EditVATNum->AsString();
    customer->Pienlaskutuslisa = CBPienlasku->Checked();
    customer->AKTIIVI = CBAktiivi->Checked();
    // A radio group without a choice gives -1, which is no valid stored value. It is raised to 0,
    // so such a customer is saved as "Kotimaa"; the three groups further down are treated alike.
    customer->MYYNTYYPPI = int16_t(std::max(0, RGAsiakaslaji->ItemIndex()));
    customer->LUOTTORAJA = NumLuottoraja->AsFloat();
    customer->RIVIALENNUS = EditRivial->AsString();
    customer->LASKUAL1PROS = NumLaskual1->AsFloat();
    customer->LASKUAL2PROS = NumLaskual2->AsFloat();
    customer->SWIFT = EditBIC->AsString();
    customer->IBAN = EditIBAN->AsString();
    customer->VAKIOVIITE = EditVakioviite->AsString();
    customer->TOIMTUNNISTE = EditToimtunnus->AsString();
    customer->Verkkolasku = CBELasku->Checked();
    customer->VerkkolaskuValittajanKautta = CBValittaja->Checked();
    customer->ToimipisteYhteyshenkilossa = CBToimpiste->Checked();
    customer->EiCdataOsioita = CBBasware->Checked();
    customer->Factoring = CBFactoring->Checked();
    customer->HINTARYHMA = int16_t(std::max(0, RGHinta->ItemIndex()));
    customer->KAUSILASKUTUS = int16_t(std::max(0, RGKausilas->ItemIndex()));
    customer->RIVIYHDIS = int16_t(std::max(0, RGTuotriviyhd->ItemIndex()));
    customer->LISATEKSTI = EditLisateksti->AsString();
    customer->WWWSIVU = EditWWW->AsString();
    customer->EMAIL = EditEmail->AsString();
    customer->ViivakoodiLahetteessa = CBLahviivakoodi->Checked();
    customer->ViivakoodiTilausvahvistuksessa = CBVahviivakoodi->Checked();
    // The accepted number reaches series 7 once this save has succeeded.
    if (business_) business_->SetNumberAfterSave(PendingNumber);
}

// Compares only the check boxes and radio groups, not the text, number or link fields. A new
// choice has to be added here as well as in ObjectToControls and ControlsToObject, or changing it
// alone goes unnoticed by this test. Without a record nothing counts as changed.
bool TUIE3Asiakas::ChoicesDifferFromRecord() const {
    const DO3Asiakas* customer = Customer();
    if (!customer) return false;
    return CBPienlasku->Checked() != customer->Pienlaskutuslisa ||
           CBAktiivi->Checked() != customer->AKTIIVI || RGAsiakaslaji->ItemIndex() != customer->MYYNTYYPPI ||
           CBELasku->Checked() != customer->Verkkolasku ||
           CBValittaja->Checked() != customer->VerkkolaskuValittajanKautta ||
           CBToimpiste->Checked() != customer->ToimipisteYhteyshenkilossa ||
           CBBasware->Checked() != customer->EiCdataOsioita ||
           CBFactoring->Checked() != customer->Factoring || RGHinta->ItemIndex() != customer->HINTARYHMA ||
           RGKausilas->ItemIndex() != customer->KAUSILASKUTUS ||
           RGTuotriviyhd->ItemIndex() != customer->RIVIYHDIS ||
           CBLahviivakoodi->Checked() != customer->ViivakoodiLahetteessa ||
           CBVahviivakoodi->Checked() != customer->ViivakoodiTilausvahvistuksessa;
}

int TUIE3Asiakas::IsValid() {
    // One row for each field that a setting can make mandatory: whether the setting is on, whether
    // the value is missing, and the message to show.
    struct Check {
        bool on;
        bool missing;
        const char* text;
    };
    // Street and postal address each count as given when either the main or the delivery field has
    // text, so a customer with only a delivery street passes the street check. The credit limit is
    // judged at two decimals, so 0.004 is as good as no limit.
    const Check checks[] = {
        {MandatoryCustomerName, EditNimi->AsString().empty(), kAsiakasnimiPuuttuu},
        {MandatoryCustomerStreet, EditLaslahios->AsString().empty() && EditToimlahios->AsString().empty(),
         kLahiosoitePuuttuu},
        {MandatoryCustomerPostal, EditLaspostios->AsString().empty() && EditToimpostios->AsString().empty(),
         kPostiosoitePuuttuu},
        {MandatoryCustomerPhone, EditPuhelin->AsString().empty(), kPuhelinnumeroPuuttuu},
        {MandatoryCustomerBusinessId, EditVATNum->AsString().empty(), kYTunnusPuuttuu},
        {MandatoryCustomerPaymentTerms, EditMaksehto->AsString().empty(), kMaksuehtoPuuttuu},
        {MandatoryCustomerCreditLimit, IsZeroAtDecimals(NumLuottoraja->AsFloat(), 2), kLuottorajaPuuttuu},
    };
    int result = 1;
    // The loop goes on after a failure, so three missing fields give three messages in table
    // order. One failure is enough to make the result 0; 1 means that the record may be saved.
    for (const Check& check : checks) {
        if (!check.on || !check.missing) continue;
        partyedit::ShowMessage(check.text);
        result = 0;
    }
    return result;
}

void TUIE3Asiakas::FocusFirstField() {
    // EditNimi lies on the first page, so that page is brought up before the field gets the focus.
    PageForm->SetActivePage(TabAsiakas);
    EditNimi->setFocus();
}

void TUIE3Asiakas::UpdateCaption() {
    SetCaption("Asiakas : " + EditNimi->AsString());
}

void TUIE3Asiakas::PageFormChange(int index) {
    // The names are read from the fields and not from the record, so that the other pages also
    // show a name that has been typed but not yet saved.
    const std::string names[] = {EditNimi->AsString(), EditNimi2->AsString(), EditNimi3->AsString()};
    ui::TEntryField* copies[2][3] = {{LViewNimi, LViewNimi2, LViewNimi3},
                                     {OViewNimi, OViewNimi2, OViewNimi3}};
    for (auto& row : copies)
        for (int i = 0; i < 3; ++i) row[i]->SetAsString(names[i]);
    // The focus goes to a field that can be edited: on the two later pages the first three are
    // disabled copies of the names. On the last page it lands on the postal street, past the home
    // page and e-mail.
    if (index == 0) EditNimi->setFocus();
    if (index == 1) EditRivial->setFocus();
    if (index == 2) EditPostlahiosoite->setFocus();
}

// ---------------------------------------------------------------------------
// Key and number

int TUIE3Asiakas::ConfirmKeyAndNumber() {
    DO3Asiakas* customer = Customer();
    // Without a customer there is nothing to ask, and 1 is returned before any dialog is prepared.
    if (!customer) return 1;
    // The step carries the texts and lookups that belong to customers, and the common
    // ConfirmKeyAndNumber does the asking with them.
    partyedit::NumberStep step;
    step.Caption = "Asiakkaan aakkostustekijä ja asiakasnumero";
    step.NumberLabel = "Asiakasnumero";
    step.MissingNumberText = kAsiakasnumeroPuuttuu;
    step.SeriesUnreadableText = kAsiakasnoSeriesUnreadableText;
    step.TakenText = AsiakasnoTakenText;
    // Gives 0 instead of a number when there is no business object to read the series.
    step.PeekSeries = [this] { return business_ ? business_->PeekNextNumber() : 0; };
    // Copied out so that the lambda holds a plain number and not the customer. It is passed along
    // so that the customer's own number is not reported as taken by someone else.
    const int32_t sidosId = customer->RecordId;
    step.TakenByOther = [sidosId](int32_t number) {
        return CBUS3Asiakas::NumberTakenByOther(number, sidosId);
    };
    step.NextFree = [](int32_t from) { return CBUS3Asiakas::NextFreeNumber(from); };
    // The comparison tells whether the name was changed, and works only while the record still
    // holds the old name. AddFlag 1 marks a new customer. The outcome comes back in NumAsnumero,
    // AlphaKey and PendingNumber, where ControlsToObject picks it up.
    return partyedit::ConfirmKeyAndNumber(this, step, EditNimi->AsString() != customer->NIMI, AddFlag == 1,
                                          EditNimi->AsString(), NumAsnumero, AlphaKey, PendingNumber);
}

// ---------------------------------------------------------------------------
// Links

std::optional<partyedit::CodeLink> TUIE3Asiakas::CodeLinkOf(int kind) const {
    // These four kinds, 5 to 8, are handled as common code links and have no case in ReadCode,
    // ResetLink, StoreLink, LinkText or CreatePicker. They must not reach StoreLink or
    // CreatePicker, whose default branches would take them for print forms.
    switch (kind) {
        case kLinkMaksehto:
            return partyedit::CodeLink::Maksehto;
        case kLinkValuutta:
            return partyedit::CodeLink::Valuutta;
        case kLinkToimtapa:
            return partyedit::CodeLink::Toimtapa;
        case kLinkToimehto:
            return partyedit::CodeLink::Toimehto;
        default:
            return std::nullopt;
    }
}

int TUIE3Asiakas::PickerSlot(int kind) const {
    // Kinds 1 to 10 get slots 0 to 9, and kinds 11 to 16 share slot 10. The print forms thus use
    // one picker place between them, whichever of the six buttons was pressed.
    return kind >= kLinkFirstPrintForm ? kAsiakasPrintFormSlot : kind - 1;
}

bool TUIE3Asiakas::Typed(int kind) const {
    // False only for the billed customer, whose read-only field holds a name and not a code to
    // look up. ReadCode accordingly has no case for it.
    return kind != kLinkLaskutetas;
}

std::unique_ptr<DA3QuorvDbObj> TUIE3Asiakas::ReadCode(int kind) {
    // Both readings of the field are taken up front; each case uses the one its table is keyed by.
    const std::string text = FieldCode(kind);
    const int32_t number = FieldNumber(kind);
    switch (kind) {
        case kLinkMyyja:
            return partyedit::Generic(CF4DBReadUnq::ReadHenkkunta(text, 0));
        case kLinkAsryhma:
            // The party type limits the search to customer groups. The field's mask allows three
            // digits, so the largest number, 999, fits the 16-bit group number.
            return partyedit::Generic(
                CDAO3Sidoslaji::ReadByTunnus(int16_t(number), kSidostyyppiAsiakas, false));
        case kLinkMyynpiiri:
            return partyedit::Generic(CF4DBReadUnq::ReadMyynpiiri(text, 0));
        case kLinkAlvkoodi:
            return partyedit::Generic(CF4DBReadUnq::ReadAlvkoodi(int16_t(number), 0));
        case kLinkMyyntitili:
            // The account number stays 32 bits wide: the field takes five digits, and 99999 would
            // not fit in 16 bits as the group and form numbers do.
            return partyedit::Generic(CF4DBReadUnq::ReadKptili(kAsiakasAccountingPeriod, number, 0));
        default:
            if (kind >= kLinkFirstPrintForm)
                return partyedit::Generic(
                    CF4DBReadUnq::ReadLomake(printTypes_[size_t(kind)], int16_t(number), 0));
            return nullptr;
    }
}

void TUIE3Asiakas::ResetLink(int kind) {
    // Drops only the linked record from the customer. The field's text is not touched here, so
    // whoever calls this has to show the link again, as MenuTyhjennaClick does after ClearLink.
    DO3Asiakas* customer = Customer();
    if (!customer) return;
    switch (kind) {
        case kLinkMyyja:
            customer->Myyja.reset();
            break;
        case kLinkAsryhma:
            customer->Sidoslaji.reset();
            break;
        case kLinkLaskutetas:
            customer->LaskuSidos.reset();
            break;
        case kLinkMyynpiiri:
            customer->Myynpiiri.reset();
            break;
        case kLinkAlvkoodi:
            customer->Alvkoodi.reset();
            break;
        case kLinkMyyntitili:
            customer->Kptili.reset();
            break;
        default:
            // The kind is tested because the default branch also receives the kinds that have no
            // case above, and those have no print form slot to empty.
            if (kind >= kLinkFirstPrintForm) AsiakasFormSlot(*customer, printTypes_[size_t(kind)]).reset();
            break;
    }
}

void TUIE3Asiakas::StoreLink(int kind, const DA3QuorvDbObj* record) {
    // The customer gets a copy of its own and the record passed in stays the caller's. Each case
    // must name the member that matches the type ReadCode or ReadPicked gives for that kind.
    DO3Asiakas* customer = Customer();
    if (!customer) return;
    switch (kind) {
        case kLinkMyyja:
            partyedit::TakeLinkCopy(customer->Myyja, record);
            break;
        case kLinkAsryhma:
            partyedit::TakeLinkCopy(customer->Sidoslaji, record);
            break;
        case kLinkLaskutetas:
            partyedit::TakeLinkCopy(customer->LaskuSidos, record);
            break;
        case kLinkMyynpiiri:
            partyedit::TakeLinkCopy(customer->Myynpiiri, record);
            break;
        case kLinkAlvkoodi:
            partyedit::TakeLinkCopy(customer->Alvkoodi, record);
            break;
        case kLinkMyyntitili:
            partyedit::TakeLinkCopy(customer->Kptili, record);
            break;
        default: {
            const int16_t type = printTypes_[size_t(kind)];
            // Points at the customer's own slot for this print type, so the copy replaces the form
            // held there. The slot can be empty afterwards, which is why it is tested before the
            // type is written.
            std::unique_ptr<DO3Lomake>* slot = &AsiakasFormSlot(*customer, type);
            partyedit::TakeLinkCopy(*slot, record);
            // The type is set from the link and not left to the record, so the form always carries
            // the print type of the slot it sits in.
            if (*slot) (*slot)->TULOSTE = type;
            break;
        }
    }
}

void TUIE3Asiakas::LinkText(int kind, std::string& code, std::string& name) {
    // Fills code and name only when a record is linked; otherwise both keep what the caller put in
    // them. A linked object whose RecordId is 0 counts as no link, so an empty record shows
    // nothing.
    DO3Asiakas* customer = Customer();
    if (!customer) return;
    switch (kind) {
        case kLinkMyyja:
            if (customer->Myyja && customer->Myyja->RecordId) {
                code = customer->Myyja->TUNNUS;
                name = customer->Myyja->SUKUNIMI + " " + customer->Myyja->ETUNIMET;
            }
            break;
        case kLinkAsryhma:
            partyedit::GroupLinkText(customer->Sidoslaji.get(), code, name);
            break;
        case kLinkLaskutetas:
            // The name goes into code, because this link has one field and no label beside it;
            // name is left alone.
            if (customer->LaskuSidos && customer->LaskuSidos->RecordId) code = customer->LaskuSidos->NIMI;
            break;
        case kLinkMyynpiiri:
            if (customer->Myynpiiri && customer->Myynpiiri->RecordId) {
                code = customer->Myynpiiri->MYYNPIIRITUNNUS;
                name = customer->Myynpiiri->MYYNPIIRINIMI;
            }
            break;
        case kLinkAlvkoodi:
            if (customer->Alvkoodi && customer->Alvkoodi->RecordId) {
                // Written with to_string, so a VAT code of 0 is shown as "0".
                code = std::to_string(customer->Alvkoodi->ALVTUNNUS);
                name = customer->Alvkoodi->ALVTEXT;
            }
            break;
        case kLinkMyyntitili:
            if (customer->Kptili && customer->Kptili->RecordId) {
                code = partyedit::NumberText(customer->Kptili->TILINO);
                name = customer->Kptili->TILINIMI;
            }
            break;
        default: {
            const DO3Lomake* form = AsiakasFormSlot(*customer, printTypes_[size_t(kind)]).get();
            if (form && form->RecordId) {
                code = partyedit::NumberText(form->LOMAKENO);
                name = form->LOMAKENIMI;
            }
            break;
        }
    }
}

ui::TForm* TUIE3Asiakas::CreatePicker(int kind) {
    // The list is given the code or number now in the field, even one that matches no record.
    const std::string text = FieldCode(kind);
    const int32_t number = FieldNumber(kind);
    switch (kind) {
        case kLinkMyyja:
            return CreateHenkkuntaLookup(this, text);
        case kLinkAsryhma:
            return CreateAsiaryhmLookup(this, int16_t(number));
        case kLinkLaskutetas: {
            const CustomerLookupCreator& creator = CustomerLookupHook();
            const DO3Asiakas* customer = Customer();
            // The list is started from the linked customer's sorting key, because the field shows
            // NIMI, which may differ from it. The text is empty when nobody is linked yet.
            const std::string key = customer && customer->LaskuSidos ? customer->LaskuSidos->AAKKOSID : "";
            // The customer list comes through the hook and is not created here directly. Null
            // means that there is no list to open.
            return creator ? creator(this, key) : nullptr;
        }
        case kLinkMyynpiiri:
            return CreateMyynpiiriLookup(this, text);
        case kLinkAlvkoodi:
            return CreateAlvkoodiLookup(this, number);
        case kLinkMyyntitili:
            return CreateKptiliLookup(this, number);
        default:
            return CreateLomakeLookup(this, printTypes_[size_t(kind)], number);
    }
}

std::unique_ptr<DA3QuorvDbObj> TUIE3Asiakas::ReadPicked(int kind, ui::TForm& list) {
    // Only the billed customer is read here, as its list is a full customer list and not a code
    // table; the rest go to the shared window.
    if (kind != kLinkLaskutetas) return PartyEditWindow::ReadPicked(kind, list);
    // Both casts must succeed: the form has to be a table list and its data access that of
    // customers. Then the row the list stands on is read as a whole record; anything else gives
    // null, the same as no choice.
    if (auto* customers = dynamic_cast<TKVL3Tablelist*>(&list))
        if (auto* dao = dynamic_cast<CDAO3Asiakas*>(customers->Business()->Dao()))
            return partyedit::Generic(dao->ReadCurrent());
    return nullptr;
}

void TUIE3Asiakas::MenuTyhjennaClick() {
    // The menu item works only while the billed customer's field has the focus. That field cannot
    // be emptied by typing, so this is its way back to no choice.
    if (focusWidget() != EditLaskutetas) return;
    // The link is cleared before it is shown, so that the field is redrawn from the emptied
    // customer.
    ClearLink(kLinkLaskutetas);
    ShowLink(kLinkLaskutetas);
}
