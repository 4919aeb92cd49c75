// The main window's menu table over test windows: rights, slots, the second
// click, the bank-account guard, error handling, items shown only with a
// registered window, the tool bar, screenshots of the menus, and the list of
// items still waiting for their real windows.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>

#include "ProgramStart.h"
#include "app/MenuTable.h"
#include "app/MenuWindows.h"
#include "common/Ckvl3lib.h"
#include "data/DO3Kayttaja.h"
#include "platform/ui/FindChildren.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/EDatabaseError.h"

namespace shelltest {
namespace {

// Checks the main window's menu by clicking its items and looking at the slots, the messages and
// the number of windows made. The fixture saves the global window registry and the bank accounts
// before each test and puts them back afterwards, so a test may replace both. Most tests call
// RegisterTestWindows, which gives the opening items plain windows that count their creation; the
// last ones keep the real registrations. Windows report their closing by a message to their owner,
// so a slot empties only once events have been processed.
constexpr const char* kRefusedText = "Ei käyttöoikeuksia.";

// Stands for an item's window: tells its slot to the owner when it closes, as
// the program's windows do.
class MenuTestWindow : public ui::TForm {
  public:
    MenuTestWindow(ui::TForm* owner, const std::string& name, int slot) : ui::TForm(owner) {
        SetCaption(name);
        OnClose = [this, slot](ui::TForm*, ui::TCloseAction&) {
            // The message is posted, not sent, so Close returns while the window still holds its
            // slot. The test of stale close messages depends on that gap.
            ui::PostMessage(Owner(), ui::kMsgChildClosed, slot, 0);
        };
    }
};

// What one item had registered before the test. Create only tells whether there was a creator at
// all; the copy is what gets registered again, because the pointer leads into the registry that
// the tests change. Shown and Accepted need no such flag, as an empty function already means there
// was none.
struct SavedRegistration {
    const MenuWindows::Creator* Create = nullptr;
    MenuWindows::Creator CreateCopy;
    MenuWindows::Shown Shown;
    MenuWindows::Accepted Accepted;
};

class MenuTable : public ProgramStart {
  protected:
    void SetUp() override {
        ProgramStart::SetUp();
        // The real windows are registered before the snapshot is taken, so TearDown brings them
        // back and not whatever an earlier test left behind.
        RegisterMenuWindows();
        savedBanks_.assign(std::begin(BankAccounts), std::end(BankAccounts));
        for (const std::string& name : OpeningMenuItems()) {
            MenuWindows& windows = MenuWindows::Instance();
            SavedRegistration saved;
            if (const auto* create = windows.Find(name)) {
                saved.Create = create;
                saved.CreateCopy = *create;
            }
            if (const auto* shown = windows.FindShown(name)) saved.Shown = *shown;
            if (const auto* accepted = windows.FindAccepted(name)) saved.Accepted = *accepted;
            saved_[name] = saved;
        }
    }

    void TearDown() override {
        // The base class finishes first, while the test's registrations are still in place; the
        // registry is changed back only after that.
        ProgramStart::TearDown();
        MenuWindows& windows = MenuWindows::Instance();
        for (const auto& [name, saved] : saved_) {
            // The test's creator is removed even when nothing was saved for the item, so an item
            // that had no window before the test has none after it.
            windows.Unregister(name);
            if (saved.Create != nullptr) windows.Register(name, saved.CreateCopy);
            if (saved.Shown) windows.RegisterShown(name, saved.Shown);
            if (saved.Accepted) windows.RegisterAccepted(name, saved.Accepted);
        }
        std::copy(savedBanks_.begin(), savedBanks_.end(), std::begin(BankAccounts));
    }

