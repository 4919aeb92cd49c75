/*
 * Holds the purchase order row: its price and VAT arithmetic, its mapping to table records, and
 * the frames for tables that share its layout. A row travels either as an object or as a
 * fixed-size record, and the two differ in how they hold VAT percentages. Calculated sums are not
 * stored, so they have to be worked out again after a row is read. Comment lines live in a table
 * of their own and are converted to and from row objects, which lets both kinds stand in one list.
 */
#include "paradox/TDB1AOstorivi.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/PackedText.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

void COB1Ostorivi::Clear() {
    Ostolista = 0;
    Ostorivi = 0;
    TuoteID = 0;
    Tilauspaiva = 0;
    Ryhma.clear();
    Tuotenumero.clear();
    Tuotenimi.clear();
    Maara = 0;
    Yksikko.clear();
    Hinta = 0;
    Alennus.clear();
    Kptili = 0;
    Kpalvtili = 0;
    Alvkoodi = 0;
    Sisalvpros = 0;
    Hyvalvpros = 0;
    Kerroin = 0;
    ToimID = 0;
    Toimpaiva = 0;
    Luku1 = 0;
    Luku2 = 0;
    // These two lines override the zeros given above, so a cleared row starts with Alvkoodi 1 and
    // Kerroin 1.0 and must keep them after the zeroing.
    Alvkoodi = 1;
    Kerroin = 1.0;
    // From here on the fields have no column in the table. RecordToObject does not touch them, so
    // an object reused for another record keeps its old values until it is cleared or
    // recalculated.
    Riviyht = Rivialv = Riviyhtalv = Alehinta = 0;
    Teksti.clear();
    Kommenttirivi = false;
    Toimviikko.clear();
    Maaramuutos = Eialvhinta = Hintaalv = 0;
}

// Copies the calculated sums and the comment fields too, so the copy needs no recalculation. A
// null source changes nothing, and a source of another class throws std::bad_cast.
void COB1Ostorivi::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Ostorivi&>(*source);
    Ostolista = s.Ostolista;
    Ostorivi = s.Ostorivi;
    TuoteID = s.TuoteID;
    Tilauspaiva = s.Tilauspaiva;
    Ryhma = s.Ryhma;
    Tuotenumero = s.Tuotenumero;
    Tuotenimi = s.Tuotenimi;
    Maara = s.Maara;
    Yksikko = s.Yksikko;
    Hinta = s.Hinta;
    Alennus = s.Alennus;
    Kptili = s.Kptili;
    Kpalvtili = s.Kpalvtili;
    Alvkoodi = s.Alvkoodi;
    Sisalvpros = s.Sisalvpros;
    Hyvalvpros = s.Hyvalvpros;
    Kerroin = s.Kerroin;
    ToimID = s.ToimID;
    Toimpaiva = s.Toimpaiva;
    Luku1 = s.Luku1;
    Luku2 = s.Luku2;
    Riviyht = s.Riviyht;
    Rivialv = s.Rivialv;
    Riviyhtalv = s.Riviyhtalv;
    Alehinta = s.Alehinta;
    Teksti = s.Teksti;
    Kommenttirivi = s.Kommenttirivi;
    Toimviikko = s.Toimviikko;
    Maaramuutos = s.Maaramuutos;
    Eialvhinta = s.Eialvhinta;
    Hintaalv = s.Hintaalv;
}

