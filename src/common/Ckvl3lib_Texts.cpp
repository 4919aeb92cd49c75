// Fixed-width and blank-free texts, date entry texts, postal lines, phase and account names
// and the company's bank accounts.

#include <QString>
#include <cstring>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"

const char* const kBankAccountsIncompleteText =
    "Pankkitilit oltava sekä suomalaisessa\nettä IBAN/BIC muodossa";

namespace {

bool IsBankGroup(int32_t group) {
    return group >= 0 && group < kBankAccountCount;
}

// The cast matters: the bytes of a letter such as "ä" are above 127, and where char is signed they
// would compare as negative and be trimmed as blanks.
bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Blanks and control characters off both ends.
std::string Trim(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsTrimmed(text[first])) ++first;
    while (last > first && IsTrimmed(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Continuation bytes have the bit form 10xxxxxx. "ä" is C3 A4: A4 masks to 80 and continues a
// character, C3 masks to C0 and starts one.
bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte length of the first count characters of a UTF-8 text (all of it when shorter).
size_t BytesOfCharacters(const std::string& text, size_t count, size_t& characters) {
    size_t pos = 0;
    characters = 0;
    while (pos < text.size() && characters < count) {
        // The first byte is taken unchecked, so the loop moves on even when the text begins with a
        // stray continuation byte.
        ++pos;
        while (pos < text.size() && IsUtf8Continuation(text[pos])) ++pos;
        ++characters;
    }
    return pos;
}

}  // namespace

size_t Utf8Length(const std::string& text) {
    size_t count = 0;
    for (char c : text)
        if (!IsUtf8Continuation(c)) ++count;
    return count;
}

std::string Utf8Cut(const std::string& text, size_t characters) {
    size_t counted = 0;
    return text.substr(0, BytesOfCharacters(text, characters, counted));
}

namespace {

// A whole 32-bit number with an optional sign and nothing else.
bool TryParseInt32(const std::string& text, int32_t& value) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    // An empty text or a lone sign is no number. The caller's value stays untouched on every
    // failure.
    if (pos >= text.size()) return false;
    int64_t v = 0;
    for (; pos < text.size(); ++pos) {
        if (text[pos] < '0' || text[pos] > '9') return false;
        v = v * 10 + (text[pos] - '0');
        // Checked at each digit, so a long row of digits cannot overflow v. 2147483648 passes here
        // because it is valid with a minus sign; the check after the loop refuses it without one.
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

// The buffer needs length + 1 bytes, the last for the terminator. A longer text is cut at length,
// and a negative length leaves the buffer alone.
void PadCString(char* buffer, int length) {
    if (length < 0) return;
    size_t n = static_cast<size_t>(length);
    size_t current = strnlen(buffer, n);
    while (current < n) buffer[current++] = ' ';
    buffer[n] = '\0';
}

std::string PadRight(const std::string& text, int width) {
    size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    size_t characters = 0;
    size_t bytes = BytesOfCharacters(text, w, characters);
    // Reached both when the text fills the width and when it is longer and gets cut. Width 0 or
    // less gives an empty text. "Jälk" at width 6 goes past this: 4 characters in 5 bytes, so two
    // blanks are added.
    if (characters == w) return text.substr(0, bytes);
    return text + std::string(w - characters, ' ');
}

std::string RemoveBlanks(const std::string& text) {
    std::string out;
    for (char c : Trim(text))
        if (c != ' ') out += c;
    return out;
}

std::string RemoveAll(const std::string& text, const std::string& pattern) {
    std::string out = Trim(text);
    // find matches an empty pattern everywhere and erase would then remove nothing, so the loop
    // below would not end.
    if (pattern.empty()) return out;
    for (size_t pos = out.find(pattern); pos != std::string::npos; pos = out.find(pattern, pos))
        out.erase(pos, pattern.size());
    return out;
}

void NormalizeDateText(std::string& text) {
    // Positions count characters: a byte position could split a UTF-8 character.
    size_t characters = 0;
    BytesOfCharacters(text, text.size(), characters);
    // Up to two characters, or a text that already has a separator, stay as typed.
    if (characters <= 2 || text.find_first_of(".,") != std::string::npos) return;
    text.insert(BytesOfCharacters(text, 2, characters), ".");
    // Five characters are now the first pair, the new point and the second pair. "010225" becomes
    // "01.0225" and then "01.02.25"; "0102" ends at "01.02" because nothing follows the second
    // pair.
    size_t bytesOfSix = BytesOfCharacters(text, 5, characters);
    if (bytesOfSix < text.size()) text.insert(bytesOfSix, ".");
}

std::string DateDisplayFormat() {
    return "dd/mm/yyyy";
}

void SplitPostalAddress(const std::string& line, int32_t& postalCode, std::string& town) {
    postalCode = 0;
    std::string t = Trim(line);
    size_t digit = t.find_first_of("0123456789");
    if (digit == std::string::npos) {
        town = t;
        return;
    }
    // Whatever precedes the first digit goes, so "FI-00100 Helsinki" gives code 100 and town
    // "Helsinki".
    t.erase(0, digit);
    size_t blank = t.find(' ');
    int32_t code = 0;
    // The part before the blank must be a whole number. "12a Espoo" fails, so the code stays 0 and
    // the text from the digit on becomes the town.
    if (blank == std::string::npos || !TryParseInt32(Trim(t.substr(0, blank)), code)) {
        town = t;
        return;
    }
    postalCode = code;
    town = Trim(t.substr(blank));
}

std::string OrderPhaseName(int32_t phase) {
    switch (phase) {
        case 10:
            return "Lähetys";
        case 20:
            return "Jälk.toim";
        case 30:
            return "Lask.lupa";
        case 40:
            return "Laskutus";
        case 50:
            return "Kausilask";
        case 70:
            return "Näytteet";
        case 100:
            return "Käsitelty";
        case 200:
            return "Myyn.saat";
        case 210:
            return "Maksettu";
        case 220:
            return "Kät.lasku";
        default:
            return "Tuntematon";
    }
}

// Codes overlap with OrderPhaseName but mean other things: 10 is "Odot.toim" here and "Lähetys"
// there.
std::string PurchasePhaseName(int32_t phase) {
    switch (phase) {
        case 10:
            return "Odot.toim";
        case 20:
            return "Os.jalkto";
        default:
            return "Tuntematon";
    }
}

std::string BankIban(int16_t group) {
    if (!IsBankGroup(group)) return std::string();
    return Trim(BankAccounts[group].Iban);
}

std::string BankAccountText(int16_t group) {
    if (!IsBankGroup(group)) return std::string();
    // Trimming the joined text also drops the separating blank when either part is empty.
    return Trim(BankAccounts[group].Iban + " " + BankAccounts[group].BankName);
}

bool HasBicAndIban(int32_t group) {
    if (!IsBankGroup(group)) return false;
    return !BankAccounts[group].Bic.empty() && !BankAccounts[group].Iban.empty();
}

// One group with both BIC and IBAN is enough for true.
bool BankAccountsComplete() {
    for (int32_t group = 0; group < kBankAccountCount; ++group)
        if (HasBicAndIban(group)) return true;
    return false;
}

std::string AccountTypeName(int16_t accountType, int16_t flag) {
    // Only the low byte holds the type: 261 (0x0105) is handled as 5, and -1 becomes 255. Bank
    // groups are tested first, so the switch sees only the values outside them.
    int type = accountType & 0xFF;
    if (IsBankGroup(type)) return BankAccounts[type].Iban;  // as stored, not trimmed
    switch (type) {
        case 4:
            return "Kassa";
        case 5:
            return flag == 0 ? "Luottotappiot" : "Muu kirjaustili";
        case 6:
            return "Muu kirjaustili";
        default:
            return std::string();
    }
}

std::string UpperText(const std::string& text) {
    // QString works on characters, so "ä" becomes "Ä", which a byte by byte conversion of UTF-8
    // would miss.
    return QString::fromStdString(text).toUpper().toStdString();
}
