// Cursor filters and SQL WHERE answered through typed tests give exactly the
// rows the tree evaluator gives: random tables with NULLs, duplicates and
// Finnish text, random conditions over AND, OR and NOT, each run with the
// typed tests turned off (the reference) and on.
#include <gtest/gtest.h>

#include "FilterPropertyCheck.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/expr/TTypedFilter.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

class TypedFilterDifference : public ::testing::Test, protected FilterPropertyRun {
  protected:
    std::vector<int32_t> Filtered(TDataCursor& cursor, const std::string& text, bool caseInsensitive,
                                  bool typed) {
        TTypedTests scope(typed);
        TFilter* filter = cursor.Filters().AddFilter(0, text.c_str(), nullptr, true, nullptr, false, true,
                                                     caseInsensitive, false);
        cursor.Filters().ActivateFilter(filter);
        if (typed && cursor.Filters().PrepareTypedFilter(filter->Expression)) ++typedFilters_;
        std::vector<int32_t> ids = Values(cursor, true);
        // A record checked alone after a change: the filter's own verdict.
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        if (cursor.GetNextRecord(record.data()) == 0) {
            cursor.GetCurrentRecord(record.data(), true);
            cursor.ModifyRecord(record.data());
            ids.push_back(-1);
            for (int32_t id : Values(cursor, true)) ids.push_back(id);
        }
        cursor.Filters().DropFilter(filter);
        return ids;
    }

    std::vector<int32_t> Selected(const std::string& table, const std::string& where, bool typed) {
        TTypedTests scope(typed);
        TQueryStatement statement(directory_);
        statement.PrepareStatement("SELECT ID FROM " + table + " WHERE " + where, 1, 1);
        TDataCursor* result = statement.ExecuteStatement(0, nullptr, {});
        std::vector<int32_t> ids;
        if (result == nullptr) return ids;
        std::vector<uint8_t> record(result->GetRecordSize());
        result->SetToBegin();
        while (result->GetNextRecord(record.data()) == 0) {
            int32_t id = 0;
            bool isNull = false;
            result->GetField(1, record.data(), &id, isNull);
            ids.push_back(id);
        }
        return ids;
    }

    int typedFilters_ = 0;
};

TEST_F(TypedFilterDifference, CursorFiltersGiveTheRecordsOfTheTreeEvaluator) {
    for (int table = 0; table < 4; ++table) {
        RandomFilters random(uint32_t(7000 + table));
        std::vector<Row> rows;
        for (int n = 0; n < 150; ++n) rows.push_back(random.MakeRow());
        const std::string name = "tyypit" + std::to_string(table);
        MakeTable(name, rows, false);
        auto cursor = Open(name);
        for (int f = 0; f < 60; ++f) {
            const std::string text = random.Filter();
            const bool caseInsensitive = f % 3 == 0;
            const std::vector<int32_t> expected = Filtered(*cursor, text, caseInsensitive, false);
            EXPECT_EQ(Filtered(*cursor, text, caseInsensitive, true), expected) << text;
        }
    }
    // Every shape these conditions take is a typed test as a whole; the
    // shapes left to the tree are mixed in by TypedFilterShapesTest.
    EXPECT_EQ(typedFilters_, 240);
}

TEST_F(TypedFilterDifference, SqlWhereGivesTheRowsOfTheTreeEvaluator) {
    RandomFilters random(8100);
    std::vector<Row> rows;
    for (int n = 0; n < 200; ++n) rows.push_back(random.MakeRow());
    MakeTable("ehdot", rows, false);
    // The filters' own wildcard form is a plain text in SQL; both sides read it the same way.
    for (int f = 0; f < 80; ++f) {
        const std::string where = random.Filter();
        const std::vector<int32_t> expected = Selected("ehdot", where, false);
        EXPECT_EQ(Selected("ehdot", where, true), expected) << where;
    }
    // Statements that change rows walk them the same way.
    const std::vector<int32_t> before = Selected("ehdot", "I > 3 AND T <> 'kissa'", false);
    TQueryStatement statement(directory_);
    statement.PrepareStatement("DELETE FROM ehdot WHERE I > 3 AND T <> 'kissa'", 1, 1);
    statement.ExecuteStatement(0, nullptr, {});
    EXPECT_FALSE(before.empty());
    EXPECT_TRUE(Selected("ehdot", "I > 3 AND T <> 'kissa'", true).empty());
    EXPECT_TRUE(Selected("ehdot", "I > 3 AND T <> 'kissa'", false).empty());
}

}  // namespace
