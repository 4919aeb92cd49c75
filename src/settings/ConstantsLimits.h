// What the keys of the constants group can hold. Percentages are read back
// through 16 bits and amounts kept as 32-bit hundredths of a markka: a larger
// value would come back as another number, so it is refused before it is stored.
#pragma once

#include <string>

// True when the percentage survives its key; otherwise shows the allowed range
// (-327,68 ... 327,67) under the caption and answers false.
bool ConstantPercentFits(const std::string& caption, double percent);

// True when the markka amount fits its key; otherwise shows the allowed range
// in euros under the caption and answers false.
bool ConstantAmountFits(const std::string& caption, double markka);

// The markka amount shown in euros, and an entered euro amount in markka, both
// rounded to cents.
double MarkkaToEuroShown(double markka);
double EuroToMarkkaKept(double euro);
