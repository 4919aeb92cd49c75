/*
 * Carries stock group records between the VARRYHMA table and COB1Tuoteryhma objects, and looks
 * groups up by key. Field numbers 0 to 11 in the two record methods are the positions declared in
 * DefineTable, so the three must change together. The data access object gets its opened frame
 * from CreateTableFrame, while FindGroup works on a short-lived frame of its own and so does not
 * move the position of another frame.
 */
#include "paradox/TDB1ATuoteryhma.h"

#include "common/Ckvl4struc.h"
#include "paradox/TKVL1Database.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

void COB1Tuoteryhma::Clear() {
    Ryhmaindex.clear();
    Ryhma.clear();
    Ryhmanimi.clear();
    Myyntitili = 0;
    Varastolaji = Alvkoodi = 0;
    Provisio = 0;
    Viimmuutospaiva = RyhmaID = 0;
    Katepros = 0;
    Ostotili = Ostoalvtili = 0;
}

// Null leaves the object as it is; an object of another type makes the dynamic_cast throw
// std::bad_cast before a member is changed.
void COB1Tuoteryhma::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Tuoteryhma&>(*source);
    Ryhmaindex = s.Ryhmaindex;
    Ryhma = s.Ryhma;
    Ryhmanimi = s.Ryhmanimi;
    Myyntitili = s.Myyntitili;
    Varastolaji = s.Varastolaji;
    Alvkoodi = s.Alvkoodi;
    Provisio = s.Provisio;
    Viimmuutospaiva = s.Viimmuutospaiva;
    RyhmaID = s.RyhmaID;
    Katepros = s.Katepros;
    Ostotili = s.Ostotili;
    Ostoalvtili = s.Ostoalvtili;
}

TDB1ATuoteryhma::TDB1ATuoteryhma(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

TDB1ATuoteryhma::TDB1ATuoteryhma(legacydb::TTable* table) : TKVL1AFRTable(table) {
    Construct(nullptr, false);
}

void TDB1ATuoteryhma::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Ryhmaindex", vcl::ftString, 4);
    f.Add("Ryhma", vcl::ftString, 4);
    f.Add("Ryhmanimi", vcl::ftString, 24);
    f.Add("Myyntitili", vcl::ftFloat);
    f.Add("Varastolaji", vcl::ftSmallint);
    f.Add("Alvkoodi", vcl::ftSmallint);
    f.Add("Provisio", vcl::ftFloat);
    f.Add("Viimmuutospaiva", vcl::ftFloat);
    f.Add("RyhmaID", vcl::ftFloat);
    f.Add("Katepros", vcl::ftFloat);
    f.Add("Ostotili", vcl::ftFloat);
    f.Add("Ostoalvtili", vcl::ftFloat);
    // The key is unique, so FindGroup has at most one record to match.
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Ryhmaindex",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1ATuoteryhma::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Ryhmaindex";
    entityCaption_ = "Tuoteryhmä";
    tableBaseName_ = "VARRYHMA";
    if (useAlias) KVLTable->SetDatabaseName(StockAlias);
}

void TDB1ATuoteryhma::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tuoteryhma&>(*object);
    o.Ryhmaindex = Field(0)->AsString();
    o.Ryhma = Field(1)->AsString();
    o.Ryhmanimi = Field(2)->AsString();
    o.Myyntitili = Field(3)->AsInteger();
    // The column is a Smallint, so narrowing the integer to 16 bits loses nothing.
    o.Varastolaji = int16_t(Field(4)->AsInteger());
    o.Alvkoodi = int16_t(Field(5)->AsInteger());
    o.Provisio = Field(6)->AsFloat();
    o.Viimmuutospaiva = Field(7)->AsInteger();
    o.RyhmaID = Field(8)->AsInteger();
    o.Katepros = Field(9)->AsFloat();
    o.Ostotili = Field(10)->AsInteger();
    o.Ostoalvtili = Field(11)->AsInteger();
}

void TDB1ATuoteryhma::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tuoteryhma&>(*object);
    SetText(0, o.Ryhmaindex);
    SetText(1, o.Ryhma);
    SetText(2, o.Ryhmanimi);
    Field(3)->SetAsInteger(o.Myyntitili);
    Field(4)->SetAsInteger(o.Varastolaji);
    Field(5)->SetAsInteger(o.Alvkoodi);
    Field(6)->SetAsFloat(o.Provisio);
    // The time goes to the record and not to o.Viimmuutospaiva, so an object just saved still
    // shows the earlier stamp until it is read again.
    Field(7)->SetAsInteger(CurrentUnixSeconds());
    Field(8)->SetAsInteger(o.RyhmaID);
    Field(9)->SetAsFloat(o.Katepros);
    Field(10)->SetAsInteger(o.Ostotili);
    Field(11)->SetAsInteger(o.Ostoalvtili);
}

TKVL1AFRTable* CDAO1Tuoteryhma::CreateTableFrame(TKVL1Database* module) {
    return new TDB1ATuoteryhma(module, true);
}

// The unchecked cast holds because the NewObject overrides of both the frame and this class create
// a COB1Tuoteryhma.
COB1Tuoteryhma* CDAO1Tuoteryhma::ReadNew() {
    return static_cast<COB1Tuoteryhma*>(Table()->ReadToObject());
}

COB1Tuoteryhma* CDAO1Tuoteryhma::FindGroup(const std::string& groupIndex) {
    // The frame lives for this call alone; the returned object is separate from it and stays valid
    // after the frame is gone.
    TDB1ATuoteryhma frame(nullptr, true);
    if (!frame.FindKeyStr(groupIndex)) return nullptr;
    return static_cast<COB1Tuoteryhma*>(frame.ReadToObject());
}
