/*
 * Keeps product records and works out the values that depend on them. A record is read by column
 * position into a COB1Tuotteet, priced and changed there, and written back through WriteFields,
 * either whole or as the difference from an earlier copy. Level prices exist in memory alone and
 * are filled by PriceLevel, whereas the stock value is computed again at each write and not read
 * back. The column order in DefineTable is shared by RecordToObject and WriteFields, so a change
 * to one concerns all three. A second small table and a copy of product data into a document row
 * complete it.
 */
#include "paradox/TDB1ATuotteet.h"

#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Tilaustuote.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

void COB1Tuotteet::Clear() {
    TuoteID = 0;
    Tuoteindex.clear();
    Ryhmaindex.clear();
    Tuotenumero.clear();
    Tuotenimi.clear();
    Viivakoodi.clear();
    Yksikko.clear();
    Hyllypaikka.clear();
    Pyoristys = 0;
    Varastossa = 0;
    Halytysraja = 0;
    Keskihinta = 0;
    Ostohinta = 0;
    Tilattuna = 0;
    Tilausera = 0;
    Toimitusaikapv = 0;
    Tehdashinta = 0;
    Tehdasalennus = 0;
    Hintakerroin = 0;
    Valuuttakurssi = 0;
    Tullipros = 0;
    Tuonnintasauspros = 0;
    Kulupros = 0;
    Katepros = 0;
    Yksikkopainokg = 0;
    YksikkotilDM3 = 0;
    Kollissakpl = 0;
    Kollipainokg = 0;
    Resepti = 0;
    Reseptitoim = 0;
    Inventaario = 0;
    ABCluokka = 0;
    Tullinimike.clear();
    Valuuttakoodi.clear();

    for (int i = 0; i < 6; ++i) {
        Hinta[i] = 0;
        Koodi[i].clear();
    }
    for (double& limit : Raja) limit = 0;
    Varattu = 0;
    Viimmuutos = 0;
    Myyntiteksti = Ostoteksti = Toimittajia = Lippu8 = false;
    Kiermaksutunnus = 0;
}

// The computed Verotonhinta and Verollinenhinta are not copied, so a copy needs RecalcPrices or
// PriceLevel before its level prices are used. Null leaves the object unchanged, and another type
// throws std::bad_cast.
void COB1Tuotteet::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Tuotteet&>(*source);
    TuoteID = s.TuoteID;
    Tuoteindex = s.Tuoteindex;
    Ryhmaindex = s.Ryhmaindex;
    Tuotenumero = s.Tuotenumero;
    Tuotenimi = s.Tuotenimi;
    Viivakoodi = s.Viivakoodi;
    Yksikko = s.Yksikko;
    Hyllypaikka = s.Hyllypaikka;
    Pyoristys = s.Pyoristys;
    Varastossa = s.Varastossa;
    Halytysraja = s.Halytysraja;
    Keskihinta = s.Keskihinta;
    Ostohinta = s.Ostohinta;
    Tilattuna = s.Tilattuna;
    Tilausera = s.Tilausera;
    Toimitusaikapv = s.Toimitusaikapv;
    Tehdashinta = s.Tehdashinta;
    Tehdasalennus = s.Tehdasalennus;
    Hintakerroin = s.Hintakerroin;
    Valuuttakurssi = s.Valuuttakurssi;
    Tullipros = s.Tullipros;
    Tuonnintasauspros = s.Tuonnintasauspros;
    Kulupros = s.Kulupros;
    Katepros = s.Katepros;
    Yksikkopainokg = s.Yksikkopainokg;
    YksikkotilDM3 = s.YksikkotilDM3;
    Kollissakpl = s.Kollissakpl;
    Kollipainokg = s.Kollipainokg;
    Resepti = s.Resepti;
    Reseptitoim = s.Reseptitoim;
    Inventaario = s.Inventaario;
    ABCluokka = s.ABCluokka;
    Tullinimike = s.Tullinimike;
    Valuuttakoodi = s.Valuuttakoodi;

    for (int i = 0; i < 6; ++i) {
        Hinta[i] = s.Hinta[i];
        Koodi[i] = s.Koodi[i];
    }
    for (int i = 0; i < 5; ++i) Raja[i] = s.Raja[i];
    Varattu = s.Varattu;
    Viimmuutos = s.Viimmuutos;
    Myyntiteksti = s.Myyntiteksti;
    Ostoteksti = s.Ostoteksti;
    Toimittajia = s.Toimittajia;
    Lippu8 = s.Lippu8;
    Kiermaksutunnus = s.Kiermaksutunnus;
}