    // A test window for every item that opens one, counting what it makes.
    void RegisterTestWindows() {
        for (const MenuEntry& entry : ProductMenuTable()) {
            // Entries of other kinds open nothing and get no creator. Hidden items do get one,
            // which lets a test show that they stay hidden even so.
            if (entry.Kind != MenuEntryKind::Window && entry.Kind != MenuEntryKind::Dialog) continue;
            const std::string name = entry.Name;
            const int slot = entry.Slot;
            MenuWindows::Instance().Unregister(name);
            // Name and slot are captured by value because the creator outlives this loop. It also
            // holds the fixture through this, so TearDown has to replace it before the fixture
            // goes away.
            MenuWindows::Instance().Register(name, [this, name, slot](ui::TForm* owner) -> ui::TForm* {
                ++made_[name];
                return new MenuTestWindow(owner, name, slot);
            });
            // Only dialogs get an accepted handler; its count shows whether the item acted on the
            // user's OK.
            if (entry.Kind == MenuEntryKind::Dialog)
                MenuWindows::Instance().RegisterAccepted(name,
                                                         [this, name](ui::TForm&) { ++accepted_[name]; });
        }
    }

    static void SetBankAccountsComplete(bool complete) {
        // All accounts are cleared first, so the result does not depend on earlier calls. For the
        // complete state the first account alone is filled in, with both its codes.
        for (BankAccountSetting& account : BankAccounts) account = BankAccountSetting{};
        if (complete) {
            BankAccounts[0].Bic = "NDEAFIHH";
            BankAccounts[0].Iban = "FI2112345600000785";
        }
    }

    // A lower number means more rights: an item of level 2 opens at 2 and refuses at 3. The level
    // belongs to the shared session user, so the tests that lower the rights set it back to 0.
    static void SetLevel(int level) { CKVL3Istunto::Current().User().Level = static_cast<int16_t>(level); }

    // Counts calls of the creator, not open windows, so showing an open window again leaves the
    // number as it was.
    std::map<std::string, int> made_;
    std::map<std::string, int> accepted_;

  private:
    std::map<std::string, SavedRegistration> saved_;
    std::vector<BankAccountSetting> savedBanks_;
};

// The caption as a plain file name: "He&nkilöt" -> "Henkilot".
std::string ScreenshotName(std::string caption) {
    std::erase(caption, '&');
    // Only the two small letters are replaced. In UTF-8 each takes two bytes and becomes one, so
    // the search starts again after every replacement and ends when none is left.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"ä", "a"}, {"ö", "o"}})
        for (auto at = caption.find(from); at != std::string::npos; at = caption.find(from))
            caption.replace(at, from.size(), to);
    return caption;
}

// Dialogs are left out, as the slot checks in the tests do not apply to them, and so are items
// marked hidden. The pointers lead into the menu table itself and hold as long as it does.
std::vector<const MenuEntry*> WindowEntries() {
    std::vector<const MenuEntry*> entries;
    for (const MenuEntry& entry : ProductMenuTable())
        if (entry.Kind == MenuEntryKind::Window && !entry.Hidden) entries.push_back(&entry);
    return entries;
}

TEST_F(MenuTable, SlotsLieInTheSlotTableAndNoTwoItemsShareOne) {
    // The slots passed in are checked together with the menu's own. Slots 1 to 8 clash with
    // nothing, while 9 belongs to MenuMUusi and must give exactly one complaint that names it.
    const std::vector<int> settingsSlots = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(CheckMenuSlots(settingsSlots), std::vector<std::string>{});
    const std::vector<int> clashing = {9};
    ASSERT_EQ(CheckMenuSlots(clashing).size(), 1u);
    EXPECT_NE(CheckMenuSlots(clashing)[0].find("MenuMUusi"), std::string::npos);
}

TEST_F(MenuTable, EveryItemChecksItsLevelOpensIntoItsSlotAndRaisesItOnASecondClick) {
    RegisterTestWindows();
    TKVL3VantApp& window = StartSignedIn();
    SetBankAccountsComplete(true);
    for (const MenuEntry* entry : WindowEntries()) {
        SCOPED_TRACE(entry->Name);
        ui::TMenuItem* item = window.MenuItem(entry->Name);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->Visible());

        // One level above the item's own is the nearest one that must be refused. The count of
        // zero shows that the refusal comes before the window is made.
        SetLevel(entry->Level + 1);
        item->Click();
        EXPECT_EQ(window.ChildAt(entry->Slot), nullptr);
        EXPECT_EQ(made_[entry->Name], 0);
        ASSERT_FALSE(messages_.Messages().empty());
        EXPECT_EQ(messages_.Last().Text, kRefusedText);
        messages_.Reset();

        SetLevel(entry->Level);
        item->Click();
        ui::TForm* opened = window.ChildAt(entry->Slot);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->Caption(), entry->Name);
        EXPECT_TRUE(opened->isVisible());
        // A hidden window keeps its slot, unlike a closed one. The second click must therefore
        // show the same window again, and the count stays at 1.
        opened->Hide();
        item->Click();
        EXPECT_EQ(window.ChildAt(entry->Slot), opened) << "the second click shows the open window";
        EXPECT_TRUE(opened->isVisible());
        EXPECT_EQ(made_[entry->Name], 1);
        EXPECT_TRUE(messages_.Messages().empty());

