/*
 * Moves customer prices between ASIAHINT rows and COB1Asiahint objects, and lists one customer's
 * prices joined with product data. The list view works with two datasets on one session: KVLSelect
 * holds the joined list and its cursor, while reads for editing and the writes go through
 * KVLTable. A method that starts from the list therefore first locates the same customer and
 * product in the table. After a write the query is run again and its cursor is put back by product
 * number.
 */
#include "paradox/TDB1AAsiahint.h"

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

void COB1Asiahint::Clear() {
    AsiakasID = TuoteID = 0;
    Hinta = Alennus = 0;
    Alvkoodi = 1;
    Valkoodi = "EUR";
    Valkurssi = 1.0;
    Viimmuutos = 0;
    Ryhmaindex.clear();
    Tuotenumero.clear();
    Tuotenimi.clear();
}

// A null source leaves the object as it was. A source of another class throws std::bad_cast,
// because the cast is to a reference.
void COB1Asiahint::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Asiahint&>(*source);
    AsiakasID = s.AsiakasID;
    TuoteID = s.TuoteID;
    Hinta = s.Hinta;
    Alennus = s.Alennus;
    Alvkoodi = s.Alvkoodi;
    Valkoodi = s.Valkoodi;
    Valkurssi = s.Valkurssi;
    Viimmuutos = s.Viimmuutos;
    Ryhmaindex = s.Ryhmaindex;
    Tuotenumero = s.Tuotenumero;
    Tuotenimi = s.Tuotenimi;
}

// Construct is called here and not left to the base constructor, where a virtual call would not
// yet reach this class's overrides.
TDB1AAsiahint::TDB1AAsiahint(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

// The order of these columns is a contract: RecordToObject and ObjectToRecord address them by
// position, 0 to 7. The unique primary key is what allows only one price per customer and product.
void TDB1AAsiahint::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("AsiakasID", vcl::ftFloat);
    f.Add("TuoteID", vcl::ftFloat);
    f.Add("Hinta", vcl::ftFloat);
    f.Add("Alennus", vcl::ftFloat);
    f.Add("Alvkoodi", vcl::ftSmallint);
    f.Add("Val.kurssi", vcl::ftFloat);
    f.Add("Val.koodi", vcl::ftString, 4);
    f.Add("Viimmuutos", vcl::ftFloat);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "AsiakasID;TuoteID",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AAsiahint::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "AsiakasID;TuoteID";
    entityCaption_ = "Asiakashinta";
    tableBaseName_ = "ASIAHINT";
    if (useAlias) KVLTable->SetDatabaseName(CustomerAlias);
}

// The rate is column 5 and the currency code column 6, the reverse of their order in the class.
// The three product texts have no column here and keep whatever the object held.
void TDB1AAsiahint::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Asiahint&>(*object);
    o.AsiakasID = Field(0)->AsInteger();
    o.TuoteID = Field(1)->AsInteger();
    o.Hinta = Field(2)->AsFloat();
    o.Alennus = Field(3)->AsFloat();
    o.Alvkoodi = int16_t(Field(4)->AsInteger());
    o.Valkurssi = Field(5)->AsFloat();
    o.Valkoodi = Field(6)->AsString();
    o.Viimmuutos = Field(7)->AsInteger();
}

void TDB1AAsiahint::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Asiahint&>(*object);
    Field(0)->SetAsInteger(o.AsiakasID);
    Field(1)->SetAsInteger(o.TuoteID);
    Field(2)->SetAsFloat(o.Hinta);
    Field(3)->SetAsFloat(o.Alennus);
    Field(4)->SetAsInteger(o.Alvkoodi);
    Field(5)->SetAsFloat(o.Valkurssi);
    SetText(6, o.Valkoodi);
    // The stamp goes to the record only; the object's own Viimmuutos stays old until the row is
    // read again.
    Field(7)->SetAsInteger(CurrentUnixSeconds());
}

namespace {

// The values must stand in the order of the key fields, customer first and then product.
bool LocatePrice(TKVL1AFRTable& table, int32_t customer, int32_t product) {
    const vcl::Variant key[] = {vcl::Variant(customer), vcl::Variant(product)};
    return table.LocateKey(key, 2);
}

// A field that is absent or not a float field is passed over, since the cast then gives null.
void SetFormat(legacydb::TQuery& query, const char* field, const std::string& format) {
    if (auto* number = dynamic_cast<vcl::TFloatField*>(query.FindField(field)))
        number->DisplayFormat = format;
}

}  // namespace

// The literal 0 selects the protected int constructor, which does nothing, so Construct runs once,
// from here. With nullptr the public constructor would be chosen and would run Construct as well.
TDV1AAsiahint::TDV1AAsiahint(TKVL1Database* module) : TDB1AAsiahint(0) {
    Construct(module);
    KVLSelect = std::make_unique<legacydb::TQuery>();
    SetSession(module);
}

TDV1AAsiahint::~TDV1AAsiahint() {
    if (KVLSelect && KVLSelect->Active()) KVLSelect->Close();
}

// The base call comes first because the query copies the session name from KVLTable. KVLSelect
// must already exist, which is why the constructor creates it before calling this.
void TDV1AAsiahint::SetSession(TKVL1Database* module) {
    TKVL1AFRTable::SetSession(module);
    KVLSelect->SetSessionName(KVLTable->SessionName());
    KVLSelect->SetDatabaseName(CustomerAlias);
}