// With an average price of 0, a purchase price of 2.50 and 4 in stock the value is 10.00. With -3
// in stock it would be -7.50 and becomes 0.
double COB1Tuotteet::StockValue() const {
    const double unitCost = IsZeroAtDecimals(Keskihinta, PurchasePriceDecimals) ? Ostohinta : Keskihinta;
    double value = unitCost * Varastossa;
    if (value < 0) value = 0;
    return RoundTo(value, PurchasePriceDecimals);
}

// With 10 in stock, 4 on order, 3 reserved and an alarm limit of 2 the result is 9 when orders are
// counted and 5 when not. There is no floor: a negative result shows how far the stock falls
// short.
double COB1Tuotteet::FreeQty() const {
    double q = Varastossa;
    if (CountOrderedQuantity) q += Tilattuna;
    q -= Varattu + Halytysraja;
    return RoundTo(q, 2);
}

void COB1Tuotteet::RecalcPrices(std::string& discountText, double vatPercent, double inclusionPercent,
                                double factor) {
    for (int level = 0; level < 6; ++level)
        PriceLevel(level, discountText, vatPercent, inclusionPercent, factor);
}

// Just the first character is tested, so "A" becomes empty while "+A" stays. An emptied code makes
// PriceLevel treat the level's figure as a plain price.
void COB1Tuotteet::CheckPriceCode(std::string& code) {
    if (!code.empty() && code[0] != ' ' && code[0] != '-' && code[0] != '+') code.clear();
}

// The code decides what Hinta[level] means: empty or blank makes it a price, "+" a margin
// percentage on the purchase price, and "-" a discount percentage beside the price of level 0. The
// code is tidied in the object itself first, then come the base price, the hidden discount, the
// factor and last the rounding, so that rounding errors are not multiplied.
void COB1Tuotteet::PriceLevel(int level, std::string& discountText, double vatPercent,
                              double inclusionPercent, double factor) {
    // A VAT of 24 gives 1.24, the ratio of the price with VAT to the price without.
    const double f = 0.01 * vatPercent + 1;
    CheckPriceCode(Koodi[level]);
    const std::string& code = Koodi[level];
    // The inclusion percentage works as a switch and its size is not used. At VAT 24 and inclusion
    // 0, a price of 100 is without VAT and gives 124 with it; at another inclusion, a price of 124
    // already contains VAT and gives 100 without it.
    auto plain = [&](double price) {
        if (IsZeroAtDecimals(inclusionPercent, 2)) {
            Verollinenhinta[level] = price * f;
            Verotonhinta[level] = price;
        } else {
            Verollinenhinta[level] = price;
            Verotonhinta[level] = price / f;
        }
    };
    // The test for empty comes first so that the later branches can read code[0] of a string that
    // has a character.
    if (code.empty() || code[0] == ' ') {
        plain(Hinta[level]);
    } else if (code[0] == '+') {
        // A margin of 100 % or more has no price; the level is priced 0 rather than infinite.
        const double base = Hinta[level] < 100 ? Ostohinta / (1 - 0.01 * Hinta[level]) : 0;
        // The margin is a share of the selling price, not a mark-up on cost: a purchase price of
        // 60 and a margin of 40 give 60 / 0.6 = 100, and 124 with VAT 24. The purchase price is
        // taken as without VAT, whatever the inclusion percentage says.
        Verotonhinta[level] = base;
        Verollinenhinta[level] = base * f;
    } else if (code[0] == '-' && level != 0) {
        // The price is that of level 0 in full. The percentage in Hinta[level] is not deducted
        // here; PriceLevelText hands it out as text. The stored Hinta[0] is read, not the computed
        // price, which already has the factor in it.
        plain(Hinta[0]);
    }
    // A hidden discount is taken into the price itself, and the text is emptied so that the same
    // discount is not deducted a second time from it.
    if (HideDiscount) {
        Verollinenhinta[level] -= DiscountAmount(Verollinenhinta[level], discountText);
        Verotonhinta[level] -= DiscountAmount(Verotonhinta[level], discountText);
        discountText.clear();
    }
    // The two prices are rounded separately, so one need not follow exactly from the other. At two
    // decimals and VAT 24, a price of 10.00 with VAT gives 8.06 without, yet 8.06 x 1.24 rounds to
    // 9.99.
    Verollinenhinta[level] = RoundTo(Verollinenhinta[level] * factor, SalesPriceDecimals);
    Verotonhinta[level] = RoundTo(Verotonhinta[level] * factor, SalesPriceDecimals);
}

