// The main window's start-up steps: the settings (INI file, company database,
// company settings), the older generation's configuration and the VAT codes.
// The product menus are built here from the menu table (MenuTable.h), each
// item run by MenuClick: the rights check, the bank-account guard where the
// item has it, then its registered window made into its empty slot or the
// open one shown again. GUI thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/TKVL3Asetmenu.h"

struct MenuEntry;

class TKVL3Qrvmenu : public TKVL3Asetmenu {
  public:
    explicit TKVL3Qrvmenu(ui::TForm* owner = nullptr);

    // Runs the table's item of that name as its click does (a tool button
    // runs it even when the item is not shown; an item without a registered
    // window does nothing).
    void MenuClick(const std::string& itemName);
    // Shows the items whose windows are registered (and the menus holding
    // them), hides the others. The constructor does it once.
    virtual void UpdateMenuVisibility();

  protected:
    int ReadSettings() override;
    int PrepareBde() override;
    int LoadVatCodes() override;

  private:
    void BuildProductMenus();
    std::vector<std::pair<const MenuEntry*, ui::TMenuItem*>> productItems_;
};

// The company settings load of the start-up: when the data directory is
// missing it first offers a new company there; then opens the session's
// database and loads every settings group. 0 loaded, 1 failed (shown).
int LoadCompanyAtStartup();
