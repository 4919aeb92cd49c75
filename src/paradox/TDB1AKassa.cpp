/*
 * Holds the till's receipts, receipt rows and VAT rows as objects, with table frames that store
 * them in the sales alias. The object methods do the arithmetic: a row computes its rounded total,
 * and CalcVat groups those totals by VAT rate into the receipt's breakdown. The TDB1 frames
 * convert between records and objects by column position. The two TDV1 views add display fields, a
 * seller name and a row total, which must be attached before their tables open.
 */
#include "paradox/TDB1AKassa.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/Ckvl1calc.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

void COB1Kassrivi::Clear() {
    Kasslist = 0;
    Kassrivi = 0;
    TuoteID = 0;
    Ryhma.clear();
    Tuotenumero.clear();
    Tuotenimi.clear();
    Lisakoodi.clear();
    Maara = 0;
    Yksikko.clear();
    Hinta = 0;
    Alennus.clear();
    Kptili = 0;
    Alvkoodi = 0;
    Alvpros = 0;
    Kerroin = 0;
    Ostohinta = 0;
    Viimmuutos = 0;
    // These later assignments win over the zeros above: a cleared row has Maara and Kerroin at 1.
    Maara = 1.0;
    Kerroin = 1.0;
    Asiakashinta = false;
    Riviyht = 0;
}

// Riviyht is not copied. It is a derived value, and the target keeps its old one until RowTotal
// runs.
void COB1Kassrivi::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Kassrivi&>(*source);
    Kasslist = s.Kasslist;
    Kassrivi = s.Kassrivi;
    TuoteID = s.TuoteID;
    Ryhma = s.Ryhma;
    Tuotenumero = s.Tuotenumero;
    Tuotenimi = s.Tuotenimi;
    Lisakoodi = s.Lisakoodi;
    Maara = s.Maara;
    Yksikko = s.Yksikko;
    Hinta = s.Hinta;
    Alennus = s.Alennus;
    Kptili = s.Kptili;
    Alvkoodi = s.Alvkoodi;
    Alvpros = s.Alvpros;
    Kerroin = s.Kerroin;
    Ostohinta = s.Ostohinta;
    Viimmuutos = s.Viimmuutos;
    Asiakashinta = s.Asiakashinta;
}

double COB1Kassrivi::RowTotal() {
    double t = Maara * Hinta;
    if (!Alennus.empty()) t -= DiscountAmount(t, Alennus);
    Riviyht = RoundTo(t, 2);
    return Riviyht;
}

// One unit's price after discount, rounded by itself. Multiplied by Maara it need not equal
// RowTotal: with two decimals 1.234 becomes 1.23, and three of them make 3.69 against the row's
// 3.70.
double COB1Kassrivi::UnitNet() const {
    double u = Hinta;
    if (!Alennus.empty()) u -= DiscountAmount(Hinta, Alennus);
    return RoundTo(u, SalesPriceDecimals);
}

void COB1Kassmyyn::Clear() {
    Kasslist = 0;
    MyyjaID = 0;
    Myyntiyht = 0;
    Kateinen = 0;
    Pankkikortti = 0;
    Luottokortti = 0;
    Saatukat = 0;
    Myyntihetki = 0;
    Myynlist = 0;
    Lounasseteli = 0;
    Pyoristys = 0;
    Teksti.clear();
    VatClassCount = 0;
    // The bound is inclusive because index kVatTotal holds the sums over the classes.
    for (int k = 0; k <= kVatTotal; ++k) {
        Alvluokka[k] = 0;
        Veroton[k] = Vero[k] = Verollinen[k] = 0;
    }
}

void COB1Kassmyyn::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Kassmyyn&>(*source);
    Kasslist = s.Kasslist;
    MyyjaID = s.MyyjaID;
    Myyntiyht = s.Myyntiyht;
    Kateinen = s.Kateinen;
    Pankkikortti = s.Pankkikortti;
    Luottokortti = s.Luottokortti;
    Saatukat = s.Saatukat;
    Myyntihetki = s.Myyntihetki;
    Myynlist = s.Myynlist;
    Lounasseteli = s.Lounasseteli;
    Pyoristys = s.Pyoristys;
    Teksti = s.Teksti;
    VatClassCount = s.VatClassCount;
    for (int k = 0; k <= kVatTotal; ++k) {
        Alvluokka[k] = s.Alvluokka[k];
        Veroton[k] = s.Veroton[k];
        Vero[k] = s.Vero[k];
        Verollinen[k] = s.Verollinen[k];
    }
}

