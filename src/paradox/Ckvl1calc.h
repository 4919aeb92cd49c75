// Arithmetic the older generation's tables share: discount texts and the fixed
// markka factor.
#pragma once

#include <string>

// Markkas per euro; reports and old rows convert with it.
inline constexpr double MarkkaFactor = 5.94573;

// The discount of a discount text for an amount: "" none; "," reads as ".";
// "p1+p2" two successive percentages; else one percentage, none when it is
// zero at two decimals. A part without digits counts 0. Not rounded.
double DiscountAmount(double amount, const std::string& text);

// The last two digits of the date's calendar year x 100 + its ISO week number,
// for a day number (days since 30 December 1899).
int WeekOfYear(int dayNumber);
