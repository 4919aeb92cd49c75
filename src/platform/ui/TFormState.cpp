#include "platform/ui/TFormState.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/TForm.h"

namespace ui {

TFormState::TFormState(TForm* form, const ini::WindowStateStore& store, bool withSize)
    : QObject(form), form_(form), store_(store), withSize_(withSize) {
    form->installEventFilter(this);
}

void TFormState::Activate() {
    active_ = true;
    const auto saved = store_.Read(section_);
    if (!saved) return;
    int width = form_->width(), height = form_->height();
    if (withSize_ && saved->Width > 0) {
        width = saved->Width;
        height = saved->Height;
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    width = std::min(width, screen.width());
    height = std::min(height, screen.height());
    const int left = std::clamp(saved->Left, screen.left(), screen.right() - width + 1);
    const int top = std::clamp(saved->Top, screen.top(), screen.bottom() - height + 1);
    form_->SetBounds(left, top, width, height);
}

void TFormState::Save() {
    if (!active_ || section_.empty()) return;
    try {
        const QRect g = form_->geometry();
        store_.Write(section_, {g.x(), g.y(), g.width(), g.height()}, withSize_);
    } catch (...) {
        ShowCurrentException();
    }
}

bool TFormState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::Hide && !form_->isMinimized()) Save();
    return false;
}

}  // namespace ui
