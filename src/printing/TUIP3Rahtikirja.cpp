/*
 * Builds the waybill dialog, fills it from stored defaults and the order, and lets the user
 * replace the recipient from a customer list. The constructor creates the entries and loads the
 * defaults; SetDeliveryNote and SetParties then write order and customer data over some of them.
 * SetOrder lends the dialog the customer and order objects, which enables the F5 lookup. A chosen
 * customer is written both to the entries and to those borrowed objects. SaveDefaults stores a
 * fixed set of entries for the next waybill.
 */
#include "printing/TUIP3Rahtikirja.h"

#include <QGridLayout>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/DO3Asiakas.h"
#include "forms/AreaLookups.h"
#include "paradox/TDB1AMyyntila.h"
#include "printing/TUIP3Inexoletus.h"

namespace {

constexpr int kRahtikirjaWidth = 646;
constexpr int kRahtikirjaHeight = 561;

// Shortens the building of the form. Text and Number only create an entry; it has no place in the
// grid until Put is called, which lets the parcel and total entries go into other grids.
struct RahtikirjaGrid {
    QGridLayout* grid;
    ui::TPanel* panel;
    ui::TEntryController* controller;

    ui::TEntryField* Text(int length, bool readOnly = false) const {
        auto* field = new ui::TEntryField(panel, ui::TEntryDataType::String, controller);
        field->SetMaxLength(length);
        field->setReadOnly(readOnly);
        return field;
    }
    ui::TEntryField* Number(const std::string& mask, bool readOnly = false) const {
        auto* field = new ui::TEntryField(panel, ui::TEntryDataType::Numeric, controller);
        field->SetPictureMask(mask);
        field->setReadOnly(readOnly);
        return field;
    }
    void Caption(const std::string& caption, int row, int column, int span = 1) const {
        grid->addWidget(new ui::TLabel(panel, caption), row, column, 1, span);
    }
    void Put(QWidget* field, int row, int column, int span = 1) const {
        grid->addWidget(field, row, column, 1, span);
    }
};

}  // namespace

// The order matters: BuildFields must run before any entry is used, and LoadDefaults comes last in
// the constructor so that the order data set later by the caller wins over the stored texts.
TUIP3Rahtikirja::TUIP3Rahtikirja(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("UIP3Rahtikirja");
    Position = ui::TPosition::poScreenCenter;
    resize(kRahtikirjaWidth, kRahtikirjaHeight);
    MenuF8 = PopupOK.Add("Tulosta rahtikirja", QKeySequence(Qt::Key_F8));
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    MenuF8->OnClick = [this](QObject*) { MenuF8Click(); };
    BuildFields();
    EditTilauspv->SetAsDateTime(vcl::Date());
    SetActiveControl(EditLahettajaviite);
    LoadDefaults();
}

