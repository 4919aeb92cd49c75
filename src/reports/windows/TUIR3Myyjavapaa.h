// "Myyjä vapaamuotoinen": the staff with the columns the user chooses. The
// personal identity code is offered to users of level 0 only. Opened from the
// main menu into its slot 74.
#pragma once

#include <memory>

#include "reports/windows/FreeFormReportWindow.h"

class TDR3Myyjavapaa;

class TUIR3Myyjavapaa : public FreeFormReportWindow {
  public:
    static constexpr int32_t kWindowId = 74;
    static constexpr int kHelpContext = 4550;

    explicit TUIR3Myyjavapaa(ui::TForm* owner);
    ~TUIR3Myyjavapaa() override;

    void InitWindowState() override;

    std::unique_ptr<TDR3Myyjavapaa> TableForm;

  protected:
    void BuildStatement() override;

  private:
    bool withIdentityCode_ = false;
};
