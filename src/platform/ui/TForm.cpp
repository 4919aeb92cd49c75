#include "platform/ui/TForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogRunner.h"

namespace ui {

// Sees every key and wheel event of the application first, so a form with KeyPreview
// gets a key before the control that has the focus.
class KeyRouter : public QObject {
  public:
    static void Install() {
        static KeyRouter* router = nullptr;
        if (router != nullptr) return;
        router = new KeyRouter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(router);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        bool taken = false;
        if (event->type() == QEvent::KeyPress)
            RunHandler([&] { taken = RouteKey(watched, static_cast<QKeyEvent*>(event)); });
        else if (event->type() == QEvent::Wheel)
            RunHandler([&] { taken = RouteWheel(watched, static_cast<QWheelEvent*>(event)); });
        return taken;
    }

  private:
    using QObject::QObject;

    static bool RouteKey(QObject* watched, QKeyEvent* event) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only the first delivery, to the focused control; the form's own keys go
        // through its keyPressEvent.
        if (widget == nullptr || widget != QApplication::focusWidget()) return false;
        TForm* form = FormOf(widget);
        if (form == nullptr || form == widget) return false;
        if (form->PreviewKey(event)) return true;
        // A multi-line text takes Enter for itself.
        if (qobject_cast<QPlainTextEdit*>(widget) != nullptr || qobject_cast<QTextEdit*>(widget) != nullptr)
            return false;
        return form->HandleDialogKey(event);
    }

    bool RouteWheel(QObject* watched, QWheelEvent* event) {
        // A wheel event from the window system climbs to the parents of its widget as
        // copies with the same time: act on its first delivery only.
        if (event->spontaneous()) {
            if (event->timestamp() == lastWheelTime_) return false;
            lastWheelTime_ = event->timestamp();
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) return false;
        TForm* form = FormOf(widget);
        return form != nullptr && form->PreviewWheel(event);
    }

    quint64 lastWheelTime_ = 0;
};

TForm* FormOf(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* form = dynamic_cast<TForm*>(w)) return form;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

TForm::TForm(TForm* owner) : QWidget(owner, Qt::Window), owner_(owner) {
    KeyRouter::Install();
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() = default;

void TForm::AfterConstruction() {
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate(this);
}

std::string TForm::Caption() const {
    return FromQ(windowTitle());
}

void TForm::SetCaption(const std::string& caption) {
    setWindowTitle(ToQ(caption));
}

void TForm::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    positioned_ = true;
}

void TForm::PlaceClamped(int left, int top, int bottomMargin, int rightMargin) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.height() < top + height()) top = screen.height() - height() - bottomMargin;
    if (screen.width() < left + width()) left = screen.width() - width() - rightMargin;
    move(left, top);
    positioned_ = true;
}

void TForm::FitToControls(const QWidget& a, const QWidget& b, int extraWidth, int extraHeight) {
    resize(a.x() + a.width() + extraWidth, b.y() + b.height() + extraHeight);
}

void TForm::ApplyPosition() {
    if (positioned_) return;
    positioned_ = true;
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    switch (Position) {
        case TPosition::poDesigned:
        case TPosition::poDefault:
        case TPosition::poDefaultPosOnly:
            return;
        case TPosition::poOwnerFormCenter:
            if (owner_ != nullptr) area = owner_->frameGeometry();
            break;
        case TPosition::poScreenCenter:
            break;
    }
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TForm::KeepOnScreen() {
    const QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // Until the window is shown the window system has not told its frame: allow for a title bar.
    const QRect frame = frameGeometry();
    const bool known = testAttribute(Qt::WA_Mapped) && frame != geometry();
    const int above = known ? y() - frame.top() : kTitleBarAllowance;
    const int side = known ? x() - frame.left() : 0;
    const int below = known ? frame.bottom() - geometry().bottom() : 0;
    const int w = std::min(width(), area.width() - 2 * side);
    const int h = std::min(height(), area.height() - above - below);
    if (w != width() || h != height()) resize(std::max(w, 1), std::max(h, 1));
    const int left =
        std::clamp(x(), area.left() + side, std::max(area.left() + side, area.right() + 1 - side - width()));
    const int top = std::clamp(y(), area.top() + above,
                               std::max(area.top() + above, area.bottom() + 1 - below - height()));
    // move() places the frame, whose margins pos() counts once they are known.
    if (left != x() || top != y()) move(left + (pos().x() - x()), top + (pos().y() - y()));
}

void TForm::KeepAboveOwner() {
    // A window with an owner stays above it; a modal one without stays above the window
    // the user was working in.
    QWidget* above = owner_ != nullptr ? owner_->window() : nullptr;
    if (above == nullptr && modal_) {
        above = QApplication::activeModalWidget();
        if (above == nullptr || above == this) above = QApplication::activeWindow();
    }
    if (above == nullptr || above == this || windowHandle() == nullptr || above->windowHandle() == nullptr)
        return;
    windowHandle()->setTransientParent(above->windowHandle());
}

void TForm::Show() {
    ApplyPosition();
    show();
    raise();
}

void TForm::showEvent(QShowEvent* event) {
    ApplyPosition();
    if (!event->spontaneous()) {
        KeepAboveOwner();
        KeepOnScreen();
    }
    QWidget::showEvent(event);
    if (OnShow) OnShow(this);
}

void TForm::hideEvent(QHideEvent* event) {
    WakeModalRun();
    QWidget::hideEvent(event);
    if (OnHide) OnHide(this);
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (OnResize) OnResize(this);
}

TCloseAction TForm::QueryClose() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return TCloseAction::caNone;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    return action;
}

