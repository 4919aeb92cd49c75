// The program ends with its main window, however the window is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "app/QuitOnClose.h"
#include "platform/ui/TForm.h"

namespace {

constexpr int kNotEnded = 9;

// Runs the event loop as the program does; the loop's exit code (kNotEnded when nothing ended it).
int RunWhile(const std::function<void()>& act) {
    QTimer::singleShot(0, act);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(kNotEnded); });
    limit.start(1500);
    return QApplication::exec();
}

TEST(QuitOnClose, TheLoopEndsByTheCloseCommandAndByTheCloseBoxButNotByAVeto) {
    struct Case {
        const char* how;
        std::function<void(ui::TForm&)> close;
        bool vetoed;
        int expected;
    };
    const Case cases[] = {
        {"Lopeta", [](ui::TForm& w) { w.Close(); }, false, 0},
        {"close box", [](ui::TForm& w) { w.close(); }, false, 0},
        {"vetoed", [](ui::TForm& w) { w.close(); }, true, kNotEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ui::TForm window;
        window.OnCloseQuery = [&](ui::TForm*, bool& canClose) { canClose = !c.vetoed; };
        QuitOnClose(window);
        window.Show();
        EXPECT_EQ(RunWhile([&] { c.close(window); }), c.expected);
    }
}

}  // namespace
