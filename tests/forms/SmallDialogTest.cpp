// The OK/cancel dialog base, the progress window, the search prompt and the memo
// window, driven offscreen through their keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "common/Ckvl4struc.h"
#include "forms/TKVL3Memo.h"
#include "forms/TKVL3OK.h"
#include "forms/TKVL3Slider.h"
#include "forms/TKVL4Search.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/WindowDriver.h"

using namespace ui;
using ui_test::PressKey;
using ui_test::ProcessEvents;
using ui_test::TypeText;

namespace small_dialog_test {

// A dialog with two fields, as the parameter dialogs are.
class TwoFieldDialog : public TKVL3OK {
  public:
    // The fields are created in the order Enter should walk them, since Qt's default tab chain
    // follows creation order. Both take ControllerOK, the controller of the base dialog, so their
    // keys are handled by the base's rules and not by this class.
    explicit TwoFieldDialog(TForm* owner = nullptr) : TKVL3OK(owner) {
        SetCaption("Anna rajat");
        auto* layout = new QVBoxLayout(PanelForm);
        first = new TEntryField(PanelForm, TEntryDataType::String, &ControllerOK);
        second = new TEntryField(PanelForm, TEntryDataType::String, &ControllerOK);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    TEntryField* first;
    TEntryField* second;
    // Holds message number and WParam in order of arrival, so one comparison checks both which
    // operation ran and in what sequence.
    std::vector<std::pair<unsigned, intptr_t>> heard;

  protected:
    void OnLookupAccepted(TMessage& m) override { heard.emplace_back(m.Msg, m.WParam); }
    void OnChildClosed(TMessage& m) override { heard.emplace_back(m.Msg, m.WParam); }
};

// Focus is set after the events are processed because QApplication::focusWidget() reports a widget
// only in the active window, and key presses sent earlier could miss the field. Pass null to leave
// the focus where the form itself puts it.
void Activate(TForm& form, QWidget* focus) {
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    ProcessEvents();
    if (focus != nullptr) focus->setFocus();
}

class SmallDialogTest : public ::testing::Test {
  protected:
    // EnterAsTab is a global of the whole process, and tests here overwrite it. Saving and
    // restoring it around each test keeps one test's setting from changing how Enter behaves in
    // the next.
    void SetUp() override { savedEnterAsTab_ = ::EnterAsTab; }
    void TearDown() override { ::EnterAsTab = savedEnterAsTab_; }

