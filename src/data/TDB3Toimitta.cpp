/*
 * Describes TOIMITTA and maps its current row to a DO3Toimitta, whose address, group, forwarder
 * and carrier are objects of their own. The row holds just ids for the last three, so a read
 * passes on ids and a write collects them again. A second pair of methods carries VALINNAT alone,
 * for callers that must leave the other fields untouched. Posting is left to the caller
 * throughout.
 */
#include "data/TDB3Toimitta.h"

#include "data/DO3Toimitta.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Toimitta::Definition() {
    static const TKVL3TableDef definition{
        "TOIMITTA",
        {{"SIDOSID", vcl::ftInteger, 0, true},
         {"AAKKOSID", vcl::ftString, 30, true},
         {"TOIMITTANO", vcl::ftInteger, 0, true},
         {"OSTOTYYPPI", vcl::ftSmallint, 0, false},
         {"POSTINO", vcl::ftInteger, 0, false},
         {"POSTITOIMI", vcl::ftString, 25, false},
         {"SIDOSLAJIID", vcl::ftInteger, 0, false},
         {"VALINNAT", vcl::ftSmallint, 0, false},
         {"HUOLITSIJAID", vcl::ftInteger, 0, false},
         {"KULJLIIKEID", vcl::ftInteger, 0, false},
         {"SIDOSLAJITUNNUS", vcl::ftSmallint, 0, false},
         {"AKTIIVI", vcl::ftSmallint, 0, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "SIDOSID",
        // Unique among active rows; a soft-deleted row keeps its name and number.
        {{"UNQ_TOIMITTA_NIMI", "AAKKOSID;TILA", true},
         {"UNQ_TOIMITTA_NO", "TOIMITTANO;TILA", true},
         {"IDX_TOIMITTA_POSTINO", "POSTINO", false}}};
    return definition;
}

void TDB3Toimitta::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Toimitta&>(*object);
    o.RecordId = GetFieldInt("SIDOSID");
    o.AAKKOSID = GetText(*this, "AAKKOSID");
    o.TOIMITTANO = GetFieldInt("TOIMITTANO");
    o.OSTOTYYPPI = int16_t(GetFieldInt("OSTOTYYPPI"));
    // The address is a separate object and the result is used unchecked, so Ensure has to come
    // before anything is stored in it.
    DO3Sidososoite::Ensure(o.Osoite)->POSTINO = GetFieldInt("POSTINO");
    o.SetPostitoimi(GetText(*this, "POSTITOIMI"));
    DO3Sidoslaji::SetIdOf(o.Sidoslaji, GetFieldInt("SIDOSLAJIID"));
    // The column is an ftSmallint, so the narrowing to int16_t loses nothing.
    o.SetValinnat(int16_t(GetFieldInt("VALINNAT")));
    DO3Sidosdet::SetIdOf(o.Huolitsija, GetFieldInt("HUOLITSIJAID"));
    DO3Sidosdet::SetIdOf(o.Kuljliike, GetFieldInt("KULJLIIKEID"));
    // Any nonzero value reads as true and is written back as 1, so a row holding 2 becomes 1 after
    // a round trip.
    o.AKTIIVI = GetFieldInt("AKTIIVI") != 0;
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Toimitta::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Toimitta&>(*object);
    const DO3Sidososoite* address = DO3Sidososoite::Ensure(o.Osoite);
    SetFieldInt("SIDOSID", o.RecordId);
    SetText(*this, "AAKKOSID", o.AAKKOSID);
    SetFieldInt("TOIMITTANO", o.TOIMITTANO);
    SetFieldInt("OSTOTYYPPI", o.OSTOTYYPPI);
    SetFieldInt("POSTINO", address->POSTINO);
    SetText(*this, "POSTITOIMI", address->POSTITOIMI);
    SetFieldInt("SIDOSLAJIID", DO3Sidoslaji::IdOf(o.Sidoslaji.get()));
    SetFieldInt("VALINNAT", o.Valinnat());
    SetFieldInt("HUOLITSIJAID", DO3Sidos::IdOf(o.Huolitsija.get()));
    SetFieldInt("KULJLIIKEID", DO3Sidos::IdOf(o.Kuljliike.get()));
    // A copy of the group's code, kept in the row so that a filter can test a code range without a
    // lookup. It comes from the group object, which must carry its code by now; RecordToObject
    // does not read this column.
    SetFieldInt("SIDOSLAJITUNNUS", DO3Sidoslaji::CodeOf(o.Sidoslaji.get()));
    SetFieldInt("AKTIIVI", o.AKTIIVI ? 1 : 0);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}

void TDB3Toimitta::ReadValinnat(DA3QuorvObj* object) {
    dynamic_cast<DO3Toimitta&>(*object).SetValinnat(int16_t(GetFieldInt("VALINNAT")));
}

// Sets this one column; unlike ObjectToRecord it does not set TAPAHTUMA.
void TDB3Toimitta::WriteValinnat(DA3QuorvObj* object) {
    SetFieldInt("VALINNAT", dynamic_cast<DO3Toimitta&>(*object).Valinnat());
}
