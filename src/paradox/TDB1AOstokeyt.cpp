/*
 * Maps the short rows of the purchase phase tables between database records and plain objects, and
 * builds the view that lists them. The frame defines one layout, and RecordToObject and
 * ObjectToRecord address its columns by position, so the three must change together. The view owns
 * two further frames, for order headers and order rows. Headers feed lookup columns matched on the
 * list number, and the rows follow the phase table's cursor as a detail table. Fields, links and
 * event handlers are built in the constructor, before Open is called.
 */
#include "paradox/TDB1AOstokeyt.h"

#include <cmath>

#include "common/Ckvl4struc.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TFields.h"
#include "platform/vcl/TIndexDefs.h"
#include "platform/vcl/TStringField.h"

namespace {
constexpr const char* kOstokeytTable = "Ostovelk";
}

// Matches exact codes only: 200 gives OSTOVELK, while 201 falls through to the empty string.
// Callers have to test for that before using the result as a table name.
std::string PurchasePhaseTable(int state) {
    switch (state) {
        case kPurchaseAwaitingDelivery:
            return "ODOTATOI";
        case kPurchaseBackorder:
            return "OSJALKTO";
        case kPurchaseAwaitingInvoice:
            return "OSTOLASK";
        case kPurchaseProcessed:
            return "OSTOKAST";
        case kPurchasePayable:
            return "OSTOVELK";
        case kPurchasePaid:
            return "OSTOMAKS";
        default:
            return "";
    }
}

void COB1Ostokeyt::Clear() {
    OstotilaID = Tilapaiva = Lista = Lahete = 0;
    Lasku.clear();
    ToimittajaID = ToimitusID = 0;
    Toimittaja.clear();
    Toimitus.clear();
    Laskupaiva = 0;
    Laskusumma = 0;
    Laskulaji = Laskutyyppi = 0;
    Toimittajanum = Toimitusnum = 0;
    Pankkiviite.clear();
    Sisainenlasku = 0;
    Toiminta = 0;
}

// A null source leaves this object unchanged. A source of another class makes the reference cast
// throw std::bad_cast before any field is copied.
void COB1Ostokeyt::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Ostokeyt&>(*source);
    OstotilaID = s.OstotilaID;
    Tilapaiva = s.Tilapaiva;
    Lista = s.Lista;
    Lahete = s.Lahete;
    Lasku = s.Lasku;
    ToimittajaID = s.ToimittajaID;
    ToimitusID = s.ToimitusID;
    Toimittaja = s.Toimittaja;
    Toimitus = s.Toimitus;
    Laskupaiva = s.Laskupaiva;
    Laskusumma = s.Laskusumma;
    Laskulaji = s.Laskulaji;
    Laskutyyppi = s.Laskutyyppi;
    Toimittajanum = s.Toimittajanum;
    Toimitusnum = s.Toimitusnum;
    Pankkiviite = s.Pankkiviite;
    Sisainenlasku = s.Sisainenlasku;
    Toiminta = s.Toiminta;
}

TDB1AOstokeyt::TDB1AOstokeyt(TKVL1Database* module) {
    Construct(module);
    KVLTable->SetTableName(kOstokeytTable);
}

// The phase table's name is set before opening, since an open table cannot take another name.
TDB1AOstokeyt::TDB1AOstokeyt(TKVL1Database* module, bool open, const std::string& tableName) {
    Construct(module);
    SetTableName(tableName);
    if (open && !KVLTable->Active()) TKVL1AFRTable::Open();
}

