// "Paras asiakas": the invoicing customers of a period ranked by sales, margin
// or margin percent, optionally only those of a range of customer groups. It
// can also make exactly the listed customers (and those invoiced through them)
// the active customers of the register, after a question, in one transaction.
// Opened from the main menu into its slot 61.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"
#include "reports/windows/TUIR3Myynmyynti.h"

class TDR3Asiakparas;

class TUIR3Asiakparas : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 61;
    static constexpr int kHelpContext = 4420;
    // Missing customers tolerated before the activation is given up.
    static constexpr int kMaxActivationFailures = 30;

    explicit TUIR3Asiakparas(ui::TForm* owner);
    ~TUIR3Asiakparas() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Always runs; no criterion is needed.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The phase-table filter of the period, empty without dates.
    std::string InvoiceFilter() const;
    // 190, 200 or 202 by the ranking, plus the direction; -1 for anything else.
    int32_t SortCode() const;
    // "Asiakasryhmästä n", "Asiakasryhmään m" or both; empty without bounds.
    std::string GroupCaption() const;
    // Stores the ranking and direction and re-sorts a shown report.
    void ChooseRanking(int ranking, int direction);
    void MenuVAsiaryhmClick();
    void MenuVAikavaliClick();
    void MenuLajitteluClick();
    // Asks first; refuses an empty report. 0 when the register was changed.
    int MenuPAktiiviClick();
    // The change itself, without the question: every customer marked not
    // active, then the listed ones and those invoiced through them active, all
    // in one transaction. 0 committed; 1 rolled back, the register as it was.
    int ActivateListed();
    // Test hook: the activation fails after this many customers were activated (-1: never).
    static void FailActivationAfterForTest(int count);

    TDR3Asiakparas* Module;
    ReportPeriodPanel Period;
    CustomerGroupRange Groups;
    int Ranking = 0;
    int Direction = 1;
    ui::TMenuItem* MenuVAsiaryhm;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuPaivitys;
    ui::TMenuItem* MenuPAktiivi;
};