// The width of 5 pads short numbers on the left: 7.5 becomes " 7.50" and 12.5 becomes "12.50". A
// caller that compares or joins the text has to expect the space.
std::string COB1Tuotteet::PriceLevelText(int level) const {
    if (level == 0 || Koodi[level].empty() || Koodi[level][0] != '-') return "";
    char text[64];
    std::snprintf(text, sizeof text, "%5.2f", Hinta[level]);
    return text;
}

TDB1ATuotteet::TDB1ATuotteet(TKVL1Database* module, bool open) {
    Construct(module);
    // This path goes past the frame's own Open, so the table name has to be filled in here when
    // none is set; tableBaseName_ is the one InitNames gives.
    if (open && !KVLTable->Active()) {
        // The table's own Open: a failure reaches the caller as the engine's error.
        if (KVLTable->TableName().empty()) KVLTable->SetTableName(tableBaseName_);
        KVLTable->Open();
    }
}

TDB1ATuotteet::TDB1ATuotteet(legacydb::TTable* table) : TKVL1AFRTable(table) {
    Construct(nullptr, false);
}

// The positions count from 0 in this order: prices at 9 to 14, codes at 15 to 20, limits at 21 to
// 25, Varastoarvo at 31, Lisakentta at 53 and Viimmuutos at 54. A column put in between shifts
// every number after it in RecordToObject and WriteFields.
void TDB1ATuotteet::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("TuoteID", vcl::ftFloat);
    f.Add("Tuoteindex", vcl::ftString, 24);
    f.Add("Ryhmaindex", vcl::ftString, 4);
    f.Add("Tuotenumero", vcl::ftString, 24);
    f.Add("Tuotenimi", vcl::ftString, 24);
    f.Add("Viivakoodi", vcl::ftString, 24);
    f.Add("Yksikko", vcl::ftString, 4);
    f.Add("Hyllypaikka", vcl::ftString, 10);
    f.Add("Pyoristys", vcl::ftFloat);
    f.Add("Hinta 1", vcl::ftFloat);
    f.Add("Hinta 2", vcl::ftFloat);
    f.Add("Hinta 3", vcl::ftFloat);
    f.Add("Hinta 4", vcl::ftFloat);
    f.Add("Hinta 5", vcl::ftFloat);
    f.Add("Hinta 6", vcl::ftFloat);
    f.Add("Koodi 1", vcl::ftString, 1);
    f.Add("Koodi 2", vcl::ftString, 1);
    f.Add("Koodi 3", vcl::ftString, 1);
    f.Add("Koodi 4", vcl::ftString, 1);
    f.Add("Koodi 5", vcl::ftString, 1);
    f.Add("Koodi 6", vcl::ftString, 1);
    f.Add("Raja 1", vcl::ftFloat);
    f.Add("Raja 2", vcl::ftFloat);
    f.Add("Raja 3", vcl::ftFloat);
    f.Add("Raja 4", vcl::ftFloat);
    f.Add("Raja 5", vcl::ftFloat);
    f.Add("Varastossa", vcl::ftFloat);
    f.Add("Varattu", vcl::ftFloat);
    f.Add("Halytysraja", vcl::ftFloat);
    f.Add("Keskihinta", vcl::ftFloat);
    f.Add("Ostohinta", vcl::ftFloat);
    f.Add("Varastoarvo", vcl::ftFloat);
    f.Add("Tilattuna", vcl::ftFloat);
    f.Add("Tilausera", vcl::ftFloat);
    f.Add("Toimitusaikapv", vcl::ftSmallint);
    f.Add("Tehdashinta", vcl::ftFloat);
    f.Add("Tehdasalennus", vcl::ftFloat);
    f.Add("Hintakerroin", vcl::ftFloat);
    f.Add("Valuuttakurssi", vcl::ftFloat);
    f.Add("Tullipros", vcl::ftFloat);
    f.Add("Tuonnintasauspros", vcl::ftFloat);
    f.Add("Kulupros", vcl::ftFloat);
    f.Add("Katepros", vcl::ftFloat);
    f.Add("Yksikkopainokg", vcl::ftFloat);
    f.Add("YksikkotilDM3", vcl::ftFloat);
    f.Add("Kollissakpl", vcl::ftFloat);
    f.Add("Kollipainokg", vcl::ftFloat);
    f.Add("Resepti", vcl::ftSmallint);
    f.Add("Reseptitoim", vcl::ftSmallint);
    f.Add("Inventaario", vcl::ftSmallint);
    f.Add("ABCluokka", vcl::ftSmallint);
    f.Add("Tullinimike", vcl::ftString, 11);
    f.Add("Valuuttakoodi", vcl::ftString, 3);
    f.Add("Lisakentta", vcl::ftSmallint);
    f.Add("Viimmuutos", vcl::ftFloat);

    auto& i = KVLTable->IndexDefs();
    i.Add("KVLTableIndex1", "TuoteID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    // Lists products by group and then by sort key, without regard to case. Like the three indexes
    // below it is not unique, so the table accepts two products with the same barcode, name or
    // sort key.
    i.Add("idxRyhma", "Ryhmaindex;Tuoteindex", vcl::TIndexOptions{vcl::ixCaseInsensitive});
    i.Add("Viivakoodi", "Viivakoodi", vcl::TIndexOptions{});
    i.Add("Tuotenimi", "Tuotenimi", vcl::TIndexOptions{});
    i.Add("Tuoteindex", "Tuoteindex", vcl::TIndexOptions{});
}

