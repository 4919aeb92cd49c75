/*
 * Reads party groups as typed objects, from the DAO's own table in ReadCurrent and by id or by
 * code and kind in the static calls. Those return null when nothing is found and show a message
 * only if report is set.
 */
#include "data/CDAO3Sidoslaji.h"

#include "data/PartyDaoSupport.h"
#include "data/TDB3Sidoslaji.h"

// Code 7 gives "Sidoslajia 7 ei löydy"; the int16_t is promoted to int and so printed as a number.
std::string SidoslajiMissingText(int16_t code) {
    return "Sidoslajia " + std::to_string(code) + " ei löydy";
}

std::unique_ptr<TKVL3Table> CDAO3Sidoslaji::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Sidoslaji>(database, 1);
}

// The DAO's own answer; ReadByTunnus asks its private module for the key field instead.
std::string CDAO3Sidoslaji::KeyField() {
    return "SIDOSLAJITUNNUS";
}

std::unique_ptr<DO3Sidoslaji> CDAO3Sidoslaji::ReadCurrent() {
    std::unique_ptr<DA3QuorvObj> read = Table()->ReadNew();
    auto* group = dynamic_cast<DO3Sidoslaji*>(read.get());
    if (!group) return nullptr;
    read.release();
    return std::unique_ptr<DO3Sidoslaji>(group);
}

std::unique_ptr<DO3Sidoslaji> CDAO3Sidoslaji::ReadById(int32_t sidoslajiId, bool report) {
    return ReadRecordById<TDB3Sidoslaji, DO3Sidoslaji>(sidoslajiId, report, 0, kSidoslajiMissingText);
}

std::unique_ptr<DO3Sidoslaji> CDAO3Sidoslaji::ReadByTunnus(int16_t code, int16_t kind, bool report) {
    std::unique_ptr<DO3Sidoslaji> group;
    try {
        TDB3Sidoslaji module(SessionDatabase(), 1);
        if (module.LocateActiveInt2(module.KeyField(), code, kind)) {
            std::unique_ptr<DA3QuorvObj> read = module.ReadNew();
            if (auto* typed = dynamic_cast<DO3Sidoslaji*>(read.get())) {
                // Ownership moves to group only once the type is confirmed; an object of another
                // type is freed by read.
                read.release();
                group.reset(typed);
            }
        }
    } catch (const vcl::Exception&) {
        group.reset();
    }
    // Reached for a missing row and for a database error alike; the text names the code but not
    // the kind.
    if (!group && report) ShowError(0, SidoslajiMissingText(code));
    return group;
}
