/*
 * Stores recipes and their components, and keeps a joined list of each for display. The TDB1A
 * classes map objects to table rows by column position; the TDV1A classes add a query, KVLSelect,
 * that joins those rows with the product table. The list only shows and selects: a read or delete
 * takes the key under the list's cursor, finds the row in the base table and works there. After a
 * successful change the query is run again and the cursor is put back by product number, since a
 * new result set loses the old position. A component list belongs to one recipe, which the caller
 * passes in each time.
 */
#include "paradox/TDB1AReseptit.h"

#include <cmath>

#include "common/Ckvl4struc.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

void COB1Reseptit::Clear() {
    TuoteID = 0;
    Omakustannushinta = Katepros = Hintaeialv = 0;
    Restoim = 0;
    Viimmuutos = 0;
    Ryhmaindex.clear();
    Tuotenumero.clear();
    Tuotenimi.clear();
}

// Copies the product texts along with the stored columns, so a copy can be shown without another
// lookup. Null changes nothing, and a source of another type throws std::bad_cast.
void COB1Reseptit::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Reseptit&>(*source);
    TuoteID = s.TuoteID;
    Omakustannushinta = s.Omakustannushinta;
    Katepros = s.Katepros;
    Hintaeialv = s.Hintaeialv;
    Restoim = s.Restoim;
    Viimmuutos = s.Viimmuutos;
    Ryhmaindex = s.Ryhmaindex;
    Tuotenumero = s.Tuotenumero;
    Tuotenimi = s.Tuotenimi;
}

// Resets the product texts too; RecordToObject does not touch them, so they would otherwise
// survive from the previous component.
void COB1Resetuot::Clear() {
    ReseptiID = TuoteID = 0;
    Maara = Hintaeialv = 0;
    Kaythinta = 0;
    Ryhmaindex.clear();
    Tuotenumero.clear();
    Tuotenimi.clear();
}

void COB1Resetuot::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Resetuot&>(*source);
    ReseptiID = s.ReseptiID;
    TuoteID = s.TuoteID;
    Maara = s.Maara;
    Hintaeialv = s.Hintaeialv;
    Kaythinta = s.Kaythinta;
    Ryhmaindex = s.Ryhmaindex;
    Tuotenumero = s.Tuotenumero;
    Tuotenimi = s.Tuotenimi;
}

TDB1AReseptit::TDB1AReseptit(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDB1AReseptit::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("TuoteID", vcl::ftFloat);
    f.Add("Omakustannushinta", vcl::ftFloat);
    f.Add("Katepros", vcl::ftFloat);
    f.Add("Hintaeialv", vcl::ftFloat);
    f.Add("Restoim", vcl::ftSmallint);
    f.Add("Viimmuutos", vcl::ftFloat);
    // One recipe per product: the product's own id is the recipe's key.
    KVLTable->IndexDefs().Add("KVLTableIndex1", "TuoteID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AReseptit::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "TuoteID";
    entityCaption_ = "Reseptin tuote";
    tableBaseName_ = "RESEPTIT";
    if (useAlias) KVLTable->SetDatabaseName(StockAlias);
}

// Fills only the six stored columns. Ryhmaindex, Tuotenumero and Tuotenimi keep what they held
// until the list view copies them in.
void TDB1AReseptit::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Reseptit&>(*object);
    o.TuoteID = Field(0)->AsInteger();
    o.Omakustannushinta = Field(1)->AsFloat();
    o.Katepros = Field(2)->AsFloat();
    o.Hintaeialv = double(Field(3)->AsInteger());
    o.Restoim = int16_t(Field(4)->AsInteger());
    o.Viimmuutos = Field(5)->AsInteger();
}

void TDB1AReseptit::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Reseptit&>(*object);
    Field(0)->SetAsInteger(o.TuoteID);
    Field(1)->SetAsFloat(o.Omakustannushinta);
    Field(2)->SetAsFloat(o.Katepros);
    // The fraction is cut and not rounded: 12.95 is stored as 12 and comes back as 12.0. The
    // object itself keeps 12.95 here, so it differs from the row until it is read again.
    Field(3)->SetAsInteger(int32_t(std::trunc(o.Hintaeialv)));
    Field(4)->SetAsInteger(o.Restoim);
    // The time comes from the clock and not from the object, whose own Viimmuutos this method
    // leaves at its old value.
    Field(5)->SetAsInteger(CurrentUnixSeconds());
}

