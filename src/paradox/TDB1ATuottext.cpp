/*
 * Carries a product's text lines and suppliers between legacy tables and plain objects. The frame
 * constructors go through Construct, which has DefineTable list the columns and then InitNames set
 * the key, caption, table name and alias. RecordToObject and ObjectToRecord copy by column
 * position, so their indexes have to follow the order in DefineTable. The supplier list builds on
 * the supplier frame: it creates field objects and two lookups before opening, and owns the party
 * details those lookups read, which fixes the order of opening and closing.
 */
#include "paradox/TDB1ATuottext.h"

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/TKVL1Database.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

void COB1Tuottext::Clear() {
    TuoteID = 0;
    LajiID = 0;
    RiviID = 1;
    Teksti.clear();
}

// A null source leaves the object as it was. A source of another class makes the reference cast
// throw std::bad_cast before any member has changed.
void COB1Tuottext::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Tuottext&>(*source);
    TuoteID = s.TuoteID;
    LajiID = s.LajiID;
    RiviID = s.RiviID;
    Teksti = s.Teksti;
}

void COB1Tuottoim::Clear() {
    TuoteID = ToimittajaID = 0;
    Tuotenumero.clear();
    Tuotenimi.clear();
    Hinta = Kerroin = 0;
    Sija = 0;
    Toimittaja.clear();
    Osasto.clear();
}

void COB1Tuottoim::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Tuottoim&>(*source);
    TuoteID = s.TuoteID;
    ToimittajaID = s.ToimittajaID;
    Tuotenumero = s.Tuotenumero;
    Tuotenimi = s.Tuotenimi;
    Hinta = s.Hinta;
    Kerroin = s.Kerroin;
    Sija = s.Sija;
    Toimittaja = s.Toimittaja;
    Osasto = s.Osasto;
}

// Construct is called here rather than in the base constructor because it calls DefineTable and
// InitNames virtually, and those reach this class only once the base part is built.
TDB1ATuottext::TDB1ATuottext(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDB1ATuottext::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("TuoteID", vcl::ftFloat);
    f.Add("LajiID", vcl::ftSmallint);
    f.Add("RiviID", vcl::ftSmallint);
    f.Add("Teksti", vcl::ftString, 70);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "TuoteID;LajiID;RiviID",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1ATuottext::InitNames(bool useAlias) {
    // The base version empties the names and the key list, so it has to run before they are
    // filled.
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "TuoteID;LajiID;RiviID";
    entityCaption_ = "Tuoteteksti";
    tableBaseName_ = "TUOTTEXT";
    if (useAlias) KVLTable->SetDatabaseName(StockAlias);
}

void TDB1ATuottext::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tuottext&>(*object);
    // The id column is a float, but a double holds every 32-bit whole number exactly, so the id
    // survives the round trip.
    o.TuoteID = Field(0)->AsInteger();
    o.LajiID = int16_t(Field(1)->AsInteger());
    o.RiviID = int16_t(Field(2)->AsInteger());
    o.Teksti = Field(3)->AsString();
}

// The table must already be in insert or edit state; AppendFromObject and UpdateFromObject see to
// that and post afterwards.
void TDB1ATuottext::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tuottext&>(*object);
    Field(0)->SetAsInteger(o.TuoteID);
    Field(1)->SetAsInteger(o.LajiID);
    Field(2)->SetAsInteger(o.RiviID);
    // SetText cuts to the field's size, so of an 80-character line a 70-character column keeps the
    // first 70.
    SetText(3, o.Teksti);
}

TDB1ATuottoim::TDB1ATuottoim(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDB1ATuottoim::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("TuoteID", vcl::ftFloat);
    f.Add("ToimittajaID", vcl::ftFloat);
    f.Add("Tuotenumero", vcl::ftString, 24);
    f.Add("Tuotenimi", vcl::ftString, 24);
    f.Add("Hinta", vcl::ftFloat);
    f.Add("Kerroin", vcl::ftFloat);
    f.Add("Sija", vcl::ftSmallint);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "TuoteID;ToimittajaID",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1ATuottoim::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "TuoteID;ToimittajaID";
    entityCaption_ = "Tuotteen toimittaja";
    tableBaseName_ = "TUOTTOIM";
    if (useAlias) {
        // Replaces the width 24 given in DefineTable. The definitions must exist by now, which
        // holds because Construct runs DefineTable first.
        SetDefSize("Tuotenumero", ProductNumberLength);
        SetDefSize("Tuotenimi", ProductNameLength);
        KVLTable->SetDatabaseName(StockAlias);
    }
}

