// The main window's menus of the product areas as one table: the sales,
// receivables, stock, customer, staff, purchasing, purchase-ledger, supplier
// and report menus, the item added to the settings menu, and the tool bar.
//
// Entries stand in their menu order; an entry belongs to the menu or submenu
// named by Parent (empty: the menu bar; the menu bar's own menus follow the
// settings menu). A window entry opens the window registered under its Name in
// MenuWindows into its child slot; a dialog entry runs the registered dialog
// modally. An entry whose window is not registered is not shown, nor is its
// tool button, a submenu without a shown entry, or an entry marked Hidden.
#pragma once

#include <string>
#include <vector>

#include "app/TKVL3Asetmenu.h"

enum class MenuEntryKind {
    Menu,  // a menu or submenu
    Separator,
    Window,   // a window into its slot
    Dialog,   // a modal dialog, no slot
    Nothing,  // an item that does nothing (always hidden)
};

inline constexpr int kNoMenuSlot = -1;

struct MenuEntry {
    MenuEntryKind Kind = MenuEntryKind::Separator;
    const char* Name = "";    // component name; may be empty for a separator
    const char* Parent = "";  // component name of the menu it belongs to
    const char* Caption = "";
    int Level = 0;  // the rights level passed to the rights check
    int Slot = kNoMenuSlot;
    MenuCatch Catch = MenuCatch::DatabaseTitled;
    const char* Title = "";  // for the error message; empty: the caption without "&"
    bool Bank = false;       // needs the company's bank accounts complete
    bool Hidden = false;     // never shown in the main window
};

struct ToolButtonEntry {
    const char* Name = "";  // empty: a separator
    const char* Caption = "";
    const char* Hint = "";
    int Image = 0;          // in the standard image list
    const char* Item = "";  // the menu item whose handler the button runs
};

const std::vector<MenuEntry>& ProductMenuTable();
const std::vector<ToolButtonEntry>& ToolBarTable();
// The entry of that name, or null.
const MenuEntry* FindMenuEntry(const std::string& name);

// What is wrong with the table's slots: a window entry without a slot in
// 0 to kChildSlots - 1, or two items of the main window sharing a slot
// (settingsSlots are those of the items outside the table). Empty when sound.
std::vector<std::string> CheckMenuSlots(const std::vector<int>& settingsSlots);

// The names of the window and dialog entries that are shown once their window
// is registered, and of those whose window is not registered yet.
std::vector<std::string> OpeningMenuItems();
std::vector<std::string> MenuItemsWithoutWindow();

// The preset of the received e-invoice dialog's file field: the e-invoice
// directory and "*.xml".
std::string ReceivedEInvoicePattern();
