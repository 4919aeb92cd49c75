/*
 * Exercises the stock value table and the order list table through real table frames, with rows
 * moving as packed records (WriteRec, ReadRec) and as objects (AppendFromObject, ReadToObject,
 * UpdateFromObject). A frame works on the current row of its KVLTable, so a test positions the
 * table with FindKeyStr, First or Next before it reads. Frames built on another frame's KVLTable
 * share that table and its position. Several tests change a global width or decimal setting before
 * a table is made and put the old value back afterwards, because the setting is shared by the
 * whole test program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ParadoxTestSupport.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TDB1AVaraarvo.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

class paradoxStockValue : public ParadoxTest {};

// Index and Ryhma both get the group code, so a later FindKeyStr with the group code finds the
// row. The braces zero the record first, which leaves the members not set here empty.
VaraarvoRec GroupRecord(const char* index, const char* name, double value, double previous) {
    VaraarvoRec r{};
    std::strcpy(r.Index, index);
    std::strcpy(r.Ryhma, index);
    std::strcpy(r.Ryhmanimi, name);
    r.Uusiarvo = value;
    r.Vanhaarvo = previous;
    return r;
}

// The stock value of each group is the sum of its products' stock values; a
// new computation keeps the one before as the old value.
void StoreGroupValues(TDB1AVaraarvo& table, const std::map<std::string, double>& values) {
    for (const auto& [group, value] : values) {
        // A group already in the table is edited in place and an unknown one is added. FindKeyStr
        // also makes the found row current, which the ReadRec below depends on.
        if (table.FindKeyStr(group)) {
            VaraarvoRec r{};
            // Mode 1 is the read that goes with a write back to the same row; the plain checks in
            // these tests read with mode 0. An ASSERT failing here leaves just this helper, not
            // the calling test.
            ASSERT_EQ(table.ReadRec(&r, 1), 0);
            // The old value must be taken before Uusiarvo is overwritten, or both members would
            // hold the new value.
            r.Vanhaarvo = r.Uusiarvo;
            r.Uusiarvo = value;
            ASSERT_EQ(table.WriteRec(&r, 1), 0);
        } else {
            VaraarvoRec r = GroupRecord(group.c_str(), ("Ryhmä " + group).c_str(), value, 0);
            ASSERT_EQ(table.WriteRec(&r, 0), 0);
        }
    }
}

// Works out the product values, sums them by group and stores the sums twice, the second time
// halved, so that both the insert and the edit branch of StoreGroupValues are run.
TEST_F(paradoxStockValue, GroupValuesFollowTheProductsStockValues) {
    const int16_t savedDecimals = PurchasePriceDecimals;
    PurchasePriceDecimals = 2;
    // Rounding to the purchase decimals decides whether the average counts as zero, but the
    // multiplication uses the unrounded price: 0.006 * 10 gives 0.06, not 0.10. The product is
    // rounded last, so 3.333 * 3 = 9.999 becomes 10.00.
    struct Case {
        const char* group;
        double average, purchase, stock;
        double value;  // the product's stock value
    } cases[] = {
        {"A", 0.004, 2.0, 10, 20.0},  // an average zero at two decimals: the purchase price counts
        {"A", 0.006, 2.0, 10, 0.06},  // not zero: the average counts
        {"A", 4.5, 9.0, -5, 0.0},     // negative stock has no value
        {"B", 3.333, 0, 3, 10.0},     // rounded to the purchase decimals
        {"B", 0, 1.125, 4, 4.5},      // no average at all
        {"C", 12.345, 0, 0.5, 6.17},  // 6.1725 to two decimals
    };
    // The sums become A = 20 + 0.06 + 0 = 20.06, B = 10 + 4.5 = 14.5 and C = 6.17.
    std::map<std::string, double> totals;
    for (const Case& c : cases) {
        COB1Tuotteet product;
        product.Ryhmaindex = c.group;
        product.Keskihinta = c.average;
        product.Ostohinta = c.purchase;
        product.Varastossa = c.stock;
        EXPECT_NEAR(product.StockValue(), c.value, 1e-9) << c.group << " " << c.average << " " << c.stock;
        totals[c.group] += product.StockValue();
    }
    auto table = Made<TDB1AVaraarvo>();
    StoreGroupValues(*table, totals);
    std::map<std::string, double> halved;
    for (const auto& [group, value] : totals) halved[group] = value / 2;
    StoreGroupValues(*table, halved);

    // After the second round the halves are the new values and the first sums the old ones. C
    // keeps 3.085, so a group value is stored without rounding to two decimals.
    struct Stored {
        const char* group;
        double value, previous;
    } expected[] = {{"A", 10.03, 20.06}, {"B", 7.25, 14.5}, {"C", 3.085, 6.17}};
    ASSERT_EQ(table->KVLTable->RecordCount(), 3);
    for (const Stored& e : expected) {
        ASSERT_TRUE(table->FindKeyStr(e.group)) << e.group;
        VaraarvoRec r{};
        ASSERT_EQ(table->ReadRec(&r, 0), 0);
        EXPECT_STREQ(r.Ryhma, e.group);
        EXPECT_EQ(std::string(r.Ryhmanimi), std::string("Ryhmä ") + e.group);
        EXPECT_NEAR(+r.Uusiarvo, e.value, 1e-9) << e.group;
        EXPECT_NEAR(+r.Vanhaarvo, e.previous, 1e-9) << e.group;
    }
    PurchasePriceDecimals = savedDecimals;
}

// A refused insert returns 1 with a message and must leave the table out of insert state, with the
// first row unchanged.
TEST_F(paradoxStockValue, PackedWritesLeaveNoHalfWrittenRow) {
    auto table = Made<TDB1AVaraarvo>();
    VaraarvoRec first = GroupRecord("A", "Alfa", 1, 0);
    ASSERT_EQ(table->WriteRec(&first, 0), 0);
    VaraarvoRec again = GroupRecord("A", "Toinen", 2, 0);
    EXPECT_EQ(table->WriteRec(&again, 0), 1);
    EXPECT_EQ(table->KVLTable->RecordCount(), 1);
    // A table still in insert state would hold a pending row that a later post or move could save.
    EXPECT_NE(table->KVLTable->State(), vcl::dsInsert);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Varastoarvo on jo olemassa !!!"});
    VaraarvoRec kept{};
    ASSERT_TRUE(table->FindKeyStr("A"));
    ASSERT_EQ(table->ReadRec(&kept, 0), 0);
    EXPECT_STREQ(kept.Ryhmanimi, "Alfa");

    ASSERT_EQ(table->ReadRec(&kept, 1), 0);
    kept.Uusiarvo = 5;
    // Mode 3 fills the row but does not post it, so the edit state stays on and the value is saved
    // by the explicit Post below.
    ASSERT_EQ(table->WriteRec(&kept, 3), 0);
    EXPECT_EQ(table->KVLTable->State(), vcl::dsEdit) << "mode 3 leaves the posting to the caller";
    table->KVLTable->Post();
    EXPECT_EQ(table->GetFloat("Uusiarvo"), 5);
}

TEST_F(paradoxStockValue, AFrameOnAnotherTableNeverClosesIt) {
    auto own = Made<TDB1AVaraarvo>();
    {
        // Given an existing table, the frame borrows it: the end of this block destroys the frame,
        // and the table must still be active for its owner.
        TDB1AVaraarvo wrapped(own->KVLTable);
        EXPECT_TRUE(wrapped.KVLTable->Active());
        EXPECT_EQ(wrapped.KeyFields(), "Index");
        EXPECT_EQ(wrapped.NewObject(), nullptr);
    }
    EXPECT_TRUE(own->KVLTable->Active());
}

// The day is a date serial number, and 0 stands for no date.
VartilliRec OrderRecord(const char* group, const char* number, int day) {
    VartilliRec r{};
    std::strcpy(r.Ryhma, group);
    std::strcpy(r.Tuotenumero, number);
    std::strcpy(r.Tuotenimi, "Ruuvi");
    std::strcpy(r.Toimittajanimi, "Rautatukku Oy");
    std::strcpy(r.Toimittajaosasto, "Myynti");
    r.Maara = 250;
    r.Paiva = day;
    r.TuoteID = 31;
    r.ToimID = 77;
    std::strcpy(r.Yksikko, "kpl");
    return r;
}

TEST_F(paradoxStockValue, OrderListRowsGoThroughPackedRecordsAndObjects) {
    auto table = Made<TDB1AVartilli>();
    for (auto [number, day] : {std::pair{"R-10", 46010}, {"R-12", 0}}) {
        VartilliRec r = OrderRecord("RAU", number, day);
        ASSERT_EQ(table->WriteRec(&r, 0), 0);
    }
    // The day differs from the stored R-10 row and the row is still refused, so the date does not
    // make a row distinct.
    VartilliRec duplicate = OrderRecord("RAU", "R-10", 1);
    EXPECT_EQ(table->WriteRec(&duplicate, 0), 1);
    EXPECT_EQ(table->KVLTable->RecordCount(), 2);

    table->KVLTable->First();
    VartilliRec back{};
    ASSERT_EQ(table->ReadRec(&back, 0), 0);
    EXPECT_STREQ(back.Tuotenumero, "R-10");
    EXPECT_STREQ(back.Toimittajanimi, "Rautatukku Oy");
    EXPECT_STREQ(back.Toimittajaosasto, "Myynti");
    EXPECT_STREQ(back.Yksikko, "kpl");
    EXPECT_EQ(+back.Maara, 250);  // a packed member: compared by value
    EXPECT_EQ(+back.Paiva, 46010);
    EXPECT_EQ(+back.TuoteID, 31);
    EXPECT_EQ(+back.ToimID, 77);

    table->KVLTable->Next();
    EXPECT_TRUE(table->KVLTable->FieldByName("Paiva")->IsNull()) << "no date is a blank date";
    std::unique_ptr<DA3QuorvObj> read(table->ReadToObject());
    auto* row = dynamic_cast<COB1Vartilli*>(read.get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Paiva, 0);
    EXPECT_EQ(row->Tuotenumero, "R-12");

    row->Maara = 12.5;
    row->Paiva = 46100;
    // The object came from ReadToObject and is written with true; objects from EditToObject are
    // written back with false.
    ASSERT_EQ(table->UpdateFromObject(row, true), 0);
    // The copy is made after the changes, so R-20 is listed with the amount 12.5 as well.
    COB1Vartilli copy(row);
    copy.Tuotenumero = "R-20";
    ASSERT_EQ(table->AppendFromObject(&copy), 0);
    std::vector<std::pair<std::string, double>> listed;
    for (table->KVLTable->First(); !table->KVLTable->Eof(); table->KVLTable->Next())
        listed.emplace_back(table->GetString("Tuotenumero"), table->GetFloat("Maara"));
    EXPECT_EQ(listed,
              (std::vector<std::pair<std::string, double>>{{"R-10", 250}, {"R-12", 12.5}, {"R-20", 12.5}}));
}

TEST_F(paradoxStockValue, LongTextsAreCutToWholeCharactersInTheRecord) {
    const int16_t savedName = ProductNameLength;
    // A field 40 wide takes all 39 bytes, so the cut tested here happens in the record's 36-byte
    // slot and not in the table.
    ProductNameLength = 40;
    auto table = Made<TDB1AVartilli>();
    // The width is needed just while the table is made, so it can be restored at once.
    ProductNameLength = savedName;
    COB1Vartilli row;
    row.Ryhma = "RAU";
    row.Tuotenumero = "Ä1";
    row.Tuotenimi = std::string(35, 'x') + "ää";  // 39 bytes: the slot holds 36
    ASSERT_EQ(table->AppendFromObject(&row), 0);
    VartilliRec r{};
    table->KVLTable->First();
    ASSERT_EQ(table->ReadRec(&r, 0), 0);
    // Byte 36 would be the first half of a two-byte "ä", so the cut steps back to 35 bytes.
    EXPECT_EQ(std::string(r.Tuotenimi), std::string(35, 'x')) << "no half of a character";
    EXPECT_EQ(r.Tuotenimi[36], '\0');
    EXPECT_STREQ(r.Tuotenumero, "Ä1");
}

TEST_F(paradoxStockValue, TheOrderListFollowsTheProductWidthsAndShowsItsFormats) {
    const int16_t savedNumber = ProductNumberLength;
    // The setting must hold until the list is built too, since both the made table and the list's
    // field follow it.
    ProductNumberLength = 30;
    auto made = Made<TDB1AVartilli>();
    made->KVLTable->Close();
    TDV1AVartilli list(nullptr, true);
    ProductNumberLength = savedNumber;
    EXPECT_EQ(list.KVLTable->FieldByName("Tuotenumero")->Size(), 30);
    COB1Vartilli row;
    row.Ryhma = "RAU";
    row.Tuotenumero = std::string(30, '7');
    row.Maara = 3;
    row.Paiva = 46010;  // 19 December 2025
    ASSERT_EQ(list.AppendFromObject(&row), 0);
    EXPECT_EQ(list.GetString("Tuotenumero"), std::string(30, '7'));
    EXPECT_EQ(list.KVLTable->FieldByName("Maara")->DisplayText(), "3,00");
    EXPECT_EQ(list.KVLTable->FieldByName("Paiva")->DisplayText(), "19.12.2025");
}

TEST_F(paradoxStockValue, AListsOwnOrderTableIsReadThroughAWrappingFrame) {
    // The returned frame is not kept; the call is made for the table it leaves behind, which the
    // list opens next.
    Made<TDB1AVartilli>();
    TDV1AVartilli list(nullptr, true);
    VartilliRec r = OrderRecord("RAU", "R-30", 46010);
    ASSERT_EQ(list.WriteRec(&r, 0), 0);
    {
        TDB1AVartilli wrapped(list.KVLTable);
        wrapped.KVLTable->First();
        VartilliRec back{};
        ASSERT_EQ(wrapped.ReadRec(&back, 1), 0);
        EXPECT_STREQ(back.Tuotenumero, "R-30");
        back.Maara = 4;
        ASSERT_EQ(wrapped.WriteRec(&back, 1), 0);
    }
    EXPECT_TRUE(list.KVLTable->Active()) << "the wrapping frame leaves the list's table open";
    // No new search is needed: the wrapping frame moved and edited the very table the list reads
    // from.
    EXPECT_EQ(list.GetFloat("Maara"), 4);
}

}  // namespace
}  // namespace paradoxtest
