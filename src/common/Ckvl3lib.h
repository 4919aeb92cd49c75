// Shared free functions of the application: decimal rounding of money and quantities,
// number and money texts, the bank reference number, fixed-width texts, postal lines,
// date entry texts and weeks, phase and account names, the company's bank accounts,
// and a few platform helpers (printers, directories, the text scrambler).
//
// Money, prices, quantities and percentages are doubles. The rounding functions work in
// double arithmetic and store every intermediate as a double, so a half is judged on the
// scaled double: 2.675 and 0.125 round to 2.68 and 0.13 at two decimals (their products are
// exactly 267.5 and 12.5), while 1.005 and 0.285 round to 1.00 and 0.28 (their products lie
// just below the half).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"

// ---------------------------------------------------------------------------
// Numbers, rounding and money

// The value to n decimals, halves away from zero.
double RoundTo(double value, int decimals);
// True when -0.5 <= value * 10^n <= 0.5: an exact half counts as zero.
bool IsZeroAtDecimals(double value, int decimals);
// A value kept as an integer scaled by 10^n, back as a double rounded to n decimals.
double IntToDecimal(int16_t value, int decimals);
double ScaledIntToDecimal(int32_t value, int decimals);
// The value scaled by 10^n, the (n+1)-th decimal rounding half up on the magnitude
// (1.235 at 2 gives 124, -1.235 gives -124). Saturates at the 32-bit limits.
int32_t RoundHalfUpToInt(double value, int decimals);
int32_t RoundHalfUpToInt2(double value, int decimals);
// 0 below -0.0001, otherwise the value unchanged.
double ClampNegativeToZero(double value);
// The adjustment that brings a total of whole cents to the nearest multiple of 0.05
// (cent digits 1, 2 and 6, 7 go down, 3, 4 and 8, 9 up; negatives mirrored).
double CashRounding(double amount);

// The one rounding rule of VAT breakdowns: a breakdown's slots in whole cents
// whose VAT amounts add up to the document's VAT total and whose net and VAT
// together add up to the document's total, so that the net amounts add up to
// the total without VAT. Invoices, order confirmations, offers, the Finvoice
// and the invoice postings all round through here.

// Whole cents of a money amount, halves away from zero.
int64_t WholeCents(double amount);

// Whole cents of the amounts that add up to totalCents: each amount is rounded
// half away from zero, and the cents that the rounded amounts miss go one by
// one to the amounts that rounding moved furthest the other way; on a tie to
// the one whose preferred value (when given, one per amount) the cent brings
// nearer, then to the larger amount. Amounts that are zero at 4 decimals take
// no cents while another amount can; the result has the size of the input.
std::vector<int64_t> CentsAddingUpTo(const std::vector<double>& amounts, int64_t totalCents,
                                     const std::vector<double>* preferred = nullptr);

struct VatSlotAmounts {
    double Net = 0;
    double Vat = 0;
};

struct VatSlotCents {
    int64_t Net = 0;
    int64_t Vat = 0;
};

// The slots in whole cents, in the given order: the VAT amounts add up to
// vatTotalCents, net plus VAT of every slot to grossTotalCents. The VAT is
// rounded first, then the nets, a tie going to the slot whose own total
// (net plus VAT) the cent keeps nearer.
std::vector<VatSlotCents> RoundVatBreakdown(const std::vector<VatSlotAmounts>& slots, int64_t vatTotalCents,
                                            int64_t grossTotalCents);

// The price at the product's price point for a rounding step; the company's
// PricePointRounding selects the step table or the bands. A zero step leaves the price, and
// a positive price below half the unit of an "up to a unit" step goes up to the unit.
double RoundToPricePoint(double price, double step);
// True when the step is one of the 16 steps of the step table.
bool TieredPriceStepOk(double step);
// The amount that a percentage text ("10,5", or a chained discount "10+5") takes of the base.
// Texts that are not numbers count as 0.
double PercentAmount(double base, const std::string& percentText);
// printf "%.nf" in the C locale: n decimals, decimal point, no thousands separator.
std::string FormatFixed(double value, int decimals);
// Digits only: the magnitude with n implied decimals, rounded half up (12.345 at 2 gives "1235";
// 12 at 0 gives "12"). Raises vcl::EConvertError when the digits exceed 64 bits.
std::string FormatAmountDigits(double amount, int decimals);
// Formats one double with a printf format of one floating conversion (%f, %e, %g with flags,
// width, precision, optional l) in the C locale and turns the first "." into ",". Raises
// vcl::EConvertError for any other format.
std::string FormatDecimalComma(const std::string& format, double value);
std::string DotToComma(const std::string& text);
// Display formats of numeric fields: "0.00" for 2, "#" for 0; "#########.##" for 2.
std::string DecimalFormat(int16_t decimals);
std::string HashDecimalFormat(int16_t decimals);
// "FIM" when bit 0 is set, else "EUR".
std::string CurrencyCode(uint8_t selector);
// "EUR" when bit 0x100 is set, else "FIM".
std::string CurrencyCodeOfFlags(int32_t flags);
double MarkkaToEuroFactor();
// The bank reference number by the company's ReferenceNumberBasis, with its check digit;
// empty for the basis "Ei viitelaskentaa". Raises vcl::Exception "Tarkistetta ei voi laskea"
// when the digits cannot be checked (a negative number or a non-digit in a factoring setting),
// and a Finnish text when the reference would not be valid (ValidReference: too few digits).
std::string ReferenceNumber(int32_t invoiceNumber, int32_t customerNumber, int32_t salesOrderNumber);
// The 7-3-1 check digit of a Finnish bank reference; raises vcl::Exception
// "Tarkistetta ei voi laskea" for an empty text or one holding anything but digits.
int ReferenceCheckDigit(const std::string& digits);
// True for a Finnish bank reference the banks take: blanks aside only digits, at most 20,
// at least 4 of them after the leading zeros, the last one the check digit of the others.
bool ValidReference(const std::string& reference);
// True for a Finnish business id "1234567-1": seven digits, a hyphen and the check digit
// of the weights 7 9 10 5 8 4 2 (modulo 11; a remainder of 1 gives no valid id).
bool ValidBusinessId(const std::string& id);

