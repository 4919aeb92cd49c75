/*
 * Edits one price through a reference to the caller's row: the field is loaded from the row when
 * the dialog is built, and the row is written only from the OK handler.
 */
#include "sales/TUIP3Tarjousostohinta.h"

#include <QGridLayout>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Myyntirivi.h"

TUIP3Tarjousostohinta::TUIP3Tarjousostohinta(ui::TForm* owner, DO3Myyntirivi& row)
    : TKVL3OK(owner), row_(row) {
    SetCaption("Ostohinta");
    auto* grid = new QGridLayout(PanelForm);
    grid->addWidget(new ui::TLabel(PanelForm, "Ostohinta"), 0, 0);
    NumOstohinta = new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK);
    // The mask follows PurchasePriceDecimals, so the field takes as many decimals as purchase
    // prices are set to have.
    NumOstohinta->SetPictureMask(PurchasePriceDecimals == 2 ? "#########.##"
                                                            : HashDecimalFormat(PurchasePriceDecimals));
    grid->addWidget(NumOstohinta, 0, 1);
    NumOstohinta->SetAsFloat(row_.KATEHINTA);
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
}

void TUIP3Tarjousostohinta::ButtonOkClick() {
    row_.KATEHINTA = NumOstohinta->AsFloat();
}
