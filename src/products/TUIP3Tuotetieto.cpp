/*
 * Shows one product at a time from a table cursor that the dialog owns, and returns the chosen
 * price level through PriceLevel and the modal result. A caller positions the cursor with
 * FindText() or FindProduct(); CurrentProduct() reads the row into an object and ShowProduct()
 * fills the fields from it. Browsing moves the same cursor through Step(), so it continues from
 * the row last found. Group holds the product group last used, which spares a lookup while
 * successive products share a group.
 */
#include "products/TUIP3Tuotetieto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/BC1Hintalaskenta.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"
#include "products/ProductKeys.h"

namespace {

constexpr const char* kTuotetietoQuantityMask = "#########.##";
constexpr const char* kTuotetietoPriceMask = "#########.##";

const char* const kTuotetietoSearchFields[] = {"", "", "Tuoteindex", "Tuotenimi", "Viivakoodi"};

}  // namespace

TUIP3Tuotetieto::TUIP3Tuotetieto(ui::TForm* owner, bool selection, int searchMode, int16_t priceLevel,
                                 TKVL1Database* module)
    : TKVL3OK(owner), PriceLevel(priceLevel), PopupTieto(this) {
    SetCaption("Valitse tuote");
    SetEnterAsTab(0);
    auto* panels = new QVBoxLayout(PanelForm);

    auto* productPanel = new ui::TGroupBox(PanelForm, "Tuote");
    auto* productGrid = new QHBoxLayout(productPanel);
    EditRyhma = AddDisplay(productPanel, 4, "X");
    EditTuotenumero = AddDisplay(productPanel, 24, "X");
    EditTuotenimi = AddDisplay(productPanel, 24, "X");
    EditRyhma->setFixedWidth(50);
    for (QWidget* w : {static_cast<QWidget*>(EditRyhma), static_cast<QWidget*>(EditTuotenumero),
                       static_cast<QWidget*>(EditTuotenimi)})
        productGrid->addWidget(w);
    panels->addWidget(productPanel);

    auto* stockPanel = new ui::TGroupBox(PanelForm, "");
    auto* stockGrid = new QGridLayout(stockPanel);
    NumVarastossa = AddDisplay(stockPanel, 12, kTuotetietoQuantityMask);
    NumVarattu = AddDisplay(stockPanel, 12, kTuotetietoQuantityMask);
    NumMyytavissa = AddDisplay(stockPanel, 12, kTuotetietoQuantityMask);
    NumTilattuna = AddDisplay(stockPanel, 12, kTuotetietoQuantityMask);
    EditHyllypaikka = AddDisplay(stockPanel, 10, "X");
    int row = 0;
    for (auto [label, field] : {std::pair<const char*, ui::TEntryField*>{"Varastossa", NumVarastossa},
                                {"Varattu", NumVarattu},
                                {"Myytävissä", NumMyytavissa},
                                {"Tilattuna", NumTilattuna},
                                {"Hyllypaikka", EditHyllypaikka}}) {
        stockGrid->addWidget(new ui::TLabel(stockPanel, label), row, 0);
        stockGrid->addWidget(field, row++, 1);
    }
    panels->addWidget(stockPanel);

    auto* pricePanel = new ui::TGroupBox(PanelForm, "");
    auto* priceGrid = new QGridLayout(pricePanel);
    priceGrid->addWidget(new ui::TLabel(pricePanel, "Ei alv"), 0, 1);
    priceGrid->addWidget(new ui::TLabel(pricePanel, "Sis alv"), 0, 2);
    // The fixed mask has two decimals, so another mask is built only when sales prices use a
    // different number.
    const std::string priceMask =
        SalesPriceDecimals != 2 ? HashDecimalFormat(SalesPriceDecimals) : std::string(kTuotetietoPriceMask);
    for (int n = 0; n < 6; ++n) {
        priceGrid->addWidget(new ui::TLabel(pricePanel, "Hinta " + std::to_string(n + 1)), n + 1, 0);
        for (int k = 0; k < 2; ++k) {
            NumHinta[n][k] = AddDisplay(pricePanel, 16, priceMask);
            priceGrid->addWidget(NumHinta[n][k], n + 1, k + 1);
        }
        BtnVal[n] = new ui::TButton(pricePanel, std::to_string(n + 1), ui::mrOk);
        BtnVal[n]->setFixedWidth(28);
        BtnVal[n]->setProperty("Tag", n);
        priceGrid->addWidget(BtnVal[n], n + 1, 3);
        // The captions run from 1 to 6 but the level passed on is zero-based: button 3 stores
        // PriceLevel 2, the index of that price in product->Hinta.
        BtnVal[n]->OnClick = [this, n](QObject*) { BtnValClick(n); };
    }
    panels->addWidget(pricePanel);

    auto* browse = new QHBoxLayout;
    BtnF4 = new ui::TButton(PanelForm, "F4-Edell.");
    BtnF3 = new ui::TButton(PanelForm, "F3-Seur");
    browse->addWidget(BtnF4);
    browse->addWidget(BtnF3);
    browse->addStretch();
    panels->addLayout(browse);
    BtnF3->OnClick = [this](QObject*) { MenuF3Click(); };
    BtnF4->OnClick = [this](QObject*) { MenuF4Click(); };

    MenuN1 = PopupTieto.AddSeparator();
    MenuF3 = PopupTieto.Add("&Seuraava tuote", QKeySequence(Qt::Key_F3));
    MenuF4 = PopupTieto.Add("&Edellinen tuote", QKeySequence(Qt::Key_F4));
    MenuEsc = PopupTieto.Add("&Sulje ikkuna", QKeySequence(Qt::Key_Escape));
    MenuF3->OnClick = [this](QObject*) { MenuF3Click(); };
    MenuF4->OnClick = [this](QObject*) { MenuF4Click(); };
    MenuEsc->OnClick = [this](QObject*) { MenuEscClick(); };
    MenuF5->SetVisible(false);
    MenuF5->SetEnabled(false);
    // F3 and F4 also when the popup's shortcuts do not see the key (a control has it).
    OnKeyDown = [this](ui::TForm*, int& key, Qt::KeyboardModifiers) {
        // This path does not depend on the menu items being enabled, so it is MenuF3Click() and
        // MenuF4Click() that refuse when browsing is off. Setting key to 0 marks it as used.
        if (key == Qt::Key_F3 || key == Qt::Key_F4) {
            if (key == Qt::Key_F3)
                MenuF3Click();
            else
                MenuF4Click();
            key = 0;
        }
    };

    for (ui::TButton* button : BtnVal) button->setVisible(selection);
    // The enabled state matters as well as the visibility: the F3 and F4 handlers test it to
    // decide whether browsing is allowed.
    for (ui::TButton* button : {BtnF3, BtnF4}) {
        button->setVisible(selection);
        button->setEnabled(selection);
    }
    for (ui::TMenuItem* item : {MenuF3, MenuF4}) {
        item->SetVisible(selection);
        item->SetEnabled(selection);
    }
    MenuN1->SetVisible(selection);

    Products =
        std::make_unique<TDB1ATuotteet>(module != nullptr ? module : TKVL1Istunto::LookupDatabase(), true);
    // The bounds also keep searchMode inside the five-entry field table. Mode 3, for example,
    // selects Tuotenimi, and FindText() then matches its text against product names. Any other
    // mode leaves the index alone, and switchedIndex_ records whether there is something to
    // restore.
    if (searchMode >= 1 && searchMode <= 4) {
        SearchField = kTuotetietoSearchFields[searchMode];
        Products->SetIndexName(SearchField);
        switchedIndex_ = true;
    }
    // An empty group from the start lets ShowProduct() compare Ryhmaindex without a null test.
    Group = std::make_unique<COB1Tuoteryhma>();
    ButtonOk->setFocus();
}

