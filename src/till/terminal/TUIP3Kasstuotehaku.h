// "Tuotteen hakutapa": whether the till finds products by number (0) or by barcode (1).
#pragma once

#include "forms/TKVL3OK.h"
#include "platform/ui/Controls.h"

class TUIP3Kasstuotehaku : public TKVL3OK {
  public:
    explicit TUIP3Kasstuotehaku(ui::TForm* owner);

    ui::TRadioGroup* RGHakutapa;
};
