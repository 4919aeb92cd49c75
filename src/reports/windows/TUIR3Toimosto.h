// "Ostot toimittajalta alkaen": one supplier's purchases in the twelve calendar
// months from the month of a start date, beside the same months a year earlier,
// with the change percent per month and, in the footer, from the two totals.
// It builds only once a supplier and a start date are chosen. Opened from the
// main menu into its slot 104. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/TUIR3Toimtuote.h"

class TDR3Toimosto;

class TUIR3Toimosto : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 104;
    static constexpr int kHelpContext = 5680;

    explicit TUIR3Toimosto(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVToimittaClick();
    void MenuVAlkupaivaClick();
    void MenuTSahkoinenClick(QObject* sender);
    // "Toimittaja : " and the supplier's name.
    std::string SupplierCaption() const;
    // The footer's change percent from the totals; "" when either is zero.
    std::string ChangeFooterText() const;

    TDR3Toimosto* Module;
    SupplierReportCriterion Criterion;
    ui::TLabel* LblAikavali;
    ui::TToolButton* SBAikavali;
    ui::TEntryField* DateAlku;
    ui::TMenuItem* MenuVToimitta;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAlkupaiva;

  protected:
    void OnChildClosed(ui::TMessage& message) override;
    void OnLookupAccepted(ui::TMessage& message) override;
};
