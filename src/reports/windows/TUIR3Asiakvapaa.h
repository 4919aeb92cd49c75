// "Asiakas vapaamuotoinen": the customers with the columns the user chooses,
// for one salesperson or all, the inactive customers when ticked. Opened from
// the main menu into its slot 68.
#pragma once

#include <memory>

#include "forms/Ckvl3formfactory.h"
#include "reports/windows/FreeFormReportWindow.h"

class DO3Henkkunta;
class TDR3Asiakvapaa;

class TUIR3Asiakvapaa : public FreeFormReportWindow {
  public:
    static constexpr int32_t kWindowId = 68;
    static constexpr int kHelpContext = 4480;

    explicit TUIR3Asiakvapaa(ui::TForm* owner);
    ~TUIR3Asiakvapaa() override;

    void InitWindowState() override;

    // F5 and the speed button: the staff list as a lookup.
    void MenuVMyyjaClick();
    void MenuVTyhjennaClick();
    void MenuVEiaktClick();

    std::unique_ptr<TDR3Asiakvapaa> TableForm;
    std::unique_ptr<DO3Henkkunta> Myyja;
    LookupChild MyyjaLookup;
    ui::TLabel* LblMyyja;
    ui::TToolButton* SBMyyja;
    ui::TEntryField* ViewNimi;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVMyyja;
    ui::TMenuItem* MenuVTyhjenna;
    ui::TMenuItem* MenuVN2;
    ui::TMenuItem* MenuVEiakt;

  protected:
    void BuildStatement() override;
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;
};