// Works from Maara, Hinta, Alennus and the two percentages, rounding to four decimals. Sisalvpros
// only decides whether the price includes VAT; the rate used in both branches is Hyvalvpros. Run
// it again after changing any of these inputs.
void COB1Ostorivi::CalcTotals() {
    const double g = RoundTo(Maara * Hinta, 4);
    const double d = RoundTo(DiscountAmount(g, Alennus), 4);
    const double a = g - d;
    // Price without VAT: with a = 45 and Hyvalvpros 24, Riviyht is 45, Rivialv 10.8 and Riviyhtalv
    // 55.8.
    if (IsZeroAtDecimals(Sisalvpros, 4)) {
        Riviyht = a;
        Rivialv = RoundTo(Hyvalvpros * a * 0.01, 4);
        Riviyhtalv = RoundTo(a + Rivialv, 4);
    } else {
        // Price with VAT: a = 124 at 24 percent gives Riviyht 124 * 100 / 124 = 100 and Rivialv
        // 24. The tax is taken as the difference, so that net and tax add up to the gross sum
        // again.
        Riviyht = RoundTo(a * 100 / (100 + Hyvalvpros), 4);
        Rivialv = RoundTo(a - Riviyht, 4);
        Riviyhtalv = a;
    }
    // The unit price after discount, without VAT: 45 over a quantity of 10 gives 4.5. A zero
    // quantity skips the division and leaves Alehinta at its former value.
    if (!IsZeroAtDecimals(Maara, 4)) Alehinta = RoundTo(Riviyht / Maara, 4);
}

// Gives the unit price with and without VAT, before any discount. With Hinta 10 and Hyvalvpros 24,
// a zero Sisalvpros gives 12.4 and 10; a nonzero one gives 10 and 8.0645. Rounding comes last, so
// both results have at most four decimals.
void COB1Ostorivi::CalcVatPrices() {
    if (IsZeroAtDecimals(Sisalvpros, 2)) {
        Hintaalv = (0.01 * Hyvalvpros + 1) * Hinta;
        Eialvhinta = Hinta;
    } else {
        Hintaalv = Hinta;
        Eialvhinta = Hinta * 100 / (100 + Hyvalvpros);
    }
    Hintaalv = RoundTo(Hintaalv, 4);
    Eialvhinta = RoundTo(Eialvhinta, 4);
}

// Pads the week value with zeros to at least four digits, so 7 becomes "0007". Without a delivery
// day the old Toimviikko stays.
void COB1Ostorivi::WeekText() {
    if (Toimpaiva == 0) return;
    char text[16];
    std::snprintf(text, sizeof text, "%04li", long(WeekOfYear(Toimpaiva)));
    Toimviikko = text;
}

// Sets only the key, the text and the comment mark. Product, price and sum fields keep what they
// held, so start from a cleared row.
void COB1Ostorivi::FromComment(const COB1Kommrivi& comment) {
    Ostolista = comment.Lista;
    Ostorivi = comment.Rivi;
    Teksti = comment.Teksti;
    Kommenttirivi = true;
}

// The caller owns the returned object and must delete it. Kommenttirivi is not checked, so an
// ordinary row is converted as well, losing everything but its key and text.
COB1Kommrivi* COB1Ostorivi::ToComment() const {
    auto* comment = new COB1Kommrivi;
    comment->Lista = Ostolista;
    comment->Rivi = Ostorivi;
    comment->Teksti = Teksti;
    return comment;
}

TDB1AOstorivi::TDB1AOstorivi(TKVL1Database* module, bool open) {
    Finish(module, open, "");
}

// Works on a table the caller supplies and does not open it here.
TDB1AOstorivi::TDB1AOstorivi(legacydb::TTable* table) : TKVL1AFRTable(table) {
    Construct(nullptr, false);
}

// The common end of several constructors. The name is set after Construct and before Open, because
// an open table cannot be renamed; an empty name leaves the one already set.
void TDB1AOstorivi::Finish(TKVL1Database* module, bool open, const std::string& tableName) {
    Construct(module);
    if (!tableName.empty()) KVLTable->SetTableName(tableName);
    if (open && !KVLTable->Active()) Open();
}

