/*
 * Adds the sign-in and settings menus to the main window and opens what their items stand for.
 * Each item is a record kept inside its own click handler: window items go through OpenWindowItem,
 * which keeps at most one window per slot and reports errors in the item's manner, and dialog
 * items go through RunDialogItem, which runs a modal dialog. Both first pass CheckRight, which
 * compares levels and refreshes the settings. Every item is also entered in items_ by name, so
 * that MenuItem can find it. Login and StartWithoutLogin fill in the steps the base start-up
 * leaves open.
 */
#include "app/TKVL3Asetmenu.h"

#include <cxxabi.h>

#include <QMenu>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "app/TKVL3Login.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "platform/ui/Application.h"
#include "platform/vcl/EDatabaseError.h"
#include "settings/CodeTableWindows.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Hakemisto.h"
#include "settings/TUIA4Pakkentat.h"
#include "settings/TUIA4Tekstit.h"
#include "settings/TUIA4Toiminehto.h"
#include "settings/TUIA4Tositesar.h"
#include "settings/TUIA4Tulostus.h"
#include "settings/TUIA4Vakiot.h"
#include "settings/TUIA4Yritys.h"
#include "settings/TUIL3Numesarj.h"
#include "settings/TUIL4Alvkoodi.h"
#include "settings/TUIL4Kayttaja.h"
#include "settings/TUIL4Kptili.h"

namespace {

constexpr const char* kLoginsOffText =
    "Käyttäjärajoitukset eivät ole käytössä:\nkaikilla ohjelman käyttäjillä on kaikki oikeudet.";

// Takes the access-key mark out of a caption for use as a title: "Tili&kartta" becomes
// "Tilikartta".
std::string WithoutAmpersand(std::string text) {
    std::erase(text, '&');
    return text;
}

// Gives the dynamic type's name without its namespace, so std::runtime_error comes out as
// "runtime_error". If demangling fails, the raw name is used.
std::string ClassName(const std::exception& error) {
    int status = 0;
    const char* mangled = typeid(error).name();
    // The demangled name is allocated with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : mangled;
    if (const auto colon = text.rfind("::"); colon != std::string::npos) text.erase(0, colon + 2);
    return text;
}

void ShowPlain(const std::string& text) {
    ui::MessageBox(text, ui::kApplicationTitle, ui::MessageIcon::Error, {ui::Button::Ok}, ui::Button::Ok);
}

// The item's Catch value picks the form of the message. The database flag matters only for
// DatabaseTitled, where a database error gets message 13 with the title and others get the class
// name and text.
void ShowCaughtAs(const WindowMenuItem& item, const std::exception& error, bool database) {
    const std::string title = item.Title.empty() ? WithoutAmpersand(item.Caption) : item.Title;
    const std::string text = error.what();
    switch (item.Catch) {
        case MenuCatch::DatabaseTitled:
            if (database)
                ShowError(13, title + "\n" + text);
            else
                ShowPlain(ClassName(error) + " " + text);
            break;
        case MenuCatch::PlainNoEmpty:
            // An exception with an empty text shows nothing, so the opening ends without a
            // message.
            if (!text.empty()) ShowPlain(ClassName(error) + " " + text);
            break;
        case MenuCatch::Plain:
            ShowPlain(ClassName(error) + " " + text);
            break;
        case MenuCatch::Silent:
            break;
        case MenuCatch::Titled:
            ShowPlain(title + "\n" + text);
            break;
    }
}

// Rethrows the exception being handled to sort it by type, so it may be called only from within a
// catch block; elsewhere the bare throw would end the program.
void ShowCaught(const WindowMenuItem& item) {
    try {
        throw;
    } catch (const vcl::EDatabaseError& error) {
        ShowCaughtAs(item, error, true);
    } catch (const std::exception& error) {
        ShowCaughtAs(item, error, false);
    } catch (...) {
        if (item.Catch != MenuCatch::Silent) ShowPlain("Tuntematon virhe");
    }
}

// A code-table list of the settings menu: not a lookup, sorted as last chosen.
template <class List>
WindowMenuItem CodeList(const char* name, const char* caption, int level, int slot) {
    WindowMenuItem item{name, caption, level, slot, MenuCatch::PlainNoEmpty};
    item.Create = [](ui::TForm* owner) -> ui::TForm* {
        auto* list = ui::CreateForm<List>(owner, uint8_t(0));
        list->ApplySortOrder();
        return list;
    };
    return item;
}

// The arguments are copied when the menu is built, not when the item is clicked, so this suits
// only values that stay fixed.
template <class Dialog, class... Args>
std::function<void(ui::TForm*)> RunModally(Args... args) {
    return [=](ui::TForm* owner) {
        // The dialog has an owner, but the unique_ptr frees it as soon as ShowModal returns or
        // throws, so dialogs do not pile up under the main window.
        std::unique_ptr<Dialog> dialog(ui::CreateForm<Dialog>(owner, args...));
        dialog->ShowModal();
    };
}

}  // namespace

