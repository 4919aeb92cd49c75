// The records of a bank reference-payment (KTL) file, one line at a time. A line's
// first character is its record type: "0" a batch, whose currency code (position
// 23, "1" = euro) holds for the payments after it; "3" a reference payment; every
// other type is passed over. Positions below count from 1:
//
//   16-21 booking date YYMMDD (20YY)    44-63 bank reference, right-aligned
//   22-27 payment date YYMMDD           64-75 payer's name (Windows-1252)
//   28-43 the bank's archive id         78-87 amount in cents, digits only
//   88    correction code ("0" or blank for none)
//
// Fields are cut only after the line's length has been checked. A payment record
// that is too short for its amount, or whose dates or amount are not numbers, is
// a fault of the file (std::invalid_argument). Not thread-safe: one reader per file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ledgerimport {

struct KtlPayment {
    int32_t Booked = 0;  // day numbers of the date type
    int32_t Paid = 0;
    std::string Reference;  // trailing blanks removed
    std::string ArchiveId;  // blanks removed; empty when the bank left none
    std::string Payer;      // UTF-8, blanks kept
    int64_t Cents = 0;
    bool Correction = false;
};

class KtlRecordReader {
  public:
    enum class Kind { Skip, Batch, Payment, OutsideBounds };

    // References outside lower..upper (both non-zero) are not this company's.
    KtlRecordReader(int64_t lowerBound, int64_t upperBound) : lower_(lowerBound), upper_(upperBound) {}
    void SetBounds(int64_t lowerBound, int64_t upperBound) {
        lower_ = lowerBound;
        upper_ = upperBound;
    }

    // Payment and OutsideBounds fill the payment; raises for a damaged payment record.
    Kind Read(std::string_view line, KtlPayment& payment);
    // Set by a batch whose currency is not the euro, for the payments after it.
    bool ForeignBatch() const { return foreignBatch_; }

  private:
    bool WithinBounds(const std::string& reference) const;

    int64_t lower_, upper_;
    bool foreignBatch_ = false;
};

}  // namespace ledgerimport
