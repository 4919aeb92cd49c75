// The project and cost centre of an order, purchase order or offer. The
// caller takes EditProjekti and EditKustpaikka over when the dialog closes
// with OK.
#pragma once

#include <string>

#include "forms/TKVL3OK.h"

class TUIP3TilausProjekti : public TKVL3OK {
  public:
    TUIP3TilausProjekti(ui::TForm* owner, const std::string& project, const std::string& costCentre);

    ui::TEntryField* EditProjekti;
    ui::TEntryField* EditKustpaikka;
};
