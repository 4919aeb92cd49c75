// The ranking dialogs of the best-customer and best-product reports, both captioned
// "Lajittelu": what ranks first, and the direction. Ranking products by their group
// leaves the direction to the report, so the direction group greys out then.
#pragma once

#include "forms/TKVL3OK.h"
#include "platform/ui/Controls.h"

class TUIP3AsparasLaj : public TKVL3OK {
  public:
    explicit TUIP3AsparasLaj(ui::TForm* owner);

    ui::TRadioGroup* RGAsparas;
    ui::TRadioGroup* RGLajittelu;

  protected:
    TUIP3AsparasLaj(ui::TForm* owner, const std::vector<std::string>& rankings);
};

class TUIP3TuparasLaj : public TUIP3AsparasLaj {
  public:
    explicit TUIP3TuparasLaj(ui::TForm* owner);

    void RGAsparasClick();
};
