// "Tilauskanta tuotteittain": the rows of the sales orders waiting before
// invoicing in a period of phase dates, listed one by one or summed per
// product; the dialog "Lajittelu" picks the phases counted, the rows taken and
// the order. Opened from the main menu into its slot 48. The one salesperson's
// order stock (TUIR3Myyjatilkan) is the same window narrowed to a salesperson.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"
#include "reports/windows/TUIR3Myyntlktilaus.h"

class TDR3Myyntlktuote;

class TUIR3Myyntlktuote : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 48;
    static constexpr int kHelpContext = 4290;

    explicit TUIR3Myyntlktuote(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The phase-table filter: the period, narrowed by the window's criterion.
    virtual std::string OrderFilter() const;
    // A period, and the window's criterion when it has one.
    virtual bool CanBuild() const { return HasPeriod(); }
    // 110 product number, 112 product name, 170 delivery date, 180 list.
    int32_t SortCode() const;
    bool Summed() const { return RowKind == 1 || RowKind == 3; }
    void MenuVAikavaliClick();
    void MenuLajitClick();

    TDR3Myyntlktuote* Module;
    OrderStockPhaseFlags Phases;
    int32_t RowKind = 0;
    int32_t SortChoice = 0;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali = nullptr;
    ui::TMenuItem* MenuLajit;

  protected:
    TUIR3Myyntlktuote(ui::TForm* owner, int32_t windowId, const std::string& title,
                      const std::string& fileName, bool groupColumn);
    void AddPeriodMenu(const std::string& caption);
    virtual std::string Subtitle() const { return PeriodCaption(1); }
    // The 1-based grid columns of the totalled fields, as the print and the workbook count them.
    std::array<int, 6> TotalColumns() const;

    std::vector<std::string> TotalledFields{"SUMMA4"};

  private:
    int32_t windowId_;
    bool groupColumn_;
    std::string fileName_;
    std::vector<std::string> columns_;
    bool columnsSummed_ = false;
};
