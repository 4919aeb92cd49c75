#include "platform/ui/TFormState.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <algorithm>
#include <optional>

#include "platform/ui/Application.h"
#include "platform/ui/TForm.h"

namespace ui {

TFormState::TFormState(TForm* form, const ini::WindowStateStore& store, bool withSize)
    : QObject(form), form_(form), store_(store), withSize_(withSize) {
    form->installEventFilter(this);
}

void TFormState::KeepSplitter(QSplitter* splitter, const std::string& key) {
    splitters_.emplace_back(splitter, key);
    if (active_) RestoreSplitter(splitter, key);
}

void TFormState::RestoreSplitter(QSplitter* splitter, const std::string& key) {
    if (section_.empty()) return;
    const std::optional<int> first = store_.ReadValue(section_, key);
    if (!first || *first < 0) return;
    const QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int size : sizes) total += size;
    if (sizes.size() < 2) return;
    QList<int> restored = sizes;
    restored[0] = *first;
    // The rest goes to the second pane; a saved size beyond the splitter shrinks it.
    restored[1] = std::max(1, total - *first);
    for (int i = 2; i < restored.size(); ++i) restored[1] -= restored[i];
    restored[1] = std::max(1, restored[1]);
    splitter->setSizes(restored);
}

void TFormState::Activate() {
    active_ = true;
    for (const auto& [splitter, key] : splitters_)
        if (splitter) RestoreSplitter(splitter, key);
    const auto saved = store_.Read(section_);
    if (!saved) return;
    int width = form_->width(), height = form_->height();
    if (withSize_ && saved->Width > 0) {
        width = saved->Width;
        height = saved->Height;
    }
    // A place that would put any of the window or its title bar off the screen (left by
    // another screen, or by a run without a window manager) is not used.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (!screen.contains(
            QRect(saved->Left, saved->Top - kTitleBarAllowance, width, height + kTitleBarAllowance)))
        return;
    form_->SetBounds(saved->Left, saved->Top, width, height);
}

void TFormState::Save() {
    if (!active_ || section_.empty()) return;
    try {
        const QRect g = form_->geometry();
        std::vector<std::pair<std::string, int>> values;
        for (const auto& [splitter, key] : splitters_)
            if (splitter) values.emplace_back(key, splitter->sizes().value(0));
        store_.Write(section_, {g.x(), g.y(), g.width(), g.height()}, withSize_, values);
    } catch (...) {
        ShowCurrentException();
    }
}

bool TFormState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::Hide && !form_->isMinimized()) Save();
    return false;
}

}  // namespace ui