        opened->Close();
        EXPECT_TRUE(WaitFor([&] { return window.ChildAt(entry->Slot) == nullptr; }, 5000))
            << "the closed window leaves its slot";
    }
    SetLevel(0);
}

TEST_F(MenuTable, TheEInvoiceDialogAsksForRightsAndActsOnlyOnOk) {
    RegisterTestWindows();
    TKVL3VantApp& window = StartSignedIn();
    ui::TMenuItem* item = window.MenuItem("MenuOAvaaverlasku");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->Visible());

    SetLevel(3);
    item->Click();
    EXPECT_EQ(made_["MenuOAvaaverlasku"], 0);
    EXPECT_EQ(messages_.Last().Text, kRefusedText);

    SetLevel(2);
    // The scripts answer the dialogs in the order they open. The first click is cancelled and the
    // second accepted, so two dialogs are made but the handler runs once.
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) { form.SetModalResult(ui::mrCancel); });
    runner.Then([](ui::TForm& form) { form.SetModalResult(ui::mrOk); });
    item->Click();
    EXPECT_EQ(accepted_["MenuOAvaaverlasku"], 0) << "cancelled";
    item->Click();
    EXPECT_EQ(made_["MenuOAvaaverlasku"], 2) << "a new dialog each time";
    EXPECT_EQ(accepted_["MenuOAvaaverlasku"], 1);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    SetLevel(0);
}

TEST_F(MenuTable, TheBankAccountGuardStopsItsItemsWithItsTextEvenWithTheWindowOpen) {
    RegisterTestWindows();
    TKVL3VantApp& window = StartSignedIn();
    int guarded = 0;
    for (const MenuEntry* entry : WindowEntries()) {
        if (!entry->Bank) continue;
        SCOPED_TRACE(entry->Name);
        ++guarded;
        // Each item is clicked three times: without accounts, with them, and without them again
        // while its window is open. The last click shows that the guard runs before the open
        // window is looked up.
        SetBankAccountsComplete(false);
        window.MenuItem(entry->Name)->Click();
        EXPECT_EQ(window.ChildAt(entry->Slot), nullptr);
        ASSERT_FALSE(messages_.Messages().empty());
        EXPECT_EQ(messages_.Last().Text, kBankAccountsIncompleteText);

        SetBankAccountsComplete(true);
        window.MenuItem(entry->Name)->Click();
        ui::TForm* opened = window.ChildAt(entry->Slot);
        ASSERT_NE(opened, nullptr);
        SetBankAccountsComplete(false);
        // Cleared here so that the text checked next can only come from the click on the already
        // open window.
        messages_.Reset();
        window.MenuItem(entry->Name)->Click();
        EXPECT_EQ(messages_.Last().Text, kBankAccountsIncompleteText);
        EXPECT_EQ(window.ChildAt(entry->Slot), opened) << "the open window stays as it is";
    }
    EXPECT_EQ(guarded, 8) << "new order, the five order lists, new offer, new purchase order";
    SetBankAccountsComplete(false);
    window.ToolButton("TBUusiosto")->Click();
    EXPECT_EQ(messages_.Last().Text, kBankAccountsIncompleteText) << "the tool button runs the same guard";
    window.MenuTSulje->Click();
}

