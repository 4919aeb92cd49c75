// SELECT over one table with conditions no index serves: the rows, the
// progress reports and an abort must be those of the tree evaluator's
// row-by-row walk, whatever the statement makes of the rows, and a statement
// run again sees what another process changed since.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../cursor/CursorTestSupport.h"
#include "../cursor/IndexTestSupport.h"
#include "SqlTestSupport.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/util/expr/TTypedFilter.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// The percents told to the statement, and the one at which it is told to stop.
std::vector<int> g_progress;
int g_abortAt = 1000;

bool NoteProgress(uint32_t, uint16_t percent, bool& abort) {
    g_progress.push_back(percent);
    if (percent >= g_abortAt) abort = true;
    return true;
}

// Typed tests turned off for a scope: the reference answers.
struct TTreeOnly {
    TTreeOnly() { TTypedFilter::SetInUse(false); }
    ~TTreeOnly() { TTypedFilter::SetInUse(true); }
};

class UnindexedScan : public ::testing::Test, protected sqltest::StatementFixture {
  protected:
    // T: N keyed; V, S and F without an index. Every seventh V is NULL, and
    // every eleventh row is deleted again, so the file has holes.
    UnindexedScan() {
        const std::vector<TFieldDefinition> fields = {
            Field(1, "N", NativeType::Integer), Field(2, "V", NativeType::Integer),
            Field(3, "S", NativeType::String, 12), Field(4, "F", NativeType::Float)};
        CreateIndexedTable(directory_, "T", fields, {MakeIndex(fields, "", {1}, true)});
        auto cursor = Open("T");
        std::vector<uint8_t> row(cursor->GetRecordSize());
        for (int n = 1; n <= kRows; ++n) {
            cursor->Rules().InitRecord(row.data());
            SetInt(*cursor, row.data(), 1, n);
            if (n % 7 != 0) SetInt(*cursor, row.data(), 2, n % 10);
            SetText(*cursor, row.data(), 3, (n % 2 ? "x" : "Y") + std::to_string(n % 13));
            const double f = n / 8.0;
            cursor->PutField(4, row.data(), &f);
            cursor->AppendRecord(row.data());
        }
        cursor->CloseCursor();
        for (int n = 11; n <= kRows; n += 11) Exec("DELETE FROM T WHERE N = " + std::to_string(n));
    }

    struct TAnswer {
        std::vector<std::string> rows;  // in the result's order
        std::vector<int> progress;
        bool aborted = false;
        bool operator==(const TAnswer&) const = default;
    };

    TAnswer Answer(const std::string& sql, int abortAt = 1000) {
        g_progress.clear();
        g_abortAt = abortAt;
        auto statement = Prepare(sql);
        statement->SetAbortProgressCallback(0, NoteProgress);
        TAnswer answer;
        TDataCursor* cursor = statement->ExecuteStatement(0, nullptr, {}, &answer.aborted);
        answer.progress = g_progress;
        answer.rows = sqltest::ResultRows(cursor, sqltest::ValueBytes);
        return answer;
    }

    // Runs the statements in a process of its own, with an engine of its own.
    bool RunInOtherProcess(std::initializer_list<const char*> statements) {
        return sqltest::RunSqlInOtherProcess(dir_.Path() + "/", statements) == 0;
    }

    static constexpr int kRows = 3000;
};

TEST_F(UnindexedScan, RowsAndProgressAreThoseOfTheTreeEvaluator) {
    const char* conditions[] = {
        "V = 5",
        "V <> 5",
        "V IS NULL",
        "V > 3 AND S = 'x3'",
        "V < 2 OR F >= 300.5",
        "NOT (V = 1)",
        "S LIKE 'Y1%'",
        "UPPER(S) = 'X2'",
        "F BETWEEN 10 AND 20",
        "V IN (1, 4, 9)",
        "V = N",
        // Parts the typed tests leave to the tree.
        "V + N = 10",
        "V = 5 AND N + V > 1000",
        "N < 0",
    };
    const char* shapes[] = {
        "SELECT N, V FROM T WHERE %",
        "SELECT COUNT(*), SUM(V) FROM T WHERE %",
        "SELECT DISTINCT V FROM T WHERE %",
        "SELECT V, COUNT(*) FROM T WHERE % GROUP BY V",
        "SELECT N, V FROM T WHERE % ORDER BY V DESC, N TOP 4",
        "SELECT N, S FROM T WHERE % TOP 5",
    };
    for (const char* shape : shapes) {
        for (const char* condition : conditions) {
            std::string sql = shape;
            sql.replace(sql.find('%'), 1, condition);
            SCOPED_TRACE(sql);
            TAnswer expected;
            {
                TTreeOnly reference;
                expected = Answer(sql);
            }
            const TAnswer got = Answer(sql);
            EXPECT_EQ(got, expected);
            EXPECT_FALSE(expected.progress.empty());
        }
    }
}

TEST_F(UnindexedScan, AnAbortStopsWhereTheRowByRowWalkStops) {
    for (int percent : {1, 40, 100}) {
        SCOPED_TRACE(percent);
        const std::string sql = "SELECT N FROM T WHERE V = 3";
        TAnswer expected;
        {
            TTreeOnly reference;
            expected = Answer(sql, percent);
        }
        EXPECT_TRUE(expected.aborted);
        EXPECT_EQ(Answer(sql, percent), expected);
    }
}

// Changes, removals and additions made by another process at the start, in
// the middle and at the end of the file are seen by the next run.
TEST_F(UnindexedScan, ARunAgainSeesAnotherProcesssChanges) {
    auto statement = Prepare("SELECT N FROM T WHERE V = 4");
    auto keys = [&] {
        TDataCursor* cursor = statement->ExecuteStatement(0, nullptr, {});
        std::vector<int> found;
        std::vector<uint8_t> record(cursor->GetRecordSize());
        cursor->SetToBegin();
        while (cursor->GetNextRecord(record.data()) == 0) found.push_back(GetInt(*cursor, record.data(), 1));
        std::sort(found.begin(), found.end());
        return found;
    };
    auto expected = [](auto keep) {
        std::vector<int> all;
        for (int n = 1; n <= kRows + 1; ++n)
            if (keep(n)) all.push_back(n);
        return all;
    };
    auto before = [](int n) { return n <= kRows && n % 11 != 0 && n % 7 != 0 && n % 10 == 4; };
    {
        TTreeOnly reference;
        EXPECT_EQ(keys(), expected(before)) << "tree";
    }
    EXPECT_EQ(keys(), expected(before));
    ASSERT_TRUE(
        RunInOtherProcess({"UPDATE T SET V = 4 WHERE N = 1 OR N = 1501 OR N = 2999",
                           "DELETE FROM T WHERE N > 2000 AND N <= 2100", "UPDATE T SET V = 0 WHERE N = 24",
                           "INSERT INTO T (N, V) VALUES (3001, 4)"}));
    EXPECT_EQ(keys(), expected([&](int n) {
                  if (n == 1 || n == 1501 || n == 2999 || n == 3001) return true;
                  if (n == 24 || (n > 2000 && n <= 2100)) return false;
                  return before(n);
              }));
}

}  // namespace
