// The orders of one periodic customer waiting in KAUSLASK (phase 50), with
// the builder of the customer's combined invoice. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "sales/lists/TLPxMyynkeytE.h"

class TLPxKauslask : public TLPxMyynkeytE {
  public:
    static constexpr int32_t kWindowId = 214;
    TLPxKauslask(ui::TForm* owner, TKVL1Database* module);
    ~TLPxKauslask() override;

    // Only the customer's rows (their Index is the billing customer's id).
    void ShowCustomer(int32_t customerId);
    // The combined invoice of every order shown, saved; lists gets the orders
    // to close. Orders already billed by an earlier run go into lists without
    // a new invoice; with only such orders nothing is built.
    int BuildCombinedInvoice(int32_t customerId, std::vector<int32_t>& lists);
    void SearchByNumber() override { SearchByList(); }
    void SearchByText() override { SearchByDeliveryName(); }
};
