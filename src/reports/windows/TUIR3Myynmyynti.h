// "Myyntiraportti": the sales documents of an order-date period, one line per
// document with its net sales, margin and margin percent, optionally narrowed
// to a range of customer groups, with the totals of the rows shown. Its file
// menu also writes the wide sales CSV of the listed documents (level 0 users
// only). Opened from the main menu into its slot 46.
//
// CustomerGroupRange and RunWideSalesExport are shared with the invoicing
// report, which has the same group range and export. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Myynmyynti;
class TDR3Raportti;

// The customer-group strip of a report panel: a label, a speed button that asks
// the range, and the two group codes (display only, empty while 0).
struct CustomerGroupRange {
    ui::TLabel* LblAsiakasryhma = nullptr;
    ui::TToolButton* SBAsryhma = nullptr;
    ui::TEntryField* NumRyhmasta = nullptr;
    ui::TLabel* LblValiAla = nullptr;
    ui::TEntryField* NumRyhmaan = nullptr;
    int32_t From = 0;
    int32_t To = 0;

    // Appended to the strips already on the panel's row.
    void Create(ui::TPanel* panel, const std::string& hint);
    // The dialog "Valitse asiakasryhmät" preset with the range; true when OK
    // changed either bound.
    bool Ask(ui::TForm* owner);
    void Show();
    // The report's rows of the groups in the range (all for 0 - 0) and the
    // totals of LASKUSUMMA, SUMMA1 and, with mask 16, SUMMA3 over them.
    void Apply(TKVL3Rapoform& window, TDR3Raportti& report, int32_t sumMask) const;
};

// The wide sales CSV of the report's documents in its order and filter: a user
// below level 0 gets "Ei käyttöoikeuksia." and no file.
void RunWideSalesExport(ui::TForm* window, TDR3Raportti& report);

class TUIR3Myynmyynti : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 46;
    static constexpr int kHelpContext = 4270;
    static constexpr int kWideExportLevel = 0;

    explicit TUIR3Myynmyynti(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void ApplyGroupFilter();
    void MenuVAikavaliClick();
    void MenuVAsiaryhmClick();
    void MenuTLaajaClick();

    TDR3Myynmyynti* Module;
    ReportPeriodPanel Period;
    CustomerGroupRange Groups;
    ui::TMenuItem* MenuTLaaja;
    ui::TMenuItem* MenuTN3;
    ui::TMenuItem* MenuVAsiaryhm;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAikavali;
};
