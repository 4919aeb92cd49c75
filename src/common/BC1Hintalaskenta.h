// The price calculator: a price, a margin over the purchase price or a
// discount off the list price turned into a price with and without VAT. The
// product windows, the sales and offer rows and the free product report price
// by it.
#pragma once

#include <string>

class BC1Hintalaskenta {
  public:
    BC1Hintalaskenta(double includedVat, double vat, double listPrice, double purchasePrice);
    // Sets Gross and Net by the mode's first character (" ", "+", "-", "%").
    // False, with both results 0, when a "+" margin is 100 % or more: the price
    // would be infinite or negative; an error naming the margin has been shown.
    bool Calculate(double value, const std::string& mode, double multiplier);

    double IncludedVat = 0;
    double Vat = 0;
    double ListPrice = 0;
    double PurchasePrice = 0;
    double Gross = 0;
    double Net = 0;
};

// The message of a "+" margin of 100 % or more.
std::string MarginTooHighText(double margin);