void TDB1ATuottoim::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tuottoim&>(*object);
    o.TuoteID = Field(0)->AsInteger();
    o.ToimittajaID = Field(1)->AsInteger();
    o.Tuotenumero = Field(2)->AsString();
    o.Tuotenimi = Field(3)->AsString();
    o.Hinta = Field(4)->AsFloat();
    o.Kerroin = Field(5)->AsFloat();
    o.Sija = int16_t(Field(6)->AsInteger());
}

void TDB1ATuottoim::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tuottoim&>(*object);
    Field(0)->SetAsInteger(o.TuoteID);
    Field(1)->SetAsInteger(o.ToimittajaID);
    SetText(2, o.Tuotenumero);
    SetText(3, o.Tuotenimi);
    Field(4)->SetAsFloat(o.Hinta);
    Field(5)->SetAsFloat(o.Kerroin);
    Field(6)->SetAsInteger(o.Sija);
}

// The base is told not to open, because fields and lookups must be in place before the table
// opens. The Open at the end is this class's own, which brings in the party details too.
TDV1ATuottoim::TDV1ATuottoim(TKVL1Database* module, bool open)
    : TDB1ATuottoim(module, false), DB3SidosdetTuottoim(std::make_unique<TDB3Sidosdet>(nullptr)) {
    auto& defs = KVLTable->FieldDefs();
    // Once a dataset has field objects of its own, VCL adds no default ones at opening, so the
    // stored columns are created here along with the lookups.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable);
    // The casts rely on Hinta and Kerroin being ftFloat in DefineTable; another column type there
    // would make them invalid.
    static_cast<vcl::TFloatField*>(KVLTable->FieldByName("Hinta"))->DisplayFormat =
        PurchasePriceDecimals != 2 ? DecimalFormat(PurchasePriceDecimals) : "0.00";
    static_cast<vcl::TFloatField*>(KVLTable->FieldByName("Kerroin"))->DisplayFormat = "0.00000";
    const struct {
        const char* name;
        const char* result;
    } lookups[] = {{"Toimittaja", "NIMI"}, {"Osasto", "NIMI2"}};
    for (const auto& lookup : lookups) {
        // The table owns the field, so nothing is deleted here. The lookups are added after the
        // seven stored columns, which keeps indexes 0 to 6 valid for RecordToObject.
        auto* field = new vcl::TStringField(KVLTable);
        field->SetFieldName(lookup.name);
        field->SetSize(30);
        field->SetLookup(true);
        field->LookupDataSet = DB3SidosdetTuottoim->KVLTable.get();
        field->KeyFields = "ToimittajaID";
        field->LookupKeyFields = "SIDOSID";
        field->LookupResultField = lookup.result;
        field->SetDataSet(KVLTable);
    }
    if (open && !KVLTable->Active()) Open();
}

TDV1ATuottoim::~TDV1ATuottoim() {
    // The lookup fields point at the party details; the suppliers go first.
    if (KVLTable != nullptr && KVLTable->Active()) {
        // Has to be done in this body: the party details member is destroyed right after it,
        // before the base destructor gets to close the table.
        try {
            KVLTable->Close();
        } catch (const std::exception&) {
            // Nothing is kept of a table that fails to close.
        }
    }
}

// Calling it again is harmless, as open tables are left alone. If the supplier table fails to
// open, the exception leaves before the party details are touched.
void TDV1ATuottoim::Open() {
    TDB1ATuottoim::Open();
    if (!DB3SidosdetTuottoim->KVLTable->Active()) {
        DB3SidosdetTuottoim->OpenIfClosed();
        // The rows already fetched looked their suppliers up in a closed table.
        KVLTable->Refresh();
    }
}
