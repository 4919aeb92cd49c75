// The program's start on a company: settings, login, rights and the main
// window's child slots.
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "ProgramStart.h"
#include "app/TNewCompanyDialog.h"
#include "common/Ckvl3virhe.h"
#include "data/DO3Kayttaja.h"
#include "dbengine/components/TQDBQuery.h"
#include "settings/SettingsStore.h"
#include "settings/TUIL4Alvkoodi.h"
#include "support/ScreenshotCompare.h"
#include "support/WindowDriving.h"

namespace shelltest {
namespace {

// The tests start the main window on a temporary company and check what startup, login, rights and
// child slots leave behind. MakeCompany and WriteSettings come before Start, because constructing
// the window already opens the company that the settings name. The login runs in FormActivate, so
// its dialog scripts are queued before that call. Results are read from the session, the window
// and the recorded messages, where Contains looks for one exact text.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(ProgramStart, LogsInAndShowsTheMainWindowWithTheUsersName) {
    MakeCompany();
    WriteSettings(CompanyPath());
    TKVL3VantApp& window = Start();
    EXPECT_TRUE(window.StartupOk);
    EXPECT_FALSE(window.LoginDone) << "a new company has logins on";
    EXPECT_TRUE(window.MenuTLogin->Enabled());
    // Levels do not grow with rights: 0 is the administrator's, level 1 is refused a menu item
    // further down, and kNoRightsLevel holds until someone has signed in.
    EXPECT_EQ(CKVL3Istunto::Current().UserLevel(), kNoRightsLevel);

    ui::ScriptedDialogRunner runner;
    // The login name is typed in lower case and still finds ADMIN, while the password has to match
    // in case as well.
    runner.Then(Types("admin", testsupport::kNewCompanyAdminPassword));
    window.FormActivate();
    EXPECT_TRUE(window.LoginDone);
    EXPECT_EQ(CKVL3Istunto::Current().User().LOGINTUNNUS, "ADMIN");
    EXPECT_EQ(CKVL3Istunto::Current().UserLevel(), 0);
    EXPECT_NE(window.StatusBar->SimpleText().find(kAdminPersonName), std::string::npos);
    // rfind with start 0 can only match at the very beginning, so this checks that the caption
    // starts with the title; anything may follow it.
    EXPECT_EQ(window.Caption().rfind(kProductTitle, 0), 0u);
    EXPECT_TRUE(messages_.Messages().empty());

    // A fixed size keeps the picture comparable with the reference screenshot.
    window.resize(900, 600);
    window.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        testsupport::MatchesReferenceScreenshot(testsupport::SaveScreenshot(window, "main-window.png")));
    EXPECT_TRUE(window.isVisible());

    window.Hide();
    // This is the store that SetUp named through SetWindowStatePath. It is read after Hide, by
    // which time the window's place must have been written.
    std::ifstream store(root_.File("QrvIkkuna"));
    const std::string saved((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("[Ohjelma]"), std::string::npos) << "the main window keeps its place";
}

// On a screen with the room the main window opens as wide as its menu bar needs: every menu
// shows on the bar, none behind its extension button, "Ohje" last.
TEST_F(ProgramStart, TheMainWindowOpensWithItsWholeMenuBarShown) {
    TKVL3VantApp& window = StartSignedIn();
    window.Show();
    QCoreApplication::processEvents();
    QMenuBar& bar = *window.MainMenu.Bar();
    // On a narrower screen the bar could not fit whatever the window did, so the test stops here
    // instead of reporting cut menus.
    ASSERT_GE(QGuiApplication::primaryScreen()->availableGeometry().width(), bar.sizeHint().width())
        << "the test screen has the room";
    // The name is the one Qt gives its own extension button. A bar without the button and a bar
    // with a hidden one both pass.
    const QWidget* extension = bar.findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(extension == nullptr || !extension->isVisible())
        << "menus hidden behind the extension button";
    std::string cut;
    for (QAction* menu : bar.actions()) {
        if (!menu->isVisible()) continue;
        const QRect place = bar.actionGeometry(menu);
        // QRect::right() is the last pixel inside the rectangle. On a bar 900 wide a menu ending
        // at 899 fits; with an extension button 20 wide shown, the limit is 880, so 879 fits and
        // 880 counts as cut.
        if (place.isEmpty() ||
            place.right() >= bar.width() - (extension && extension->isVisible() ? extension->width() : 0))
            cut += " " + menu->text().toStdString();
    }
    EXPECT_EQ(cut, "");
    // The ampersand marks the shortcut letter and is part of the action's text, so it belongs in
    // the expected value.
    EXPECT_EQ(bar.actions().back()->text().toStdString(), "O&hje");
    window.Hide();
}

TEST_F(ProgramStart, ThreeFailedLoginsEndTheProgramWithOneMessageAndGrowingWaits) {
    MakeCompany();
    WriteSettings(CompanyPath());
    TKVL3VantApp& window = Start();
    ui::ScriptedDialogRunner runner;
    // Each login dialog takes the next script in the queue; none left over means that the dialog
    // was shown three times.
    runner.Then(Types("NOBODY", "x"));
    runner.Then(Types("admin", "salasana"));  // right letters, wrong case
    runner.Then(Types("ADMIN", "wrong"));
    window.FormActivate();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Texts(), std::vector<std::string>(3, kLoginFailedText))
        << "a wrong user and a wrong password read alike";
    // Only the first two failures are followed by a wait, the second twice as long as the first.
    // The third ends the program with no wait.
    EXPECT_EQ(delays_, (std::vector<int>{kLoginFirstDelayMs, 2 * kLoginFirstDelayMs}));
    EXPECT_FALSE(window.AskOnClose);
    EXPECT_FALSE(window.isVisible()) << "closed without the closing question";
    EXPECT_EQ(CKVL3Istunto::Current().UserLevel(), kNoRightsLevel);
}