TEST_F(MenuTable, AWindowThatFailsToOpenIsShownAsItsItemSaysAndFreed) {
    struct Case {
        const char* item;
        // Chooses the exception the creator throws: a database error when true, a plain runtime
        // error when false.
        bool database;
        const char* text;
        std::string expected;  // empty: no message
    };
    // The same failure is reported differently by different items. A database error with the text
    // levy gives a heading and the text for MenuPMMyyntilaskutus, the class name and the text for
    // MenuRMyynlask, and no message for MenuMUusi. An empty error text is silent for MenuAAsiakas
    // but still reported for MenuIToimit.
    const std::vector<Case> cases = {
        {"MenuPMMyyntilaskutus", true, "levy", "Laskutusraportti : \nlevy"},
        {"MenuPMMyyntilaskutus", false, "muu", "runtime_error muu"},
        {"MenuPMTilkanTilaus", true, "levy", "Tilauskanta tilauksittain : \nlevy"},
        {"MenuRMyynlask", true, "levy", "EDatabaseError levy"},
        {"MenuIToimit", false, "", "runtime_error "},
        {"MenuAAsiakas", false, "", ""},
        {"MenuAAsiakas", false, "auki", "runtime_error auki"},
        {"MenuMUusi", true, "levy", ""},
    };
    RegisterTestWindows();
    TKVL3VantApp& window = StartSignedIn();
    SetBankAccountsComplete(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.text);
        const MenuEntry* entry = FindMenuEntry(c.item);
        ASSERT_NE(entry, nullptr);
        // The creator refers to the case and does not copy it, which holds because the cases
        // outlive the clicks on these items.
        MenuWindows::Instance().Register(c.item, [&c](ui::TForm*) -> ui::TForm* {
            if (c.database) throw vcl::EDatabaseError(c.text);
            throw std::runtime_error(c.text);
        });
        messages_.Reset();
        window.MenuItem(c.item)->Click();
        EXPECT_EQ(window.ChildAt(entry->Slot), nullptr);
        if (c.expected.empty()) {
            EXPECT_TRUE(messages_.Messages().empty());
        } else {
            ASSERT_EQ(messages_.Messages().size(), 1u)
                << messages_.Messages().front().Text << "/" << messages_.Last().Text;
            // Searching backwards from position 0 can match only at the start, so the expected
            // text is a prefix and the message may go on after it.
            EXPECT_EQ(messages_.Last().Text.rfind(c.expected, 0), 0u) << messages_.Last().Text;
        }
    }
    // A failure after the window was made frees it too, so the next click makes it again.
    MenuWindows::Instance().RegisterShown(
        "MenuVVaraarvo", [](ui::TForm&, bool) -> bool { throw vcl::EDatabaseError("laskenta"); });
    messages_.Reset();
    window.MenuItem("MenuVVaraarvo")->Click();
    // Slot 31 belongs to this item. It must be empty although the window had been made, because
    // the failure came in the step that shows it.
    EXPECT_EQ(window.ChildAt(31), nullptr);
    EXPECT_NE(messages_.Last().Text.find("Varastoarvo\nlaskenta"), std::string::npos);
    // Returning false means that the user cancelled. The window is freed as after an error, but
    // nothing is reported.
    MenuWindows::Instance().RegisterShown("MenuVVaraarvo", [](ui::TForm&, bool) { return false; });
    messages_.Reset();
    window.MenuItem("MenuVVaraarvo")->Click();
    EXPECT_EQ(window.ChildAt(31), nullptr) << "a cancelled computation frees the window";
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(MenuTable, AStaleCloseMessageNeverFreesTheWindowNowInTheSlot) {
    RegisterTestWindows();
    TKVL3VantApp& window = StartSignedIn();
    ui::TMenuItem* item = window.MenuItem("MenuAAsiakas");

    // Closed, then all windows closed and the item opened again before the
    // first window's message arrives.
    item->Click();
    ui::TForm* first = window.ChildAt(37);
    first->Close();
    // Closing all windows empties the slot at once, while the first window's message is still
    // queued. The next click puts a second window in the same slot, and the late message must not
    // take it for the first.
    window.MenuTSulje->Click();
    item->Click();
    ui::TForm* second = window.ChildAt(37);
    ASSERT_NE(second, nullptr);
    // Two passes, so that anything queued during the first also gets its turn before the slot is
    // checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.ChildAt(37), second);
    EXPECT_TRUE(second->isVisible());

    // Closed and shown again before its message arrives: one window, still open.
    second->Close();
    // The window is visible again when its close message arrives, so it has to stay. The count of
    // 2 further down shows that this click made no third window.
    item->Click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.ChildAt(37), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(made_["MenuAAsiakas"], 2);

    // A window that frees itself leaves its slot empty, not dangling.
    delete second;
    EXPECT_EQ(window.ChildAt(37), nullptr);

    // A window telling its close before it hides is freed once it has hidden.
    item->Click();
    ui::TForm* third = window.ChildAt(37);
    // Sent directly, the message is handled before the call returns, while the window is still
    // visible. The slot must keep the window until it has hidden, and may free it only then.
    ui::SendMessage(&window, ui::kMsgChildClosed, 37, 0);
    EXPECT_EQ(window.ChildAt(37), third) << "not freed under its own handler";
    third->Hide();
    EXPECT_TRUE(WaitFor([&] { return window.ChildAt(37) == nullptr; }, 5000));
}

