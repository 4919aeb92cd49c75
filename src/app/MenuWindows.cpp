#include "app/MenuWindows.h"

MenuWindows& MenuWindows::Instance() {
    static MenuWindows windows;
    return windows;
}

void MenuWindows::Register(const std::string& itemName, Creator create) {
    creators_[itemName] = std::move(create);
}

const MenuWindows::Creator* MenuWindows::Find(const std::string& itemName) const {
    const auto found = creators_.find(itemName);
    return found == creators_.end() ? nullptr : &found->second;
}

std::vector<std::string> MenuWindows::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, creator] : creators_) names.push_back(name);
    return names;
}

void RegisterMenuWindows() {
    static const bool registered = [] {
        MenuWindows& windows = MenuWindows::Instance();
        RegisterPartiesMenuWindows(windows);
        RegisterProductsMenuWindows(windows);
        RegisterSalesMenuWindows(windows);
        RegisterTillMenuWindows(windows);
        RegisterOffersMenuWindows(windows);
        RegisterPurchasingMenuWindows(windows);
        RegisterFinanceMenuWindows(windows);
        RegisterEdocsMenuWindows(windows);
        RegisterReportsMenuWindows(windows);
        return true;
    }();
    (void)registered;
}
