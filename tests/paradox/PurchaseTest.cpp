/*
 * Checks purchase rows, their comment lines and order headers, both as calculating objects and as
 * stored tables. The first tests run the row's totals, VAT prices, week text and comment
 * conversion without a database. The table tests then write a packed record or an object, read it
 * back and compare the raw columns, down to single bytes for the record. They also pin down return
 * codes, messages and table state after a refused write, and the global widths and decimals that
 * are read when a table is created or shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "ParadoxTestSupport.h"
#include "common/Ckvl4struc.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

// If the price includes VAT, the discounted sum is the gross amount: 3 * 10 less 10 % is 27, and
// 27 / 1.24 = 21.7742 is the net. Otherwise VAT is added on top. Discounts written as "10+5"
// follow one another: 25 * 0.90 * 0.95 = 21.375. Results are rounded to four decimals, and a
// negative quantity still gives a positive unit price.
TEST(paradoxPurchaseRow, RowTotalsAndVatPrices) {
    struct Case {
        double quantity, price;
        const char* discount;
        double included, vat;
        double net, rowVat, gross, unitNet, priceNet, priceGross;
    } cases[] = {
        {3, 10, "10", 0, 24, 27, 6.48, 33.48, 9, 10, 12.4},
        {3, 10, "10", 24, 24, 21.7742, 5.2258, 27, 7.2581, 8.0645, 10},
        {2, 12.5, "10+5", 0, 14, 21.375, 2.9925, 24.3675, 10.6875, 12.5, 14.25},
        {-1, 100, "", 25.5, 25.5, -79.6813, -20.3187, -100, 79.6813, 79.6813, 100},
    };
    for (const Case& c : cases) {
        COB1Ostorivi row;
        row.Maara = c.quantity;
        row.Hinta = c.price;
        row.Alennus = c.discount;
        row.Sisalvpros = c.included;
        row.Hyvalvpros = c.vat;
        row.Kerroin = -5;  // takes no part
        row.CalcTotals();
        row.CalcVatPrices();
        EXPECT_NEAR(row.Riviyht, c.net, 1e-9) << c.price << " " << c.included;
        EXPECT_NEAR(row.Rivialv, c.rowVat, 1e-9) << c.price << " " << c.included;
        EXPECT_NEAR(row.Riviyhtalv, c.gross, 1e-9) << c.price << " " << c.included;
        EXPECT_NEAR(row.Alehinta, c.unitNet, 1e-9) << c.price << " " << c.included;
        EXPECT_NEAR(row.Eialvhinta, c.priceNet, 1e-9) << c.price << " " << c.included;
        EXPECT_NEAR(row.Hintaalv, c.priceGross, 1e-9) << c.price << " " << c.included;
    }
    COB1Ostorivi zero;
    zero.Alehinta = 4.5;
    zero.Hinta = 10;
    // The unit price is the net sum divided by the quantity, so with quantity 0 the division is
    // skipped and the old value stays.
    zero.CalcTotals();
    EXPECT_EQ(zero.Alehinta, 4.5) << "quantity 0 keeps the unit price";
}

TEST(paradoxPurchaseRow, WeeksCommentsAndClearing) {
    // The text is the two-digit calendar year followed by the ISO week number. Around New Year the
    // two can belong to different years: day 44197 is a 1 January in week 53 and gives "2153".
    const std::pair<int, const char*> weeks[] = {
        {45005, "2312"}, {38369, "0503"}, {44197, "2153"}, {45656, "2401"}};
    for (auto [day, text] : weeks) {
        COB1Ostorivi row;
        row.Toimpaiva = day;
        row.WeekText();
        EXPECT_EQ(row.Toimviikko, text) << day;
    }
    COB1Ostorivi row;
    row.Toimviikko = "keep";
    // Without a delivery day there is no week to compute, so a text that is already there must
    // survive.
    row.WeekText();
    EXPECT_EQ(row.Toimviikko, "keep");

    EXPECT_EQ(row.Alvkoodi, 1);
    EXPECT_EQ(row.Kerroin, 1.0);
    EXPECT_FALSE(row.Kommenttirivi);
    COB1Kommrivi comment;
    comment.Lista = 12;
    comment.Rivi = 3;
    comment.Teksti = "Toimitus ovelle";
    row.FromComment(comment);
    EXPECT_TRUE(row.Kommenttirivi);
    // ToComment returns a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<COB1Kommrivi> back(row.ToComment());
    EXPECT_EQ(back->Lista, 12);
    EXPECT_EQ(back->Rivi, 3);
    EXPECT_EQ(back->Teksti, "Toimitus ovelle");
    COB1Ostorivi copy(&row);
    EXPECT_TRUE(copy.Kommenttirivi);
    EXPECT_EQ(copy.Teksti, "Toimitus ovelle");
}

// The record has no padding, so the quantity sits at the odd offset 81. Adding, resizing or
// reordering a field moves the ones after it and fails here.
TEST(paradoxPurchaseRow, ThePackedRowHasItsOffsets) {
    const std::pair<size_t, size_t> offsets[] = {
        {offsetof(OstoriviRecord, Ryhma), 14},     {offsetof(OstoriviRecord, Tuotenumero), 19},
        {offsetof(OstoriviRecord, Tuotenimi), 44}, {offsetof(OstoriviRecord, Maara), 81},
        {offsetof(OstoriviRecord, Alennus), 102},  {offsetof(OstoriviRecord, Sisalvpros), 118},
        {offsetof(OstoriviRecord, Kerroin), 122},  {offsetof(OstoriviRecord, Luku2), 146}};
    for (auto [actual, expected] : offsets) EXPECT_EQ(actual, expected);
}

class paradoxPurchaseTables : public ParadoxTest {
  protected:
    static OstoriviRecord Sample() {
        OstoriviRecord r;
        // Clears the whole record first. The text copies below bring no terminating zero, and the
        // byte comparison in the tests needs defined bytes behind each text.
        std::memset(&r, 0, sizeof r);
        r.Ostolista = 4001;
        r.Ostorivi = 2;
        r.TuoteID = 77;
        r.Tilauspaiva = 45005;
        std::memcpy(r.Ryhma, "ABCD", 4);
        std::memcpy(r.Tuotenumero, "123456789012345678901234", 24);
        std::memcpy(r.Tuotenimi, "Ruuvi M6", 8);
        r.Maara = 12.5;
        std::memcpy(r.Yksikko, "kpl", 3);
        r.Hinta = 0.35;
        std::memcpy(r.Alennus, "10+5", 4);
        r.Kptili = 4000;
        r.Kpalvtili = 2939;
        r.Alvkoodi = 3;
        // VAT rates are whole tenths of a percent in the record: 255 is 25.5 % and 140 is 14 %.
        r.Sisalvpros = 255;
        r.Hyvalvpros = 140;
        r.Kerroin = -1;
        r.ToimID = 555;
        r.Toimpaiva = 0;
        r.Luku1 = 1.25;
        r.Luku2 = -2;
        return r;
    }
};

TEST_F(paradoxPurchaseTables, APackedRowWritesAndReadsBackByteForByteInEveryTable) {
    std::unique_ptr<TDB1AOstorivi> tables[] = {Made<TDB1AOstorivi>(), Made<TDB1ASapeihin>(),
                                               Made<TDB1ATilatriv>()};
    std::vector<std::string> names;
    for (auto& table : tables) {
        const OstoriviRecord written = Sample();
        ASSERT_EQ(table->WriteRec(written, 0), 0);
        EXPECT_TRUE(table->KVLTable->FieldByName("Toimpaiva")->IsNull());
        OstoriviRecord read;
        // The filler makes any byte that ReadRec fails to set differ from the written record,
        // including the unused ends of the text fields.
        std::memset(&read, 0x77, sizeof read);
        ASSERT_EQ(table->ReadRec(read, 0), 0);
        EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0) << table->KVLTable->TableName();
        std::unique_ptr<DA3QuorvObj> object(table->ReadToObject());
        auto& o = dynamic_cast<COB1Ostorivi&>(*object);
        EXPECT_NEAR(o.Sisalvpros, 25.5, 1e-9);
        EXPECT_NEAR(o.Hyvalvpros, 14, 1e-9);
        EXPECT_EQ(o.Luku1, 1.25);
        // The object holds 25.5, and the update must turn it back into 255 tenths in the column.
        ASSERT_EQ(table->UpdateFromObject(&o, true), 0);
        EXPECT_EQ(table->GetInt("Sisalvpros"), 255);
        names.push_back(table->KVLTable->TableName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ostorivi", "Sapeihin", "Tilatriv"}));
}

TEST_F(paradoxPurchaseTables, FailedAndUnpostedWrites) {
    auto rows = Made<TDB1AOstorivi>();
    OstoriviRecord r = Sample();
    ASSERT_EQ(rows->WriteRec(r, 0), 0);
    // The same record again, so the key is taken. The refused row must be dropped, leaving the
    // table in browse state and not stuck in an insert.
    EXPECT_EQ(rows->WriteRec(r, 0), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Ostorivi on jo olemassa !!!"});
    EXPECT_EQ(rows->KVLTable->RecordCount(), 1) << "no half-written row, the first row stays";
    EXPECT_EQ(rows->KVLTable->State(), vcl::dsBrowse);
    // Reading with mode 1 comes before writing with mode 3; the changed quantity reaches the table
    // only through the Post below.
    ASSERT_EQ(rows->ReadRec(r, 1), 0);
    r.Maara = 99;
    EXPECT_EQ(rows->WriteRec(r, 3), 0);
    EXPECT_EQ(rows->KVLTable->State(), vcl::dsEdit) << "mode 3 leaves posting to the caller";
    rows->KVLTable->Post();
    EXPECT_EQ(rows->GetFloat("Maara"), 99);
}

TEST_F(paradoxPurchaseTables, ProductWidthsSizeANewRowTable) {
    const int16_t saved = ProductNumberLength;
    // The width matters only while the table is being created, so it is put back at once and the
    // column keeps its 30 characters.
    ProductNumberLength = 30;
    auto rows = Made<TDB1AOstorivi>();
    ProductNumberLength = saved;
    EXPECT_EQ(rows->KVLTable->FieldByName("Tuotenumero")->Size(), 30);
    OstoriviRecord r = Sample();
    ASSERT_EQ(rows->WriteRec(r, 0), 0);
    rows->SetIndexName("");
    OstoriviRecord read;
    ASSERT_EQ(rows->ReadRec(read, 0), 0);
    EXPECT_EQ(std::string(read.Tuotenumero), "123456789012345678901234");
}

TEST_F(paradoxPurchaseTables, CommentsKeepTheirPlaces) {
    auto comments = Made<TDB1AOstokomm>();
    COB1Kommrivi comment;
    comment.Lista = 4001;
    comment.Rivi = 3;
    // Ten characters more than the column holds; the text is cut to 80 and the row is still
    // accepted.
    comment.Teksti = std::string(90, 'k');
    ASSERT_EQ(comments->AppendFromObject(&comment), 0);
    std::unique_ptr<DA3QuorvObj> read(comments->ReadToObject());
    auto& c = dynamic_cast<COB1Kommrivi&>(*read);
    EXPECT_EQ(c.Teksti, std::string(80, 'k'));
    EXPECT_EQ(c.Rivi, 3);
    EXPECT_EQ(comments->AppendFromObject(&comment), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Ostokommenttirivi on jo olemassa !!!"});
}

TEST_F(paradoxPurchaseTables, AHeaderIsClearedToTodayAndEurosAndWritesAsHeld) {
    auto headers = Made<TDB1AOstotila>();
    EXPECT_EQ(headers->KVLTable->FieldCount(), 50);
    COB1Ostotila h;
    const int today = int(std::trunc(vcl::Date()));
    EXPECT_EQ(h.Tilauspaiva, today);
    EXPECT_EQ(h.Toimpaiva, today);
    EXPECT_EQ(h.Valuutta, "EUR");
    EXPECT_EQ(h.Ostokurssi, MarkkaFactor);
    EXPECT_EQ(h.Laskutuskurssi, MarkkaFactor);
    EXPECT_EQ(h.Maksukurssi, MarkkaFactor);
    h.Ostolista = 4001;
    h.Riveja = 0x205;
    h.Toimittajanimi = std::string(35, 'S');
    h.HuolitsijaID = 8;
    ASSERT_EQ(headers->AppendFromObject(&h), 0);
    EXPECT_TRUE(headers->KVLTable->FieldByName("Lahetepaiva")->IsNull());
    EXPECT_TRUE(headers->KVLTable->FieldByName("Nettopaiva")->IsNull());
    // Unlike the product table, the header table does not stamp the change time; it writes the 0
    // that the object holds.
    EXPECT_EQ(headers->GetInt("Viimmuutos"), 0);
    EXPECT_EQ(headers->GetInt("Riveja"), 0x205);
    std::unique_ptr<DA3QuorvObj> read(headers->ReadToObject());
    auto& r = dynamic_cast<COB1Ostotila&>(*read);
    EXPECT_EQ(r.Riveja, 0x205);
    // A day left at 0 is stored as null and read back as 0.
    EXPECT_EQ(r.Lahetepaiva, 0);
    EXPECT_EQ(+r.Tilauspaiva, today);
    EXPECT_EQ(r.Toimittajanimi, std::string(30, 'S'));
    EXPECT_EQ(r.HuolitsijaID, 8);
    EXPECT_EQ(r.Ostokurssi, MarkkaFactor);
    EXPECT_EQ(headers->AppendFromObject(&h), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Ostotilaus on jo olemassa !!!"});
    EXPECT_EQ(headers->KVLTable->RecordCount(), 1);
}

}  // namespace
}  // namespace paradoxtest

namespace paradoxtest {
namespace {

TEST_F(paradoxPurchaseTables, TheDisplayedRowsShowQuantityAndPriceFormats) {
    {
        auto rows = Made<TDB1AOstorivi>();
        OstoriviRecord r = Sample();
        ASSERT_EQ(rows->WriteRec(r, 0), 0);
    }
    const int16_t saved = PurchasePriceDecimals;
    // The display table picks up the decimals in its constructor, so the price is shown as "0,350"
    // although the setting is restored before the text is read.
    PurchasePriceDecimals = 3;
    // The second argument opens the table at once; there is no separate Open call.
    TDV1AOstorivi shown(nullptr, true);
    PurchasePriceDecimals = saved;
    ASSERT_EQ(shown.KVLTable->RecordCount(), 1);
    EXPECT_EQ(shown.KVLTable->FieldByName("Maara")->DisplayText(), "12,50");
    EXPECT_EQ(shown.KVLTable->FieldByName("Hinta")->DisplayText(), "0,350");
    EXPECT_EQ(shown.KVLTable->FieldByName("Tuotenumero")->AsString(), "123456789012345678901234");
    OstoriviRecord read;
    ASSERT_EQ(shown.ReadRec(read, 0), 0);
    // The plus sign makes a temporary copy, because the macro takes a reference and one cannot be
    // bound to a field of a packed record.
    EXPECT_EQ(+read.Hyvalvpros, 140);
}

}  // namespace
}  // namespace paradoxtest
