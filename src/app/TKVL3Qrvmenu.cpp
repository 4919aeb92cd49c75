/*
 * Builds the product menus from the menu table and carries out the start-up steps for settings,
 * database and VAT codes. The constructor registers the windows first, then makes the items, then
 * decides which of them show. A click carries just the item's name; MenuClick finds the table row
 * and the registered creator by it and passes a freshly filled item to the base class to run. The
 * start-up steps return 0 to go on and 1 for failure.
 */
#include "app/TKVL3Qrvmenu.h"

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "app/MenuTable.h"
#include "app/MenuWindows.h"
#include "app/TNewCompanyDialog.h"
#include "common/Ckvl3setup.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/CS4Transaction.h"
#include "data/QO4Dao.h"
#include "data/TO4Alvkoodi.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Hakemisto.h"

namespace {

constexpr int kVatCodeTableId = 1;

// An empty path counts as missing, and the error_code form makes a failed lookup give false
// instead of throwing.
bool CompanyDataDirectoryExists() {
    std::error_code ignored;
    return !SalesDataDir.empty() && std::filesystem::is_directory(SalesDataDir, ignored);
}

}  // namespace

int LoadCompanyAtStartup() {
    if (!CompanyDataDirectoryExists()) OfferNewCompany(SalesDataDir);
    // Looked up again because the offer may have been declined or have failed. Without a directory
    // the database is not opened here, and the result is that of LoadAllDbSettings.
    if (CompanyDataDirectoryExists()) {
        try {
            CKVL3Istunto::Current().Database();
        } catch (const std::exception& error) {
            ShowError(13, error.what());
            return 1;
        }
    }
    return LoadAllDbSettings();
}

TKVL3Qrvmenu::TKVL3Qrvmenu(ui::TForm* owner) : TKVL3Asetmenu(owner) {
    RegisterMenuWindows();
    BuildProductMenus();
    // Named with its class because a constructor does not reach a derived override; TKVL3MellMenu
    // updates its tool bar in its own constructor.
    TKVL3Qrvmenu::UpdateMenuVisibility();
}

void TKVL3Qrvmenu::BuildProductMenus() {
    // Starts with the settings menu the base class made, so table rows can hang under it. Other
    // parents are added as their rows are met: a menu's row must come before its children, or at()
    // throws.
    std::map<std::string, ui::TMenuItem*> menus{{"MenuAsetukset", MenuAsetukset}};
    for (const MenuEntry& entry : ProductMenuTable()) {
        ui::TMenuItem* item = nullptr;
        if (*entry.Parent == '\0')
            item = MainMenu.Add(entry.Caption);
        else
            item = menus.at(entry.Parent)->Add(entry.Caption);
        if (entry.Kind == MenuEntryKind::Menu) menus[entry.Name] = item;
        if (*entry.Name != '\0') NameItem(entry.Name, item);
        if (entry.Kind == MenuEntryKind::Window || entry.Kind == MenuEntryKind::Dialog) {
            const std::string name = entry.Name;
            item->OnClick = [this, name](QObject*) { MenuClick(name); };
        }
        // Keeps the address of the table's row, so the table must outlive the window and not move.
        productItems_.emplace_back(&entry, item);
    }
}

void TKVL3Qrvmenu::UpdateMenuVisibility() {
    // Children follow their menu in the table: walking backwards, every menu
    // knows whether it holds a shown item before its own turn comes.
    std::map<std::string, bool> holdsShown;
    // Take a menu with rows A, separator, B, where just B has a window: B shows and marks the
    // menu, the separator shows, A hides, and the menu, met last, shows. Without B's window
    // nothing marks the menu and it hides, since a separator does not count.
    for (auto it = productItems_.rbegin(); it != productItems_.rend(); ++it) {
        const MenuEntry& entry = *it->first;
        bool visible = !entry.Hidden;
        switch (entry.Kind) {
            case MenuEntryKind::Menu:
                visible = visible && holdsShown[entry.Name];
                break;
            case MenuEntryKind::Window:
            case MenuEntryKind::Dialog:
                visible = visible && MenuWindows::Instance().Find(entry.Name) != nullptr;
                break;
            case MenuEntryKind::Nothing:
                visible = false;
                break;
            case MenuEntryKind::Separator:
                break;
        }
        it->second->SetVisible(visible);
        if (visible && entry.Kind != MenuEntryKind::Separator) holdsShown[entry.Parent] = true;
    }
}