TKVL3Asetmenu::TKVL3Asetmenu(ui::TForm* owner) : TKVL3Appform(owner) {
    // The sign-in items come first in the File menu.
    MenuTLogin = MenuTiedosto->Add("&Kirjaudu");
    MenuTLogin->OnClick = [this](QObject*) { MenuTLoginClick(); };
    // Stays disabled until the Toimintaehdot dialog has been run, after which it follows
    // UserRestrictionsOn.
    MenuTLogin->SetEnabled(false);
    items_["MenuTLogin"] = MenuTLogin;
    MenuTKayttajat =
        AddWindowItem(MenuTiedosto, CodeList<TUIL4Kayttaja>("MenuTKayttajat", "K&äyttäjät", 0, 1));
    QMenu* file = MenuTiedosto->Menu();
    const QList<QAction*> actions = file->actions();
    // Move the two new items before "Sulje ikkunat".
    QAction* first = actions.front();
    // Both actions were added at the end. Putting each before the same first action keeps their
    // order: Kirjaudu, Käyttäjät, Sulje ikkunat, the separator, Lopeta.
    for (QAction* action : {MenuTLogin->Action(), MenuTKayttajat->Action()}) {
        file->removeAction(action);
        file->insertAction(first, action);
    }
    // The base class made these two items, so they are entered by hand for MenuItem to find.
    items_["MenuTSulje"] = MenuTSulje;
    items_["MenuTLopeta"] = MenuTLopeta;
    MenuAsetukset = MainMenu.Add("As&etukset");
    AddSettingsItems();
}

void TKVL3Asetmenu::AddSettingsItems() {
    ui::TMenuItem* menu = MenuAsetukset;
    // The user level is read at the click, because a login after the menu was built can change it.
    AddDialogItem(menu, {"MenuEYritys", "&Yritystiedot...", 1, [](ui::TForm* owner) {
                             RunModally<TUIA4Yritys>(CKVL3Istunto::Current().UserLevel())(owner);
                         }});
    AddDialogItem(menu, {"MenuEVakiot", "&Vakiotekijät...", 1, [](ui::TForm* owner) {
                             RunModally<TUIA4Vakiot>(CKVL3Istunto::Current().UserLevel())(owner);
                         }});
    AddDialogItem(menu, {"MenuEToiminehto", "&Toimintaehdot...", 2, RunModally<TUIA4Toiminehto>(),
                         [this] { MenuTLogin->SetEnabled(UserRestrictionsOn); }});
    AddDialogItem(menu, {"MenuETulostus", "T&ulostukset...", 2, RunModally<TUIA4Tulostus>()});
    AddDialogItem(menu, {"MenuETekstit", "T&ekstit...", 1, RunModally<TUIA4Tekstit>()});
    AddDialogItem(menu, {"MenuETossarj", "To&sitesarjat...", 1, RunModally<TUIA4Tositesar>()});
    AddDialogItem(menu, {"MenuEPakkent", "P&akolliset kentät...", 0, RunModally<TUIA4Pakkentat>()});
    AddDialogItem(menu, {"MenuEHakem", "&Hakemistot...", 0, RunModally<TUIA4Hakemisto>(0)});
    menu->AddSeparator();
    // The last two numbers are the required level and the child slot. Slots must differ between
    // items: with a shared slot, the second item would bring up the first one's window.
    AddWindowItem(menu, CodeList<TUIL4Maksehto>("MenuEMaksehto", "&Maksuehdot", 2, 3));
    AddWindowItem(menu, CodeList<TUIL4Toimtapa>("MenuEToimtapa", "T&oimitustavat", 2, 4));
    AddWindowItem(menu, CodeList<TUIL4Toimehto>("MenuEToimehto", "To&imitusehdot", 2, 5));
    AddWindowItem(menu, CodeList<TUIL4Valuutta>("MenuEValuutta", "Valuuttaku&rssit", 2, 8));
    AddWindowItem(menu, CodeList<TUIL4Kptili>("MenuETilikart", "Tili&kartta", 1, 7));
    AddWindowItem(menu, CodeList<TUIL4Alvkoodi>("MenuEAlvkoodi", "Alvkoo&dit", 0, 6));
    WindowMenuItem series{"MenuENumesarj", "&Numerosarjat", 1, 2, MenuCatch::PlainNoEmpty};
    series.Create = [](ui::TForm* owner) -> ui::TForm* {
        auto* list = ui::CreateForm<TUIL3Numesarj>(owner);
        list->OpenList();
        return list;
    };
    AddWindowItem(menu, series);
}

