// The main window's sign-in and settings: the File menu's "Kirjaudu" and
// "Käyttäjät", the settings menu, the login step and the rights check every
// menu command passes.
//
// Menu items are registered, not written out one by one: AddWindowItem makes
// an item that, after the rights check, opens its window into its slot (or
// shows the one already there); AddDialogItem one that runs a modal dialog.
// Later menus add their items the same way. GUI thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "app/TKVL3Appform.h"

// How an item shows an exception of its window's making.
enum class MenuCatch {
    DatabaseTitled,  // a database error under the item's title; others with their class name
    PlainNoEmpty,    // class name and text; nothing for an empty text
    Plain,           // class name and text, also for an empty text
    Silent,          // nothing
    Titled,          // the item's title, a line break and the text, without the class name
};

struct WindowMenuItem {
    WindowMenuItem() = default;
    WindowMenuItem(std::string name, std::string caption, int level, int slot,
                   MenuCatch handling = MenuCatch::DatabaseTitled, std::string title = {})
        : Name(std::move(name)),
          Caption(std::move(caption)),
          Level(level),
          Slot(slot),
          Catch(handling),
          Title(std::move(title)) {}

    std::string Name;     // the item's component name, e.g. "MenuEAlvkoodi"
    std::string Caption;  // with its "&"
    int Level = 0;        // the rights level the item asks for
    int Slot = 0;
    MenuCatch Catch = MenuCatch::DatabaseTitled;
    std::string Title;  // for a database error; empty: the caption without "&"
    // Null: the window refused to open and has told the user.
    std::function<ui::TForm*(ui::TForm* owner)> Create;
    // After each show; created when this click made the window. False frees
    // the window again without a message.
    std::function<bool(ui::TForm& window, bool created)> Shown;
    // The company's bank accounts must be complete (checked after the rights,
    // before anything is opened or shown).
    bool Bank = false;
};

struct DialogMenuItem {
    DialogMenuItem() = default;
    DialogMenuItem(std::string name, std::string caption, int level,
                   std::function<void(ui::TForm* owner)> run, std::function<void()> after = {})
        : Name(std::move(name)),
          Caption(std::move(caption)),
          Level(level),
          Run(std::move(run)),
          After(std::move(after)) {}

    std::string Name;
    std::string Caption;
    int Level = 0;
    // Makes, runs modally and frees the dialog.
    std::function<void(ui::TForm* owner)> Run;
    // After the dialog, also when it raised.
    std::function<void()> After;
};

class TKVL3Asetmenu : public TKVL3Appform {
  public:
    explicit TKVL3Asetmenu(ui::TForm* owner = nullptr);

    // True when the signed-in user may use an item of this level; reloads the
    // company settings when another workstation has saved them. False after
    // telling the user.
    bool CheckRight(int required);

    ui::TMenuItem* AddWindowItem(ui::TMenuItem* menu, WindowMenuItem item);
    ui::TMenuItem* AddDialogItem(ui::TMenuItem* menu, DialogMenuItem item);
    // Runs a dialog item as its click does.
    void RunDialogItem(const DialogMenuItem& item);
    // A registered item by its name; null when none.
    ui::TMenuItem* MenuItem(const std::string& name) const;
    // Opens a registered window item as its click does.
    void OpenWindowItem(const WindowMenuItem& item);
    // Frees the window in the slot, if any, and empties the slot.
    void FreeChild(int slot);

    void MenuTLoginClick();
    // Shows the signed-in user's name in the status bar.
    void ShowUserName();

    ui::TMenuItem* MenuTLogin;
    ui::TMenuItem* MenuTKayttajat;
    ui::TMenuItem* MenuAsetukset;

  protected:
    int Login() override;
    void StartWithoutLogin() override;

  protected:
    // Makes an item known by its name (MenuItem finds it).
    void NameItem(const std::string& name, ui::TMenuItem* item) { items_[name] = item; }

  private:
    void AddSettingsItems();
    std::map<std::string, ui::TMenuItem*> items_;
};
