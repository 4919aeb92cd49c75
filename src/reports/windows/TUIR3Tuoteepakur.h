// "Epäkurantit tuotteet": the slow-moving products window. It keeps a start
// date and builds nothing: the grid stays hidden and the outputs disabled.
// Its menu item is hidden; it would open into slot 52. GUI thread only.
#pragma once

#include <cstdint>

#include "reportframework/TKVL3Rapoform.h"

class TDR3Tuoteepakur;

class TUIR3Tuoteepakur : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 52;

    explicit TUIR3Tuoteepakur(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override {}
    void MenuVAikavaliClick();

    TDR3Tuoteepakur* Module;
    ui::TLabel* LblAlku;
    ui::TToolButton* SBAikavali;
    ui::TEntryField* DateAlku;
    ui::TMenuItem* MenuVAikavali;
};
