/*
 * Opens the table module of the name versions and reads one version by id through the shared
 * ReadRecordById template, which gets this table's missing text.
 */
#include "data/CDAO3Sidosnimi.h"

#include "data/PartyDaoSupport.h"
#include "data/TDB3Sidosnimi.h"

std::unique_ptr<TKVL3Table> CDAO3Sidosnimi::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Sidosnimi>(database, 1);
}

std::unique_ptr<DO3Sidosnimi> CDAO3Sidosnimi::ReadById(int32_t sidosnimiId, bool report) {
    return ReadRecordById<TDB3Sidosnimi, DO3Sidosnimi>(sidosnimiId, report, 0, kSidosnimiMissingText);
}