TUIP3Tuotetieto::~TUIP3Tuotetieto() {
    // The index is put back only if the constructor switched it and the table is still open. An
    // exception leaving a destructor would end the program, so it is caught here.
    try {
        if (switchedIndex_ && Products->KVLTable->Active()) Products->SetIndexName("");
    } catch (const std::exception&) {
        // The frame goes with the dialog.
    }
}

ui::TEntryField* TUIP3Tuotetieto::AddDisplay(QWidget* parent, int maxLength, const std::string& mask) {
    // The mask "X" stands for text and any other mask for a number, which decides both the data
    // type and the right alignment. The field is disabled because it only displays.
    const bool number = mask != "X";
    auto* field = new ui::TEntryField(
        parent, number ? ui::TEntryDataType::Numeric : ui::TEntryDataType::String, &ControllerOK);
    field->SetMaxLength(maxLength);
    field->SetPictureMask(mask);
    if (number) field->setAlignment(Qt::AlignRight);
    field->setEnabled(false);
    return field;
}

bool TUIP3Tuotetieto::FindText(const std::string& text, int how) {
    legacydb::TTable& table = *Products->KVLTable;
    try {
        table.First();
        if (table.IsEmpty()) return false;
        // Only how 5 accepts a neighbouring key. In the other cases a missing key returns false
        // before anything is shown, so the fields keep the previous product; an empty table or a
        // failed search does the same.
        if (how == 5) {
            table.FindNearest({vcl::Variant(text)});
        } else if (!table.FindKey({vcl::Variant(text)})) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return ShowCurrent();
}

// This only moves the cursor. Unlike FindText() it does not refresh the fields, so the caller
// still has to pass CurrentProduct() to ShowProduct().
bool TUIP3Tuotetieto::FindProduct(int32_t productId) {
    try {
        return Products->FindKey(productId);
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<COB1Tuotteet> TUIP3Tuotetieto::CurrentProduct() {
    auto product = std::make_unique<COB1Tuotteet>();
    // ReadCurrent() reports success as 0. The emptiness test comes first so that no read is tried
    // without a row. The caller owns the returned object.
    if (Products->KVLTable->IsEmpty() || Products->ReadCurrent(product.get()) != 0) return nullptr;
    return product;
}

bool TUIP3Tuotetieto::ShowCurrent() {
    std::unique_ptr<COB1Tuotteet> product = CurrentProduct();
    if (!product) return false;
    ShowProduct(std::move(product));
    return true;
}

void TUIP3Tuotetieto::ShowProduct(std::unique_ptr<COB1Tuotteet> product) {
    if (!product) return;
    EditRyhma->SetAsString(product->Ryhmaindex);
    EditTuotenumero->SetAsString(product->Tuotenumero);
    EditTuotenimi->SetAsString(product->Tuotenimi);
    NumVarastossa->SetAsFloat(product->Varastossa);
    NumVarattu->SetAsFloat(product->Varattu);
    NumMyytavissa->SetAsFloat(productkeys::FreeQuantity(product->Varastossa, product->Varattu));
    NumTilattuna->SetAsFloat(product->Tilattuna);
    EditHyllypaikka->SetAsString(product->Hyllypaikka);

    if (Group->Ryhmaindex != product->Ryhmaindex || Group->Ryhmaindex.empty()) {
        std::unique_ptr<COB1Tuoteryhma> found(CDAO1Tuoteryhma::FindGroup(product->Ryhmaindex));
        if (found) {
            Group = std::move(found);
        } else {
            // No group: no VAT code, so the prices are shown as prices without VAT.
            Group->Clear();
            Group->Ryhmaindex = product->Ryhmaindex;
            Group->Alvkoodi = -1;
        }
    }
    const VatRate vat = productkeys::GroupVatRate(Group->Alvkoodi);
    // The calculator is set up once per product with price 1 and the purchase price, so each
    // level's code can be worked out against the same two figures.
    BC1Hintalaskenta calculator(vat.Included, vat.Payable, product->Hinta[0], product->Ostohinta);
    for (int n = 0; n < 6; ++n) {
        // Each call overwrites Net and Gross, so both must be copied to the fields before the next
        // level is calculated.
        calculator.Calculate(product->Hinta[n], product->Koodi[n], 1);
        NumHinta[n][0]->SetAsFloat(calculator.Net);
        NumHinta[n][1]->SetAsFloat(calculator.Gross);
    }
}

void TUIP3Tuotetieto::Step(bool forward) {
    legacydb::TTable& table = *Products->KVLTable;
    try {
        if (!table.IsEmpty()) {
            if (forward)
                table.Next();
            else
                table.Prior();
            // The row is read inside the try block, so a failed read is absorbed like a failed
            // move. The result is ignored: without a readable row the old product stays on
            // display.
            ShowCurrent();
        }
    } catch (const std::exception&) {
        // The dialog keeps showing what it showed.
    }
    // Focus returns to the OK button after every step, even a failed one, so that Enter accepts
    // the product shown.
    ButtonOk->setFocus();
}

void TUIP3Tuotetieto::MenuF3Click() {
    // The key handler gets here in every mode, so the button's enabled state is what blocks
    // browsing outside selection mode.
    if (BtnF3->isEnabled()) Step(true);
}

void TUIP3Tuotetieto::MenuF4Click() {
    if (BtnF4->isEnabled()) Step(false);
}

void TUIP3Tuotetieto::MenuEscClick() {
    SetModalResult(ui::mrCancel);
}

void TUIP3Tuotetieto::BtnValClick(int tag) {
    // PriceLevel is stored before the modal result is set, so a caller that sees mrOk finds the
    // chosen level in place.
    PriceLevel = static_cast<int16_t>(tag);
    SetModalResult(ui::mrOk);
}

void TUIP3Tuotetieto::FormKeyPress(std::string& key) {
    // The digit becomes a zero-based level: '4' - '1' = 3, the same value as a click on button 4.
    // The key is cleared before the dialog closes so that it is not handled again; other keys pass
    // through unchanged.
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '6') {
        const int level = key[0] - '1';
        key.clear();
        BtnValClick(level);
    } else if (key == "\x1b") {
        key.clear();
        MenuEscClick();
    }
}
