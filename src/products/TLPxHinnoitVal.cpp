/*
 * Reprices products from a chosen basis and a set of ticked targets. The window takes the choices
 * from its owner dialog once, then passes RunMarkedProducts a callback that calls PriceProduct
 * with the VAT percentage of the product's group. PriceProduct changes the record in memory step
 * by step, and later steps read what earlier ones wrote, so their order matters. A returned text
 * means refusal, and by then the record may already be partly changed.
 */
#include "products/TLPxHinnoitVal.h"

#include "common/BC1Hintalaskenta.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "products/ProductKeys.h"
#include "products/TUIP3Hinnoit.h"

namespace tlpxhinnoitval {

constexpr double kMarginLimit = 100;

// True for an empty code and for one of blanks only, since the search finds nothing in either.
bool NoCode(const std::string& code) {
    return code.find_first_not_of(' ') == std::string::npos;
}

double SalesPrice(double price, const COB1Tuotteet& product) {
    return RoundTo(RoundToPricePoint(price, product.Pyoristys), SalesPriceDecimals);
}

double PurchaseValue(double value) {
    return RoundTo(value, PurchasePriceDecimals);
}

// The target bit of price level n (1 to 6).
int LevelTarget(int level) {
    // Level 1 gives 3, while levels 2 to 6 give 5 to 9; target 4, the margin price, lies between
    // and belongs to no level here.
    return level == 1 ? GroupPricing::kPrice1ByCoefficient : GroupPricing::kPrice2 + level - 2;
}

// The purchase price from the card's factory price, discount, coefficient, currency and surcharges.
double PurchaseFromCard(const COB1Tuotteet& p) {
    double t = p.Tehdashinta - p.Tehdashinta * p.Tehdasalennus * 0.01;
    // A coefficient or rate that is zero at the tested decimals is skipped, which also avoids
    // dividing by zero. Factory price 100 with discount 10 gives 90, and a coefficient of 2 then
    // gives 45.
    if (!IsZeroAtDecimals(p.Hintakerroin, 2)) t /= p.Hintakerroin;
    if (!IsZeroAtDecimals(p.Valuuttakurssi, 5)) t /= p.Valuuttakurssi;
    // The surcharges compound: 10, 5 and 0 percent multiply by 1.1 * 1.05 * 1 = 1.155, not 1.15.
    return t * (0.01 * p.Tullipros + 1) * (0.01 * p.Tuonnintasauspros + 1) * (0.01 * p.Kulupros + 1);
}

double BasisValue(const COB1Tuotteet& p, int basis) {
    switch (basis) {
        case GroupPricing::kFactory:
            return p.Tehdashinta;
        case GroupPricing::kPurchase:
            return p.Ostohinta;
        case GroupPricing::kAverage:
            return p.Keskihinta;
        default:
            return p.Hinta[0];
    }
}

// Only the six coefficient targets of the price levels count in this mode; other ticked targets
// are ignored and no VAT is added.
void PriceFromItself(COB1Tuotteet& product, const GroupPricing& pricing) {
    for (int level = 1; level <= 6; ++level) {
        const int target = LevelTarget(level);
        if (pricing.Has(target) && NoCode(product.Koodi[level - 1]))
            product.Hinta[level - 1] =
                SalesPrice(product.Hinta[level - 1] * pricing.Coefficients[target], product);
    }
}

}  // namespace tlpxhinnoitval

std::optional<std::string> PriceProduct(COB1Tuotteet& product, const GroupPricing& pricing,
                                        double vatIncluded) {
    using namespace tlpxhinnoitval;
    using G = GroupPricing;
    if (pricing.Basis == G::kItself) {
        PriceFromItself(product, pricing);
        return std::nullopt;
    }
    // Read before anything is written, so targets do not feed each other through it. With factory
    // price 100 as basis, a factory coefficient of 1.1 and a price 2 coefficient of 2 give 110 and
    // 200 before VAT and rounding, not 220.
    const double b = BasisValue(product, pricing.Basis);
    const bool netBasis =
        pricing.Basis == G::kFactory || pricing.Basis == G::kPurchase || pricing.Basis == G::kAverage;
    const double vat = netBasis && vatIncluded != 0 ? 0.01 * vatIncluded + 1 : 1;
    const double* k = pricing.Coefficients;
    if (pricing.Has(G::kFactoryPrice)) product.Tehdashinta = PurchaseValue(k[G::kFactoryPrice] * b);
    if (pricing.Has(G::kPurchaseByCoefficient))
        product.Ostohinta = PurchaseValue(k[G::kPurchaseByCoefficient] * b);
    // Uses the factory price as it now stands, including one set just above, and replaces a
    // coefficient-based purchase price when both are ticked.
    if (pricing.Has(G::kPurchaseByCard)) product.Ostohinta = PurchaseValue(PurchaseFromCard(product));
    if (NoCode(product.Koodi[0])) {
        if (pricing.Has(G::kPrice1ByCoefficient))
            product.Hinta[0] = SalesPrice(k[G::kPrice1ByCoefficient] * b * vat, product);
        if (pricing.Has(G::kPrice1ByMargin)) {
            // A margin of 100 % leaves no price (and above it a negative one).
            if (product.Katepros >= kMarginLimit) return MarginTooHighText(product.Katepros);
            // Works from the purchase price as just updated, not from the basis: purchase 60 at
            // margin 40 gives 60 / 0.6 = 100, and a VAT factor of 1.24 makes it 124 before
            // rounding.
            product.Hinta[0] = SalesPrice(product.Ostohinta / (1 - 0.01 * product.Katepros) * vat, product);
        }
    }
    for (int level = 2; level <= 6; ++level) {
        const int target = LevelTarget(level);
        if (pricing.Has(target) && NoCode(product.Koodi[level - 1]))
            product.Hinta[level - 1] = SalesPrice(k[target] * b * vat, product);
    }
    if (pricing.Has(G::kAveragePrice)) product.Keskihinta = PurchaseValue(k[G::kAveragePrice] * b);
    return std::nullopt;
}

TLPxHinnoitVal::TLPxHinnoitVal(ui::TForm* owner, TKVL1Database* module)
    : TLPxVarryhmaVal(owner, kWindowId, module) {
    SetCaption("Valittujen varastoryhmien hinnoittelu");
    TBCustom1->setToolTip("Hinnoittele");
    TBCustom1->OnClick = [this](QObject*) { MenuTHinnoitClick(); };
    MenuTHinnoit = MenuTiedosto->Add("Hinnoittele", QKeySequence(Qt::Key_F2));
    MenuTHinnoit->OnClick = [this](QObject*) { MenuTHinnoitClick(); };
}

void TLPxHinnoitVal::MenuTHinnoitClick() {
    auto* dialog = dynamic_cast<TUIP3Hinnoit*>(Owner());
    if (dialog == nullptr) return;
    const GroupPricing pricing = dialog->Choice();
    // The choices are captured by reference, so the callback must not be kept beyond this call.
    RunMarkedProducts("Asetetaan ryhmään ", [&pricing](COB1Tuotteet& product, const COB1Tuoteryhma& group) {
        return PriceProduct(product, pricing, productkeys::GroupVatRate(group.Alvkoodi).Included);
    });
}
