/*
 * Edits one product on three tabbed pages: basic data, additional data and pricing. The
 * constructor builds the pages and the menu and then installs a focus filter, through which
 * leaving a field runs that field's exit handler. LoadFromProduct and then LoadPrices fill the
 * controls, StoreToProduct reads them back, and IsValid and IsModified judge what stands in them
 * meanwhile. Each price level has two fields, one on the first page and one on the third, and the
 * level's code decides which of them is open. Number and name are typed on the first page and
 * copied to the other two.
 */
#include "products/TEPxTuotteet.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/Prompter.h"

namespace tepxtuotteet {

// AddNumber also takes the maximum length from the mask, so a mask sets both the form of a number
// and how many characters fit: this one allows 12.
constexpr const char* kPriceMask = "#########.##";
constexpr const char* kWeightMask = "########.###";
constexpr const char* kIntegerMask = "iiiiiiiiiii";
constexpr int kDefaultLength = 24;

// Grid columns are used in pairs of label and field: column 0 takes grid columns 0 and 1, column 1
// takes 2 and 3. That leaves grid column 4 and up free for buttons and further fields.
ui::TEntryField* AddEntry(QWidget* page, QGridLayout* grid, int row, int column, const std::string& label,
                          ui::TEntryDataType type, int maxLength, const std::string& mask,
                          const ui::TEntryController* controller) {
    auto* field = new ui::TEntryField(page, type, controller);
    field->SetMaxLength(maxLength);
    field->SetPictureMask(mask);
    if (type == ui::TEntryDataType::Numeric) field->setAlignment(Qt::AlignRight);
    // Only the width on screen is limited here, not the text: with an average character of 7
    // pixels a number field is at least 11 * 7 + 12 = 89 pixels wide, and a text field stops
    // growing at 24 characters.
    const int characters = type == ui::TEntryDataType::Numeric ? 11 : std::min(maxLength, 24);
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * characters + 12);
    grid->addWidget(new ui::TLabel(page, label), row, column * 2);
    grid->addWidget(field, row, column * 2 + 1);
    return field;
}

ui::TEntryField* AddNumber(QWidget* page, QGridLayout* grid, int row, int column, const std::string& label,
                           const ui::TEntryController* controller, const std::string& mask = kPriceMask) {
    return AddEntry(page, grid, row, column, label, ui::TEntryDataType::Numeric,
                    static_cast<int>(mask.size()), mask, controller);
}

ui::TEntryField* AddText(QWidget* page, QGridLayout* grid, int row, int column, const std::string& label,
                         int maxLength, const ui::TEntryController* controller) {
    return AddEntry(page, grid, row, column, label, ui::TEntryDataType::String, maxLength, "X", controller);
}

ui::TButton* AddPopupButton(QWidget* page, QGridLayout* grid, int row, int column) {
    auto* button = new ui::TButton(page, "...");
    button->SetHint("Näytä valikko");
    button->setFixedWidth(28);
    // A click on a button without focus policy leaves the keyboard focus where it is, so the field
    // being edited is not left and its exit handler does not run.
    button->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(button, row, column);
    return button;
}

// A numeric field shows a zero value as empty.
void ShowNumber(ui::TEntryField* field, double value) {
    if (value == 0)
        field->setText({});
    else
        field->SetAsFloat(value);
    // Filling a field from the program is not an edit by the user, so no changed mark may remain.
    field->ClearModified();
}

