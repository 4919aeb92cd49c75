// Drives windows offscreen as a user would: activation, typed keys, wheel turns.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <string>

#include "platform/ui/TestApplication.h"

namespace ui_test {

inline void ProcessEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Shows a window and makes it the active one, so that it has the keyboard focus.
inline void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ProcessEvents();
}

// A key as the focused widget receives it (the window's own when nothing has focus).
inline void PressKey(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = QApplication::activeWindow();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

inline void TypeText(const std::string& text) {
    for (QChar c : QString::fromStdString(text)) PressKey(0, QString(c));
}

// One notch of the wheel over widget: down when steps is negative.
inline void TurnWheel(QWidget& widget, int steps) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
}

}  // namespace ui_test
