/*
 * Checks and formats IBANs and builds the digit string of the Finnish bank barcode. Input is
 * stripped of blanks and capitalised, then tested for shape, length by country and checksum; an
 * empty string is the failure value all the way up. The barcode builder takes its account from
 * that check, so it works only on normalised text, and it stops at the first bad input after one
 * message. Grouping for display skips the check. No state is kept between calls.
 */
#include "common/Dt3ibanbic.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"

namespace {

struct CountryLength {
    const char* Country;
    int Length;
};

// IBAN lengths of the ISO 13616 registry.
constexpr CountryLength kIbanLengths[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AX", 18}, {"AZ", 28}, {"BA", 20}, {"BE", 16},
    {"BG", 22}, {"BH", 22}, {"BI", 27}, {"BL", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22},
    {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29},
    {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GF", 27},
    {"GI", 23}, {"GL", 18}, {"GP", 27}, {"GR", 27}, {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22},
    {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28},
    {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24},
    {"ME", 22}, {"MF", 27}, {"MK", 19}, {"MN", 20}, {"MQ", 27}, {"MR", 27}, {"MT", 31}, {"MU", 30},
    {"NC", 27}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PF", 27}, {"PK", 24}, {"PL", 28},
    {"PM", 27}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RE", 27}, {"RO", 24}, {"RS", 22}, {"RU", 33},
    {"SA", 24}, {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23},
    {"ST", 25}, {"SV", 28}, {"TF", 27}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22},
    {"VG", 24}, {"WF", 27}, {"XK", 20}, {"YE", 30}, {"YT", 27},
};

// Gives 0 for a country not in the table. NormalizedIban compares this with a text of at least 5
// characters, so an unknown country always fails there.
int IbanLength(const std::string& country) {
    for (const CountryLength& entry : kIbanLengths)
        if (country == entry.Country) return entry.Length;
    return 0;
}

// Drops spaces and tabs only; other separators, such as a hyphen or line break, stay and make
// NormalizedIban reject the text.
std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

std::string Capitals(std::string text) {
    // The cast to unsigned char matters: std::toupper is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

// The remainder of the rearranged IBAN with letters as 10..35, taken digit by digit.
int Mod97(const std::string& iban) {
    // Needs at least 4 characters, else substr can throw; NormalizedIban checks the size first.
    const std::string rearranged = iban.substr(4) + iban.substr(0, 4);
    int rest = 0;
    for (char c : rearranged) {
        if (IsDigit(c)) {
            rest = (rest * 10 + (c - '0')) % 97;
        } else {
            // Anything but a digit is taken as a capital A to Z. A letter adds two decimal digits,
            // hence the factor 100: with rest 3, 'F' is 15 and gives 315 % 97 = 24. Reducing at
            // each step keeps the number small enough for an int.
            const int value = c - 'A' + 10;
            rest = (rest * 100 + value) % 97;
        }
    }
    return rest;
}

// Keeps the last two digits of a non-negative value, with a leading zero: 7 gives "07".
std::string TwoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

std::string NormalizedIban(const std::string& iban) {
    const std::string text = Capitals(WithoutBlanks(iban));
    // The size test must come first, as it guards the indexing here and the substr calls further
    // down.
    if (text.size() < 5 || !IsCapital(text[0]) || !IsCapital(text[1]) || !IsDigit(text[2]) ||
        !IsDigit(text[3]))
        return std::string();
    // Must run before Mod97, which does not check its characters.
    for (char c : text)
        if (!IsDigit(c) && !IsCapital(c)) return std::string();
    if (static_cast<int>(text.size()) != IbanLength(text.substr(0, 2))) return std::string();
    if (Mod97(text) != 1) return std::string();
    return text;
}

std::string CheckIban(const std::string& iban) {
    std::string checked = NormalizedIban(iban);
    // The message quotes the text as the user typed it, not the normalised form.
    if (checked.empty()) ShowError(0, "IBAN-tilinumero \"" + iban + "\" on virheellinen.");
    return checked;
}

std::string IbanGrouped(const std::string& iban) {
    const std::string text = Capitals(WithoutBlanks(iban));
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Blanks go before indexes 4, 8, 12 and so on, so 18 characters become 4+4+4+4+2 with no
        // blank at either end.
        if (i > 0 && i % 4 == 0) out += ' ';
        out += text[i];
    }
    return out;
}

std::string BankBarcode(const std::string& iban, vcl::TDateTime dueDate, const std::string& reference,
                        double amount) {
    const std::string account = CheckIban(iban);
    // CheckIban has already shown the message, so a second one is not wanted here.
    if (account.empty()) return std::string();
    if (account.compare(0, 2, "FI") != 0) {
        ShowError(0, "Pankkiviivakoodi tehdään vain suomalaiselle IBAN-tilinumerolle, ei tilille \"" + iban +
                         "\".");
        return std::string();
    }
    const std::string ref = WithoutBlanks(reference);
    if (!ValidReference(ref)) {
        ShowError(0, "Viitenumero \"" + reference + "\" on virheellinen, pankkiviivakoodia ei tulosteta.");
        return std::string();
    }
    // Written as a negated >= so that NaN is refused too; infinity is caught by isfinite. Both
    // must be stopped before llround, which has no usable result for them.
    if (!(amount >= 0) || !std::isfinite(amount)) {
        ShowError(0, "Negatiiviselle summalle ei tulosteta pankkiviivakoodia.");
        return std::string();
    }

    // Cents by rounding: 0.29 * 100 is 28.999... as a double.
    const double cents = std::llround(amount * 100.0);
    // Eight digits and the terminating null. The largest amount printed is 99999999 cents; 12.50
    // becomes "00001250".
    char amountField[9];
    if (cents >= 100000000.0)
        std::strcpy(amountField, "00000000");
    else
        std::snprintf(amountField, sizeof amountField, "%08lld", static_cast<long long>(cents));

    std::string dateField = "000000";
    if (dueDate != 0) {
        int year = 0, month = 0, day = 0;
        vcl::DecodeDate(dueDate, year, month, day);
        dateField = TwoDigits(year % 100) + TwoDigits(month) + TwoDigits(day);
    }

    // The parts add up to 1 + 16 + 8 + 3 + 20 + 6 = 54 characters. The padding is an unsigned
    // subtraction, so it relies on a reference of at most 20 characters.
    return "4" + account.substr(2) + amountField + "000" + std::string(20 - ref.size(), '0') + ref +
           dateField;
}
