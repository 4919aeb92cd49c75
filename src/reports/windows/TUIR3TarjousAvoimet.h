// "Avoimet tarjoukset : ": the open offers, optionally of one handler (staff
// lookup 41) and in a period of the offer date or, with "Käytä
// seurantapäivää" ticked, of the follow-up date, with their sums without VAT
// and the total. Opened from the main menu into its slot 112.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Henkkunta;
class TDR3TarjousAvoimet;

class TUIR3TarjousAvoimet : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 112;
    static constexpr int kHelpContext = 6560;

    explicit TUIR3TarjousAvoimet(ui::TForm* owner);
    ~TUIR3TarjousAvoimet() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Without criteria all open offers.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // "TarjousAvoin" and the chosen handler's code.
    std::string WorkbookName() const;
    void MenuVMyyjaClick();
    void MenuVAikavaliClick();
    // A mouse click on the check box; toggling it from the keyboard does not rebuild.
    void SeurantapaivaClicked();
    ui::TForm* StaffLookup() const { return staffLookup_.List(); }

    TDR3TarjousAvoimet* Module;
    std::unique_ptr<DO3Henkkunta> Salesperson;
    ui::TLabel* LblMyyja;
    ui::TToolButton* SBMyyja;
    ui::TEntryField* ViewNimi;
    ReportPeriodPanel Period;
    ui::TCheckBox* CBSeurantapaiva;
    ui::TMenuItem* MenuVMyyja;
    ui::TMenuItem* MenuVAikavali;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    std::string Subtitle() const;
    LookupChild staffLookup_;
    bool mouseOnCheckBox_ = false;
};