  private:
    bool savedEnterAsTab_ = true;
};

TEST_F(SmallDialogTest, EnterMovesToTheNextFieldOrPressesOkByTheWorkstationSetting) {
    ScriptedDialogRunner runner;
    ::EnterAsTab = true;
    // Constructed after the global is set, because the flag is checked right after construction,
    // before the dialog is shown.
    TwoFieldDialog tabbing;
    EXPECT_EQ(tabbing.EnterAsTabFlag(), 1);
    // OK stays the default: Enter in the last field accepts the dialog.
    EXPECT_TRUE(tabbing.ButtonOk->Default());
    // The script has to be queued before ShowModal, which doesn't return until the dialog has a
    // result; the keys are pressed from inside that call.
    runner.Then([](TForm& f) {
        auto& d = static_cast<TwoFieldDialog&>(f);
        Activate(d, d.first);
        // The first Enter must move focus and leave the result at mrNone. The second, pressed in
        // the last field with nowhere further to go, falls through to the default button and gives
        // mrOk.
        PressKey(Qt::Key_Return, "\r");
        EXPECT_EQ(QApplication::focusWidget(), d.second);
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_TRUE(d.isVisible());
        PressKey(Qt::Key_Return, "\r");
        EXPECT_EQ(d.ModalResult(), mrOk);
    });
    EXPECT_EQ(tabbing.ShowModal(), mrOk);

    ::EnterAsTab = false;
    TwoFieldDialog pressing;
    EXPECT_EQ(pressing.EnterAsTabFlag(), 0);
    EXPECT_TRUE(pressing.ButtonOk->Default());
    // With the setting off, a single Enter in the first field is enough to end the dialog; the
    // second field is never visited.
    runner.Then([](TForm& f) {
        auto& d = static_cast<TwoFieldDialog&>(f);
        Activate(d, d.first);
        PressKey(Qt::Key_Return, "\r");
    });
    EXPECT_EQ(pressing.ShowModal(), mrOk);
    // Expectations inside a script that never ran would pass unnoticed, so an empty queue is what
    // proves both scripts were played.
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(SmallDialogTest, EscapeAndTheButtonsEndTheDialogWithTheirResults) {
    struct Case {
        const char* what;
        std::function<void(TwoFieldDialog&)> act;
        int result;
    };
    const std::vector<Case> cases = {
        {"Escape in a field", [](TwoFieldDialog&) { PressKey(Qt::Key_Escape, "\x1b"); }, mrCancel},
        {"OK button", [](TwoFieldDialog& d) { d.ButtonOk->Click(); }, mrOk},
        {"Peruuta button", [](TwoFieldDialog& d) { d.ButtonPer->Click(); }, mrCancel},
    };
    for (const Case& c : cases) {
        ScriptedDialogRunner runner;
        TwoFieldDialog dialog;
        // Fixes the Enter mode on the dialog itself, so the outcome doesn't depend on the global
        // setting.
        dialog.SetEnterAsTab(1);
        runner.Then([&](TForm& f) {
            auto& d = static_cast<TwoFieldDialog&>(f);
            Activate(d, d.first);
            c.act(d);
            EXPECT_EQ(d.ModalResult(), c.result) << c.what;  // set by the key itself
        });
        EXPECT_EQ(dialog.ShowModal(), c.result) << c.what;
    }
}

TEST_F(SmallDialogTest, LookupAndChildClosedMessagesReachTheirOperations) {
    TwoFieldDialog dialog;
    // Posted messages wait in the queue until ProcessEvents, while SendMessage is handled before
    // it returns. The unrelated message therefore goes through first, yet must leave no entry in
    // heard.
    PostMessage(&dialog, kMsgLookupAccepted, 31, 0);
    PostMessage(&dialog, kMsgChildClosed, 207, 0);
    EXPECT_EQ(SendMessage(&dialog, kMsgRecordChanged, 1, 0), 0);  // anything else: the inherited handler
    ProcessEvents();
    // The numbers are written out instead of using the constants, so a changed message value fails
    // here even if sender and receiver still agree with each other.
    const std::vector<std::pair<unsigned, intptr_t>> expected = {{32872u, 31}, {32868u, 207}};
    EXPECT_EQ(dialog.heard, expected);
    EXPECT_EQ(dialog.MenuF5->Caption(), "&Valitse kenttään");
    EXPECT_EQ(dialog.MenuF5->ShortCut(), QKeySequence(Qt::Key_F5));
}

TEST_F(SmallDialogTest, TheProgressWindowOnlyRaisesItsCancelFlag) {
    TKVL3Slider slider(nullptr);
    // Shown without a modal loop: the code doing the work keeps running and polls Cancelled(), so
    // cancelling sets the flag and leaves the window open.
    slider.Show();
    Activate(slider, nullptr);
    EXPECT_FALSE(slider.ButtonOk->isVisible());
    EXPECT_FALSE(slider.Cancelled());
    slider.OvcMeter1->SetPercent(40);
    EXPECT_EQ(slider.OvcMeter1->Percent(), 40);
    slider.ButtonPer->Click();
    EXPECT_TRUE(slider.Cancelled());
    EXPECT_TRUE(slider.isVisible());

    // A second window is needed because the click above has already raised the first one's flag,
    // which would hide whether Escape does anything.
    TKVL3Slider escaped(nullptr);
    escaped.Show();
    Activate(escaped, escaped.ButtonPer);
    PressKey(Qt::Key_Escape, "\x1b");
    ProcessEvents();
    EXPECT_TRUE(escaped.Cancelled());
    EXPECT_TRUE(escaped.isVisible());
}

TEST_F(SmallDialogTest, SearchPromptTakesDigitsOrTextUpToItsLength) {
    struct Case {
        uint8_t mode;
        std::string preset;
        std::string typed;
        int result;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, "", "12ab34567", mrOk, "123456"},  // digits only, six at most
        {1, "", "Oy Ab 1234", mrOk, "Oy Ab "},
        {0, "12", "34", mrOk, "1234"},  // typing appends to the preset entry
        {1, "Virta", "nen", mrCancel, "Virta"},
    };
    for (const Case& c : cases) {
        ScriptedDialogRunner runner;
        // The prompt writes its answer back into this string. On cancel it must stay as it was:
        // "Virta" plus the typed "nen" still ends as "Virta".
        std::string result = c.preset;
        // Six is the length limit. In mode 1 "Oy Ab 1234" is cut to its first six characters, "Oy
        // Ab ", and the trailing space is kept.
        TKVL4Search search(nullptr, c.mode, result, 6, "Anna asiakasnumero", "Haku");
        EXPECT_EQ(search.Caption(), "Haku");
        EXPECT_EQ(search.LblHaku->Caption(), "Anna asiakasnumero");
        runner.Then([&](TForm& f) {
            Activate(f, nullptr);
            ProcessEvents();  // the posted focus message
            EXPECT_EQ(QApplication::focusWidget(), search.EditHaku);
            // A selected preset would be replaced by the first key typed, giving "34" instead of
            // "1234".
            EXPECT_FALSE(search.EditHaku->hasSelectedText());
            TypeText(c.typed);
            PressKey(c.result == mrOk ? Qt::Key_Return : Qt::Key_Escape, c.result == mrOk ? "\r" : "\x1b");
        });
        EXPECT_EQ(search.ShowModal(), c.result) << c.typed;
        EXPECT_EQ(result, c.expected) << c.typed;
    }
}

// A memo whose save can be made to fail.
class TestMemo : public TKVL3Memo {
  public:
    // The id set here is the value the owner later receives as WParam when the memo closes.
    explicit TestMemo(TForm* owner, int32_t id = 207) : TKVL3Memo(owner) { windowId_ = id; }
    int saveResult = 0;
    int saves = 0;
    std::string saved;

