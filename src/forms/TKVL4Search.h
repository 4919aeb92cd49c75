// The search prompt of the list windows: asks for a number (digits only) or, in mode
// 1, any text, at most maxLength characters. The caller's string is shown at the start
// with nothing selected, so typing appends to it; OK writes the entry back into it.
// The caller runs the dialog modally and uses the string when the result is OK.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/TForm.h"

class TKVL4Search : public ui::TForm {
  public:
    TKVL4Search(ui::TForm* owner, uint8_t mode, std::string& result, int maxLength, const std::string& prompt,
                const std::string& caption);

    ui::TLabel* LblHaku;
    ui::TEntryField* EditHaku;
    ui::TButton* OKBtn;
    ui::TButton* CancelBtn;
    ui::TEntryController ControllerHaku;

  private:
    void FormCreate();
    void OKBtnClick();

    std::string& result_;
};
