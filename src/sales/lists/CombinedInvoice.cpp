/*
 * Merges several orders into one saved invoice and marks the orders as billed. SaveCombinedInvoice
 * opens the first order as the header, gathers the rows of each order, resets the order's numbers
 * and saves it as new. MarkCombinedOrdersBilled needs the invoice number that save returns, so it
 * comes second.
 */
#include "sales/lists/CombinedInvoice.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "paradox/LegacyTransaction.h"
#include "platform/legacydb/TTable.h"
#include "sales/editor/TEPxMyyntilaLA.h"

namespace combinedinvoice {

constexpr int kInvoiceOutput = 2;

// Clears the combined order so that its save makes a new order of it.
void PrepareCombinedInvoice(TEPxMyyntilaLA& combined, double deliveryCosts) {
    TEPxMyyntilaLA::MakeNewDocument(combined);
    BC1Myyntila& order = *combined.Order;
    order.Myyntilista = 0;
    order.MyyntilistaOrg = 0;
    order.Lahnumero = 0;
    order.Laskunumero = 0;
    order.PhaseRecord.Lahete = 0;
    order.PhaseRecord.Lasku = 0;
    order.Toimkulut = deliveryCosts;
    // The amount goes into the order and its field alike, so the editor does not show the first
    // order's own costs.
    combined.NumToimkulu->SetAsFloat(deliveryCosts);
    // The row editor still shows the first order's first row, and the save
    // stores the row editor into the current row: it must show the new first row.
    combined.CurrentRow = 0;
    combined.ShowCurrentRow(false);
    combined.RedrawRows();
    combined.OutputKind = kInvoiceOutput;
    order.WriteRowLog = 0;
}

}  // namespace combinedinvoice

int SaveCombinedInvoice(ui::TForm* owner, int32_t phase, const std::vector<MyynkeytRec>& orders,
                        int32_t& invoiceNumber) {
    if (orders.empty()) return 1;
    std::unique_ptr<TEPxMyyntilaLA> combined(ui::CreateForm<TEPxMyyntilaLA>(owner, "", phase));
    if (combined->OpenOrder(orders.front()) != 0) return 1;
    // Only the header of the first order is kept. The loop opens that order again, so its rows are
    // added the same way as the others' and not twice.
    combined->Order->Rows.Clear();
    combined->ClearRows();
    const int mode = combined->Order->BillingCustomer ? combined->Order->BillingCustomer->RIVIYHDIS : 0;
    double deliveryCosts = 0;
    for (const MyynkeytRec& rec : orders) {
        std::unique_ptr<TEPxMyyntilaLA> order(ui::CreateForm<TEPxMyyntilaLA>(owner, "", phase));
        if (order->OpenOrder(rec) != 0) return 1;
        order->Order->AppendToCombinedInvoice(combined->Order->Rows, mode);
        deliveryCosts += order->Order->Toimkulut;
    }
    combinedinvoice::PrepareCombinedInvoice(*combined, deliveryCosts);
    combined->BatchSave = 0;
    const int result = combined->SaveOrder(0, kPhaseReceivable);
    // Read after the save, because the preparation set it to 0.
    invoiceNumber = combined->Order->PhaseRecord.Lasku;
    return result;
}

int MarkCombinedOrdersBilled(legacydb::TTable& table, const std::vector<int32_t>& lists,
                             int32_t invoiceNumber) {
    try {
        LegacyTransaction transaction({&table});
        TDB1AMyynkeyt frame(&table);
        for (int32_t list : lists) {
            MyynkeytRec rec{};
            // One missing or unreadable row throws past Commit, so the rows marked before it are
            // not committed.
            if (!frame.Locate("Lista", list) || frame.ReadRec(&rec, 1) != 0)
                throw std::runtime_error("order row gone");
            // The flag is added with OR to keep the other bits: 0x01 becomes 0x81.
            rec.Toiminta = int16_t(rec.Toiminta | kCombinedClosingPending);
            rec.Lasku = invoiceNumber;
            if (frame.WriteRec(&rec, 1) != 0) throw std::runtime_error("order row not written");
        }
        transaction.Commit();
        return 0;
    } catch (const std::exception&) {
        CancelPendingEdit(&table);
        return 1;
    }
}
