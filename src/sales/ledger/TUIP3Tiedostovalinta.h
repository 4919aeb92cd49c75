// "Valitse tiedosto": a file to read, typed or picked from the folder the caller
// starts it in. GUI thread only.
#pragma once

#include <string>

#include "forms/TKVL3OK.h"

class TUIP3Tiedostovalinta : public TKVL3OK {
  public:
    TUIP3Tiedostovalinta(ui::TForm* owner, const std::string& title);

    ui::TLabel* LblOtsikko;
    ui::TEntryField* FileName;
    ui::TButton* BtnSelaa;

    void SetInitialDir(const std::string& folder) { initialDir_ = folder; }
    void BtnSelaaClick();

  private:
    std::string initialDir_;
};
