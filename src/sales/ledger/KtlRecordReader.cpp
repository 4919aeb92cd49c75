/*
 * Cuts one fixed-width line into a KtlPayment at constant offsets, which are the header's
 * positions less one. Read goes by the first character: a batch sets foreignBatch_, which holds
 * until the next batch, so lines must come in file order. A payment is filled first and then
 * judged by WithinBounds. DigitsValue and Date raise on bad content, and payment may then be
 * partly filled.
 */
#include "sales/ledger/KtlRecordReader.h"

#include <stdexcept>

#include "platform/vcl/SysUtils.h"
#include "sales/ledger/PaymentFileText.h"

namespace ledgerimport {

namespace ktlrecord {

// 0-based offsets and lengths.
constexpr size_t kCurrencyAt = 22;
constexpr size_t kBookedAt = 15;
constexpr size_t kPaidAt = 21;
constexpr size_t kDateLength = 6;
constexpr size_t kArchiveAt = 27;
constexpr size_t kArchiveLength = 16;
constexpr size_t kReferenceAt = 43;
constexpr size_t kReferenceLength = 20;
constexpr size_t kPayerAt = 63;
constexpr size_t kPayerLength = 12;
constexpr size_t kAmountAt = 77;
constexpr size_t kAmountLength = 10;
constexpr size_t kCorrectionAt = 87;
// A payment record must reach the end of its amount.
constexpr size_t kPaymentMinimum = kAmountAt + kAmountLength;
constexpr int kCenturyBase = 2000;

// Empty text and blanks raise too. There is no overflow check: the callers pass at most ten
// digits, which int64_t holds.
int64_t DigitsValue(std::string_view text) {
    if (!AllDigits(text)) throw std::invalid_argument("not a number");
    int64_t value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

// Splits the number by division: 240315 gives year 24, month 2403 % 100 = 3 and day 15, so 15
// March 2024. A day that does not exist, such as 240230, raises.
int32_t Date(std::string_view yymmdd) {
    const int64_t value = DigitsValue(yymmdd);
    vcl::TDateTime date = 0;
    if (!vcl::TryEncodeDate(kCenturyBase + int(value / 10000), int(value / 100 % 100), int(value % 100),
                            date))
        throw std::invalid_argument("not a date");
    return int32_t(date);
}

}  // namespace ktlrecord

KtlRecordReader::Kind KtlRecordReader::Read(std::string_view line, KtlPayment& payment) {
    using namespace ktlrecord;
    if (line.empty()) return Kind::Skip;
    if (line[0] == '0') {
        // A batch record too short for its currency code is taken to be in euros.
        foreignBatch_ = line.size() > kCurrencyAt && line[kCurrencyAt] != '1';
        return Kind::Batch;
    }
    if (line[0] != '3') return Kind::Skip;
    // From 87 characters on, each cut below gets its full length. Only the correction code, at
    // offset 87, lies beyond this and has its own length check.
    if (line.size() < kPaymentMinimum) throw std::invalid_argument("the record is too short");
    payment = KtlPayment{};
    payment.Booked = Date(line.substr(kBookedAt, kDateLength));
    payment.Paid = Date(line.substr(kPaidAt, kDateLength));
    std::string archive(line.substr(kArchiveAt, kArchiveLength));
    std::erase(archive, ' ');
    payment.ArchiveId = archive;
    // Leading blanks stay in the stored reference; WithinBounds trims its own copy.
    payment.Reference = TrimRight(std::string(line.substr(kReferenceAt, kReferenceLength)));
    payment.Payer = DecodeWin1252(line.substr(kPayerAt, kPayerLength));
    // 0000012345 gives 12345 cents, that is 123.45. A sign would raise, so the value is never
    // negative.
    payment.Cents = DigitsValue(line.substr(kAmountAt, kAmountLength));
    payment.Correction =
        line.size() > kCorrectionAt && line[kCorrectionAt] != '0' && line[kCorrectionAt] != ' ';
    return WithinBounds(payment.Reference) ? Kind::Payment : Kind::OutsideBounds;
}

// Compared on all 20 digits, so a long reference never passes on its low digits.
bool KtlRecordReader::WithinBounds(const std::string& reference) const {
    using namespace ktlrecord;
    // A bound of 0 on either side turns the check off, and every reference is accepted.
    if (lower_ == 0 || upper_ == 0) return true;
    const std::string digits = TrimBoth(reference);
    // With bounds set, a blank reference or one with letters is outside. The length test also
    // keeps the subtraction in padded from wrapping below zero.
    if (!AllDigits(digits) || digits.size() > kReferenceLength) return false;
    // Digit strings of equal length sort like numbers, so 20 digits are compared without
    // overflowing an integer. Unpadded, "15" would sort between "1000" and "1999"; padded with
    // zeros it falls below both.
    const auto padded = [](const std::string& text) {
        return std::string(kReferenceLength - text.size(), '0') + text;
    };
    const std::string value = padded(digits);
    return padded(std::to_string(lower_)) <= value && value <= padded(std::to_string(upper_));
}

}  // namespace ledgerimport