// The rate is shown with one decimal and a decimal comma: 25.5 becomes "25,5".
std::string TooManyVatRatesText(double percent) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", percent);
    std::string text = rate;
    for (char& c : text)
        if (c == '.') c = ',';
    return "Kuitilla on liian monta eri alv-prosenttia !!!\nAlv % " + text + " ei mahdu erittelyyn.";
}

// Works in three passes: gross per rate, then VAT per class, then rounding to cents with totals.
// It starts from zeroed arrays, so it can be run again after the rows change.
void COB1Kassmyyn::CalcVat(std::vector<COB1Kassrivi*>& rows) {
    VatClassCount = 0;
    for (int k = 0; k <= kVatTotal; ++k) {
        Alvluokka[k] = 0;
        Veroton[k] = Vero[k] = Verollinen[k] = 0;
    }
    for (COB1Kassrivi* row : rows) {
        // A row whose quantity counts as zero at two decimals is left out entirely, so its rate
        // does not use up a class.
        if (IsZeroAtDecimals(row->Maara, 2)) continue;
        // The class key is the rate in tenths of a percent as a whole number, 25.5 giving 255, so
        // rates are compared exactly.
        const int16_t p = int16_t(std::trunc(row->Alvpros * 10));
        const double g = row->RowTotal();
        int k = 0;
        while (k < VatClassCount && Alvluokka[k] != p) ++k;
        // Classes are numbered in the order their rates first appear among the rows. A new rate
        // beyond kVatClasses throws, and the arrays then hold only the gross sums gathered up to
        // that row.
        if (k == VatClassCount) {
            if (VatClassCount == kVatClasses) throw vcl::Exception(TooManyVatRatesText(p * 0.1));
            Alvluokka[k] = p;
            ++VatClassCount;
        }
        Verollinen[k] += g;
    }
    // A till prices with VAT included: each class's VAT is taken from its
    // gross and rounded on its own, the breakdown rounded by the common rule.
    std::vector<VatSlotAmounts> slots;
    int64_t vatCents = 0, grossCents = 0;
    for (int k = 0; k < VatClassCount; ++k) {
        // Example: gross 125.50 at class 255 gives 125.50 * 100 / 125.5 = 100.00 net, which leaves
        // 25.50 VAT. Class 0 carries no VAT.
        const double vat =
            Alvluokka[k] != 0 ? Verollinen[k] - Verollinen[k] * 100 / (100 + Alvluokka[k] * 0.1) : 0;
        slots.push_back({Verollinen[k] - vat, vat});
        // These whole-cent sums are the targets handed to the rounding. Gross 10.00 at 25.5 %
        // holds 2.032 VAT and 5.00 at 14 % holds 0.614, so vatCents is 203 + 61 = 264 and
        // grossCents is 1500.
        vatCents += WholeCents(vat);
        grossCents += WholeCents(Verollinen[k]);
    }
    const std::vector<VatSlotCents> cents = RoundVatBreakdown(slots, vatCents, grossCents);
    // The result is read by the same index as the slots, so it must keep their count and order.
    // The totals add up the rounded class amounts, so the VAT and net totals agree with the
    // classes shown above them.
    for (int k = 0; k < VatClassCount; ++k) {
        Vero[k] = static_cast<double>(cents[size_t(k)].Vat) / 100;
        Veroton[k] = static_cast<double>(cents[size_t(k)].Net) / 100;
        Vero[kVatTotal] += Vero[k];
        Veroton[kVatTotal] += Veroton[k];
        Verollinen[kVatTotal] += Verollinen[k];
    }
}

void COB1Kassvero::Clear() {
    Kasslist = 0;
    Alvpros = 0;
    Alvsumma = 1.0;
}

