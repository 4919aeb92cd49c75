// "Tuoteryhmän tilauskanta": one product group's order stock in the phases the
// user ticks, per order row or summed per product. Opened from the main menu
// into its slot 116. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"
#include "reports/windows/TUIR3Tuotetilkan.h"

class COB1Tuoteryhma;
class TDR3Tuoteryhtilkan;

class TUIR3Tuoteryhtilkan : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 116;
    static constexpr int kHelpContext = 4330;

    explicit TUIR3Tuoteryhtilkan(ui::TForm* owner);
    ~TUIR3Tuoteryhtilkan() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Nothing without a group.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    void MenuVTuoteryhmaClick();
    void MenuVAikavaliClick();
    void MenuLClick();
    // The group of the report; a shown report is built again.
    void ChooseGroup(const COB1Tuoteryhma& group);
    // 116 by product number, 170 by delivery day, 180 by list.
    int32_t SortCode() const;
    std::string Subtitle() const;

    TDR3Tuoteryhtilkan* Module;
    std::unique_ptr<COB1Tuoteryhma> Group;
    OrderStockChoice Choice;
    ui::TLabel* LblTuoteryhma;
    ui::TToolButton* SBTuote;
    ui::TEntryField* ViewRyhma;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVTuoteryhma;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuL;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild groupLookup_;
};
