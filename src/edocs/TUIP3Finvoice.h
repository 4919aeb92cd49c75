// "Finvoice lisätiedot": the six Finvoice 3.0 texts of a sales order header,
// edited in a modal OK dialog; OK writes them back into the header (the
// caller saves the order). Each field takes at most as many characters as
// its column in the Finvoice 3.0 texts table holds. GUI thread.
#pragma once

#include "forms/TKVL3OK.h"

class COB1Myyntila;

class TUIP3Finvoice : public TKVL3OK {
  public:
    TUIP3Finvoice(ui::TForm* owner, COB1Myyntila* order);

    // OK: the six texts into the order.
    void ButtonOkClick();

    ui::TEntryField* EditTyomaatunniste;
    ui::TEntryField* EditLuokituskoodi;
    ui::TEntryField* EditLuokitusteksti;
    ui::TEntryField* EditOstajanviite;
    ui::TEntryField* EditTiliointiviite;
    ui::TEntryField* EditKilpailutus;

  private:
    COB1Myyntila* order_;
};