// A null source is ignored, and a source of another class throws std::bad_cast.
void COB1Kassvero::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Kassvero&>(*source);
    Kasslist = s.Kasslist;
    Alvpros = s.Alvpros;
    Alvsumma = s.Alvsumma;
}

TDB1AKassmyyn::TDB1AKassmyyn(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

// Pyoristys, Teksti and the VAT breakdown have no column. They live only in the object, and
// reading a record leaves them untouched. A new column here also needs its index in both record
// methods.
void TDB1AKassmyyn::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Kasslist", vcl::ftInteger);
    f.Add("MyyjaID", vcl::ftInteger);
    f.Add("Myyntiyht", vcl::ftFloat);
    f.Add("Kateinen", vcl::ftFloat);
    f.Add("Pankkikortti", vcl::ftFloat);
    f.Add("Luottokortti", vcl::ftFloat);
    f.Add("Saatukat", vcl::ftFloat);
    f.Add("Myyntihetki", vcl::ftDateTime);
    f.Add("Myynlist", vcl::ftInteger);
    f.Add("Lounasseteli", vcl::ftFloat);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Kasslist",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AKassmyyn::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Kasslist";
    entityCaption_ = "Kassmyyn";
    tableBaseName_ = "Kassmyyn";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

void TDB1AKassmyyn::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kassmyyn&>(*object);
    o.Kasslist = Field(0)->AsInteger();
    o.MyyjaID = Field(1)->AsInteger();
    o.Myyntiyht = Field(2)->AsFloat();
    o.Kateinen = Field(3)->AsFloat();
    o.Pankkikortti = Field(4)->AsFloat();
    o.Luottokortti = Field(5)->AsFloat();
    o.Saatukat = Field(6)->AsFloat();
    o.Myyntihetki = Field(7)->AsDateTime();
    o.Myynlist = Field(8)->AsInteger();
    o.Lounasseteli = Field(9)->AsFloat();
}

void TDB1AKassmyyn::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kassmyyn&>(*object);
    Field(0)->SetAsInteger(o.Kasslist);
    Field(1)->SetAsInteger(o.MyyjaID);
    Field(2)->SetAsFloat(o.Myyntiyht);
    Field(3)->SetAsFloat(o.Kateinen);
    Field(4)->SetAsFloat(o.Pankkikortti);
    Field(5)->SetAsFloat(o.Luottokortti);
    Field(6)->SetAsFloat(o.Saatukat);
    Field(7)->SetAsDateTime(o.Myyntihetki);
    Field(8)->SetAsInteger(o.Myynlist);
    Field(9)->SetAsFloat(o.Lounasseteli);
}

TDB1AKassrivi::TDB1AKassrivi(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDB1AKassrivi::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Kasslist", vcl::ftInteger);
    f.Add("Kassrivi", vcl::ftInteger);
    f.Add("TuoteID", vcl::ftInteger);
    f.Add("Ryhma", vcl::ftString, 4);
    f.Add("Tuotenumero", vcl::ftString, 24);
    f.Add("Tuotenimi", vcl::ftString, 24);
    f.Add("Lisakoodi", vcl::ftString, 24);
    f.Add("Maara", vcl::ftFloat);
    f.Add("Yksikko", vcl::ftString, 4);
    f.Add("Hinta", vcl::ftFloat);
    f.Add("Alennus", vcl::ftString, 4);
    f.Add("Kptili", vcl::ftInteger);
    f.Add("Alvkoodi", vcl::ftSmallint);
    f.Add("Alvpros", vcl::ftSmallint);
    f.Add("Kerroin", vcl::ftFloat);
    f.Add("Ostohinta", vcl::ftFloat);
    f.Add("Viimmuutos", vcl::ftInteger);
    auto& i = KVLTable->IndexDefs();
    // A row is identified by receipt number and row number together. The index on TuoteID is not
    // unique, as one product may be sold on many rows.
    i.Add("KVLTableIndex1", "Kasslist;Kassrivi", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    i.Add("idxTuoteid", "TuoteID", vcl::TIndexOptions{vcl::ixCaseInsensitive});
}

void TDB1AKassrivi::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Kasslist;Kassrivi";
    entityCaption_ = "Kassrivi";
    tableBaseName_ = "Kassrivi";
    // Only with the alias do these two columns take the configured lengths in place of the 24
    // given in DefineTable.
    if (useAlias) {
        SetDefSize("Tuotenumero", ProductNumberLength);
        SetDefSize("Tuotenimi", ProductNameLength);
        KVLTable->SetDatabaseName(SalesAlias);
    }
}

