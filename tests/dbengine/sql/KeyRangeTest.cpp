// Statements that pick their rows by `indexed field = value`: whether the run
// walks a key range of the index or filters the whole table, the rows are the
// same, in the same order, on the primary and secondary indexes, with deleted
// rows, NULLs, values at the ends or outside the keys, values that match
// several rows, parameters that change between runs, and the uncommitted
// changes of the statement's own transaction.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../cursor/CursorTestSupport.h"
#include "../cursor/IndexTestSupport.h"
#include "SqlTestSupport.h"
#include "dbengine/cursor/TRecordRules.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// One integer parameter, NULL when value is null.
struct IntParam {
    explicit IntParam(const int32_t* value) {
        definition = Field(1, "P", NativeType::Integer);
        definition.Offset = 0;
        buffer.assign(1 + definition.PhysicalSize, 0);
        if (value != nullptr) {
            buffer[0] = 1;
            std::memcpy(buffer.data() + 1, value, sizeof(*value));
        }
    }
    TFieldDefinition definition;
    std::vector<uint8_t> buffer;
};

class KeyRange : public ::testing::Test, protected sqltest::StatementFixture {
  protected:
    // T: N the unique primary key, U a unique secondary index, G a
    // non-unique one (a few rows each, one row for G = 500), S a text index;
    // V without an index, NULL in every seventh row. Every eleventh row is
    // deleted again, so the file has holes, and rows 40 and 41 are appended
    // last, so that their physical order differs from their keys' order.
    KeyRange() {
        const std::vector<TFieldDefinition> fields = {
            Field(1, "N", NativeType::Integer), Field(2, "U", NativeType::Integer),
            Field(3, "G", NativeType::Integer), Field(4, "S", NativeType::String, 12),
            Field(5, "V", NativeType::Integer)};
        CreateIndexedTable(directory_, "T", fields,
                           {MakeIndex(fields, "", {1}, true), MakeIndex(fields, "ByU", {2}, true),
                            MakeIndex(fields, "ByG", {3}, false), MakeIndex(fields, "ByS", {4}, false)});
        auto cursor = Open("T");
        std::vector<uint8_t> row(cursor->GetRecordSize());
        auto append = [&](int n) {
            cursor->Rules().InitRecord(row.data());
            SetInt(*cursor, row.data(), 1, n);
            SetInt(*cursor, row.data(), 2, 1000 - n);
            SetInt(*cursor, row.data(), 3, n == 200 ? 500 : n % 9);
            SetText(*cursor, row.data(), 4, "s" + std::to_string(n % 50));
            if (n % 7 != 0) SetInt(*cursor, row.data(), 5, n % 10);
            cursor->AppendRecord(row.data());
        };
        for (int n = 1; n <= kRows; ++n)
            if (n != 40 && n != 41) append(n);
        append(41);
        append(40);
        cursor->CloseCursor();
        for (int n = 11; n <= kRows; n += 11) Exec("DELETE FROM T WHERE N = " + std::to_string(n));
    }

    // The result's rows in order, each column's value bytes.
    static std::vector<std::string> Rows(TDataCursor* cursor) {
        return sqltest::ResultRows(cursor, sqltest::ValueBytes);
    }

    std::vector<std::string> Answer(const std::string& sql) {
        auto statement = Prepare(sql);
        return Rows(statement->ExecuteStatement(0, nullptr, {}));
    }

    static std::vector<std::string> Answer(TQueryStatement& statement, const int32_t* value) {
        IntParam param(value);
        const TFieldDefinition* pointers[] = {&param.definition};
        return Rows(statement.ExecuteStatement(1, pointers, param.buffer));
    }

    // The same condition in a form no key range serves: the filtered walk.
    static std::string Reference(const std::string& condition) { return "(" + condition + ") OR 1 = 0"; }

    static constexpr int kRows = 300;
};

TEST_F(KeyRange, RowsAreThoseOfTheFilteredWalk) {
    const char* conditions[] = {
        "N = 5",
        "N = 1",
        "N = 300",
        "N = 11",
        "N = 0",
        "N = 301",
        "N = 40",
        "N = 41",
        "5 = N",
        "N = 5 AND V = 5",
        "N = 5 AND V = 4",
        "V = 5 AND N = 5",
        "N = 5 AND N = 6",
        "N = 7 AND V IS NULL",
        "U = 995",
        "U = 989",
        "U = -1",
        "G = 500",
        "G = 3",
        "G = 3 AND N = 12",
        "S = 's7'",
        "N = 5 AND S LIKE 's%'",
        "N = 5 AND (V = 5 OR V = 6)",
        "N = 5 AND 1 = 0",
        "N = NULL",
        "N = 5.5",
    };
    const char* selects[] = {"SELECT * FROM T WHERE ", "SELECT N, V FROM T WHERE ",
                             "SELECT DISTINCT G FROM T WHERE ", "SELECT COUNT(*), SUM(V) FROM T WHERE "};
    for (const char* select : selects)
        for (const char* condition : conditions) {
            const std::string sql = std::string(select) + condition;
            EXPECT_EQ(Answer(sql), Answer(std::string(select) + Reference(condition))) << sql;
        }
}