// Positions 0 to 20 follow this order and are used as bare numbers in RecordToObject,
// ObjectToRecord, ReadRec and WriteRec. A change here has to be made in all four.
void TDB1AOstorivi::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Ostolista", vcl::ftFloat);
    f.Add("Ostorivi", vcl::ftSmallint);
    f.Add("TuoteID", vcl::ftFloat);
    f.Add("Tilauspaiva", vcl::ftDate);
    f.Add("Ryhma", vcl::ftString, 4);
    f.Add("Tuotenumero", vcl::ftString, 24);
    f.Add("Tuotenimi", vcl::ftString, 24);
    f.Add("Maara", vcl::ftFloat);
    f.Add("Yksikko", vcl::ftString, 4);
    f.Add("Hinta", vcl::ftFloat);
    f.Add("Alennus", vcl::ftString, 5);
    f.Add("Kptili", vcl::ftFloat);
    f.Add("Kpalvtili", vcl::ftFloat);
    f.Add("Alvkoodi", vcl::ftSmallint);
    f.Add("Sisalvpros", vcl::ftSmallint);
    f.Add("Hyvalvpros", vcl::ftSmallint);
    f.Add("Kerroin", vcl::ftFloat);
    f.Add("ToimID", vcl::ftFloat);
    f.Add("Toimpaiva", vcl::ftDate);
    // The column names contain a space although the object's fields do not, so a lookup by name
    // must use "Luku 1" and "Luku 2".
    f.Add("Luku 1", vcl::ftFloat);
    f.Add("Luku 2", vcl::ftFloat);
    auto& i = KVLTable->IndexDefs();
    // A row number can occur only once within a list; posting a second row with the same pair
    // fails.
    i.Add("KVLTableIndex1", "Ostolista;Ostorivi", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    i.Add("idxTuoteid", "TuoteID", vcl::TIndexOptions{vcl::ixCaseInsensitive});
}

void TDB1AOstorivi::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Ostolista;Ostorivi";
    entityCaption_ = "Ostorivi";
    tableBaseName_ = "Ostorivi";
    // The two product columns are defined with 24 characters and take the configured lengths only
    // when the alias is used.
    if (useAlias) {
        SetDefSize("Tuotenumero", ProductNumberLength);
        SetDefSize("Tuotenimi", ProductNameLength);
        KVLTable->SetDatabaseName(SalesAlias);
    }
}

void TDB1AOstorivi::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Ostorivi&>(*object);
    o.Ostolista = Field(0)->AsInteger();
    o.Ostorivi = int16_t(Field(1)->AsInteger());
    o.TuoteID = Field(2)->AsInteger();
    o.Tilauspaiva = GetDay(3);
    o.Ryhma = Field(4)->AsString();
    o.Tuotenumero = Field(5)->AsString();
    o.Tuotenimi = Field(6)->AsString();
    o.Maara = Field(7)->AsFloat();
    o.Yksikko = Field(8)->AsString();
    o.Hinta = Field(9)->AsFloat();
    o.Alennus = Field(10)->AsString();
    o.Kptili = Field(11)->AsInteger();
    o.Kpalvtili = Field(12)->AsInteger();
    o.Alvkoodi = int16_t(Field(13)->AsInteger());
    // The table keeps both percentages as whole tenths: a stored 255 becomes 25.5 in the object.
    o.Sisalvpros = Field(14)->AsInteger() * 0.1;
    o.Hyvalvpros = Field(15)->AsInteger() * 0.1;
    o.Kerroin = Field(16)->AsFloat();
    o.ToimID = Field(17)->AsInteger();
    o.Toimpaiva = GetDay(18);
    o.Luku1 = Field(19)->AsFloat();
    o.Luku2 = Field(20)->AsFloat();
}

