// The main window's start-up steps: the settings (INI file, company database,
// company settings), the older generation's configuration and the VAT codes.
// The product menus of the later windows are added here. GUI thread only.
#pragma once

#include "app/TKVL3Asetmenu.h"

class TKVL3Qrvmenu : public TKVL3Asetmenu {
  public:
    explicit TKVL3Qrvmenu(ui::TForm* owner = nullptr);

  protected:
    int ReadSettings() override;
    int PrepareBde() override;
    int LoadVatCodes() override;
};

// The company settings load of the start-up: when the data directory is
// missing it first offers a new company there; then opens the session's
// database and loads every settings group. 0 loaded, 1 failed (shown).
int LoadCompanyAtStartup();