void TUIP3Rahtikirja::BuildFields() {
    auto* grid = new QGridLayout(PanelForm);
    grid->setSpacing(2);
    const RahtikirjaGrid g{grid, PanelForm, &ControllerOK};
    // Left half: columns 0-2; right half: columns 3-5.
    g.Caption("Myyntilista", 0, 0);
    // Read-only entries are filled by the program; the list number comes from SetDeliveryNote.
    g.Put(NumMyynlista = g.Number("iiiiiiiii", true), 0, 1);
    g.Caption("Lähetyspvm", 0, 3);
    EditTilauspv = new ui::TEntryField(PanelForm, ui::TEntryDataType::Date, &ControllerOK);
    // Runs before the date is parsed, so the parser sees the normalised text.
    EditTilauspv->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };
    g.Put(EditTilauspv, 0, 4);

    g.Caption("Lähettäjä", 1, 0);
    g.Caption("Asnro", 1, 1);
    g.Put(EditLahasnro = g.Text(10), 1, 2);
    g.Caption("Sopnro", 2, 1);
    g.Put(EditLahsopnro = g.Text(10), 2, 2);
    g.Put(EditLahettaja = g.Text(30, true), 3, 0, 3);
    g.Caption("Lähettäjän viite", 1, 3);
    g.Put(EditLahettajaviite = g.Text(30), 1, 4, 2);
    g.Caption("Vastaanottajan viite", 2, 3);
    g.Put(EditVastotviite1 = g.Text(30), 2, 4, 2);
    g.Put(EditVastotviite2 = g.Text(30), 3, 4, 2);

    g.Caption("Vastaanottaja", 4, 0);
    g.Caption("Asnro", 4, 1);
    g.Put(EditVastasnro = g.Text(10), 4, 2);
    g.Caption("Sopnro", 5, 1);
    g.Put(EditVastsopnro = g.Text(10), 5, 2);
    g.Put(EditVastotnimi = g.Text(30, true), 6, 0, 3);
    g.Put(EditVastotos = g.Text(30, true), 7, 0, 3);
    g.Caption("Puh.", 8, 0);
    g.Put(EditVastotpuh = g.Text(20, true), 8, 1, 2);

    g.Caption("Rahdinkuljettaja", 4, 3);
    g.Put(EditRahkulj1 = g.Text(30), 5, 3, 3);
    g.Put(EditRahkulj2 = g.Text(30), 6, 3, 3);
    g.Put(EditRahkulj3 = g.Text(30), 7, 3, 3);
    g.Put(EditRahkulj4 = g.Text(30), 8, 3, 3);

    g.Caption("Lähtöasema", 9, 0);
    g.Put(EditLahtoasema1 = g.Text(30), 10, 0, 3);
    g.Put(EditLahtoasema2 = g.Text(30), 11, 0, 3);
    g.Caption("Määräasema", 12, 0);
    g.Put(EditMaaraasema1 = g.Text(30), 13, 0, 3);
    g.Put(EditMaaraasema2 = g.Text(30), 14, 0, 3);

    g.Caption("Rahdinmaksaja", 9, 3);
    g.Caption("Asnro", 10, 3);
    g.Put(EditRahdmaksasnro = g.Text(10), 10, 4);
    g.Caption("Sopnro", 11, 3);
    g.Put(EditRahdmakssopnro = g.Text(10), 11, 4);
    g.Put(EditRahdmaks1 = g.Text(30), 12, 3, 3);
    g.Put(EditRahdmaks2 = g.Text(30), 13, 3, 3);

    // The sections below take 2 + 5 + 3 + 4 = 14 rows from here, so they fill rows 15 to 28, the
    // parcel grid lands on row 29 and the totals on row 30.
    int row = 15;
    // Puts the caption beside the first entry and moves one row down for each entry. The entries
    // are passed as addresses of the members because the members get their values only here.
    const auto lines = [&](const std::string& caption, std::initializer_list<ui::TEntryField**> fields) {
        g.Caption(caption, row, 0);
        for (ui::TEntryField** field : fields) g.Put(*field = g.Text(60), row++, 1, 5);
    };
    lines("Toimituslauseke", {&EditToimlause1, &EditToimlause2});
    lines("Kuljetusohjeet", {&EditKuljohj1, &EditKuljohj2, &EditKuljohj3, &EditKuljohj4, &EditKuljohj5});
    lines("Muut tiedot", {&EditMuuttiedot1, &EditMuuttiedot2, &EditMuuttiedot3});
    lines("Varaumat", {&EditVaraumat1, &EditVaraumat2, &EditVaraumat3, &EditVaraumat4});

    // The parcel table has a grid of its own across all six columns, so its column widths do not
    // disturb the entries above.
    auto* parcels = new QGridLayout;
    parcels->setSpacing(2);
    grid->addLayout(parcels, row++, 0, 1, 6);
    // Widths by what each column holds: marks and contents are long, counts and kinds short.
    const int stretches[] = {4, 2, 2, 6, 3, 3};
    for (int c = 0; c < 6; ++c) parcels->setColumnStretch(c, stretches[c]);
    const char* headings[] = {"Merkki",     "Kolliluku",   "Laji", "Sisältö, ulkomitat ja VAK merkinnät",
                              "Brutto, kg", "Tilavuus, m3"};
    for (int c = 0; c < 6; ++c) parcels->addWidget(new ui::TLabel(PanelForm, headings[c]), 0, c);
    // Each row lists the members in heading order, so one loop can create and place them. Row 0 of
    // the grid holds the headings, hence r + 1 below.
    ui::TEntryField** parcelRows[3][6] = {
        {&EditMerkki1, &NumKolliluku1, &EditLaji1, &EditSisalto1, &NumBrutto1, &NumTilavuus1},
        {&EditMerkki2, &NumKolliluku2, &EditLaji2, &EditSisalto2, &NumBrutto2, &NumTilavuus2},
        {&EditMerkki3, &NumKolliluku3, &EditLaji3, &EditSisalto3, &NumBrutto3, &NumTilavuus3}};
    for (int r = 0; r < 3; ++r) {
        *parcelRows[r][0] = g.Text(25);
        *parcelRows[r][1] = g.Number("####");
        *parcelRows[r][2] = g.Text(6);
        *parcelRows[r][3] = g.Text(30);
        *parcelRows[r][4] = g.Number("######.#");
        *parcelRows[r][5] = g.Number("#####.##");
        for (int c = 0; c < 6; ++c) parcels->addWidget(*parcelRows[r][c], r + 1, c);
    }
    const char* totals[] = {"Vaihtokelpoisia FIN-lava kpl", "Kolliluku yht.", "Lavametrit", "Brutto yht. kg",
                            "Til. yht. m3"};
    NumFinvaihto = g.Number("####");
    NumKolliyht = g.Number("####");
    NumLavametri = g.Number("######.#");
    NumBruttoyht = g.Number("######.#");
    NumTilavuusyht = g.Number("#####.##");
    // Must keep the order of the captions in totals, since both are placed by the same index.
    ui::TEntryField* totalFields[] = {NumFinvaihto, NumKolliyht, NumLavametri, NumBruttoyht, NumTilavuusyht};
    auto* sums = new QGridLayout;
    sums->setSpacing(2);
    grid->addLayout(sums, row++, 0, 1, 6);
    for (int c = 0; c < 5; ++c) {
        sums->addWidget(new ui::TLabel(PanelForm, totals[c]), 0, c);
        sums->addWidget(totalFields[c], 1, c);
    }
}

