// Passwords are compared whole, however long.
#include <QTimer>

#include "ProgramStart.h"
#include "app/CompanyMaker.h"
#include "platform/ui/WindowDriver.h"

namespace shelltest {
namespace {

// Drives the login dialog with scripted typing and checks how it compares passwords and what Enter
// does in it. The first test creates a company whose admin password is 72 characters long and
// queues three answers, two cut short and one whole, so two refusals must come before the sign-in.
// The second runs the dialog alone, once for each value of the global EnterAsTab, which is set
// only while the dialog is constructed.
TEST_F(ProgramStart, ALongPasswordSignsInOnlyWhole) {
    const std::string password = "Salasana123" + std::string(60, 'x') + "Ä";  // 72 characters
    NewCompanyOptions options;
    options.AdminPassword = password;
    MakeNewCompany(CompanyPath(), options);
    WriteSettings(CompanyPath());
    TKVL3VantApp& window = Start();
    ui::ScriptedDialogRunner runner;
    runner.Then(Types("ADMIN", "Salasana"));
    // In UTF-8 the closing letter takes two bytes, so cutting two bytes removes exactly that
    // letter: 71 of the 72 characters remain and must still be refused.
    runner.Then(Types("ADMIN", password.substr(0, password.size() - 2)));
    runner.Then(Types("ADMIN", password));
    window.FormActivate();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Texts(), std::vector<std::string>(2, kLoginFailedText));
    EXPECT_TRUE(window.LoginDone);
    EXPECT_EQ(CKVL3Istunto::Current().UserLevel(), 0);
}

TEST_F(ProgramStart, EnterGoesFromTheCodeToThePasswordAndThenSignsIn) {
    for (const bool enterAsTab : {true, false}) {
        SCOPED_TRACE(enterAsTab);
        const bool saved = ::EnterAsTab;
        ::EnterAsTab = enterAsTab;
        TKVL3Login dialog(nullptr);
        ::EnterAsTab = saved;
        EXPECT_NE(dialog.DefaultButton(), nullptr);
        std::string focusAfterCode;
        QTimer::singleShot(0, [&] {
            ui_test::ShowActive(dialog);
            dialog.EditTunnus->setFocus();
            ui_test::TypeText("admin");
            ui_test::PressKey(Qt::Key_Return);
            focusAfterCode = QApplication::focusWidget() == dialog.EditSalasana ? "password" : "elsewhere";
            ui_test::TypeText("Alku2024");
            ui_test::PressKey(Qt::Key_Return);
            // If Enter fails to close the dialog, this click ends ShowModal with another result,
            // so the test fails instead of hanging.
            QTimer::singleShot(500, &dialog, [&] { dialog.ButtonPer->click(); });  // Enter did nothing
        });
        EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
        EXPECT_EQ(focusAfterCode, "password");
        EXPECT_EQ(dialog.EditSalasana->AsString(), "Alku2024");
    }
}

}  // namespace
}  // namespace shelltest