TEST_F(ProgramStart, CancellingTheFirstLoginEndsTheProgram) {
    MakeCompany();
    WriteSettings(CompanyPath());
    TKVL3VantApp& window = Start();
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) { form.SetModalResult(ui::mrCancel); });
    window.FormActivate();
    EXPECT_FALSE(window.AskOnClose);
    // A cancelled login is not a failed one, so no failure text is shown.
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(ProgramStart, AMissingDataDirectoryOffersANewCompanyAndStartsOnIt) {
    WriteSettings(CompanyPath());
    // The answer and the dialog script are queued before Start, because the question and the new
    // company dialog both come up while the window is being constructed.
    messages_.Answer(ui::Button::Yes);
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TNewCompanyDialog&>(form);
        dialog.EditLaskunimi->SetAsString("Uusi Kauppa Oy");
        dialog.EditYritysnimi->SetAsString("Uusi Kauppa");
        dialog.EditSalasana->SetAsString("Uusi1");
        dialog.EditUudelleen->SetAsString("Uusi1");
        dialog.SetModalResult(ui::mrOk);
    });
    TKVL3VantApp& window = Start();
    ASSERT_FALSE(messages_.Messages().empty());
    EXPECT_NE(messages_.Messages().front().Text.find("Perustetaanko sinne uusi yritys"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(CompanyPath()));
    EXPECT_TRUE(window.StartupOk);
    // The new company's administrator signs in with the password typed into the dialog above, not
    // with the template's.
    runner.Then(Types("ADMIN", "Uusi1"));
    window.FormActivate();
    EXPECT_EQ(CKVL3Istunto::Current().UserLevel(), 0);
    // The two names were typed differently, so storing them the wrong way round would show here.
    EXPECT_EQ(CompanyInvoicingName, "Uusi Kauppa Oy");
    EXPECT_EQ(CompanyName, "Uusi Kauppa");
}

TEST_F(ProgramStart, ADeclinedOfferEndsInTheDirectoriesDialogAndCloses) {
    WriteSettings(CompanyPath());
    messages_.Answer(ui::Button::No);
    ui::ScriptedDialogRunner runner;
    // After the No, the next dialog is the one for the directories; cancelling it leaves the start
    // without a database.
    runner.Then([](ui::TForm& form) { form.SetModalResult(ui::mrCancel); });
    TKVL3VantApp& window = Start();
    EXPECT_EQ(runner.PendingScripts(), 0u) << "the directories dialog was shown";
    EXPECT_FALSE(window.StartupOk);
    // LoginDone is set although nobody signed in. It keeps FormActivate from asking for a login,
    // and the window closes instead.
    EXPECT_TRUE(window.LoginDone) << "no login after a failed start";
    EXPECT_TRUE(Contains(Texts(), "\nTietokantaa ei voi avata !!!"));
    window.FormActivate();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(std::filesystem::exists(CompanyPath()));
}

