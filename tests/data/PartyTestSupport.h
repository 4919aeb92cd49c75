// Company databases whose party tables are created from their modules'
// definitions, with small helpers to put parties in them.
#pragma once

#include <string>
#include <vector>

#include "CodeTableTestSupport.h"
#include "data/TDB3Asiakas.h"
#include "data/TDB3Postlista.h"
#include "data/TDB3Sidosdet.h"
#include "data/TDB3Sidoshenk.h"
#include "data/TDB3Sidoskom.h"
#include "data/TDB3Sidoslaji.h"
#include "data/TDB3Sidoslomake.h"
#include "data/TDB3Sidosnimi.h"
#include "data/TDB3Sidososoite.h"
#include "data/TDB3Sidostarra.h"
#include "data/TDB3Toimitta.h"

namespace datatest {

// The pointers are borrowed from the modules. PartyViews compares them by address, so Definition
// must return the same object on each call. TITTELI is a code table but is listed because contacts
// refer to a title; whoever adds the code tables as well must skip it there.
inline std::vector<const TKVL3TableDef*> PartyTableDefinitions() {
    return {&TDB3Asiakas::Definition(),     &TDB3Toimitta::Definition(),  &TDB3Sidosdet::Definition(),
            &TDB3Sidososoite::Definition(), &TDB3Sidosnimi::Definition(), &TDB3Sidoshenk::Definition(),
            &TDB3Sidoskom::Definition(),    &TDB3Sidoslaji::Definition(), &TDB3Sidoslomake::Definition(),
            &TDB3Sidostarra::Definition(),  &TDB3Postlista::Definition(), &TDB3Titteli::Definition()};
}

// The party tables and the sequences; ids from 1000.
inline bool CreatePartyCompany(TestCompanyDatabase& company) {
    // Returns false if the creation fails, so callers assert on it before they open the database.
    return CreateFromDefinitions(company, PartyTableDefinitions(), SetupseqTable(1000, 1));
}

// A SIDOSDET row with a balance.
inline std::string DetailsRow(int32_t sidosId, const std::string& name, double saldo, int16_t kind = 1) {
    // The name goes into the SQL literal as it stands, so an apostrophe has to be doubled by the
    // caller.
    return "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, SALDO, VERSIO, TAPAHTUMA, PUHELIN) VALUES (" +
           std::to_string(sidosId) + ", " + std::to_string(kind) + ", '" + name + "', " +
           std::to_string(saldo) + ", 3, 7, '09-123')";
}

// With the defaults for tila and aktiivi the row passes the customer view's starting filter. It
// has no name or phone; those need a SIDOSDET row with the same id.
inline std::string CustomerRow(int32_t sidosId, const std::string& aakkosId, int32_t number, int16_t valinnat,
                               int32_t tila = 0, int16_t aktiivi = 0) {
    return "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, VALINNAT, TILA, AKTIIVI, TAPAHTUMA) VALUES (" +
           std::to_string(sidosId) + ", '" + aakkosId + "', " + std::to_string(number) + ", " +
           std::to_string(valinnat) + ", " + std::to_string(tila) + ", " + std::to_string(aktiivi) + ", 7)";
}

// TILA and AKTIIVI are fixed at 0, so the supplier view's starting filter lets the row through.
inline std::string SupplierRow(int32_t sidosId, const std::string& aakkosId, int32_t number,
                               int16_t valinnat) {
    return "INSERT INTO TOIMITTA (SIDOSID, AAKKOSID, TOIMITTANO, VALINNAT, TILA, AKTIIVI, TAPAHTUMA) VALUES "
           "(" +
           std::to_string(sidosId) + ", '" + aakkosId + "', " + std::to_string(number) + ", " +
           std::to_string(valinnat) + ", 0, 0, 7)";
}

}  // namespace datatest