void TDB1AKassrivi::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kassrivi&>(*object);
    o.Kasslist = Field(0)->AsInteger();
    o.Kassrivi = Field(1)->AsInteger();
    o.TuoteID = Field(2)->AsInteger();
    o.Ryhma = Field(3)->AsString();
    o.Tuotenumero = Field(4)->AsString();
    o.Tuotenimi = Field(5)->AsString();
    o.Lisakoodi = Field(6)->AsString();
    o.Maara = Field(7)->AsFloat();
    o.Yksikko = Field(8)->AsString();
    o.Hinta = Field(9)->AsFloat();
    o.Alennus = Field(10)->AsString();
    o.Kptili = Field(11)->AsInteger();
    o.Alvkoodi = int16_t(Field(12)->AsInteger());
    // The column holds tenths of a percent in a small integer: 255 is read as 25.5.
    o.Alvpros = Field(13)->AsInteger() * 0.1;
    o.Kerroin = Field(14)->AsFloat();
    o.Ostohinta = Field(15)->AsFloat();
    o.Viimmuutos = Field(16)->AsInteger();
}

void TDB1AKassrivi::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kassrivi&>(*object);
    Field(0)->SetAsInteger(o.Kasslist);
    Field(1)->SetAsInteger(o.Kassrivi);
    Field(2)->SetAsInteger(o.TuoteID);
    SetText(3, o.Ryhma);
    SetText(4, o.Tuotenumero);
    SetText(5, o.Tuotenimi);
    SetText(6, o.Lisakoodi);
    Field(7)->SetAsFloat(o.Maara);
    SetText(8, o.Yksikko);
    Field(9)->SetAsFloat(o.Hinta);
    SetText(10, o.Alennus);
    Field(11)->SetAsInteger(o.Kptili);
    Field(12)->SetAsInteger(o.Alvkoodi);
    // The reverse of the reading, with digits beyond the tenth cut off and not rounded: 25.57 is
    // stored as 255.
    Field(13)->SetAsInteger(int(std::trunc(o.Alvpros * 10)));
    Field(14)->SetAsFloat(o.Kerroin);
    Field(15)->SetAsFloat(o.Ostohinta);
    // The change time comes from the clock. The object's own Viimmuutos is neither written nor
    // updated.
    Field(16)->SetAsInteger(CurrentUnixSeconds());
}

TDB1AKassvero::TDB1AKassvero(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDB1AKassvero::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Kasslist", vcl::ftFloat);
    f.Add("Alvpros", vcl::ftSmallint);
    f.Add("Alvsumma", vcl::ftFloat);
    // The key allows one row per receipt and rate, so a receipt has as many rows here as it has
    // different rates.
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Kasslist;Alvpros",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AKassvero::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Kasslist;Alvpros";
    entityCaption_ = "Kassvero";
    tableBaseName_ = "Kassvero";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

void TDB1AKassvero::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kassvero&>(*object);
    o.Kasslist = Field(0)->AsInteger();
    // Alvpros is passed as a plain integer in both directions, without the factor of ten that the
    // receipt rows apply.
    o.Alvpros = int16_t(Field(1)->AsInteger());
    o.Alvsumma = Field(2)->AsFloat();
}

void TDB1AKassvero::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kassvero&>(*object);
    Field(0)->SetAsInteger(o.Kasslist);
    Field(1)->SetAsInteger(o.Alvpros);
    Field(2)->SetAsFloat(o.Alvsumma);
}