TDB1AResetuot::TDB1AResetuot(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDB1AResetuot::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("ReseptiID", vcl::ftFloat);
    f.Add("TuoteID", vcl::ftFloat);
    f.Add("Maara", vcl::ftFloat);
    f.Add("Hintaeialv", vcl::ftFloat);
    f.Add("Kaythinta", vcl::ftSmallint);
    // The key is the pair, so a product can occur once in a recipe but in any number of recipes.
    // Both columns lead the table, as a Paradox primary key requires.
    KVLTable->IndexDefs().Add("KVLTableIndex1", "ReseptiID;TuoteID",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AResetuot::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "ReseptiID;TuoteID";
    entityCaption_ = "Reseptin tuote";
    tableBaseName_ = "RESETUOT";
    if (useAlias) KVLTable->SetDatabaseName(StockAlias);
}

void TDB1AResetuot::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Resetuot&>(*object);
    o.ReseptiID = Field(0)->AsInteger();
    o.TuoteID = Field(1)->AsInteger();
    o.Maara = Field(2)->AsFloat();
    o.Hintaeialv = double(Field(3)->AsInteger());
    o.Kaythinta = int16_t(Field(4)->AsInteger());
}

void TDB1AResetuot::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Resetuot&>(*object);
    Field(0)->SetAsInteger(o.ReseptiID);
    Field(1)->SetAsInteger(o.TuoteID);
    Field(2)->SetAsFloat(o.Maara);
    Field(3)->SetAsInteger(int32_t(std::trunc(o.Hintaeialv)));
    Field(4)->SetAsInteger(o.Kaythinta);
}

namespace {

// Runs a new statement in an existing query. The old lines must be cleared first, or the new ones
// would be appended to the previous statement. Each string becomes a line of its own, so it needs
// no trailing space to stay apart from the next.
void Reopen(legacydb::TQuery& query, const std::vector<std::string>& lines) {
    if (query.Active()) query.Close();
    query.SQL().Clear();
    for (const std::string& line : lines) query.SQL().Add(line);
    query.Open();
}

// Case never matters. With mode 5 the text "AB1" also finds "ab123"; with any other mode it finds
// only "AB1" or "ab1".
bool LocateIn(legacydb::TQuery& query, const std::string& field, const std::string& text, int mode) {
    vcl::TLocateOptions options{vcl::loCaseInsensitive};
    if (mode == 5) options = vcl::TLocateOptions{vcl::loCaseInsensitive, vcl::loPartialKey};
    return query.Locate(field, vcl::Variant(text), options);
}

// Reads the row under the query's cursor, so the cursor must still be on the row whose object is
// being filled.
void CopyDisplay(legacydb::TQuery& query, std::string& group, std::string& number, std::string& name) {
    group = query.FieldByName("Ryhmaindex")->AsString();
    number = query.FieldByName("Tuotenumero")->AsString();
    name = query.FieldByName("Tuotenimi")->AsString();
}

}  // namespace

TDV1AReseptit::TDV1AReseptit(TKVL1Database* module, ui::TForm* owner)
    : TDB1AReseptit(module, false), owner_(owner) {
    // The query must exist before SetSession, which dereferences it.
    KVLSelect = std::make_unique<legacydb::TQuery>();
    // The handler captures this; that holds because the query is a member and is destroyed
    // together with the object.
    KVLSelect->AfterScroll = [this](vcl::TDataSet* dataSet) { KVLSelectAfterScroll(dataSet); };
    SetSession(module);
}

void TDV1AReseptit::KVLSelectAfterScroll(vcl::TDataSet* dataSet) {
    // The message is posted and not sent, so the window handles it after the cursor move has
    // returned. Disabling the controls during a long walk through the list spares the window a
    // message per row.
    if (!dataSet->ControlsDisabled()) ui::PostMessage(owner_, ui::kMsgRecordChanged, 0, 0);
}