ui::TMenuItem* TKVL3Asetmenu::AddWindowItem(ui::TMenuItem* menu, WindowMenuItem item) {
    ui::TMenuItem* added = menu->Add(item.Caption);
    items_[item.Name] = added;
    // The record moves into the handler and lives as long as it does. The caption and name have to
    // be read before this line, since item is empty of them afterwards.
    added->OnClick = [this, item = std::move(item)](QObject*) { OpenWindowItem(item); };
    return added;
}

ui::TMenuItem* TKVL3Asetmenu::AddDialogItem(ui::TMenuItem* menu, DialogMenuItem item) {
    ui::TMenuItem* added = menu->Add(item.Caption);
    items_[item.Name] = added;
    added->OnClick = [this, item = std::move(item)](QObject*) { RunDialogItem(item); };
    return added;
}

void TKVL3Asetmenu::RunDialogItem(const DialogMenuItem& item) {
    if (!CheckRight(item.Level)) return;
    // After runs from a destructor, so it follows the dialog even when Run throws, but not when
    // the right was refused. It must not throw itself, as an exception leaving a destructor ends
    // the program.
    struct After {
        const std::function<void()>& run;
        ~After() {
            if (run) run();
        }
    } after{item.After};
    item.Run(this);
}

ui::TMenuItem* TKVL3Asetmenu::MenuItem(const std::string& name) const {
    const auto found = items_.find(name);
    return found == items_.end() ? nullptr : found->second;
}

// Opens the item's window or brings the one in its slot to the front. Errors inside the try block
// are shown here and go no further; the bank account check throws to the caller.
void TKVL3Asetmenu::OpenWindowItem(const WindowMenuItem& item) {
    if (!CheckRight(item.Level)) return;
    // Outside the item's error handling: the message is the guard's own, and a
    // window already open stays as it is.
    if (item.Bank && !BankAccountsComplete()) throw std::runtime_error(kBankAccountsIncompleteText);
    try {
        bool created = false;
        if (ChildAt(item.Slot) == nullptr) {
            ui::TForm* made = item.Create(this);
            // A Create that returns null opens nothing, without a message, and the slot stays
            // empty.
            if (made == nullptr) return;
            // The window goes into its slot before it is shown, so a failure in Show or Shown can
            // free it by slot number.
            SetChildAt(item.Slot, made);
            created = true;
        }
        ui::TForm* window = ChildAt(item.Slot);
        window->Show();
        window->raise();
        window->activateWindow();
        // Shown can turn the window down by returning false, and it is freed at once, whether it
        // is new or was open before.
        if (item.Shown && !item.Shown(*window, created)) FreeChild(item.Slot);
    } catch (...) {
        ShowCaught(item);
        // Frees whatever the slot holds, a window from an earlier click included. If Create threw,
        // the slot is empty and nothing happens.
        FreeChild(item.Slot);
    }
}

void TKVL3Asetmenu::FreeChild(int slot) {
    delete ChildAt(slot);
    SetChildAt(slot, nullptr);
}

bool TKVL3Asetmenu::CheckRight(int required) {
    // Lower numbers mean wider rights. A user at level 1 may open an item that requires 1 or 2,
    // but one that requires 0 is refused, since 0 < 1.
    if (required < CKVL3Istunto::Current().UserLevel()) {
        ShowInfo(4, "");
        return false;
    }
    // Runs after the right is granted and before the item does, so each window or dialog starts
    // from reloaded settings if they have changed.
    ReloadDbSettingsIfChanged();
    return true;
}

int TKVL3Asetmenu::Login() {
    const int result = RunLogin(this);
    // The name is refreshed whatever the result, so the status bar shows the session's user after
    // a failed login too.
    ShowUserName();
    return result;
}

void TKVL3Asetmenu::StartWithoutLogin() {
    TKVL3Appform::StartWithoutLogin();
    // Everyone has every right: whoever starts the program should know.
    ShowInfo(0, kLoginsOffText);
}

void TKVL3Asetmenu::MenuTLoginClick() {
    // The result is dropped: a failed login from the menu leaves the program open, while one at
    // the first activation closes it.
    Login();
}

void TKVL3Asetmenu::ShowUserName() {
    StatusBar->SetSimpleText(CKVL3Istunto::Current().UserName());
}
