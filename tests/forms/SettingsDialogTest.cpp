// The settings dialog base: when closing validates and stores, when it asks first,
// its keys, and where it opens against its owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "common/Ckvl3setup.h"
#include "common/Ckvl4struc.h"
#include "forms/TKVL4Editconf.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/WindowDriver.h"
#include "support/TempDir.h"

using namespace ui;

namespace settings_dialog_test {

// A dialog over one text setting.
class NameDialog : public TKVL4Editconf {
  public:
    // The dialog keeps a reference to the setting and writes into it on storing, so the string
    // must outlive the dialog.
    explicit NameDialog(std::string& setting, TForm* owner = nullptr, uint8_t pageCaption = 0)
        : TKVL4Editconf(owner, pageCaption, "Yrityksen tiedot"), setting_(setting) {
        auto* form = new QFormLayout(TabSivu1);
        EditNimi = new TEntryField(TabSivu1, TEntryDataType::String, &ControllerEdit);
        EditOsoite = new TEntryField(TabSivu1, TEntryDataType::String, &ControllerEdit);
        form->addRow(new TLabel(TabSivu1, "Nimi"), EditNimi);
        form->addRow(new TLabel(TabSivu1, "Osoite"), EditOsoite);
        // Called here and not left to the base constructor: the fields exist only now, and a
        // virtual call made from a base constructor would not reach this class.
        SettingsToControls();
    }
    TEntryField* EditNimi;
    TEntryField* EditOsoite;
    // The tests steer the dialog through these: valid is what IsValid answers, with 0 for a bad
    // entry, and storeResult is what StoreSettings answers, with 0 for success. stores counts
    // every attempt, failed ones too, while stored is set only by one that succeeds.
    int valid = 1;
    int storeResult = 0;
    int stores = 0;
    std::string stored;
    int SaveIniNow() { return SaveIni(); }

  protected:
    void SettingsToControls() override { EditNimi->SetAsString(setting_); }
    void ControlsToSettings() override { setting_ = EditNimi->AsString(); }
    bool IsChanged() override { return EditNimi->Modified() || changed_ != 0; }
    int IsValid() override { return valid; }
    int StoreSettings() override {
        ++stores;
        if (storeResult == 0) stored = setting_;
        return storeResult;
    }
    void FocusFirstField() override { SetActiveControl(EditNimi); }

  private:
    std::string& setting_;
};

// A widget gets the keyboard focus only in an active window, so the window is activated and the
// events processed before setFocus.
void Focus(TForm& form, QWidget* widget) {
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    ui_test::ProcessEvents();
    widget->setFocus();
}

class SettingsDialogTest : public ::testing::Test {
  protected:
    // EnterAsTab is global to the process; it is saved and put back so that a test which changes
    // it does not affect the next.
    void SetUp() override { saved_ = ::EnterAsTab; }
    void TearDown() override { ::EnterAsTab = saved_; }

