// The invisible sheet frame: one hidden grid ExcelGrid used as a sheet in memory by
// the Excel imports (a workbook sheet loaded, its cells read) and as the base of the
// CSV export frames (cells filled, the grid saved). The frame is never shown.
//
// CellText turns a cell into a number: a cell that was a number in the workbook gives
// that number as it is; a text is trimmed, every blank removed, and read with the
// decimal comma (never the process locale); an empty text or one that is no number
// gives 0, without a message. GUI thread only.
#pragma once

#include <cstdint>

#include "platform/sheet/SheetGrid.h"

namespace ui {
class TForm;
}

class TKVL3ExcelFrame {
  public:
    explicit TKVL3ExcelFrame(ui::TForm* owner);
    TKVL3ExcelFrame(const TKVL3ExcelFrame&) = delete;
    TKVL3ExcelFrame& operator=(const TKVL3ExcelFrame&) = delete;

    double CellText(int32_t column, int32_t row) const;

    sheet::SheetGrid ExcelGrid;
    ui::TForm* Owner() const { return owner_; }

  private:
    ui::TForm* owner_;
};
