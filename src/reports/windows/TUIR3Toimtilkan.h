// "Toimittajan avoimet toimitukset": one supplier's purchase order rows still
// waiting for delivery, per row or per product, with their delivery dates and
// the orders' phases. The delivery period filters the built report table, so a
// new period needs no new reading; print and workbook take the rows shown.
// Opened from the main menu into its slot 103; TUIP3ToimtilkanLaj chooses the
// product rows and the sort order. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/TKVL3OK.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"
#include "reports/windows/TUIR3Toimtuote.h"

class TDR3Toimtilkan;

class TUIP3ToimtilkanLaj : public TKVL3OK {
  public:
    explicit TUIP3ToimtilkanLaj(ui::TForm* owner);

    ui::TRadioGroup* RGTuote;
    ui::TRadioGroup* RGLajittelu;
};

class TUIR3Toimtilkan : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 103;
    static constexpr int kHelpContext = 5690;

    explicit TUIR3Toimtilkan(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVToimittaClick();
    void MenuVAikavaliClick();
    void MenuLajitteluClick();
    void MenuTSahkoinenClick(QObject* sender);
    // The delivery period as the report table's filter; none without a period.
    void ApplyPeriodFilter();

    // 110 product number, 112 product name, 170 delivery date, -1 otherwise.
    int32_t SortCode() const;

    TDR3Toimtilkan* Module;
    SupplierReportCriterion Criterion;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVToimitta;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuLajittelu;

    int32_t ProductRowChoice = 0;
    int32_t SortChoice = 2;

  protected:
    void OnChildClosed(ui::TMessage& message) override;
    void OnLookupAccepted(ui::TMessage& message) override;
};
