// The common part of the report windows about one product in a period: the
// product from the product list (F5, lookup 27) shown as group, number and name,
// and the period (Shift+F5). A new product or period rebuilds a shown report.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class COB1Tuotteet;

class ProductPeriodReportWindow : public TKVL3Rapoform {
  public:
    explicit ProductPeriodReportWindow(ui::TForm* owner);
    ~ProductPeriodReportWindow() override;

    void UpdateTitle() override;
    void MenuVTuoteClick();
    void MenuVAikavaliClick();
    // The product of the report; a shown report is built again.
    void ChooseProduct(std::unique_ptr<COB1Tuotteet> product);
    int32_t ProductId() const;
    // "Tuote : " + the product + six blanks + the period with its prefix.
    std::string Subtitle() const;
    ui::TForm* ProductLookup() const { return productLookup_.List(); }

    std::unique_ptr<COB1Tuotteet> Product;
    ui::TLabel* LblTuote = nullptr;
    ui::TToolButton* SBTuote = nullptr;
    ui::TEntryField* ViewTuote = nullptr;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVTuote = nullptr;
    ui::TMenuItem* MenuVN1 = nullptr;
    ui::TMenuItem* MenuVAikavali = nullptr;

  protected:
    // After InitReport: the panel and the two criteria items.
    void AddProductCriteria(const std::string& periodLabel, const std::string& periodItem);
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild productLookup_;
};
