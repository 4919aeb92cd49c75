/*
 * Reads suppliers as one object put together from two tables: the TOIMITTA row first, then the
 * details through the inherited merge. The current-row methods use the DAO's table, while the
 * static ones open modules on the session's database and turn VCL exceptions into null or 1.
 */
#include "data/CDAO3Toimitta.h"

#include "data/PartyDaoSupport.h"
#include "data/TDB3Toimitta.h"
#include "platform/vcl/SysUtils.h"

std::unique_ptr<TKVL3Table> CDAO3Toimitta::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Toimitta>(database, 1);
}

std::unique_ptr<DO3Toimitta> CDAO3Toimitta::ReadCurrent() {
    std::unique_ptr<DA3QuorvObj> read = Table()->ReadNew();
    auto* supplier = dynamic_cast<DO3Toimitta*>(read.get());
    if (!supplier) return nullptr;
    read.release();
    std::unique_ptr<DO3Sidosdet> merged = ReadDetailsOf(std::unique_ptr<DO3Sidosdet>(supplier));
    // The downcast relies on the merge handing back the supplier it was given, or null.
    return std::unique_ptr<DO3Toimitta>(static_cast<DO3Toimitta*>(merged.release()));
}

int CDAO3Toimitta::ReadCurrentInto(DO3Toimitta* supplier) {
    // A failed main read returns its code at once, and the details are not read.
    if (const int result = Table()->ReadInto(supplier); result != 0) return result;
    return ReadDetailsInto(supplier);
}

bool CDAO3Toimitta::LocateToimittano(int32_t number) {
    return Table()->LocateInt("TOIMITTANO", number);
}

std::unique_ptr<DO3Toimitta> CDAO3Toimitta::ReadById(int32_t sidosId, bool report) {
    std::unique_ptr<DO3Toimitta> supplier;
    try {
        TDB3Sidosdet details(SessionDatabase(), 1);
        // Read with reporting off, so that a missing supplier is not announced here and again at
        // the end.
        std::unique_ptr<DO3Toimitta> main = ReadRecordById<TDB3Toimitta, DO3Toimitta>(sidosId, false, 0, "");
        std::unique_ptr<DO3Sidosdet> merged = MergeDetails(std::move(main), details);
        supplier.reset(static_cast<DO3Toimitta*>(merged.release()));
    } catch (const vcl::Exception&) {
        supplier.reset();
    }
    // Stands after the catch, so a failed read is reported with the same message as a missing
    // supplier.
    if (!supplier && report) ShowError(kToimittaMissingMessage, "");
    return supplier;
}

int CDAO3Toimitta::SetMemoFlag(int32_t sidosId, bool on) {
    try {
        TDB3Toimitta module(SessionDatabase(), 1);
        auto supplier = CreateRecord<DO3Toimitta>();
        return WriteRowAlone(module, sidosId, [&] {
            // The flags are read from the row before one is changed, because WriteValinnat writes
            // them back together; without this step the others would come from a fresh record.
            module.ReadValinnat(supplier.get());
            supplier->Muistio = on;
            module.WriteValinnat(supplier.get());
        });
    } catch (const vcl::Exception&) {
        return 1;
    }
}
