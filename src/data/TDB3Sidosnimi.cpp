/*
 * Maps the versions of a party's name and address between SIDOSNIMI rows and DO3Sidosnimi objects,
 * and defines the table. The row keeps the address as plain texts, while the object keeps it in a
 * separate address object, so the maps spread it out on writing and gather it on reading. Writing
 * may also change the object, as it fills in a missing party id.
 */
#include "data/TDB3Sidosnimi.h"

#include "data/DO3Sidosnimi.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Sidosnimi::Definition() {
    static const TKVL3TableDef definition{"SIDOSNIMI",
                                          {{"SIDOSNIMIID", vcl::ftInteger, 0, true},
                                           {"SIDOSID", vcl::ftInteger, 0, true},
                                           {"VERSIO", vcl::ftInteger, 0, true},
                                           {"NIMI", vcl::ftString, 30, false},
                                           {"NIMI2", vcl::ftString, 30, false},
                                           {"NIMI3", vcl::ftString, 30, false},
                                           {"LAHIOSOITE", vcl::ftString, 30, false},
                                           {"POSTIOSOITE", vcl::ftString, 30, false},
                                           {"MAA", vcl::ftString, 30, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "SIDOSNIMIID",
                                          {}};
    return definition;
}

void TDB3Sidosnimi::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidosnimi&>(*object);
    // Two ids are in play: SIDOSNIMIID is the row's key, while RecordId is the party's id and may
    // be shared by several versions.
    o.SIDOSNIMIID = GetFieldInt("SIDOSNIMIID");
    o.RecordId = GetFieldInt("SIDOSID");
    o.VERSIO = GetFieldInt("VERSIO");
    o.NIMI = GetText(*this, "NIMI");
    o.NIMI2 = GetText(*this, "NIMI2");
    o.NIMI3 = GetText(*this, "NIMI3");
    // The address texts go through the object's setters because they belong to its address, not to
    // the name itself.
    o.SetLahiosoite(GetText(*this, "LAHIOSOITE"));
    o.SetPostiosoite(GetText(*this, "POSTIOSOITE"));
    o.SetMaa(GetText(*this, "MAA"));
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Sidosnimi::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidosnimi&>(*object);
    // A version of no party is its own party.
    if (o.RecordId == 0) o.RecordId = o.SIDOSNIMIID;
    // The party id must be settled before SIDOSID is written below: with SIDOSNIMIID 12 and
    // RecordId 0, both columns get 12 and the object keeps 12 as its RecordId. The address is used
    // without a null test, so Ensure has to supply one.
    const DO3Sidososoite* address = DO3Sidososoite::Ensure(o.Osoite);
    SetFieldInt("SIDOSNIMIID", o.SIDOSNIMIID);
    SetFieldInt("SIDOSID", o.RecordId);
    SetFieldInt("VERSIO", o.VERSIO);
    SetText(*this, "NIMI", o.NIMI);
    SetText(*this, "NIMI2", o.NIMI2);
    SetText(*this, "NIMI3", o.NIMI3);
    SetText(*this, "LAHIOSOITE", address->LAHIOSOITE);
    SetText(*this, "POSTIOSOITE", address->POSTIOSOITE);
    SetText(*this, "MAA", address->MAA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
