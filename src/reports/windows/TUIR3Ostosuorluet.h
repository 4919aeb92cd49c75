// "Ostolaskujen suoritusluettelo ": the purchase invoice payments of a
// payment-date period, one line per payment with the amount paid and the cash
// discount taken, viewed all together or by the account paid from, with the
// totals of the rows shown. A period whose payments are in two currencies
// gives the currency message and an empty list. Opened from the main menu
// into slot 89.
#pragma once

#include <string>
#include <vector>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Ostosuorluet;

class TUIR3Ostosuorluet : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 89;

    explicit TUIR3Ostosuorluet(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVAikavaliClick();
    void ShowAll();
    void MenuNKaikkiClick();
    // The payments from one account code, 0 to 5.
    void ChooseAccount(int accountCode);

    TDR3Ostosuorluet* Module;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuNayta;
    ui::TMenuItem* MenuNKaikki;
    // MenuNPankki1 to MenuNPankki4, MenuNKassa, MenuNMuu: by account code.
    std::vector<ui::TMenuItem*> AccountItems;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLTosite;
    ui::TMenuItem* MenuLLaskuno;
};
