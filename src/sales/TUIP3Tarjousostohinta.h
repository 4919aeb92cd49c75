// The purchase (cost) price of one offer row. OK writes the field into the
// row's KATEHINTA; cancel leaves the row as it was.
#pragma once

#include "forms/TKVL3OK.h"

class DO3Myyntirivi;

class TUIP3Tarjousostohinta : public TKVL3OK {
  public:
    // The row stays the caller's and must outlive the dialog.
    TUIP3Tarjousostohinta(ui::TForm* owner, DO3Myyntirivi& row);

    void ButtonOkClick();

    ui::TEntryField* NumOstohinta;

  private:
    DO3Myyntirivi& row_;
};
