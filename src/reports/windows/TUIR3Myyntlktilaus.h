// "Tilauskanta tilauksittain": the sales orders waiting before invoicing in a
// period of phase dates, one row per order with its sum without VAT, margin,
// phase and delivery note; the dialog "Lajittelu" picks the phases counted
// (the first three by default). Opened from the main menu into its slot 47.
#pragma once

#include <array>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Myyntlktilaus;

// The four phase flags of the order-stock windows and their mask.
struct OrderStockPhaseFlags {
    std::array<bool, 4> Flags{true, true, true, false};
    int32_t Mask() const;
};

class TUIR3Myyntlktilaus : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 47;
    static constexpr int kHelpContext = 4280;

    explicit TUIR3Myyntlktilaus(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Needs a period.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVAikavaliClick();
    void MenuVSislistaClick();

    TDR3Myyntlktilaus* Module;
    OrderStockPhaseFlags Phases;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVSislista;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLLista;
    ui::TMenuItem* MenuLN1;
    ui::TMenuItem* MenuLToimpaiva;
};
