// The memo of one supplier ("Toimittajan muistio"), shown on request when a
// purchase order of the supplier is opened. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DO3Toimitta.h"
#include "parties/PartyMemo.h"

inline constexpr int32_t kToimittaMemoWindowId = 227;

class TUIM3Toimitta : public PartyMemo {
  public:
    explicit TUIM3Toimitta(ui::TForm* owner);
    ~TUIM3Toimitta() override;

    // 0 when the window is ready (also for null), 1 when a read failed.
    int SetSupplier(const DO3Toimitta* supplier);

  protected:
    int WriteChoice(int32_t sidosId, bool shown) override;
    void ChoiceSaved(bool shown) override;

  private:
    std::unique_ptr<DO3Toimitta> supplier_;
};
