/*
 * Moves the operating conditions and receipt texts between keyed rows and global settings, and
 * supplies the transaction and change counter that the saves of the other groups use. A load opens
 * dao_ and copies rows into the globals. A save hands its writes as a callback to SaveGroup, which
 * runs them inside one transaction and ends it with their result. The callback also calls
 * WriteChangeStamp, so the counter moves in the same transaction as the data.
 */
#include "settings/CBUS3Setup.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "data/TKVL3Database.h"
#include "settings/SetupGroupHelpers.h"

using setupgroup::Low16;
using setupgroup::Pair;
using setupgroup::PairFirst;
using setupgroup::PairSecond;
using setupgroup::Writes;

namespace {

// Integers and texts are numbered separately: integer 131 is this counter, while text 131 is a
// company setting.
constexpr int32_t kChangeStampKey = 131;
constexpr int32_t kFirstChangeStamp = 2;

// A zero, which is also what a missing row reads as, leaves the length or decimal count already in
// memory.
void KeepUnlessZero(int16_t& setting, int16_t value) {
    if (value != 0) setting = value;
}

struct Switch {
    int32_t Bit;
    bool* Setting;
};

// Loading and saving both walk this table, so a new switch needs one row with a bit no other row,
// kKeptSwitches or kOrderedQuantityBit uses.
const Switch kOperatingSwitches[] = {
    {1, &CheckCustomerBalance},       {2, &UseCentRounding},       {4, &AveragePriceOnArrival},
    {8, &VatOnDeliveryCosts},         {16, &RemindOfBackups},      {32, &UserRestrictionsOn},
    {256, &RecyclingFeeInSalesPrice}, {1024, &PricePointRounding}, {2048, &FactoryPriceAsPurchasePrice},
};
// These bits have no setting of their own; they are carried from load to save unchanged.
constexpr int32_t kKeptSwitches = 64 | 128;
// Stored inverted: the setting is on when the bit is clear.
constexpr int32_t kOrderedQuantityBit = 512;

constexpr int32_t kReceiptFirstKey = 123;
constexpr int32_t kCashQuantityDecimalsKey = 132;

}  // namespace

CBUS3Setup::CBUS3Setup() : dao_(std::make_unique<CDAO3Setup>()) {}

// Defined here, where CDAO3Setup is complete; unique_ptr cannot delete the type that the header
// only forward-declares.
CBUS3Setup::~CBUS3Setup() = default;

void CBUS3Setup::LoadOperatingConditions() {
    dao_->Open();
    // A stored 69 (1 + 4 + 64) turns on CheckCustomerBalance and AveragePriceOnArrival, keeps 64,
    // and sets CountOrderedQuantity because 512 is clear.
    const int32_t switches = dao_->GetInt(46);
    for (const Switch& s : kOperatingSwitches) *s.Setting = (switches & s.Bit) != 0;
    OperatingSwitchesKept = switches & kKeptSwitches;
    CountOrderedQuantity = (switches & kOrderedQuantityBit) == 0;

    BackupIntervalDays = Low16(dao_->GetInt(47));
    LastBackupDate = dao_->GetInt(48);
    const int32_t dates = dao_->GetInt(49);
    InvoiceDateBasis = PairFirst(dates);
    ReferenceNumberBasis = PairSecond(dates);
    ReferenceFileLowerLimit = dao_->GetInt(50);
    ReferenceFileUpperLimit = dao_->GetInt(51);
    // The sign is dropped before the split, so a negative row gives the same halves as its
    // positive counterpart.
    const int32_t factoring = std::abs(dao_->GetInt(52));
    FactoringCompanyNumber = PairFirst(factoring);
    RowCollectionMode = PairSecond(factoring);
    const int32_t accounts = dao_->GetInt(53);
    SalesAccountMode = PairFirst(accounts);
    BarcodeKind = PairSecond(accounts);
    const int32_t lengths = dao_->GetInt(54);
    KeepUnlessZero(ProductNumberLength, PairFirst(lengths));
    KeepUnlessZero(ProductNameLength, PairSecond(lengths));
    const int32_t decimals = dao_->GetInt(55);
    KeepUnlessZero(SalesPriceDecimals, PairFirst(decimals));
    KeepUnlessZero(PurchasePriceDecimals, PairSecond(decimals));
    DeliveryNoteDateBasis = PairFirst(dao_->GetInt(133));
    CollectedRowDateText = dao_->GetString(56);
}

