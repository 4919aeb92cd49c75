/*
 * Trims spaces, builds fonts from the document settings and computes the gap before the amount
 * due.
 */
#include "printing/MyyntuloLayout.h"

#include "common/Ckvl4struc.h"

std::string TrimMyyntuloText(const std::string& text) {
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

report::TFont MyyntuloSettingsFont(int index) {
    // Callers' font indexes rely on this order, and nothing checks the range here, so pass only 0
    // to 5.
    const std::string* names[] = {&DocCompanyFont, &DocTitleFont,      &DocNormalFont,
                                  &DocReducedFont, &DocProductRowFont, &DocCustomerNameFont};
    report::TFont font;
    font.Name = names[index]->empty() ? "Arial" : *names[index];
    font.Size = DocFontSizes[index];
    font.SetStyleBits(DocFontStyles[index]);
    return font;
}

double MyyntuloAmountDueGap(double amountWidth) {
    // Counted in layout pixels, as the form designer measures the amount's
    // width: wider amounts (larger fonts) stand further left.
    const double w = report::MmToPixels(amountWidth);
    // Up to 80 pixels the gap stays 20; 100 gives 20 + 0.15 * 20 = 23, and 120 gives 20 + 0.2 * 40
    // = 28.
    double d = 20.0;
    if (w >= 120)
        d += 0.2 * (w - 80);
    else if (w > 80)
        d += 0.15 * (w - 80);
    return report::PixelsToMm(d);
}
