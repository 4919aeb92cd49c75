/*
 * Opens the table module of the party addresses and reads one address by id through the shared
 * ReadRecordById template, passing the text for a missing address.
 */
#include "data/CDAO3Sidososoite.h"

#include "data/PartyDaoSupport.h"
#include "data/TDB3Sidososoite.h"

std::unique_ptr<TKVL3Table> CDAO3Sidososoite::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Sidososoite>(database, 1);
}

std::unique_ptr<DO3Sidososoite> CDAO3Sidososoite::ReadById(int32_t sidososoiteId, bool report) {
    return ReadRecordById<TDB3Sidososoite, DO3Sidososoite>(sidososoiteId, report, 0, kSidososoiteMissingText);
}
