/*
 * Maps SIDOSDET rows to and from DO3Sidosdet and defines the table; two small methods carry SALDO
 * alone. For linked objects the row holds only ids, which RecordToObject places in the links with
 * SetIdOf and ObjectToRecord fetches with IdOf. The address columns come from a separate address
 * object on the write side and go through setters of the record on the read side. The maps and the
 * SALDO methods work on the table's current record and contain no Edit or Post.
 */
#include "data/TDB3Sidosdet.h"

#include "data/DO3Sidosdet.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Sidosdet::Definition() {
    // SIDOSID is the only required column and the sole key, and no further index is defined, so
    // names and VATNUMERO may repeat. Texts have to fit the widths given here, for example 30
    // characters for NIMI and 2 for MAAKOODI.
    static const TKVL3TableDef definition{"SIDOSDET",
                                          {{"SIDOSID", vcl::ftInteger, 0, true},
                                           {"SIDOSTYYPPI", vcl::ftSmallint, 0, false},
                                           {"NIMI", vcl::ftString, 30, false},
                                           {"NIMI2", vcl::ftString, 30, false},
                                           {"NIMI3", vcl::ftString, 30, false},
                                           {"LAHIOSOITE", vcl::ftString, 30, false},
                                           {"POSTIOSOITE", vcl::ftString, 30, false},
                                           {"MAA", vcl::ftString, 30, false},
                                           {"VERSIO", vcl::ftInteger, 0, false},
                                           {"POSTISIDOSOSOITEID", vcl::ftInteger, 0, false},
                                           {"TOIMSIDOSOSOITEID", vcl::ftInteger, 0, false},
                                           {"LASKUSIDOSID", vcl::ftInteger, 0, false},
                                           {"PUHELIN", vcl::ftString, 20, false},
                                           {"FAKSI", vcl::ftString, 20, false},
                                           {"EMAIL", vcl::ftString, 80, false},
                                           {"WWWSIVU", vcl::ftString, 80, false},
                                           {"VATNUMERO", vcl::ftString, 20, false},
                                           {"SWIFT", vcl::ftString, 34, false},
                                           {"IBAN", vcl::ftString, 34, false},
                                           {"VAKIOVIITE", vcl::ftString, 20, false},
                                           {"SALDO", vcl::ftFloat, 0, false},
                                           {"LUOTTORAJA", vcl::ftFloat, 0, false},
                                           {"ALVKOODIID", vcl::ftInteger, 0, false},
                                           {"MAKSEHTOID", vcl::ftInteger, 0, false},
                                           {"TOIMEHTOID", vcl::ftInteger, 0, false},
                                           {"TOIMTAPAID", vcl::ftInteger, 0, false},
                                           {"VALUUTTAID", vcl::ftInteger, 0, false},
                                           {"KPTILIID", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false},
                                           {"MAAKOODI", vcl::ftString, 2, false}},
                                          "SIDOSID",
                                          {}};
    return definition;
}

void TDB3Sidosdet::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidosdet&>(*object);
    o.RecordId = GetFieldInt("SIDOSID");
    o.SIDOSTYYPPI = int16_t(GetFieldInt("SIDOSTYYPPI"));
    o.NIMI = GetText(*this, "NIMI");
    o.NIMI2 = GetText(*this, "NIMI2");
    o.NIMI3 = GetText(*this, "NIMI3");
    // ObjectToRecord takes the address parts from o.Osoite, so they are passed to setters here
    // rather than assigned to members of o. MAAKOODI, the last column, is the fourth of these
    // parts.
    o.SetLahiosoite(GetText(*this, "LAHIOSOITE"));
    o.SetPostiosoite(GetText(*this, "POSTIOSOITE"));
    o.SetMaa(GetText(*this, "MAA"));
    o.VERSIO = GetFieldInt("VERSIO");
    // SetIdOf is given the link itself and the id from the row; the linked object's own columns
    // are not read here.
    DO3Sidososoite::SetIdOf(o.PostiOsoite, GetFieldInt("POSTISIDOSOSOITEID"));
    DO3Sidososoite::SetIdOf(o.ToimOsoite, GetFieldInt("TOIMSIDOSOSOITEID"));
    // The id is set through DO3Sidosdet but fetched through DO3Sidos in ObjectToRecord, so a
    // change to either helper has to keep the two in step.
    DO3Sidosdet::SetIdOf(o.LaskuSidos, GetFieldInt("LASKUSIDOSID"));
    o.PUHELIN = GetText(*this, "PUHELIN");
    o.FAKSI = GetText(*this, "FAKSI");
    o.EMAIL = GetText(*this, "EMAIL");
    o.WWWSIVU = GetText(*this, "WWWSIVU");
    o.VATNUMERO = GetText(*this, "VATNUMERO");
    o.SWIFT = GetText(*this, "SWIFT");
    o.IBAN = GetText(*this, "IBAN");
    o.VAKIOVIITE = GetText(*this, "VAKIOVIITE");
    o.SALDO = GetFloat(*this, "SALDO");
    o.LUOTTORAJA = GetFloat(*this, "LUOTTORAJA");
    DO3Alvkoodi::SetIdOf(o.Alvkoodi, GetFieldInt("ALVKOODIID"));
    DO3Maksehto::SetIdOf(o.Maksehto, GetFieldInt("MAKSEHTOID"));
    DO3Toimehto::SetIdOf(o.Toimehto, GetFieldInt("TOIMEHTOID"));
    DO3Toimtapa::SetIdOf(o.Toimtapa, GetFieldInt("TOIMTAPAID"));
    DO3Valuutta::SetIdOf(o.Valuutta, GetFieldInt("VALUUTTAID"));
    DO3Kptili::SetIdOf(o.Kptili, GetFieldInt("KPTILIID"));
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
    o.SetMaakoodi(GetText(*this, "MAAKOODI"));
}

