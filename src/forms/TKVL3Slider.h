// The progress window of a long job: a percentage meter and "Peruuta". The job shows it
// modeless, sets the meter, lets the message loop run and stops when Cancelled() is
// true; then it closes and frees the window. The window never closes by itself:
// "Peruuta" and Escape only raise the cancel flag, so the job always sees the request.
#pragma once

#include "forms/TKVL3OK.h"

class TKVL3Slider : public TKVL3OK {
  public:
    explicit TKVL3Slider(ui::TForm* owner);

    ui::TProgressMeter* OvcMeter1;
    bool Cancelled() const { return cancel_ == 1; }
    void ButtonPerClick();

  protected:
    void FormKeyPress(std::string& key) override;

  private:
    uint8_t cancel_ = 0;
};
