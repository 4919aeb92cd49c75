/*
 * Calculates sales rows and stores them with their comment rows and waybill numbers. A row is
 * filled from an offer or order line or from the table, RowTotal, Margin and CalcNet work on its
 * fields, and ObjectToRecord writes it back, taking a row id if it has none. VAT percentages are
 * held in tenths, so 255 means 25.5 %, and the calculations scale them by 0.1 or 0.001. The table
 * classes address most columns by position, so the order in each DefineTable must match the
 * reading and writing methods.
 */
#include "paradox/TDB1AMyynrivi.h"

#include <cmath>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Myyntirivi.h"
#include "data/TKVL3Database.h"
#include "paradox/Ckvl1calc.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

int32_t TakeRowId() {
    return TakeRowIds(1);
}

// Asks for all the ids in one call and returns the first. Having no session database and getting 0
// from it are treated alike: both raise, so 0 never leaves here as an id and can mean "no id yet"
// in a row.
int32_t TakeRowIds(int32_t count) {
    TKVL3Database* database = SessionDatabase();
    const int32_t first = database != nullptr ? database->NextIds(count) : 0;
    if (first == 0) throw vcl::Exception(kRowIdMissingText);
    return first;
}

void COB1Myynrivi::Clear() {
    Lista = 0;
    Rivi = 0;
    Tuoteindex = 0;
    Paiva = 0;
    Ryhma.clear();
    Tuotenumero.clear();
    Tuotenimi.clear();
    Maara = 0;
    Yksikko.clear();
    Hinta = 0;
    Alennus.clear();
    Ostohinta = 0;
    Kptili = 0;
    Alvkoodi = 0;
    Sisalvpros = 0;
    Maksalvpros = 0;
    Kerroin = 0;
    Kiermaksu = 0;
    MyynriviID = 0;
    MyynriviIDOrg = 0;
    // These two override the zeros set above: an empty row has VAT code 1 and the neutral factor
    // 1, since a factor of 0 would make every net amount 0.
    Alvkoodi = 1;
    Kerroin = 1.0;
}

// Copies the stored fields including both row ids, but not the results of CalcNet; call that on
// the copy if they are needed. Null changes nothing, and another type raises std::bad_cast before
// any change.
void COB1Myynrivi::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Myynrivi&>(*source);
    Lista = s.Lista;
    Rivi = s.Rivi;
    Tuoteindex = s.Tuoteindex;
    Paiva = s.Paiva;
    Ryhma = s.Ryhma;
    Tuotenumero = s.Tuotenumero;
    Tuotenimi = s.Tuotenimi;
    Maara = s.Maara;
    Yksikko = s.Yksikko;
    Hinta = s.Hinta;
    Alennus = s.Alennus;
    Ostohinta = s.Ostohinta;
    Kptili = s.Kptili;
    Alvkoodi = s.Alvkoodi;
    Sisalvpros = s.Sisalvpros;
    Maksalvpros = s.Maksalvpros;
    Kerroin = s.Kerroin;
    Kiermaksu = s.Kiermaksu;
    MyynriviID = s.MyynriviID;
    MyynriviIDOrg = s.MyynriviIDOrg;
}

void COB1Myynrivi::AssignFromOfferRow(DO3Tilausrivi* row) {
    if (row == nullptr) return;
    Lista = row->RecordId;
    Rivi = row->RIVI;
    Paiva = row->PAIVA;
    Tuotenumero = row->TUOTETUNNUS;
    Tuotenimi = row->TUOTENIMI;
    Maara = row->MAARA;
    Yksikko = row->YKSIKKO;
    Hinta = row->HINTA;
    Alennus = row->ALENNUS;
    Kerroin = row->KERROIN;
    // Cost and recycling fee live on the offer row; a plain order line has none.
    const auto* offerRow = dynamic_cast<const DO3Myyntirivi*>(row);
    Ostohinta = offerRow != nullptr ? offerRow->KATEHINTA : 0;
    Kiermaksu = offerRow != nullptr ? offerRow->KIERMAKSU : 0;
    Tuoteindex = DO3Tilaustuote::IdOf(row->Tuote.get());
    Ryhma = DO3Tuoteryhma::Ensure(row->Tuoteryhma)->RyhmaTunnus;
    Kptili = DO3Kptili::Ensure(row->Kptili)->TILINO;
    const DO3Alvkoodi* vat = DO3Alvkoodi::Ensure(row->Alvkoodi);
    Alvkoodi = vat->ALVTUNNUS;
    // Percentages become whole tenths, and further decimals are cut, not rounded: 25.5 gives 255,
    // and 12.57 gives 125.
    Sisalvpros = static_cast<int16_t>(std::trunc(vat->ALVSISPROS * 10));
    Maksalvpros = static_cast<int16_t>(std::trunc(vat->ALVPROS * 10));
    // Zero ids make ObjectToRecord take a new id when the row is saved, and that id then becomes
    // the original id as well.
    MyynriviID = 0;
    MyynriviIDOrg = 0;
}

