// Driving the settings windows offscreen: the application object, activation, keys,
// screenshots and a company database holding the code tables.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "data/CodeTableTestSupport.h"
#include "data/TestCompanyDatabase.h"
#include "forms/FormWindowState.h"
#include "platform/ui/EntryFields.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace settingstest {

inline void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

inline void ProcessEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

inline void Key(QWidget& window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != window.window()) target = &window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
}

using testsupport::SaveScreenshot;
using testsupport::Type;

// A company database with every code table, the window-state file in a directory of its own.
class CodeTableDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(datatest::CreateFromDefinitions(company_, datatest::CodeTableDefinitions(),
                                                    datatest::SetupseqTable(100, 1)));
        company_.Open();
        SetWindowStatePath(state_.Path() + "/QrvIkkuna");
    }
    void TearDown() override {
        ProcessEvents();
        SetWindowStatePath("");
    }
    int32_t Value(const std::string& sql) { return company_.Value(sql); }
    std::vector<std::string> Texts() const { return company_.MessageTexts(); }

    datatest::TestCompanyDatabase company_;
    testsupport::TempDir state_{"quorv-state"};
};

}  // namespace settingstest
