/*
 * Moves voucher posting rows between a table of five numeric columns and an in-memory row object.
 * RecordToObject and ObjectToRecord go by column position, so both depend on the order in which
 * DefineTable declares the columns. Voucher and account number together form the unique key. The
 * display variant builds its fields by hand and adds one that fetches the account name from a
 * second table, which it owns; that link fixes the order in which the two are created, opened and
 * closed.
 */
#include "paradox/TDB1ATilirivi.h"

#include "common/Ckvl4struc.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"
#include "platform/vcl/TStringField.h"

namespace {
constexpr const char* kTiliriviTable = "Tilirivi";
}

void COB1Tilirivi::Clear() {
    Tosite = Tilino = 0;
    Debet = Kredit = 0;
    MuutosID = 0;
    Teksti.clear();
}

void COB1Tilirivi::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Tilirivi&>(*source);
    Tosite = s.Tosite;
    Tilino = s.Tilino;
    Debet = s.Debet;
    Kredit = s.Kredit;
    MuutosID = s.MuutosID;
    Teksti = s.Teksti;
}

TDB1ATilirivi::TDB1ATilirivi(TKVL1Database* module) {
    Construct(module);
    KVLTable->SetTableName(kTiliriviTable);
}

TDB1ATilirivi::TDB1ATilirivi(TKVL1Database* module, bool open, const std::string& tableName) {
    Construct(module);
    SetTableName(tableName);
    if (open && !KVLTable->Active()) TKVL1AFRTable::Open();
}

void TDB1ATilirivi::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Tosite", vcl::ftFloat);
    f.Add("Tilino", vcl::ftFloat);
    f.Add("Debet", vcl::ftFloat);
    f.Add("Kredit", vcl::ftFloat);
    f.Add("MuutosID", vcl::ftFloat);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Tosite;Tilino",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1ATilirivi::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Tosite;Tilino";
    entityCaption_ = "Tiliöinti";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

// Teksti has no column, so an object reused for another record keeps its earlier text until Clear.
void TDB1ATilirivi::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tilirivi&>(*object);
    o.Tosite = Field(0)->AsInteger();
    o.Tilino = Field(1)->AsInteger();
    o.Debet = Field(2)->AsFloat();
    o.Kredit = Field(3)->AsFloat();
    o.MuutosID = Field(4)->AsInteger();
}

void TDB1ATilirivi::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tilirivi&>(*object);
    Field(0)->SetAsInteger(o.Tosite);
    Field(1)->SetAsInteger(o.Tilino);
    Field(2)->SetAsFloat(o.Debet);
    Field(3)->SetAsFloat(o.Kredit);
    Field(4)->SetAsInteger(o.MuutosID);
}

// The base is built with its int constructor, which does nothing, so Construct is called once,
// here, after DB3Kptili1 exists.
TDV1ATilirivi::TDV1ATilirivi(TKVL1Database* module)
    : TDB1ATilirivi(0), DB3Kptili1(std::make_unique<TDB3Kptili>(nullptr)) {
    Construct(module);
    KVLTable->SetTableName(kTiliriviTable);
    auto& defs = KVLTable->FieldDefs();
    // In VCL a dataset with fields made by hand creates none by itself, so without this loop the
    // lookup field would be the sole column.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable);
    for (const char* name : {"Debet", "Kredit"})
        static_cast<vcl::TFloatField*>(KVLTable->FieldByName(name))->DisplayFormat = "0.00";
    auto* name = new vcl::TStringField(KVLTable);
    name->SetFieldName("Tilinimi");
    name->SetSize(35);
    name->SetDisplayWidth(35);
    name->SetLookup(true);
    name->LookupDataSet = DB3Kptili1->KVLTable.get();
    name->KeyFields = "Tilino";
    name->LookupKeyFields = "TILINO";
    name->LookupResultField = "TILINIMI";
    name->SetDataSet(KVLTable);
}

// Derived members are destroyed before those of the base, so the close has to happen here, while
// DB3Kptili1 still exists. An exception leaving the destructor would end the program.
TDV1ATilirivi::~TDV1ATilirivi() {
    // The lookup field points at the accounts table; the posting rows go first.
    if (KVLTable != nullptr && KVLTable->Active()) {
        try {
            KVLTable->Close();
        } catch (const std::exception&) {
            // Nothing is kept of a table that fails to close.
        }
    }
}

void TDV1ATilirivi::Open() {
    TKVL1AFRTable::Open();
    if (!DB3Kptili1->KVLTable->Active()) {
        DB3Kptili1->OpenIfClosed();
        // The rows already fetched looked their accounts up in a closed table.
        KVLTable->Refresh();
    }
}
