/*
 * Lays out the entry fields for one order row and keeps the VAT percentage and the price caption
 * in line with the VAT code. A typed code and one picked from the list both pass through
 * NumAlvkoodiExit, which derives the two from the code. Nothing is written to an order row here;
 * the values stay in the fields.
 */
#include "sales/editor/TUIP3Myynhint.h"

#include <QGridLayout>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Alvkoodi.h"
#include "data/TO4Alvkoodi.h"
#include "forms/TKVL4Tableform.h"
#include "settings/TUIL4Alvkoodi.h"

TUIP3Myynhint::TUIP3Myynhint(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Määrä ja hinta");
    auto* grid = new QGridLayout(PanelForm);
    auto add = [&](const std::string& caption, ui::TEntryDataType type, const std::string& mask, int length) {
        // Read once before the label goes in: adding it raises rowCount(), and a second reading
        // would put the field one row lower than its label. After add() the row just made is
        // therefore rowCount() - 1, as used further down.
        const int row = grid->rowCount();
        auto* label = new ui::TLabel(PanelForm, caption);
        grid->addWidget(label, row, 0);
        auto* field = new ui::TEntryField(PanelForm, type, &ControllerOK);
        if (!mask.empty()) field->SetPictureMask(mask);
        if (length > 0) field->SetMaxLength(length);
        grid->addWidget(field, row, 1);
        return field;
    };
    const auto N = ui::TEntryDataType::Numeric;
    const auto S = ui::TEntryDataType::String;
    NumMaara = add("Määrä", N, "##########.##", 0);
    EditYksikko = add("Yksikkö", S, "", 4);
    NumHinta = add("Bruttohinta ei alv", N, "##########.##", 0);
    // add() returns the field alone, so the price label is fetched back from column 0 of the
    // newest row; this has to stay directly after the price field is added.
    LblBrhinta = static_cast<ui::TLabel*>(grid->itemAtPosition(grid->rowCount() - 1, 0)->widget());
    if (SalesPriceDecimals != 2) NumHinta->SetPictureMask(HashDecimalFormat(SalesPriceDecimals));
    EditVal1 = new ui::TEntryField(PanelForm, S, &ControllerOK);
    EditVal1->SetMaxLength(3);
    EditVal1->setEnabled(false);
    grid->addWidget(EditVal1, grid->rowCount() - 1, 2);
    EditAlennus = add("Alennus %", S, "", 5);
    NumAlvkoodi = add("Alvkoodi", N, "9", 0);
    SBAlv = new ui::TButton(PanelForm, "...");
    grid->addWidget(SBAlv, grid->rowCount() - 1, 2);
    NumAlvprosrivi = add("Hin. sis alv %", N, "##.#", 0);
    // Disabled because the percentage follows from the code and is not typed.
    NumAlvprosrivi->setEnabled(false);
    SBAlv->OnClick = [this](QObject*) { SBAlvClick(); };
    MenuF5->OnClick = [this](QObject*) {
        // F5 opens the VAT list only while the code field has the focus.
        if (focusWidget() == NumAlvkoodi) SBAlvClick();
    };
    // editingFinished comes from the user's editing, not from a value set by code, which is why
    // TakeVatCode calls NumAlvkoodiExit itself.
    connect(NumAlvkoodi, &QLineEdit::editingFinished, this, [this] { NumAlvkoodiExit(); });
    SetActiveControl(NumMaara);
}

void TUIP3Myynhint::NumAlvkoodiExit() {
    const double included = VatRateOfCode(int(NumAlvkoodi->AsInteger())).Included;
    NumAlvprosrivi->SetAsFloat(included);
    // An included rate of 0.00 at two decimals means a price without VAT; 19.35 switches the
    // caption to "sis alv".
    LblBrhinta->SetCaption(IsZeroAtDecimals(included, 2) ? "Bruttohinta ei alv" : "Bruttohinta sis alv");
}

void TUIP3Myynhint::SBAlvClick() {
    if (!vatList_.List())
        vatList_.Hold(CreateAlvkoodiLookup(this, int32_t(NumAlvkoodi->AsInteger())),
                      Ckvl3formfactory::kAlvkoodiLookup);
    if (vatList_.List()) vatList_.List()->Show();
}

void TUIP3Myynhint::TakeVatCode(int16_t code) {
    NumAlvkoodi->SetAsFloat(code);
    NumAlvkoodiExit();
}

void TUIP3Myynhint::OnLookupAccepted(ui::TMessage& message) {
    auto* list = dynamic_cast<TKVL4Tableform*>(vatList_.Accepted(message));
    if (list == nullptr) return;
    std::unique_ptr<DA3QuorvObj> selected = list->SelectedObject();
    // No selection or another record type leaves the code unchanged, but the list is freed all the
    // same.
    if (auto* vat = dynamic_cast<DO3Alvkoodi*>(selected.get())) TakeVatCode(vat->ALVTUNNUS);
    vatList_.Free();
    NumAlvkoodi->setFocus();
}

void TUIP3Myynhint::OnChildClosed(ui::TMessage& message) {
    // Focus goes back to the code field only if the closed child was the VAT list.
    if (vatList_.Closed(message)) NumAlvkoodi->setFocus();
}
