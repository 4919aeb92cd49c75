// The lines of a Paytrail settlement report. A line is a run of fields, each
// ended by ";", its value without its first and last character (the quotes).
// A payment line has at least 16 fields and a first field of at least 12
// characters; a line whose second field is "Maksutapahtuma" is a header. Fields
// read, numbered from 1: 3 receivable, 4 payer (Windows-1252), 11 + 12 the
// service's charges, 13 the amount paid out, 15 the date YYYY-MM-DD (a time may
// follow; a year below 2000 has 2000 added), 16 the shop's order number.
//
// Amounts take a comma or a point and must be finite and within what the payment
// form holds; the amount paid must be above zero. A line that fails says why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ledgerimport {

struct PaytrailPayment {
    double Receivable = 0;
    double Charges = 0;
    double Paid = 0;
    int32_t Day = 0;  // a day number of the date type
    std::string Payer;
    std::string Order;
};

enum class PaytrailLine { Skip, Header, Payment, Refused };

// Refused gives the reason in Finnish; Skip is a line that is no payment line at
// all (blank, or its first field too short), Header a header line.
PaytrailLine ReadPaytrailLine(std::string_view line, PaytrailPayment& payment, std::string& reason);

}  // namespace ledgerimport
