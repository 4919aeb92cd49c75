// The invoice type and kind of an order's phase record ("Laskulaji"). The
// order editor only shows them (enabled 0); the phase lists let them be
// changed (enabled 1), and OK writes both indexes into the phase record.
// GUI thread only.
#pragma once

#include <cstdint>

#include "forms/TKVL3OK.h"
#include "paradox/TDB1AMyynkeyt.h"

class TUIP3Myynlaji : public TKVL3OK {
  public:
    TUIP3Myynlaji(ui::TForm* owner, MyynkeytRec& phase, uint8_t enabled);
    void ButtonOkClick();

    ui::TRadioGroup* RGLaskutyyppi;
    ui::TRadioGroup* RGLaskulaji;

  private:
    MyynkeytRec& phase_;
    uint8_t enabled_;
};