// A text on which AsFloat throws reads as 0, so callers get a number and need no error handling of
// their own.
double NumberOf(const ui::TEntryField* field) {
    try {
        return field->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

// The thousands part of SETUPINT 54 sets the number length, the units part the name length.
int LengthOr(int16_t length) {
    // Zero and negative lengths fall back to 24 characters; a length of 13 stays 13.
    return length > 0 ? length : kDefaultLength;
}

}  // namespace tepxtuotteet

TEPxTuotteet::TEPxTuotteet(ui::TForm* owner, uint8_t mode, COB1Tuoteryhma* group)
    : TKVLEditdb(owner, ::EnterAsTab ? 1 : 0, mode), Group(group) {
    SavedCodeText.clear();
    PageForm->setTabText(0, "&Tuotetiedot");
    TabSivu2 = PageForm->AddPage("&Lisätiedot");
    TabSivu3 = PageForm->AddPage("&Hinnoittelu");
    // The three pages come first, since WatchFocus, ResetState and SetDecimalMasks below go
    // through fields of all of them.
    BuildPage1();
    BuildPage2();
    BuildPage3();
    BuildPopup();
    if (AddFlag == 1) {
        for (ui::TMenuItem* item : {MenuPopupLisvar, MenuPopupPoisvar}) {
            item->SetVisible(false);
            item->SetEnabled(false);
        }
        // Without the two stock commands this separator would stand right next to the following
        // one.
        MenuPopupN4->SetVisible(false);
    }
    // BuildPage1 gave both fields the default length; the configured lengths take its place.
    EditTuotenumero->SetMaxLength(tepxtuotteet::LengthOr(ProductNumberLength));
    EditTuotenimi->SetMaxLength(tepxtuotteet::LengthOr(ProductNameLength));
    PageForm->OnChange = [this](QObject*) { PageFormChange(); };
    WatchFocus();
    ResetState(true);
    SetDecimalMasks();
    FocusFirstField();
    PanelMyymala->setVisible(false);
    PanelMyymala->setEnabled(false);
    // The pages' layouts give the controls their places before the fitting reads them.
    resize(sizeHint());
    layout()->activate();
    FitFormToControls(*PageForm, *BtnTalt, 40, 60);
}

TEPxTuotteet::~TEPxTuotteet() {
    // The fields are child widgets that are still alive here. Without the filter their last focus
    // events no longer reach a form that is being taken apart.
    for (ui::TEntryField* field : AllFields()) field->removeEventFilter(this);
}

void TEPxTuotteet::BuildPage1() {
    using namespace tepxtuotteet;
    auto* grid = new QGridLayout(TabSivu1);
    EditTuotenumero = AddText(TabSivu1, grid, 0, 0, "Tuotenumero", kDefaultLength, &ControllerForm);
    EditTuotenimi = AddText(TabSivu1, grid, 1, 0, "Tuotenimi", kDefaultLength, &ControllerForm);
    EditYksikko = AddText(TabSivu1, grid, 2, 0, "Yksikkö", 4, &ControllerForm);
    NumVarastossa = AddNumber(TabSivu1, grid, 3, 0, "Varastossa", &ControllerForm);
    NumVarattu = AddNumber(TabSivu1, grid, 4, 0, "Varattu", &ControllerForm);
    NumHalyraja = AddNumber(TabSivu1, grid, 5, 0, "Hälytysraja", &ControllerForm);
    NumTilattuna = AddNumber(TabSivu1, grid, 6, 0, "Tilattuna", &ControllerForm);
    // The levels fill the rows of the second pair from 0 on. Rounding sits in row 6 and the fee
    // class in row 7, so a seventh level would land on top of the rounding field.
    for (int n = 0; n < kLevels; ++n)
        NumHinta[n] = AddNumber(TabSivu1, grid, n, 1, n == 5 ? "Hinta 6 " : "Hinta " + std::to_string(n + 1),
                                &ControllerForm);
    NumPyor = AddNumber(TabSivu1, grid, 6, 1, "Pyöristys", &ControllerForm, "#######.##");
    EditViivakoodi = AddText(TabSivu1, grid, 7, 0, "Viivakoodi", 24, &ControllerForm);
    EditHyllypaikka = AddText(TabSivu1, grid, 8, 0, "Hyllypaikka", 10, &ControllerForm);
    NumKluokka = AddNumber(TabSivu1, grid, 7, 1, "Kier.maksulk", &ControllerForm, "ii");
    SBKiermaksulk = new ui::TButton(TabSivu1, "...");
    SBKiermaksulk->setFixedWidth(28);
    SBKiermaksulk->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(SBKiermaksulk, 7, 4);
    SBKiermaksulk->OnClick = [this](QObject*) { SBKiermaksulkClick(); };
    PanelMyymala = new ui::TPanel(TabSivu1);
    auto* shop = new QHBoxLayout(PanelMyymala);
    shop->addWidget(new ui::TCheckBox(PanelMyymala, "Myymälätuote"));
    grid->addWidget(PanelMyymala, 8, 2, 1, 2);
    SBPopup->SetCaption("...");
    SBPopup->setVisible(true);
    SBPopup->setFocusPolicy(Qt::NoFocus);
    SBPopup->setFixedWidth(28);
    grid->addWidget(SBPopup, 0, 4);
    // The first-page prices start closed; UpdateEnabling opens those whose level has no code.
    for (ui::TEntryField* field : NumHinta) field->setEnabled(false);
    // Tab goes down the first column to the barcode and shelf, then down the prices: a
    // barcode typed after the stock fields never lands in a price.
    std::vector<QWidget*> order{EditTuotenumero, EditTuotenimi, EditYksikko,    NumVarastossa,  NumVarattu,
                                NumHalyraja,     NumTilattuna,  EditViivakoodi, EditHyllypaikka};
    for (ui::TEntryField* field : NumHinta) order.push_back(field);
    order.push_back(NumPyor);
    order.push_back(NumKluokka);
    // Each call links one field to the next, (0, 1), then (1, 2) and so on, which is how Qt
    // expects a longer chain to be built.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TEPxTuotteet::BuildPage2() {
    using namespace tepxtuotteet;
    auto* grid = new QGridLayout(TabSivu2);
    EditTuotenumero1 = AddText(TabSivu2, grid, 0, 0, "Tuotenumero", kDefaultLength, &ControllerForm);
    EditTuotenimi1 = AddText(TabSivu2, grid, 1, 0, "Tuotenimi", kDefaultLength, &ControllerForm);
    NumOstohinta = AddNumber(TabSivu2, grid, 2, 0, "Ostohinta EUR", &ControllerForm);
    NumKeskihinta = AddNumber(TabSivu2, grid, 3, 0, "Keskihinta EUR", &ControllerForm);
    NumVarastossa1 = AddNumber(TabSivu2, grid, 4, 0, "Varastossa", &ControllerForm);
    NumVarastoarvo = AddNumber(TabSivu2, grid, 5, 0, "Varastoarvo EUR", &ControllerForm);
    NumTilausera = AddNumber(TabSivu2, grid, 6, 0, "Tilauserä", &ControllerForm);
    NumToimaika = AddNumber(TabSivu2, grid, 7, 0, "Toimitusaika pv", &ControllerForm, kIntegerMask);
    NumYkskg = AddNumber(TabSivu2, grid, 2, 1, "Yksikköpaino kg", &ControllerForm, kWeightMask);
    NumYksdm3 = AddNumber(TabSivu2, grid, 3, 1, "Yksikkötil. DM3", &ControllerForm);
    NumKollikg = AddNumber(TabSivu2, grid, 4, 1, "Kollipaino kg", &ControllerForm, kWeightMask);
    NumKollikpl = AddNumber(TabSivu2, grid, 5, 1, "Kollissa kpl", &ControllerForm, kIntegerMask);
    EditTullinimike = AddText(TabSivu2, grid, 6, 1, "Tullinimike", 11, &ControllerForm);
    GBInventario = new ui::TGroupBox(TabSivu2, "Inventaario");
    auto* box = new QHBoxLayout(GBInventario);
    CBInventario = new ui::TCheckBox(GBInventario, "Inventario");
    box->addWidget(CBInventario);
    grid->addWidget(GBInventario, 8, 0, 1, 2);
    RGABC = new ui::TRadioGroup(TabSivu2, "ABC-Luokka", {"A", "B", "C"}, 3);
    grid->addWidget(RGABC, 8, 2, 1, 2);
    SBPopup2 = AddPopupButton(TabSivu2, grid, 0, 4);
    SBPopup2->OnClick = [this](QObject* sender) { SBPopupClick(sender); };
    // Number, name and stock repeat first-page values. NumOstohinta differs: it starts closed, but
    // UpdateEnabling may open it.
    for (ui::TEntryField* field : {EditTuotenumero1, EditTuotenimi1, NumVarastossa1, NumOstohinta})
        field->setEnabled(false);
}

void TEPxTuotteet::BuildPage3() {
    using namespace tepxtuotteet;
    auto* grid = new QGridLayout(TabSivu3);
    EditTuotenumero2 = AddText(TabSivu3, grid, 0, 0, "Tuotenumero", kDefaultLength, &ControllerForm);
    EditTuotenimi2 = AddText(TabSivu3, grid, 1, 0, "Tuotenimi", kDefaultLength, &ControllerForm);
    NumTehdashinta = AddNumber(TabSivu3, grid, 2, 0, "Tehdashinta", &ControllerForm);
    NumTehdasalennus = AddNumber(TabSivu3, grid, 3, 0, "Tehdasalennus %", &ControllerForm, "###.##");
    NumValuuttakurssi = AddNumber(TabSivu3, grid, 4, 0, "Valuuttakurssi", &ControllerForm, "######.#####");
    EditValkoodi = AddText(TabSivu3, grid, 5, 0, "Valuuttakoodi", 3, &ControllerForm);
    NumHintakerroin = AddNumber(TabSivu3, grid, 6, 0, "Hintakerroin", &ControllerForm);
    NumTullipros = AddNumber(TabSivu3, grid, 7, 0, "Tulli %", &ControllerForm, "###.##");
    NumTuontaspros = AddNumber(TabSivu3, grid, 8, 0, "Tuonnintasaus %", &ControllerForm, "###.##");
    NumKulupros = AddNumber(TabSivu3, grid, 9, 0, "Kulu %", &ControllerForm, "###.##");
    NumOstohinta1 = AddNumber(TabSivu3, grid, 10, 0, "Ostohinta EUR", &ControllerForm);
    NumKatepros = AddNumber(TabSivu3, grid, 11, 0, "Kate %", &ControllerForm, "###.##");
    // Level n + 1 lies in row n + 2, below number and name: its price in grid columns 2 and 3, its
    // code in 4 and 5, its quantity limit in 6 to 8.
    for (int n = 0; n < kLevels; ++n) {
        NumHinta3[n] = AddNumber(TabSivu3, grid, n + 2, 1, "Hinta " + std::to_string(n + 1), &ControllerForm);
        auto* code = new ui::TEntryField(TabSivu3, ui::TEntryDataType::String, &ControllerForm);
        code->SetMaxLength(1);
        code->SetPictureMask("X");
        code->setFixedWidth(28);
        // The tag counts levels from 1, as LevelHasCode and the code fields' enter and exit
        // handlers do, while the arrays count from 0.
        code->setProperty("Tag", n + 1);
        grid->addWidget(new ui::TLabel(TabSivu3, "Koodi " + std::to_string(n + 1)), n + 2, 4);
        grid->addWidget(code, n + 2, 5);
        EditKoodi[n] = code;
        // Opened by UpdateEnabling once the level has a code.
        NumHinta3[n]->setEnabled(false);
        // Limits are created inside the level loop, so kLimits must not exceed kLevels: a limit
        // beyond that would never be created, yet TrackedFields goes through the whole of NumRaja.
        if (n < kLimits) {
            NumRaja[n] = new ui::TEntryField(TabSivu3, ui::TEntryDataType::Numeric, &ControllerForm);
            NumRaja[n]->SetPictureMask(kPriceMask);
            NumRaja[n]->SetMaxLength(12);
            NumRaja[n]->setMinimumWidth(NumRaja[n]->fontMetrics().averageCharWidth() * 8 + 12);
            NumRaja[n]->setAlignment(Qt::AlignRight);
            grid->addWidget(new ui::TLabel(TabSivu3, "Alle"), n + 2, 6);
            grid->addWidget(NumRaja[n], n + 2, 7);
            grid->addWidget(new ui::TLabel(TabSivu3, "kpl"), n + 2, 8);
        }
    }
    SBPopup3 = AddPopupButton(TabSivu3, grid, 0, 8);
    SBPopup3->OnClick = [this](QObject* sender) { SBPopupClick(sender); };
    for (ui::TEntryField* field : {EditTuotenumero2, EditTuotenimi2, NumOstohinta1}) field->setEnabled(false);
}

void TEPxTuotteet::BuildPopup() {
    MenuPopupN3 = PopupForm.AddSeparator();
    MenuHintaikk = PopupForm.Add("&Hintaikkuna", QKeySequence(Qt::CTRL | Qt::Key_H));
    MenuPopupN4 = PopupForm.AddSeparator();
    MenuPopupLisvar = PopupForm.Add("&Lisää varastoon", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    MenuPopupPoisvar = PopupForm.Add("&Poista varastosta", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MenuPopupN5 = PopupForm.AddSeparator();
    MenuF5 = PopupForm.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    MenuHintaikk->OnClick = [this](QObject*) { MenuHintaikkClick(); };
    MenuPopupLisvar->OnClick = [this](QObject*) { MenuPopupLisvarClick(); };
    MenuPopupPoisvar->OnClick = [this](QObject*) { MenuPopupPoisvarClick(); };
    // The menu command shares the handler of the button beside the fee class.
    MenuF5->OnClick = [this](QObject*) { SBKiermaksulkClick(); };
}

void TEPxTuotteet::SetDecimalMasks() {
    // The pages were built with two-decimal price masks, which fit this setting as they are. If
    // either setting differs, both groups of masks are replaced.
    if (SalesPriceDecimals == 2 && PurchasePriceDecimals == 2) return;
    const std::string sales = HashDecimalFormat(SalesPriceDecimals);
    const std::string purchase = HashDecimalFormat(PurchasePriceDecimals);
    for (int n = 0; n < kLevels; ++n) {
        NumHinta[n]->SetPictureMask(sales);
        NumHinta3[n]->SetPictureMask(sales);
    }
    NumPyor->SetPictureMask(sales);
    for (ui::TEntryField* field : {NumOstohinta, NumKeskihinta, NumTehdashinta, NumOstohinta1})
        field->SetPictureMask(purchase);
    // Runs after the masks are changed, because the lengths still come from the old ones: a longer
    // mask would otherwise be cut at the former length. Fields whose mask stayed the same get
    // their own length again.
    for (ui::TEntryField* field : AllFields())
        if (field->DataType() == ui::TEntryDataType::Numeric)
            field->SetMaxLength(static_cast<int>(field->PictureMask().size()));
}

// The list behind IsModified, ClearModified and ClearIf. A new field for product data belongs here
// too, or its edits go unnoticed and its text stays when the form is cleared.
std::vector<ui::TEntryField*> TEPxTuotteet::TrackedFields() const {
    std::vector<ui::TEntryField*> fields = {
        EditTuotenumero, EditTuotenimi,  EditYksikko,      NumVarastossa,     NumVarattu,
        NumHalyraja,     NumTilattuna,   NumPyor,          EditViivakoodi,    EditHyllypaikka,
        NumOstohinta,    NumKeskihinta,  NumVarastossa1,   NumVarastoarvo,    NumTilausera,
        NumToimaika,     NumYkskg,       NumYksdm3,        NumKollikg,        NumKollikpl,
        EditTullinimike, NumTehdashinta, NumTehdasalennus, NumValuuttakurssi, EditValkoodi,
        NumHintakerroin, NumTullipros,   NumTuontaspros,   NumKulupros,       NumOstohinta1,
        NumKatepros};
    for (int n = 0; n < kLevels; ++n) {
        fields.push_back(NumHinta[n]);
        fields.push_back(NumHinta3[n]);
        fields.push_back(EditKoodi[n]);
    }
    for (ui::TEntryField* limit : NumRaja) fields.push_back(limit);
    return fields;
}

// The tracked fields and the remaining entry fields, for work that concerns them all: the focus
// filter and the mask lengths.
std::vector<ui::TEntryField*> TEPxTuotteet::AllFields() const {
    std::vector<ui::TEntryField*> fields = TrackedFields();
    for (ui::TEntryField* field :
         {NumKluokka, EditTuotenumero1, EditTuotenimi1, EditTuotenumero2, EditTuotenimi2})
        fields.push_back(field);
    return fields;
}

void TEPxTuotteet::WatchFocus() {
    for (ui::TEntryField* field : AllFields()) field->installEventFilter(this);
    // textChanged fires for texts set by the program as well as for typing, so loading a product
    // with another purchase price also runs NumOstohintaChange.
    QObject::connect(NumOstohinta, &QLineEdit::textChanged, NumOstohinta, [this] { NumOstohintaChange(); });
}

bool TEPxTuotteet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A dialog, a menu or another window taking the focus is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (event->type() == QEvent::FocusIn)
                FieldEntered(watched);
            else
                FieldLeft(watched);
        }
    }
    // The filter sees the event before the field does, so the handlers above run ahead of the
    // field's own focus handling. They do not consume the event; the base class decides about
    // that.
    return TKVLEditdb::eventFilter(watched, event);
}

