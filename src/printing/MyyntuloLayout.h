// What the sales documents share with the documents laid out like them (the
// offer, the purchase order): trimmed texts, the document fonts of the
// settings and where the amount due stands.
#pragma once

#include <string>

#include "platform/report/ReportTypes.h"

// The text without leading and trailing blanks.
std::string TrimMyyntuloText(const std::string& text);
// A document font of the settings: 0 company, 1 heading, 2 normal, 3 small, 4 row, 5 party.
report::TFont MyyntuloSettingsFont(int index);
// How far the amount due stands left of its currency (mm), by the amount's width (mm).
double MyyntuloAmountDueGap(double amountWidth);
