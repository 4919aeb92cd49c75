/*
 * Moves sales phase rows between a table, an object with string fields and the packed record.
 * ReadRec goes from the current row through a COB1Myynkeyt to the record, and WriteRec takes the
 * same path back, so the column mapping stands only in RecordToObject and ObjectToRecord. Both
 * work on the table's current row and turn exceptions into the result 1. Changing an existing row
 * takes ReadRec with mode 1, which puts it in edit state, and then WriteRec with a mode other than
 * 0. The two subclasses share the columns and differ in table name and indexes.
 */
#include "paradox/TDB1AMyynkeyt.h"

#include <cstring>

#include "common/Ckvl4struc.h"
#include "paradox/PackedText.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

std::string SalesPhaseTable(int phase) {
    switch (phase) {
        case kPhaseDeliveryApproval:
            return "LAHELUPA";
        case kPhaseBackorder:
            return "JALKTOIM";
        case kPhaseInvoiceApproval:
            return "LASKLUPA";
        case kPhaseInvoicing:
            return "LASKUTUS";
        case kPhasePeriodic:
            return "KAUSLASK";
        case kPhaseSamples:
            return "NAYTTEET";
        case kPhaseCashDone:
            return "KASTELTY";
        case kPhaseReceivable:
            return "MYYNSAAT";
        case kPhasePaid:
            return "MAKSETUT";
        default:
            return "";
    }
}

// The numeric fields have no initializers in the class, so the constructors depend on this to give
// them defined values. A field added to the class must be set here and copied in Assign.
void COB1Myynkeyt::Clear() {
    Index = Tilapaiva = Lista = Lahete = Lasku = LaskuasID = ToimasID = 0;
    Laskunimi.clear();
    Toimnimi.clear();
    Laskupaiva = 0;
    Laskusumma = 0;
    Laskulaji = Laskutyyppi = 0;
    Laskuasnum = Toimasnum = MyyjaID = 0;
    Pankkiviite.clear();
    Huomautuksia = Toiminta = 0;
}

// Null leaves the object as it was. A source of another type raises std::bad_cast at the cast,
// before any field has changed.
void COB1Myynkeyt::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Myynkeyt&>(*source);
    Index = s.Index;
    Tilapaiva = s.Tilapaiva;
    Lista = s.Lista;
    Lahete = s.Lahete;
    Lasku = s.Lasku;
    LaskuasID = s.LaskuasID;
    ToimasID = s.ToimasID;
    Laskunimi = s.Laskunimi;
    Toimnimi = s.Toimnimi;
    Laskupaiva = s.Laskupaiva;
    Laskusumma = s.Laskusumma;
    Laskulaji = s.Laskulaji;
    Laskutyyppi = s.Laskutyyppi;
    Laskuasnum = s.Laskuasnum;
    Toimasnum = s.Toimasnum;
    MyyjaID = s.MyyjaID;
    Pankkiviite = s.Pankkiviite;
    Huomautuksia = s.Huomautuksia;
    Toiminta = s.Toiminta;
}

TDB1AMyynkeyt::TDB1AMyynkeyt(TKVL1Database* module, bool open, const std::string& tableName) {
    Finish(module, open, tableName);
}

// Wraps a table the caller supplies; no table name is set and nothing is opened here.
TDB1AMyynkeyt::TDB1AMyynkeyt(legacydb::TTable* table) : TKVL1AFRTable(table) {
    Construct(nullptr, false);
}

// Subclasses call this from their own constructor bodies, because virtual calls made while a base
// constructor runs do not reach a subclass's DefineTable. The name is set before the open, so the
// right phase table is opened, and a table that is already active is left as it is.
void TDB1AMyynkeyt::Finish(TKVL1Database* module, bool open, const std::string& tableName) {
    Construct(module);
    SetTableName(tableName);
    if (open && !KVLTable->Active()) KVLTable->Open();
}

