// "Paino myyntitilaukselle : ": the product rows of one sales order or offer
// with quantity, weight, package weight and volume, and their totals. The
// order lists and the offer list open it for the document under the cursor;
// each window has a scratch table of its own and closes when it loses the
// activation, unless a print or export runs.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TKVL3Rapoform.h"

class TDR3Myynpaino;

class TUIR3Myynpaino : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 244;

    explicit TUIR3Myynpaino(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void MenuTTulostaClick(QObject* sender) override;

    // Fills the window for a sales order (the list number) or an offer (its id).
    void RunForOrder(int32_t id, const std::string& text, bool offer);
    // The owner's weight window, made when it has none, shown and filled.
    static TUIR3Myynpaino* ShowFor(ui::TForm* owner, int32_t id, const std::string& text, bool offer);

    TDR3Myynpaino* Module;
};