// The order of these definitions fixes the positions 0 to 17 used by RecordToObject,
// ObjectToRecord and HasFlag200. A column inserted in the middle shifts the ones after it, and
// those numbers have to follow.
void TDB1AOstokeyt::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("OstotilaID", vcl::ftFloat);
    f.Add("Tilapaiva", vcl::ftDate);
    f.Add("Lista", vcl::ftFloat);
    f.Add("Lahete", vcl::ftFloat);
    f.Add("Lasku", vcl::ftString, 12);
    f.Add("ToimittajaID", vcl::ftFloat);
    f.Add("ToimitusID", vcl::ftFloat);
    f.Add("Toimittaja", vcl::ftString, 30);
    f.Add("Toimitus", vcl::ftString, 30);
    f.Add("Laskupaiva", vcl::ftDate);
    f.Add("Laskusumma", vcl::ftFloat);
    f.Add("Laskulaji", vcl::ftSmallint);
    f.Add("Laskutyyppi", vcl::ftSmallint);
    f.Add("Toimittajanum", vcl::ftFloat);
    f.Add("Toimitusnum", vcl::ftFloat);
    f.Add("Pankkiviite", vcl::ftString, 20);
    f.Add("Sisainenlasku", vcl::ftFloat);
    f.Add("Toiminta", vcl::ftSmallint);
    auto& i = KVLTable->IndexDefs();
    // The unique key has three parts, so the same Lista can stand in one table more than once if
    // its OstotilaID or Tilapaiva differs. LocateObject passes its values in this same order.
    i.Add("KVLTableIndex1", "OstotilaID;Tilapaiva;Lista", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    i.Add("idxTilapaiva", "Tilapaiva", vcl::TIndexOptions{vcl::ixCaseInsensitive});
    i.Add("idxLaskupaiva", "Laskupaiva", vcl::TIndexOptions{vcl::ixCaseInsensitive});
    i.Add("idxLasku", "Lasku", vcl::TIndexOptions{vcl::ixCaseInsensitive});
    i.Add("idxToimittaja", "ToimitusID", vcl::TIndexOptions{vcl::ixCaseInsensitive});
}

// The base runs first and this class then sets its own key and caption. The database name is set
// only when the alias is wanted.
void TDB1AOstokeyt::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "OstotilaID;Tilapaiva;Lista";
    entityCaption_ = "Ostotieto";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

// Number columns defined as ftFloat are read as integers, and dates become whole day numbers
// through GetDay. The object must be a COB1Ostokeyt, otherwise the cast throws.
void TDB1AOstokeyt::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Ostokeyt&>(*object);
    o.OstotilaID = Field(0)->AsInteger();
    o.Tilapaiva = GetDay(1);
    o.Lista = Field(2)->AsInteger();
    o.Lahete = Field(3)->AsInteger();
    o.Lasku = Field(4)->AsString();
    o.ToimittajaID = Field(5)->AsInteger();
    o.ToimitusID = Field(6)->AsInteger();
    o.Toimittaja = Field(7)->AsString();
    o.Toimitus = Field(8)->AsString();
    o.Laskupaiva = GetDay(9);
    o.Laskusumma = Field(10)->AsFloat();
    o.Laskulaji = int16_t(Field(11)->AsInteger());
    o.Laskutyyppi = int16_t(Field(12)->AsInteger());
    o.Toimittajanum = Field(13)->AsInteger();
    o.Toimitusnum = Field(14)->AsInteger();
    o.Pankkiviite = Field(15)->AsString();
    o.Sisainenlasku = Field(16)->AsInteger();
    o.Toiminta = int16_t(Field(17)->AsInteger());
}

// Only fills the fields of the current record. Putting the table into edit or insert state
// beforehand and posting afterwards are left to the caller.
void TDB1AOstokeyt::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Ostokeyt&>(*object);
    Field(0)->SetAsInteger(o.OstotilaID);
    SetDay(1, o.Tilapaiva);
    Field(2)->SetAsInteger(o.Lista);
    Field(3)->SetAsInteger(o.Lahete);
    SetText(4, o.Lasku);
    Field(5)->SetAsInteger(o.ToimittajaID);
    Field(6)->SetAsInteger(o.ToimitusID);
    SetText(7, o.Toimittaja);
    SetText(8, o.Toimitus);
    SetDay(9, o.Laskupaiva);
    Field(10)->SetAsFloat(o.Laskusumma);
    Field(11)->SetAsInteger(o.Laskulaji);
    Field(12)->SetAsInteger(o.Laskutyyppi);
    Field(13)->SetAsInteger(o.Toimittajanum);
    Field(14)->SetAsInteger(o.Toimitusnum);
    SetText(15, o.Pankkiviite);
    Field(16)->SetAsInteger(o.Sisainenlasku);
    Field(17)->SetAsInteger(o.Toiminta);
}

bool TDB1AOstokeyt::LocateObject(const COB1Ostokeyt& row) {
    // Tilapaiva is a date field: its key value is the date (null for day 0), not the day number.
    const vcl::Variant date = row.Tilapaiva == 0 ? vcl::Variant() : vcl::Variant::FromDateTime(row.Tilapaiva);
    const vcl::Variant key[] = {vcl::Variant(row.OstotilaID), date, vcl::Variant(row.Lista)};
    return LocateKey(key, 3);
}

