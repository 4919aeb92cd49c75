#include "data/WaitKeepingWindows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <chrono>
#include <thread>

#include "platform/ui/Application.h"

namespace {

int pausesRunning = 0;

}  // namespace

void WaitKeepingWindows(int milliseconds) {
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    ++pausesRunning;
    try {
        ui::WaitProcessingMessages(milliseconds);
    } catch (...) {
        --pausesRunning;
        throw;
    }
    --pausesRunning;
}

bool SaveBlocked() {
    return pausesRunning > 0;
}

Hourglass::Hourglass() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        cursor_ = std::make_unique<ui::TBusyCursor>();
}

Hourglass::~Hourglass() = default;
