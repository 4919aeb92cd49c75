/*
 * Writes a set of ticked values into products and picks each product's rounding step from its
 * price. The window copies the settings from its owner dialog once and lets RunMarkedProducts call
 * SetProductValues for the products, with the VAT rate of their group. Currency code, rate, price
 * levels and rounding are handled in that order because later steps read the results of earlier
 * ones.
 */
#include "products/TLPxHintasetVal.h"

#include "common/BC1Hintalaskenta.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "products/ProductKeys.h"
#include "products/TUIP3Hintaset.h"

namespace tlpxhintasetval {

constexpr double kBandLimits[] = {1, 10, 100, 1000};
constexpr double kMarginLimit = 100;

}  // namespace tlpxhintasetval

int ValueSetting::Ticked() const {
    int ticked = (SetCurrencyCode ? 1 : 0) + (SetCurrencyRate ? 1 : 0) + (SetRounding ? 1 : 0);
    for (bool on : Level) ticked += on ? 1 : 0;
    return ticked;
}

// The match is exact, without trimming, so "+ " is not accepted.
bool LevelAcceptsCode(int level, const std::string& code) {
    if (code == "+") return true;
    if (code == "-") return level >= 2;
    if (code == "%") return level == 6;
    return false;
}

// Counts the limits reached: 0.99 gives 0, 10 reaches 1 and 10 and gives 2, and 1000 gives 4. The
// result thus stays a valid index into the five entries of Band.
int RoundingBandOf(double grossPrice1) {
    int band = 0;
    for (double limit : tlpxhintasetval::kBandLimits)
        if (grossPrice1 >= limit) ++band;
    return band;
}

std::optional<std::string> SetProductValues(COB1Tuotteet& product, const ValueSetting& setting,
                                            const VatRate& vat) {
    if (setting.SetCurrencyCode) product.Valuuttakoodi = productkeys::KeyOf(setting.CurrencyCode);
    // Compares with the code as it is now, so setting a code and the rate of that same currency
    // together reaches the product whatever its code was before.
    if (setting.SetCurrencyRate &&
        productkeys::KeyOf(product.Valuuttakoodi) == productkeys::KeyOf(setting.RateCurrency))
        product.Valuuttakurssi = setting.Rate;
    for (int level = 1; level <= ValueSetting::kLevels; ++level) {
        const int i = level - 1;
        if (!setting.Level[i]) continue;
        const std::string& code = setting.Code[i];
        // A code that is neither accepted nor "*", such as "%" on level 2, changes neither price
        // nor code, but the limit below is still written.
        if (LevelAcceptsCode(level, code)) {
            if (setting.Price[i] > 0) product.Hinta[i] = setting.Price[i];
            product.SetPriceCode(i, code);
        } else if (code == "*") {
            product.SetPriceCode(i, "");
        }
        // The level test comes first because there are six levels but only five limits; level 6
        // would index past the array.
        if (level <= ValueSetting::kLimits && setting.Limit[i] != 0) product.Raja[i] = setting.Limit[i];
    }
    // Comes last because it needs price 1 and its code as set above. With code "+", Hinta[0] is a
    // margin percentage, so 100 is refused and 99.9 passes.
    if (setting.SetRounding) {
        // A margin price needs a margin below 100 %: refused here rather than priced at 0.
        if (product.Koodi[0] == "+" && product.Hinta[0] >= tlpxhintasetval::kMarginLimit)
            return MarginTooHighText(product.Hinta[0]);
        BC1Hintalaskenta calculator(vat.Included, vat.Payable, product.Hinta[0], product.Ostohinta);
        calculator.Calculate(product.Hinta[0], product.Koodi[0], 1.0);
        // Banded as shown: a price a hair below 10 that shows as 10,00 is in the 10 band.
        product.Pyoristys = setting.Band[RoundingBandOf(RoundTo(calculator.Gross, SalesPriceDecimals))];
    }
    return std::nullopt;
}

TLPxHintasetVal::TLPxHintasetVal(ui::TForm* owner, TKVL1Database* module)
    : TLPxVarryhmaVal(owner, kWindowId, module) {
    SetCaption("Valittujen varastoryhmien arvojen asettelu");
    TBCustom1->setToolTip("Aseta arvot");
    TBCustom1->OnClick = [this](QObject*) { MenuTAsetaClick(); };
    MenuTAseta = MenuTiedosto->Add("&Aseta arvot", QKeySequence(Qt::Key_F2));
    MenuTAseta->OnClick = [this](QObject*) { MenuTAsetaClick(); };
}

void TLPxHintasetVal::MenuTAsetaClick() {
    auto* dialog = dynamic_cast<TUIP3Hintaset*>(Owner());
    if (dialog == nullptr) return;
    const ValueSetting setting = dialog->Setting();
    RunMarkedProducts("Asetetaan ryhmään ", [&setting](COB1Tuotteet& product, const COB1Tuoteryhma& group) {
        return SetProductValues(product, setting, productkeys::GroupVatRate(group.Alvkoodi));
    });
}
