/*
 * Reads and writes two stock work tables through fixed-size packed records. VARAARVO copies
 * straight between record and columns, while VARTILLI passes through COB1Vartilli, so its column
 * mapping stands only in RecordToObject and ObjectToRecord. Both WriteRec methods share
 * WritePacked, which decides by mode whether to append and post and turns exceptions into a return
 * code. A caller changing an existing row first calls ReadRec with editFlag 1 and then WriteRec
 * with a mode other than 0.
 */
#include "paradox/TDB1AVaraarvo.h"

#include <cstring>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/PackedText.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

namespace {

template <size_t N>
void Pack(char (&slot)[N], const std::string& text) {
    // N is deduced from the array, so the slot's real size is passed along; a plain char pointer
    // would not compile here.
    PackText(slot, N, text);
}

template <size_t N>
std::string Unpack(const char (&slot)[N]) {
    return UnpackText(slot, N);
}

// Writes through a packed record: append for mode 0, post unless mode 3; an
// appended row that fails is dropped, an existing row is never deleted here.
template <class Fill>
int WritePacked(legacydb::TTable& table, int mode, Fill fill) {
    try {
        // Mode 0 runs Append, fill and Post; mode 1 runs fill and Post on a row already in edit
        // state; mode 3 only fills, so its 0 means the fields are set, not that the row is stored.
        if (mode == 0) table.Append();
        fill();
        if (mode != 3) table.Post();
        return 0;
    } catch (...) {
        if (mode == 0) {
            try {
                // If Append itself failed, the table is not inserting and there is nothing of ours
                // to cancel. An error from Cancel is swallowed so that the caller still gets 1.
                if (table.State() == vcl::dsInsert) table.Cancel();
            } catch (...) {
            }
        }
        return 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// VARAARVO

TDB1AVaraarvo::TDB1AVaraarvo(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

// With a table passed in, the base holds no table of its own, so Construct skips the column
// definitions and the session and marks the table as not owned. The false flag keeps InitNames
// from changing its database.
TDB1AVaraarvo::TDB1AVaraarvo(legacydb::TTable* table) : TKVL1AFRTable(table) {
    Construct(nullptr, false);
}

void TDB1AVaraarvo::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Index", vcl::ftString, 4);
    f.Add("Ryhma", vcl::ftString, 4);
    f.Add("Ryhmanimi", vcl::ftString, 24);
    f.Add("Uusiarvo", vcl::ftFloat);
    f.Add("Vanhaarvo", vcl::ftFloat);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Index", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AVaraarvo::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Index";
    entityCaption_ = "Varastoarvo";
    tableBaseName_ = "Varaarvo";
    if (useAlias) KVLTable->SetDatabaseName(StockAlias);
}

// Edit comes before the copying, so the values are those of the locked row. After a return of 1
// the record may be only partly filled and should not be used.
int TDB1AVaraarvo::ReadRec(VaraarvoRec* record, int editFlag) {
    try {
        if (editFlag == 1) KVLTable->Edit();
        Pack(record->Index, Field(0)->AsString());
        Pack(record->Ryhma, Field(1)->AsString());
        Pack(record->Ryhmanimi, Field(2)->AsString());
        record->Uusiarvo = Field(3)->AsFloat();
        record->Vanhaarvo = Field(4)->AsFloat();
        return 0;
    } catch (...) {
        return 1;
    }
}

int TDB1AVaraarvo::WriteRec(const VaraarvoRec* record, int mode) {
    // The texts are cut a second time by SetText, now to the column's own size, which may be less
    // than the slot holds.
    return WritePacked(*KVLTable, mode, [&] {
        SetText(0, Unpack(record->Index));
        SetText(1, Unpack(record->Ryhma));
        SetText(2, Unpack(record->Ryhmanimi));
        Field(3)->SetAsFloat(record->Uusiarvo);
        Field(4)->SetAsFloat(record->Vanhaarvo);
    });
}

// ---------------------------------------------------------------------------
// VARTILLI

void COB1Vartilli::Clear() {
    Ryhma.clear();
    Tuotenumero.clear();
    Tuotenimi.clear();
    Toimittajanimi.clear();
    Toimittajaosasto.clear();
    Maara = 0;
    Paiva = TuoteID = ToimID = 0;
    Yksikko.clear();
}

// Null changes nothing; an object of another class throws std::bad_cast before the first copy.
void COB1Vartilli::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Vartilli&>(*source);
    Ryhma = s.Ryhma;
    Tuotenumero = s.Tuotenumero;
    Tuotenimi = s.Tuotenimi;
    Toimittajanimi = s.Toimittajanimi;
    Toimittajaosasto = s.Toimittajaosasto;
    Maara = s.Maara;
    Paiva = s.Paiva;
    TuoteID = s.TuoteID;
    ToimID = s.ToimID;
    Yksikko = s.Yksikko;
}

TDB1AVartilli::TDB1AVartilli(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

TDB1AVartilli::TDB1AVartilli(legacydb::TTable* table) : TKVL1AFRTable(table) {
    Construct(nullptr, false);
}

// The widths 24 of Tuotenumero and Tuotenimi are starting values that InitNames replaces. The key
// allows a product number once per group, so a second row with the same pair fails at Post.
void TDB1AVartilli::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Ryhma", vcl::ftString, 4);
    f.Add("Tuotenumero", vcl::ftString, 24);
    f.Add("Tuotenimi", vcl::ftString, 24);
    f.Add("Toimittajanimi", vcl::ftString, 30);
    f.Add("Toimittajaosasto", vcl::ftString, 30);
    f.Add("Maara", vcl::ftFloat);
    f.Add("Paiva", vcl::ftDate);
    f.Add("TuoteID", vcl::ftFloat);
    f.Add("ToimID", vcl::ftFloat);
    f.Add("Yksikko", vcl::ftString, 4);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Ryhma;Tuotenumero",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AVartilli::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Ryhma;Tuotenumero";
    entityCaption_ = "Tilausrivi";
    tableBaseName_ = "Vartilli";
    // A table of somebody else that is open keeps its own directory and layout.
    if (KVLTable->Active()) return;
    // A closed table passed in from outside may have no definitions yet, and SetDefSize uses the
    // result of Find without a test. The frame's own table has been through DefineTable by now.
    if (KVLTable->FieldDefs().Find("Tuotenumero") != nullptr) {
        SetDefSize("Tuotenumero", ProductNumberLength);
        SetDefSize("Tuotenimi", ProductNameLength);
    }
    KVLTable->SetDatabaseName(StockAlias);
}

void TDB1AVartilli::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Vartilli&>(*object);
    o.Ryhma = Field(0)->AsString();
    o.Tuotenumero = Field(1)->AsString();
    o.Tuotenimi = Field(2)->AsString();
    o.Toimittajanimi = Field(3)->AsString();
    o.Toimittajaosasto = Field(4)->AsString();
    o.Maara = Field(5)->AsFloat();
    // A blank date arrives as 0, and SetDay turns 0 back into a blank, so an empty date stays
    // empty through a read and a write.
    o.Paiva = GetDay(6);
    o.TuoteID = Field(7)->AsInteger();
    o.ToimID = Field(8)->AsInteger();
    o.Yksikko = Field(9)->AsString();
}

void TDB1AVartilli::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Vartilli&>(*object);
    SetText(0, o.Ryhma);
    SetText(1, o.Tuotenumero);
    SetText(2, o.Tuotenimi);
    SetText(3, o.Toimittajanimi);
    SetText(4, o.Toimittajaosasto);
    Field(5)->SetAsFloat(o.Maara);
    SetDay(6, o.Paiva);
    Field(7)->SetAsInteger(o.TuoteID);
    Field(8)->SetAsInteger(o.ToimID);
    SetText(9, o.Yksikko);
}

