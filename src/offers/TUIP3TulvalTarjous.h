// The offer's print choice: the offer button (also by its accelerator digit)
// closes the dialog with OK and Choice 1; the OK button, captioned with the other
// destination, flips the destination between printer and preview without
// closing, and is disabled for electronic output. Peruuta leaves Choice 0.
#pragma once

#include <cstdint>
#include <string>

#include "forms/TKVL3OK.h"

class TUIP3TulvalTarjous : public TKVL3OK {
  public:
    TUIP3TulvalTarjous(ui::TForm* owner, bool allowPreview);

    void BtnTarjousClick() { Choice = 1; }
    void ButtonOkClick();

    // The dialog's part of printing: shown modally; on OK the choice and the
    // destination (2 for electronic output). False when cancelled.
    static bool Ask(ui::TForm* owner, bool electronic, int32_t& choice, int32_t& destination);

    int32_t Choice = 0;
    int32_t Destination = 0;
    ui::TButton* BtnTarjous;

  protected:
    void FormKeyPress(std::string& key) override;
};