// The discount is taken from the unit price before multiplying: price 10 with a discount amount of
// 1 and quantity 3 gives 27. Kerroin is not applied, and any VAT included in Hinta stays in.
double COB1Myynrivi::RowTotal() const {
    return RoundTo((Hinta - DiscountAmount(Hinta, Alennus)) * Maara, 4);
}

double COB1Myynrivi::Margin() const {
    const double t = RowTotal();
    // Sisalvpros only tells whether the price includes VAT; the rate removed is Maksalvpros. With
    // 255 a total of 125.5 becomes 125.5 x 100 / 125.5 = 100.
    const double n = Sisalvpros != 0 ? RoundTo(t * 100 / (Maksalvpros * 0.1 + 100), 4) : t;
    double m = std::fabs(n * Kerroin) - std::fabs(Maara * Ostohinta);
    // The margin is formed from absolute values, so a return needs its sign put back. Without VAT
    // or discount and with Kerroin 1, quantity -2, price 10 and cost 6 give 20 - 12 = 8, returned
    // as -8. A quantity that rounds to 0.00 counts as not negative.
    if (RoundTo(Maara, 2) < 0) m = -m;
    return m;
}

// Works in the currency unit of Hinta throughout and converts at the end. The steps build on each
// other: net price, discounted price, row total, margin, VAT.
void COB1Myynrivi::CalcNet() {
    const bool negative = Kerroin < 0;
    // Expects a magnitude and gives it the sign of Kerroin; the callers pass absolute values so
    // that a negative factor is not applied twice.
    auto sign = [negative](double v) { return negative ? -v : v; };
    // Takes the included VAT out of the price: 12.55 with 255 is 12.55 / 1.255 = 10.
    Nettohinta = Sisalvpros != 0 ? Hinta / (Sisalvpros * 0.001 + 1) : Hinta;
    Nettohinta = sign(std::fabs(Nettohinta) * std::fabs(Kerroin));
    const double d = RoundTo(DiscountAmount(Nettohinta, Alennus), 2);
    Alehinta = sign(std::fabs(Nettohinta) - std::fabs(d));
    Riviyhteialv = sign(std::fabs(Maara * Alehinta));
    // Ostohinta is already in the unit of the results, so it is multiplied by MarkkaFactor to
    // match the price here. With factor 1, quantity 3, discounted price 10 and cost 6 the margin
    // is 3 x (10 - 6) = 12.
    Kate = std::fabs(Maara) * (std::fabs(Alehinta) - Ostohinta * MarkkaFactor);
    if (negative || Maara < 0) Kate = -Kate;
    Katepros = 0;
    // A row total that is zero at two decimals keeps the percentage at 0 and avoids a division by
    // zero. Otherwise a margin of 12 on 30 gives 40.
    if (!IsZeroAtDecimals(Riviyhteialv, 2)) Katepros = Kate / std::fabs(Riviyhteialv) * 100;
    Rivialv = sign(std::fabs(Maksalvpros * Riviyhteialv * 0.001));
    Riviyhtalv = Rivialv + Riviyhteialv;
    // Conversion and final rounding come last, so the margin and VAT above use the unrounded row
    // total. Katepros is a ratio and needs no conversion. Each amount is rounded by itself, so the
    // parts may miss the sum by a cent: with factor 1, a net total of 10.014 at 25.5 % gives
    // 10.01, 2.55 and 12.57.
    Nettohinta = RoundTo(Nettohinta / MarkkaFactor, SalesPriceDecimals);
    Alehinta = RoundTo(Alehinta / MarkkaFactor, SalesPriceDecimals);
    Riviyhteialv = RoundTo(Riviyhteialv / MarkkaFactor, 2);
    Kate = RoundTo(Kate / MarkkaFactor, 2);
    Rivialv = RoundTo(Rivialv / MarkkaFactor, 2);
    Riviyhtalv = RoundTo(Riviyhtalv / MarkkaFactor, 2);
}

