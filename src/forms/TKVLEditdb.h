// The record editor of the oldest window generation: the QDB generation's editor
// (save, next, previous, the close question; TKVL3Editdb) with no record object of the
// list's, the Enter-as-Tab choice given by the caller, and SBPopup for the popup
// button. The owner list writes the editor's fields into its table itself.
// GUI thread only.
#pragma once

#include "forms/TKVL3Editdb.h"

class TKVLEditdb : public TKVL3Editdb {
  public:
    TKVLEditdb(ui::TForm* owner, uint8_t enterAsTab, uint8_t addFlag);

    ui::TButton* SBPopup;

    void SBPopupClick(QObject* sender) { BtnPopupClick(sender); }
};