  private:
    bool saved_ = true;
};

TEST_F(SettingsDialogTest, ClosingStoresOnlyValidEntriesAndAsksAboutUnsavedOnes) {
    enum class Action { Taltioi, TaltioiKey, Sulje, SuljeKey, CloseBox };
    // answers are the replies to the question about unsaved entries, so an empty list also says
    // that no question may come. closes and stores are what is expected after the action.
    struct Case {
        const char* what;
        bool edit;
        Action action;
        int valid;
        int storeResult;
        std::vector<Button> answers;
        bool closes;
        int stores;
    };
    const std::vector<Case> cases = {
        {"Taltioi", true, Action::Taltioi, 1, 0, {}, true, 1},
        {"F9", true, Action::TaltioiKey, 1, 0, {}, true, 1},
        {"Taltioi, invalid entry", true, Action::Taltioi, 0, 0, {}, false, 0},
        {"Taltioi, store fails", true, Action::Taltioi, 1, 1, {}, false, 1},
        {"Sulje, unchanged", false, Action::Sulje, 1, 0, {}, true, 0},
        {"Escape, unchanged", false, Action::SuljeKey, 1, 0, {}, true, 0},
        {"close box, changed, Peruuta", true, Action::CloseBox, 1, 0, {Button::Cancel}, false, 0},
        {"Sulje, changed, Ei", true, Action::Sulje, 1, 0, {Button::No}, true, 0},
        {"Escape, changed, Kyllä", true, Action::SuljeKey, 1, 0, {Button::Yes}, true, 1},
        {"Sulje, changed, Kyllä, invalid", true, Action::Sulje, 0, 0, {Button::Yes}, false, 0},
    };
    for (const Case& c : cases) {
        // Everything is made anew for each case, so counts and messages start from zero. The
        // dialog is declared last and so is destroyed while the prompter and the setting still
        // exist.
        RecordingPrompter prompter;
        ScopedPrompter scoped(prompter);
        for (Button b : c.answers) prompter.Answer(b);
        ScriptedDialogRunner runner;
        std::string setting = "Vanha Oy";
        NameDialog dialog(setting);
        dialog.valid = c.valid;
        dialog.storeResult = c.storeResult;
        bool stayedOpen = false;
        runner.Then([&](TForm&) {
            Focus(dialog, dialog.EditNimi);
            // End first: the field the focus is moved to has its text selected.
            if (c.edit) {
                QTest::keyClick(dialog.EditNimi, Qt::Key_End);
                QTest::keyClicks(dialog.EditNimi, " Ab");
            }
            switch (c.action) {
                case Action::Taltioi:
                    dialog.BtnOK->Click();
                    break;
                case Action::TaltioiKey:
                    QTest::keyClick(dialog.EditNimi, Qt::Key_F9);
                    // The result is read inside the script, right after the key, to show that F9
                    // acts as Taltioi and not merely closes the dialog.
                    EXPECT_EQ(dialog.ModalResult(), mrOk) << c.what;
                    break;
                case Action::Sulje:
                    dialog.BtnSulje->Click();
                    break;
                case Action::SuljeKey:
                    QTest::keyClick(dialog.EditNimi, Qt::Key_Escape);
                    EXPECT_EQ(dialog.ModalResult(), mrCancel) << c.what;
                    break;
                case Action::CloseBox:
                    dialog.close();
                    break;
            }
        });
        // Reached only when the dialog stayed open: the entries are still there.
        runner.Then([&](TForm&) {
            // Clears the way out for a dialog that refused to close: its entry is made valid, the
            // question is answered No and Sulje ends it. Storing is not tried again, so the count
            // in stores stays that of the case.
            stayedOpen = true;
            EXPECT_EQ(dialog.EditNimi->AsString(), "Vanha Oy Ab") << c.what;
            dialog.valid = 1;
            dialog.storeResult = 0;
            prompter.Answer(Button::No);
            dialog.BtnSulje->Click();
        });
        dialog.ShowModal();
        EXPECT_EQ(!stayedOpen, c.closes) << c.what;
        EXPECT_EQ(dialog.stores, c.stores) << c.what;
        // In "Taltioi, store fails" stores is 1 but storeResult is 1 as well, so stored must be
        // empty. The case's own value is used, because the second script resets the dialog's.
        EXPECT_EQ(dialog.stored, c.stores > 0 && c.storeResult == 0 ? "Vanha Oy Ab" : "") << c.what;
        // The second script adds one question of its own. For "close box, changed, Peruuta" that
        // makes 1 + 1 = 2, and for "Taltioi, invalid entry" 0 + 1 = 1.
        const size_t asked = c.answers.size() + (stayedOpen ? 1 : 0);
        EXPECT_EQ(prompter.Messages().size(), asked) << c.what;
        if (!prompter.Messages().empty()) {
            EXPECT_EQ(prompter.Messages()[0].Text, "Muutokset taltioimatta, taltioidaanko ?") << c.what;
        }
        // A request to save must not linger after the dialog has closed, whichever way it went.
        EXPECT_FALSE(dialog.SaveRequested()) << c.what;
    }
}

TEST_F(SettingsDialogTest, PagesButtonsAndEnterFollowTheSettings) {
    std::string setting;
    ::EnterAsTab = true;
    // With the last argument 1 the page carries the dialog's caption; with the default 0, as in
    // the second dialog, its tab reads "Sivu".
    NameDialog tabbing(setting, nullptr, 1);
    EXPECT_EQ(tabbing.Caption(), "Yrityksen tiedot");
    EXPECT_EQ(tabbing.PageControl->tabText(0).toStdString(), "Yrityksen tiedot");
    EXPECT_EQ(tabbing.PageControl->ActivePage(), tabbing.TabSivu1);
    EXPECT_EQ(tabbing.BtnOK->Caption(), "&Taltioi");
    EXPECT_EQ(tabbing.BtnSulje->Caption(), "&Sulje");
    EXPECT_EQ(tabbing.BtnApua->Caption(), "&Apua");
    EXPECT_TRUE(tabbing.BtnOK->Default()) << "with Enter as Tab it takes Enter in the last field";
    ScriptedDialogRunner runner;
    runner.Then([&](TForm&) {
        Focus(tabbing, tabbing.EditNimi);
        std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
        EXPECT_TRUE(tabbing.grab().save(QUORV_SCREENSHOT_DIR "/settings-dialog.png", "PNG"));
        // With EnterAsTab on, Enter in the first field moves to the next one and does not press
        // the default button, so the dialog has no result yet.
        ui_test::PressKey(Qt::Key_Return, "\r");
        EXPECT_EQ(QApplication::focusWidget(), tabbing.EditOsoite);
        EXPECT_EQ(tabbing.ModalResult(), mrNone);
        // Nothing was typed, so Sulje closes without a question and none needs an answer here.
        tabbing.BtnSulje->Click();
    });
    EXPECT_EQ(tabbing.ShowModal(), mrCancel);

    ::EnterAsTab = false;
    NameDialog pressing(setting);
    EXPECT_EQ(pressing.PageControl->tabText(0).toStdString(), "Sivu");
    EXPECT_TRUE(pressing.BtnOK->Default());
    runner.Then([&](TForm&) {
        Focus(pressing, pressing.EditNimi);
        // With EnterAsTab off, the same key reaches the default button from the first field: the
        // settings are stored once and the dialog ends with mrOk.
        ui_test::PressKey(Qt::Key_Return, "\r");
    });
    EXPECT_EQ(pressing.ShowModal(), mrOk);
    EXPECT_EQ(pressing.stores, 1);
}

TEST_F(SettingsDialogTest, OpensBelowItsOwnerAndInsideTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::string setting;
    TForm owner;
    owner.SetBounds(50, 40, 300, 200);
    NameDialog near(setting, &owner);
    // The dialog opens 10 to the right of the owner's left edge and 101 below its top: 50 + 10 =
    // 60 and 40 + 101 = 141.
    EXPECT_EQ(near.Left(), 60);
    EXPECT_EQ(near.Top(), 141);
    // The owner's corner is now 20 from the right edge and 30 from the bottom, so the usual place
    // would lie outside the screen. The dialog is pulled back until 1 is left at the right and 25
    // at the bottom.
    owner.SetBounds(screen.width() - 20, screen.height() - 30, 300, 200);
    NameDialog edge(setting, &owner);
    EXPECT_EQ(edge.Top(), screen.height() - edge.Height() - 25);
    EXPECT_EQ(edge.Left(), screen.width() - edge.Width() - 1);
}

TEST_F(SettingsDialogTest, AFailedSettingsFileWriteIsShownAndReported) {
    // Objects are destroyed in reverse order, so the path guard, declared second, goes before the
    // directory does.
    testsupport::TempDir dir;
    testsupport::CurrentPathGuard cwd;
    std::filesystem::current_path(dir.Path());
    RecordingPrompter prompter;
    ScopedPrompter scoped(prompter);
    std::string setting;
    NameDialog dialog(setting);
    EXPECT_EQ(dialog.SaveIniNow(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(IniSettingsPath()));
    std::filesystem::remove(IniSettingsPath());
    // A directory with the file's name stops the write whatever rights the test runs with, which a
    // read-only file would not do for an administrator.
    std::filesystem::create_directory(IniSettingsPath());  // the file cannot be written
    EXPECT_EQ(dialog.SaveIniNow(), 1);
    // One message in all: the failed save showed it, and the successful one before it was silent.
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Last().Icon, MessageIcon::Error);
}

}  // namespace settings_dialog_test
