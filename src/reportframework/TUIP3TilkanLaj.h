// The order-stock choice dialogs, all captioned "Lajittelu": which order phases count
// as order stock, and for the product reports the row selection and the sort order.
// The calling window presets the check boxes and item indexes and reads them back
// after OK.
#pragma once

#include "forms/TKVL3OK.h"
#include "platform/ui/Controls.h"

class TUIP3TilkanVal : public TKVL3OK {
  public:
    explicit TUIP3TilkanVal(ui::TForm* owner);

    ui::TGroupBox* GroupTilauskanta;
    ui::TCheckBox* CBLahelupa;
    ui::TCheckBox* CBJalktoim;
    ui::TCheckBox* CBLasklupa;
    ui::TCheckBox* CBLaskutus;
};

class TUIP3TilkanLaj : public TUIP3TilkanVal {
  public:
    explicit TUIP3TilkanLaj(ui::TForm* owner);

    ui::TRadioGroup* RGTuote;
    ui::TRadioGroup* RGLajittelu;
};

class TUIP3TilkanTuoLaj : public TUIP3TilkanVal {
  public:
    explicit TUIP3TilkanTuoLaj(ui::TForm* owner);

    ui::TRadioGroup* RGTuote;
    ui::TRadioGroup* RGLajittelu;
};