void TDB1ATuotteet::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "TuoteID";
    entityCaption_ = "Tuote";
    tableBaseName_ = "Tuotteet";
    if (useAlias) {
        // With the alias, the configured lengths replace the 24 characters that DefineTable
        // declares for these three columns.
        SetDefSize("Tuoteindex", ProductNumberLength);
        SetDefSize("Tuotenumero", ProductNumberLength);
        SetDefSize("Tuotenimi", ProductNameLength);
        KVLTable->SetDatabaseName(StockAlias);
    }
}

void TDB1ATuotteet::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tuotteet&>(*object);
    o.TuoteID = Field(0)->AsInteger();
    o.Tuoteindex = Field(1)->AsString();
    o.Ryhmaindex = Field(2)->AsString();
    o.Tuotenumero = Field(3)->AsString();
    o.Tuotenimi = Field(4)->AsString();
    o.Viivakoodi = Field(5)->AsString();
    o.Yksikko = Field(6)->AsString();
    o.Hyllypaikka = Field(7)->AsString();
    o.Pyoristys = Field(8)->AsFloat();
    // Positions 9 to 25 are the arrays read by the loops below. Position 31, the stored stock
    // value, is left out because StockValue computes it from the members.
    o.Varastossa = Field(26)->AsFloat();
    o.Halytysraja = Field(28)->AsFloat();
    o.Keskihinta = Field(29)->AsFloat();
    o.Ostohinta = Field(30)->AsFloat();
    o.Tilattuna = Field(32)->AsFloat();
    o.Tilausera = Field(33)->AsFloat();
    o.Toimitusaikapv = int16_t(Field(34)->AsInteger());
    o.Tehdashinta = Field(35)->AsFloat();
    o.Tehdasalennus = Field(36)->AsFloat();
    o.Hintakerroin = Field(37)->AsFloat();
    o.Valuuttakurssi = Field(38)->AsFloat();
    o.Tullipros = Field(39)->AsFloat();
    o.Tuonnintasauspros = Field(40)->AsFloat();
    o.Kulupros = Field(41)->AsFloat();
    o.Katepros = Field(42)->AsFloat();
    o.Yksikkopainokg = Field(43)->AsFloat();
    o.YksikkotilDM3 = Field(44)->AsFloat();
    o.Kollissakpl = Field(45)->AsInteger();
    o.Kollipainokg = Field(46)->AsFloat();
    o.Resepti = int16_t(Field(47)->AsInteger());
    o.Reseptitoim = int16_t(Field(48)->AsInteger());
    o.Inventaario = int16_t(Field(49)->AsInteger());
    o.ABCluokka = int16_t(Field(50)->AsInteger());
    o.Tullinimike = Field(51)->AsString();
    o.Valuuttakoodi = Field(52)->AsString();

    for (int i = 0; i < 6; ++i) o.Hinta[i] = Field(9 + i)->AsFloat();
    // The code is kept as stored, even one that is not valid; PriceLevel tidies it when the level
    // is priced.
    for (int i = 0; i < 6; ++i) o.SetPriceCode(i, Field(15 + i)->AsString());
    for (int i = 0; i < 5; ++i) o.Raja[i] = Field(21 + i)->AsFloat();
    o.Varattu = Field(27)->AsFloat();
    // One number holds four flags and a code. 517 is 2 x 256 + 5, so Myyntiteksti and Toimittajia
    // are set and Kiermaksutunnus is 2.
    const int w = Field(53)->AsInteger();
    o.Myyntiteksti = (w & 1) != 0;
    o.Ostoteksti = (w & 2) != 0;
    o.Toimittajia = (w & 4) != 0;
    o.Lippu8 = (w & 8) != 0;
    // The step through int8_t restores the sign: a high byte of 0xFF reads as -1 and not 255, so
    // the code ranges from -128 to 127.
    o.Kiermaksutunnus = int16_t(int8_t(uint8_t((w & 0xFF00) >> 8)));
    o.Viimmuutos = Field(54)->AsInteger();
}

