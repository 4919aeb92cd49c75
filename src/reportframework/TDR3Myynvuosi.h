// The data of the report "Myynti 12 kk alv 0%": the whole company's net sales
// and margin per month beside the same month a year earlier, as the
// salesperson's report computes them, but only from documents that carry an
// invoice number.
//
// TDR3Myynnelj (by quarter) and TDR3Myyntilkoht (per order) are the report
// tables of two windows that show their title only; they fill nothing.
//
// Errors: as TDR3Myyjamyynti. GUI thread only.
#pragma once

#include "reportframework/TDR3Myyjamyynti.h"

class TDR3Myynvuosi : public TDR3Myyjamyynti {
  public:
    explicit TDR3Myynvuosi(vcl::TComponent* owner) : TDR3Myyjamyynti(owner) {}

  protected:
    bool TakesInvoice(const COB1Myyntila& header) const override;
};

class TDR3Myynnelj : public TDR3Raportti {
  public:
    explicit TDR3Myynnelj(vcl::TComponent* owner) : TDR3Raportti(owner) {}
};

class TDR3Myyntilkoht : public TDR3Raportti {
  public:
    explicit TDR3Myyntilkoht(vcl::TComponent* owner) : TDR3Raportti(owner) {}
};
