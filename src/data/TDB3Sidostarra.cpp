/*
 * Maps mailing labels between SIDOSTARRA rows and DO3Sidostarra objects, and defines the table. A
 * label refers to a list, a party and perhaps a contact person by id, and its row also carries the
 * party's sort name, postal number and kind. Those three live in the party object and its address,
 * so both maps reach through them.
 */
#include "data/TDB3Sidostarra.h"

#include "data/DO3Sidostarra.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Sidostarra::Definition() {
    // In the unique key, (3, 7, 0) and (3, 7, 5) are two labels: party 7 itself and its contact 5
    // on list 3. The other two indexes allow duplicates.
    static const TKVL3TableDef definition{
        "SIDOSTARRA",
        {{"SIDOSTARRAID", vcl::ftInteger, 0, true},
         {"POSTLISTAID", vcl::ftInteger, 0, true},
         {"SIDOSID", vcl::ftInteger, 0, true},
         {"SIDOSHENKID", vcl::ftInteger, 0, false},
         {"AAKKOSID", vcl::ftString, 30, true},
         {"POSTINO", vcl::ftInteger, 0, false},
         {"SIDOSTYYPPI", vcl::ftSmallint, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "SIDOSTARRAID",
        // One label per list, party and contact person (0: the party itself).
        {{"UNQ_SIDOSTARRA", "POSTLISTAID;SIDOSID;SIDOSHENKID", true},
         {"SIDOSTARRA_AAKKOSID", "AAKKOSID", false},
         {"IDX_SIDOSTARRA_POSTINO", "POSTINO", false}}};
    return definition;
}

void TDB3Sidostarra::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidostarra&>(*object);
    o.RecordId = GetFieldInt("SIDOSTARRAID");
    DO3Postlista::SetIdOf(o.Postlista, GetFieldInt("POSTLISTAID"));
    // Party and address are obtained through Ensure before their members are filled, so the map
    // also works on a label that has neither yet.
    DO3Sidosdet* party = DO3Sidosdet::Ensure(o.Sidos);
    party->RecordId = GetFieldInt("SIDOSID");
    DO3Sidoshenk::SetIdOf(o.Henkilo, GetFieldInt("SIDOSHENKID"));
    // These values come from the label row, not from the party's own table, and overwrite what the
    // party object held.
    party->AAKKOSID = GetText(*this, "AAKKOSID");
    DO3Sidososoite::Ensure(party->Osoite)->POSTINO = GetFieldInt("POSTINO");
    party->SIDOSTYYPPI = int16_t(GetFieldInt("SIDOSTYYPPI"));
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Sidostarra::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidostarra&>(*object);
    // Ensure is used on writing too, as the party is dereferenced below.
    DO3Sidosdet* party = DO3Sidosdet::Ensure(o.Sidos);
    SetFieldInt("SIDOSTARRAID", o.RecordId);
    SetFieldInt("POSTLISTAID", DO3Postlista::IdOf(o.Postlista.get()));
    SetFieldInt("SIDOSID", DO3Sidos::IdOf(party));
    SetFieldInt("SIDOSHENKID", DO3Sidoshenk::IdOf(o.Henkilo.get()));
    SetText(*this, "AAKKOSID", party->AAKKOSID);
    SetFieldInt("POSTINO", DO3Sidososoite::Ensure(party->Osoite)->POSTINO);
    SetFieldInt("SIDOSTYYPPI", party->SIDOSTYYPPI);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