// The order of the columns is a contract: RecordToObject, ObjectToRecord and HasFlag200 address
// them by position, from 0 for Index to 18 for Toiminta. A column inserted in the middle would
// shift every later number.
void TDB1AMyynkeyt::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Index", vcl::ftFloat);
    f.Add("Tilapaiva", vcl::ftDate);
    f.Add("Lista", vcl::ftFloat);
    f.Add("Lahete", vcl::ftFloat);
    f.Add("Lasku", vcl::ftFloat);
    f.Add("LaskuasID", vcl::ftFloat);
    f.Add("ToimasID", vcl::ftFloat);
    f.Add("Laskunimi", vcl::ftString, 30);
    f.Add("Toimnimi", vcl::ftString, 30);
    f.Add("Laskupaiva", vcl::ftDate);
    f.Add("Laskusumma", vcl::ftFloat);
    f.Add("Laskulaji", vcl::ftSmallint);
    f.Add("Laskutyyppi", vcl::ftSmallint);
    f.Add("Laskuasnum", vcl::ftFloat);
    f.Add("Toimasnum", vcl::ftFloat);
    f.Add("MyyjaID", vcl::ftFloat);
    f.Add("Pankkiviite", vcl::ftString, 20);
    f.Add("Huomautuksia", vcl::ftSmallint);
    f.Add("Toiminta", vcl::ftSmallint);
    auto& i = KVLTable->IndexDefs();
    i.Add("KVLTableIndex1", "Index;Tilapaiva;Lista", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    i.Add("LaskuasID", "LaskuasID", vcl::TIndexOptions{});
}

// Sets no base table name, since one class serves several phase tables; the name comes through
// Finish or with the table supplied.
void TDB1AMyynkeyt::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Index;Tilapaiva;Lista";
    entityCaption_ = "Myyntitilauksen päätieto";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

void TDB1AMyynkeyt::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Myynkeyt&>(*object);
    o.Index = Field(0)->AsInteger();
    o.Tilapaiva = GetDay(1);
    o.Lista = Field(2)->AsInteger();
    o.Lahete = Field(3)->AsInteger();
    o.Lasku = Field(4)->AsInteger();
    o.LaskuasID = Field(5)->AsInteger();
    o.ToimasID = Field(6)->AsInteger();
    o.Laskunimi = Field(7)->AsString();
    o.Toimnimi = Field(8)->AsString();
    o.Laskupaiva = GetDay(9);
    o.Laskusumma = Field(10)->AsFloat();
    o.Laskulaji = int16_t(Field(11)->AsInteger());
    o.Laskutyyppi = int16_t(Field(12)->AsInteger());
    o.Laskuasnum = Field(13)->AsInteger();
    o.Toimasnum = Field(14)->AsInteger();
    o.MyyjaID = Field(15)->AsInteger();
    o.Pankkiviite = Field(16)->AsString();
    o.Huomautuksia = int16_t(Field(17)->AsInteger());
    o.Toiminta = int16_t(Field(18)->AsInteger());
}

void TDB1AMyynkeyt::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Myynkeyt&>(*object);
    Field(0)->SetAsInteger(o.Index);
    SetDay(1, o.Tilapaiva);
    Field(2)->SetAsInteger(o.Lista);
    Field(3)->SetAsInteger(o.Lahete);
    Field(4)->SetAsInteger(o.Lasku);
    Field(5)->SetAsInteger(o.LaskuasID);
    Field(6)->SetAsInteger(o.ToimasID);
    SetText(7, o.Laskunimi);
    SetText(8, o.Toimnimi);
    SetDay(9, o.Laskupaiva);
    Field(10)->SetAsFloat(o.Laskusumma);
    Field(11)->SetAsInteger(o.Laskulaji);
    Field(12)->SetAsInteger(o.Laskutyyppi);
    Field(13)->SetAsInteger(o.Laskuasnum);
    Field(14)->SetAsInteger(o.Toimasnum);
    Field(15)->SetAsInteger(o.MyyjaID);
    SetText(16, o.Pankkiviite);
    Field(17)->SetAsInteger(o.Huomautuksia);
    Field(18)->SetAsInteger(o.Toiminta);
}

int TDB1AMyynkeyt::ReadRec(MyynkeytRec* rec, int mode) {
    try {
        // Edit comes before the copy, so the values handed out belong to the row as locked. If the
        // lock is refused, the exception leads to the result 1 with the record untouched.
        if (mode == 1) KVLTable->Edit();
        // All columns are read into this local object first, so a failing column leaves the
        // caller's record unchanged.
        COB1Myynkeyt o;
        RecordToObject(&o);
        rec->Index = o.Index;
        rec->Tilapaiva = o.Tilapaiva;
        rec->Lista = o.Lista;
        rec->Lahete = o.Lahete;
        rec->Lasku = o.Lasku;
        rec->LaskuasID = o.LaskuasID;
        rec->ToimasID = o.ToimasID;
        // The text buffers are one byte longer than their columns, 31 for 30 characters here and
        // 21 for 20 in Pankkiviite.
        PackText(rec->Laskunimi, sizeof rec->Laskunimi, o.Laskunimi);
        PackText(rec->Toimnimi, sizeof rec->Toimnimi, o.Toimnimi);
        rec->Laskupaiva = o.Laskupaiva;
        rec->Laskusumma = o.Laskusumma;
        rec->Laskulaji = o.Laskulaji;
        rec->Laskutyyppi = o.Laskutyyppi;
        rec->Laskuasnum = o.Laskuasnum;
        rec->Toimasnum = o.Toimasnum;
        rec->MyyjaID = o.MyyjaID;
        PackText(rec->Pankkiviite, sizeof rec->Pankkiviite, o.Pankkiviite);
        rec->Huomautuksia = o.Huomautuksia;
        rec->Toiminta = o.Toiminta;
        return 0;
    } catch (...) {
        return 1;
    }
}