void TKVL3Qrvmenu::MenuClick(const std::string& itemName) {
    const MenuEntry* entry = FindMenuEntry(itemName);
    if (entry == nullptr) return;
    const MenuWindows& windows = MenuWindows::Instance();
    const MenuWindows::Creator* create = windows.Find(itemName);
    // No registered window, nothing to do; a tool button can come here for an item that is hidden.
    if (create == nullptr) return;
    if (entry->Kind == MenuEntryKind::Window) {
        WindowMenuItem item;
        item.Name = entry->Name;
        item.Caption = entry->Caption;
        item.Level = entry->Level;
        item.Slot = entry->Slot;
        item.Catch = entry->Catch;
        item.Title = entry->Title;
        item.Create = *create;
        if (const MenuWindows::Shown* shown = windows.FindShown(itemName)) item.Shown = *shown;
        item.Bank = entry->Bank;
        OpenWindowItem(item);
    } else if (entry->Kind == MenuEntryKind::Dialog) {
        DialogMenuItem item;
        item.Name = entry->Name;
        item.Caption = entry->Caption;
        item.Level = entry->Level;
        // The accepted handler runs after OK while the dialog still exists, so it can read the
        // fields; unique_ptr frees the dialog afterwards, also when the handler throws.
        item.Run = [create = *create, itemName](ui::TForm* owner) {
            std::unique_ptr<ui::TForm> dialog(create(owner));
            if (dialog == nullptr || dialog->ShowModal() != ui::mrOk) return;
            if (const MenuWindows::Accepted* accepted = MenuWindows::Instance().FindAccepted(itemName))
                (*accepted)(*dialog);
        };
        RunDialogItem(item);
    }
}

int TKVL3Qrvmenu::ReadSettings() {
    // Set before ReadIniSettings, so that the loader is in place when the settings are read.
    SetDbSettingsLoader(&LoadCompanyAtStartup);
    // Starts as failure, so an exception leads to the directory dialog just as a failed read does.
    int result = 1;
    try {
        result = ReadIniSettings(true);
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
    if (result != 0) {
        std::unique_ptr<TUIA4Hakemisto> dialog(ui::CreateForm<TUIA4Hakemisto>(this, 1));
        dialog->ShowModal();
        // Start-up fails even when the dialog was accepted: the settings are not read again here.
        return 1;
    }
    MenuTLogin->SetEnabled(UserRestrictionsOn);
    return 0;
}

int TKVL3Qrvmenu::PrepareBde() {
    CKVL3Istunto& session = CKVL3Istunto::Current();
    if (session.EnsureLocalShare() == 1) {
        ShowError(29, "");
        return 1;
    }
    session.PrepareBdeAliases();
    return 0;
}

int TKVL3Qrvmenu::LoadVatCodes() {
    TO4Transaction* transaction = nullptr;
    try {
        transaction = CS4Transaction::Instance().Get(kVatCodeTableId);
    } catch (...) {
        ShowError(20, "");
        return 1;
    }
    int result = 1;
    // Closes the table on every way out below, also when CheckVatCodes throws.
    struct CloseTable {
        TO4Transaction* transaction;
        ~CloseTable() {
            if (transaction != nullptr && transaction->Dao() != nullptr) transaction->Dao()->CloseTable();
        }
    } closer{transaction};
    // A null transaction or one of another type leaves the result at 1.
    if (auto* vatCodes = dynamic_cast<TO4Alvkoodi*>(transaction)) result = vatCodes->CheckVatCodes();
    return result;
}
