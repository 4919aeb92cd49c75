// One invoice made of several orders of one billing customer: the first
// order's header, every order's rows with their heading comment rows, the
// summed delivery costs; saved as a new order into receivables and printed.
// The orders themselves are closed by the list afterwards; until then they
// are marked in their phase table as billed by that invoice, so that an
// interrupted closing is finished later without a second invoice.
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "paradox/TDB1AMyynkeyt.h"

namespace legacydb {
class TTable;
}
namespace ui {
class TForm;
}

// Phase-row flag of an order billed by a saved combined invoice whose closing
// is still pending; Lasku holds that invoice's number.
inline constexpr int16_t kCombinedClosingPending = 0x80;
// At most this many orders go into one combined invoice.
inline constexpr int kMaxCombinedOrders = 1000;
inline constexpr const char* kTooManyCombinedText = "Yhdistettäviä laskuja voi olla enintään 1000.";

// Builds the invoice of the orders (in this order; the first gives the
// header) with editors owned by the owner and opened for the phase, and saves
// it. 0, with the invoice's number; otherwise the failure has been shown.
int SaveCombinedInvoice(ui::TForm* owner, int32_t phase, const std::vector<MyynkeytRec>& orders,
                        int32_t& invoiceNumber);
// Marks the lists' rows of the phase table as billed by the invoice, all or
// none. 0 when marked.
int MarkCombinedOrdersBilled(legacydb::TTable& table, const std::vector<int32_t>& lists,
                             int32_t invoiceNumber);
