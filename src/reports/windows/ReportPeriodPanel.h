// The period strip of a report window's panel: a label, a speed button that asks
// the period, the start date, a bold "-" and the end date, both display only.
#pragma once

#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"

struct ReportPeriodPanel {
    ui::TLabel* LblAikavali = nullptr;
    ui::TToolButton* SBAikavali = nullptr;
    ui::TEntryField* DateAlku = nullptr;
    ui::TLabel* LblVali = nullptr;
    ui::TEntryField* DateLoppu = nullptr;

    void Create(ui::TPanel* panel, const std::string& label, const std::string& hint);
    // A date 0 clears its field.
    void Show(double start, double end);
};
