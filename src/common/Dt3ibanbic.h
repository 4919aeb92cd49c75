// Bank account numbers of invoices: the IBAN check (ISO 13616), the IBAN in
// groups of four, and the 54-digit Finnish bank barcode of version 4.
#pragma once

#include <string>

#include "platform/vcl/SysUtils.h"

// The IBAN without blanks and in capitals when it passes the check (known
// country, its length, the mod-97 test); otherwise empty. Shows no message.
std::string NormalizedIban(const std::string& iban);

// As NormalizedIban, but a failing IBAN shows one Finnish error message.
std::string CheckIban(const std::string& iban);

// The IBAN in groups of four characters separated by one blank (blanks of the
// input are dropped first, letters written in capitals).
std::string IbanGrouped(const std::string& iban);

// The barcode digits: "4", the 16 digits of a Finnish IBAN after "FI", euros
// (6) and cents (2), "000", the reference right-aligned in 20 digits and the
// due date as YYMMDD. A due date of 0 writes 000000; an amount of a million
// euros or more writes zeros in the amount. Anything that would give a wrong
// barcode (a failing or foreign IBAN, a reference that is not a valid Finnish
// reference, a negative amount) shows one Finnish message and gives "".
std::string BankBarcode(const std::string& iban, vcl::TDateTime dueDate, const std::string& reference,
                        double amount);
