/*
 * Maps a contact person of a party between a SIDOSHENK row and a DO3Sidoshenk object, and gives
 * the layout of that table. Reading copies the current row into an object the caller supplies, and
 * writing fills the row's fields from it; positioning and posting the row are left to the caller.
 * Fields are found by name, so the names in the definition and in both maps must agree.
 */
#include "data/TDB3Sidoshenk.h"

#include <cmath>

#include "data/DO3Sidoshenk.h"
#include "data/TDB3DayFields.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/TField.h"

const TKVL3TableDef& TDB3Sidoshenk::Definition() {
    // Built on the first call and shared afterwards. With TILA in the unique key, a name may recur
    // within a party when TILA differs: (NIMI, 7, 0) and (NIMI, 7, 1) can both stand, but a second
    // (NIMI, 7, 0) cannot.
    static const TKVL3TableDef definition{"SIDOSHENK",
                                          {{"SIDOSHENKID", vcl::ftInteger, 0, true},
                                           {"SIDOSTYYPPI", vcl::ftSmallint, 0, true},
                                           {"SIDOSID", vcl::ftInteger, 0, true},
                                           {"NIMI", vcl::ftString, 30, true},
                                           {"PUHELIN", vcl::ftString, 20, false},
                                           {"MATKAPUH", vcl::ftString, 20, false},
                                           {"FAKSI", vcl::ftString, 20, false},
                                           {"EMAIL", vcl::ftString, 80, false},
                                           {"MERKKIPAIVA", vcl::ftDate, 0, false},
                                           {"TITTELIID", vcl::ftInteger, 0, false},
                                           {"VALINNAT", vcl::ftSmallint, 0, false},
                                           {"TILA", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "SIDOSHENKID",
                                          // A name is unique among the active contacts of one party: two
                                          // parties may both have a contact of the same name.
                                          {{"UNQ_SIDOSHENK", "NIMI;SIDOSID;TILA", true}}};
    return definition;
}

void TDB3Sidoshenk::RecordToObject(DA3QuorvObj* object) {
    // The cast is to a reference, so an object of another class throws std::bad_cast before
    // anything is copied.
    auto& o = dynamic_cast<DO3Sidoshenk&>(*object);
    o.RecordId = GetFieldInt("SIDOSHENKID");
    o.SIDOSTYYPPI = int16_t(GetFieldInt("SIDOSTYYPPI"));
    o.SIDOSID = GetFieldInt("SIDOSID");
    o.NIMI = GetText(*this, "NIMI");
    o.PUHELIN = GetText(*this, "PUHELIN");
    o.MATKAPUH = GetText(*this, "MATKAPUH");
    o.FAKSI = GetText(*this, "FAKSI");
    o.EMAIL = GetText(*this, "EMAIL");
    o.MERKKIPAIVA = GetDay(*this, "MERKKIPAIVA");
    // The row holds just the id of the title; its other data is not read here.
    DO3Titteli::SetIdOf(o.Titteli, GetFieldInt("TITTELIID"));
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Sidoshenk::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidoshenk&>(*object);
    SetFieldInt("SIDOSHENKID", o.RecordId);
    SetFieldInt("SIDOSTYYPPI", o.SIDOSTYYPPI);
    SetFieldInt("SIDOSID", o.SIDOSID);
    SetText(*this, "NIMI", o.NIMI);
    SetText(*this, "PUHELIN", o.PUHELIN);
    SetText(*this, "MATKAPUH", o.MATKAPUH);
    SetText(*this, "FAKSI", o.FAKSI);
    SetText(*this, "EMAIL", o.EMAIL);
    SetDay(*this, "MERKKIPAIVA", o.MERKKIPAIVA);
    SetFieldInt("TITTELIID", DO3Titteli::IdOf(o.Titteli.get()));
    // Written as a constant and not read back by RecordToObject, so a write replaces whatever the
    // column held with 0.
    SetFieldInt("VALINNAT", 0);
    SetFieldInt("TILA", o.TILA);
    // Comes from the database, not from o.TAPAHTUMA, which stays as it was.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
