// Group pricing: the choice window "Valittujen varastoryhmien hinnoittelu" (window id
// 215) whose action "Hinnoittele" (F2) prices the products of the marked groups with
// the choices of its owner, the pricing dialog TUIP3Hinnoit; and the arithmetic of one
// product (PriceProduct).
//
// The arithmetic: a basis value B of the product (factory, purchase or average price,
// price 1, or each price from itself) times the coefficient of each ticked target.
// Purchase-side results are rounded to the purchase-price decimals; sales prices go to
// the product's price point and then to the sales-price decimals. VAT (the group's
// included-VAT percentage) is added to sales prices only on the purchase-side bases.
// A level with a price code keeps its price. A margin of 100 % or more has no price:
// the product is refused and left as it was. GUI thread only (the decimals and the
// rounding mode are the company's settings).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "products/TLPxVarryhmaVal.h"

class COB1Tuotteet;

struct GroupPricing {
    // RGMista: "Tehdashinnasta", "Ostohinnasta", "Keskihinnasta", "Hinnasta itsestään", "Hinnasta 1".
    enum Basis { kFactory = 0, kPurchase = 1, kAverage = 2, kItself = 3, kPrice1 = 4 };
    // Bits of the targets, in the order a product is computed.
    enum Target {
        kFactoryPrice = 0,
        kPurchaseByCoefficient = 1,
        kPurchaseByCard = 2,
        kPrice1ByCoefficient = 3,
        kPrice1ByMargin = 4,
        kPrice2 = 5,  // kPrice2 .. kPrice2 + 4 are prices 2 to 6
        kAveragePrice = 10,
    };
    static constexpr int kTargets = 11;

    int Basis = kFactory;
    uint16_t Targets = 0;
    // By target bit; the card-based targets (2 and 4) have none.
    double Coefficients[kTargets] = {};

    bool Has(int target) const { return (Targets >> target & 1) != 0; }
};

// Prices one product; a text when the product is refused (nothing of it may be written).
std::optional<std::string> PriceProduct(COB1Tuotteet& product, const GroupPricing& pricing,
                                        double vatIncluded);

class TUIP3Hinnoit;

class TLPxHinnoitVal : public TLPxVarryhmaVal {
  public:
    static constexpr int32_t kWindowId = 215;

    TLPxHinnoitVal(ui::TForm* owner, TKVL1Database* module);

    ui::TMenuItem* MenuTHinnoit;
    void MenuTHinnoitClick();
};