// ---------------------------------------------------------------------------
// Texts

// Fills the NUL-terminated text in the buffer with blanks to n bytes, or cuts it there.
// The buffer must hold n + 1 bytes.
void PadCString(char* buffer, int length);
// The text cut to the width or filled with blanks on the right; the width counts characters.
std::string PadRight(const std::string& text, int width);
// The trimmed text without any blank.
std::string RemoveBlanks(const std::string& text);
// Every letter in capitals, the Finnish ones too (keys and searches).
std::string UpperText(const std::string& text);
// Characters, not bytes, of UTF-8 text; a cut never splits a character.
size_t Utf8Length(const std::string& text);
std::string Utf8Cut(const std::string& text, size_t characters);
// The trimmed text without any occurrence of the pattern.
std::string RemoveAll(const std::string& text, const std::string& pattern);
// Inserts the separators of a date typed without them: 010224 -> 01.02.24.
void NormalizeDateText(std::string& text);
std::string DateDisplayFormat();
// Splits "00100 HELSINKI" into the code 100 and the town; code 0 when there is no code.
void SplitPostalAddress(const std::string& line, int32_t& postalCode, std::string& town);

// ---------------------------------------------------------------------------
// Dates and weeks

// yyww: the two-digit calendar year and the ISO 8601 week of the day.
int32_t YearWeek(int32_t dayNumber);
// The Monday of an entered delivery week (w, ww, yww or yyww), not before today. Raises
// vcl::EConvertError with a Finnish message when the week or the year is not a number.
int32_t DeliveryWeekDate(const std::string& weekText);
int32_t DeliveryWeekDate(const std::string& weekText, int32_t today);
// Twelve months from the first day of the start's month: range = {start, end}.
void TwelveMonthRange(std::array<vcl::TDateTime, 2>& range);
void TwelveMonthPeriod(vcl::TDateTime& date, vcl::TDateTime& endDate);
// The same calendar day one year earlier (29 February gives 28 February).
vcl::TDateTime YearEarlier(vcl::TDateTime date);

// ---------------------------------------------------------------------------
// Names

std::string OrderPhaseName(int32_t phase);
std::string PurchasePhaseName(int32_t phase);
std::string AccountTypeName(int16_t accountType, int16_t flag);

// ---------------------------------------------------------------------------
// The company's bank accounts (groups 0 to 3)

std::string BankAccountText(int16_t group);
std::string BankIban(int16_t group);
bool HasBicAndIban(int32_t group);
// True when at least one group has both a BIC and an IBAN; the document menus refuse
// to open without it.
bool BankAccountsComplete();
// The text that the document menus raise when BankAccountsComplete is false.
extern const char* const kBankAccountsIncompleteText;

// ---------------------------------------------------------------------------
// Platform helpers

// Index of the installed printer with exactly this name, or -1.
int32_t FindPrinterIndex(const std::string& printerName);
// Width in pixels of a window showing a grid with these column widths: the positive widths
// of the first count columns (0 for all), plus the frame, scaled.
int32_t GridFormWidth(const std::vector<int32_t>& columnWidths, int32_t count);
// Creates the directory with its missing parents; raises vcl::Exception
// "Ei voitu perustaa kansiota" followed by the path when it cannot.
void EnsureDirectory(const std::string& path);
// The bit scrambler of kept texts. Unscramble writes n + 1 bytes (a closing NUL); scramble
// writes n bytes. Every byte moves bits b to byte (i + b) mod n.
void UnscrambleText(const char* source, char* target, int32_t length);
void ScrambleText(char* target, const char* source, int32_t length);
