// The row query of the order and offer document: one record per product row
// (TARJOUSRIVI) and per comment row (TARJOUSKOMM) of one offer, in row-number
// order. It only drives the detail band: its calculated fields are filled by the
// report form, to which the calculation event sends message 32882 (both
// parameters 0) for every record.
//
// The offer id is bound as a parameter, never written into the statement.
// Errors: engine errors of the query pass to the caller. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "data/TKVL3Query.h"

namespace ui {
class TForm;
}

// The statement; both parameters take the offer id.
inline constexpr const char* kTilaustuloRowSql =
    "SELECT TARJOUSRIVI.TARJOUSID AS LI,TARJOUSRIVI.RIVI AS RI FROM TARJOUSRIVI "
    "WHERE TARJOUSRIVI.TARJOUSID = :TARJOUSID UNION ALL "
    "SELECT TARJOUSKOMM.TARJOUSID AS LI,TARJOUSKOMM.RIVI AS RI FROM TARJOUSKOMM "
    "WHERE TARJOUSKOMM.TARJOUSID = :KOMMTARJOUSID ORDER BY RI";

class TDQ3Tilaustulo : public TKVL3Query {
  public:
    // On the session's database; the owner is the report form that answers 32882.
    explicit TDQ3Tilaustulo(ui::TForm* owner);
    ~TDQ3Tilaustulo() override;

    // Closes the query when open, binds the offer id and opens it.
    void Open(int32_t offerId);
    void KVLQueryCalcFields();

    // The row numbers (RI) of the open query in record order, read when it opened.
    const std::vector<int32_t>& RowNumbers() const { return rowNumbers_; }

  private:
    void CreateFields();
    void ReadRowNumbers();

    ui::TForm* owner_;
    std::vector<int32_t> rowNumbers_;
    // While the row numbers are read no record is calculated.
    bool reading_ = false;
};