TDV1AReseptit::~TDV1AReseptit() {
    // Closed in the destructor body, while the members the scroll handler uses and the base table
    // are still alive.
    if (KVLSelect && KVLSelect->Active()) KVLSelect->Close();
}

void TDV1AReseptit::SetSession(TKVL1Database* module) {
    TKVL1AFRTable::SetSession(module);
    // The base call comes first, because the query takes over the session name the table has by
    // then. Table and query thus share one session.
    KVLSelect->SetSessionName(KVLTable->SessionName());
    KVLSelect->SetDatabaseName(StockAlias);
}

int TDV1AReseptit::Requery() {
    // Fetches only the id and the product texts; prices and margins are read from the table by
    // ReadSelected. The join drops a recipe whose product is not in TUOTTEET, so such a row exists
    // but is not listed.
    Reopen(*KVLSelect,
           {"SELECT Reseptit.TuoteID, Tuotteet.Ryhmaindex, Tuotteet.Tuotenumero, Tuotteet.Tuotenimi",
            "FROM RESEPTIT.DB Reseptit, TUOTTEET.DB Tuotteet", "WHERE  Reseptit.TuoteID = Tuotteet.TuoteID",
            "ORDER BY Tuotteet.Tuotenumero"});
    return 0;
}

int TDV1AReseptit::ReadSelected(COB1Reseptit* recipe, int mode) {
    // The list is a separate result set and can be out of date, so the row is looked up by key; a
    // recipe deleted since the last Requery gives 1.
    if (!FindKey(KVLSelect->FieldByName("TuoteID")->AsInteger())) return 1;
    const int result = mode == 2 ? ReadCurrent(recipe) : EditAndRead(recipe);
    // The texts are copied only after a successful read, so a failed one does not pair them with
    // old values.
    if (result == 0) CopyDisplay(*KVLSelect, recipe->Ryhmaindex, recipe->Tuotenumero, recipe->Tuotenimi);
    return result;
}

int TDV1AReseptit::AddRecipe(COB1Reseptit* recipe) {
    const int result = AppendFromObject(recipe);
    if (result == 0) {
        Requery();
        // Needs Tuotenumero filled in by the caller, since RESEPTIT has no such column. Whether
        // the row is found does not affect the result, which is that of the append.
        LocateInSelect("TUOTENUMERO", recipe->Tuotenumero, 5);
    }
    return result;
}

int TDV1AReseptit::UpdateRecipe(COB1Reseptit* recipe) {
    // Goes by the id in the object and not by the list's cursor, so the user may have moved in the
    // list meanwhile. The id must be unchanged since the read, or another recipe or none is found.
    if (!FindKey(recipe->TuoteID)) return 1;
    const int result = UpdateFromObject(recipe, true);
    if (result == 0) {
        Requery();
        LocateInSelect("TUOTENUMERO", recipe->Tuotenumero, 5);
    }
    return result;
}

int TDV1AReseptit::DeleteRecipe(COB1Reseptit* recipe) {
    if (!FindKey(KVLSelect->FieldByName("TuoteID")->AsInteger())) return 1;
    const int result = DeleteCurrent();
    Requery();
    // The deleted number is gone, but mode 5 also takes a longer one: after deleting "A1" the
    // cursor can land on "A10". This and the Requery run even when the delete failed.
    LocateInSelect("TUOTENUMERO", recipe->Tuotenumero, 5);
    return result;
}

bool TDV1AReseptit::LocateInSelect(const std::string& field, const std::string& text, int mode) {
    return LocateIn(*KVLSelect, field, text, mode);
}

TDV1AResetuot::TDV1AResetuot(TKVL1Database* module) : TDB1AResetuot(module, false) {
    // No scroll handler is attached here, so moves in the component list are not reported to a
    // window.
    KVLSelect = std::make_unique<legacydb::TQuery>();
    SetSession(module);
}

