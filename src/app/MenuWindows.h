// The windows that the main window's menu items open, registered by item name
// by the areas that own them. The menu table names every item; an item is shown
// only when its window is registered here, so no item ever does nothing.
//
// Each area registers its windows in its own function (one file per area in
// app/, the only layer that may include the areas' window headers); the main
// window calls RegisterMenuWindows() once before it builds its menus.
//
// Besides the creator an item may have:
// - Shown: what follows every show of its window (created tells whether this
//   click made it); false frees the window again without a message (a cancelled
//   computation). Exceptions are shown by the item's error handling.
// - Accepted: for a modal dialog, what runs when the dialog ends with OK.
// GUI thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ui {
class TForm;
}

class MenuWindows {
  public:
    // Makes the item's window owned by the main window; null when the window
    // refused to open (it has told the user why).
    using Creator = std::function<ui::TForm*(ui::TForm* owner)>;
    using Shown = std::function<bool(ui::TForm& window, bool created)>;
    using Accepted = std::function<void(ui::TForm& dialog)>;

    static MenuWindows& Instance();

    // A second registration of one name replaces the first.
    void Register(const std::string& itemName, Creator create);
    void RegisterShown(const std::string& itemName, Shown shown);
    void RegisterAccepted(const std::string& itemName, Accepted accepted);
    // Forgets everything registered under the name (tests put back what they replaced).
    void Unregister(const std::string& itemName);

    // Null when the item's window is not registered.
    const Creator* Find(const std::string& itemName) const;
    const Shown* FindShown(const std::string& itemName) const;
    const Accepted* FindAccepted(const std::string& itemName) const;
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, Creator> creators_;
    std::map<std::string, Shown> shown_;
    std::map<std::string, Accepted> accepted_;
};

// Each area's registrations.
void RegisterPartiesMenuWindows(MenuWindows& windows);
void RegisterPrintingMenuWindows(MenuWindows& windows);
void RegisterProductsMenuWindows(MenuWindows& windows);
void RegisterSalesMenuWindows(MenuWindows& windows);
void RegisterTillMenuWindows(MenuWindows& windows);
void RegisterOffersMenuWindows(MenuWindows& windows);
void RegisterPurchasingMenuWindows(MenuWindows& windows);
void RegisterFinanceMenuWindows(MenuWindows& windows);
void RegisterEdocsMenuWindows(MenuWindows& windows);
void RegisterReportsMenuWindows(MenuWindows& windows);
void RegisterLedgerMenuWindows(MenuWindows& windows);

// All areas' registrations, once per process.
void RegisterMenuWindows();
