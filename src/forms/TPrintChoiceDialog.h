// The print dialog of the grid reports: the printer to print on and the number of
// copies. OK keeps the choice; Peruuta prints nothing.
#pragma once

#include <string>

#include "forms/TKVL3OK.h"

class QComboBox;
class QSpinBox;

class TPrintChoiceDialog : public TKVL3OK {
  public:
    // The printer list of the process; printerIndex and copies are preset.
    TPrintChoiceDialog(ui::TForm* owner, int printerIndex, int copies);

    // An index of report::Printers; -1 the default printer.
    int PrinterIndex() const;
    void SetPrinterIndex(int index);
    int Copies() const;

    QComboBox* ComboTulostin;
    QSpinBox* EditKopiot;
};
