// "Alv-prosenttien muutos" (window 113): the user picks one VAT code, types its new
// rate and confirms. Only then, in one transaction, the code's rate (and the rate it
// makes included in a price) is changed; nothing else is, prices stay as they are.
// The change is refused when another workstation changed the code meanwhile.
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/TForm.h"

class TUIE3Alvkorotus : public ui::TForm {
  public:
    static constexpr int32_t kWindowId = 113;

    explicit TUIE3Alvkorotus(ui::TForm* owner);

    ui::TRadioGroup* RGAlvkoodi;
    ui::TEntryField* ViewNykyinen;
    ui::TEntryField* NumUusi;
    ui::TButton* BtnMuuta;
    ui::TButton* BtnSulje;
    ui::TEntryController ControllerForm{2000};

    // Reads the active VAT codes into the choice; false when they cannot be read.
    bool LoadCodes();
    // The chosen code's new rate after the confirmation; true when it was changed.
    bool BtnMuutaClick();

  private:
    struct Code {
        int32_t Id = 0;
        int16_t Tunnus = 0;
        std::string Kuvaus;
        double Rate = 0;
    };
    void ShowCurrent();
    std::vector<Code> codes_;
};
