/*
 * Sorts one semicolon-separated line into blank, header, refused or payment. ReadPaytrailLine cuts
 * it into fields, then checks the field count, the amounts, the paid sum and the day; the first
 * failure sets the reason and ends the reading. A refusal may leave payment partly filled, so it
 * is valid only with the Payment result. The cut fields are views into the caller's line and must
 * not outlive it.
 */
#include "sales/ledger/PaytrailLineReader.h"

#include <vector>

#include "platform/vcl/SysUtils.h"
#include "sales/ledger/PaymentFileText.h"

namespace ledgerimport {

namespace paytrailline {

constexpr size_t kFirstFieldMinimum = 12;
constexpr size_t kFields = 16;
constexpr const char* kHeaderValue = "Maksutapahtuma";
constexpr int kCenturyBase = 2000;
constexpr size_t kDateLength = 10;

// A field counts only when a semicolon ends it: "a;b;c" gives a and b, and the rest is dropped. A
// payment line therefore needs at least 16 semicolons.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t at = line.find(';'); at != std::string_view::npos; at = line.find(';', start)) {
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    return fields;
}

// Drops the first and last character without checking that they are quotes. Text shorter than two
// gives an empty string, which keeps size() - 2 from wrapping.
std::string Unquoted(std::string_view field) {
    return field.size() < 2 ? std::string() : std::string(field.substr(1, field.size() - 2));
}

// Checks nothing itself: ReadDay passes at most four characters that AllDigits has accepted, so
// int cannot overflow.
int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

bool ReadDay(const std::string& text, int32_t& day) {
    const std::string_view date(text);
    // The length is tested first, so the cuts stay inside the text. Separators are not checked and
    // text after ten characters is ignored: "2024-03-15 12:30" gives 15 March 2024.
    if (date.size() < kDateLength || !AllDigits(date.substr(0, 4)) || !AllDigits(date.substr(5, 2)) ||
        !AllDigits(date.substr(8, 2)))
        return false;
    int year = Number(date.substr(0, 4));
    // A year written as 0024 becomes 2024.
    if (year < kCenturyBase) year += kCenturyBase;
    vcl::TDateTime value = 0;
    if (!vcl::TryEncodeDate(year, Number(date.substr(5, 2)), Number(date.substr(8, 2)), value)) return false;
    day = int32_t(value);
    return true;
}

}  // namespace paytrailline

PaytrailLine ReadPaytrailLine(std::string_view line, PaytrailPayment& payment, std::string& reason) {
    using namespace paytrailline;
    payment = PaytrailPayment{};
    reason.clear();
    if (TrimBoth(std::string(line)).empty()) return PaytrailLine::Skip;
    const std::vector<std::string_view> fields = Fields(line);
    // Tested before the length checks, so a header with few fields is not refused as a damaged
    // payment.
    if (fields.size() >= 2 && Unquoted(fields[1]) == kHeaderValue) return PaytrailLine::Header;
    // The length includes the quotes, so twelve means ten characters between them.
    if (fields.empty() || fields[0].size() < kFirstFieldMinimum) {
        reason = "rivi ei ole maksurivi";
        return PaytrailLine::Refused;
    }
    if (fields.size() < kFields) {
        reason = "rivillä on liian vähän kenttiä";
        return PaytrailLine::Refused;
    }
    double charge1 = 0, charge2 = 0;
    struct Amount {
        size_t field;
        double* value;
    };
    // Pairs each field index with its target. ParseAmount refuses empty text, so both charge
    // fields must hold a number, even if it is 0,00.
    for (const Amount amount : {Amount{2, &payment.Receivable}, Amount{10, &charge1}, Amount{11, &charge2},
                                Amount{12, &payment.Paid}}) {
        const std::string text = Unquoted(fields[amount.field]);
        if (!ParseAmount(text, *amount.value)) {
            reason = "summa \"" + DecodeWin1252(text) + "\" ei ole kelvollinen";
            return PaytrailLine::Refused;
        }
    }
    // ParseAmount accepts a minus sign, so "-5,00" gets this far and is refused here, as is zero.
    if (!(payment.Paid > 0)) {
        reason = "maksettu summa " + Unquoted(fields[12]) + " ei ole nollaa suurempi";
        return PaytrailLine::Refused;
    }
    if (!ReadDay(Unquoted(fields[14]), payment.Day)) {
        reason = "päivämäärä \"" + DecodeWin1252(Unquoted(fields[14])) + "\" ei kelpaa";
        return PaytrailLine::Refused;
    }
    // Added with their signs: 0,35 and 0,10 give 0.45.
    payment.Charges = charge1 + charge2;
    payment.Payer = DecodeWin1252(Unquoted(fields[3]));
    payment.Order = DecodeWin1252(Unquoted(fields[15]));
    return PaytrailLine::Payment;
}

}  // namespace ledgerimport
