// Value setting: the choice window "Valittujen varastoryhmien arvojen asettelu" (window
// id 216) whose action "Aseta arvot" (F2) writes the values of its owner, the dialog
// TUIP3Hintaset, into the products of the marked groups; and the change of one product
// (SetProductValues).
//
// In order: the currency code (upper case); the rate of the products in the given
// currency (compared in upper case); each ticked price level's price and code when the
// code is one the level accepts (a price of 0 or less leaves the price), "*" clearing
// the code, and its quantity limit when not 0; and the rounding step of the band that
// the VAT-inclusive price 1 falls in (the shared price calculator's result; the bands
// are half-open: 1, 10, 100 and 1000 go to the higher band). A "+" price 1 that is a
// margin of 100 % or more has no price: the product is refused and left as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "products/TLPxVarryhmaVal.h"

class COB1Tuotteet;
struct VatRate;

struct ValueSetting {
    static constexpr int kLevels = 6;
    static constexpr int kLimits = 5;
    static constexpr int kBands = 5;

    bool SetCurrencyCode = false;
    std::string CurrencyCode;
    bool SetCurrencyRate = false;
    std::string RateCurrency;
    double Rate = 0;
    bool Level[kLevels] = {};
    double Price[kLevels] = {};
    std::string Code[kLevels];
    double Limit[kLimits] = {};
    bool SetRounding = false;
    double Band[kBands] = {};

    int Ticked() const;
};

// Whether price level 1 to 6 takes the code: 1 "+"; 2 to 5 "-", "+"; 6 also "%".
bool LevelAcceptsCode(int level, const std::string& code);
// The band (0 to 4) of a VAT-inclusive price 1: below 1, 10, 100, 1000, and the rest.
int RoundingBandOf(double grossPrice1);
// Changes one product; a text when it is refused (nothing of it may be written).
std::optional<std::string> SetProductValues(COB1Tuotteet& product, const ValueSetting& setting,
                                            const VatRate& vat);

class TLPxHintasetVal : public TLPxVarryhmaVal {
  public:
    static constexpr int32_t kWindowId = 216;

    TLPxHintasetVal(ui::TForm* owner, TKVL1Database* module);

    ui::TMenuItem* MenuTAseta;
    void MenuTAsetaClick();
};
