// The report table in the in-memory database: creation, sorting, totals,
// month rows and the row maps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/TestCompanyDatabase.h"
#include "dbengine/components/TQDBTable.h"
#include "reportframework/TDR3Raportti.h"

namespace {

// Every test opens its own company and builds its report tables in the engine's "Memory" database.
// The usual path is Init with a table id, Reset to get an empty table, Insert for each row, then
// reads through KVLTable. Each test uses an id of its own, so the tables of one cannot be mistaken
// for those of another.
class ReportTable : public ::testing::Test {
  protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs with database
    // still null. The pointer refers to what company.Open() returned and is not owned by the
    // fixture.
    void SetUp() override {
        ASSERT_TRUE(company.Create({}));
        database = &company.Open();
    }

    // Only the columns the sorting and totals tests look at are set. The other columns keep
    // whatever the DO3Raportti constructor gives them.
    static std::unique_ptr<DO3Raportti> Row(int32_t lista, int32_t rivi, const std::string& nimi, double sum,
                                            double s1, double s3) {
        auto row = std::make_unique<DO3Raportti>(lista);
        auto& r = *row;
        r.RIVI = rivi;
        r.NIMI = nimi;
        r.LASKUSUMMA = sum;
        r.SUMMA1 = s1;
        r.SUMMA3 = s3;
        return row;
    }

    // The values are picked to tell results apart: names in mixed case show whether sorting
    // ignores case, and sums such as 10.004 and 20.005 show whether rows are rounded. ASSERT_EQ
    // needs a void function, and a failure in it leaves only Fill, not the calling test.
    static void Fill(TDR3Raportti& table) {
        table.Reset();
        std::unique_ptr<DO3Raportti> rows[] = {Row(1, 1, "beta", 10.004, 1, 3.333),
                                               Row(1, 2, "Alfa", 20.005, 2, 1),
                                               Row(2, 1, "gamma", -5, 3, 2.5), Row(3, 1, "Delta", 7.5, 4, 0)};
        for (auto& row : rows) ASSERT_EQ(table.Insert(row.get()), 0);
    }

    // Reads in whatever order and filter the table has at the moment, and leaves the cursor at the
    // end.
    static std::vector<std::string> Names(TDR3Raportti& table) {
        std::vector<std::string> names;
        for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next())
            names.push_back(table.KVLTable->FieldByName("NIMI")->AsString());
        return names;
    }

    // An unsorted table counts 1 and a sorted one 2, so the number tells whether a sort index has
    // been left behind.
    static int IndexCount(TDR3Raportti& table) {
        std::vector<std::string> names;
        table.KVLTable->GetIndexNames(names);
        return int(names.size());
    }

    datatest::TestCompanyDatabase company;
    TKVL3Database* database = nullptr;
};

TEST_F(ReportTable, TwoTablesOfDifferentIdsLiveSideBySideInMemory) {
    TDR3Raportti first(nullptr), second(nullptr);
    first.Init("RAP105", 1);
    second.Init("RAP106", 1);
    EXPECT_EQ(first.KVLTable->DatabaseName(), "Memory");
    Fill(first);
    second.Reset();
    auto row = Row(9, 9, "toinen", 1, 1, 1);
    ASSERT_EQ(second.Insert(row.get()), 0);
    EXPECT_EQ(first.KVLTable->RecordCount(), 4);
    EXPECT_EQ(second.KVLTable->RecordCount(), 1);
    EXPECT_EQ(first.KVLTable->FieldCount(), TDR3Raportti::kColumnCount);
}