void TEPxTuotteet::FieldEntered(QObject* field) {
    // Keeps the margin as it stood on entering the field; LoadFromProduct sets the same member for
    // a newly loaded product.
    if (field == NumKatepros) SavedMargin = tepxtuotteet::NumberOf(NumKatepros);
    for (int n = 0; n < kLevels; ++n)
        if (field == EditKoodi[n]) EditKoodiAfterEnter(n + 1);
}

void TEPxTuotteet::FieldLeft(QObject* field) {
    // A field with an entry error runs no exit handler, so a faulty text is not carried on to
    // other fields.
    if (auto* entry = dynamic_cast<ui::TEntryField*>(field); entry != nullptr && !entry->EntryError().empty())
        return;
    // The handlers return nothing, so a return like this both calls the handler and ends the
    // search.
    if (field == EditTuotenumero) return EditTuotenumeroExit();
    if (field == EditTuotenimi) return EditTuotenimiExit();
    if (field == EditViivakoodi) return EditViivakoodiExit();
    // The argument tells which of the two stock fields was left: false for the first page, true
    // for the second.
    if (field == NumVarastossa) return NumVarastossaExit(false);
    if (field == NumVarastossa1) return NumVarastossaExit(true);
    if (field == NumOstohinta) return NumOstohintaExit();
    if (field == NumVarastoarvo || field == NumKeskihinta) return NumVarastoarvoExit();
    if (field == NumPyor) return NumPyorExit();
    if (field == NumKatepros) return NumKateprosExit(true);
    for (ui::TEntryField* source : {NumTehdashinta, NumTehdasalennus, NumValuuttakurssi, NumHintakerroin,
                                    NumTullipros, NumTuontaspros, NumKulupros})
        if (field == source) return NumTehdashintaAfterExit();
    // The prices of one page share a handler without a level, while the code handler is given the
    // level counted from 1: leaving EditKoodi[0] passes 1.
    for (int n = 0; n < kLevels; ++n) {
        if (field == NumHinta[n]) return NumHinta1Exit();
        if (field == NumHinta3[n]) return NumHinta13Exit();
        if (field == EditKoodi[n]) return EditKoodi1Exit(n + 1);
    }
}

