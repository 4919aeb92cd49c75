// The terminal monitor: the traffic of one card payment, line by line, and the
// "Peruuta" button that asks the terminal to cancel. The window refuses to close
// from its title bar until "Peruuta" was pressed; each close request clears that
// permission again. Lines pass the card-number mask before they are shown.
#pragma once

#include <string>
#include <vector>

#include "forms/TKVL3OK.h"
#include "platform/ui/Controls.h"

class TKVL3MaksupaateFrame;

class TUIP3MaksupaateSeur : public TKVL3OK {
  public:
    TUIP3MaksupaateSeur(ui::TForm* owner, TKVL3MaksupaateFrame& frame);

    void AddLine(const std::string& line);
    void ClearLines();
    std::vector<std::string> Lines() const;

    void ButtonPerClick();
    void FormCloseQuery(bool& canClose);
    bool CloseAllowed() const { return closeAllowed_; }

    ui::TMemo* ViewMemo;

  private:
    TKVL3MaksupaateFrame& frame_;
    bool closeAllowed_ = false;
};
