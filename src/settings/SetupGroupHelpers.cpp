#include "settings/SetupGroupHelpers.h"

#include <cmath>

#include "app/Ckvl3lib.h"
#include "app/Ckvl3virhe.h"

namespace setupgroup {

std::string CutToLength(const std::string& text, int maxChars) {
    int chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes of a UTF-8 character do not start a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == maxChars) return text.substr(0, i);
        ++chars;
    }
    return text;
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
    return (static_cast<int64_t>(std::trunc(value * 1000)) + 5) / 10;
}

}  // namespace setupgroup
