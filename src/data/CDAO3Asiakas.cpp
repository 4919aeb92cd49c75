/*
 * Reads customer rows joined with their details and changes single option bits. The instance
 * methods work on the current row of the object's own table, while the static ones open modules of
 * their own on the session database and leave that row alone. The static methods turn a
 * vcl::Exception into a null or 1, so callers test the result.
 */
#include "data/CDAO3Asiakas.h"

#include "data/PartyDaoSupport.h"
#include "data/TDB3Asiakas.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Accepts exactly one listed bit: 0, 64 or a combination such as 3 is refused.
bool SettableBit(int16_t bit) {
    for (int16_t allowed : {1, 2, 4, 8, 16, 32})
        if (bit == allowed) return true;
    return false;
}

}  // namespace

std::unique_ptr<TKVL3Table> CDAO3Asiakas::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Asiakas>(database, 1);
}

std::unique_ptr<DO3Asiakas> CDAO3Asiakas::ReadCurrent() {
    std::unique_ptr<DA3QuorvObj> read = Table()->ReadNew();
    // Cast before release: if the record is of another type, the unique_ptr still owns it and
    // frees it on return.
    auto* customer = dynamic_cast<DO3Asiakas*>(read.get());
    if (!customer) return nullptr;
    read.release();
    std::unique_ptr<DO3Sidosdet> merged = ReadDetailsOf(std::unique_ptr<DO3Sidosdet>(customer));
    // The static_cast relies on ReadDetailsOf handing back the same customer object, or null.
    return std::unique_ptr<DO3Asiakas>(static_cast<DO3Asiakas*>(merged.release()));
}

int CDAO3Asiakas::ReadCurrentInto(DO3Asiakas* customer) {
    // A nonzero result ends the read before the details, and is passed on unchanged.
    if (const int result = Table()->ReadInto(customer); result != 0) return result;
    return ReadDetailsInto(customer);
}

bool CDAO3Asiakas::LocateAsiakasno(int32_t number) {
    return Table()->LocateInt("ASIAKASNO", number);
}

int16_t CDAO3Asiakas::CurrentSidoslajitunnus() {
    // The reference cast throws std::bad_cast if the table given to the constructor is not a
    // TDB3Asiakas.
    return dynamic_cast<TDB3Asiakas&>(*Table()).CurrentSidoslajitunnus();
}

std::unique_ptr<DO3Asiakas> CDAO3Asiakas::ReadById(int32_t sidosId, bool report) {
    std::unique_ptr<DO3Asiakas> customer;
    try {
        TDB3Sidosdet details(SessionDatabase(), 1);
        std::unique_ptr<DO3Asiakas> main = ReadRecordById<TDB3Asiakas, DO3Asiakas>(sidosId, false, 0, "");
        std::unique_ptr<DO3Sidosdet> merged = MergeDetails(std::move(main), details);
        customer.reset(static_cast<DO3Asiakas*>(merged.release()));
    } catch (const vcl::Exception&) {
        customer.reset();
    }
    if (!customer && report) ShowError(kAsiakasMissingMessage, "");
    return customer;
}

int CDAO3Asiakas::SetValinnatBit(int32_t sidosId, int16_t bit, bool on) {
    try {
        TDB3Asiakas module(SessionDatabase(), 1);
        auto customer = CreateRecord<DO3Asiakas>();
        return WriteRowAlone(module, sidosId, [&] {
            // Reads the options before writing them, so that the other bits keep their stored
            // values.
            module.ReadValinnat(customer.get());
            if (SettableBit(bit)) *customer->FlagOfBit(bit) = on;
            module.WriteValinnat(customer.get());
        });
    } catch (const vcl::Exception&) {
        return 1;
    }
}