void TDB1AOstorivi::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Ostorivi&>(*object);
    Field(0)->SetAsInteger(o.Ostolista);
    Field(1)->SetAsInteger(o.Ostorivi);
    Field(2)->SetAsInteger(o.TuoteID);
    SetDay(3, o.Tilauspaiva);
    SetText(4, o.Ryhma);
    SetText(5, o.Tuotenumero);
    SetText(6, o.Tuotenimi);
    Field(7)->SetAsFloat(o.Maara);
    SetText(8, o.Yksikko);
    Field(9)->SetAsFloat(o.Hinta);
    SetText(10, o.Alennus);
    Field(11)->SetAsInteger(o.Kptili);
    Field(12)->SetAsInteger(o.Kpalvtili);
    Field(13)->SetAsInteger(o.Alvkoodi);
    // Back to tenths for the smallint column. Further decimals are cut, not rounded, so both 25.5
    // and 25.57 are stored as 255.
    Field(14)->SetAsInteger(int16_t(std::trunc(o.Sisalvpros * 10)));
    Field(15)->SetAsInteger(int16_t(std::trunc(o.Hyvalvpros * 10)));
    Field(16)->SetAsFloat(o.Kerroin);
    Field(17)->SetAsInteger(o.ToimID);
    SetDay(18, o.Toimpaiva);
    Field(19)->SetAsFloat(o.Luku1);
    Field(20)->SetAsFloat(o.Luku2);
}

// Copies the current row into a fixed-size record and returns 0, or 1 on any exception, when the
// record may be only partly filled. An editFlag of 1 first puts the row into edit state, ready for
// WriteRec with a nonzero mode. The percentages stay in tenths here, unlike in the object.
int TDB1AOstorivi::ReadRec(OstoriviRecord& r, int editFlag) {
    try {
        if (editFlag == 1) KVLTable->Edit();
        r.Ostolista = Field(0)->AsInteger();
        r.Ostorivi = int16_t(Field(1)->AsInteger());
        r.TuoteID = Field(2)->AsInteger();
        r.Tilauspaiva = GetDay(3);
        PackText(r.Ryhma, sizeof r.Ryhma, Field(4)->AsString());
        PackText(r.Tuotenumero, sizeof r.Tuotenumero, Field(5)->AsString());
        PackText(r.Tuotenimi, sizeof r.Tuotenimi, Field(6)->AsString());
        r.Maara = Field(7)->AsFloat();
        PackText(r.Yksikko, sizeof r.Yksikko, Field(8)->AsString());
        r.Hinta = Field(9)->AsFloat();
        PackText(r.Alennus, sizeof r.Alennus, Field(10)->AsString());
        r.Kptili = Field(11)->AsInteger();
        r.Kpalvtili = Field(12)->AsInteger();
        r.Alvkoodi = int16_t(Field(13)->AsInteger());
        r.Sisalvpros = int16_t(Field(14)->AsInteger());
        r.Hyvalvpros = int16_t(Field(15)->AsInteger());
        r.Kerroin = Field(16)->AsFloat();
        r.ToimID = Field(17)->AsInteger();
        r.Toimpaiva = GetDay(18);
        r.Luku1 = Field(19)->AsFloat();
        r.Luku2 = Field(20)->AsFloat();
        return 0;
    } catch (...) {
        return 1;
    }
}