TEST_F(MenuTable, ItemsAndToolButtonsShowOnlyWithARegisteredWindow) {
    // The registry is reduced to a single window before the program starts, so the menu and the
    // tool bar come up with just that one item to offer.
    for (const std::string& name : OpeningMenuItems()) MenuWindows::Instance().Unregister(name);
    MenuWindows::Instance().Register("MenuVTuotteet", [](ui::TForm* owner) -> ui::TForm* {
        return new MenuTestWindow(owner, "MenuVTuotteet", 27);
    });
    TKVL3VantApp& window = StartSignedIn();
    EXPECT_TRUE(window.MenuItem("MenuVTuotteet")->Visible());
    // A top-level menu shows as soon as one item under it does, which is why PaaVarasto is visible
    // here and PaaMyynti is not.
    EXPECT_TRUE(window.MenuItem("PaaVarasto")->Visible());
    EXPECT_FALSE(window.MenuItem("MenuVYllapito")->Visible()) << "a submenu with nothing to show";
    for (const char* hidden : {"MenuMUusi", "PaaMyynti", "PaaRaportti", "MenuOstores", "MenuEAlvkorotus",
                               "MenuOAvaaverlasku", "MenuRMyynresk"})
        EXPECT_FALSE(window.MenuItem(hidden)->Visible()) << hidden;
    const TKVL3MellMenu& bar = window;
    for (const char* shown : {"TBLopeta", "TBTuotteet", "TBSulje", "TBOhjeet"})
        EXPECT_TRUE(bar.TyokaluRivi->ButtonVisible(window.ToolButton(shown))) << shown;
    for (const char* hidden :
         {"TBUusitil", "TBUusiosto", "TBKassamyyn", "TBAsiakkaat", "TBMyyjat", "TBMyynsaat"})
        EXPECT_FALSE(bar.TyokaluRivi->ButtonVisible(window.ToolButton(hidden))) << hidden;

    window.ToolButton("TBTuotteet")->Click();
    EXPECT_NE(window.ChildAt(27), nullptr) << "the button runs its item";
    window.MenuTSulje->Click();
}

