// The data of the factoring material: built exactly as the sales invoice list.
#pragma once

#include "reportframework/TDR3Myynlaskluet.h"

class TDR3Factoring : public TDR3Myynlaskluet {
  public:
    explicit TDR3Factoring(vcl::TComponent* owner) : TDR3Myynlaskluet(owner) {}
};

inline std::string FactoringKindText(int16_t kind) {
    return InvoiceKindText(kind);
}
