/*
 * Defines the MAKSUPYYNTO table and moves its rows to and from DO3Maksupyynto. The column names
 * appear in the definition and in both maps, so a new column has to be added in all three places.
 * Reading takes TAPAHTUMA from the row, while writing takes it from the database.
 */
#include "till/terminal/TDB3Maksupyynto.h"

#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "till/terminal/DO3Maksupyynto.h"

TDB3Maksupyynto::TDB3Maksupyynto(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    // The names must be in place before the table is opened. Called from a constructor, SetupNames
    // runs this class's version even for a derived object.
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

const TKVL3TableDef& TDB3Maksupyynto::Definition() {
    // Widths follow the values stored: a masked card number has 12 stars and 4 digits, 16
    // characters in a column of 19, and TAPAHTUMANO is the terminal's five-character field.
    static const TKVL3TableDef definition{"MAKSUPYYNTO",
                                          {{"MAKSUPYYNTOID", vcl::ftInteger, 0, true},
                                           {"TYOASEMA", vcl::ftString, 40, false},
                                           {"PYYNTOHETKI", vcl::ftDateTime, 0, false},
                                           {"SENTIT", vcl::ftInteger, 0, false},
                                           {"VAIHE", vcl::ftSmallint, 0, false},
                                           {"KORTTINO", vcl::ftString, 19, false},
                                           {"TAPAHTUMANO", vcl::ftString, 5, false},
                                           {"KASSAMYYNID", vcl::ftInteger, 0, false},
                                           {"RIVI", vcl::ftSmallint, 0, false},
                                           {"KUITTAAJA", vcl::ftString, 12, false},
                                           {"MUUTOSHETKI", vcl::ftDateTime, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "MAKSUPYYNTOID",
                                          {{"IDX_MAKSUPYYNTO_VAIHE", "VAIHE", false}}};
    return definition;
}

void TDB3Maksupyynto::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("MAKSUPYYNTOID");
    SetKeyField("");
    SetTableName("MAKSUPYYNTO");
    SetCaption("Korttimaksupyyntö");
    SequenceIds = true;
}

std::unique_ptr<DA3QuorvObj> TDB3Maksupyynto::CreateObject() {
    return CreateRecord<DO3Maksupyynto>();
}

void TDB3Maksupyynto::RecordToObject(DA3QuorvObj* object) {
    // The object must not be null; one of another class makes the reference cast throw
    // std::bad_cast before any field is touched.
    auto& o = dynamic_cast<DO3Maksupyynto&>(*object);
    o.RecordId = GetFieldInt("MAKSUPYYNTOID");
    o.TYOASEMA = GetText(*this, "TYOASEMA");
    o.PYYNTOHETKI = GetDateTime(*this, "PYYNTOHETKI");
    o.SENTIT = GetFieldInt("SENTIT");
    o.VAIHE = PyyntoVaihe(GetFieldInt("VAIHE"));
    o.KORTTINO = GetText(*this, "KORTTINO");
    o.TAPAHTUMANO = GetText(*this, "TAPAHTUMANO");
    o.KASSAMYYNID = GetFieldInt("KASSAMYYNID");
    o.RIVI = int16_t(GetFieldInt("RIVI"));
    o.KUITTAAJA = GetText(*this, "KUITTAAJA");
    o.MUUTOSHETKI = GetDateTime(*this, "MUUTOSHETKI");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Maksupyynto::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Maksupyynto&>(*object);
    // The id is put back in the object before it is written, so after a first save the caller's
    // object carries the id of its row.
    o.RecordId = IdForWrite(o.RecordId);
    SetFieldInt("MAKSUPYYNTOID", o.RecordId);
    SetText(*this, "TYOASEMA", o.TYOASEMA);
    SetDateTime(*this, "PYYNTOHETKI", o.PYYNTOHETKI);
    SetFieldInt("SENTIT", o.SENTIT);
    // The state is stored as its enumerator number, so the numbers in PyyntoVaihe must keep their
    // meaning for rows already written.
    SetFieldInt("VAIHE", int32_t(o.VAIHE));
    SetText(*this, "KORTTINO", o.KORTTINO);
    SetText(*this, "TAPAHTUMANO", o.TAPAHTUMANO);
    SetFieldInt("KASSAMYYNID", o.KASSAMYYNID);
    SetFieldInt("RIVI", o.RIVI);
    SetText(*this, "KUITTAAJA", o.KUITTAAJA);
    SetDateTime(*this, "MUUTOSHETKI", o.MUUTOSHETKI);
    // The object's own TAPAHTUMA is neither written nor updated here; it changes when the row is
    // read again.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
