// Every kind of window one area opens from another's has its opener once the
// program's registrations ran, with the call it is asked for: a kind left out
// would fail only when a user reached it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/MenuWindows.h"
#include "forms/AreaWindowKinds.h"

namespace shelltest {
namespace {

// Two kinds of one call on one id would both look registered, the later opener serving both.
std::set<int32_t> seenIds;

template <class... Kinds>
void ExpectRegistered(const char* area, const Kinds&... kinds) {
    int position = 0;
    (
        [&] {
            ++position;
            EXPECT_TRUE(Ckvl3formfactory::AreaWindowRegistered(kinds))
                << area << " kind " << position << " (id " << kinds.Id << ")";
            EXPECT_TRUE(seenIds.insert(kinds.Id).second)
                << area << " kind " << position << " reuses id " << kinds.Id;
        }(),
        ...);
}

TEST(AreaWindowKinds, TheProgramRegistersAnOpenerForEveryKindEachOnItsOwnId) {
    RegisterMenuWindows();
    seenIds.clear();
    using namespace Ckvl3formfactory;
    ExpectRegistered("printing", kSalesPrintChoice, kPurchasePrintChoice, kReminderOptions, kOrderWaybill,
                     kBlankWaybill, kOrderParcelLabels, kPurchaseOrderOutput, kSalesDocumentOutput);
    ExpectRegistered("parties", kCustomerContacts, kCustomerMemo, kAgreedPriceCopy, kCustomerGroupRange,
                     kCustomerGroupLookup);
    ExpectRegistered("products", kProductGroupLookup, kChosenProductGroup, kProductLookup, kChosenProduct);
    ExpectRegistered("sales", kOfferRowDeliveryDate, kOfferRowPurchasePrice, kProjectAndCostCentre,
                     kStaffChoice, kTillSaleOrder, kOrderForOffer, kFillOrderFromOffer, kOrderFromOfferSaved,
                     kSalesTerminalOrderEntry);
    ExpectRegistered("purchasing", kPurchaseTerminalOrderEntry);
    ExpectRegistered("reports", kDocumentWeightReport, kProductSerialReport, kCustomerBackOrders,
                     kSupplierBackOrders, kShowBackOrders, kChosenBackOrders, kTakenBackOrder,
                     kPaymentBehaviourKeeper, kShowPaymentBehaviour);
}

}  // namespace
}  // namespace shelltest
