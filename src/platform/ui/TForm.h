// A window of the program: a top-level Qt widget with the form model the windows are
// written against.
//
// Ownership. A form made with an owner is a Qt child of it (kept a separate top-level
// window), so the owner frees it. A form frees itself only through Release (or a close
// whose action is caFree), which posts the deletion: the form's own handler that asked
// for it finishes first. Windows that the main window keeps in slots post their window
// message instead and let the owner free them.
//
// While a modal form runs, every form up its owner chain is held (HeldByModal): the
// run's stack passes through their handlers. A Release of a held form waits until the
// last run under it has ended, and a window that closes itself on losing the
// activation does not close for its own dialog.
//
// Events run in this order: OnCreate once, right after construction (CreateForm runs
// it, so the most derived class is complete); OnShow; OnFirstActivate then OnActivate on
// the first activation; OnActivate/OnDeactivate after; OnCloseQuery (may veto), then
// OnClose (may change the action); OnResize whenever the size changes.
//
// Keys. With KeyPreview on the form sees a key in OnKeyDown and OnKeyPress before the
// focused control; a handler that clears the key swallows it. After the preview, Enter
// moves the focus on as Tab does when EnterAsTab is set, else presses the Default
// button; Escape presses the Cancel button. The mouse wheel over the form goes to
// OnMouseWheelDown/OnMouseWheelUp when they are set (lists move to the next or prior
// record instead of scrolling).
//
// Modal forms run through the dialog runner (Dialogs.h), so tests can drive them.
// GUI thread only. Exceptions of handlers leave through the Qt event loop to the
// application's handler (TApplication.h).
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "platform/ui/WindowMessages.h"

class QEventLoop;
class QPushButton;

namespace ui {

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// Where a form appears when first shown.
enum class TPosition {
    poDesigned,         // at its own Left/Top
    poDefault,          // where the window system puts it
    poDefaultPosOnly,   // window system's position, own size
    poScreenCenter,     // centred on the screen
    poOwnerFormCenter,  // centred on the owner (on the screen without one)
};

class TButton;

// Room above a window for the window system's title bar while its frame is not known yet.
inline constexpr int kTitleBarAllowance = 32;

class TForm : public QWidget {
  public:
    explicit TForm(TForm* owner = nullptr);
    ~TForm() override;

    TForm* Owner() const { return owner_; }
    std::string Caption() const;
    void SetCaption(const std::string& caption);

    // Geometry of the frame-less window rectangle, in screen pixels.
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetBounds(int left, int top, int width, int height);
    TPosition Position = TPosition::poDefaultPosOnly;
    // Moves the window to left/top, then back onto the screen: a window that would pass
    // the bottom edge is placed bottomMargin pixels above it, one that would pass the
    // right edge rightMargin pixels from it.
    void PlaceClamped(int left, int top, int bottomMargin = 0, int rightMargin = 0);
    // Sizes the form to reach the right edge of a and the bottom edge of b, plus extras.
    void FitToControls(const QWidget& a, const QWidget& b, int extraWidth, int extraHeight);

    // Showing and closing.
    void Show();
    void Hide() { hide(); }
    // Asks OnCloseQuery, then OnClose; true when the form closed (or was hidden).
    bool Close();
    // Frees the form once the current event has been handled (and, while it is held by
    // a modal run of its own, once that run has ended).
    void Release();
    // True while a modal form owned by this one (directly or further down) runs.
    bool HeldByModal() const { return modalHolds_ > 0; }
    // Runs the form modally through the current dialog runner.
    int ShowModal();
    bool Modal() const { return modal_; }
    int ModalResult() const { return modalResult_; }
    // A non-zero result ends a modal run; on a modeless form it closes it.
    void SetModalResult(int result);
    // Puts the focus on the next (or prior) control in tab order.
    void SelectNext(bool forward = true);
    // The control of this form that has (or last had) the focus; null when none.
    QWidget* ActiveControl() const;
    void SetActiveControl(QWidget* control);
    // Shows the window normal again when it was minimised or maximised.
    void RestoreNormal() { showNormal(); }
    bool Activated() const { return activatedOnce_; }

    bool KeyPreview = false;
    bool EnterAsTab = false;
    // The buttons that Enter and Escape press (a TButton sets these itself).
    TButton* DefaultButton() const { return defaultButton_; }
    TButton* CancelButton() const { return cancelButton_; }
    void SetDefaultButton(TButton* button) { defaultButton_ = button; }
    void SetCancelButton(TButton* button) { cancelButton_ = button; }

    std::function<void(TForm*)> OnCreate, OnShow, OnHide, OnActivate, OnFirstActivate, OnDeactivate, OnResize;
    std::function<void(TForm*, bool& canClose)> OnCloseQuery;
    std::function<void(TForm*, TCloseAction& action)> OnClose;
    // key is a Qt::Key; set it to 0 to swallow the key.
    std::function<void(TForm*, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    // ch is the typed character (UTF-8); clear it to swallow the key.
    std::function<void(TForm*, std::string& ch)> OnKeyPress;
    std::function<void(TForm*, bool&handled)> OnMouseWheelDown, OnMouseWheelUp;

    // Private window messages: Dispatch sends a message to the handler this form's class
    // registered for it (HandleMessage), or to DefaultHandler.
    virtual void Dispatch(TMessage& message);
    void HandleMessage(unsigned msg, std::function<void(TMessage&)> handler);

    // Runs OnCreate; CreateForm calls it once after construction.
    void AfterConstruction();

  protected:
    virtual void DefaultHandler(TMessage& message) { (void)message; }
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class KeyRouter;
    friend class QtDialogRunner;
    friend class ScriptedDialogRunner;
    // The form's own handling of an event; event() runs it with exceptions shown.
    bool FormEvent(QEvent* event);
    // The preview of a key that goes to a control of this form; true: swallowed.
    bool PreviewKey(QKeyEvent* event);
    // Enter-as-Tab and the Default/Cancel buttons; true when the key was used.
    bool HandleDialogKey(QKeyEvent* event);
    // True when Tab from the focused control would go on to a button (or nowhere else).
    bool LastFieldHasFocus() const;
    bool PreviewWheel(QWheelEvent* event);
    void ApplyPosition();
    // Moves (and if need be shrinks) the window so that all of it lies on the screen.
    void KeepOnScreen();
    void KeepAboveOwner();
    void DoActivate();
    // Runs the close query and the close handler; the action to take.
    TCloseAction QueryClose();

    TForm* owner_;
    std::map<unsigned, std::function<void(TMessage&)>> handlers_;
    TButton* defaultButton_ = nullptr;
    TButton* cancelButton_ = nullptr;
    int modalResult_ = mrNone;
    bool modal_ = false;
    bool created_ = false;
    bool positioned_ = false;
    bool activatedOnce_ = false;
    bool closing_ = false;
    bool releasing_ = false;
    int modalHolds_ = 0;
    bool releaseWhenFree_ = false;
    // The event loop of the form's modal run, woken when the run may have ended.
    QEventLoop* modalLoop_ = nullptr;
    void WakeModalRun();
};

// Makes a form and runs its creation step.
template <class T, class... Args>
T* CreateForm(Args&&... args) {
    auto* form = new T(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

// The form that a widget lies on; null when none.
TForm* FormOf(QWidget* widget);

}  // namespace ui