int TDB1AMyynkeyt::WriteRec(const MyynkeytRec* rec, int mode) {
    try {
        COB1Myynkeyt o;
        o.Index = rec->Index;
        o.Tilapaiva = rec->Tilapaiva;
        o.Lista = rec->Lista;
        o.Lahete = rec->Lahete;
        o.Lasku = rec->Lasku;
        o.LaskuasID = rec->LaskuasID;
        o.ToimasID = rec->ToimasID;
        o.Laskunimi = UnpackText(rec->Laskunimi, sizeof rec->Laskunimi);
        o.Toimnimi = UnpackText(rec->Toimnimi, sizeof rec->Toimnimi);
        o.Laskupaiva = rec->Laskupaiva;
        o.Laskusumma = rec->Laskusumma;
        o.Laskulaji = rec->Laskulaji;
        o.Laskutyyppi = rec->Laskutyyppi;
        o.Laskuasnum = rec->Laskuasnum;
        o.Toimasnum = rec->Toimasnum;
        o.MyyjaID = rec->MyyjaID;
        o.Pankkiviite = UnpackText(rec->Pankkiviite, sizeof rec->Pankkiviite);
        o.Huomautuksia = rec->Huomautuksia;
        o.Toiminta = rec->Toiminta;
        // The object is complete before the row is begun, so a failure while unpacking leaves no
        // new row behind. For the other modes the row must already be in edit state, or setting
        // the fields fails.
        if (mode == 0) KVLTable->Append();
        ObjectToRecord(&o);
        // Mode 3 leaves the row in edit state with its new values; the caller then has to post or
        // cancel it.
        if (mode != 3) KVLTable->Post();
        return 0;
    } catch (...) {
        // A new row that could not be posted goes; an existing row is never deleted here.
        if (mode == 0) {
            // A failing Cancel is swallowed too, so the caller still gets the result 1 and no
            // exception.
            try {
                if (KVLTable->State() == vcl::dsInsert) KVLTable->Cancel();
            } catch (...) {
            }
        }
        return 1;
    }
}

// Tests one bit of Toiminta in the table's current row, not in a record read earlier. 0x200 is
// 512, so 513 has the flag and 511 does not.
bool TDB1AMyynkeyt::HasFlag200() {
    return (Field(18)->AsInteger() & 0x200) != 0;
}

TDB1AMyynsaat::TDB1AMyynsaat(TKVL1Database* module, bool open) {
    Finish(module, open, "MYYNSAAT");
}

void TDB1AMyynsaat::DefineTable() {
    TDB1AMyynkeyt::DefineTable();
    auto& i = KVLTable->IndexDefs();
    // The inherited index definitions go first; otherwise there would be two primary indexes and
    // LaskuasID would be defined twice. The columns stay, so the inherited field positions still
    // hold.
    i.Clear();
    i.Add("KVLTableIndex3", "Index;Tilapaiva;Lista", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    // Each secondary index bears the name of its single column.
    for (const char* name : {"Pankkiviite", "Laskupaiva", "LaskuasID", "Tilapaiva"})
        i.Add(name, name, vcl::TIndexOptions{});
}

TDB1AMyynmaks::TDB1AMyynmaks(TKVL1Database* module, bool open) {
    Finish(module, open, "MAKSETUT");
}

// Replaces the inherited indexes as TDB1AMyynsaat does, but with secondary indexes on Laskupaiva
// and LaskuasID only.
void TDB1AMyynmaks::DefineTable() {
    TDB1AMyynkeyt::DefineTable();
    auto& i = KVLTable->IndexDefs();
    i.Clear();
    i.Add("KVLTableIndex3", "Index;Tilapaiva;Lista", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    i.Add("Laskupaiva", "Laskupaiva", vcl::TIndexOptions{});
    i.Add("LaskuasID", "LaskuasID", vcl::TIndexOptions{});
}
