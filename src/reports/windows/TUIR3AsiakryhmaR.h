// "Asiakasryhmän tuoteryhmäkohtainen myynti": the invoiced sales of one
// customer group in a period per product group, with margins; slot 66. Its
// base CustomerGroupSalesWindow holds what it shares with the group's sales
// per product (TUIR3AsiakryhmaT): the group chosen from the customer group
// list (lookup 39), the period, the build and the outputs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Sidoslaji;
class TDR3AsiakryhmaR;

class CustomerGroupSalesWindow : public TKVL3Rapoform {
  public:
    ~CustomerGroupSalesWindow() override;

    void UpdateTitle() override;
    // Needs a group; the period is optional.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The phase-table filter of the period; empty without one.
    std::string PeriodFilter() const;
    // Takes the group as the criterion, as the group list's choice does.
    void ChooseGroup(const DO3Sidoslaji& group);
    void MenuVAsiaryhmClick();
    void MenuVAikavaliClick();
    ui::TForm* GroupLookup() const { return groupLookup_.List(); }

    std::unique_ptr<DO3Sidoslaji> Group;
    ui::TLabel* LblAsiakas;
    ui::TToolButton* SBAsryhma;
    ui::TEntryField* ViewNimi;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAsiaryhm;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAikavali;

  protected:
    CustomerGroupSalesWindow(ui::TForm* owner, int32_t windowId, const std::string& title,
                             std::unique_ptr<TDR3Raportti> module, std::array<int, 6> totals,
                             const std::string& exportName);
    // The module's fill for the filter and the group's code.
    virtual void Fill(const std::string& filter, int32_t groupCode) = 0;
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild groupLookup_;
    std::array<int, 6> totals_;
    std::string exportName_;
};

class TUIR3AsiakryhmaR : public CustomerGroupSalesWindow {
  public:
    static constexpr int32_t kWindowId = 66;
    static constexpr int kHelpContext = 4930;

    explicit TUIR3AsiakryhmaR(ui::TForm* owner);

    void InitWindowState() override;
    void SetupColumns() override;

    TDR3AsiakryhmaR* Module;

  protected:
    void Fill(const std::string& filter, int32_t groupCode) override;
};