// Fills everything but the prices. LoadPrices has to follow, as it looks at the codes set here to
// choose the field of each level.
void TEPxTuotteet::LoadFromProduct(const COB1Tuotteet& p) {
    using tepxtuotteet::ShowNumber;
    for (ui::TEntryField* field : {EditTuotenumero, EditTuotenumero1, EditTuotenumero2})
        field->SetAsString(p.Tuotenumero);
    for (ui::TEntryField* field : {EditTuotenimi, EditTuotenimi1, EditTuotenimi2})
        field->SetAsString(p.Tuotenimi);
    EditYksikko->SetAsString(p.Yksikko);
    ShowNumber(NumVarastossa, p.Varastossa);
    ShowNumber(NumVarastossa1, p.Varastossa);
    ShowNumber(NumVarattu, p.Varattu);
    ShowNumber(NumHalyraja, p.Halytysraja);
    ShowNumber(NumTilattuna, p.Tilattuna);
    ShowNumber(NumPyor, p.Pyoristys);
    EditViivakoodi->SetAsString(p.Viivakoodi);
    EditHyllypaikka->SetAsString(p.Hyllypaikka);
    ShowNumber(NumOstohinta, p.Ostohinta);
    ShowNumber(NumOstohinta1, p.Ostohinta);
    ShowNumber(NumKeskihinta, p.Keskihinta);
    // Worked out by the product on loading; StoreToProduct does not write it back.
    ShowNumber(NumVarastoarvo, p.StockValue());
    ShowNumber(NumTilausera, p.Tilausera);
    ShowNumber(NumToimaika, p.Toimitusaikapv);
    ShowNumber(NumYkskg, p.Yksikkopainokg);
    ShowNumber(NumYksdm3, p.YksikkotilDM3);
    ShowNumber(NumKollikg, p.Kollipainokg);
    ShowNumber(NumKollikpl, p.Kollissakpl);
    EditTullinimike->SetAsString(p.Tullinimike);
    RGABC->SetItemIndex(p.ABCluokka);
    CBInventario->SetChecked(p.Inventaario != 0);
    ShowNumber(NumTehdashinta, p.Tehdashinta);
    ShowNumber(NumTehdasalennus, p.Tehdasalennus);
    ShowNumber(NumValuuttakurssi, p.Valuuttakurssi);
    EditValkoodi->SetAsString(p.Valuuttakoodi);
    ShowNumber(NumHintakerroin, p.Hintakerroin);
    ShowNumber(NumTullipros, p.Tullipros);
    ShowNumber(NumTuontaspros, p.Tuonnintasauspros);
    ShowNumber(NumKulupros, p.Kulupros);
    ShowNumber(NumKatepros, p.Katepros);
    SavedMargin = p.Katepros;
    for (int n = 0; n < kLevels; ++n) EditKoodi[n]->SetAsString(p.Koodi[n]);
    for (int n = 0; n < kLimits; ++n) ShowNumber(NumRaja[n], p.Raja[n]);
    ShowNumber(NumKluokka, p.Kiermaksutunnus);
}