// The inner block matters: both table objects must be destroyed before the probe asks whether
// RAP107 still exists.
TEST_F(ReportTable, SecondInitOfTheSameIdStartsEmptyAndDestructorDrops) {
    {
        TDR3Raportti table(nullptr);
        table.Init("RAP107", 0);
        Fill(table);
        table.Built = 1;
        table.Total1 = 5;
        TDR3Raportti again(nullptr);
        // The first object lets go of its open table before a second one initialises the same id.
        table.KVLTable->Close();
        again.Init("RAP107", 1);
        again.Reset();
        EXPECT_EQ(again.KVLTable->RecordCount(), 0);
        EXPECT_EQ(again.Built, 0);
    }
    // The probe is a plain table component on the company's session, so its answer comes from the
    // engine and not from a report object.
    qdb::TQDBTable probe;
    probe.SetSessionName(database->KVLDB->SessionName());
    probe.SetDatabaseName("Memory");
    probe.SetTableName("RAP107");
    EXPECT_FALSE(probe.GetExists());
}

TEST_F(ReportTable, SwitchingSortCodesKeepsAtMostOneSortIndex) {
    TDR3Raportti table(nullptr);
    table.Init("RAP108", 1);
    Fill(table);
    struct Case {
        int32_t code;
        std::vector<std::string> names;
        int indexes;
    };
    // The cases run on one table, so each also tests the change from the code before it. Code 204
    // follows SUMMA3 upwards: Delta 0, Alfa 1, gamma 2.5, beta 3.333. Code 200 gives the same
    // names as -1 because the rows were filled in with rising values; there only the index count,
    // 2 against 1, shows that a sort is on.
    const Case cases[] = {
        {191, {"Alfa", "beta", "Delta", "gamma"}, 2}, {200, {"beta", "Alfa", "gamma", "Delta"}, 2},
        {201, {"Delta", "gamma", "Alfa", "beta"}, 2}, {110, {"Alfa", "beta", "Delta", "gamma"}, 2},
        {111, {"gamma", "Delta", "beta", "Alfa"}, 2}, {-1, {"beta", "Alfa", "gamma", "Delta"}, 1},
        {204, {"Delta", "Alfa", "gamma", "beta"}, 2}, {-1, {"beta", "Alfa", "gamma", "Delta"}, 1},
    };
    for (const Case& c : cases) {
        table.SetSortOrder(c.code);
        EXPECT_EQ(Names(table), c.names) << "code " << c.code;
        EXPECT_EQ(IndexCount(table), c.indexes) << "code " << c.code;
    }
    // Reset drops the sort index too.
    table.SetSortOrder(190);
    table.Reset();
    EXPECT_EQ(IndexCount(table), 1);
}

// The argument is a bit mask: 21 is 16 + 4 + 1 and 5 is 4 + 1. Total1 sums LASKUSUMMA, Total2
// SUMMA1 and Total4 SUMMA3, with each row rounded to two decimals before it is added.
TEST_F(ReportTable, SumColumnsTotalsRoundedRowsUnderTheFilter) {
    TDR3Raportti table(nullptr);
    table.Init("RAP109", 1);
    Fill(table);
    // A leftover value must be replaced by the new sum, not added to it.
    table.Total4 = 99;
    table.SumColumns(21);
    EXPECT_DOUBLE_EQ(table.Total1, 10.00 + 20.01 - 5 + 7.5);
    EXPECT_DOUBLE_EQ(table.Total2, 10);
    EXPECT_DOUBLE_EQ(table.Total4, 3.33 + 1 + 2.5);
    // Summing again starts from zero: the result stays 32.51 and does not double.
    table.SumColumns(21);
    EXPECT_DOUBLE_EQ(table.Total1, 32.51);

    // The filter leaves beta and Alfa, so Total1 is 10.00 + 20.01 = 30.01 and Total2 is 1 + 2 = 3.
    table.SetFilter("LISTA = 1");
    table.SumColumns(5);
    EXPECT_DOUBLE_EQ(table.Total1, 30.01);
    EXPECT_DOUBLE_EQ(table.Total2, 3);
    EXPECT_DOUBLE_EQ(table.Total4, 6.83);  // mask without 16 leaves it

    // When no row passes the filter, the selected totals become zero and do not keep their earlier
    // values.
    table.SetFilter("LISTA > 100");
    table.SumColumns(21);
    EXPECT_EQ(table.Total1, 0);
    EXPECT_EQ(table.Total2, 0);
    EXPECT_EQ(table.Total4, 0);
}