TEST_F(MenuTable, NeverShownItemsStayHiddenWithTheirWindowsRegistered) {
    RegisterTestWindows();
    TKVL3VantApp& window = StartSignedIn();
    // Having a registered window is not enough for these items; the ones after them show that
    // others do appear under the same registrations.
    for (const char* hidden : {"MenuPMVuosinelj", "MenuPMTilkoht", "MenuPTEpakuran", "MenuRMyynresk"})
        EXPECT_FALSE(window.MenuItem(hidden)->Visible()) << hidden;
    for (const char* shown : {"MenuPMVuosimyynti", "MenuPAAsvapaa", "MenuVReseptit", "MenuPYMyyjvapaa"})
        EXPECT_TRUE(window.MenuItem(shown)->Visible()) << shown;
    const TKVL3MellMenu& bar = window;
    for (const ToolButtonEntry& entry : ToolBarTable()) {
        // Buttons are looked up by name, so entries with an empty name are passed over.
        if (*entry.Name == '\0') continue;
        EXPECT_TRUE(bar.TyokaluRivi->ButtonVisible(window.ToolButton(entry.Name))) << entry.Name;
    }
}

TEST_F(MenuTable, ScreenshotsOfEveryTopLevelMenu) {
    RegisterTestWindows();
    TKVL3VantApp& window = StartSignedIn();
    window.resize(1000, 600);
    window.Show();
    QCoreApplication::processEvents();
    std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
    // The directory macro must be a string literal, because it is joined to the file name at
    // compile time.
    EXPECT_TRUE(window.grab().save(QUORV_SCREENSHOT_DIR "/main-window-menus.png", "PNG"));
    int saved = 0;
    for (int index = 0; index < window.MainMenu.Count(); ++index) {
        ui::TMenuItem* menu = window.MainMenu.Item(index);
        if (!menu->Visible()) continue;
        QMenu* shown = menu->Menu();
        // popup returns at once, where exec would wait for the user to choose, so the menu can be
        // drawn and grabbed while it is open.
        shown->popup(window.mapToGlobal(QPoint(10, 10)));
        QCoreApplication::processEvents();
        const std::string name = ScreenshotName(menu->Caption());
        const std::string path = std::string(QUORV_SCREENSHOT_DIR) + "/menu-" + name + ".png";
        EXPECT_TRUE(shown->grab().save(QString::fromStdString(path), "PNG")) << path;
        shown->hide();
        ++saved;
    }
    EXPECT_EQ(saved, 12) << "file, settings, nine product menus and help";
    window.Hide();
}

// A real window opened from its item tells the item's slot when it closes:
// a window telling another number would stay in its slot and could free the
// window of another item.
TEST_F(MenuTable, EveryRegisteredRealWindowTellsItsOwnSlotWhenItCloses) {
    // Test windows are not registered here: the list holds the items whose real window SetUp has
    // registered.
    std::vector<const MenuEntry*> real;
    for (const MenuEntry* entry : WindowEntries())
        if (MenuWindows::Instance().Find(entry->Name) != nullptr) real.push_back(entry);
    if (real.empty()) GTEST_SKIP() << "no real window registered yet";
    TKVL3VantApp& window = StartSignedIn();
    SetBankAccountsComplete(true);
    for (const MenuEntry* entry : real) {
        SCOPED_TRACE(entry->Name);
        window.MenuClick(entry->Name);
        ui::TForm* opened = window.ChildAt(entry->Slot);
        if (opened == nullptr) continue;  // refused to open on an empty company; it has said why
        opened->Close();
        EXPECT_TRUE(WaitFor([&] { return window.ChildAt(entry->Slot) == nullptr; }, 5000))
            << "the window does not tell slot " << entry->Slot << " when it closes";
        // Closes any other window the item may have opened, so the next item starts with none left
        // over.
        window.MenuTSulje->Click();
    }
}

