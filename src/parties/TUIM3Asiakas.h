// The memo of one customer ("Asiakkaan muistio"), shown on request when a
// sales order for the customer is opened. GUI thread only.
#pragma once

#include <memory>

#include "data/DO3Asiakas.h"
#include "parties/PartyMemo.h"

inline constexpr const char* kAsiakasMemoSaveFailedText = kPartyMemoSaveFailedText;

class TUIM3Asiakas : public PartyMemo {
  public:
    explicit TUIM3Asiakas(ui::TForm* owner);
    ~TUIM3Asiakas() override;

    // 0 when the window is ready (also for null), 1 when a read failed.
    int SetCustomer(const DO3Asiakas* customer);

  protected:
    int WriteChoice(int32_t sidosId, bool shown) override;
    void ChoiceSaved(bool shown) override;

  private:
    std::unique_ptr<DO3Asiakas> customer_;
};
