#include <gtest/gtest.h>

#include <memory>

#include <QApplication>

#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/dialogs/TQDBPasswordDialog.h"
#include "platform/ui/DialogRunner.h"
#include "support/TempDir.h"

namespace qdb {
namespace {

QApplication& EnsureApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "qdb_dialogs_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class PasswordDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        session_ = std::make_unique<TQDBSession>();
        session_->SetSessionName("Passwords");
        session_->Open();
    }
    void TearDown() override {
        SetPasswordDialogFunction(nullptr);
        session_.reset();
    }
    bool Holds(const std::string& password) const { return session_->Handle()->CheckForPassword(password); }
    static TQDBPasswordDialog& Dialog(ui::TForm& form) { return static_cast<TQDBPasswordDialog&>(form); }
    static void Type(TQDBPasswordDialog& dialog, const std::string& text) {
        dialog.Edit->setText(QString::fromStdString(text));
    }

    std::unique_ptr<TQDBSession> session_;
};

TEST_F(PasswordDialogTest, ButtonsFollowTheEditAndWhatWasAdded) {
    TQDBPasswordDialog dialog(*session_);
    EXPECT_EQ(dialog.Caption(), "Enter password");
    EXPECT_EQ(dialog.Edit->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog.OKButton->isEnabled());
    EXPECT_FALSE(dialog.AddButton->isEnabled());
    EXPECT_TRUE(dialog.RemoveAllButton->isEnabled());
    Type(dialog, "eka");
    EXPECT_TRUE(dialog.AddButton->isEnabled());
    EXPECT_TRUE(dialog.RemoveButton->isEnabled());
    EXPECT_TRUE(dialog.OKButton->isEnabled());
    dialog.AddButton->Click();
    EXPECT_TRUE(Holds("eka"));
    EXPECT_TRUE(dialog.Edit->text().isEmpty()) << "the typed password is not kept in the edit";
    EXPECT_FALSE(dialog.AddButton->isEnabled());
    EXPECT_TRUE(dialog.OKButton->isEnabled()) << "a password was added";
    Type(dialog, "eka");
    dialog.RemoveButton->Click();
    EXPECT_FALSE(Holds("eka"));
    EXPECT_TRUE(dialog.Edit->text().isEmpty());
    Type(dialog, "toka");
    dialog.AddButton->Click();
    Type(dialog, "kolmas");
    dialog.RemoveAllButton->Click();
    EXPECT_FALSE(Holds("toka"));
    EXPECT_EQ(dialog.Edit->text(), "kolmas") << "remove all leaves the edit as it is";
}

TEST_F(PasswordDialogTest, OkAddsTheTypedPasswordAndCancelKeepsWhatWasAdded) {
    ui::ScriptedDialogRunner runner;
    runner.Then([this](ui::TForm& form) {
        TQDBPasswordDialog& dialog = Dialog(form);
        Type(dialog, "Salasana1");
        dialog.OKButton->Click();
    });
    EXPECT_TRUE(PasswordDialog(*session_));
    EXPECT_TRUE(Holds("Salasana1"));

    runner.Then([this](ui::TForm& form) {
        TQDBPasswordDialog& dialog = Dialog(form);
        Type(dialog, "Kept");
        dialog.AddButton->Click();
        dialog.CancelButton->Click();
    });
    EXPECT_FALSE(PasswordDialog(*session_));
    EXPECT_TRUE(Holds("Kept"));
    runner.Then([](ui::TForm&) {});  // the window's close box
    EXPECT_FALSE(PasswordDialog(*session_));
    EXPECT_EQ(runner.Shown(),
              (std::vector<std::string>{"Enter password", "Enter password", "Enter password"}));
}

TEST_F(PasswordDialogTest, TheEngineAsksThroughTheDialogForAnEncryptedTable) {
    testsupport::TempDir dir;
    TQDBDatabase database(session_.get());
    database.SetDatabaseName("Secret");
    database.SetDirectory(dir.Path());
    database.Open();
    {
        TQDBTable table;
        table.SetSessionName(session_->SessionName());
        table.SetDatabaseName("Secret");
        table.SetTableName("hidden");
        table.QDBFieldDefs().Add("ID", vcl::ftInteger, 0, true);
        table.CreateTable(0, 1, 0, true, "Avain42", "", 4096, 512, -1, "", nullptr, "", "");
    }
    session_->RemoveAllPasswords();
    InstallPasswordDialog();
    ui::ScriptedDialogRunner runner;
    runner.Then([this](ui::TForm& form) {
        Type(Dialog(form), "Avain42");
        Dialog(form).OKButton->Click();
    });
    TQDBTable table;
    table.SetSessionName(session_->SessionName());
    table.SetDatabaseName("Secret");
    table.SetTableName("hidden");
    table.Open();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(PasswordDialogTest, AServerEngineNeverShowsTheDialog) {
    InstallPasswordDialog();
    session_->Close();
    Engine().SetActive(false);
    Engine().SetEngineType(etServer);
    ui::ScriptedDialogRunner runner;
    EXPECT_FALSE(session_->GetPassword());
    EXPECT_TRUE(runner.Shown().empty());
    Engine().SetEngineType(etClient);
}

}  // namespace
}  // namespace qdb