// Tests one bit of Toiminta in the current record, so the cursor must already be on the wanted
// row. A stored 513 (0x201) gives true and 256 (0x100) gives false.
bool TDB1AOstokeyt::HasFlag200() {
    return (Field(17)->AsInteger() & 0x200) != 0;
}

// ---------------------------------------------------------------------------
// The view

TDV1AOstokeyt::TDV1AOstokeyt(TKVL1Database* module, ui::TForm* owner)
    : TDB1AOstokeyt(0),
      DSMaster(std::make_unique<vcl::TDataSource>()),
      DSOstorivi(std::make_unique<vcl::TDataSource>()),
      headers_(std::make_unique<TDB1AOstotila>(module, false)),
      rows_(std::make_unique<TDB1AOstorivi>(module, false)),
      owner_(owner) {
    // Both pointers are set before Construct because InitNames checks rows_ but then works through
    // TBLOstorivi. They only borrow the tables; headers_ and rows_ keep the frames alive.
    TBLOstotila = headers_->KVLTable;
    TBLOstorivi = rows_->KVLTable;
    Construct(module);
    KVLTable->SetTableName(kOstokeytTable);
    BuildFields();
    SetSession(module);
}

TDV1AOstokeyt::~TDV1AOstokeyt() {
    // The rows follow the phase table and the lookups read the headers: close in that order.
    for (legacydb::TTable* table : {TBLOstorivi, KVLTable, TBLOstotila}) {
        // The try stands inside the loop so that one failing table does not keep the others from
        // being closed. An exception leaving a destructor would end the program.
        try {
            if (table->Active()) table->Close();
        } catch (const std::exception&) {
            // Nothing is kept of a table that fails to close.
        }
    }
}

void TDV1AOstokeyt::InitNames(bool useAlias) {
    TDB1AOstokeyt::InitNames(useAlias);
    // rows_ is tested because the row frame is needed below. FindField gives null while the row
    // fields are not yet created, so a call that early changes no widths; the one at the end of
    // BuildFields does.
    if (!useAlias || !rows_) return;
    // The row frame set its definitions to the widths already; the fields follow them.
    if (vcl::TField* number = TBLOstorivi->FindField("Tuotenumero")) number->SetSize(ProductNumberLength);
    if (vcl::TField* name = TBLOstorivi->FindField("Tuotenimi")) name->SetSize(ProductNameLength);
}

namespace {

// Once a dataset has fields of its own, opening it no longer creates the default ones. The stored
// columns therefore have to be created here before lookup or calculated fields are added, and in
// definition order.
void CreateDefinedFields(legacydb::TTable& table) {
    auto& defs = table.FieldDefs();
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(&table);
}

// The cast is unchecked, so the named column must be one defined as ftFloat.
void SetOstokeytNumberFormat(vcl::TDataSet& data, const char* field, const char* format) {
    static_cast<vcl::TFloatField*>(data.FieldByName(field))->DisplayFormat = format;
}

}  // namespace

