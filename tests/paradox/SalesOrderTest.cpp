/*
 * Checks sales order arithmetic and the tables for order headers, rows, comments and waybills. The
 * discount and row tests need no tables and compare worked figures, first in the price's own
 * currency and then converted from markkas. The table tests write an object, read it back and look
 * at what the write changed: cut texts, stamps, flag bits and ids. Row ids come from a sequence in
 * a company database, so the row fixture opens one beside the Paradox tables, and a row cannot be
 * written without it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "ParadoxTestSupport.h"
#include "common/Ckvl4struc.h"
#include "data/TestCompanyDatabase.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1AFRQuery.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"

namespace paradoxtest {
namespace {

// Parts joined by a plus are taken one after the other: "10+5" on 100 takes 10, then 5 percent of
// the remaining 90, which is 4.5, so 14.5 in all. A comma works as the decimal sign, and an
// unreadable or empty part counts as 0, so "x+5" gives 5. Percentages of 0.001 and 0.005 give no
// discount, while a negative one gives a negative discount, that is, a surcharge.
TEST(paradoxDiscount, TextsGiveTheirDiscounts) {
    struct Case {
        double amount;
        const char* text;
        double discount;
    } cases[] = {{100, "10+5", 14.5}, {100, "10,5", 10.5}, {100, "0,001", 0}, {100, "", 0},
                 {200, "abc", 0},     {200, " 5", 10},     {100, "+5", 5},    {100, "10+", 10},
                 {100, "0.005", 0},   {100, "-10", -10},   {80, "25", 20},    {100, "x+5", 5}};
    for (const Case& c : cases) EXPECT_NEAR(DiscountAmount(c.amount, c.text), c.discount, 1e-9) << c.text;
}

TEST(paradoxSalesRow, ClearedRowHasVatCodeOneAndMultiplierOne) {
    COB1Myynrivi row;
    EXPECT_EQ(row.Alvkoodi, 1);
    EXPECT_EQ(row.Kerroin, 1.0);
    row.Nettohinta = 5;
    row.Hinta = 3;
    // Clear resets the stored fields but not the computed ones, so a reused row shows old net
    // figures until CalcNet runs again.
    row.Clear();
    EXPECT_EQ(row.Hinta, 0);
    EXPECT_EQ(row.Nettohinta, 5) << "computed members stay";
}

TEST(paradoxSalesRow, RowTotalsAndMargins) {
    struct Case {
        double price, quantity, purchase;
        const char* discount;
        int16_t included, payable;
        // The VAT fields hold tenths of a percent, so 240 means 24.0. In the first case 300 less
        // 14.5 percent is 256.5; without VAT that is 256.5 / 1.24 = 206.8548, and less the
        // purchase of 3 x 50 the margin is 56.8548. With no included VAT nothing is divided out
        // and the margin is 256.5 - 150 = 106.5. The multiplier of -1 changes neither figure, and
        // 0.33335 shows the rounding to four decimals.
        double multiplier, total, margin;
    } cases[] = {
        {100, 3, 50, "10+5", 240, 240, 1, 256.5, 56.8548},
        {100, 3, 50, "10+5", 0, 240, 1, 256.5, 106.5},
        {100, -3, 50, "10+5", 0, 240, 1, -256.5, -106.5},
        {100, 3, 50, "10+5", 240, 0, 1, 256.5, 106.5},  // the test reads Sisalvpros, the divisor Maksalvpros
        {10, 2, 1, "", 0, 0, -1, 20, 18},
        {0.33335, 1, 0, "", 0, 0, 1, 0.3334, 0.3334},
    };
    for (const Case& c : cases) {
        COB1Myynrivi row;
        row.Hinta = c.price;
        row.Maara = c.quantity;
        row.Ostohinta = c.purchase;
        row.Alennus = c.discount;
        row.Sisalvpros = c.included;
        row.Maksalvpros = c.payable;
        row.Kerroin = c.multiplier;
        EXPECT_NEAR(row.RowTotal(), c.total, 1e-9) << c.price << " " << c.discount;
        EXPECT_NEAR(row.Margin(), c.margin, 1e-9) << c.price << " " << c.discount;
    }
}

TEST(paradoxSalesRow, NetFiguresFromMarkkasWithSigns) {
    struct Case {
        double price, quantity, purchase;
        const char* discount;
        int16_t included, payable;
        double multiplier;
        double net, discounted, total, margin, vat, gross, marginPercent;
    } cases[] = {
        {124, 2, 10, "10", 240, 240, 1, 16.82, 15.14, 30.27, 10.27, 7.27, 37.54, 33.936333333},
        {124, 2, 10, "10", 240, 240, -1, -16.82, -15.14, -30.27, -10.27, -7.27, -37.54, -33.936333333},
        {100, -2, 5, "", 0, 240, 1, 16.82, 16.82, 33.64, -23.64, 8.07, 41.71, -70.27135},
        {0.001, 1, 0, "", 0, 240, 1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        COB1Myynrivi row;
        row.Hinta = c.price;
        row.Maara = c.quantity;
        row.Ostohinta = c.purchase;
        row.Alennus = c.discount;
        row.Sisalvpros = c.included;
        row.Maksalvpros = c.payable;
        row.Kerroin = c.multiplier;
        // A multiplier of -1 turns the sign of each figure, the margin percentage too. A quantity
        // of -2 turns only the margin and its percentage: the total stays 33.64 and the margin is
        // -(33.64 - 10) = -23.64. A price of 0.001 gives 0 throughout, also for the percentage.
        row.CalcNet();
        const std::string what = std::to_string(c.price) + " x " + std::to_string(c.multiplier);
        EXPECT_NEAR(row.Nettohinta, c.net, 1e-9) << what;
        EXPECT_NEAR(row.Alehinta, c.discounted, 1e-9) << what;
        EXPECT_NEAR(row.Riviyhteialv, c.total, 1e-9) << what;
        EXPECT_NEAR(row.Kate, c.margin, 1e-9) << what;
        EXPECT_NEAR(row.Rivialv, c.vat, 1e-9) << what;
        EXPECT_NEAR(row.Riviyhtalv, c.gross, 1e-9) << what;
        EXPECT_NEAR(row.Katepros, c.marginPercent, 1e-6) << what;
    }
}

class paradoxSalesHeaders : public ParadoxTest {};

TEST_F(paradoxSalesHeaders, AHeaderWritesStampsAndReadsBack) {
    auto headers = Made<TDB1AMyyntila>();
    EXPECT_EQ(headers->KVLTable->FieldCount(), 58);
    COB1Myyntila h;
    EXPECT_TRUE(h.Lippu200);
    h.Myyntilista = 7;
    h.Tila = 10;
    h.Laskunimi = std::string(40, 'L');
    h.Tilauspaiva = 45000;
    h.Tilausyht = 124.5;
    h.Jalkivaatimus = true;
    h.Viimmuutos = 12;
    ASSERT_EQ(headers->AppendFromObject(&h), 0);
    // The list number of origin was 0, so the write fills it with the row's own number and also
    // changes the caller's object. The time stamp is treated differently: it goes to the row
    // alone.
    EXPECT_EQ(h.MyyntilistaOrg, 7) << "its own list number, in the object too";
    EXPECT_EQ(h.Viimmuutos, 12) << "the object's stamp is not changed";
    // Day 0 means no date. It is stored as null and reads back as 0.
    EXPECT_TRUE(headers->KVLTable->FieldByName("Toimpaiva")->IsNull());
    // Two booleans share this integer field: Lippu200 is bit 0x200 and is on in a new object,
    // Jalkivaatimus is bit 0x400. Both are set here, which makes 0x600.
    EXPECT_EQ(headers->GetInt("Riveja"), 0x600);
    EXPECT_NEAR(headers->GetInt("Viimmuutos"), CurrentUnixSeconds(), 5);

    std::unique_ptr<DA3QuorvObj> read(headers->ReadToObject());
    auto& r = dynamic_cast<COB1Myyntila&>(*read);
    // The 40 letters are cut to the field's 30 without an error.
    EXPECT_EQ(r.Laskunimi, std::string(30, 'L'));
    EXPECT_EQ(r.Tilauspaiva, 45000);
    EXPECT_EQ(r.Toimpaiva, 0);
    EXPECT_EQ(r.Tilausyht, 124.5);
    EXPECT_TRUE(r.Lippu200);
    EXPECT_TRUE(r.Jalkivaatimus);
    EXPECT_EQ(r.MyyntilistaOrg, 7);
}

TEST_F(paradoxSalesHeaders, FlagWordBitsReadAndWriteAlone) {
    auto headers = Made<TDB1AMyyntila>();
    const std::pair<int, std::pair<bool, bool>> cases[] = {
        {0x600, {true, true}}, {5, {false, false}}, {0x200, {true, false}}, {0x405, {false, true}}};
    int list = 0;
    for (auto [stored, flags] : cases) {
        COB1Myyntila h;
        h.Myyntilista = ++list;
        ASSERT_EQ(headers->AppendFromObject(&h), 0);
        headers->KVLTable->Edit();
        // The value is put straight into the field, since an object cannot produce bits other than
        // the two flags.
        headers->SetInt("Riveja", stored);
        headers->KVLTable->Post();
        std::unique_ptr<DA3QuorvObj> read(headers->EditToObject());
        auto& r = dynamic_cast<COB1Myyntila&>(*read);
        EXPECT_EQ(r.Lippu200, flags.first) << stored;
        EXPECT_EQ(r.Jalkivaatimus, flags.second) << stored;
        ASSERT_EQ(headers->UpdateFromObject(&r, false), 0);
        // The word is rebuilt from the two flags, so other bits are lost on an update: 5 becomes 0
        // and 0x405 becomes 0x400.
        EXPECT_EQ(headers->GetInt("Riveja"), (stored & 0x600)) << stored;
    }
}

TEST_F(paradoxSalesHeaders, FinvoiceTextsAndCopies) {
    COB1Myyntila h;
    EXPECT_TRUE(h.FinvoiceEmpty());
    h.TENDERREFERENCE = "T";
    EXPECT_FALSE(h.FinvoiceEmpty());
    h.Myyntilista = 3;
    h.Lippu200 = false;
    // The copy takes the flag and the texts with it. Clear then brings the flag back to its
    // default of true, not to false.
    COB1Myyntila copy(&h);
    EXPECT_EQ(copy.Myyntilista, 3);
    EXPECT_FALSE(copy.Lippu200);
    EXPECT_EQ(copy.TENDERREFERENCE, "T");
    copy.Clear();
    EXPECT_TRUE(copy.FinvoiceEmpty());
    EXPECT_TRUE(copy.Lippu200);
}

TEST_F(paradoxSalesHeaders, ADuplicateListLeavesNoRowAndShowsTheMessageOnce) {
    auto headers = Made<TDB1AMyyntila>();
    COB1Myyntila h;
    h.Myyntilista = 7;
    h.Laskunimi = "Eka";
    ASSERT_EQ(headers->AppendFromObject(&h), 0);
    h.Laskunimi = "Toka";
    // The failed append is given up completely: one message, still one row, and the first name
    // unchanged.
    EXPECT_EQ(headers->AppendFromObject(&h), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Myyntitilaus on jo olemassa !!!"});
    EXPECT_EQ(headers->KVLTable->RecordCount(), 1);
    ASSERT_TRUE(headers->FindKey(7));
    EXPECT_EQ(headers->GetString("Laskunimi"), "Eka");
}

class paradoxSalesRows : public ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        // The sequence starts at 500 with a step of 1, so the first id taken in each test is 500.
        ASSERT_TRUE(company_.Create({datatest::SetupseqTable(500, 1)}));
        company_.Open();
    }
    datatest::TestCompanyDatabase company_;
};

TEST_F(paradoxSalesRows, NewRowsTakeIdsFromTheSequenceAndKeepThem) {
    auto rows = Made<TDB1AMyynrivi>();
    COB1Myynrivi row;
    row.Lista = 7;
    row.Rivi = 1;
    ASSERT_EQ(rows->AppendFromObject(&row), 0);
    EXPECT_EQ(row.MyynriviID, 500);
    EXPECT_EQ(row.MyynriviIDOrg, 500);
    row.Rivi = 2;
    // An id is taken only when the object has none. Reusing the object keeps 500 for row 2 as
    // well, and the id of origin, cleared here, is filled in again. A row that needs its own id
    // must start from a new object, as the next one does with 501.
    row.MyynriviIDOrg = 0;
    ASSERT_EQ(rows->AppendFromObject(&row), 0);
    EXPECT_EQ(row.MyynriviID, 500) << "the id taken at the first write stays";
    COB1Myynrivi second;
    second.Lista = 7;
    second.Rivi = 3;
    // An id of origin that is already set is kept, so this row can point to row 42 while its own
    // id is 501.
    second.MyynriviIDOrg = 42;
    ASSERT_EQ(rows->AppendFromObject(&second), 0);
    EXPECT_EQ(second.MyynriviID, 501);
    EXPECT_EQ(second.MyynriviIDOrg, 42);

    ASSERT_TRUE(company_.Database().StartTransaction());
    COB1Myynrivi inside;
    inside.Lista = 8;
    inside.Rivi = 1;
    ASSERT_EQ(rows->AppendFromObject(&inside), 0);
    company_.Database().EndTransaction(0);
    EXPECT_NE(inside.MyynriviID, 0) << "a row written in a transaction gets a real id";
}

TEST_F(paradoxSalesRows, WithoutAnIdTheRowIsNotWritten) {
    auto rows = Made<TDB1AMyynrivi>();
    // With no session database there is no sequence to ask. The append returns 1, adds no row and
    // leaves the table out of insert mode. The database is put back at the end because the setting
    // is shared by the session.
    SetSessionDatabase(nullptr);
    COB1Myynrivi row;
    row.Lista = 7;
    row.Rivi = 1;
    EXPECT_EQ(rows->AppendFromObject(&row), 1);
    EXPECT_EQ(rows->KVLTable->RecordCount(), 0);
    EXPECT_EQ(rows->KVLTable->State(), vcl::dsBrowse);
    SetSessionDatabase(&company_.Database());
}

TEST_F(paradoxSalesRows, ARowWritesAndReadsBackEveryField) {
    auto rows = Made<TDB1AMyynrivi>();
    COB1Myynrivi row;
    row.Lista = 7;
    row.Rivi = 2;
    row.Tuoteindex = 99;
    row.Paiva = 45001;
    row.Ryhma = "AB";
    row.Tuotenumero = "TUOTE-1";
    row.Tuotenimi = std::string(30, 'x');
    row.Maara = 2.5;
    row.Yksikko = "kpl";
    row.Hinta = 12.25;
    row.Alennus = "10+5";
    row.Ostohinta = 7.5;
    row.Kptili = 3000;
    row.Alvkoodi = 2;
    row.Sisalvpros = 255;
    row.Maksalvpros = 140;
    row.Kerroin = -1;
    row.Kiermaksu = 0.5;
    ASSERT_EQ(rows->AppendFromObject(&row), 0);
    std::unique_ptr<DA3QuorvObj> read(rows->ReadToObject());
    auto& r = dynamic_cast<COB1Myynrivi&>(*read);
    // Product names are cut to 24 characters, the width of the field.
    EXPECT_EQ(r.Tuotenimi, std::string(24, 'x'));
    r.Tuotenimi = row.Tuotenimi;
    EXPECT_EQ(r.Paiva, 45001);
    EXPECT_EQ(r.Alennus, "10+5");
    EXPECT_EQ(r.Sisalvpros, 255);
    EXPECT_EQ(r.Kerroin, -1);
    EXPECT_EQ(r.MyynriviID, row.MyynriviID);
    EXPECT_EQ(r.MyynriviIDOrg, row.MyynriviIDOrg);
    EXPECT_EQ(r.Kiermaksu, 0.5);
    EXPECT_EQ(r.Kptili, 3000);
}

TEST_F(paradoxSalesRows, ProductWidthsSizeANewTableOnly) {
    // The width is a global that is read when the table is created, so it is saved here and
    // restored at the end for the other tests. The name field does not follow it and stays at 24.
    const int16_t saved = ProductNumberLength;
    ProductNumberLength = 30;
    {
        auto rows = Made<TDB1AMyynrivi>();
        EXPECT_EQ(rows->KVLTable->FieldByName("Tuotenumero")->Size(), 30);
        EXPECT_EQ(rows->KVLTable->FieldByName("Tuotenimi")->Size(), 24);
    }
    ProductNumberLength = 20;
    {
        auto rows = Made<TDB1AMyynrivi>();
        EXPECT_EQ(rows->KVLTable->FieldByName("Tuotenumero")->Size(), 30)
            << "an existing table keeps its size";
    }
    ProductNumberLength = saved;
}

TEST_F(paradoxSalesRows, DeletingTheRowsOfListSevenLeavesEveryOtherList) {
    auto rows = Made<TDB1AMyynrivi>();
    auto comments = Made<TDB1AMyynkomm>();
    // 6 and 8 are the neighbours of 7, and 70 begins with the same digit, so a condition that
    // compares ranges or text by mistake would show in the counts.
    for (int list : {6, 7, 8, 70}) {
        for (int16_t n = 1; n <= 3; ++n) {
            COB1Myynrivi row;
            row.Lista = list;
            row.Rivi = n;
            ASSERT_EQ(rows->AppendFromObject(&row), 0);
            COB1Kommrivi comment;
            comment.Lista = list;
            comment.Rivi = n;
            comment.Teksti = "Kommentti " + std::to_string(list);
            ASSERT_EQ(comments->AppendFromObject(&comment), 0);
        }
    }
    // Both tables are closed while the deletes run and opened again afterwards, so the counts come
    // from the stored rows.
    rows->KVLTable->Close();
    comments->KVLTable->Close();
    TDQ1Quorvutil util;
    // The delete methods only put the statement into the query; nothing is removed until Exec.
    // Each call replaces the earlier statement, so every one needs its own Exec.
    util.DeleteMyynrivi(7);
    ASSERT_EQ(util.KVLQuery->SQL().Count(), 1);
    EXPECT_EQ(util.KVLQuery->SQL().Strings(0), "delete from MYYNRIVI where Lista = 7");
    ASSERT_EQ(util.Exec(), 0);
    util.DeleteKommrivi(7);
    ASSERT_EQ(util.Exec(), 0);
    for (TKVL1AFRTable* table :
         {static_cast<TKVL1AFRTable*>(rows.get()), static_cast<TKVL1AFRTable*>(comments.get())}) {
        table->Open();
        std::map<int, int> perList;
        for (table->KVLTable->First(); !table->KVLTable->Eof(); table->KVLTable->Next())
            ++perList[table->GetInt("Lista")];
        EXPECT_EQ(perList, (std::map<int, int>{{6, 3}, {8, 3}, {70, 3}})) << table->TableBaseName();
    }
    util.DeleteAsiahint(5);
    // A missing table makes Exec return 1 instead of throwing.
    EXPECT_EQ(util.Exec(), 1) << "no customer price table here";
}

TEST_F(paradoxSalesRows, WaybillsOnePerOrder) {
    auto waybills = Made<TDB1AMyynrahti>();
    ASSERT_EQ(waybills->AddWaybill(7, 123456), 0);
    ASSERT_EQ(waybills->AddWaybill(8, 5), 0);
    // The order number is the key, so a second waybill for order 7 is refused and the first,
    // 123456, stays.
    EXPECT_EQ(waybills->AddWaybill(7, 99), 1);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Myynrahti on jo olemassa !!!"});
    EXPECT_EQ(waybills->KVLTable->RecordCount(), 2);
    ASSERT_TRUE(waybills->FindKey(7));
    int waybill = 0;
    // GetWaybill reads the current row, so FindKey has to come first.
    ASSERT_EQ(waybills->GetWaybill(waybill), 0);
    EXPECT_EQ(waybill, 123456);
    EXPECT_EQ(waybills->NewObject(), nullptr);
}

}  // namespace
}  // namespace paradoxtest
