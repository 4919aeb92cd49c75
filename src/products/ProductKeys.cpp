/*
 * Pure functions that build search keys and filter literals and calculate the shown figures; they
 * keep no state between calls.
 */
#include "products/ProductKeys.h"

#include <QString>

#include "common/Ckvl3lib.h"
#include "data/TO4Alvkoodi.h"

namespace productkeys {

std::string KeyOf(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

std::string QuotedFilterValue(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += '\'';
        quoted += c;
    }
    return quoted + "'";
}

std::string GroupFilterText(const std::string& groupCode) {
    return "Ryhmaindex = " + QuotedFilterValue(KeyOf(groupCode));
}

VatRate GroupVatRate(int vatCode) {
    // The check comes before the cast, as a negative code would turn into a huge index.
    if (vatCode < 0 || vatCode >= kVatRateCodes) return VatRate{};
    return VatRateTable[static_cast<size_t>(vatCode)];
}

double FreeQuantity(double inStock, double reserved) {
    return inStock - reserved;
}

double ListPrice(const std::string& code1, double price1, double purchasePrice, const VatRate& vat,
                 double rate) {
    double price = price1;
    if (code1 == "+") {
        // A margin that is zero at two decimals also shows 0. Otherwise a purchase price of 80
        // with margin 20 gives 80 * 100 / 80 = 100.
        if (IsZeroAtDecimals(price1, 2) || price1 >= 100)
            price = 0;
        else
            price = purchasePrice * 100 / (100 - price1);
        // With a payable VAT of 25, that 100 becomes 125; prices without "+" skip this step.
        if (!IsZeroAtDecimals(vat.Included, 2)) price *= 1 + vat.Payable * 0.01;
    }
    return price * rate;
}

}  // namespace productkeys
