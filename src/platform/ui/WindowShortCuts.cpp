#include "platform/ui/WindowShortCuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace ui {

namespace {

bool AnyHasShortCut(const QList<QAction*>& actions, const QKeySequence& key) {
    for (const QAction* action : actions) {
        if (!action->isEnabled() || !action->isVisible()) continue;
        if (action->shortcuts().contains(key)) return true;
        if (action->menu() != nullptr && AnyHasShortCut(action->menu()->actions(), key)) return true;
    }
    return false;
}

}  // namespace

bool IsWindowShortCut(const QWidget& widget, const QKeyEvent& key) {
    if ((key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) return false;
    const QKeySequence sequence(key.keyCombination());
    const QWidget* window = widget.window();
    if (AnyHasShortCut(window->actions(), sequence)) return true;
    for (const QWidget* child : window->findChildren<QWidget*>())
        if (child->window() == window && AnyHasShortCut(child->actions(), sequence)) return true;
    return false;
}

bool LeaveToWindowShortCut(const QWidget& widget, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    if (!IsWindowShortCut(widget, *static_cast<QKeyEvent*>(event))) return false;
    event->ignore();
    return true;
}

}  // namespace ui
