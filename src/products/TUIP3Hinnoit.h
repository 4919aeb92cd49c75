// "Tuotteiden hinnoittelu": the modeless dialog of group pricing (main-window slot 28).
// The user chooses the basis ("Mistä lasketaan") and ticks the targets with their
// coefficients ("Mihin tulos viedään"); "F2 - &Hinnoita" opens the stock-group choice
// window TLPxHinnoitVal modally, whose action prices the marked groups with these
// choices. With no target ticked: "Ei valintoja". GUI thread only.
#pragma once

#include <cstdint>

#include "forms/TKVL3OK.h"
#include "products/TLPxHinnoitVal.h"

class TUIP3Hinnoit : public TKVL3OK {
  public:
    static constexpr int32_t kSlot = 28;

    explicit TUIP3Hinnoit(ui::TForm* owner);

    ui::TRadioGroup* RGMista;
    ui::TGroupBox* GBMihin;
    // By target bit (GroupPricing::Target); the coefficient fields of targets 2 and 4 are null.
    ui::TCheckBox* CBTehdashinta;
    ui::TCheckBox* CBOstokerroin;
    ui::TCheckBox* CBOstotuoteker;
    ui::TCheckBox* CBHinta1ker;
    ui::TCheckBox* CBHinta1kate;
    ui::TCheckBox* CBHinta[5];  // CBHinta2 .. CBHinta6
    ui::TCheckBox* CBKeskihinta;
    ui::TEntryField* NumTehdashinta;
    ui::TEntryField* NumOstokerroin;
    ui::TEntryField* NumHinta1ker;
    ui::TEntryField* NumHintaker[5];  // NumHinta2ker .. NumHinta6ker
    ui::TEntryField* NumKeskihinta;
    ui::TMenuItem* MenuF2;

    // The boxes and fields in target order.
    ui::TCheckBox* Box(int target) const { return boxes_[target]; }
    ui::TEntryField* Coefficient(int target) const { return coefficients_[target]; }
    GroupPricing Choice() const;

    void ButtonOkClick();

  private:
    ui::TCheckBox* boxes_[GroupPricing::kTargets] = {};
    ui::TEntryField* coefficients_[GroupPricing::kTargets] = {};
};

// Places a group tool's dialog 10 right of and 101 below its owner's corner, inside the screen.
void PlaceGroupToolDialog(ui::TForm& dialog);