int CBUS3Setup::SaveOperatingConditions() {
    // Starts from the kept bits alone, so a switch that is now off cannot survive from the loaded
    // value.
    int32_t switches = OperatingSwitchesKept & kKeptSwitches;
    for (const Switch& s : kOperatingSwitches)
        if (*s.Setting) switches |= s.Bit;
    if (!CountOrderedQuantity) switches |= kOrderedQuantityBit;

    return SaveGroup([&](CDAO3Setup& dao) {
        return Writes(dao)
            .Int(46, switches)
            .Int(47, BackupIntervalDays)
            .Int(48, LastBackupDate)
            .Int(49, Pair(InvoiceDateBasis, ReferenceNumberBasis))
            .Int(50, ReferenceFileLowerLimit)
            .Int(51, ReferenceFileUpperLimit)
            .Int(52, Pair(FactoringCompanyNumber, RowCollectionMode))
            .Int(53, Pair(SalesAccountMode, BarcodeKind))
            .Int(54, Pair(ProductNumberLength, ProductNameLength))
            .Int(55, Pair(SalesPriceDecimals, PurchasePriceDecimals))
            .Then([&] { return WriteChangeStamp(); })
            .Int(133, Pair(DeliveryNoteDateBasis, 0))
            .Text(56, CollectedRowDateText)
            .Result();
    });
}

void CBUS3Setup::LoadReceiptTexts() {
    dao_->Open();
    for (int i = 0; i < kReceiptTextLineCount; ++i)
        ReceiptTextLines[i] = dao_->GetString(kReceiptFirstKey + i);
    CashQuantityDecimals = Low16(dao_->GetInt(kCashQuantityDecimalsKey));
}

int CBUS3Setup::SaveReceiptTexts() {
    return SaveGroup([&](CDAO3Setup& dao) {
        Writes writes(dao);
        // Line i lives in text key 123 + i, the same rule as in LoadReceiptTexts.
        for (int i = 0; i < kReceiptTextLineCount; ++i)
            writes.Text(kReceiptFirstKey + i, ReceiptTextLines[i]);
        return writes.Int(kCashQuantityDecimalsKey, CashQuantityDecimals)
            .Then([&] { return WriteChangeStamp(); })
            .Result();
    });
}

void CBUS3Setup::LoadAll() {
    LoadCompany();
    LoadReceiptTexts();
    LoadMandatoryFields();
    LoadBankAccounts();
    LoadTexts();
    LoadOperatingConditions();
    LoadVoucherSeries();
    LoadPrinting();
    LoadConstants();
}

int32_t CBUS3Setup::ReadChangeStamp() {
    dao_->Open();
    return dao_->GetInt(kChangeStampKey);
}

int CBUS3Setup::WriteChangeStamp() {
    // A counter, not the clock: two saves within one second must both be seen.
    // 1 is what a failed read gives and 0 a missing row, so neither is written.
    const int32_t current = dao_->GetInt(kChangeStampKey);
    // 0 and 1 lead to 2, 7 leads to 8, and INT32_MAX starts again from 2 instead of overflowing. A
    // later stamp can therefore be smaller, and a change shows as a difference, not as growth.
    const int32_t next =
        (current < kFirstChangeStamp || current == INT32_MAX) ? kFirstChangeStamp : current + 1;
    return dao_->SetInt(kChangeStampKey, next);
}

// The callback returns 0 for success, and its result decides how the transaction ends. It runs
// before this method returns, so callbacks may capture locals by reference.
int CBUS3Setup::SaveGroup(const std::function<int(CDAO3Setup&)>& writes) {
    TKVL3Database* database = SessionDatabase();
    if (database->InTransaction()) {
        // Committing or rolling back someone else's transaction is not ours to do.
        ShowError(0, "Asetuksia ei taltioitu, koska tietokannassa on kesken toinen tapahtuma.");
        return 1;
    }
    if (!database->StartTransaction()) return 1;
    int result = 1;
    try {
        // Opened inside the try, so that an exception here also ends the transaction.
        dao_->Open();
        result = writes(*dao_);
    } catch (...) {
        database->EndTransaction(1);
        try {
            dao_->Flush();
        } catch (...) {
            // The write's failure is the one to report.
        }
        // The inner handler has finished by now, so this rethrows the exception of the writes, not
        // one from Flush.
        throw;
    }
    database->EndTransaction(result);
    dao_->Flush();
    return result;
}
