/*
 * Reads contact persons in two ways: ReadCurrent and FilterBySidos work on the DAO's own table,
 * while ReadByName opens a private module and so leaves that table's position and filter alone.
 */
#include "data/CDAO3Sidoshenk.h"

#include "data/PartyDaoSupport.h"
#include "data/TDB3Sidoshenk.h"

std::unique_ptr<TKVL3Table> CDAO3Sidoshenk::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Sidoshenk>(database, 1);
}

std::unique_ptr<DO3Sidoshenk> CDAO3Sidoshenk::ReadCurrent() {
    std::unique_ptr<DA3QuorvObj> read = Table()->ReadNew();
    auto* contact = dynamic_cast<DO3Sidoshenk*>(read.get());
    if (!contact) return nullptr;
    read.release();
    return std::unique_ptr<DO3Sidoshenk>(contact);
}

std::string CDAO3Sidoshenk::SidosFilterText(int32_t sidosId) {
    // For party 42 the status condition is followed by " AND (SIDOSID = 42)".
    return TilaFilterText(0) + " AND " + "(" + "SIDOSID" + " = " + std::to_string(sidosId) + ")";
}

void CDAO3Sidoshenk::FilterBySidos(int32_t sidosId) {
    Table()->SetFilter(SidosFilterText(sidosId));
}

std::unique_ptr<DO3Sidoshenk> CDAO3Sidoshenk::ReadByName(int32_t sidosId, const std::string& name,
                                                         bool report) {
    std::unique_ptr<DO3Sidoshenk> contact;
    try {
        TDB3Sidoshenk module(SessionDatabase(), 1);
        // The values must follow the order of the field list: NIMI first, then SIDOSID.
        if (module.LocateActiveTextInt("NIMI;SIDOSID", name, sidosId)) {
            std::unique_ptr<DA3QuorvObj> read = module.ReadNew();
            if (auto* typed = dynamic_cast<DO3Sidoshenk*>(read.get())) {
                read.release();
                contact.reset(typed);
            }
        }
    } catch (const vcl::Exception&) {
        // An engine error ends like a missing contact: null, with the same message if report is
        // set.
        contact.reset();
    }
    // The private module is already gone here, so it is not kept open while the message shows.
    if (!contact && report) ShowError(0, kSidoshenkMissingText);
    return contact;
}

std::unique_ptr<DO3Sidoshenk> CDAO3Sidoshenk::ReadById(int32_t sidoshenkId, bool report) {
    return ReadRecordById<TDB3Sidoshenk, DO3Sidoshenk>(sidoshenkId, report, 0, kSidoshenkMissingText);
}
