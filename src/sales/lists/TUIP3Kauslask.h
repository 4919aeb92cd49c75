// The dialog "Valitse laskutuskerta": which periodic invoicing cycle to
// select ("1 x kk" or "2 x kk", the first preselected). GUI thread only.
#pragma once

#include "forms/TKVL3OK.h"
#include "platform/ui/Controls.h"

class TUIP3Kauslask : public TKVL3OK {
  public:
    explicit TUIP3Kauslask(ui::TForm* owner);

    ui::TRadioGroup* RGKausilaskutuskerta;

    // 1 once a month, 2 twice a month.
    int Cycle() const;
};
