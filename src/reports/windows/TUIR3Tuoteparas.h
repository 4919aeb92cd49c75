// "Paras tuote": the products of a period ranked by sales, margin, margin
// percent, quantity or product group, counting the sales rows of invoiced
// orders and the till's sales rows, a product sold both ways once. Needs a
// start date. Opened from the main menu into its slot 51.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Tuoteparas;

class TUIR3Tuoteparas : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 51;
    static constexpr int kHelpContext = 4320;
    static constexpr int kByProductGroup = 4;

    explicit TUIR3Tuoteparas(ui::TForm* owner);
    ~TUIR3Tuoteparas() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Nothing without a start date.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The sales-row filter of the period.
    std::string RowFilter() const;
    // The till receipts' filter of the period, the whole end day included.
    std::string ReceiptFilter() const;
    // 206, 208, 210, 200 plus the direction, or 116 by group whatever the direction; -1 otherwise.
    int32_t SortCode() const;
    // Stores the ranking and direction and re-sorts the report.
    void ChooseRanking(int ranking, int direction);
    void MenuVAikavaliClick();
    void MenuLClick();

    TDR3Tuoteparas* Module;
    ReportPeriodPanel Period;
    int Ranking = 0;
    int Direction = 1;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuL;
};
