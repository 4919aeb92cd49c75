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

#include "sales/lists/CombinedInvoice.h"
#include "sales/lists/TLPxMyynkeytE.h"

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
};
