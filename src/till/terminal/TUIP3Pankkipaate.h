// The card terminal settings: the serial port (0 none, 1..9), whether the
// terminal is in use and the device type. The dialog shows the settings of
// KASSAMYYNTI; StoreSettings puts the choices back and writes the INI file.
#pragma once

#include "forms/TKVL3OK.h"
#include "platform/ui/Controls.h"

class TUIP3Pankkipaate : public TKVL3OK {
  public:
    explicit TUIP3Pankkipaate(ui::TForm* owner);

    // After OK: COMPORT, PKPAATE and LAITETYYPPI from the controls, then the file
    // is written (raises the INI layer's error when it cannot be).
    void StoreSettings();

    ui::TRadioGroup* RGComportti;
    ui::TCheckBox* CBPankkipaate;
    ui::TRadioGroup* RGTyyppi;
};
