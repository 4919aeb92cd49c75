// The reminder print choice "Valitse tulostus": "&1 - Paperi" or "&2 - Sähköinen"
// closes the dialog with OK and leaves the output mode (0 paper, 2 electronic)
// in Choice; the OK button does nothing here, "Peruuta" cancels. GUI thread only.
#pragma once

#include <cstdint>

#include "forms/TKVL3OK.h"

class TUIP3TulvalSa : public TKVL3OK {
  public:
    static constexpr int32_t kPaper = 0;
    static constexpr int32_t kElectronic = 2;

    explicit TUIP3TulvalSa(ui::TForm* owner);

    void BtnPaperiClick() { Choice = kPaper; }
    void BtnSahkoClick() { Choice = kElectronic; }

    int32_t Choice = kPaper;
    ui::TButton* BtnPaperi;
    ui::TButton* BtnSahko;

  protected:
    // The digit of a button, with or without Alt, presses it.
    void FormKeyPress(std::string& key) override;
};