void TDB3Sidosdet::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidosdet&>(*object);
    // Fetched once, before the first field is set. All four address columns are read through this
    // pointer with no null check, so the map relies on Ensure giving an object even for a record
    // that has no address yet.
    const DO3Sidososoite* address = DO3Sidososoite::Ensure(o.Osoite);
    SetFieldInt("SIDOSID", o.RecordId);
    SetFieldInt("SIDOSTYYPPI", o.SIDOSTYYPPI);
    SetText(*this, "NIMI", o.NIMI);
    SetText(*this, "NIMI2", o.NIMI2);
    SetText(*this, "NIMI3", o.NIMI3);
    SetText(*this, "LAHIOSOITE", address->LAHIOSOITE);
    SetText(*this, "POSTIOSOITE", address->POSTIOSOITE);
    SetText(*this, "MAA", address->MAA);
    SetFieldInt("VERSIO", o.VERSIO);
    // get() lends the pointer without giving up ownership, so the object still has its links after
    // the write.
    SetFieldInt("POSTISIDOSOSOITEID", DO3Sidososoite::IdOf(o.PostiOsoite.get()));
    SetFieldInt("TOIMSIDOSOSOITEID", DO3Sidososoite::IdOf(o.ToimOsoite.get()));
    SetFieldInt("LASKUSIDOSID", DO3Sidos::IdOf(o.LaskuSidos.get()));
    SetText(*this, "PUHELIN", o.PUHELIN);
    SetText(*this, "FAKSI", o.FAKSI);
    SetText(*this, "EMAIL", o.EMAIL);
    SetText(*this, "WWWSIVU", o.WWWSIVU);
    SetText(*this, "VATNUMERO", o.VATNUMERO);
    SetText(*this, "SWIFT", o.SWIFT);
    SetText(*this, "IBAN", o.IBAN);
    SetText(*this, "VAKIOVIITE", o.VAKIOVIITE);
    SetFloat(*this, "SALDO", o.SALDO);
    SetFloat(*this, "LUOTTORAJA", o.LUOTTORAJA);
    SetFieldInt("ALVKOODIID", DO3Alvkoodi::IdOf(o.Alvkoodi.get()));
    SetFieldInt("MAKSEHTOID", DO3Maksehto::IdOf(o.Maksehto.get()));
    SetFieldInt("TOIMEHTOID", DO3Toimehto::IdOf(o.Toimehto.get()));
    SetFieldInt("TOIMTAPAID", DO3Toimtapa::IdOf(o.Toimtapa.get()));
    SetFieldInt("VALUUTTAID", DO3Valuutta::IdOf(o.Valuutta.get()));
    SetFieldInt("KPTILIID", DO3Kptili::IdOf(o.Kptili.get()));
    // Replaced on each full write, unlike in WriteSaldo, which leaves the column alone.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
    SetText(*this, "MAAKOODI", address->MAAKOODI);
}

// Refreshes SALDO from the current record and leaves the object's other members, including unsaved
// changes, as they are.
void TDB3Sidosdet::ReadSaldo(DA3QuorvObj* object) {
    dynamic_cast<DO3Sidosdet&>(*object).SALDO = GetFloat(*this, "SALDO");
}

// Sets this one field and no TAPAHTUMA, so the table must already be on the right row and in edit
// state, and posting is left to the caller. The other columns keep their values, which a full
// ObjectToRecord from an older object would overwrite.
void TDB3Sidosdet::WriteSaldo(DA3QuorvObj* object) {
    SetFloat(*this, "SALDO", dynamic_cast<DO3Sidosdet&>(*object).SALDO);
}