// Mode 0 appends a new row and posts it. Mode 3 fills the fields and leaves posting to the caller.
// Other modes fill and post a row that must already be in edit state. Errors come back as 1, not
// as exceptions.
int TDB1AOstorivi::WriteRec(const OstoriviRecord& r, int mode) {
    try {
        if (mode == 0) KVLTable->Append();
        Field(0)->SetAsInteger(r.Ostolista);
        Field(1)->SetAsInteger(r.Ostorivi);
        Field(2)->SetAsInteger(r.TuoteID);
        SetDay(3, r.Tilauspaiva);
        SetText(4, UnpackText(r.Ryhma, sizeof r.Ryhma));
        SetText(5, UnpackText(r.Tuotenumero, sizeof r.Tuotenumero));
        SetText(6, UnpackText(r.Tuotenimi, sizeof r.Tuotenimi));
        Field(7)->SetAsFloat(r.Maara);
        SetText(8, UnpackText(r.Yksikko, sizeof r.Yksikko));
        Field(9)->SetAsFloat(r.Hinta);
        SetText(10, UnpackText(r.Alennus, sizeof r.Alennus));
        Field(11)->SetAsInteger(r.Kptili);
        Field(12)->SetAsInteger(r.Kpalvtili);
        Field(13)->SetAsInteger(r.Alvkoodi);
        Field(14)->SetAsInteger(r.Sisalvpros);
        Field(15)->SetAsInteger(r.Hyvalvpros);
        Field(16)->SetAsFloat(r.Kerroin);
        Field(17)->SetAsInteger(r.ToimID);
        SetDay(18, r.Toimpaiva);
        Field(19)->SetAsFloat(r.Luku1);
        Field(20)->SetAsFloat(r.Luku2);
        if (mode != 3) KVLTable->Post();
        return 0;
    } catch (...) {
        // A new row that could not be posted goes; an existing row is never deleted here.
        if (mode == 0) {
            // Cancel can throw as well; catching that here lets the caller still get the return
            // value 1.
            try {
                if (KVLTable->State() == vcl::dsInsert) KVLTable->Cancel();
            } catch (...) {
            }
        }
        return 1;
    }
}

// Same layout, key and row object as the order rows, kept in the table Sapeihin.
TDB1ASapeihin::TDB1ASapeihin(TKVL1Database* module, bool open) : TDB1AOstorivi(0) {
    Finish(module, open, "Sapeihin");
}

TDB1ATilatriv::TDB1ATilatriv(TKVL1Database* module, bool open) : TDB1AOstorivi(0) {
    Finish(module, open, "Tilatriv");
}

TDB1AOstokomm::TDB1AOstokomm(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

// The text column holds 80 characters. The key has the same shape as that of the order rows, which
// is why FromComment and ToComment can carry it over unchanged.
void TDB1AOstokomm::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Lista", vcl::ftFloat);
    f.Add("Rivi", vcl::ftSmallint);
    f.Add("Teksti", vcl::ftString, 80);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Lista;Rivi",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AOstokomm::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Lista;Rivi";
    entityCaption_ = "Ostokommenttirivi";
    tableBaseName_ = "OSKORIVI";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

// Expects a COB1Kommrivi, not a COB1Ostorivi; passing an order row makes the cast throw. Use
// ToComment first when saving a comment held as a row.
void TDB1AOstokomm::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kommrivi&>(*object);
    o.Lista = Field(0)->AsInteger();
    o.Rivi = int16_t(Field(1)->AsInteger());
    o.Teksti = Field(2)->AsString();
}

void TDB1AOstokomm::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kommrivi&>(*object);
    Field(0)->SetAsInteger(o.Lista);
    Field(1)->SetAsInteger(o.Rivi);
    SetText(2, o.Teksti);
}

// Builds its fields between Construct and Open, since they need the definitions and cannot be
// added once the table is open. For that reason it does not use Finish, which would open the table
// too early.
TDV1AOstorivi::TDV1AOstorivi(TKVL1Database* module, bool open) : TDB1AOstorivi(0) {
    Construct(module);
    auto& defs = KVLTable->FieldDefs();
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable);
    KVLTable->FieldByName("Tuotenumero")->SetSize(ProductNumberLength);
    KVLTable->FieldByName("Tuotenimi")->SetSize(ProductNameLength);
    // The cast is unchecked and relies on Maara being defined as ftFloat, as Hinta is below.
    // Quantities show two decimals, while the price format follows PurchasePriceDecimals.
    static_cast<vcl::TFloatField*>(KVLTable->FieldByName("Maara"))->DisplayFormat = "0.00";
    static_cast<vcl::TFloatField*>(KVLTable->FieldByName("Hinta"))->DisplayFormat =
        DecimalFormat(PurchasePriceDecimals);
    if (open && !KVLTable->Active()) Open();
}