TEST_F(KeyRange, PreparedStatementFollowsItsParameterOnEveryRun) {
    // Values that find one row, none, a deleted one, several (no range then)
    // and NULL, in an order that moves the statement between the two walks.
    const std::vector<const char*> statements = {"SELECT N, G, V FROM T WHERE N = ?",
                                                 "SELECT N, G, V FROM T WHERE G = ?",
                                                 "SELECT N, V FROM T WHERE U = ? AND V > 2"};
    const int32_t values[] = {5, 3, 500, 22, 0, 995, 5, 300, 4, 1};
    for (const char* sql : statements) {
        auto statement = Prepare(sql);
        std::string reference = sql;
        reference.replace(reference.find("WHERE ") + 6, std::string::npos,
                          Reference(reference.substr(reference.find("WHERE ") + 6)));
        auto general = Prepare(reference);
        for (int round = 0; round < 2; ++round) {
            for (int32_t value : values)
                EXPECT_EQ(Answer(*statement, &value), Answer(*general, &value)) << sql << " with " << value;
            EXPECT_EQ(Answer(*statement, nullptr), Answer(*general, nullptr)) << sql << " with NULL";
        }
    }
}

TEST_F(KeyRange, OwnUncommittedChangesAreSeen) {
    directory_.StartTransaction(false, nullptr);
    Exec("INSERT INTO T (N, U, G, S, V) VALUES (1000, 5000, 700, 'new', 1)");
    Exec("UPDATE T SET V = 77 WHERE N = 7");
    Exec("DELETE FROM T WHERE N = 8");
    Exec("UPDATE T SET U = 6000 WHERE N = 9");
    const char* conditions[] = {"N = 1000", "N = 7",   "N = 8",           "U = 6000",
                                "U = 991",  "G = 700", "N = 7 AND V = 77"};
    for (const char* condition : conditions) {
        const std::string sql = std::string("SELECT N, U, V FROM T WHERE ") + condition;
        const auto rows = Answer(sql);
        EXPECT_EQ(rows, Answer("SELECT N, U, V FROM T WHERE " + Reference(condition))) << sql;
        EXPECT_EQ(rows.size(),
                  std::string(condition) == "N = 8" || std::string(condition) == "U = 991" ? 0u : 1u)
            << sql;
    }
    directory_.RollbackTransaction(false);
    EXPECT_EQ(Answer("SELECT N FROM T WHERE N = 1000").size(), 0u);
    EXPECT_EQ(Answer("SELECT N FROM T WHERE N = 8").size(), 1u);
}

TEST_F(KeyRange, EmptyTableAnswersNoRow) {
    Exec("DELETE FROM T");
    EXPECT_TRUE(Answer("SELECT * FROM T WHERE N = 1").empty());
    EXPECT_TRUE(Answer("SELECT * FROM T WHERE U = 999 AND V = 1").empty());
    EXPECT_EQ(Answer("SELECT COUNT(*) FROM T WHERE N = 1"),
              Answer("SELECT COUNT(*) FROM T WHERE N = 1 OR 1 = 0"));
}

TEST_F(KeyRange, CompareAndSetUpdateChangesTheOneRowWhoseValueAgrees) {
    // V of row 5 is 5: the first update agrees, the second no longer does.
    auto update = Prepare("UPDATE T SET V = V + 100 WHERE N = ? AND V = 5");
    const int32_t five = 5;
    {
        IntParam param(&five);
        const TFieldDefinition* pointers[] = {&param.definition};
        update->ExecuteStatement(1, pointers, param.buffer);
        EXPECT_EQ(update->RowsAffected, 1);
        update->ExecuteStatement(1, pointers, param.buffer);
        EXPECT_EQ(update->RowsAffected, 0);
    }
    EXPECT_EQ(Answer("SELECT N, V FROM T WHERE V >= 100"), Answer("SELECT N, V FROM T WHERE N = 5"));
    // A key the update changes: the row moves once, not again at its new key.
    Exec("UPDATE T SET N = N + 1000 WHERE N = 6");
    EXPECT_TRUE(Answer("SELECT N FROM T WHERE N = 6").empty());
    EXPECT_EQ(Answer("SELECT N FROM T WHERE N = 1006").size(), 1u);
    EXPECT_TRUE(Answer("SELECT N FROM T WHERE N = 2006").empty());
    // The other rows are as they were.
    EXPECT_EQ(Answer("SELECT COUNT(*) FROM T WHERE V >= 100 OR N > 1000"),
              Answer("SELECT COUNT(*) FROM T WHERE N = 5 OR N = 1006"));
}

}  // namespace
