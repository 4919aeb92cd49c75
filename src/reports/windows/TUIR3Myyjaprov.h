// "Myyjän provisiolaskenta": a salesperson's commission over an optional
// period, one row per invoiced sales row and per till receipt row, with the
// commission base, percentage and commission and their totals. The
// salesperson is chosen from the staff list (lookup 41). Opened from the main
// menu into its slot 42.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Henkkunta;
class TDR3Myyjaprov;

class TUIR3Myyjaprov : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 42;
    static constexpr int kHelpContext = 1890;

    explicit TUIR3Myyjaprov(ui::TForm* owner);
    ~TUIR3Myyjaprov() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Needs a salesperson; the period is optional.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The phase-table filter: invoice dates, or from method 3 up the dates paid.
    std::string InvoiceFilter() const;
    std::string ReceiptFilter() const;
    void MenuVMyyjaClick();
    void MenuVAikavaliClick();
    ui::TForm* StaffLookup() const { return staffLookup_.List(); }

    TDR3Myyjaprov* Module;
    std::unique_ptr<DO3Henkkunta> Salesperson;
    ui::TLabel* LblMyyja;
    ui::TToolButton* SBMyyja;
    ui::TEntryField* ViewNimi;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVMyyja;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAikavali;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    std::string Subtitle() const;
    LookupChild staffLookup_;
};
