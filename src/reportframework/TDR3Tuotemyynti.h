// The data of the report "Tuotteen myynti 12 kk alv 0 %": one product's
// quantity, net sales and margin per month (LISTA year, RIVI month) from the
// invoiced sales rows (the row's document in MYYNSAAT or MAKSETUT) that the
// caller's MYYNRIVI filter selects. The current pass fills SUMMA1-SUMMA3, the
// comparison pass (the year before) SUMMA4-SUMMA6 of the row one year later;
// the window merges the till's sales into the same rows afterwards.
//
// KATEPROS and MUUTOSPROS are calculated, empty when their divisor (or this
// year's sales) is zero at two decimals. Totals: Total2-Total7 the sums of
// SUMMA1-SUMMA6; zeroed by a current pass only.
//
// Errors: a failure while reading ends the build with Built 0, the rows added
// so far kept. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;
namespace vcl {
class TDataSet;
}

class TDR3Tuotemyynti : public TDR3Raportti {
  public:
    explicit TDR3Tuotemyynti(vcl::TComponent* owner);

    void CreateTable() override;
    // Null module: the session's report database.
    void Build(const std::string& rowFilter, int16_t comparison, TKVL1Database* module = nullptr);
    void AddRow(const COB1Myynrivi& row, int16_t euroCost, int16_t comparison);
    void KVLTableCalcFields(vcl::TDataSet* data);
    // The display formats of the amount and percent fields.
    void SetMonthDecimals();

  protected:
    // The group's report: also KATEMUUTOS, the change of margin.
    TDR3Tuotemyynti(vcl::TComponent* owner, bool withMarginChange);

  private:
    bool withMarginChange_ = false;
    std::map<std::pair<int32_t, int32_t>, DO3Raportti> months_;
};
