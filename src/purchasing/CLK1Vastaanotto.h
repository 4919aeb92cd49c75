// Goods that came in for purchase orders, and the supplier's invoice of what came.
//
// Receiving an order that awaits delivery (or a back order) takes the rows that
// came into stock at the order's currency rate, with the average price when the
// setting asks for it. A whole delivery moves the order to "Odottaa laskua"; a part
// delivery files what came as a new order awaiting its invoice and leaves the rest,
// under the order's own list number and row numbers, as a back order. The ordered
// quantities of the products follow through the order's save.
//
// Each operation is one transaction over the purchase tables, the number series
// and, where they share the directory, the products (else one more over them), so
// a failure part way changes no stock, no quantity on order, no state and uses up
// no number. The order is read inside the transaction, so two workstations
// receiving parts of one order each take what is still open.
//
// Results: 0 done, 1 not done (the reason has been shown). GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CLK1Ostotilaus;
class COB1Ostokeyt;

// The number series of the internal purchase invoice number, the voucher of its posting.
inline constexpr int32_t kPurchaseInvoiceSeries = 6;

class CLK1Vastaanotto {
  public:
    // What came of one product row of the order: its row number Ostorivi and, when known,
    // its product, by which the row is found should the number have moved.
    struct Arrival {
        int16_t Row = 0;
        double Quantity = 0;
        int32_t TuoteID = 0;
    };

    // Receives the arrivals of the order with list number list; none named: the whole order.
    static int Receive(int32_t list, const std::vector<Arrival>& arrivals = {});
    // Enters the supplier's invoice of an order awaiting it and files it in the payables.
    // The sum must be the order's total to the cent: the posting credits the payables by it.
    static int EnterInvoice(int32_t list, const std::string& number, int32_t date, int32_t dueDate,
                            double sum);
    // Rows of the goods-arrival list into stock at rate 1, lowering the quantities on order,
    // and off the list. rows: their keys (Ostolista, Ostorivi).
    static int ReceiveArrivalRows(const std::vector<std::pair<int32_t, int16_t>>& rows);

    // Loads the order of the phase row for a receipt or an invoice, without the notes loading
    // gives on what the order's related records lack; 0, or 1 with the reason shown.
    static int LoadForReceipt(CLK1Ostotilaus& order, const COB1Ostokeyt& phaseRow);
    // The phase row of the order in its state's table; false when it is in none of them.
    static bool FindPhaseRow(int32_t list, int state, COB1Ostokeyt& row);

    // Test hook: the nth stock write (counted from 1) of the next receipt fails.
    static void FailStockWriteForTest(int n);
};

// Messages of the receipt and the invoice entry.
inline constexpr const char* kReceiptFailedText = "Tavaran vastaanotto epäonnistui !!!";
inline constexpr const char* kInvoiceEntryFailedText = "Ostolaskun kirjaus epäonnistui !!!";
