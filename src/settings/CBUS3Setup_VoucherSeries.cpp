/*
 * Moves the voucher series and the posting accounts between the setup store and the fields of
 * CBUS3Setup. The sales and purchase series are stored two to a key, while the cash book series
 * and each account have a key of their own. Loading splits the pairs and fills in default
 * accounts; saving checks the paired series first and then writes the whole group through
 * SaveGroup. Both directions must agree on the keys and on which series is the first half of a
 * pair.
 */
#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "settings/CBUS3Setup.h"
#include "settings/SetupGroupHelpers.h"

using setupgroup::CheckRange;
using setupgroup::Pair;
using setupgroup::PairFirst;
using setupgroup::PairSecond;

namespace {

constexpr int32_t kSalesKey = 115;
constexpr int32_t kPurchasesKey = 116;
constexpr int32_t kCashBookKey = 117;
constexpr int32_t kReceivablesAccountKey = 160;
constexpr int32_t kPayablesAccountKey = 161;
constexpr int32_t kCashAccountKey = 162;
constexpr int32_t kDeliveryCostsAccountKey = 163;
constexpr int32_t kSurchargeAccountKey = 164;
constexpr int32_t kFreightInsuranceAccountKey = 165;
constexpr int32_t kCashRoundingAccountKey = 166;
// Three digits of a pair: a larger series would run into the other half.
constexpr int16_t kLargestPairedSeries = 999;

}  // namespace

void CBUS3Setup::LoadVoucherSeries() {
    dao_->Open();
    const int32_t sales = dao_->GetInt(kSalesKey);
    // The invoice series is the first half and the ledger series the second. SaveVoucherSeries
    // packs them in the same order; changing one side alone would swap the two series at the next
    // load.
    VoucherSeriesSalesInvoices = PairFirst(sales);
    VoucherSeriesSalesLedger = PairSecond(sales);
    const int32_t purchases = dao_->GetInt(kPurchasesKey);
    VoucherSeriesPurchaseInvoices = PairFirst(purchases);
    VoucherSeriesPurchaseLedger = PairSecond(purchases);
    VoucherSeriesCashBook = setupgroup::Low16(dao_->GetInt(kCashBookKey));
    // No window edits the posting accounts: a key never saved is the default account.
    const auto account = [&](int32_t key, int32_t fallback) {
        // Zero counts as never saved: a stored 3000 is used as it is, a stored 0 gives the
        // fallback. A save after such a load writes the fallback into the key.
        const int32_t stored = dao_->GetInt(key);
        return stored != 0 ? stored : fallback;
    };
    ReceivablesAccount = account(kReceivablesAccountKey, kDefaultReceivablesAccount);
    PayablesAccount = account(kPayablesAccountKey, kDefaultPayablesAccount);
    CashAccount = account(kCashAccountKey, kDefaultCashAccount);
    DeliveryCostsAccount = account(kDeliveryCostsAccountKey, kDefaultDeliveryCostsAccount);
    SurchargeAccount = account(kSurchargeAccountKey, kDefaultSurchargeAccount);
    FreightInsuranceAccount = account(kFreightInsuranceAccountKey, kDefaultFreightInsuranceAccount);
    CashRoundingAccount = account(kCashRoundingAccountKey, kDefaultCashRoundingAccount);
}

int CBUS3Setup::SaveVoucherSeries() {
    const struct {
        const char* caption;
        int16_t value;
    } paired[] = {
        {"Myyntilaskut", VoucherSeriesSalesInvoices},
        {"Myyntireskontra", VoucherSeriesSalesLedger},
        {"Ostolaskut", VoucherSeriesPurchaseInvoices},
        {"Ostoreskontra", VoucherSeriesPurchaseLedger},
    };
    // The check runs before SaveGroup, so a refused series returns 1 with none of the keys
    // written. The cash book series is not in the list because it shares its key with no other
    // series.
    for (const auto& series : paired)
        if (!CheckRange(series.caption, series.value, 0, kLargestPairedSeries)) return 1;
    return SaveGroup([&](CDAO3Setup& dao) {
        // The change stamp comes last in the chain, after the series and the accounts.
        return setupgroup::Writes(dao)
            .Int(kSalesKey, Pair(VoucherSeriesSalesInvoices, VoucherSeriesSalesLedger))
            .Int(kPurchasesKey, Pair(VoucherSeriesPurchaseInvoices, VoucherSeriesPurchaseLedger))
            .Int(kCashBookKey, VoucherSeriesCashBook)
            .Int(kReceivablesAccountKey, ReceivablesAccount)
            .Int(kPayablesAccountKey, PayablesAccount)
            .Int(kCashAccountKey, CashAccount)
            .Int(kDeliveryCostsAccountKey, DeliveryCostsAccount)
            .Int(kSurchargeAccountKey, SurchargeAccount)
            .Int(kFreightInsuranceAccountKey, FreightInsuranceAccount)
            .Int(kCashRoundingAccountKey, CashRoundingAccount)
            .Then([&] { return WriteChangeStamp(); })
            .Result();
    });
}