// A month row carries the year in LISTA and the month in RIVI. The day of the given date plays no
// part: 20 November 2023 gives a first row for 2023, 11.
TEST_F(ReportTable, MonthRowsRunAcrossTheYearEnd) {
    TDR3Raportti table(nullptr);
    table.Init("RAP110", 1);
    table.Reset();
    table.AddMonthRows(3, vcl::EncodeDate(2023, 11, 20));
    // FirstMonth is year * 100 + month, here 2023 * 100 + 11.
    EXPECT_EQ(table.FirstMonth, 202311);
    std::vector<std::pair<int, int>> months;
    DO3Raportti row;
    for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next()) {
        ASSERT_EQ(table.ReadInto(&row), 0);
        months.emplace_back(row.LISTA, row.RIVI);
        EXPECT_EQ(row.VALUUTTA, "EUR");
        EXPECT_EQ(row.SUMMA1 + row.SUMMA4 + row.LASKUSUMMA, 0);
    }
    EXPECT_EQ(months, (std::vector<std::pair<int, int>>{{2023, 11}, {2023, 12}, {2024, 1}}));

    struct Case {
        int count;
        std::pair<int, int> first, last;
    };
    // Both counts begin at March 2023 for a date in March 2024. Twelve rows therefore end at
    // February 2024, and the thirteenth is the month of the date itself.
    for (const Case& c : {Case{12, {2023, 3}, {2024, 2}}, Case{13, {2023, 3}, {2024, 3}}}) {
        table.Reset();
        table.AddMonthRowsToNow(c.count, vcl::EncodeDate(2024, 3, 15));
        EXPECT_EQ(table.KVLTable->RecordCount(), c.count);
        table.KVLTable->First();
        EXPECT_EQ(table.GetFieldInt("LISTA") * 100 + table.GetFieldInt("RIVI"),
                  c.first.first * 100 + c.first.second);
        table.KVLTable->Last();
        EXPECT_EQ(table.GetFieldInt("LISTA") * 100 + table.GetFieldInt("RIVI"),
                  c.last.first * 100 + c.last.second);
    }
}

TEST_F(ReportTable, RowMapKeepsEveryColumnAndStoresDayZeroEmpty) {
    TDR3Raportti table(nullptr);
    table.Init("RAP111", 1);
    table.Reset();
    DO3Raportti row(7);
    row.RIVI = 3;
    row.NIMI = "Äijälä Oy";
    row.LASKUNO = 123456;
    row.LASKUPAIVA = 45000;
    row.LASKUSUMMA = 1.5;
    row.LASKUTUSKURSSI = 5.94573;
    row.VALUUTTA = "SEK";
    row.KERROIN = -1;
    row.ALVOSUUS = 0.24;
    // Each amount equals its own column number, so the GetAmount loop below can compare with its
    // index and would notice two swapped columns.
    row.SUMMA1 = 1, row.SUMMA2 = 2, row.SUMMA3 = 3, row.SUMMA4 = 4, row.SUMMA5 = 5, row.SUMMA6 = 6;
    row.LUKU1 = 11, row.LUKU2 = 12, row.LUKU3 = 13;
    row.TEKSTI1 = "a", row.TEKSTI2 = "b", row.TEKSTI3 = "c", row.TEKSTI4 = "d";
    row.PAIVA1 = 0;
    ASSERT_EQ(table.Insert(&row), 0);
    table.KVLTable->First();
    // Day zero is stored as null, while a real day such as 45000 is stored as a value. Reading
    // maps the null back to 0, so the object sees no difference.
    EXPECT_TRUE(table.KVLTable->FieldByName("PAIVA1")->IsNull());
    EXPECT_FALSE(table.KVLTable->FieldByName("LASKUPAIVA")->IsNull());
    DO3Raportti back;
    ASSERT_EQ(table.ReadInto(&back), 0);
    EXPECT_EQ(back.NIMI, row.NIMI);
    EXPECT_EQ(back.LASKUNO, row.LASKUNO);
    EXPECT_EQ(back.LASKUPAIVA, 45000);
    EXPECT_EQ(back.PAIVA1, 0);
    EXPECT_EQ(back.VALUUTTA, "SEK");
    EXPECT_EQ(back.LUKU3, 13);
    EXPECT_EQ(back.TEKSTI4, "d");
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(table.GetAmount(n), n);

    // SetAmount must also post the change: the table is back in browse state afterwards, with no
    // edit pending.
    EXPECT_EQ(table.SetAmount(4, 44.5), 0);
    EXPECT_EQ(table.GetAmount(4), 44.5);
    EXPECT_EQ(table.KVLTable->State(), vcl::dsBrowse);
}