bool TForm::Close() {
    if (modal_) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        WakeModalRun();
        return true;
    }
    if (closing_) return false;
    closing_ = true;
    const TCloseAction action = QueryClose();
    closing_ = false;
    switch (action) {
        case TCloseAction::caNone:
            return false;
        case TCloseAction::caHide:
            hide();
            break;
        case TCloseAction::caFree:
            hide();
            Release();
            break;
        case TCloseAction::caMinimize:
            showMinimized();
            break;
    }
    return true;
}

void TForm::Release() {
    if (releasing_) return;
    if (modalHolds_ > 0) {
        // A deferred delete posted now would run inside the modal run's own event loop,
        // under the handler that opened it.
        releaseWhenFree_ = true;
        return;
    }
    releasing_ = true;
    deleteLater();
}

void TForm::closeEvent(QCloseEvent* event) {
    // The close box asks the form as Close does; hiding follows from Close itself.
    event->ignore();
    Close();
}

int TForm::ShowModal() {
    std::vector<QPointer<TForm>> held;
    for (TForm* owner = owner_; owner != nullptr; owner = owner->owner_) {
        ++owner->modalHolds_;
        held.emplace_back(owner);
    }
    struct Unhold {
        std::vector<QPointer<TForm>>& forms;
        ~Unhold() {
            for (QPointer<TForm>& form : forms) {
                if (form.isNull()) continue;
                --form->modalHolds_;
                if (form->modalHolds_ == 0 && form->releaseWhenFree_) {
                    form->releaseWhenFree_ = false;
                    form->Release();
                }
            }
        }
    } unhold{held};
    // A dialog to the window system: it is kept above the window it belongs to.
    if (windowType() != Qt::Dialog && !isVisible())
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    modal_ = true;
    modalResult_ = mrNone;
    int result = mrCancel;
    try {
        result = CurrentDialogRunner().Run(*this);
    } catch (...) {
        modal_ = false;
        hide();
        throw;
    }
    modal_ = false;
    hide();
    return result;
}

void TForm::WakeModalRun() {
    if (modalLoop_ != nullptr) modalLoop_->quit();
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    WakeModalRun();
    if (!modal_ && result != mrNone) Close();
}

namespace {

// The button that Enter presses when it has the focus; null for a field, and check
// boxes and radio buttons are fields: Enter moves on from them as from any other.
QAbstractButton* PressButton(QWidget* widget) {
    if (qobject_cast<QCheckBox*>(widget) != nullptr || qobject_cast<QRadioButton*>(widget) != nullptr)
        return nullptr;
    return qobject_cast<QAbstractButton*>(widget);
}

}  // namespace

