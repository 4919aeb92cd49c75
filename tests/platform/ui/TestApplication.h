// One QApplication for a test program, made on first use (tests run offscreen).
#pragma once

#include <QApplication>

#include "platform/ui/Application.h"

namespace ui_test {

inline QApplication& EnsureApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "quorv_tests";
    static char* argv[] = {name, nullptr};
    // The program's own application object, so escaped exceptions are shown as in use.
    static QApplication* app = new ui::TApplication(argc, argv);
    return *app;
}

}  // namespace ui_test
