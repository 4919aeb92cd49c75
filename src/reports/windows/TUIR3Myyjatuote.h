// "Myyjän tuotteet alv 0 %": the products one salesperson sold on invoices in a
// period, summed per product without VAT, with the average price. The
// salesperson comes from the staff list (lookup 41). Opened from the main menu
// into its slot 73. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Henkkunta;
class TDR3Myyjatuote;

class TUIR3Myyjatuote : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 73;
    static constexpr int kHelpContext = 4540;

    explicit TUIR3Myyjatuote(ui::TForm* owner);
    ~TUIR3Myyjatuote() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Needs a salesperson; the period is optional.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    void MenuVMyyjaClick();
    void MenuVAikavaliClick();
    // The salesperson of the report; a shown report is built again.
    void ChooseSalesperson(const DO3Henkkunta& staff);
    std::string InvoiceFilter() const;
    ui::TForm* StaffLookup() const { return staffLookup_.List(); }

    TDR3Myyjatuote* Module;
    std::unique_ptr<DO3Henkkunta> Salesperson;
    ui::TLabel* LblMyyja;
    ui::TToolButton* SBMyyja;
    ui::TEntryField* ViewNimi;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVMyyja;
    ui::TMenuItem* MenuV1;
    ui::TMenuItem* MenuVAikavali;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild staffLookup_;
};
