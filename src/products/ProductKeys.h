// The product side's keys and shown figures, written once for every window of it.
//
// Keys. Ryhmaindex and Tuoteindex hold the group code and the product number in upper
// case; every search works on those forms (KeyOf). A group code that goes into a filter
// text goes through GroupFilterText, which quotes it as a string literal of the filter
// language (a quote in the code is doubled), so no code can change the filter.
//
// Figures. The free quantity is stock less reserved, unrounded. The list's shown price
// is price 1, or for a "+" code the margin price on the purchase price, with the
// group's VAT added when the group's prices include VAT; then times the caller's rate.
#pragma once

#include <string>

struct VatRate;

namespace productkeys {

// The upper-case key form of a group code or a product number.
std::string KeyOf(const std::string& text);
// The text as a string literal of the filter language: 'A''B' for A'B.
std::string QuotedFilterValue(const std::string& text);
// "Ryhmaindex = " and the group's key as a quoted literal.
std::string GroupFilterText(const std::string& groupCode);
// The rates of a group's VAT code; a code without rates (or outside the table) has 0s.
VatRate GroupVatRate(int vatCode);

double FreeQuantity(double inStock, double reserved);
// The price shown in the product list's "Hinta" column. A "+" margin of 100 % or more
// has no price and shows 0.
double ListPrice(const std::string& code1, double price1, double purchasePrice, const VatRate& vat,
                 double rate);

}  // namespace productkeys
