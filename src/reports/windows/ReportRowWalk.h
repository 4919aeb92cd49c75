// While a report window's accounting outputs walk its rows: the hourglass, the
// table's controls off, and afterwards the first row again.
#pragma once

#include <QApplication>

#include "platform/vcl/TDataSet.h"

class ReportRowWalk {
  public:
    explicit ReportRowWalk(vcl::TDataSet& table) : table_(table) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        table_.DisableControls();
    }
    ~ReportRowWalk() {
        if (table_.Active()) table_.First();
        table_.EnableControls();
        QApplication::restoreOverrideCursor();
    }
    ReportRowWalk(const ReportRowWalk&) = delete;
    ReportRowWalk& operator=(const ReportRowWalk&) = delete;

  private:
    vcl::TDataSet& table_;
};