// Each price goes into one of its level's two fields: with a code on level 2 only, Hinta[1] goes
// to NumHinta3[1] and the other prices to NumHinta. The level's other field is not touched, so an
// older text there stays.
void TEPxTuotteet::LoadPrices(const COB1Tuotteet& p) {
    for (int n = 0; n < kLevels; ++n)
        tepxtuotteet::ShowNumber(LevelHasCode(n + 1) ? NumHinta3[n] : NumHinta[n], p.Hinta[n]);
}

// Levels count from 1 here: level 1 reads EditKoodi[0], and level 0 would reach before the array.
bool TEPxTuotteet::LevelHasCode(int level) const {
    return !EditKoodi[level - 1]->AsString().empty();
}

// Makes the present state the starting point for further editing. With reset true the ABC class
// first goes to A, the inventory mark is cleared and the first page is shown; with false the
// loaded values stay.
void TEPxTuotteet::ResetState(bool reset) {
    if (reset) {
        RGABC->SetItemIndex(0);
        CBInventario->SetChecked(false);
        PageForm->SetActivePage(TabSivu1);
    }
    // IsModified compares against these two values, so they are taken after the reset above; a
    // later load of another product needs this call again.
    SavedAbcIndex = RGABC->ItemIndex();
    SavedInventory = CBInventario->Checked();
    NumHinta13Exit();
    NumVarastoarvoExit();
    UpdateEnabling();
}