void TForm::SelectNext(bool forward) {
    QWidget* current = QApplication::focusWidget();
    if (current == nullptr || FormOf(current) != this) current = this;
    QWidget* next = current;
    // The tab chain runs through every widget of the window: take the next one that
    // can take the focus from the keyboard, as Tab does (a part that hands the focus to
    // its control, as an editable combo box's text does, is no stop of its own).
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    } while (next != current && next != nullptr &&
             (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisibleTo(this) ||
              next->focusProxy() != nullptr || FormOf(next) != this));
    if (next != nullptr && next != current)
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool TForm::LastFieldHasFocus() const {
    QWidget* current = QApplication::focusWidget();
    if (current == nullptr || FormOf(current) != this) return false;
    // The last field is the one from which Tab reaches the default button before any
    // other field: a button beside a field (a lookup's "...") or the page tabs do not end
    // the fields.
    // The chain goes round through the window itself.
    for (QWidget* next = current->nextInFocusChain(); next != nullptr && next != current;
         next = next->nextInFocusChain()) {
        if (next == defaultButton_) return true;
        if (next == this || !(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() ||
            !next->isVisibleTo(this) || FormOf(next) != this || PressButton(next) != nullptr ||
            qobject_cast<QTabBar*>(next) != nullptr)
            continue;
        if (next->focusProxy() == nullptr) return false;
    }
    return true;
}

QWidget* TForm::ActiveControl() const {
    QWidget* w = focusWidget();
    return w != nullptr && w != this && FormOf(w) == this ? w : nullptr;
}

void TForm::SetActiveControl(QWidget* control) {
    if (control != nullptr && FormOf(control) == this) control->setFocus(Qt::OtherFocusReason);
}

void TForm::DoActivate() {
    if (!activatedOnce_) {
        activatedOnce_ = true;
        if (OnFirstActivate) OnFirstActivate(this);
    }
    if (OnActivate) OnActivate(this);
}

bool TForm::event(QEvent* event) {
    bool handled = true;
    RunHandler([&] { handled = FormEvent(event); });
    return handled;
}

bool TForm::FormEvent(QEvent* event) {
    if (event->type() == TMessageEvent::EventType()) {
        Dispatch(static_cast<TMessageEvent*>(event)->Message());
        return true;
    }
    if (event->type() == QEvent::WindowActivate) {
        DoActivate();
    } else if (event->type() == QEvent::WindowDeactivate) {
        if (OnDeactivate) OnDeactivate(this);
    }
    return QWidget::event(event);
}

void TForm::keyPressEvent(QKeyEvent* event) {
    if (PreviewKey(event) || HandleDialogKey(event)) return;
    QWidget::keyPressEvent(event);
}

bool TForm::PreviewKey(QKeyEvent* event) {
    if (!KeyPreview) return false;
    if (OnKeyDown) {
        // A key with no code (text from an input method) cannot be swallowed by clearing it.
        int key = event->key();
        OnKeyDown(this, key, event->modifiers());
        if (key == 0 && event->key() != 0) return true;
    }
    if (OnKeyPress && !event->text().isEmpty()) {
        std::string ch = FromQ(event->text());
        OnKeyPress(this, ch);
        if (ch.empty()) return true;
    }
    return false;
}

bool TForm::HandleDialogKey(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (EnterAsTab) {
            // Enter presses a focused button; in the last field it presses the default
            // button, so a dialog can always be accepted from the keyboard.
            if (auto* button = PressButton(QApplication::focusWidget())) {
                button->click();
                return true;
            }
            if (defaultButton_ == nullptr || !defaultButton_->isEnabled() || !defaultButton_->isVisible() ||
                !LastFieldHasFocus()) {
                SelectNext(true);
                return true;
            }
        }
        if (defaultButton_ != nullptr && defaultButton_->isEnabled() && defaultButton_->isVisible()) {
            defaultButton_->Click();
            return true;
        }
        // A focused button takes Enter as a press.
        if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
            button->click();
            return true;
        }
    } else if (key == Qt::Key_Escape && cancelButton_ != nullptr && cancelButton_->isEnabled()) {
        cancelButton_->Click();
        return true;
    }
    return false;
}

bool TForm::PreviewWheel(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    auto& handler = delta < 0 ? OnMouseWheelDown : OnMouseWheelUp;
    if (delta == 0 || !handler) return false;
    bool handled = true;
    handler(this, handled);
    return handled;
}

void TForm::HandleMessage(unsigned msg, std::function<void(TMessage&)> handler) {
    handlers_[msg] = std::move(handler);
}

void TForm::Dispatch(TMessage& message) {
    auto it = handlers_.find(message.Msg);
    if (it != handlers_.end() && it->second)
        it->second(message);
    else
        DefaultHandler(message);
}

}  // namespace ui
