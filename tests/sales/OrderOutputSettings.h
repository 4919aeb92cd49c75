// The order save's checks and questions switched off and no electronic output (its
// printer and file format) while it lives, put back when it goes: the orders of the
// output tests save without asking and leave on paper unless a test says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/Ckvl4struc.h"

namespace salestest {

class OrderOutputSettings {
  public:
    OrderOutputSettings() : printer_(ElectronicPrinter), format_(ElectronicFileFormat) {
        for (size_t i = 0; i < kept_.size(); ++i) {
            kept_[i] = *Flags()[i];
            *Flags()[i] = false;
        }
        ElectronicPrinter.clear();
        ElectronicFileFormat = 0;
    }
    ~OrderOutputSettings() {
        for (size_t i = 0; i < kept_.size(); ++i) *Flags()[i] = kept_[i];
        ElectronicPrinter = printer_;
        ElectronicFileFormat = format_;
    }
    OrderOutputSettings(const OrderOutputSettings&) = delete;
    OrderOutputSettings& operator=(const OrderOutputSettings&) = delete;

  private:
    static std::array<bool*, 9> Flags() {
        return {&CheckCustomerBalance,        &NewOrderToInvoicing,          &MandatorySalesSeller,
                &MandatorySalesOrderMark,     &MandatorySalesDeliveryMethod, &MandatorySalesDeliveryTerms,
                &MandatorySalesDeliveryCosts, &AutoAskSalesBackorder,        &CheckStockBalance};
    }

    std::array<bool, 9> kept_{};
    std::string printer_;
    int16_t format_;
};

}  // namespace salestest