void TEPxTuotteet::UpdateEnabling() {
    // Set both ways, so a product loaded by next or previous never keeps the last one's states.
    const bool adding = AddFlag == 1;
    // Stock, reserved and ordered quantities can be typed only while adding a product.
    for (ui::TEntryField* field : {NumVarastossa, NumVarattu, NumTilattuna}) field->setEnabled(adding);
    for (int n = 0; n < kLevels; ++n) {
        // Exactly one of the level's two price fields is open, so a price cannot be typed in both
        // at once.
        const bool coded = LevelHasCode(n + 1);
        NumHinta3[n]->setEnabled(coded);
        NumHinta[n]->setEnabled(!coded);
    }
    // For an existing product the purchase price is open only while the factory price or the
    // exchange rate is zero: with 100.00 and 1.00000 it is closed, with an empty rate it is open.
    NumOstohinta->setEnabled(adding || IsZeroAtDecimals(tepxtuotteet::NumberOf(NumTehdashinta), 2) ||
                             IsZeroAtDecimals(tepxtuotteet::NumberOf(NumValuuttakurssi), 5));
}

void TEPxTuotteet::StoreToProduct(COB1Tuotteet& p) {
    using tepxtuotteet::NumberOf;
    // The field being typed in runs its exit handler before anything is read.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && isAncestorOf(focused))
        SelectNext(true);
    p.Ryhmaindex = Group != nullptr ? Group->Ryhmaindex : std::string();
    p.Tuotenumero = EditTuotenumero->AsString();
    p.Tuotenimi = EditTuotenimi->AsString();
    p.Yksikko = EditYksikko->AsString();
    p.Varastossa = NumberOf(NumVarastossa);
    p.Varastossa = NumberOf(NumVarastossa1);
    p.Varattu = NumberOf(NumVarattu);
    p.Halytysraja = NumberOf(NumHalyraja);
    p.Tilattuna = NumberOf(NumTilattuna);
    // Takes the first-page price of every level for now; the loop after the margin replaces those
    // that have a code.
    for (int n = 0; n < kLevels; ++n) p.Hinta[n] = NumberOf(NumHinta[n]);
    p.Pyoristys = NumberOf(NumPyor);
    p.Viivakoodi = EditViivakoodi->AsString();
    p.Hyllypaikka = EditHyllypaikka->AsString();
    p.Ostohinta = NumberOf(NumOstohinta);
    p.Keskihinta = NumberOf(NumKeskihinta);
    p.Tilausera = NumberOf(NumTilausera);
    // lround goes to the nearest whole number, halves away from zero: 2.5 is stored as 3, where a
    // plain cast would give 2.
    p.Toimitusaikapv = static_cast<int16_t>(std::lround(NumberOf(NumToimaika)));
    p.Yksikkopainokg = NumberOf(NumYkskg);
    p.YksikkotilDM3 = NumberOf(NumYksdm3);
    p.Kollipainokg = NumberOf(NumKollikg);
    p.Kollissakpl = static_cast<int32_t>(std::lround(NumberOf(NumKollikpl)));
    p.Tullinimike = EditTullinimike->AsString();
    p.ABCluokka = static_cast<int16_t>(RGABC->ItemIndex());
    p.Inventaario = CBInventario->Checked() ? 1 : 0;
    p.Tehdashinta = NumberOf(NumTehdashinta);
    p.Tehdasalennus = NumberOf(NumTehdasalennus);
    p.Valuuttakurssi = NumberOf(NumValuuttakurssi);
    p.Valuuttakoodi = EditValkoodi->AsString();
    p.Hintakerroin = NumberOf(NumHintakerroin);
    p.Tullipros = NumberOf(NumTullipros);
    p.Tuonnintasauspros = NumberOf(NumTuontaspros);
    p.Kulupros = NumberOf(NumKulupros);
    p.Katepros = NumberOf(NumKatepros);
    // Must come after the first-page prices were stored: a level with a code, 10.00 on the first
    // page and 12.50 on the third ends up as 12.50.
    for (int n = 0; n < kLevels; ++n)
        if (LevelHasCode(n + 1)) p.Hinta[n] = NumberOf(NumHinta3[n]);
    // SetPriceCode is given the index from 0, unlike LevelHasCode above.
    for (int n = 0; n < kLevels; ++n) p.SetPriceCode(n, EditKoodi[n]->AsString());
    for (int n = 0; n < kLimits; ++n) p.Raja[n] = NumberOf(NumRaja[n]);
    p.Kiermaksutunnus = static_cast<int16_t>(std::lround(NumberOf(NumKluokka)));
}