// Every caption of every window the menu opens fits its place: label texts
// their labels' widths and the grids' column titles their columns, measured
// with the fonts' metrics (a title's header also keeps the style's margins).
TEST_F(MenuTable, EveryWindowShowsItsCaptionsAndColumnTitlesWhole) {
    TKVL3VantApp& window = StartSignedIn();
    SetBankAccountsComplete(true);
    std::string faults;
    int windows = 0, grids = 0;
    for (const MenuEntry* entry : WindowEntries()) {
        if (MenuWindows::Instance().Find(entry->Name) == nullptr) continue;
        window.MenuClick(entry->Name);
        ui::TForm* opened = window.ChildAt(entry->Slot);
        if (opened == nullptr) continue;  // refused to open on an empty company; it has said why
        ++windows;
        QApplication::processEvents();
        const std::string where = ScreenshotName(entry->Name) + ": ";
        for (QLabel* label : opened->findChildren<QLabel*>()) {
            // Hidden and empty labels show nothing to cut, and a label that wraps its words is not
            // bound to one line's width.
            if (!label->isVisibleTo(opened) || label->wordWrap() || label->text().isEmpty()) continue;
            QString text = label->text();
            // Removes the shortcut marks, which are not drawn as characters. Of a doubled mark one
            // is kept, so "A && B" is measured as "A & B".
            text.remove(QRegularExpression("&(?!&)"));
            const int needed = label->fontMetrics().horizontalAdvance(text);
            if (needed > label->contentsRect().width())
                faults += where + "\"" + text.toStdString() + "\" needs " + std::to_string(needed) +
                          " px, has " + std::to_string(label->contentsRect().width()) + "\n";
        }
        for (ui::TDBGrid* grid : ui::FindChildren<ui::TDBGrid>(opened)) {
            if (!grid->isVisibleTo(opened) || grid->model() == nullptr) continue;
            ++grids;
            QHeaderView* header = grid->horizontalHeader();
            // The margin counts on both sides of the title: with a margin of 4, a title 60 pixels
            // wide needs a column of at least 68.
            const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (grid->isColumnHidden(c)) continue;
                const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                const int needed = header->fontMetrics().horizontalAdvance(title) + margins;
                if (needed > grid->columnWidth(c))
                    faults += where + "column \"" + title.toStdString() + "\" needs " +
                              std::to_string(needed) + " px, has " + std::to_string(grid->columnWidth(c)) +
                              "\n";
            }
        }
        opened->Close();
        EXPECT_TRUE(WaitFor([&] { return window.ChildAt(entry->Slot) == nullptr; }, 5000));
        window.MenuTSulje->Click();
    }
    // The lower limits keep the test from passing without having looked at anything, for instance
    // if most windows refused to open.
    EXPECT_GT(windows, 10);
    EXPECT_GT(grids, 5);
    EXPECT_EQ(faults, "");
}

// Runs once every window has its real registration; until then it lists the
// items still waiting for theirs.
TEST_F(MenuTable, EveryItemHasItsRealWindowRegistered) {
    const std::vector<std::string> missing = MenuItemsWithoutWindow();
    // Items without a window skip the test and do not fail it; their names go both to the output
    // and into the skip message.
    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing) list += " " + name;
        std::cout << "Items without a registered window (" << missing.size() << "):" << list << "\n";
        GTEST_SKIP() << missing.size() << " items without a registered window:" << list;
    }
    SUCCEED();
}

}  // namespace
}  // namespace shelltest