TDV1AResetuot::~TDV1AResetuot() {
    if (KVLSelect && KVLSelect->Active()) KVLSelect->Close();
}

void TDV1AResetuot::SetSession(TKVL1Database* module) {
    TKVL1AFRTable::SetSession(module);
    KVLSelect->SetSessionName(KVLTable->SessionName());
    KVLSelect->SetDatabaseName(StockAlias);
}

// A recipe has no id apart from its product: the TuoteID of the recipe is the ReseptiID of its
// components, so recipe 7 gives "ReseptiID = 7". The recipe must not be null. Both ids are
// selected because ReadSelected and DeleteComponent build the key from them.
int TDV1AResetuot::Requery(const COB1Reseptit* recipe) {
    // The recipe id is a whole number, so no outside text reaches the statement.
    Reopen(*KVLSelect, {"SELECT Resetuot.ReseptiID, Resetuot.TuoteID, Resetuot.Maara, Tuotteet.Ryhmaindex, "
                        "Tuotteet.Tuotenumero, "
                        "Tuotteet.Tuotenimi, Tuotteet.Yksikko",
                        "FROM RESETUOT.DB Resetuot, TUOTTEET.DB Tuotteet",
                        "WHERE  Resetuot.ReseptiID = " + std::to_string(recipe->TuoteID),
                        "AND Resetuot.TuoteID = Tuotteet.TuoteID", "ORDER BY Tuotteet.Tuotenumero"});
    return 0;
}

namespace {

bool LocateComponent(TKVL1AFRTable& table, int32_t recipe, int32_t product) {
    // The values follow the order of keyFields_, recipe before product. Recipe 7 with product 12
    // is {7, 12}; swapped, it would ask for product 7 in recipe 12.
    const vcl::Variant key[] = {vcl::Variant(recipe), vcl::Variant(product)};
    return table.LocateKey(key, 2);
}

}  // namespace

int TDV1AResetuot::ReadSelected(COB1Resetuot* component, int mode) {
    if (!LocateComponent(*this, KVLSelect->FieldByName("ReseptiID")->AsInteger(),
                         KVLSelect->FieldByName("TuoteID")->AsInteger()))
        return 1;
    const int result = mode == 2 ? ReadCurrent(component) : EditAndRead(component);
    if (result == 0)
        CopyDisplay(*KVLSelect, component->Ryhmaindex, component->Tuotenumero, component->Tuotenimi);
    return result;
}

// The row is stored under component->ReseptiID; recipe only decides which list is rebuilt. The two
// must agree, or the new component is saved but does not appear in the list.
int TDV1AResetuot::AddComponent(COB1Resetuot* component, const COB1Reseptit* recipe) {
    const int result = AppendFromObject(component);
    if (result == 0) {
        Requery(recipe);
        LocateInSelect("TUOTENUMERO", component->Tuotenumero, 5);
    }
    return result;
}

int TDV1AResetuot::UpdateComponent(COB1Resetuot* component, const COB1Reseptit* recipe) {
    // The pair from the object must still be the stored one. A component given another product is
    // not found under its old key.
    if (!LocateComponent(*this, component->ReseptiID, component->TuoteID)) return 1;
    const int result = UpdateFromObject(component, true);
    if (result == 0) {
        Requery(recipe);
        LocateInSelect("TUOTENUMERO", component->Tuotenumero, 5);
    }
    return result;
}

int TDV1AResetuot::DeleteComponent(COB1Resetuot* component, const COB1Reseptit* recipe) {
    // The key is taken from the list's cursor before Requery replaces the result set; component
    // only supplies the number to look for afterwards.
    if (!LocateComponent(*this, KVLSelect->FieldByName("ReseptiID")->AsInteger(),
                         KVLSelect->FieldByName("TuoteID")->AsInteger()))
        return 1;
    const int result = DeleteCurrent();
    Requery(recipe);
    LocateInSelect("TUOTENUMERO", component->Tuotenumero, 5);
    return result;
}

bool TDV1AResetuot::LocateInSelect(const std::string& field, const std::string& text, int mode) {
    return LocateIn(*KVLSelect, field, text, mode);
}
