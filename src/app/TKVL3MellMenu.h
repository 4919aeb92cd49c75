// The main window's tool bar; the offer, purchasing and supplier menus of the
// later windows are added here. GUI thread only.
#pragma once

#include "app/TKVL3Qrvmenu.h"

class TKVL3MellMenu : public TKVL3Qrvmenu {
  public:
    explicit TKVL3MellMenu(ui::TForm* owner = nullptr);

    ui::TToolBar* TyokaluRivi;
    ui::TToolButton* TBSulje;
    ui::TToolButton* TBLopeta;
};
