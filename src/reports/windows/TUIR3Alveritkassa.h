// "Kassamyynti alv-erittelyllä": the cash sales of the given report rows (the
// receipt number in LASKUNO) with their VAT classes. Each receipt is a group
// with one line per VAT class (receipt number "%06ld", date, VAT percent
// "%4.1lf%", and net, VAT and gross "%11.2lf") and the line "Yht." of the
// receipt; the last group "Yhteensä kaikki kuitit" holds one line per VAT class
// of all receipts and the final "Yht.". Sums are whole cents.
//
// A receipt that cannot be loaded is skipped and counted, never shown as a
// zero line. Shown modally by its opener.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "reportframework/TKVL3ReportView.h"

class CKVL3Oblist;

class TUIR3Alveritkassa : public TKVL3ReportView {
  public:
    explicit TUIR3Alveritkassa(ui::TForm* owner);

    // The report rows (DO3Raportti); the list stays the caller's.
    void Fill(const CKVL3Oblist& rows);

    int SkippedReceipts() const { return skipped_; }
    // An amount as the lines show it: "%11.2lf".
    static std::string AmountText(int64_t cents);

  private:
    struct Sums {
        int64_t Net = 0, Vat = 0, Gross = 0;
    };
    // False when the receipt cannot be loaded.
    bool AddReceipt(int32_t receiptNumber);

    std::map<int32_t, Sums> classes_;
    int skipped_ = 0;
};