void TEPxTuotteet::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    // The recycling-fee class of the previous product stays.
    for (ui::TEntryField* field : TrackedFields()) field->setText({});
    for (ui::TEntryField* field : {EditTuotenumero1, EditTuotenimi1, EditTuotenumero2, EditTuotenimi2})
        field->setText({});
    // Comes after the texts are emptied, because the enabling is read from them: with no codes
    // left, all first-page prices open and the third-page ones close.
    ResetState(true);
}

// Remembers a change that the field's own mark does not show, for instance after a handler has
// replaced the text. The entry stays until ClearModified.
void TEPxTuotteet::MarkChanged(ui::TEntryField* field) {
    changed_.insert(field);
}

bool TEPxTuotteet::IsChanged(ui::TEntryField* field) const {
    return field->Modified() || changed_.count(field) != 0;
}

// Text fields are judged by their marks, the ABC class and the inventory box by comparison with
// the values ResetState saved. Switching the class from A to B and back therefore counts as no
// change.
bool TEPxTuotteet::IsModified() {
    if (!changed_.empty()) return true;
    for (ui::TEntryField* field : TrackedFields())
        if (field->Modified()) return true;
    return RGABC->ItemIndex() != SavedAbcIndex || CBInventario->Checked() != SavedInventory;
}