// The position of an entry here is its storage key: the first key plus 0 is EditLahasnro, plus 10
// EditMaaraasema1, plus 30 EditLahettajaviite. LoadDefaults and SaveDefaults both depend on it, so
// moving or inserting an entry would show texts already stored in the wrong places. New entries
// belong at the end, with the count raised.
std::array<ui::TEntryField*, kRahtikirjaDefaultCount> TUIP3Rahtikirja::DefaultFields() const {
    return {EditLahasnro,       EditLahsopnro,   EditVastasnro,     EditVastsopnro,     EditRahkulj1,
            EditRahkulj2,       EditRahkulj3,    EditRahkulj4,      EditLahtoasema1,    EditLahtoasema2,
            EditMaaraasema1,    EditMaaraasema2, EditRahdmaksasnro, EditRahdmakssopnro, EditRahdmaks1,
            EditRahdmaks2,      EditToimlause1,  EditToimlause2,    EditKuljohj1,       EditKuljohj2,
            EditKuljohj3,       EditKuljohj4,    EditKuljohj5,      EditMuuttiedot1,    EditMuuttiedot2,
            EditMuuttiedot3,    EditVaraumat1,   EditVaraumat2,     EditVaraumat3,      EditVaraumat4,
            EditLahettajaviite, EditMerkki1,     EditMerkki2,       EditMerkki3,        EditLaji1,
            EditLaji2,          EditLaji3,       EditSisalto1,      EditSisalto2,       EditSisalto3};
}

// Without settings tables the entries keep what they have. Otherwise there is one text for each
// key, empty for a missing row, so the loop also clears entries that have no stored text.
void TUIP3Rahtikirja::LoadDefaults() {
    std::vector<int32_t> keys;
    for (int i = 0; i < kRahtikirjaDefaultCount; ++i) keys.push_back(kRahtikirjaFirstDefaultKey + i);
    std::vector<std::string> texts;
    if (!LoadDefaultTexts(keys, texts)) return;
    const auto fields = DefaultFields();
    for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsString(texts[i]);
}

// Stores what the entries show at this moment, including texts the user or the order data put over
// the loaded defaults. All of them go in one call, so they are kept or rejected together.
int TUIP3Rahtikirja::SaveDefaults() {
    std::vector<std::pair<int32_t, std::string>> texts;
    const auto fields = DefaultFields();
    for (size_t i = 0; i < fields.size(); ++i)
        texts.emplace_back(kRahtikirjaFirstDefaultKey + int32_t(i), fields[i]->AsString());
    return SaveDefaultTexts(texts);
}

