// "Myyjän asiakkaat": the delivery customers of one salesperson's invoices,
// optionally in an invoice-date period, with net sales, margin and number of
// invoices and their totals, by name. The salesperson is chosen from the staff
// list (lookup 41). Opened from the main menu into its slot 70.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Henkkunta;
class TDR3Myyjaasiakas;

class TUIR3Myyjaasiakas : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 70;
    static constexpr int kHelpContext = 4510;

    explicit TUIR3Myyjaasiakas(ui::TForm* owner);
    ~TUIR3Myyjaasiakas() override;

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

    TDR3Myyjaasiakas* Module;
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

    // "Myyjä : " and the salesperson's name.
    std::string CriteriaText() const;

  private:
    LookupChild staffLookup_;
};
