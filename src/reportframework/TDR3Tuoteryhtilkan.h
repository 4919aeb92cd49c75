// The data of the report "Tuoteryhmän tilauskanta": the order stock of one
// product group (the rows whose Ryhma equals the code exactly), listed per
// order row or summed per product (LISTA the product index) with the product
// number, name and unit. The walk is that of TDR3Tuotetilkan. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Tuotetilkan.h"

class TDR3Tuoteryhtilkan : public TDR3Tuotetilkan {
  public:
    explicit TDR3Tuoteryhtilkan(vcl::TComponent* owner) : TDR3Tuotetilkan(owner) {}

    // Null module: the session's report database.
    void Build(const std::string& phaseFilter, const std::string& groupCode, int32_t phaseMask, int mode,
               TKVL1Database* module = nullptr);

  protected:
    bool Takes(const COB1Myynrivi& row) const override;
    void FillKey(DO3Raportti& report, const COB1Myynrivi& row, const COB1Myynkeyt& phase) const override;

  private:
    std::string groupCode_;
};
