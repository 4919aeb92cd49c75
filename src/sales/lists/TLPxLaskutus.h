// The invoicing window (phase 40) and its "&Yhdistä laskut": selected orders
// of one billing customer combined into one new invoice saved into
// receivables, then closed into processed.
//
// The combined invoice is saved first; its orders are then marked in
// LASKUTUS as billed by it (in one transaction) and closed one by one. When
// the closing stops part way, the marked orders stay marked, and the next
// "&Yhdistä laskut" over them closes them without making another invoice.
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "sales/lists/TLPxMyynkeytE.h"

class TEPxMyyntilaLA;

// Phase-row flag of an order billed by a saved combined invoice whose closing
// is still pending; Lasku holds that invoice's number.
inline constexpr int16_t kCombinedClosingPending = 0x80;
// At most this many orders go into one combined invoice.
inline constexpr int kMaxCombinedOrders = 1000;
inline constexpr const char* kTooManyCombinedText = "Yhdistettäviä laskuja voi olla enintään 1000.";

class TLPxLaskutus : public TLPxMyynkeytE {
  public:
    static constexpr int32_t kWindowId = 13;
    TLPxLaskutus(ui::TForm* owner, TKVL1Database* module);

    ui::TMenuItem* MenuPYhdista;

    void MenuPYhdistaClick(QObject* sender);
    // Builds and saves the combined invoice of the selected rows; their lists go into lists.
    int CombineSelected(int32_t customerId, std::vector<int32_t>& lists);
    void SearchByNumber() override { SearchByDeliveryNote(); }
    void SearchByText() override { SearchByDeliveryName(); }

  private:
    // Clears the combined order so that its save makes a new order of it.
    static void PrepareCombinedInvoice(TEPxMyyntilaLA& combined, double deliveryCosts);
    // Marks the listed orders as billed by the invoice, all or none.
    int MarkBilled(const std::vector<int32_t>& lists, int32_t invoice);
};