void TDB1ATuotteet::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Tuotteet&>(*object);
    // The id has to be taken before WriteFields, which puts it in column 0. An id of 0 stands for
    // a product not yet stored. The record is filled here but not posted.
    if (o.TuoteID == 0) o.TuoteID = TakeRowId();
    WriteFields(o, nullptr);
}

void TDB1ATuotteet::WriteFields(COB1Tuotteet& o, const COB1Tuotteet* before) {
    // Against the record as read, a field already holding its value is left
    // as it is: a run that changes a price or two does not rewrite fifty fields.
    auto real = [&](int index, double now, double was) {
        if (before == nullptr || now != was) Field(index)->SetAsFloat(now);
    };
    auto whole = [&](int index, int32_t now, int32_t was) {
        if (before == nullptr || now != was) Field(index)->SetAsInteger(now);
    };
    auto text = [&](int index, const std::string& now, const std::string& was) {
        if (before == nullptr || now != was) SetText(index, now);
    };
    // Without a before copy the reference is bound to the product itself just to have a valid
    // target; the lambdas then write without looking at the old value.
    const COB1Tuotteet& was = before != nullptr ? *before : o;
    // The reverse of the unpacking in RecordToObject: flags 1 and 4 with code 2 give 1 + 4 + 512 =
    // 517. The mask keeps the code to one byte, so a negative code does not spill over the flags
    // or beyond 16 bits.
    const int w = (o.Myyntiteksti ? 1 : 0) | (o.Ostoteksti ? 2 : 0) | (o.Toimittajia ? 4 : 0) |
                  (o.Lippu8 ? 8 : 0) | ((int(o.Kiermaksutunnus) << 8) & 0xFF00);
    whole(0, o.TuoteID, was.TuoteID);
    text(1, o.Tuoteindex, was.Tuoteindex);
    text(2, o.Ryhmaindex, was.Ryhmaindex);
    text(3, o.Tuotenumero, was.Tuotenumero);
    text(4, o.Tuotenimi, was.Tuotenimi);
    text(5, o.Viivakoodi, was.Viivakoodi);
    text(6, o.Yksikko, was.Yksikko);
    text(7, o.Hyllypaikka, was.Hyllypaikka);
    real(8, o.Pyoristys, was.Pyoristys);
    real(26, o.Varastossa, was.Varastossa);
    real(28, o.Halytysraja, was.Halytysraja);
    real(29, o.Keskihinta, was.Keskihinta);
    real(30, o.Ostohinta, was.Ostohinta);
    real(32, o.Tilattuna, was.Tilattuna);
    real(33, o.Tilausera, was.Tilausera);
    whole(34, o.Toimitusaikapv, was.Toimitusaikapv);
    real(35, o.Tehdashinta, was.Tehdashinta);
    real(36, o.Tehdasalennus, was.Tehdasalennus);
    real(37, o.Hintakerroin, was.Hintakerroin);
    real(38, o.Valuuttakurssi, was.Valuuttakurssi);
    real(39, o.Tullipros, was.Tullipros);
    real(40, o.Tuonnintasauspros, was.Tuonnintasauspros);
    real(41, o.Kulupros, was.Kulupros);
    real(42, o.Katepros, was.Katepros);
    real(43, o.Yksikkopainokg, was.Yksikkopainokg);
    real(44, o.YksikkotilDM3, was.YksikkotilDM3);
    whole(45, o.Kollissakpl, was.Kollissakpl);
    real(46, o.Kollipainokg, was.Kollipainokg);
    whole(47, o.Resepti, was.Resepti);
    whole(48, o.Reseptitoim, was.Reseptitoim);
    whole(49, o.Inventaario, was.Inventaario);
    whole(50, o.ABCluokka, was.ABCluokka);
    text(51, o.Tullinimike, was.Tullinimike);
    text(52, o.Valuuttakoodi, was.Valuuttakoodi);

    for (int i = 0; i < 6; ++i) real(9 + i, o.Hinta[i], was.Hinta[i]);
    for (int i = 0; i < 6; ++i) text(15 + i, o.Koodi[i], was.Koodi[i]);
    for (int i = 0; i < 5; ++i) real(21 + i, o.Raja[i], was.Raja[i]);
    // These follow the stock and the clock: always written.
    if (o.Varattu < 0) o.Varattu = 0;
    // The floor of 0 is applied to the product itself, so the caller's object also shows 0 after
    // the write.
    Field(27)->SetAsFloat(o.Varattu);
    // Computed from the members at this moment, so the column agrees with the price and quantity
    // written with it.
    Field(31)->SetAsFloat(o.StockValue());
    // The column is a Smallint, so a number with the top bit set has to go in as negative: 65285
    // (0xFF05) is stored as -251, and the masks in RecordToObject take out the same bits again.
    Field(53)->SetAsInteger(int16_t(uint16_t(w)));
    // The object's own Viimmuutos is not updated and still holds the time it was read with.
    Field(54)->SetAsInteger(CurrentUnixSeconds());
}

