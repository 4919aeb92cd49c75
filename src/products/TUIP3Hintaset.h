// "Arvojen asetus tuotteille": the modeless dialog of value setting (main-window slot
// 29). Currency code and rate, six price levels with price, code and quantity limit,
// and, while the company uses the new price rounding, the rounding step of each price
// band. "F2 - &Aseta arvot" opens the stock-group choice window TLPxHintasetVal
// modally, whose action writes these values into the marked groups' products. With no
// box ticked: "Ei valintoja". A band value that is no rounding step is refused (error
// 59) when the field is left with the rounding box ticked. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/TKVL3OK.h"
#include "products/TLPxHintasetVal.h"

class TUIP3Hintaset : public TKVL3OK {
  public:
    static constexpr int32_t kSlot = 29;

    explicit TUIP3Hintaset(ui::TForm* owner);
    ~TUIP3Hintaset() override;

    ui::TPanel* PanelValuutta;
    ui::TCheckBox* CBValkoodi;
    ui::TEntryField* EditValkoodi;
    ui::TCheckBox* CBValkurssi;
    ui::TEntryField* EditValkurssi;
    ui::TEntryField* NumValkurssi;
    ui::TPanel* PanelHinta;
    ui::TCheckBox* CBHinta[ValueSetting::kLevels];
    ui::TEntryField* NumHinta[ValueSetting::kLevels];
    ui::TEntryField* EditKoodi[ValueSetting::kLevels];
    ui::TEntryField* NumMaara[ValueSetting::kLimits];
    ui::TPanel* PanelPyoristys;
    ui::TCheckBox* CBPyoristys;
    ui::TEntryField* NumPyor[ValueSetting::kBands];
    ui::TMenuItem* MenuF2;

    ValueSetting Setting() const;
    void ButtonOkClick();
    // band 1 to 5; false when the value was refused (the focus is back in the field).
    bool NumPyorExit(int band);

  private:
    // False once the window is being destroyed: the band fields lose their
    // focus during teardown, after this class is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
