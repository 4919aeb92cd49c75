// Driving windows offscreen as a user would, and saving their pictures.
// QUORV_SCREENSHOT_DIR comes from the test program's build.
#pragma once

#include <QApplication>
#include <QKeyEvent>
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

#ifdef QUORV_SCREENSHOT_DIR
inline std::string SaveScreenshot(QWidget& widget, const std::string& name) {
    std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
    const std::string path = std::string(QUORV_SCREENSHOT_DIR) + "/" + name;
    widget.grab().save(QString::fromStdString(path), "PNG");
    return path;
}
#endif

}  // namespace testsupport
