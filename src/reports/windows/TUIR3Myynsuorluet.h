// "Myyntilaskujen suoritusluettelo : ": the sales invoice payments booked in a
// period, one line per payment with the split of the paid amount, viewed all
// together or by the account that received them, with the totals of the rows
// shown. Payments of both currencies shown at once are not added up: the
// totals stop at the first payment in the other currency with its message.
// Opened from the main menu into its slot 25.
#pragma once

#include <string>
#include <vector>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Myynsuorluet;

class TUIR3Myynsuorluet : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 25;
    static constexpr int kHelpContext = 3240;

    explicit TUIR3Myynsuorluet(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVAikavaliClick();
    void ShowAll();
    void MenuNKaikkiClick();
    // The payments booked to one account code (0 to 6), in either currency.
    void ChooseAccount(int accountCode);
    // SumTotals with the hourglass; its currency message shown.
    void RecomputeTotals();

    TDR3Myynsuorluet* Module;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuNayta;
    ui::TMenuItem* MenuNKaikki;
    // Bank accounts 1 to 4, cash, credit losses, the other debit account: by account code.
    std::vector<ui::TMenuItem*> AccountItems;
};
