/*
 * Cuts texts, checks ranges and rounds to hundredths for the settings groups.
 */
#include "settings/SetupGroupHelpers.h"

#include <algorithm>
#include <cmath>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"

namespace setupgroup {

std::string CutToLength(const std::string& text, int maxChars) {
    // A negative limit becomes 0 before the cast, which would otherwise make it a huge length.
    return Utf8Cut(text, static_cast<size_t>(std::max(maxChars, 0)));
}

bool CheckRange(const std::string& caption, double value, double min, double max, int decimals) {
    if (value >= min && value <= max) return true;
    ShowError(0, "Kentän \"" + caption + "\" arvon on oltava välillä " +
                     DotToComma(FormatFixed(min, decimals)) + " ... " +
                     DotToComma(FormatFixed(max, decimals)) + " !!!");
    return false;
}

int64_t Hundredths(double value) {
    // Negative values round away from zero too, or -12.5 would come back as -12.49.
    if (value < 0) return -Hundredths(-value);
    // Adding 5 before the integer division rounds the third decimal: 0.125 gives 125, then 130,
    // then 13.
    return (static_cast<int64_t>(std::trunc(value * 1000)) + 5) / 10;
}

}  // namespace setupgroup
