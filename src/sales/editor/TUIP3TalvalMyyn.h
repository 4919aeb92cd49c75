// The save target of an order ("Taltiointi valinta"): each button closes the
// dialog with OK and chooses the phase the order is saved into at least:
// 30 invoicing permission, 40 invoicing, 200 receivables. GUI thread only.
#pragma once

#include <cstdint>

#include "forms/TKVL3OK.h"

inline constexpr int32_t kTalvalLaskutuslupa = 30;
inline constexpr int32_t kTalvalLaskutus = 40;
inline constexpr int32_t kTalvalReskontra = 200;

class TUIP3TalvalMyyn : public TKVL3OK {
  public:
    explicit TUIP3TalvalMyyn(ui::TForm* owner);
    void Choose(int32_t phase);

    ui::TButton *BtnLaskutuslupa, *BtnLaskutus, *BtnReskontra;
    // 0 until a button was pressed.
    int32_t ChosenPhase = 0;
};
