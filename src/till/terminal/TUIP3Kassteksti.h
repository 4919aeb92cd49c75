// "Kuitin vakiotekstit": the six standard texts printed on every receipt, each
// at most 30 characters. The caller fills and reads the fields.
#pragma once

#include "forms/TKVL3OK.h"

class TUIP3Kassteksti : public TKVL3OK {
  public:
    explicit TUIP3Kassteksti(ui::TForm* owner);

    ui::TEntryField* EditTeksti[6];
};