// Copies the order's values into the entries. EditMaaraasema1, and EditMuuttiedot1 when the option
// is on, lose the default text loaded by the constructor.
void TUIP3Rahtikirja::SetDeliveryNote(const COB1Myyntila& order) {
    NumMyynlista->SetAsFloat(order.Myyntilista);
    EditLahettaja->SetAsString(CompanyName);
    EditVastotnimi->SetAsString(order.Toimnimi);
    EditVastotos->SetAsString(order.Toimosasto);
    EditMaaraasema1->SetAsString(order.Toimpostios);
    EditVastotviite1->SetAsString(order.Tilausnumero);
    EditVastotviite2->SetAsString(order.Tilausmerkki);
    // Options is a set of bits; only this one decides whether the delivery note number is shown.
    if ((PrintLayouts[plWaybill].Options & kPrintWaybillDeliveryNo) != 0) {
        char number[32];
        // Pads to at least six digits and never cuts: 1234 becomes 001234, while 1234567 stays
        // whole.
        std::snprintf(number, sizeof number, "%06ld", long(order.Lahnumero));
        EditMuuttiedot1->SetAsString(std::string("LÄHETENRO : ") + number);
    }
}

void TUIP3Rahtikirja::SetParties(DO3Asiakas& customer) {
    EditVastotpuh->SetAsString(customer.PUHELIN);
    // For MYYNTYYPPI 0 the second destination line keeps its stored default; otherwise the country
    // of the delivery address replaces it.
    if (customer.MYYNTYYPPI != 0) EditMaaraasema2->SetAsString(customer.DeliveryAddress()->MAA);
}

// Both objects are borrowed and changed by TakeCustomer, so they must live as long as the dialog
// can accept a choice. If either is null, the lookup stays off.
void TUIP3Rahtikirja::SetOrder(DO3Asiakas* customer, COB1Myyntila* order) {
    customer_ = customer;
    order_ = order;
    lookupEnabled_ = customer != nullptr && order != nullptr;
    SetActiveControl(EditVastotnimi);
}

void TUIP3Rahtikirja::MenuF5Click() {
    if (!lookupEnabled_) return;
    QWidget* focused = ActiveControl();
    // F5 acts only from the recipient's name or department entry; elsewhere it does nothing.
    if (focused != EditVastotnimi && focused != EditVastotos) return;
    // A list that is already held is shown again instead of creating a second one. The holder is
    // asked once more afterwards, so nothing is shown if it has no list.
    if (!customerLookup_.List())
        customerLookup_.Hold(
            Ckvl3formfactory::CreateAreaLookup(Ckvl3formfactory::kAsiakasLookup, this, "", 1),
            Ckvl3formfactory::kAsiakasLookup);
    if (ui::TForm* list = customerLookup_.List()) list->Show();
}

// Handles the message only if the holder recognises it as coming from its own list. The chosen id
// is read before the list is freed, and an id of 0 or a customer that cannot be read changes
// nothing, though the list is still released.
void TUIP3Rahtikirja::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = customerLookup_.Accepted(message);
    if (!list) return;
    const int32_t chosenId = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kAsiakasLookup, *list);
    std::unique_ptr<DO3Asiakas> chosen = chosenId != 0 ? CDAO3Asiakas::ReadById(chosenId, true) : nullptr;
    if (chosen) TakeCustomer(*chosen);
    customerLookup_.Free();
}

// Keeps three places in agreement: the borrowed customer, the visible recipient entries and the
// order's delivery address. The changes are made in memory only; nothing is written to the
// database here.
void TUIP3Rahtikirja::TakeCustomer(DO3Asiakas& chosen) {
    if (customer_ == nullptr || order_ == nullptr) return;
    customer_->Assign(&chosen);
    // Set separately so that the borrowed object carries the chosen customer's id whatever Assign
    // copies.
    customer_->RecordId = chosen.RecordId;
    EditVastotnimi->SetAsString(chosen.NIMI);
    EditVastotos->SetAsString(chosen.NIMI2);
    EditVastotpuh->SetAsString(chosen.PUHELIN);
    const DO3Sidososoite* address = chosen.DeliveryAddress();
    // The order takes the delivery address of the chosen customer, so code that reads the order
    // afterwards sees the same recipient as the waybill.
    order_->Toimnimi = chosen.NIMI;
    order_->Toimosasto = chosen.NIMI2;
    order_->Toimkatuos = address->LAHIOSOITE;
    order_->Toimpostios = address->POSTIOSOITE;
}

// Tells the holder about a closed window, so that it can stop pointing to a list that is gone and
// the next F5 can create a new one.
void TUIP3Rahtikirja::OnChildClosed(ui::TMessage& message) {
    customerLookup_.Closed(message);
}