  protected:
    // Zero means stored. A failed save leaves the modified mark on, so the text still counts as
    // unsaved, and the nonzero result keeps the window open.
    int SaveMemo() override {
        ++saves;
        if (saveResult == 0) {
            saved = EditMemo->Text();
            EditMemo->SetModified(false);
        }
        return saveResult;
    }
};

class OwnerForm : public TForm {
  public:
    OwnerForm() {
        HandleMessage(kMsgChildClosed, [this](TMessage& m) { closed.push_back(m.WParam); });
    }
    std::vector<intptr_t> closed;
};

TEST_F(SmallDialogTest, AMemoAsksOnceBeforeLosingItsText) {
    struct Case {
        const char* what;
        bool edited;
        std::vector<Button> answers;
        int saveResult;
        bool closes;
        int saves;
    };
    const std::vector<Case> cases = {
        {"unedited", false, {}, 0, true, 0},
        {"edited, cancel", true, {Button::Cancel}, 0, false, 0},
        {"edited, no", true, {Button::No}, 0, true, 0},
        {"edited, yes", true, {Button::Yes}, 0, true, 1},
        {"edited, yes, save fails", true, {Button::Yes}, 1, false, 1},
    };
    for (const Case& c : cases) {
        RecordingPrompter prompter;
        ScopedPrompter scoped(prompter);
        // Answers are queued before Close, which asks its question during the call.
        for (Button b : c.answers) prompter.Answer(b);
        OwnerForm owner;
        auto* memo = CreateForm<TestMemo>(&owner);
        memo->saveResult = c.saveResult;
        memo->Show();
        Activate(*memo, memo->EditMemo);
        if (c.edited) TypeText("Soita maanantaina");
        // The memo is still read after this, so closing has to hide the window without destroying
        // it.
        EXPECT_EQ(memo->Close(), c.closes) << c.what;
        ProcessEvents();
        // One answer is queued per expected question, so equal counts show that an unedited memo
        // asks nothing and an edited one asks exactly once.
        EXPECT_EQ(prompter.Messages().size(), c.answers.size()) << c.what;
        if (!prompter.Messages().empty()) {
            EXPECT_EQ(prompter.Last().Text, "Muutokset taltioimatta, taltioidaanko ?");
            EXPECT_EQ(prompter.Last().Caption, "Varoitus");
        }
        EXPECT_EQ(memo->saves, c.saves) << c.what;
        EXPECT_EQ(memo->isVisible(), !c.closes) << c.what;
        // The owner hears of a close that happened; a refused one must send nothing.
        EXPECT_EQ(owner.closed, c.closes ? std::vector<intptr_t>{207} : std::vector<intptr_t>{}) << c.what;
    }
}

TEST_F(SmallDialogTest, TheMemosSaveKeyAndMenuStoreTheText) {
    OwnerForm owner;
    auto* memo = CreateForm<TestMemo>(&owner);
    memo->Show();
    Activate(*memo, memo->EditMemo);
    TypeText("Uusi osoite");
    // Saving an image doesn't create missing directories, so this comes first.
    std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
    EXPECT_TRUE(memo->grab().save(QUORV_SCREENSHOT_DIR "/memo-window.png", "PNG"));
    QTest::keyClick(memo->EditMemo, Qt::Key_S, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(memo->saves, 1);
    EXPECT_EQ(memo->saved, "Uusi osoite");
    EXPECT_EQ(memo->MenuTEsikat->Tag, 2);
    EXPECT_EQ(memo->MenuTTulosta->Tag, 1);
    memo->TBTaltioi->Click();
    // The first save cleared the modified mark, so a count of two shows that the button saves
    // without checking for changes.
    EXPECT_EQ(memo->saves, 2);
    // No prompter is installed here. The close goes through without a question because the text
    // was already saved.
    QTest::keyClick(memo->EditMemo, Qt::Key_F4, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_FALSE(memo->isVisible());
    EXPECT_EQ(owner.closed, std::vector<intptr_t>{207});
}

}  // namespace small_dialog_test
