// The report table of the slow-moving products window; it has no fill of its
// own. GUI thread only.
#pragma once

#include "reportframework/TDR3Raportti.h"

class TDR3Tuoteepakur : public TDR3Raportti {
  public:
    explicit TDR3Tuoteepakur(vcl::TComponent* owner) : TDR3Raportti(owner) {}
};
