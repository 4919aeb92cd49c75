/*
 * Maps rows of the stock-taking table INVENTAR to COB1Inventar objects and back. DefineTable fixes
 * the column order, and both record methods rely on it by index. InitNames ties the table to the
 * stock alias, and the object carries the values between reading and writing.
 */
#include "paradox/TDB1AInventar.h"

#include "common/Ckvl4struc.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

void COB1Inventar::Clear() {
    TuoteID = 0;
    Invpaiva = 0;
    Varmaara = Keskihinta = Invmaara = 0;
    Paivitys = 0;
    Valiarvo = 0;
}

// Null changes nothing; an object of another class throws std::bad_cast.
void COB1Inventar::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Inventar&>(*source);
    TuoteID = s.TuoteID;
    Invpaiva = s.Invpaiva;
    Varmaara = s.Varmaara;
    Keskihinta = s.Keskihinta;
    Invmaara = s.Invmaara;
    Paivitys = s.Paivitys;
    Valiarvo = s.Valiarvo;
}

TDB1AInventar::TDB1AInventar(TKVL1Database* module, bool open) {
    Construct(module);
    // The table is opened only on request and only if it is not active already.
    if (open && !KVLTable->Active()) Open();
}

void TDB1AInventar::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("TuoteID", vcl::ftFloat);
    f.Add("Invpaiva", vcl::ftDate);
    f.Add("Varmaara", vcl::ftFloat);
    f.Add("Keskihinta", vcl::ftFloat);
    f.Add("Invmaara", vcl::ftFloat);
    f.Add("Paivitys", vcl::ftSmallint);
    f.Add("Valiarvo", vcl::ftFloat);
    // TuoteID alone is the unique key, without the date, so a product cannot have two counts in
    // the table at once.
    KVLTable->IndexDefs().Add("KVLTableIndex1", "TuoteID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AInventar::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "TuoteID";
    entityCaption_ = "Inventoiva tuote";
    tableBaseName_ = "INVENTAR";
    if (useAlias) KVLTable->SetDatabaseName(StockAlias);
}

void TDB1AInventar::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Inventar&>(*object);
    o.TuoteID = Field(0)->AsInteger();
    // The date passes through GetDay and SetDay as a day number, unlike the plain numeric columns
    // around it.
    o.Invpaiva = GetDay(1);
    o.Varmaara = Field(2)->AsFloat();
    o.Keskihinta = Field(3)->AsFloat();
    o.Invmaara = Field(4)->AsFloat();
    o.Paivitys = int16_t(Field(5)->AsInteger());
    o.Valiarvo = Field(6)->AsFloat();
}

void TDB1AInventar::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Inventar&>(*object);
    Field(0)->SetAsInteger(o.TuoteID);
    SetDay(1, o.Invpaiva);
    Field(2)->SetAsFloat(o.Varmaara);
    Field(3)->SetAsFloat(o.Keskihinta);
    Field(4)->SetAsFloat(o.Invmaara);
    Field(5)->SetAsInteger(o.Paivitys);
    Field(6)->SetAsFloat(o.Valiarvo);
}