// Unlike ObjectToRecord this takes no new id, so the product must already have one. An exception
// from the writing or the posting ends here as 1, and its message is not passed on; Varattu may by
// then have been raised to 0 in the object.
int TDB1ATuotteet::UpdateChangesFromObject(const COB1Tuotteet& before, COB1Tuotteet& o) {
    try {
        WriteFields(o, &before);
        KVLTable->Post();
        return 0;
    } catch (...) {
        return 1;
    }
}

TDB1ATuoteshop::TDB1ATuoteshop(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) {
        // The table's own Open: a failure reaches the caller as the engine's error.
        if (KVLTable->TableName().empty()) KVLTable->SetTableName(tableBaseName_);
        KVLTable->Open();
    }
}

// One record per product id, the same kind of key as in the product table, but with the column
// name in capitals.
void TDB1ATuoteshop::DefineTable() {
    KVLTable->FieldDefs().Add("TUOTEID", vcl::ftFloat);
    KVLTable->FieldDefs().Add("HINTAMUUTOS", vcl::ftSmallint);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "TUOTEID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1ATuoteshop::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "TUOTEID";
    tableBaseName_ = "TUOTESHOP";
    if (useAlias) KVLTable->SetDatabaseName(StockAlias);
}

// Fills in what identifies the product and leaves the row's other members as they were, so prices
// and quantities have to be set separately. The sort key goes to Lajittelu and the visible number
// to TUOTETUNNUS; the two are different product columns.
void AssignFromProduct(DO3Tilaustuote& row, const COB1Tuotteet& product) {
    row.RecordId = product.TuoteID;
    row.Lajittelu = product.Tuoteindex;
    row.TUOTETUNNUS = product.Tuotenumero;
    row.TUOTENIMI = product.Tuotenimi;
    row.Viivakoodi = product.Viivakoodi;
    row.YKSIKKO = product.Yksikko;
    // Emptied because the product has no value for it, and text from a product chosen earlier
    // would otherwise remain on the row.
    row.Lisateksti.clear();
    row.SetRyhmaTunnus(product.Ryhmaindex);
}
