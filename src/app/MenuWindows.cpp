/*
 * Keeps three separate maps under the same item names, so an item can have a creator with or
 * without the two follow-up functions. RegisterMenuWindows fills the one shared instance by
 * handing it to the areas' functions in turn, and the three finders then read from it. Filling has
 * to come first, because a name not yet registered is found as null.
 */
#include "app/MenuWindows.h"

MenuWindows& MenuWindows::Instance() {
    static MenuWindows windows;
    return windows;
}

void MenuWindows::Register(const std::string& itemName, Creator create) {
    creators_[itemName] = std::move(create);
}

void MenuWindows::RegisterShown(const std::string& itemName, Shown shown) {
    shown_[itemName] = std::move(shown);
}

void MenuWindows::RegisterAccepted(const std::string& itemName, Accepted accepted) {
    accepted_[itemName] = std::move(accepted);
}

void MenuWindows::Unregister(const std::string& itemName) {
    creators_.erase(itemName);
    shown_.erase(itemName);
    accepted_.erase(itemName);
}

namespace {

// The pointer leads into the map itself, not to a copy. A later registration under the same name
// changes what it points to, and Unregister leaves it dangling, so look the entry up again instead
// of keeping it.
template <class Map>
const typename Map::mapped_type* FindMenuWindowEntry(const Map& map, const std::string& itemName) {
    const auto found = map.find(itemName);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

const MenuWindows::Creator* MenuWindows::Find(const std::string& itemName) const {
    return FindMenuWindowEntry(creators_, itemName);
}

const MenuWindows::Shown* MenuWindows::FindShown(const std::string& itemName) const {
    return FindMenuWindowEntry(shown_, itemName);
}

const MenuWindows::Accepted* MenuWindows::FindAccepted(const std::string& itemName) const {
    return FindMenuWindowEntry(accepted_, itemName);
}

// Names come out in alphabetical order, from the creators alone; a name with just a Shown or
// Accepted function is not among them.
std::vector<std::string> MenuWindows::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, creator] : creators_) names.push_back(name);
    return names;
}

void RegisterMenuWindows() {
    // The static's initialiser runs the areas once. A second call changes nothing, so a
    // registration replaced afterwards stays replaced.
    static const bool registered = [] {
        MenuWindows& windows = MenuWindows::Instance();
        RegisterPartiesMenuWindows(windows);
        RegisterPrintingMenuWindows(windows);
        RegisterProductsMenuWindows(windows);
        RegisterSalesMenuWindows(windows);
        RegisterTillMenuWindows(windows);
        RegisterOffersMenuWindows(windows);
        RegisterPurchasingMenuWindows(windows);
        RegisterFinanceMenuWindows(windows);
        RegisterEdocsMenuWindows(windows);
        RegisterReportsMenuWindows(windows);
        RegisterLedgerMenuWindows(windows);
        return true;
    }();
    (void)registered;
}
