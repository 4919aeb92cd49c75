/*
 * Checks the till's arithmetic on plain objects first and then its tables. Row values go through
 * COB1Kassrivi for the row totals, and pointers to such rows go to CalcVat, which fills the
 * receipt's VAT classes and totals. The table tests append receipts, rows and VAT lines, read them
 * back as objects and compare both the stored form and the read form. The last tests open the list
 * frames, which add values of their own to the stored rows: a calculated row total and a seller
 * name fetched from a second database.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../data/TestCompanyDatabase.h"
#include "ParadoxTestSupport.h"
#include "common/Ckvl4struc.h"
#include "data/TKVL3TableDef.h"
#include "paradox/TDB1AKassa.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

// One sale row in short form. The VAT is a percentage such as 25.5, and the discount is text
// because it can hold several percentages, as in "10+5".
struct Row {
    double quantity, price, vat;
    const char* discount = "";
    Row(double q, double p, double v, const char* d = "") : quantity(q), price(p), vat(v), discount(d) {}
    void Fill(COB1Kassrivi& row) const {
        row.Maara = quantity;
        row.Hinta = price;
        row.Alvpros = vat;
        row.Alennus = discount;
    }
};

// The receipt's rows as the till hands them over.
struct Rows {
    // CalcVat takes raw pointers, so the objects are owned here and this struct must outlive the
    // call. Each row is allocated by itself, which keeps its address valid while the vectors grow.
    explicit Rows(const std::vector<Row>& given) {
        for (const Row& r : given) {
            owned.push_back(std::make_unique<COB1Kassrivi>());
            r.Fill(*owned.back());
            pointers.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<COB1Kassrivi>> owned;
    std::vector<COB1Kassrivi*> pointers;
};

// The total is rounded from the unrounded price: 3 * 0.335 = 1.005 gives 1.01, while the rounded
// unit price 0.34 would give 1.02. Chained discounts apply one after the other: 5 * 0.90 * 0.95 =
// 4.275, rounded away from zero to 4.28, where a plain 15 percent would give 4.25.
TEST(paradoxTillRow, NewRowsCountOneAndTotalsFollowTheDiscount) {
    COB1Kassrivi fresh;
    EXPECT_EQ(fresh.Maara, 1.0);
    EXPECT_EQ(fresh.Kerroin, 1.0);
    struct Case {
        double quantity, price;
        const char* discount;
        double total, unitNet;
    } cases[] = {{2, 10, "10", 18, 9},       {2, 10, "", 20, 10},          {1, 9.99, "10", 8.99, 8.99},
                 {3, 0.335, "", 1.01, 0.34}, {-1, 5, "10+5", -4.28, 4.28}, {1, 100, "0,00", 100, 100}};
    for (const Case& c : cases) {
        COB1Kassrivi row;
        Row(c.quantity, c.price, 24, c.discount).Fill(row);
        EXPECT_NEAR(row.RowTotal(), c.total, 1e-9) << c.price << " " << c.discount;
        // Fill does not set Riviyht, so this holds because RowTotal also stores its result in the
        // row. Keep the check after that call.
        EXPECT_NEAR(row.Riviyht, c.total, 1e-9);
        EXPECT_NEAR(row.UnitNet(), c.unitNet, 1e-9) << c.price << " " << c.discount;
    }
}

// The vat, net and gross lists are one longer than classes, since their last entry is the receipt
// total. A class is the percentage in tenths, so 25.5 is 255.
struct VatCase {
    const char* what;
    std::vector<Row> rows;
    std::vector<int16_t> classes;         // the classes in use
    std::vector<double> vat, net, gross;  // per class in use, then the totals
};

TEST(paradoxTillVat, VatFromGrossByClass) {
    const VatCase cases[] = {
        {"one rate", {Row(1, 124, 24)}, {240}, {24, 24}, {100, 100}, {124, 124}},
        {"rates in the order they appear, the zero rate as well",
         {Row(1, 114, 14), Row(2, 62, 24), Row(1, 0, 24), Row(1, 110, 10), Row(1, 50, 0), Row(0, 999, 25.5)},
         {140, 240, 100, 0},
         {14, 24, 10, 0, 48},
         {100, 100, 100, 50, 350},
         {114, 124, 110, 50, 398}},
        {"quantity zero counts nothing", {Row(0.004, 100, 24)}, {}, {0}, {0}, {0}},
        {"five rates in force in one sale keep five classes",
         {Row(1, 124, 24), Row(1, 114, 14), Row(1, 110, 10), Row(1, 125.5, 25.5), Row(1, 113.5, 13.5)},
         {240, 140, 100, 255, 135},
         {24, 14, 10, 25.5, 13.5, 87},
         {100, 100, 100, 100, 100, 500},
         {124, 114, 110, 125.5, 113.5, 587}},
        {"a fourth rate in class 3",
         {Row(1, 124, 24), Row(1, 114, 14), Row(1, 110, 10), Row(1, 125.5, 25.5)},
         {240, 140, 100, 255},
         {24, 14, 10, 25.5, 73.5},
         {100, 100, 100, 100, 400},
         {124, 114, 110, 125.5, 473.5}},
    };
    for (const VatCase& c : cases) {
        Rows rows(c.rows);
        COB1Kassmyyn receipt;
        receipt.CalcVat(rows.pointers);
        const int used = int(c.classes.size());
        // An ASSERT, because the loop below indexes the slots by this count. The count is also
        // what tells a real zero-rate class from an unused slot, as both hold 0 in Alvluokka.
        ASSERT_EQ(receipt.VatClassCount, used) << c.what;
        for (int k = 0; k <= used; ++k) {
            // The total has a fixed slot of its own, whatever the number of classes, so the last
            // round, k == used, is sent there.
            const int slot = k < used ? k : COB1Kassmyyn::kVatTotal;
            if (k < used) {
                EXPECT_EQ(receipt.Alvluokka[k], c.classes[size_t(k)]) << c.what << " class " << k;
            }
            EXPECT_NEAR(receipt.Vero[slot], c.vat[size_t(k)], 1e-9) << c.what << " vat " << k;
            EXPECT_NEAR(receipt.Veroton[slot], c.net[size_t(k)], 1e-9) << c.what << " net " << k;
            EXPECT_NEAR(receipt.Verollinen[slot], c.gross[size_t(k)], 1e-9) << c.what << " gross " << k;
        }
        // Slots past the used ones must stay zero.
        for (int k = used; k < COB1Kassmyyn::kVatClasses; ++k) EXPECT_EQ(receipt.Verollinen[k], 0) << c.what;
    }
}

TEST(paradoxTillVat, ARateBeyondTheVatCodeTableIsRefused) {
    std::vector<Row> eleven;
    // The loop bound is inclusive, so it makes one rate more than there are classes: 0, 1, 2 and
    // so on up to kVatClasses. Each row has a quantity and a price, so none is passed over.
    for (int k = 0; k <= COB1Kassmyyn::kVatClasses; ++k) eleven.push_back(Row(1, 10, k));
    const std::vector<std::vector<Row>> cases = {eleven};
    for (const auto& given : cases) {
        Rows rows(given);
        COB1Kassmyyn receipt;
        try {
            receipt.CalcVat(rows.pointers);
            ADD_FAILURE() << "an eleventh rate was taken";
        } catch (const std::exception& error) {
            // Searching backwards from position 0 can match just at the start, which makes this a
            // prefix test. The rest of the message names the rate that did not fit, and its form
            // is checked separately below.
            EXPECT_EQ(std::string(error.what()).rfind("Kuitilla on liian monta eri alv-prosenttia !!!", 0),
                      0u)
                << error.what();
        }
    }
    EXPECT_EQ(TooManyVatRatesText(9),
              "Kuitilla on liian monta eri alv-prosenttia !!!\nAlv % 9,0 ei mahdu erittelyyn.");
}

class paradoxTillTables : public ParadoxTest {};

// Distinct amounts are used for the payment fields, so two columns swapped in writing or reading
// would show.
TEST_F(paradoxTillTables, AReceiptItsRowsAndVatWriteAndReadBack) {
    auto receipts = Made<TDB1AKassmyyn>();
    auto rows = Made<TDB1AKassrivi>();
    auto vats = Made<TDB1AKassvero>();
    COB1Kassmyyn receipt;
    receipt.Kasslist = 501;
    receipt.MyyjaID = 3;
    receipt.Myyntiyht = 238;
    receipt.Kateinen = 200;
    receipt.Pankkikortti = 30;
    receipt.Luottokortti = 5;
    receipt.Saatukat = 250;
    receipt.Myyntihetki = 45000.5;
    receipt.Myynlist = 77;
    receipt.Lounasseteli = 3;
    ASSERT_EQ(receipts->AppendFromObject(&receipt), 0);
    // The row just appended is the current one, so it can be read without a search. The pointer
    // owns the object and must live as long as the reference taken from it.
    std::unique_ptr<DA3QuorvObj> readReceipt(receipts->ReadToObject());
    auto& r = dynamic_cast<COB1Kassmyyn&>(*readReceipt);
    EXPECT_EQ(r.Kasslist, 501);
    EXPECT_EQ(r.MyyjaID, 3);
    EXPECT_EQ(r.Myyntiyht, 238);
    EXPECT_EQ(r.Kateinen, 200);
    EXPECT_EQ(r.Pankkikortti, 30);
    EXPECT_EQ(r.Luottokortti, 5);
    EXPECT_EQ(r.Saatukat, 250);
    EXPECT_NEAR(r.Myyntihetki, 45000.5, 1e-6);
    EXPECT_EQ(r.Myynlist, 77);
    EXPECT_EQ(r.Lounasseteli, 3);

    COB1Kassrivi row;
    Row(2, 62, 25.5, "10").Fill(row);
    row.Kasslist = 501;
    row.Kassrivi = 1;
    row.TuoteID = 9;
    row.Ryhma = "R1";
    row.Tuotenumero = "NRO";
    row.Tuotenimi = std::string(26, 'n');
    row.Lisakoodi = "6412345678901";
    row.Yksikko = "kpl";
    row.Kptili = 3000;
    row.Alvkoodi = 4;
    row.Kerroin = -1;
    row.Ostohinta = 20;
    row.Viimmuutos = 5;
    ASSERT_EQ(rows->AppendFromObject(&row), 0);
    // The table keeps the percentage as whole tenths, 25.5 as 255, and the object gets 25.5 back.
    EXPECT_EQ(rows->GetInt("Alvpros"), 255);
    // The time of change is set by the write itself: the 5 given in the object is not stored, and
    // the object keeps it. The tolerance allows for seconds passing during the test.
    EXPECT_NEAR(rows->GetInt("Viimmuutos"), CurrentUnixSeconds(), 5);
    EXPECT_EQ(row.Viimmuutos, 5);
    std::unique_ptr<DA3QuorvObj> readRow(rows->ReadToObject());
    auto& rr = dynamic_cast<COB1Kassrivi&>(*readRow);
    EXPECT_NEAR(rr.Alvpros, 25.5, 1e-9);
    // The 26 letters given are cut to 24 on the way through the table.
    EXPECT_EQ(rr.Tuotenimi, std::string(24, 'n'));
    EXPECT_EQ(rr.Lisakoodi, "6412345678901");
    EXPECT_EQ(rr.Alennus, "10");
    EXPECT_EQ(rr.Kerroin, -1);
    EXPECT_EQ(rr.Ostohinta, 20);
    EXPECT_EQ(rr.Alvkoodi, 4);
    EXPECT_EQ(rr.Kptili, 3000);
    EXPECT_EQ(rr.TuoteID, 9);

    COB1Kassvero vat;
    EXPECT_EQ(vat.Alvsumma, 1.0);
    vat.Kasslist = 501;
    vat.Alvpros = 255;
    vat.Alvsumma = 22.87;
    ASSERT_EQ(vats->AppendFromObject(&vat), 0);
    // The same object again is a duplicate: the append returns 1, shows the message and adds no
    // row.
    EXPECT_EQ(vats->AppendFromObject(&vat), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Kassvero on jo olemassa !!!"});
    EXPECT_EQ(vats->KVLTable->RecordCount(), 1);
}

// Opening and saving a row must never shift its rate, so each value from 0,0 to 40,0 percent goes
// from tenths to a percentage and back.
TEST_F(paradoxTillTables, EveryStoredTenthReadsBackAndWritesTheSame) {
    auto rows = Made<TDB1AKassrivi>();
    COB1Kassrivi row;
    row.Kasslist = 1;
    ASSERT_EQ(rows->AppendFromObject(&row), 0);
    for (int tenths = 0; tenths <= 400; ++tenths) {
        // The raw tenths are put straight into the field, so the starting value does not depend on
        // the conversion being tested.
        rows->KVLTable->Edit();
        rows->SetInt("Alvpros", tenths);
        rows->KVLTable->Post();
        std::unique_ptr<DA3QuorvObj> read(rows->EditToObject());
        ASSERT_EQ(rows->UpdateFromObject(read.get(), false), 0);
        ASSERT_EQ(rows->GetInt("Alvpros"), tenths);
    }
}

}  // namespace
}  // namespace paradoxtest

namespace paradoxtest {
namespace {

// RowTotal is not called before the rows are appended, so the totals read here come from the list
// frame's own calculation.
TEST_F(paradoxTillTables, ThePrintedReceiptCalculatesItsRowTotals) {
    {
        auto rows = Made<TDB1AKassrivi>();
        const std::tuple<int, double, double, const char*> given[] = {
            {1, 2, 10, "10"}, {2, 2, 10, ""}, {3, 3, 0.335, ""}};
        for (auto [n, quantity, price, discount] : given) {
            COB1Kassrivi row;
            row.Kasslist = 7;
            row.Kassrivi = n;
            Row(quantity, price, 24, discount).Fill(row);
            ASSERT_EQ(rows->AppendFromObject(&row), 0);
        }
    }
    // The frame that wrote the rows is gone by now, as its block has ended; the list opens the
    // table by itself.
    TDV1AKassrivi printed(nullptr, true);
    printed.FilterEquals("Kasslist", 7);
    std::vector<double> totals;
    for (printed.KVLTable->First(); !printed.KVLTable->Eof(); printed.KVLTable->Next())
        totals.push_back(printed.GetFloat("Riviyht"));
    // Compared exactly, without a tolerance, so the calculated totals must already be rounded to
    // two decimals.
    EXPECT_EQ(totals, (std::vector<double>{18, 20, 1.01}));
    // After the loop the table stays on its last row, the one with 3 * 0.335.
    EXPECT_EQ(printed.KVLTable->FieldByName("Riviyht")->DisplayText(), "1,01");
}

// The list shows every receipt in receipt-number order with its seller's
// TUNNUS from the QDB persons table, and deleting through it keeps the receipt.
TEST_F(paradoxTillTables, TheReceiptListShowsItsSellersInReceiptOrder) {
    datatest::TestCompanyDatabase company;
    const std::string directory = company.Directory();
    // The persons table is created in a child process, and its return value 0 comes back through
    // WaitChild. This has to finish before the company database is opened and the rows are
    // inserted.
    ASSERT_EQ(datatest::WaitChild(datatest::StartChild([&] {
                  qdb::TQDBDatabase database;
                  database.SetDatabaseName("Persons");
                  database.SetDirectory(directory);
                  database.Open();
                  CreateTableFromDef(database, TDB3Henkkunta::Definition());
                  database.Close();
                  return 0;
              })),
              0);
    company.Open();
    company.Exec(
        "INSERT INTO HENKKUNTA VALUES (3, 'MATTI', 'Virtanen', '', '', '', '', '', '', '', 0, 0, '', 0, 0, "
        "0)");
    company.Exec(
        "INSERT INTO HENKKUNTA VALUES (4, 'LIISA', 'Laine', '', '', '', '', '', '', '', 0, 0, '', 0, 0, 0)");
    {
        auto receipts = Made<TDB1AKassmyyn>();
        // The receipts are added out of order to show the sorting, and seller 9 has no row in the
        // persons table.
        for (auto [number, seller] : {std::pair{503, 4}, {501, 3}, {502, 9}}) {
            COB1Kassmyyn receipt;
            receipt.Kasslist = number;
            receipt.MyyjaID = seller;
            receipt.Myyntiyht = 238;
            ASSERT_EQ(receipts->AppendFromObject(&receipt), 0);
        }
    }

    TDV1AKassmyyn list(nullptr, true);
    // Read before any move, so the seller must already be fetched for the row the list opens on,
    // receipt 501.
    EXPECT_EQ(list.KVLTable->FieldByName("Myyja")->AsString(), "MATTI") << "the row current on opening";
    std::vector<std::pair<int, std::string>> shown;
    for (list.KVLTable->First(); !list.KVLTable->Eof(); list.KVLTable->Next())
        shown.emplace_back(list.GetInt("Kasslist"), list.GetString("Myyja"));
    // A receipt whose seller is not found stays in the list with an empty name.
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{501, "MATTI"}, {502, ""}, {503, "LIISA"}}));
    list.KVLTable->First();
    EXPECT_EQ(list.KVLTable->FieldByName("Myyntiyht")->DisplayText(), "238,00");
    // The call reports success with 0, yet the count below must still be 3.
    EXPECT_EQ(list.DeleteCurrent(), 0);
    EXPECT_EQ(list.KVLTable->RecordCount(), 3);
}

}  // namespace
}  // namespace paradoxtest
