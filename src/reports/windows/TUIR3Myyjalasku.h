// "Myyjän laskut": the invoices of one salesperson, optionally in an
// invoice-date period, with net sales and margin and their totals. The
// salesperson is chosen from the staff list (lookup 41). Opened from the main
// menu into its slot 71.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Henkkunta;
class TDR3Myyjalasku;

class TUIR3Myyjalasku : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 71;
    static constexpr int kHelpContext = 4520;

    explicit TUIR3Myyjalasku(ui::TForm* owner);
    ~TUIR3Myyjalasku() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Needs a salesperson; the period is optional.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The phase-table filter of the salesperson and the period.
    std::string InvoiceFilter() const;
    void MenuVMyyjaClick();
    void MenuVAikavaliClick();
    ui::TForm* StaffLookup() const { return staffLookup_.List(); }

    TDR3Myyjalasku* Module;
    std::unique_ptr<DO3Henkkunta> Salesperson;
    ui::TLabel* LblMyyja;
    ui::TToolButton* SBMyyja;
    ui::TEntryField* ViewNimi;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVMyyja;
    ui::TMenuItem* MenuVAikavali;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    std::string Subtitle() const;
    LookupChild staffLookup_;
};
