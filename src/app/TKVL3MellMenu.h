// The main window's tool bar, built from the tool-bar table (MenuTable.h): a
// button runs exactly its menu item's handler and is shown only while that
// item is. GUI thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/TKVL3Qrvmenu.h"

class TKVL3MellMenu : public TKVL3Qrvmenu {
  public:
    explicit TKVL3MellMenu(ui::TForm* owner = nullptr);

    void UpdateMenuVisibility() override;
    // The button of that name, or null.
    ui::TToolButton* ToolButton(const std::string& name) const;

    ui::TToolBar* TyokaluRivi;
    ui::TToolButton* TBSulje;
    ui::TToolButton* TBLopeta;

  private:
    void UpdateToolBar();

    std::map<std::string, ui::TToolButton*> buttons_;
    // In the bar's order; a null button stands for a separator.
    std::vector<std::pair<ui::TToolButton*, QAction*>> bar_;
};
