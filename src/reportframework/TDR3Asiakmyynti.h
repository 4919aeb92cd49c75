// The data of the report "Asiakkaan vuosimyynti" with a start date: one
// customer's net sales and margin per month beside the same month a year
// earlier. The window's filter picks the customer (by billing or by delivery);
// the months are those of the salesperson's report, every document counted.
//
// Errors: as TDR3Myyjamyynti. GUI thread only.
#pragma once

#include "reportframework/TDR3Myyjamyynti.h"

class TDR3Asiakmyynti : public TDR3Myyjamyynti {
  public:
    explicit TDR3Asiakmyynti(vcl::TComponent* owner) : TDR3Myyjamyynti(owner) {}
};
