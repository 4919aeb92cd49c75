// What the customer and supplier business classes share: links read by id,
// the party's own address rows, releasing and flushing their tables, party
// numbers taken by another party, and the number series of a party kind.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Sidosdet.h"
#include "data/DO3Sidososoite.h"

class CDAO3Sidososoite;
class TKVL3Database;
class TKVL3Table;

namespace partybusiness {

// A link read by its id becomes the party's; a missing one stays as it was.
template <class T>
void TakeLink(std::unique_ptr<T>& link, std::unique_ptr<T> read) {
    if (!read) return;
    if (!link) link = CreateRecord<T>();
    link->Assign(read.get());
}

template <class T>
int32_t LinkId(const std::unique_ptr<T>& link) {
    return link ? link->RecordId : 0;
}

int32_t AddressId(const DO3Sidososoite* address);
// An address that needs a new id: none yet, or its row has gone, and something to store.
bool NeedsNewAddressId(const DO3Sidososoite* address);
// Reads the party's postal and delivery addresses; a vanished delivery
// address is entered again as a new one.
void ReadAddresses(DO3Sidosdet& party);
// The ids the party's addresses will need, taken before the save's transaction.
struct AddressIds {
    int32_t Postal = 0;
    int32_t Delivery = 0;
};
AddressIds PrepareAddressIds(DO3Sidosdet& party, TKVL3Database& database);
// An address keeps its id for life and is rewritten in place; one without an
// id, or whose row has gone, is inserted under the id taken for it.
int WriteAddress(CDAO3Sidososoite& dao, DO3Sidososoite* address, int32_t newId);
// Both addresses of the party, inside the caller's transaction.
int WriteAddresses(DO3Sidosdet& party, const AddressIds& ids, TKVL3Database& database);

void CancelEditOf(TKVL3Table* table);
void FlushTableQuietly(TKVL3Table* table);
// Puts the party's row back in edit state after a failed save, as Read left it.
void RelockRow(TKVL3Table* table, int32_t sidosId);

// True when a stored party other than sidosId has the number in the field of
// the module (deleted ones included: their rows still hold it).
bool NumberTakenByOther(TKVL3Table& module, const char* field, int32_t number, int32_t sidosId);
// The first number from the given one on that no party of the module has.
int32_t NextFreeNumber(TKVL3Table& module, const char* field, int32_t from);
// The series' next number; 0 when it cannot be read.
int32_t PeekSeries(int32_t series);
// The series continues after the number, in a transaction of its own; 0 or 1.
int SetSeries(TKVL3Database& database, int32_t series, int32_t number);

}  // namespace partybusiness
