// The base of the older generation's large order-entry windows: the order-style form
// (OrderWindowForm), sizeable, placed by the system, and silent when it closes: it
// sends its owner no message. GUI thread only.
#pragma once

#include <string>

#include "forms/TKVL3Tilaus.h"

class TKVL2Tilaus : public OrderWindowForm {
  public:
    TKVL2Tilaus(ui::TForm* owner, const std::string& caption);
    ~TKVL2Tilaus() override;
};
