#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ParadoxTestSupport.h"
#include "paradox/TDB1AInventar.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

class paradoxInventoryCount : public ParadoxTest {
  protected:
    // The count list's way of listing a product: update its row when it has one, else add one.
    static int List(TDB1AInventar& table, COB1Inventar& row) {
        if (table.FindKey(row.TuoteID)) return table.UpdateFromObject(&row, true);
        return table.AppendFromObject(&row);
    }
};

TEST_F(paradoxInventoryCount, RowsAreWrittenAndReadBackWithTheirDates) {
    auto table = Made<TDB1AInventar>();
    struct Case {
        int product, day;
        double book, unitValue, counted;
        int16_t update;
        double interim;
    } cases[] = {
        {11, 46000, 12.5, 3.75, 12.5, 0, 12.5},
        {12, 0, 4, 0, 3, 1, 4},  // no count date: blank, read back as 0
        {13, 2, -1.25, 100.004, 0, -2, 7},
    };
    for (const Case& c : cases) {
        COB1Inventar row;
        row.TuoteID = c.product;
        row.Invpaiva = c.day;
        row.Varmaara = c.book;
        row.Keskihinta = c.unitValue;
        row.Invmaara = c.counted;
        row.Paivitys = c.update;
        row.Valiarvo = c.interim;
        ASSERT_EQ(table->AppendFromObject(&row), 0) << c.product;
    }
    for (const Case& c : cases) {
        ASSERT_TRUE(table->FindKey(c.product));
        EXPECT_EQ(table->KVLTable->FieldByName("Invpaiva")->IsNull(), c.day == 0) << c.product;
        COB1Inventar back;
        ASSERT_EQ(table->ReadCurrent(&back), 0);
        EXPECT_EQ(back.TuoteID, c.product);
        EXPECT_EQ(back.Invpaiva, c.day);
        EXPECT_EQ(back.Varmaara, c.book);
        EXPECT_EQ(back.Keskihinta, c.unitValue);
        EXPECT_EQ(back.Invmaara, c.counted);
        EXPECT_EQ(back.Paivitys, c.update);
        EXPECT_EQ(back.Valiarvo, c.interim);
    }
}

TEST_F(paradoxInventoryCount, ListingAProductTwiceKeepsOneRow) {
    auto table = Made<TDB1AInventar>();
    COB1Inventar row;
    row.TuoteID = 5;
    row.Varmaara = row.Invmaara = row.Valiarvo = 10;
    ASSERT_EQ(List(*table, row), 0);
    row.Varmaara = row.Invmaara = row.Valiarvo = 8;
    ASSERT_EQ(List(*table, row), 0);
    EXPECT_EQ(table->KVLTable->RecordCount(), 1);
    COB1Inventar back;
    ASSERT_TRUE(table->FindKey(5));
    ASSERT_EQ(table->ReadCurrent(&back), 0);
    EXPECT_EQ(back.Varmaara, 8);
    row.TuoteID = 6;
    EXPECT_EQ(table->AppendFromObject(&row), 0);
    EXPECT_EQ(table->AppendFromObject(&row), 1) << "one row per product";
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Inventoiva tuote on jo olemassa !!!"});
}

TEST_F(paradoxInventoryCount, TheDaoMakesItsFrameAtFirstUseAndEditsTheCount) {
    Made<TDB1AInventar>();
    CDAO1Inventar dao;
    EXPECT_EQ(dao.SearchField(), "TUOTEID");
    auto* row = static_cast<COB1Inventar*>(dao.Object());
    row->TuoteID = 7;
    row->Varmaara = 3;
    ASSERT_EQ(dao.Save(true), 0);
    ASSERT_TRUE(dao.Table()->FindKey(7));
    ASSERT_EQ(dao.Read(), 0);
    EXPECT_EQ(row->Varmaara, 3);
    row->Invmaara = 2.5;
    ASSERT_EQ(dao.Save(false), 0);

    TDB1AInventar check(nullptr, true);
    ASSERT_TRUE(check.FindKey(7));
    COB1Inventar back;
    ASSERT_EQ(check.ReadCurrent(&back), 0);
    EXPECT_EQ(back.Invmaara, 2.5);
    EXPECT_EQ(back.Invmaara - back.Varmaara, -0.5) << "the difference of the count";
}

}  // namespace
}  // namespace paradoxtest
