/*
 * Runs real forms in an offscreen application and checks the behaviour a program sees: key
 * preview, Enter and Escape, closing, messages between forms, modal runs, placement and event
 * order. The small dialog classes supply the controls, and the tests drive them through the
 * helpers in WindowDriver.h. Keys go to the widget that has the focus, so a window has to be
 * active before a test types into it. Posted messages and deferred deletes take effect when events
 * are processed, and several tests look at the state both before and after that point. ShowModal
 * blocks its caller, so the actions for a modal run are queued beforehand, as script steps or zero
 * timers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "WindowDriver.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TForm.h"

using namespace ui;
using namespace ui_test;

namespace {

constexpr unsigned kChildClosed = kMsgChildClosed;
constexpr unsigned kSaveRequest = kMsgSaveRequest;

// A dialog with three entry fields and OK/Cancel buttons.
class EntryDialog : public TForm {
  public:
    // Creation order matters here: Qt's default tab order follows it, so the focus goes through
    // edits[0], edits[1], edits[2], OK and then Cancel. The dialog is the Qt parent of these
    // widgets and deletes them, which is why the members are plain pointers.
    explicit EntryDialog(TForm* owner = nullptr) : TForm(owner) {
        auto* layout = new QVBoxLayout(this);
        for (QLineEdit*& e : edits) layout->addWidget(e = new QLineEdit(this));
        ok = new TButton(this, "OK", mrOk);
        cancel = new TButton(this, "Peruuta", mrCancel);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        // The default button is the one Enter presses from a field, and the cancel button the one
        // Escape presses. Their modal results, mrOk and mrCancel, are what ShowModal returns in
        // the modal tests.
        ok->SetDefault(true);
        cancel->SetCancel(true);
        SetCaption("Syöttö");
    }
    QLineEdit* edits[3]{};
    TButton* ok;
    TButton* cancel;
};

class TFormTest : public ::testing::Test {
  protected:
    // Qt needs a QApplication before the first widget is built. This runs before each test, but
    // EnsureApplication returns the existing instance when there is one.
    void SetUp() override { EnsureApplication(); }
};

// The handler gets the character by reference ahead of the edit, and clearing it stops the key
// there. Typing "axb" shows both effects: the handler sees the edit as "", "a" and "a" in turn,
// and the edit ends as "ab" because the x was emptied.
TEST_F(TFormTest, KeyPreviewSeesAKeyBeforeTheFocusedControl) {
    EntryDialog form;
    form.KeyPreview = true;
    std::vector<std::string> seen;
    form.OnKeyPress = [&](TForm*, std::string& ch) {
        seen.push_back("form " + ch + " edit=" + form.edits[0]->text().toStdString());
        if (ch == "x") ch.clear();  // swallowed
    };
    ShowActive(form);
    // The focus is set after the window has become active, since PressKey asks QApplication for
    // its target and an inactive window supplies no focus widget.
    form.edits[0]->setFocus();
    TypeText("axb");
    EXPECT_EQ(form.edits[0]->text().toStdString(), "ab");
    EXPECT_EQ(seen, (std::vector<std::string>{"form a edit=", "form x edit=a", "form b edit=a"}));

    form.KeyPreview = false;
    TypeText("x");
    EXPECT_EQ(form.edits[0]->text().toStdString(), "abx");
    // The count stays at three because the handler is not called for the fourth key once
    // KeyPreview is off, and that x reaches the edit.
    EXPECT_EQ(seen.size(), 3u);
}

// Covers the order of key handling: the preview comes before both EnterAsTab and the dialog
// buttons. A cleared Enter moves no focus, while the Escape that the handler leaves alone goes on
// to Cancel, whose modal result closes the form.
TEST_F(TFormTest, APreviewThatTakesEnterKeepsItFromTheDialogKeys) {
    EntryDialog form;
    form.KeyPreview = true;
    form.EnterAsTab = true;
    std::vector<std::string> typed;
    form.OnKeyPress = [&](TForm*, std::string& ch) {
        typed.push_back(ch);
        if (ch == "\r") ch.clear();
    };
    ShowActive(form);
    form.edits[0]->setFocus();
    // PressKey sends empty text by default, so the character is given here: the handler compares
    // characters, not key codes.
    PressKey(Qt::Key_Return, "\r");
    EXPECT_EQ(QApplication::focusWidget(), form.edits[0]) << "the form's own handler took Enter";
    PressKey(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(typed, (std::vector<std::string>{"\r", "\x1b"}));
    EXPECT_FALSE(form.isVisible()) << "Escape not taken by the preview presses the Cancel button";
}

TEST_F(TFormTest, EnterMovesTheFocusAsTabDoesOrPressesTheDefaultButton) {
    EntryDialog form;
    form.EnterAsTab = true;
    ShowActive(form);
    form.edits[0]->setFocus();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edits[1]);
    // Key_Enter is the key on the numeric keypad and Key_Return the main one; both have to move
    // the focus.
    PressKey(Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), form.edits[2]);
    EXPECT_EQ(form.ActiveControl(), form.edits[2]);
    // Moving the active control back to the first field and pressing Return twice shows that
    // SetActiveControl changes the real focus: the walk goes on from edits[0] to edits[2].
    form.SetActiveControl(form.edits[0]);
    EXPECT_EQ(form.ActiveControl(), form.edits[0]);
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(form.ActiveControl(), form.edits[2]);
    EXPECT_TRUE(form.isVisible());

    // With EnterAsTab off, the same key in the same field no longer moves the focus but presses
    // the default button, once.
    form.EnterAsTab = false;
    int clicks = 0;
    form.ok->OnClick = [&](QObject*) { ++clicks; };
    PressKey(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(form.isVisible()) << "the OK button's modal result closes a modeless form";
}

// Enter moves on only while another entry field follows. From edits[1] it reaches edits[2] without
// a press; from edits[2] it presses OK instead of moving the focus onto the button.
TEST_F(TFormTest, WithEnterAsTabEnterInTheLastFieldOrOnAButtonPressesIt) {
    EntryDialog form;
    form.EnterAsTab = true;
    int oks = 0, cancels = 0;
    form.ok->OnClick = [&](QObject*) { ++oks; };
    form.cancel->OnClick = [&](QObject*) { ++cancels; };
    ShowActive(form);
    form.edits[1]->setFocus();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edits[2]);
    EXPECT_EQ(oks, 0);
    PressKey(Qt::Key_Return);  // the last field: the default button
    EXPECT_EQ(oks, 1);
    ShowActive(form);  // OK's modal result closed the modeless form
    // OK is still the default button, so oks staying at 1 shows that the button with the focus
    // wins over the default one.
    form.cancel->setFocus();
    PressKey(Qt::Key_Return);  // a focused button takes Enter as a press
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 1);
}

// A form whose fields are not all text: a lookup button beside the first field, an
// editable combo box and two check boxes, then OK.
class MixedFieldDialog : public TForm {
  public:
    // The order of creation is the tab order that the cases rely on: code, lookup, combo, first,
    // last, ok. No modal result is passed to either button, and the test keeps using the one shown
    // form for all its cases.
    MixedFieldDialog() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(code = new QLineEdit(this));
        layout->addWidget(lookup = new TButton(this, "..."));
        layout->addWidget(combo = new QComboBox(this));
        combo->setEditable(true);
        layout->addWidget(first = new QCheckBox("Ensimmäinen", this));
        layout->addWidget(last = new QCheckBox("Viimeinen", this));
        layout->addWidget(ok = new TButton(this, "OK"));
        ok->SetDefault(true);
        EnterAsTab = true;
    }
    QLineEdit* code;
    TButton* lookup;
    QComboBox* combo;
    QCheckBox* first;
    QCheckBox* last;
    TButton* ok;
};

TEST_F(TFormTest, WithEnterAsTabEnterGoesOnFromEveryKindOfFieldAndPressesOkOnlyInTheLast) {
    MixedFieldDialog form;
    int oks = 0, lookups = 0;
    form.ok->OnClick = [&](QObject*) { ++oks; };
    form.lookup->OnClick = [&](QObject*) { ++lookups; };
    // One press of Enter: where the focus starts, where it should end and how many OK presses it
    // should cause. The count is per case, as oks is reset at the top of the loop.
    struct Case {
        const char* what;
        QWidget* from;
        QWidget* to;  // null: stays where it was
        int oks;
    };
    const Case cases[] = {
        {"a field with a lookup button beside it is not the last", form.code, form.lookup, 0},
        {"an editable combo box goes on", form.combo, form.first, 0},
        {"a check box goes on and keeps its state", form.first, form.last, 0},
        {"a check box as the last field presses OK", form.last, nullptr, 1},
    };
    ShowActive(form);
    for (const Case& c : cases) {
        oks = 0;
        c.from->setFocus(Qt::TabFocusReason);
        // The key is sent to the native window and not straight to the widget as PressKey does, so
        // it passes through Qt's own window-level key delivery on its way to the focused field.
        QTest::keyClick(form.windowHandle(), Qt::Key_Return);
        ProcessEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.to ? c.to : c.from) << c.what;
        EXPECT_EQ(oks, c.oks) << c.what;
        // Neither check box may be ticked after any case, so Enter must not act on them as Space
        // does.
        EXPECT_FALSE(form.first->isChecked() || form.last->isChecked()) << c.what;
    }
    // The lookup button received the focus in the first case, but moving onto a button is not a
    // press.
    EXPECT_EQ(lookups, 0);
}

// Close() and Qt's own close() are two ways in, and both must ask OnCloseQuery. OnClose belongs to
// an accepted close, so its count stays at 0 through the two refusals and becomes 1 when allow is
// true.
TEST_F(TFormTest, CloseQueryThatVetoesKeepsTheWindowOpen) {
    TForm form;
    bool allow = false;
    int closes = 0;
    form.OnCloseQuery = [&](TForm*, bool& canClose) { canClose = allow; };
    form.OnClose = [&](TForm*, TCloseAction&) { ++closes; };
    ShowActive(form);
    EXPECT_FALSE(form.Close());
    form.close();  // the window's close box
    ProcessEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(closes, 0);
    allow = true;
    EXPECT_TRUE(form.Close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(closes, 1);
}

// A main window that frees a child when the child posts its window id.
class MainWindow : public TForm {
  public:
    MainWindow() {
        // WParam carries the id that the child posted. The slot is set to null right after the
        // delete, so no pointer to the freed form is left behind.
        HandleMessage(kChildClosed, [this](TMessage& m) {
            freed.push_back(static_cast<int>(m.WParam));
            delete slot;
            slot = nullptr;
        });
    }
    TForm* slot = nullptr;
    std::vector<int> freed;
};

// A form cannot be deleted inside its own OnClose, because its code is still on the call stack.
// The child therefore posts a message to its owner, and the owner deletes it when the queue runs.
TEST_F(TFormTest, AChildIsFreedByItsOwnerAfterItsPostedClose) {
    MainWindow main;
    // A QPointer becomes null when its object is destroyed, which lets the test ask whether the
    // child still exists without touching freed memory.
    QPointer<TForm> child = new TForm(&main);
    main.slot = child;
    bool handlerDone = false;
    child->OnClose = [&](TForm* self, TCloseAction&) {
        PostMessage(self->Owner(), kChildClosed, 27, 0);
        handlerDone = true;  // still running: the message waits in the queue
        EXPECT_TRUE(main.freed.empty());
    };
    child->Show();
    EXPECT_TRUE(child->Close());
    EXPECT_TRUE(handlerDone);
    // Close has returned and the child still exists; the delete happens in the ProcessEvents call
    // that follows, which dispatches the posted message.
    EXPECT_FALSE(child.isNull());
    ProcessEvents();
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(main.freed, std::vector<int>{27});
}

// Two ways for a form to end. The child goes when its owner leaves the inner scope, although it is
// a top-level window of its own. The second form has no owner and asks for caFree, which frees it
// after Close has returned.
TEST_F(TFormTest, OwnedFormsDieWithTheirOwnerAndReleaseFreesLater) {
    QPointer<TForm> child;
    {
        TForm owner;
        child = new TForm(&owner);
        EXPECT_TRUE(child->isWindow());
    }
    EXPECT_TRUE(child.isNull());

    QPointer<TForm> freed = new TForm;
    freed->OnClose = [](TForm*, TCloseAction& action) { action = TCloseAction::caFree; };
    freed->Show();
    freed->Close();
    EXPECT_FALSE(freed.isNull());
    // ProcessEvents also sends Qt's deferred-delete events, which a plain processEvents call can
    // leave waiting when no event loop is running.
    ProcessEvents();
    EXPECT_TRUE(freed.isNull());
}

// A list that answers a save request synchronously and counts record changes.
class FormListWindow : public TForm {
  public:
    FormListWindow() {
        // The handler reads saveResult when the message arrives, so a test can change the answer
        // between two sends.
        HandleMessage(kSaveRequest, [this](TMessage& m) { m.Result = saveResult; });
    }
    int saveResult = 0;
    std::vector<unsigned> others;

  protected:
    // Receives messages that have no registered handler and notes their numbers. Save requests do
    // not show up here, since the constructor registers one for them.
    void DefaultHandler(TMessage& m) override { others.push_back(m.Msg); }
};

// SendMessage runs the handler before it returns and hands back its Result, 0 and then 1.
// PostMessage only queues, so others is empty until events are processed. That emptiness also
// shows that the two save requests did not reach the default handler.
TEST_F(TFormTest, SentMessagesAnswerAtOnceAndOthersGoToTheDefaultHandler) {
    FormListWindow list;
    EXPECT_EQ(SendMessage(&list, kSaveRequest, 0, 0), 0);
    list.saveResult = 1;
    EXPECT_EQ(SendMessage(&list, kSaveRequest, 0, 0), 1);
    PostMessage(&list, kMsgRecordChanged, 0, 0);
    EXPECT_TRUE(list.others.empty());
    ProcessEvents();
    // The number is written out on purpose of the check: a changed value of kMsgRecordChanged
    // fails here.
    EXPECT_EQ(list.others, std::vector<unsigned>{32874u});
    // A null target is accepted and answers 0.
    EXPECT_EQ(SendMessage(nullptr, kSaveRequest, 0, 0), 0);
}

// Each ShowModal call uses up one queued step, and the same dialog object can be run again after
// it closes. A step that does nothing stands for the close box and gives mrCancel, the same result
// as Escape.
TEST_F(TFormTest, ModalRunsEndWithTheButtonsModalResult) {
    ScriptedDialogRunner runner;
    EntryDialog dialog;
    runner.Then([](TForm& f) { static_cast<EntryDialog&>(f).ok->click(); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    runner.Then([](TForm&) {});  // closed with the window's close box
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    runner.Then([](TForm& f) {
        static_cast<EntryDialog&>(f).edits[0]->setFocus();
        // The dialog is made the active window first, so that PressKey finds its focused edit and
        // Escape arrives inside the dialog.
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(runner.Shown(), (std::vector<std::string>{"Syöttö", "Syöttö", "Syöttö"}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TFormTest, AVetoedModalCloseWaitsForTheUsersNextAction) {
    ScriptedDialogRunner runner;
    EntryDialog dialog;
    int queries = 0;
    // The counter is raised before the comparison: the first query gives 1 > 1, a refusal, and the
    // second gives 2 > 1, which lets the dialog close. The refused mrOk is dropped, and the run
    // returns the mrCancel of the second step.
    dialog.OnCloseQuery = [&](TForm*, bool& canClose) { canClose = ++queries > 1; };
    runner.Then([](TForm& f) { static_cast<EntryDialog&>(f).ok->click(); });
    runner.Then([](TForm& f) { static_cast<EntryDialog&>(f).cancel->click(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(queries, 2);
    runner.Then([](TForm&) {});
    // This query refuses every time and there is one step left, so the run cannot end with a
    // result and ShowModal throws.
    dialog.OnCloseQuery = [](TForm*, bool& canClose) { canClose = false; };
    EXPECT_THROW(dialog.ShowModal(), std::logic_error);
}

// No scripted runner is installed here, so ShowModal runs a real event loop. The zero timer is set
// before the call and fires inside that loop. The second timer is set after the refused click, so
// it can fire only if the loop is still going.
TEST_F(TFormTest, TheRealRunnerKeepsTheEventLoopGoingUntilAResultIsAccepted) {
    EntryDialog dialog;
    int queries = 0;
    dialog.OnCloseQuery = [&](TForm*, bool& canClose) { canClose = ++queries > 1; };
    std::vector<std::string> steps;
    QTimer::singleShot(0, [&] {
        steps.push_back(dialog.isVisible() ? "shown" : "hidden");
        dialog.ok->click();  // vetoed: the dialog stays
        QTimer::singleShot(0, [&] {
            steps.push_back(dialog.isVisible() ? "still shown" : "closed");
            dialog.cancel->click();
        });
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(steps, (std::vector<std::string>{"shown", "still shown"}));
    EXPECT_EQ(queries, 2);
    EXPECT_FALSE(dialog.isVisible());
    // The modality belongs to the run and is taken back afterwards, so the dialog could later be
    // shown as an ordinary window.
    EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
}

// A click as the window system delivers it: Qt drops it when a modal window blocks the target.
void ClickAsTheWindowSystem(QWidget& button) {
    // The native window exists once the widget's window has been shown, so callers show it first.
    // The click is aimed at the button's centre in window coordinates. Calling click() on the
    // button would skip the modal check that this is meant to exercise.
    QWindow* window = button.window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, button.mapTo(button.window(), button.rect().center()));
    ProcessEvents();
}

// Builds a chain of owner, outer and inner, with a modal run inside a modal run. Ending the inner
// run must give input back to the outer dialog alone; the owner takes clicks again after the outer
// run ends. The final counts, 0 and then 1, show that blocked clicks are dropped and not delivered
// later.
TEST_F(TFormTest, WindowsBlockedByModalRunsTakeClicksAgainAtEveryDepth) {
    TForm owner;
    auto* ownerButton = new QPushButton("Asiakkaat", &owner);
    int ownerClicks = 0;
    QObject::connect(ownerButton, &QPushButton::clicked, [&] { ++ownerClicks; });
    owner.SetBounds(50, 50, 300, 200);
    ShowActive(owner);

    EntryDialog outer(&owner);
    EntryDialog inner(&outer);
    auto* outerButton = new QPushButton("...", &outer);
    int outerClicks = 0;
    QObject::connect(outerButton, &QPushButton::clicked, [&] { ++outerClicks; });
    std::vector<std::string> seen;
    QTimer::singleShot(0, [&] {
        ClickAsTheWindowSystem(*ownerButton);  // blocked
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(inner.ShowModal(), mrOk);
            seen.push_back(QGuiApplication::modalWindow() == outer.windowHandle() ? "outer modal" : "other");
            ClickAsTheWindowSystem(*ownerButton);  // still blocked by the outer dialog
            ClickAsTheWindowSystem(*outerButton);
            outer.ok->click();
        });
        // This timer is queued after the one that opens the inner dialog, so it fires inside the
        // inner run's event loop and ends it. Without it the inner ShowModal would not return.
        QTimer::singleShot(0, [&] { inner.ok->click(); });
    });
    EXPECT_EQ(outer.ShowModal(), mrOk);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer modal"}));
    EXPECT_EQ(outerClicks, 1);
    EXPECT_EQ(ownerClicks, 0);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    ClickAsTheWindowSystem(*ownerButton);
    EXPECT_EQ(ownerClicks, 1);

    // A second run of the same dialog blocks and frees the owner again.
    QTimer::singleShot(0, [&] {
        ClickAsTheWindowSystem(*ownerButton);
        outer.cancel->click();
    });
    EXPECT_EQ(outer.ShowModal(), mrCancel);
    EXPECT_EQ(ownerClicks, 1);
    ClickAsTheWindowSystem(*ownerButton);
    EXPECT_EQ(ownerClicks, 2);
}

TEST_F(TFormTest, DialogsStayAboveTheirOwnerOrTheActiveWindow) {
    TForm main;
    main.SetBounds(50, 50, 300, 200);
    ShowActive(main);
    EntryDialog question;
    QWindow* transient = nullptr;
    QTimer::singleShot(0, [&] {
        // The transient parent is read while the dialog is on screen and kept in a variable for
        // the check after the run. This dialog has no owner, so the active window, main, takes
        // that place.
        transient = question.windowHandle()->transientParent();
        question.cancel->click();
    });
    question.ShowModal();
    EXPECT_EQ(transient, main.windowHandle());

    // An owned window stays above its owner, shown modally or not.
    TForm child(&main);
    child.Show();
    EXPECT_EQ(child.windowHandle()->transientParent(), main.windowHandle());
    // This dialog has an owner, and its transient parent must be that direct owner, child, and not
    // main at the root of the chain.
    EntryDialog owned(&child);
    QTimer::singleShot(0, [&] {
        transient = owned.windowHandle()->transientParent();
        owned.cancel->click();
    });
    owned.ShowModal();
    EXPECT_EQ(transient, child.windowHandle());
}

TEST_F(TFormTest, EveryWindowOpensInsideTheScreen) {
    constexpr int kFrame = 4;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QRect asked;
    };
    // The cases lie beyond the top left corner, beyond the bottom right corner, partly over the
    // right edge, and wider than the screen. The last cannot be met by moving alone: the width has
    // to shrink for both side checks to hold.
    for (const Case& c :
         {Case{{-400, -300, 300, 200}}, Case{{area.right() + 500, area.bottom() + 500, 300, 200}},
          Case{{area.right() - 100, 10, 300, 200}}, Case{{10, 10, area.width() + 400, 200}}}) {
        TForm form;
        form.SetBounds(c.asked.x(), c.asked.y(), c.asked.width(), c.asked.height());
        form.Show();
        ProcessEvents();
        SCOPED_TRACE(c.asked.x());
        // The offscreen screen gives windows a frame of a few pixels.
        const QRect inside = area.adjusted(-kFrame, -kFrame, kFrame, kFrame);
        EXPECT_GE(form.Left(), inside.left());
        // QRect::right() is the last column inside, left + width - 1, so one is added to compare
        // it with an edge computed as left plus width.
        EXPECT_LE(form.Left() + form.Width(), inside.right() + 1);
        EXPECT_GE(form.Top(), area.top() + kTitleBarAllowance - kFrame) << "room for the title bar";
        EXPECT_LE(form.Top() + form.Height(), inside.bottom() + 1);
    }
    // One that fits stays where it was put.
    TForm placed;
    placed.SetBounds(area.left() + 60, area.top() + 70, 200, 100);
    placed.Show();
    EXPECT_NEAR(placed.Left(), area.left() + 60, kFrame);
    EXPECT_NEAR(placed.Top(), area.top() + 70, kFrame);
}

TEST_F(TFormTest, PlacementsPutTheWindowWhereAsked) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TForm owner;
    owner.SetBounds(100, 100, 400, 300);
    TForm centred(&owner);
    centred.Position = TPosition::poOwnerFormCenter;
    // Only the size is given, so the position comes from poOwnerFormCenter when the form is shown.
    centred.resize(200, 100);
    centred.Show();
    EXPECT_NEAR(centred.frameGeometry().center().x(), owner.frameGeometry().center().x(), 3);
    EXPECT_NEAR(centred.frameGeometry().center().y(), owner.frameGeometry().center().y(), 3);

    TForm clamped;
    clamped.resize(300, 200);
    // The last two arguments are the gaps kept at the bottom and at the right. On a screen of 800
    // by 600 the request is 700, 550; a window of 300 by 200 does not fit there and lands at 499,
    // 375. The later request for 10, 20 fits and is left unchanged.
    clamped.PlaceClamped(screen.width() - 100, screen.height() - 50, 25, 1);
    EXPECT_EQ(clamped.Left(), screen.width() - 300 - 1);
    EXPECT_EQ(clamped.Top(), screen.height() - 200 - 25);
    clamped.PlaceClamped(10, 20, 25, 1);
    EXPECT_EQ(clamped.Left(), 10);
    EXPECT_EQ(clamped.Top(), 20);

    EntryDialog fitted;
    fitted.ok->setGeometry(10, 10, 80, 25);
    fitted.cancel->setGeometry(10, 60, 80, 25);
    // The buttons end at x = 10 + 80 = 90 and the lower one at y = 60 + 25 = 85. Adding the
    // margins 12 and 30 gives the size 102 by 115.
    fitted.FitToControls(*fitted.ok, *fitted.cancel, 12, 30);
    EXPECT_EQ(fitted.Width(), 102);
    EXPECT_EQ(fitted.Height(), 115);
}

TEST_F(TFormTest, FormEventsRunInTheirOrder) {
    std::vector<std::string> events;
    struct Probe : TForm {
        // The handlers keep a reference to the vector, so it must outlive the form. It is declared
        // before the form in the test and is therefore destroyed after it.
        explicit Probe(std::vector<std::string>& e) {
            OnCreate = [&e](TForm*) { e.push_back("create"); };
            OnShow = [&e](TForm*) { e.push_back("show"); };
            OnFirstActivate = [&e](TForm*) { e.push_back("first"); };
            OnActivate = [&e](TForm*) { e.push_back("activate"); };
            OnDeactivate = [&e](TForm*) { e.push_back("deactivate"); };
            OnResize = [&e](TForm*) { e.push_back("resize"); };
        }
    };
    // OnCreate is assigned inside Probe's constructor, so CreateForm has to raise it after
    // construction for "create" to be recorded.
    std::unique_ptr<Probe> form(CreateForm<Probe>(events));
    form->resize(200, 100);
    ShowActive(*form);
    // A second window takes the activation away and the form then gets it back. That yields
    // "deactivate" and another "activate", but no second "first".
    TForm other;
    ShowActive(other);
    ShowActive(*form);
    std::vector<std::string> firsts;
    // How many resizes arrive, and when, depends on the window system, so they are left out of the
    // order check and only required to occur at least once.
    for (const auto& e : events)
        if (e != "resize") firsts.push_back(e);
    EXPECT_EQ(firsts,
              (std::vector<std::string>{"create", "show", "first", "activate", "deactivate", "activate"}));
    const auto resizes = std::count(events.begin(), events.end(), "resize");
    EXPECT_GE(resizes, 1);
}

TEST_F(TFormTest, TheWheelMovesToTheNextOrPriorRecordWhenTheFormAsks) {
    EntryDialog form;
    int next = 0, prior = 0;
    form.OnMouseWheelDown = [&](TForm*, bool&) { ++next; };
    form.OnMouseWheelUp = [&](TForm*, bool&) { ++prior; };
    ShowActive(form);
    // The first two turns are sent to an entry field and still have to reach the form's handler;
    // the third goes to the form itself. Two turns down and one up give the counts 2 and 1.
    TurnWheel(*form.edits[1], -1);
    TurnWheel(*form.edits[1], -1);
    TurnWheel(form, 1);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(prior, 1);
}

}  // namespace