TEST_F(ProgramStart, WithLoginsOffEveryoneHasEveryRightAndIsToldSo) {
    MakeCompany();
    WriteSettings(CompanyPath());
    // Switch logins off in the company's settings before the start.
    {
        // The inner block ends this connection before Start opens the same company. The query is
        // declared after the database, so it is destroyed first.
        TKVL3Database database;
        database.Connect();
        qdb::TQDBQuery query;
        // The query finds the open connection by these two names, so both are set before the
        // statement runs.
        query.SetSessionName(database.KVLDB->SessionName());
        query.SetDatabaseName(database.KVLDB->DatabaseName());
        query.SetSQL("UPDATE SETUPINT SET ARVO = 0 WHERE KENTTAID = " + std::to_string(kSetupSwitchesKey));
        query.ExecSQL();
    }
    TKVL3VantApp& window = Start();
    EXPECT_TRUE(window.LoginDone);
    EXPECT_FALSE(window.MenuTLogin->Enabled());
    EXPECT_EQ(CKVL3Istunto::Current().UserLevel(), 0);
    // An ASSERT, because the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].Icon, ui::MessageIcon::Information);
}

TEST_F(ProgramStart, MenuItemsCheckRightsAndKeepOneWindowPerSlot) {
    MakeCompany();
    WriteSettings(CompanyPath());
    TKVL3VantApp& window = Start();
    ui::ScriptedDialogRunner runner;
    runner.Then(Types("ADMIN", testsupport::kNewCompanyAdminPassword));
    window.FormActivate();

    // The level is changed on the signed-in user directly; rights are checked at each click, so no
    // new login is needed.
    CKVL3Istunto::Current().User().Level = 1;
    window.MenuItem("MenuEAlvkoodi")->Click();
    EXPECT_EQ(window.ChildAt(6), nullptr);
    EXPECT_EQ(messages_.Last().Text, "Ei käyttöoikeuksia.");

    CKVL3Istunto::Current().User().Level = 0;
    window.MenuItem("MenuEAlvkoodi")->Click();
    ui::TForm* list = window.ChildAt(6);
    // A dynamic_cast of null gives null, so this one check covers both an empty slot and a window
    // of the wrong type.
    ASSERT_NE(dynamic_cast<TUIL4Alvkoodi*>(list), nullptr);
    window.MenuItem("MenuEAlvkoodi")->Click();
    EXPECT_EQ(window.ChildAt(6), list) << "a second click shows the same window";

    // It starts as true so that the refusal has to come from FormCloseQuery.
    bool canClose = true;
    window.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(messages_.Last().Text, "Sulje ensin kaikki ikkunat !!!");

    list->Close();
    // The slot is emptied during later event handling, not inside Close, so events are run for up
    // to five seconds. After this the list pointer must not be used.
    EXPECT_TRUE(WaitFor([&] { return window.ChildAt(6) == nullptr; }, 5000))
        << "the closed list freed from its slot";
    window.MenuTSulje->Click();
    // With the slot empty the query gets as far as the ending question, and the queued No keeps
    // the program open.
    messages_.Answer(ui::Button::No);
    window.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(messages_.Last().Text, "Lopetetaanko ohjelma ?");
}

TEST_F(ProgramStart, EverySettingsSaveAdvancesTheChangeStampEvenWithinOneSecond) {
    MakeCompany();
    WriteSettings(CompanyPath());
    // The window itself is not used here, but starting it opens the database that the settings are
    // saved to. The fixture owns it until TearDown.
    Start();
    const int32_t before = ReadDbChangeStamp();
    ASSERT_EQ(SaveDbSettings(7), 0);
    const int32_t first = ReadDbChangeStamp();
    ASSERT_EQ(SaveDbSettings(7), 0);
    const int32_t second = ReadDbChangeStamp();
    // The first save only has to change the stamp, while the next must add exactly one: if the
    // first leaves 5000, the second leaves 5001.
    EXPECT_NE(first, before);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(CKVL3Istunto::Current().SettingsStamp, second) << "our own save does not make us reload";
}

}  // namespace
}  // namespace shelltest