void COB1Kommrivi::Clear() {
    Lista = 0;
    Rivi = 0;
    Teksti.clear();
}

void COB1Kommrivi::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Kommrivi&>(*source);
    Lista = s.Lista;
    Rivi = s.Rivi;
    Teksti = s.Teksti;
}

TDB1AMyynrivi::TDB1AMyynrivi(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

TDB1AMyynrivi::TDB1AMyynrivi(legacydb::TTable* table) : TKVL1AFRTable(table) {
    Construct(nullptr, false);
}

// RecordToObject and ObjectToRecord use these columns by number, 0 to 19, so a new column belongs
// at the end.
void TDB1AMyynrivi::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Lista", vcl::ftFloat);
    f.Add("Rivi", vcl::ftSmallint);
    f.Add("Tuoteindex", vcl::ftFloat);
    f.Add("Paiva", vcl::ftDate);
    f.Add("Ryhma", vcl::ftString, 4);
    f.Add("Tuotenumero", vcl::ftString, 24);
    f.Add("Tuotenimi", vcl::ftString, 24);
    f.Add("Maara", vcl::ftFloat);
    f.Add("Yksikko", vcl::ftString, 4);
    f.Add("Hinta", vcl::ftFloat);
    f.Add("Alennus", vcl::ftString, 5);
    f.Add("Ostohinta", vcl::ftFloat);
    f.Add("Kptili", vcl::ftFloat);
    f.Add("Alvkoodi", vcl::ftSmallint);
    f.Add("Sisalvpros", vcl::ftSmallint);
    f.Add("Maksalvpros", vcl::ftSmallint);
    f.Add("Kerroin", vcl::ftFloat);
    f.Add("Kiermaksu", vcl::ftFloat);
    f.Add("MyynriviID", vcl::ftFloat);
    f.Add("MyynriviIDOrg", vcl::ftFloat);
    auto& i = KVLTable->IndexDefs();
    i.Add("KVLTableIndex1", "Lista;Rivi", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    i.Add("MyynriviID", "MyynriviID", vcl::TIndexOptions{});
    i.Add("Tuoteindex", "Tuoteindex", vcl::TIndexOptions{});
}

void TDB1AMyynrivi::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Lista;Rivi";
    entityCaption_ = "Myyntirivi";
    tableBaseName_ = "Myynrivi";
    if (useAlias) {
        // The product columns get the lengths in these settings in place of the 24 characters
        // given in DefineTable.
        SetDefSize("Tuotenumero", ProductNumberLength);
        SetDefSize("Tuotenimi", ProductNameLength);
        KVLTable->SetDatabaseName(SalesAlias);
    }
}

void TDB1AMyynrivi::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Myynrivi&>(*object);
    o.Lista = Field(0)->AsInteger();
    o.Rivi = int16_t(Field(1)->AsInteger());
    o.Tuoteindex = Field(2)->AsInteger();
    o.Paiva = GetDay(3);
    o.Ryhma = Field(4)->AsString();
    o.Tuotenumero = Field(5)->AsString();
    o.Tuotenimi = Field(6)->AsString();
    o.Maara = Field(7)->AsFloat();
    o.Yksikko = Field(8)->AsString();
    o.Hinta = Field(9)->AsFloat();
    o.Alennus = Field(10)->AsString();
    o.Ostohinta = Field(11)->AsFloat();
    o.Kptili = Field(12)->AsInteger();
    o.Alvkoodi = int16_t(Field(13)->AsInteger());
    o.Sisalvpros = int16_t(Field(14)->AsInteger());
    o.Maksalvpros = int16_t(Field(15)->AsInteger());
    o.Kerroin = Field(16)->AsFloat();
    o.Kiermaksu = Field(17)->AsFloat();
    o.MyynriviID = Field(18)->AsInteger();
    o.MyynriviIDOrg = Field(19)->AsInteger();
}