// The base gets false in place of open, because the fields below have to be attached while the
// table is closed.
TDV1AKassmyyn::TDV1AKassmyyn(TKVL1Database* module, bool open)
    : TDB1AKassmyyn(module, false), DB3HenkkuntaKassmyyn(std::make_unique<TDB3Henkkunta>(nullptr)) {
    auto& defs = KVLTable->FieldDefs();
    // Once a dataset has a field object of its own, it no longer makes the others by itself at
    // opening. Each defined column therefore gets one here, before the lookup field is added.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable);
    // The unchecked cast holds because DefineTable declares these six columns as ftFloat. Changing
    // a type there means changing this list.
    for (const char* name :
         {"Myyntiyht", "Kateinen", "Pankkikortti", "Luottokortti", "Saatukat", "Lounasseteli"})
        static_cast<vcl::TFloatField*>(KVLTable->FieldByName(name))->DisplayFormat = DecimalFormat(2);
    auto* seller = new vcl::TStringField(KVLTable);
    seller->SetFieldName("Myyja");
    seller->SetSize(12);
    seller->SetLookup(true);
    // The seller's name is not stored in the receipt: MyyjaID is matched to HENKKUNTAID in the
    // persons table and TUNNUS is shown.
    seller->LookupDataSet = DB3HenkkuntaKassmyyn->KVLTable.get();
    seller->KeyFields = "MyyjaID";
    seller->LookupKeyFields = "HENKKUNTAID";
    seller->LookupResultField = "TUNNUS";
    // The field joins the table last, when its name, size and lookup settings are complete.
    seller->SetDataSet(KVLTable);
    if (open && !KVLTable->Active()) Open();
}

// Members of this class are destroyed before the base. Without the close here, the open receipts
// table would outlive the persons table its lookup reads.
TDV1AKassmyyn::~TDV1AKassmyyn() {
    // The lookup field points at the persons table; the receipts go first.
    if (KVLTable != nullptr && KVLTable->Active()) {
        try {
            KVLTable->Close();
        } catch (const std::exception&) {
            // Nothing is kept of a table that fails to close.
        }
    }
}

void TDV1AKassmyyn::Open() {
    TDB1AKassmyyn::Open();
    // With the persons table already open, the lookups worked during the first fetch and no
    // refresh is needed.
    if (!DB3HenkkuntaKassmyyn->KVLTable->Active()) {
        DB3HenkkuntaKassmyyn->OpenIfClosed();
        // The rows already fetched looked their sellers up in a closed table.
        KVLTable->Refresh();
    }
}

TDV1AKassrivi::TDV1AKassrivi(TKVL1Database* module, bool open) : TDB1AKassrivi(module, false) {
    auto& defs = KVLTable->FieldDefs();
    // As in the receipt view, adding one extra field means the stored columns need explicit field
    // objects too.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable);
    auto* total = new vcl::TFloatField(KVLTable);
    total->SetFieldName("Riviyht");
    total->SetCalculated(true);
    // Must come before the formats are set, since FieldByName finds Riviyht only after the field
    // belongs to the table.
    total->SetDataSet(KVLTable);
    auto format = [this](const char* name, const std::string& text) {
        static_cast<vcl::TFloatField*>(KVLTable->FieldByName(name))->DisplayFormat = text;
    };
    format("Maara", DecimalFormat(2));
    format("Riviyht", DecimalFormat(2));
    format("Hinta", DecimalFormat(SalesPriceDecimals));
    format("Ostohinta", DecimalFormat(PurchasePriceDecimals));
    // A temporary row borrows RowTotal, so the list applies the same discount and rounding as the
    // receipt. Only the three values that RowTotal uses are filled in, and the result goes to the
    // calculated field, not to the stored record.
    KVLTable->OnCalcFields = [](vcl::TDataSet* data) {
        COB1Kassrivi row;
        row.Maara = data->FieldByName("Maara")->AsFloat();
        row.Hinta = data->FieldByName("Hinta")->AsFloat();
        row.Alennus = data->FieldByName("Alennus")->AsString();
        data->FieldByName("Riviyht")->SetAsFloat(row.RowTotal());
    };
    // Opening comes last, when the fields, formats and calculation handler are in place for the
    // first rows.
    if (open && !KVLTable->Active()) Open();
}
