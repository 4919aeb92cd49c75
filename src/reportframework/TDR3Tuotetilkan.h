// The data of the report "Tuotteen tilauskanta": the order stock of one
// product, the rows of the orders waiting in the phases the mask names (bit 1
// LAHELUPA, 2 JALKTOIM, 4 LASKLUPA, 8 LASKUTUS) whose phase row the filter
// selects. Mode 0 lists each order row (RIVI a counter), mode 1 sums them per
// delivery customer (RIVI 0) with the average price and margin percent; any
// other mode adds nothing. Rows whose quantity is zero at two decimals are
// left out. Totals: Total2 quantity, Total5 net sales, Total6 margin.
//
// The group report TDR3Tuoteryhtilkan is the same walk with another row test
// and key (the product, with its number, name and unit).
//
// Errors: a failure in one phase ends the build with Built 0 and reads no
// later phase, the rows added so far kept; nothing is shown. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class COB1Myynkeyt;
class TKVL1Database;

class TDR3Tuotetilkan : public TDR3Raportti {
  public:
    explicit TDR3Tuotetilkan(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& phaseFilter, int32_t productId, int32_t phaseMask, int mode,
               TKVL1Database* module = nullptr);
    void AddPhase(const std::string& tableName, const std::string& phaseFilter, int mode,
                  TDB1AMyyntila& headers, TDB1AMyynrivi& rows, TKVL1Database* module);
    void WalkPhase(int mode, TDB1AMyynkeyt& phases, TDB1AMyyntila& headers, TDB1AMyynrivi& rows);

    // The display formats; again after each sort, which opens the table anew.
    void SetAmountDecimals();

    int32_t RowCounter = 0;

  protected:
    void BuildPhases(const std::string& phaseFilter, int32_t phaseMask, int mode, TKVL1Database* module);
    // Whether the order row belongs to the report, and the row's key and texts.
    virtual bool Takes(const COB1Myynrivi& row) const;
    virtual void FillKey(DO3Raportti& report, const COB1Myynrivi& row, const COB1Myynkeyt& phase) const;

  private:
    int32_t productId_ = 0;
};