int TDV1AAsiahint::Requery(const DO3Asiakas& customer) {
    // The stock alias is the one outside text that reaches the statement.
    if (!legacydb::TLegacyConfig::IsValidAliasName(StockAlias)) {
        ShowError(
            0, "Varaston aliaksen nimessä saa olla vain kirjaimia, numeroita ja alaviivoja: " + StockAlias);
        return 1;
    }
    if (KVLSelect->Active()) KVLSelect->Close();
    auto& sql = KVLSelect->SQL();
    sql.Clear();
    sql.Add(
        "SELECT Asiahint.AsiakasID,Asiahint.TuoteID,Asiahint.Hinta,Asiahint.Alennus,Tuotteet.Ryhmaindex,"
        "Tuotteet.Tuotenumero,Tuotteet.Tuotenimi");
    // ASIAHINT.DB is found through the query's own database, the customer alias. The product table
    // lies elsewhere and names its alias in the text: with StockAlias VARASTO it becomes
    // ":VARASTO:TUOTTEET.DB".
    sql.Add("FROM ASIAHINT.DB Asiahint, \":" + StockAlias + ":TUOTTEET.DB\" Tuotteet");
    sql.Add("WHERE  Asiahint.AsiakasID = " + std::to_string(customer.RecordId));
    sql.Add("AND Asiahint.TuoteID = Tuotteet.TuoteID");
    sql.Add("ORDER BY Tuotteet.Tuotenumero");
    KVLSelect->Open();
    // The formats are set again after every Open, because the query's fields are made anew when it
    // opens.
    SetFormat(*KVLSelect, "Hinta", DecimalFormat(SalesPriceDecimals));
    SetFormat(*KVLSelect, "Alennus", "0.00");
    return 0;
}

bool TDV1AAsiahint::LocateInSelect(const std::string& field, const std::string& text, int mode) {
    vcl::TLocateOptions options{vcl::loCaseInsensitive};
    if (mode == 5) options = vcl::TLocateOptions{vcl::loCaseInsensitive, vcl::loPartialKey};
    return KVLSelect->Locate(field, vcl::Variant(text), options);
}

int TDV1AAsiahint::ReadSelected(COB1Asiahint* price, int mode) {
    if (!LocatePrice(*this, KVLSelect->FieldByName("AsiakasID")->AsInteger(),
                     KVLSelect->FieldByName("TuoteID")->AsInteger()))
        return 1;
    // Mode 2 only reads; another mode also puts the row into edit, which the caller then has to
    // finish or cancel.
    const int result = mode == 2 ? ReadCurrent(price) : EditAndRead(price);
    if (result == 0) {
        // These texts exist only in the joined list, so they are copied from its current row, and
        // only after a successful read.
        price->Ryhmaindex = KVLSelect->FieldByName("Ryhmaindex")->AsString();
        price->Tuotenumero = KVLSelect->FieldByName("Tuotenumero")->AsString();
        price->Tuotenimi = KVLSelect->FieldByName("Tuotenimi")->AsString();
    }
    return result;
}

// If Requery refuses the alias the cursor is not moved. Mode 5 accepts a beginning, so when the
// exact number is no longer listed, "12" may land on "120".
void TDV1AAsiahint::Relist(const COB1Asiahint* price, const DO3Asiakas& customer) {
    if (Requery(customer) == 0) LocateInSelect("TUOTENUMERO", price->Tuotenumero, 5);
}

int TDV1AAsiahint::AddPrice(COB1Asiahint* price, const DO3Asiakas& customer) {
    const int result = AppendFromObject(price);
    if (result == 0) Relist(price, customer);
    return result;
}

int TDV1AAsiahint::UpdatePrice(COB1Asiahint* price, const DO3Asiakas& customer) {
    if (!LocatePrice(*this, price->AsiakasID, price->TuoteID)) return 1;
    const int result = UpdateFromObject(price, true);
    // The failed write's result is what the caller gets; an exception from the cancel is swallowed
    // so that it cannot replace it.
    if (result != 0) {
        try {
            if (KVLTable->State() == vcl::dsEdit) KVLTable->Cancel();
        } catch (...) {
        }
        return result;
    }
    Relist(price, customer);
    return 0;
}

int TDV1AAsiahint::DeletePrice(COB1Asiahint* price, const DO3Asiakas& customer) {
    if (!LocatePrice(*this, KVLSelect->FieldByName("AsiakasID")->AsInteger(),
                     KVLSelect->FieldByName("TuoteID")->AsInteger()))
        return 1;
    const int result = DeleteCurrent();
    // The list is run again even when the delete failed. The object serves only to place the
    // cursor afterwards.
    Relist(price, customer);
    return result;
}

CDAO1Asiahint::CDAO1Asiahint(TKVL1Database* module) {
    CreateOn(module);
}

COB1Asiahint* CDAO1Asiahint::FindPrice(int32_t customerId, int32_t productId) {
    try {
        // A private frame is used, so no other frame's cursor or edit is disturbed. It is created
        // unopened, to let the table name be set before the table opens.
        TDB1AAsiahint prices(DataModule(), false);
        prices.KVLTable->SetTableName(prices.TableBaseName());
        prices.KVLTable->Open();
        if (!LocatePrice(prices, customerId, productId)) return nullptr;
        return static_cast<COB1Asiahint*>(prices.ReadToObject());
    } catch (...) {
        // A failure looks the same to the caller as a product without an agreed price.
        return nullptr;
    }
}
