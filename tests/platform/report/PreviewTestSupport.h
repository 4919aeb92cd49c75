// Working the modal report preview from a test: once it shows, a callback
// gets it (to page, zoom, print or close it).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/report/ReportPreview.h"

namespace report_test {

// Once the preview is up, lets `act` work it.
inline void WhenPreviewShows(std::function<void(report::ReportPreview&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* preview = dynamic_cast<report::ReportPreview*>(w); preview && preview->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*preview);
                return;
            }
        }
    });
    timer->start();
}

}  // namespace report_test