void TDB1AMyynrivi::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Myynrivi&>(*object);
    Field(0)->SetAsInteger(o.Lista);
    Field(1)->SetAsInteger(o.Rivi);
    Field(2)->SetAsInteger(o.Tuoteindex);
    SetDay(3, o.Paiva);
    SetText(4, o.Ryhma);
    SetText(5, o.Tuotenumero);
    SetText(6, o.Tuotenimi);
    Field(7)->SetAsFloat(o.Maara);
    SetText(8, o.Yksikko);
    Field(9)->SetAsFloat(o.Hinta);
    SetText(10, o.Alennus);
    Field(11)->SetAsFloat(o.Ostohinta);
    Field(12)->SetAsInteger(o.Kptili);
    Field(13)->SetAsInteger(o.Alvkoodi);
    Field(14)->SetAsInteger(o.Sisalvpros);
    Field(15)->SetAsInteger(o.Maksalvpros);
    Field(16)->SetAsFloat(o.Kerroin);
    Field(17)->SetAsFloat(o.Kiermaksu);
    // The id is stored in the object too, so saving it again keeps the same id. It must be settled
    // before MyynriviIDOrg, which falls back on it: a new row given 501 gets 501 in both, while a
    // row with id 0 and original 501 gets a fresh id and keeps 501.
    if (o.MyynriviID == 0) o.MyynriviID = TakeRowId();
    Field(18)->SetAsInteger(o.MyynriviID);
    if (o.MyynriviIDOrg == 0) o.MyynriviIDOrg = o.MyynriviID;
    Field(19)->SetAsInteger(o.MyynriviIDOrg);
}

TDB1AMyynkomm::TDB1AMyynkomm(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

// Keyed like the product rows, so a list holds at most one comment per row number.
void TDB1AMyynkomm::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Lista", vcl::ftFloat);
    f.Add("Rivi", vcl::ftSmallint);
    f.Add("Teksti", vcl::ftString, 80);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Lista;Rivi",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AMyynkomm::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Lista;Rivi";
    entityCaption_ = "Myyntikommentti";
    tableBaseName_ = "KOMMRIVI";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

void TDB1AMyynkomm::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kommrivi&>(*object);
    o.Lista = Field(0)->AsInteger();
    o.Rivi = int16_t(Field(1)->AsInteger());
    o.Teksti = Field(2)->AsString();
}

void TDB1AMyynkomm::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kommrivi&>(*object);
    Field(0)->SetAsInteger(o.Lista);
    Field(1)->SetAsInteger(o.Rivi);
    SetText(2, o.Teksti);
}

TDB1AMyynrahti::TDB1AMyynrahti(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDB1AMyynrahti::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("LISTA", vcl::ftFloat);
    f.Add("RAHTIKIRJA", vcl::ftFloat);
    // LISTA alone is the key, so a list can have only one waybill row.
    KVLTable->IndexDefs().Add("KVLTableIndex1", "LISTA", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AMyynrahti::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "LISTA";
    entityCaption_ = "Myynrahti";
    tableBaseName_ = "Myynrahti";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

// Reads the current row, so the caller must first have moved to the list wanted. On failure the
// result is 1 and waybill keeps its old value.
int TDB1AMyynrahti::GetWaybill(int& waybill) {
    try {
        waybill = KVLTable->FieldByName("RAHTIKIRJA")->AsInteger();
        return 0;
    } catch (...) {
        return 1;
    }
}

int TDB1AMyynrahti::AddWaybill(int list, int waybill) {
    try {
        KVLTable->Append();
        KVLTable->FieldByName("LISTA")->SetAsInteger(list);
        KVLTable->FieldByName("RAHTIKIRJA")->SetAsInteger(waybill);
        // A list that already has a waybill breaks the unique key here; the new row is then
        // cancelled and the result is 1.
        KVLTable->Post();
        return 0;
    } catch (...) {
        // Only the unposted row goes; a failed Append leaves the current row alone.
        try {
            if (KVLTable->State() == vcl::dsInsert) KVLTable->Cancel();
        } catch (...) {
        }
        return 1;
    }
}
