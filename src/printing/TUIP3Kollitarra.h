// The parcel-label dialog: how many parcels, how many labels and at which
// position of the label sheet to start. Leaving the parcel count copies it into
// the label count. The caller fills the delivery name and department, shows the
// dialog and, on OK, reads the three counts. GUI thread only.
#pragma once

#include "forms/TKVL3OK.h"

class TUIP3Kollitarra : public TKVL3OK {
  public:
    explicit TUIP3Kollitarra(ui::TForm* owner);

    void NumKollejaAfterExit();

    ui::TLabel *LblNimi, *LblOsasto;
    ui::TLabel *LblKolleja, *LblTarroja, *LblEnsitarra;
    ui::TEntryField *NumKolleja, *NumTarroja, *NumEnsitarra;
};