// Must run while the tables are closed, because fields cannot be added to an open dataset. The
// stored fields come first, then lookups and calculated fields, then the link to the order rows.
void TDV1AOstokeyt::BuildFields() {
    CreateDefinedFields(*KVLTable);
    static_cast<vcl::TDateTimeField*>(KVLTable->FieldByName("Tilapaiva"))->DisplayFormat = "dd/mm/yyyy";
    static_cast<vcl::TDateTimeField*>(KVLTable->FieldByName("Laskupaiva"))->DisplayFormat = "dd/mm/yyyy";
    SetOstokeytNumberFormat(*KVLTable, "Laskusumma", "0.00");

    struct Lookup {
        const char* name;
        const char* result;
        int size;  // 0: a number or date field
    };
    // Each lookup finds the header whose Ostolista equals this row's Lista and shows one of its
    // columns. Toimosasto, for instance, shows the header's Toimittajaosasto.
    for (const Lookup& l : {Lookup{"Tilausnumero", "Tilausnumero", 25},
                            {"Toimosasto", "Toimittajaosasto", 30},
                            {"Vastosasto", "Toimitusosasto", 30},
                            {"Valuutta", "Valuutta", 3}}) {
        auto* field = vcl::AddField<vcl::TStringField>(*KVLTable, l.name, vcl::fkLookup);
        field->SetSize(l.size);
        field->LookupDataSet = TBLOstotila;
        field->KeyFields = "Lista";
        field->LookupKeyFields = "Ostolista";
        field->LookupResultField = l.result;
    }
    // The total and the date need field classes and formats of their own, so they are made outside
    // the string loop but share its key match.
    auto* total = vcl::AddField<vcl::TFloatField>(*KVLTable, "Tilaussumma", vcl::fkLookup);
    total->DisplayFormat = "0.00";
    auto* cashDate = vcl::AddField<vcl::TDateField>(*KVLTable, "Kassapv", vcl::fkLookup);
    cashDate->DisplayFormat = "dd/mm/yyyy";
    for (vcl::TField* field : {static_cast<vcl::TField*>(total), static_cast<vcl::TField*>(cashDate)}) {
        field->LookupDataSet = TBLOstotila;
        field->KeyFields = "Lista";
        field->LookupKeyFields = "Ostolista";
    }
    total->LookupResultField = "Tilausyht";
    cashDate->LookupResultField = "Kassapaiva";
    vcl::AddField<vcl::TIntegerField>(*KVLTable, "Eropaiva", vcl::fkCalculated);
    KVLTable->OnCalcFields = [this](vcl::TDataSet* data) { KVLTableCalcFields(data); };
    KVLTable->AfterScroll = [this](vcl::TDataSet* data) { KVLTableAfterScroll(data); };

    DSMaster->SetDataSet(KVLTable);
    CreateDefinedFields(*TBLOstorivi);
    SetOstokeytNumberFormat(*TBLOstorivi, "Maara", "0.00");
    SetOstokeytNumberFormat(*TBLOstorivi, "Hinta", "0.00");
    vcl::AddField<vcl::TFloatField>(*TBLOstorivi, "Alvpros", vcl::fkCalculated)->DisplayFormat = "0.0";
    TBLOstorivi->OnCalcFields = [](vcl::TDataSet* data) {
        // The row table stores the percentage in tenths, so a stored 255 shows as 25.5.
        data->FieldByName("Alvpros")->SetAsFloat(data->FieldByName("Sisalvpros")->AsInteger() * 0.1);
    };
    // These three settings make the master-detail link: with the phase cursor on Lista 1234,
    // TBLOstorivi holds just the rows whose Ostolista is 1234. The index must begin with the
    // linked column, as the row table's primary key does.
    TBLOstorivi->SetIndexFieldNames("Ostolista");
    TBLOstorivi->SetMasterFields("Lista");
    TBLOstorivi->SetMasterSource(DSMaster.get());
    DSOstorivi->SetDataSet(TBLOstorivi);
    // Comes last because the row fields now exist and can take the product number and name widths.
    InitNames(true);
}

// Truncation drops the time of day, so whole days are compared. With today as day 45010, a phase
// date of 45000 gives -10 and one of 45012 gives 2. A null date counts as day 0 and gives -45010.
void TDV1AOstokeyt::KVLTableCalcFields(vcl::TDataSet* dataSet) {
    vcl::TField* date = dataSet->FieldByName("Tilapaiva");
    const int day = date->IsNull() ? 0 : int(std::trunc(date->AsDateTime()));
    dataSet->FieldByName("Eropaiva")->SetAsInteger(day - int(std::trunc(vcl::Date())));
}

// The message is posted, not sent, so the owner handles it after the scroll has finished. Code
// that disables the controls while looping over the table causes no messages.
void TDV1AOstokeyt::KVLTableAfterScroll(vcl::TDataSet* dataSet) {
    if (NotifyOnScroll && !dataSet->ControlsDisabled()) ui::PostMessage(owner_, ui::kMsgRecordChanged, 0, 0);
}

// Puts the three frames on the same session. The alias is set afterwards, so the header and row
// tables end up on SalesAlias whatever name they had before.
void TDV1AOstokeyt::SetSession(TKVL1Database* module) {
    TKVL1AFRTable::SetSession(module);
    headers_->SetSession(module);
    rows_->SetSession(module);
    TBLOstotila->SetDatabaseName(SalesAlias);
    TBLOstorivi->SetDatabaseName(SalesAlias);
}

// Headers must be open before phase rows are fetched, or the lookup columns have nothing to read.
// The rows come last because they take their range from the phase table's current record. Header
// and row tables already open are left as they are.
void TDV1AOstokeyt::Open() {
    if (!TBLOstotila->Active()) headers_->Open();
    TKVL1AFRTable::Open();
    if (!TBLOstorivi->Active()) rows_->Open();
}
