/*
 * Reads and writes a party's two address rows and works out party numbers for a save.
 * PrepareAddressIds runs before the save's transaction and WriteAddresses inside it, with the same
 * AddressIds handed from one to the other, so the ids are at hand when the rows are written. Write
 * results are 0 for success, and a postal address that fails keeps the delivery address from being
 * tried. The helpers that cancel, flush or relock swallow exceptions, so they cannot replace the
 * outcome of the save they follow.
 */
#include "parties/PartyBusinessSupport.h"

#include <exception>

#include "common/Ckvl3virhe.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Sidososoite.h"
#include "data/CKVL3Business.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"

namespace partybusiness {

int32_t AddressId(const DO3Sidososoite* address) {
    return address ? address->RecordId : 0;
}

bool NeedsNewAddressId(const DO3Sidososoite* address) {
    if (!address || address->IsEmpty()) return false;
    if (address->RecordId == 0) return true;
    return CDAO3Sidososoite::ReadById(address->RecordId, false) == nullptr;
}

void ReadAddresses(DO3Sidosdet& party) {
    if (const int32_t id = LinkId(party.PostiOsoite))
        TakeLink(party.PostiOsoite, CDAO3Sidososoite::ReadById(id, true));
    if (const int32_t id = LinkId(party.ToimOsoite)) {
        std::unique_ptr<DO3Sidososoite> delivery = CDAO3Sidososoite::ReadById(id, true);
        // Only the id is zeroed; the other fields stay, because TakeLink ignores a null read.
        // NeedsNewAddressId later sees id 0 and asks for a new one unless the address is empty.
        if (!delivery) party.ToimOsoite->RecordId = 0;
        TakeLink(party.ToimOsoite, std::move(delivery));
    }
}

AddressIds PrepareAddressIds(DO3Sidosdet& party, TKVL3Database& database) {
    // Both links must exist from here on: WriteAddresses passes them to WriteAddress, which uses
    // them without a null test.
    DO3Sidososoite::Ensure(party.PostiOsoite);
    DO3Sidososoite::Ensure(party.ToimOsoite);
    AddressIds ids;
    if (NeedsNewAddressId(party.PostiOsoite.get())) ids.Postal = database.NextId();
    if (NeedsNewAddressId(party.ToimOsoite.get())) ids.Delivery = database.NextId();
    return ids;
}

int WriteAddress(CDAO3Sidososoite& dao, DO3Sidososoite* address, int32_t newId) {
    if (address->RecordId != 0 && dao.Table()->FindById(address->RecordId))
        return dao.Table()->Update(address, true);
    // Reached only when no stored row was found. An empty address then drops its stale id and
    // counts as success; an existing row whose address was emptied is updated above instead.
    if (address->IsEmpty()) {
        address->RecordId = 0;
        return 0;
    }
    if (newId == 0) {
        ShowError(0, kRecordWithoutIdText);
        return 1;
    }
    address->RecordId = newId;
    return dao.Table()->Insert(address);
}

int WriteAddresses(DO3Sidosdet& party, const AddressIds& ids, TKVL3Database& database) {
    CDAO3Sidososoite addresses;
    addresses.SetDatabase(&database);
    int step = WriteAddress(addresses, party.PostiOsoite.get(), ids.Postal);
    if (step == 0) step = WriteAddress(addresses, party.ToimOsoite.get(), ids.Delivery);
    FlushTableQuietly(addresses.Table());
    return step;
}

void CancelEditOf(TKVL3Table* table) {
    try {
        if (table->KVLTable->Active() && table->KVLTable->State() == vcl::dsEdit) table->KVLTable->Cancel();
    } catch (const std::exception&) {
        // Nothing is held any more.
    }
}

void FlushTableQuietly(TKVL3Table* table) {
    try {
        if (table) table->FlushIfWritten();
    } catch (const std::exception&) {
        // What a transaction wrote is on disk already or gone with its rollback.
    }
}

void RelockRow(TKVL3Table* table, int32_t sidosId) {
    try {
        if (table->KVLTable->State() != vcl::dsEdit && table->FindById(sidosId)) table->KVLTable->Edit();
    } catch (const std::exception&) {
        // Another workstation has it now; the next save locks it again.
    }
}

bool NumberTakenByOther(TKVL3Table& module, const char* field, int32_t number, int32_t sidosId) {
    module.KVLTable->Refresh();
    if (!module.LocateInt(field, number)) return false;
    // The party's own row is no conflict, so saving again with an unchanged number passes.
    return module.GetFieldInt("SIDOSID") != sidosId;
}

int32_t NextFreeNumber(TKVL3Table& module, const char* field, int32_t from) {
    module.KVLTable->Refresh();
    // With 5 and 6 taken and from = 5 the loop ends at 7. A from of 0 starts at 1.
    int32_t number = from < 1 ? 1 : from;
    while (module.LocateInt(field, number)) ++number;
    return number;
}

int32_t PeekSeries(int32_t series) {
    try {
        return CDAO3Numesarj::PeekValue(series);
    } catch (const std::exception&) {
        return 0;
    }
}

int SetSeries(TKVL3Database& database, int32_t series, int32_t number) {
    if (!database.StartTransaction()) return 1;
    int result = 1;
    try {
        result = CDAO3Numesarj::SetValue(series, number);
    } catch (...) {
        // The transaction is ended with a failure result before the exception travels on;
        // otherwise it would stay open.
        database.EndTransaction(1);
        throw;
    }
    database.EndTransaction(result);
    return result;
}

}  // namespace partybusiness
