// Driving windows offscreen as a user would, and saving their pictures.
// QUORV_SCREENSHOT_DIR comes from the test program's build.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <string>

#include "platform/ui/EntryFields.h"

namespace testsupport {

// Replaces what the field holds by typing the text.
inline void Type(ui::TEntryField* field, const std::string& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar ch : QString::fromStdString(text)) {
        if (ch.unicode() < 128) {
            QTest::keyClicks(field, QString(ch));
            continue;
        }
        // Test key clicks know ASCII only; a letter like ä goes as a key event with its text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
    }
}

// A key pressed in the window as a user presses it: the window is brought to the front when another
// one (or none) is active, and the key goes to its focused widget through Qt's key path, so the
// window's shortcuts and accelerators fire as they would for the user.
inline void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (!window.isVisible()) {
        ADD_FAILURE() << "the window is not shown";
        return;
    }
    if (QApplication::activeWindow() != window.window()) {
        window.window()->activateWindow();
        QApplication::setActiveWindow(window.window());
        QApplication::processEvents();
    }
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != window.window()) target = window.window();
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}

// The key combination of a shortcut, e.g. the one a menu item shows.
inline void Press(QWidget& window, const QKeySequence& shortcut) {
    if (shortcut.isEmpty()) {
        ADD_FAILURE() << "the command has no shortcut";
        return;
    }
    const QKeyCombination combination = shortcut[0];
    Press(window, combination.key(), combination.keyboardModifiers());
}

// A button clicked with the mouse: a hidden or disabled one does nothing, as for a user.
inline void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The picture the window has on the screen against the one it paints afresh: a
// control left unpainted after a change shows in the difference (where: its first pixel).
inline bool ScreenIsRepainted(QWidget& window, std::string& where) {
    QApplication::processEvents();
    const QImage screen =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (screen.size() != fresh.size()) {
        where = "sizes differ";
        return false;
    }
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixel(x, y) != fresh.pixel(x, y)) {
                where = "pixel " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
    return true;
}

#ifdef QUORV_SCREENSHOT_DIR
inline std::string SaveScreenshot(QWidget& widget, const std::string& name) {
    // A blinking text cursor would be caught on or off by chance; it stays on, and the window's
    // pending layout runs first, so the picture is the same whatever ran before.
    QApplication::setCursorFlashTime(0);
    QApplication::processEvents();
    std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
    const std::string path = std::string(QUORV_SCREENSHOT_DIR) + "/" + name;
    widget.grab().save(QString::fromStdString(path), "PNG");
    return path;
}
#endif

}  // namespace testsupport
