// The handheld order terminal's file as a report, and its lines applied to the
// sales and purchase orders they name.
//
// The file is Windows-1252 text; a line ends at CR, LF or CR LF. A line with
// the sales or the purchase marker starts an order (the number follows the
// sales marker's length, trimmed); otherwise a line with the comment marker is
// a comment of 36 + 36 + 8 characters after its marker; any other line is a
// product line "barcode,quantity", and one without a comma gives no row. Each
// non-header line takes the next line number (RIVI), also one that gives no
// row. LISTA and LUKU2 (0 sales, 1 purchase) come from the last header, LUKU1
// is 0 for a product and 1 for a comment, SUMMA1 the quantity. The calculated
// LAJI is "Myynti" or "Osto".
//
// Errors: an unreadable file, a header number that is not a whole number or a
// quantity that is not a sane number (not finite, zero at two decimals, or
// beyond the order row's field) stops the reading with the file message and
// leaves Built 0. The update shows its own messages and goes on with the next
// order; a failed save stops it. GUI thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "reportframework/OrderTerminalFile.h"
#include "reportframework/TDR3Raportti.h"

namespace ui {
class TForm;
}

class TDR3Tilauspaate : public TDR3Raportti {
  public:
    static constexpr int32_t kWindowId = 239;
    static constexpr double kQuantityLimit = orderterminal::kQuantityLimit;
    using Markers = orderterminal::Markers;

    explicit TDR3Tilauspaate(vcl::TComponent* owner);

    void CreateTable() override;

    // The file and markers of the workstation's settings.
    void LoadFile();
    void LoadFile(const std::string& path, const Markers& markers);

    // Applies every row to its order through the order editors, made hidden
    // and owned by owner. True when every order named was found and stored.
    bool UpdateOrders(ui::TForm* owner);

    // The line numbers that have reached a stored order, over every update.
    std::set<int32_t> AppliedLines;
    std::string FilePath;

  private:
    struct Update;
    void KVLTableCalcFields(vcl::TDataSet* data);
};
