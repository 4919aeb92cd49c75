/*
 * Turns an entered value into Net and Gross. The mode's first character picks the basis, Vat gives
 * the factor between the two results, and the multiplier scales both last, so a refused margin
 * returns before it.
 */
#include "common/BC1Hintalaskenta.h"

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"

BC1Hintalaskenta::BC1Hintalaskenta(double includedVat, double vat, double listPrice, double purchasePrice)
    : IncludedVat(includedVat), Vat(vat), ListPrice(listPrice), PurchasePrice(purchasePrice) {}

std::string MarginTooHighText(double margin) {
    return "Kate " + FormatDecimalComma("%.2f", margin) + " % on liian suuri: katteen on oltava alle 100 %.";
}

bool BC1Hintalaskenta::Calculate(double value, const std::string& mode, double multiplier) {
    const double f = 1 + 0.01 * Vat;
    // IncludedVat only tells whether value and ListPrice already hold VAT; the rate comes from
    // Vat.
    const bool withVat = !IsZeroAtDecimals(IncludedVat, 2);
    const char c = mode.empty() ? '\0' : mode[0];
    switch (c) {
        case '+':
            if (value >= 100) {
                Net = Gross = 0;
                ShowError(0, MarginTooHighText(value));
                return false;
            }
            // The margin is a share of the selling price, not of the cost: 80 at 20 % gives 80 /
            // 0.8 = 100.
            Net = PurchasePrice / (1 - 0.01 * value);
            Gross = Net * f;
            break;
        case '-': {
            const double d = ListPrice * (1 - 0.01 * value);
            Net = withVat ? d / f : d;
            Gross = withVat ? d : d * f;
            break;
        }
        case '%':
            Net = Gross = 0;
            break;
        default:
            Net = withVat ? value / f : value;
            Gross = withVat ? value : value * f;
            break;
    }
    Net *= multiplier;
    Gross *= multiplier;
    return true;
}
