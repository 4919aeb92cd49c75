// View of the purchase-invoice payments: the paying account's name, the
// currency code, and display formats.
#pragma once

#include "data/TDB3Ostosuor.h"

inline constexpr const char* kCalcValuutta = "CALC_VALUUTTA";

class TDV3Ostosuor : public TDB3Ostosuor {
  public:
    // Null database: the session's.
    explicit TDV3Ostosuor(TKVL3Database* database = nullptr);

    // The view's own fields are made before the table first opens.
    void OpenIfClosed() override;

  private:
    void MakeFields();

    bool fieldsMade_ = false;
};