// The row is first read whole into an object, so a failed lock or column read leaves the caller's
// record untouched.
int TDB1AVartilli::ReadRec(VartilliRec* record, int editFlag) {
    try {
        if (editFlag == 1) KVLTable->Edit();
        COB1Vartilli o;
        RecordToObject(&o);
        Pack(record->Ryhma, o.Ryhma);
        Pack(record->Tuotenumero, o.Tuotenumero);
        Pack(record->Tuotenimi, o.Tuotenimi);
        Pack(record->Toimittajanimi, o.Toimittajanimi);
        Pack(record->Toimittajaosasto, o.Toimittajaosasto);
        record->Maara = o.Maara;
        record->Paiva = o.Paiva;
        record->TuoteID = o.TuoteID;
        record->ToimID = o.ToimID;
        Pack(record->Yksikko, o.Yksikko);
        return 0;
    } catch (...) {
        return 1;
    }
}

// The object is made ready before the table is touched; only setting the columns and posting
// happen inside WritePacked.
int TDB1AVartilli::WriteRec(const VartilliRec* record, int mode) {
    COB1Vartilli o;
    o.Ryhma = Unpack(record->Ryhma);
    o.Tuotenumero = Unpack(record->Tuotenumero);
    o.Tuotenimi = Unpack(record->Tuotenimi);
    o.Toimittajanimi = Unpack(record->Toimittajanimi);
    o.Toimittajaosasto = Unpack(record->Toimittajaosasto);
    o.Maara = record->Maara;
    o.Paiva = record->Paiva;
    o.TuoteID = record->TuoteID;
    o.ToimID = record->ToimID;
    o.Yksikko = Unpack(record->Yksikko);
    return WritePacked(*KVLTable, mode, [&] { ObjectToRecord(&o); });
}

// The 0 selects the protected int constructor, which does not call Construct. Run from here,
// Construct reaches this class's InitNames; run in the base it would stop at the base version and
// no field objects would be made, and running it twice would define the columns twice.
TDV1AVartilli::TDV1AVartilli(TKVL1Database* module, bool open) : TDB1AVartilli(0) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDV1AVartilli::InitNames(bool useAlias) {
    TDB1AVartilli::InitNames(useAlias);
    // The count test lets InitNames run again without creating each field a second time.
    if (KVLTable->Fields().Count() == 0) {
        auto& defs = KVLTable->FieldDefs();
        for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable);
    }
    // Set on the fields as well, since fields that already existed do not follow a later change of
    // the definitions.
    KVLTable->FieldByName("Tuotenumero")->SetSize(ProductNumberLength);
    KVLTable->FieldByName("Tuotenimi")->SetSize(ProductNameLength);
    // A quantity of 12.5 shows as 12.50. The casts hold as long as DefineTable keeps Maara a float
    // and Paiva a date.
    static_cast<vcl::TFloatField*>(KVLTable->FieldByName("Maara"))->DisplayFormat = "0.00";
    static_cast<vcl::TDateTimeField*>(KVLTable->FieldByName("Paiva"))->DisplayFormat = "dd/mm/yyyy";
}