int TEPxTuotteet::IsValid() {
    using tepxtuotteet::NumberOf;
    // One row for each requirement: whether it is switched on, whether the value is missing, and
    // the message. The number's switch is fixed to true, so it is required under every setting.
    struct Check {
        bool switchOn;
        bool missing;
        const char* text;
    };
    const Check checks[] = {
        {true, EditTuotenumero->AsString().empty(), "Tuotenumero puuttuu"},
        {MandatoryProductName, EditTuotenimi->AsString().empty(), "Tuotenimi puuttuu"},
        {MandatoryProductUnit, EditYksikko->AsString().empty(), "Yksikkö puuttuu"},
        {MandatoryProductAlarmLimit, IsZeroAtDecimals(NumberOf(NumHalyraja), 2), "Hälytysraja puuttuu"},
        {MandatoryProductPrice1, IsZeroAtDecimals(NumberOf(NumHinta[0]), SalesPriceDecimals),
         "Hinta1 puuttuu"},
        {MandatoryProductShelf, EditHyllypaikka->AsString().empty(), "Hyllypaikka puuttuu"},
        {MandatoryProductWeight, IsZeroAtDecimals(NumberOf(NumYkskg), 3), "Yksikköpaino kg puuttuu"},
        {MandatoryProductVolume, IsZeroAtDecimals(NumberOf(NumYksdm3), 3), "Yksikkötil dm3 puuttuu"},
    };
    bool complete = true;
    // The loop does not stop at the first gap: two missing values give two messages, one after the
    // other, and then the result 0.
    for (const Check& check : checks) {
        if (!check.switchOn || !check.missing) continue;
        ui::Message box;
        box.Caption = "Quorv";
        box.Text = check.text;
        box.Buttons = {ui::Button::Ok};
        box.DefaultButton = ui::Button::Ok;
        ui::CurrentPrompter().ShowMessage(box);
        complete = false;
    }
    return complete ? 1 : 0;
}

void TEPxTuotteet::ClearModified() {
    // Both kinds of mark go together, since IsChanged and IsModified accept either. The saved ABC
    // class and inventory mark are ResetState's to renew.
    changed_.clear();
    for (ui::TEntryField* field : TrackedFields()) field->ClearModified();
}

void TEPxTuotteet::FocusFirstField() {
    QWidget* page = PageForm->ActivePage();
    if (page == TabSivu2) {
        // A disabled field cannot take the focus, so the average price gets it when the purchase
        // price is closed.
        SetActiveControl(NumOstohinta->isEnabled() ? NumOstohinta : NumKeskihinta);
        NumVarastoarvoExit();
    } else if (page == TabSivu3) {
        SetActiveControl(NumTehdashinta);
    } else {
        SetActiveControl(EditTuotenumero);
    }
}

void TEPxTuotteet::UpdateCaption() {
    std::string caption = "Ryhmä : " + (Group != nullptr ? Group->Ryhma : std::string()) + " Tuote : ";
    // Group Ruuvit with product 100 and name Pultti gives "Ryhmä : Ruuvit Tuote : 100 Pultti".
    // Without a number the name is left out as well.
    if (!EditTuotenumero->AsString().empty())
        caption += EditTuotenumero->AsString() + " " + EditTuotenimi->AsString();
    SetCaption(caption);
}

void TEPxTuotteet::PageFormChange() {
    FocusFirstField();
}

void TEPxTuotteet::EditTuotenumeroExit() {
    // The copies on the other pages are closed to typing and get their text from here and from
    // LoadFromProduct; StoreToProduct reads the first-page field alone.
    EditTuotenumero1->SetAsString(EditTuotenumero->AsString());
    EditTuotenumero2->SetAsString(EditTuotenumero->AsString());
    UpdateCaption();
}

void TEPxTuotteet::EditTuotenimiExit() {
    EditTuotenimi1->SetAsString(EditTuotenimi->AsString());
    EditTuotenimi2->SetAsString(EditTuotenimi->AsString());
    UpdateCaption();
}

void TEPxTuotteet::EditViivakoodiExit() {
    // White space at both ends is dropped, so " 12345 " becomes "12345"; spaces inside the code
    // stay.
    const QString trimmed = EditViivakoodi->text().trimmed();
    // Setting the text from the program would drop the changed mark.
    if (trimmed != EditViivakoodi->text()) {
        // The mark is read before setText drops it and then kept in changed_, so a typed barcode
        // still counts as changed after trimming.
        const bool modified = EditViivakoodi->Modified();
        EditViivakoodi->setText(trimmed);
        if (modified) MarkChanged(EditViivakoodi);
    }
}