TEST_F(ReportTable, DuplicateKeyInABuildFailsQuietlyOutsideItShowsTheBox) {
    TDR3Raportti table(nullptr);
    table.Init("RAP112", 1);
    table.Reset();
    auto row = Row(1, 1, "x", 1, 1, 1);
    ASSERT_EQ(table.Insert(row.get()), 0);
    {
        // While this object lives, a failed Insert is reported only through its return value 1.
        // The block ends before the last insert, which is expected to show the message.
        TDR3Raportti::BuildScope build(table);
        EXPECT_EQ(table.Insert(row.get()), 1);
        EXPECT_TRUE(company.MessageTexts().empty());
    }
    EXPECT_EQ(table.KVLTable->RecordCount(), 1);
    // The refused row must be cancelled as well, or the table would stay in insert state.
    EXPECT_EQ(table.KVLTable->State(), vcl::dsBrowse);
    EXPECT_EQ(table.Insert(row.get()), 1);
    ASSERT_EQ(company.MessageTexts().size(), 1u);
    EXPECT_EQ(company.MessageTexts()[0], "Raportti on jo olemassa !!!");
}

// A build holds the table for itself only while nobody else reads it, and
// every row is there for other readers once the build ends.
TEST_F(ReportTable, ABuildsRowsReachOtherReadersWhetherOrNotTheyHadTheTableOpen) {
    // Both runs use RAP113. The table and the reader are local to the loop body, so the second run
    // starts with new objects.
    for (const bool readerDuringBuild : {false, true}) {
        SCOPED_TRACE(readerDuringBuild);
        TDR3Raportti table(nullptr);
        table.Init("RAP113", 1);
        table.Reset();
        qdb::TQDBTable reader;
        reader.SetDatabaseName(table.KVLTable->DatabaseName());
        reader.SetSessionName(table.KVLTable->SessionName());
        reader.SetTableName(table.KVLTable->TableName());
        if (readerDuringBuild) reader.Open();
        {
            TDR3Raportti::BuildScope build(table);
            for (int i = 1; i <= 50; ++i) {
                auto row = Row(i, 1, "rivi", i, 1, 1);
                ASSERT_EQ(table.Insert(row.get()), 0);
            }
            EXPECT_EQ(table.KVLTable->RecordCount(), 50);
            // With a reader already open the build has to go on in shared mode; otherwise it holds
            // the table exclusively.
            EXPECT_EQ(table.KVLTable->Exclusive(), !readerDuringBuild);
        }
        EXPECT_TRUE(table.KVLTable->Active());
        EXPECT_FALSE(table.KVLTable->Exclusive());
        // A reader opened before the build refreshes to see the new rows, while the other one can
        // open only now that the table is shared again.
        if (readerDuringBuild) {
            reader.Refresh();
        } else {
            reader.Open();
        }
        EXPECT_EQ(reader.RecordCount(), 50);
        reader.Close();
        // Shared again: a plain insert writes through.
        EXPECT_EQ(table.Insert(Row(99, 1, "lisa", 1, 1, 1).get()), 0);
    }
}

}  // namespace
