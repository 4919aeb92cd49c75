// Running SELECT statements over real tables: a table of statements with the rows
// they must give, IN sub-selects, aggregates over NULLs, result column names,
// the result table's place and name, UNION, INTERSECT and EXCEPT.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../cursor/CursorTestSupport.h"
#include "../cursor/IndexTestSupport.h"
#include "SqlTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/util/QdbNumbers.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// One row as text: the visible columns joined by "|", NULL as "null".
std::string RowText(TDataCursor& cursor, uint8_t* record) {
    std::string text;
    // Positions count from 1 and run over hidden columns too, which are skipped so that helper
    // columns of a result do not show up in the expected texts.
    for (uint16_t pos = 1; pos <= cursor.GetFieldCount(); ++pos) {
        const TFieldDefinition* field = cursor.Fields().GetFieldDefinitionByPos(pos);
        if (field == nullptr || field->Hidden) continue;
        if (!text.empty()) text += "|";
        // A new zeroed buffer for each column keeps bytes of the previous one from leaking into a
        // shorter value. A column read here must fit in 1024 bytes.
        std::vector<uint8_t> value(1024, 0);
        bool isNull = false;
        // For a BLOB only the NULL flag is asked for here; its contents are fetched through the
        // BLOB calls below. The value is addressed by FieldNo, not by the position the loop
        // counts.
        cursor.GetField(field->FieldNo, record, field->DataType == NativeType::Blob ? nullptr : value.data(),
                        isNull);
        if (isNull) {
            text += "null";
            continue;
        }
        std::ostringstream out;
        switch (field->DataType) {
            case NativeType::String:
                out << reinterpret_cast<const char*>(value.data());
                break;
            case NativeType::SmallInt: {
                int16_t v;
                std::memcpy(&v, value.data(), 2);
                out << v;
                break;
            }
            case NativeType::Boolean: {
                uint16_t v;
                std::memcpy(&v, value.data(), 2);
                out << (v ? "true" : "false");
                break;
            }
            case NativeType::LargeInt: {
                int64_t v;
                std::memcpy(&v, value.data(), 8);
                out << v;
                break;
            }
            // The stream's default precision of six significant digits decides the expected texts:
            // 5.0 prints as 5, and the square root of two as 1.41421.
            case NativeType::Float: {
                double v;
                std::memcpy(&v, value.data(), 8);
                out << v;
                break;
            }
            case NativeType::Blob: {
                // Opening gives the size that the string is made to, so it has to come before
                // GetBlob. An empty BLOB skips the read but is still freed, which keeps each open
                // paired with its release.
                const int32_t size =
                    cursor.Blobs().OpenBlob(field->FieldNo, record, false, false, false, kBlobOpenRead);
                std::string bytes(size_t(size), '\0');
                if (size > 0) cursor.Blobs().GetBlob(field->FieldNo, record, 0, bytes.data(), size, false);
                cursor.Blobs().FreeBlob(field->FieldNo, record, false);
                out << bytes;
                break;
            }
            // Types without a case of their own are read as a 32-bit number; for a shorter one the
            // remaining bytes are the zeros the buffer was made with.
            default: {
                int32_t v;
                std::memcpy(&v, value.data(), 4);
                out << v;
                break;
            }
        }
        text += out.str();
    }
    return text;
}

std::vector<std::string> AllRows(TDataCursor& cursor) {
    // Tests call this several times on one cursor and expect the full list each time, whatever
    // position earlier reading left behind.
    return sqltest::ResultRows(&cursor, RowText);
}

std::string Joined(const std::vector<std::string>& rows) {
    std::string text;
    // The separator goes in only once there is text before it. No rows give an empty string.
    for (const std::string& row : rows) text += (text.empty() ? "" : " / ") + row;
    return text;
}

// The test library builds a new fixture for each test, so the constructor's tables are filled
// again each time and one test's changes are not meant to reach the next.
class SelectExecution : public ::testing::Test, protected sqltest::StatementFixture {
  protected:
    SelectExecution() {
        // EMP: ID (keyed), NAME, DEPT, SAL (may be NULL), RATE (a float).
        const std::vector<TFieldDefinition> emp = {
            Field(1, "ID", NativeType::Integer), Field(2, "NAME", NativeType::String, 20),
            Field(3, "DEPT", NativeType::String, 10), Field(4, "SAL", NativeType::Integer),
            Field(5, "RATE", NativeType::Float)};
        // Only EMP has an index, the unique one on ID. The tables without indexes make the engine
        // sort or scan for itself when a statement orders or filters them.
        CreateIndexedTable(directory_, "EMP", emp, {MakeIndex(emp, "", {1}, true)});
        const std::vector<TFieldDefinition> dept = {Field(1, "CODE", NativeType::String, 10),
                                                    Field(2, "CITY", NativeType::String, 20)};
        CreateIndexedTable(directory_, "DEPT", dept, {});
        const std::vector<TFieldDefinition> nums = {Field(1, "V", NativeType::Integer)};
        CreateIndexedTable(directory_, "A", nums, {});
        CreateIndexedTable(directory_, "B", nums, {});
        CreateIndexedTable(directory_, "EMPTY", nums, {});
        // The gaps in the data carry many expectations: Cecilia and Eero have no salary, Eero's
        // department OPS is missing from DEPT, and LAW in DEPT has no employee. A left join thus
        // gives Eero a NULL city, and NOT IN finds just him.
        Run("INSERT INTO EMP VALUES (1, 'Anna', 'IT', 3000, 1.0)");
        Run("INSERT INTO EMP VALUES (2, 'Bert', 'IT', 4000, 2.0)");
        Run("INSERT INTO EMP VALUES (3, 'Cecilia', 'HR', NULL, 3.0)");
        Run("INSERT INTO EMP VALUES (4, 'David', 'HR', 2000, 4.0)");
        Run("INSERT INTO EMP VALUES (5, 'Eero', 'OPS', NULL, 5.0)");
        Run("INSERT INTO DEPT VALUES ('IT', 'Oulu')");
        Run("INSERT INTO DEPT VALUES ('HR', 'Turku')");
        Run("INSERT INTO DEPT VALUES ('LAW', 'Vaasa')");
        // The repeats tell the ALL forms from the plain ones. 1 stands three times in A and twice
        // in B: INTERSECT ALL keeps the smaller count, 2, EXCEPT ALL the difference, 1, and UNION
        // ALL all 5. Plain INTERSECT gives 1 once, and plain EXCEPT drops it.
        for (int v : {1, 1, 1, 2, 3, 5}) Run("INSERT INTO A VALUES (" + std::to_string(v) + ")");
        for (int v : {1, 1, 3, 4}) Run("INSERT INTO B VALUES (" + std::to_string(v) + ")");
    }

    // Rows 1..rows with both of the first two fields k.
    // The target T (K, G; unique on K, and on G when asked) on 1 KB index
    // pages, and the driver D (I, W; unique on I) of the join tests.
    void CreateJoinTables(bool indexG = false) {
        const std::vector<TFieldDefinition> target = {Field(1, "K", NativeType::Integer),
                                                      Field(2, "G", NativeType::Integer)};
        // The unnamed unique index on the first field comes first in the list, and the named one
        // is added behind it only on request.
        std::vector<TIndexDefinition> indexes = {MakeIndex(target, "", {1}, true)};
        if (indexG) indexes.push_back(MakeIndex(target, "ByG", {2}, false));
        // Pages of 1024 bytes hold few keys, so a couple of thousand rows already spread over many
        // leaves and the seeks have to cross from one to the next.
        CreateIndexedTable(directory_, "T", target, indexes, 1024);
        const std::vector<TFieldDefinition> driver = {Field(1, "I", NativeType::Integer),
                                                      Field(2, "W", NativeType::Integer)};
        CreateIndexedTable(directory_, "D", driver, {MakeIndex(driver, "", {1}, true)});
    }
    void FillKeys(const char* table, int rows) {
        // Rows go in through a cursor rather than by an INSERT each, which keeps thousands of them
        // cheap. The table's first two fields must be integers. InitRecord clears the row every
        // time, so no field keeps a value from the row before.
        TDataCursor cursor(directory_);
        cursor.SetTableName(table);
        cursor.OpenCursor();
        std::vector<uint8_t> row(cursor.GetRecordSize());
        for (int k = 1; k <= rows; ++k) {
            cursor.Rules().InitRecord(row.data());
            SetInt(cursor, row.data(), 1, k);
            SetInt(cursor, row.data(), 2, k);
            cursor.AppendRecord(row.data());
        }
    }

    // The statement's rows, sorted.
    static std::vector<std::string> SortedRows(TQueryStatement& statement) {
        // Sorting is by text, so "10|10" comes before "2|2". ExpectedRows sorts the same way, and
        // only then can the two lists be compared. The statement is not prepared again, which lets
        // a test run one handle twice around a change.
        TDataCursor* cursor = statement.ExecuteStatement(0, nullptr, {});
        // A missing cursor becomes a text no row produces, so the comparison fails readably
        // instead of dereferencing null.
        std::vector<std::string> all = cursor ? AllRows(*cursor) : std::vector<std::string>{"<no cursor>"};
        std::sort(all.begin(), all.end());
        return all;
    }

    // "k|value(k)" for each k of 1..rows whose value is not negative, sorted.
    template <typename Value>
    static std::vector<std::string> ExpectedRows(int rows, Value value) {
        // A negative value means that row k must be absent. The function is asked twice for a row
        // it keeps, so it must give the same answer both times. With rows = 3 and value(k) = k the
        // list is "1|1", "2|2", "3|3".
        std::vector<std::string> all;
        for (int k = 1; k <= rows; ++k)
            if (value(k) >= 0) all.push_back(std::to_string(k) + "|" + std::to_string(value(k)));
        std::sort(all.begin(), all.end());
        return all;
    }

    // Runs the statements in a process of its own, with an engine of its own.
    void RunInOtherProcess(std::initializer_list<const char*> statements) {
        // A fatal assertion leaves only the function it stands in. If the other process fails, the
        // failure is recorded but the calling test goes on to its next statement.
        ASSERT_EQ(sqltest::RunSqlInOtherProcess(dir_.Path() + "/", statements), 0);
    }

    int32_t Run(const std::string& sql) {
        // The handle lives only for this call, so the count is taken from it before it goes.
        // Engine errors pass through to the test.
        auto statement = Prepare(sql);
        statement->ExecuteStatement(0, nullptr, {});
        return statement->RowsAffected;
    }

    std::vector<std::string> Select(const std::string& sql) {
        auto statement = Prepare(sql);
        TDataCursor* cursor = statement->ExecuteStatement(0, nullptr, {});
        if (cursor == nullptr) return {"<no cursor>"};
        // The rows are turned into text while the statement is still alive. Each use also checks
        // the count the statement reported against the rows actually read.
        std::vector<std::string> rows = AllRows(*cursor);
        EXPECT_EQ(statement->RowsAffected, int32_t(rows.size())) << sql;
        return rows;
    }

    std::string ErrorOfSelect(const std::string& sql) {
        try {
            // An empty text means no error was raised. The callers search it for part of a
            // message, so a statement that wrongly succeeds fails the test as well.
            Select(sql);
        } catch (const EQDBEngineError& e) {
            return e.ErrorMessage();
        }
        return "";
    }
};

TEST_F(SelectExecution, StatementsGiveTheirRows) {
    struct Case {
        const char* sql;
        const char* rows;
    };
    // The grouped lines show how NULLs count: HR has two rows but one salary, so COUNT(*) is 2,
    // COUNT(SAL) 1 and AVG(SAL) 2000, not 1000. OPS has none, and its sum is NULL. STDDEV divides
    // by n - 1: for 2 and 4 the squares add up to 2, over 1, which gives 1.41421; a single row
    // gives 0.
    const Case cases[] = {
        {"SELECT ID, NAME FROM EMP WHERE ID <= 2", "1|Anna / 2|Bert"},
        {"SELECT * FROM DEPT ORDER BY CODE", "HR|Turku / IT|Oulu / LAW|Vaasa"},
        {"SELECT NAME FROM EMP WHERE SAL > 2500 ORDER BY NAME DESC", "Bert / Anna"},
        {"SELECT ID * 10 AS X, UPPER(NAME) FROM EMP WHERE ID = 3", "30|CECILIA"},
        {"SELECT NAME FROM EMP WHERE SAL IS NULL ORDER BY 1", "Cecilia / Eero"},
        {"SELECT NAME, RATE FROM EMP ORDER BY RATE DESC TOP 2", "Eero|5 / David|4"},
        {"SELECT NAME, DEPT FROM EMP ORDER BY DEPT TOP 3", "Cecilia|HR / David|HR / Anna|IT"},
        {"SELECT DISTINCT DEPT FROM EMP ORDER BY DEPT", "HR / IT / OPS"},
        {"SELECT DEPT, COUNT(*), COUNT(SAL), SUM(SAL), MIN(SAL), MAX(NAME) FROM EMP GROUP BY DEPT",
         "HR|2|1|2000|2000|David / IT|2|2|7000|3000|Bert / OPS|1|0|null|null|Eero"},
        {"SELECT DEPT, AVG(RATE), AVG(SAL) FROM EMP GROUP BY DEPT", "HR|3.5|2000 / IT|1.5|3500 / OPS|5|null"},
        {"SELECT DEPT, SUM(SAL) FROM EMP GROUP BY DEPT HAVING SUM(SAL) > 2500", "IT|7000"},
        {"SELECT DEPT, COUNT(*) AS N FROM EMP GROUP BY DEPT ORDER BY N DESC, DEPT", "HR|2 / IT|2 / OPS|1"},
        {"SELECT DEPT, LIST(NAME) FROM EMP GROUP BY DEPT", "HR|Cecilia,David / IT|Anna,Bert / OPS|Eero"},
        {"SELECT DEPT, SUM(SAL) / COUNT(SAL) FROM EMP WHERE SAL IS NOT NULL GROUP BY DEPT",
         "HR|2000 / IT|3500"},
        {"SELECT COUNT(*), SUM(SAL), MAX(RATE) FROM EMP", "5|9000|5"},
        {"SELECT COUNT(*), COUNT(V), SUM(V), MIN(V) FROM EMPTY", "0|0|null|null"},
        {"SELECT COUNT(SAL), SUM(SAL) FROM EMP WHERE SAL IS NULL", "0|null"},
        {"SELECT STDDEV(RATE) FROM EMP WHERE ID IN (2, 4)", "1.41421"},
        {"SELECT STDDEV(RATE) FROM EMP WHERE ID = 1", "0"},
        {"SELECT E.NAME, D.CITY FROM EMP E JOIN DEPT D ON E.DEPT = D.CODE ORDER BY E.NAME",
         "Anna|Oulu / Bert|Oulu / Cecilia|Turku / David|Turku"},
        {"SELECT E.NAME, D.CITY FROM EMP E LEFT JOIN DEPT D ON E.DEPT = D.CODE WHERE E.ID >= 4 ORDER BY "
         "E.NAME",
         "David|Turku / Eero|null"},
        {"SELECT NAME FROM EMP WHERE DEPT IN (SELECT CODE FROM DEPT WHERE CITY <> 'Oulu') ORDER BY NAME",
         "Cecilia / David"},
        {"SELECT NAME FROM EMP WHERE DEPT NOT IN (SELECT CODE FROM DEPT) ORDER BY NAME", "Eero"},
        {"SELECT V FROM A UNION SELECT V FROM B ORDER BY V", "1 / 2 / 3 / 4 / 5"},
        {"SELECT V FROM A UNION ALL SELECT V FROM B ORDER BY V", "1 / 1 / 1 / 1 / 1 / 2 / 3 / 3 / 4 / 5"},
        {"SELECT V FROM A INTERSECT SELECT V FROM B ORDER BY V", "1 / 3"},
        {"SELECT V FROM A INTERSECT ALL SELECT V FROM B ORDER BY V", "1 / 1 / 3"},
        {"SELECT V FROM A EXCEPT SELECT V FROM B ORDER BY V", "2 / 5"},
        {"SELECT V FROM A EXCEPT ALL SELECT V FROM B ORDER BY V", "1 / 2 / 5"},
        {"SELECT V FROM A UNION SELECT SAL FROM EMP WHERE SAL < 3500 ORDER BY V TOP 3", "1 / 2 / 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Catching inside the loop turns an unexpected engine error into a failure of this one
        // case, and the remaining statements still run. The trace names the SQL.
        try {
            EXPECT_EQ(Joined(Select(c.sql)), c.rows);
        } catch (const EQDBEngineError& e) {
            ADD_FAILURE() << e.ErrorMessage();
        }
    }
}

TEST_F(SelectExecution, AggregatesOverNullsAndEdges) {
    const std::vector<TFieldDefinition> fields = {Field(1, "K", NativeType::Integer),
                                                  Field(2, "G", NativeType::Integer),
                                                  Field(3, "X", NativeType::Integer)};
    // The first entry of the index list is left at its defaults, and the index on X takes the
    // second place.
    CreateIndexedTable(directory_, "N", fields, {TIndexDefinition{}, MakeIndex(fields, "ByX", {3}, false)});
    CreateIndexedTable(directory_, "NULLS", fields,
                       {TIndexDefinition{}, MakeIndex(fields, "ByX", {3}, false)});
    // X is chosen so that the ends of its index mislead: the NULL sorts before -5, and the two 7s
    // at the top belong to K 4 and 5. MIN has to step over the NULL, and MAX under K <= 3 has to
    // step down past both 7s to -3.
    Run("INSERT INTO N VALUES (1, 1, NULL)");
    Run("INSERT INTO N VALUES (2, 1, -5)");
    Run("INSERT INTO N VALUES (3, 2, -3)");
    Run("INSERT INTO N VALUES (4, 3, 7)");
    Run("INSERT INTO N VALUES (5, 4, 7)");
    Run("INSERT INTO N VALUES (6, 4, 1)");
    Run("INSERT INTO NULLS VALUES (1, 1, NULL)");
    Run("INSERT INTO NULLS VALUES (2, 1, NULL)");
    // No index on G: a sorted TOP compares its numbers, blanks first.
    CreateIndexedTable(directory_, "U", fields, {});
    // Two NULLs, two -2s and two 5s make ties, each pair in rows apart from each other. TOP 6 ends
    // with K 1 and leaves out K 4, which has the same 5 but comes later. The negative numbers
    // catch a comparison that would take the bytes as unsigned.
    for (const char* row : {"(1, 5, 0)", "(2, NULL, 0)", "(3, -2, 0)", "(4, 5, 0)", "(5, NULL, 0)",
                            "(6, 3, 0)", "(7, -2, 0)", "(8, 9, 0)"})
        Run(std::string("INSERT INTO U VALUES ") + row);
    struct Case {
        const char* sql;
        const char* rows;
    };
    // RUNSUM carries on from group to group, while SUM starts afresh. The group sums -5, -3, 7 and
    // 8 become -5, -8, -1 and 7. In the sub-select cases, G takes the values 1 to 4, so four K
    // match; with G < 3 only K 1 and 2 remain, whose X are NULL and -5, so the maximum is -5.
    const Case cases[] = {
        // MIN and MAX answered from one end of the index on X, passing NULLs.
        {"SELECT MIN(X) FROM N", "-5"},
        {"SELECT MAX(X) FROM N WHERE K <= 3", "-3"},
        {"SELECT MIN(X) FROM NULLS", "null"},
        {"SELECT COUNT(X), SUM(X) FROM NULLS", "0|null"},
        {"SELECT G, COUNT(X) FROM NULLS GROUP BY G", "1|0"},
        {"SELECT G, COUNT(X) FROM N WHERE X IS NULL GROUP BY G", "1|0"},
        // A condition no index serves, rejecting every row.
        {"SELECT COUNT(X) FROM N WHERE X + 1 > 100", "0"},
        {"SELECT COUNT(*) FROM N WHERE G = 4", "2"},
        {"SELECT COUNT(*) FROM N WHERE K IN (SELECT G FROM N)", "4"},
        {"SELECT MAX(X) FROM N WHERE K IN (SELECT G FROM N WHERE G < 3)", "-5"},
        {"SELECT G, SUM(X) FROM N GROUP BY G", "1|-5 / 2|-3 / 3|7 / 4|8"},
        {"SELECT G, RUNSUM(X) FROM N GROUP BY G", "1|-5 / 2|-8 / 3|-1 / 4|7"},
        // Two groups in a row rejected by HAVING.
        {"SELECT G, SUM(X) FROM N GROUP BY G HAVING SUM(X) > 0", "3|7 / 4|8"},
        // TOP over an unindexed order: ties keep the earlier row.
        {"SELECT K, X FROM N WHERE X IS NOT NULL ORDER BY X DESC TOP 1", "4|7"},
        {"SELECT K, G FROM N ORDER BY G TOP 3", "1|1 / 2|1 / 3|2"},
        {"SELECT K, G FROM U ORDER BY G TOP 1", "2|null"},
        {"SELECT K, G FROM U ORDER BY G TOP 3", "2|null / 5|null / 3|-2"},
        {"SELECT K, G FROM U ORDER BY G TOP 6", "2|null / 5|null / 3|-2 / 7|-2 / 6|3 / 1|5"},
        {"SELECT K, G FROM U WHERE G IS NOT NULL ORDER BY G TOP 4", "3|-2 / 7|-2 / 6|3 / 1|5"},
        {"SELECT G, K FROM U ORDER BY G DESC TOP 3", "9|8 / 5|1 / 5|4"},
        // Without ORDER BY the rows come in the key order of the master table.
        {"SELECT X, K FROM N WHERE K > 3", "7|4 / 7|5 / 1|6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            EXPECT_EQ(Joined(Select(c.sql)), c.rows);
        } catch (const EQDBEngineError& e) {
            ADD_FAILURE() << e.ErrorMessage();
        }
    }
}

TEST_F(SelectExecution, LiveResultSeesLaterChangesCannedDoesNot) {
    auto live = std::make_unique<TQueryStatement>(directory_);
    // The wish for live rows is set before preparing, since it is part of what the prepared query
    // carries.
    live->RequestLive = true;
    live->PrepareStatement("SELECT NAME, ID FROM EMP WHERE SAL > 2500", 1, 1);
    TDataCursor* liveRows = live->ExecuteStatement(0, nullptr, {});
    ASSERT_NE(liveRows, nullptr);
    EXPECT_TRUE(live->ResultIsLive);
    // The same text without the request gives a result of its own, so any difference after the
    // insert below comes from live against canned alone.
    auto canned = Prepare("SELECT NAME, ID FROM EMP WHERE SAL > 2500");
    TDataCursor* cannedRows = canned->ExecuteStatement(0, nullptr, {});
    ASSERT_NE(cannedRows, nullptr);
    EXPECT_FALSE(canned->ResultIsLive);
    EXPECT_EQ(Joined(AllRows(*liveRows)), "Anna|1 / Bert|2");
    EXPECT_EQ(Joined(AllRows(*cannedRows)), "Anna|1 / Bert|2");

    // Fanni's salary passes the filter, so she must appear in the live rows although that cursor
    // was opened and read before she existed.
    Run("INSERT INTO EMP VALUES (6, 'Fanni', 'IT', 5000, 6.0)");
    EXPECT_EQ(Joined(AllRows(*liveRows)), "Anna|1 / Bert|2 / Fanni|6");
    EXPECT_EQ(Joined(AllRows(*cannedRows)), "Anna|1 / Bert|2");

    // What makes a query canned even when live rows are asked for.
    for (const char* sql : {"SELECT NAME FROM EMP ORDER BY NAME", "SELECT DISTINCT DEPT FROM EMP",
                            "SELECT E.NAME FROM EMP E JOIN DEPT D ON E.DEPT = D.CODE",
                            "SELECT COUNT(*) FROM EMP", "SELECT ID FROM EMP ORDER BY ID TOP 2"}) {
        // In turn the statements need an order no index gives, distinct rows, a second table, a
        // group, or a row limit. The request is then ignored without an error and only
        // ResultIsLive tells.
        auto statement = std::make_unique<TQueryStatement>(directory_);
        statement->RequestLive = true;
        statement->PrepareStatement(sql, 1, 1);
        statement->ExecuteStatement(0, nullptr, {});
        EXPECT_FALSE(statement->ResultIsLive) << sql;
    }
    // An index on ID serves the order, so the result stays live.
    auto ordered = std::make_unique<TQueryStatement>(directory_);
    ordered->RequestLive = true;
    // Eero comes from the fixture, Fanni from the insert made earlier in this test.
    ordered->PrepareStatement("SELECT ID, NAME FROM EMP WHERE ID > 4 ORDER BY ID", 1, 1);
    TDataCursor* rows = ordered->ExecuteStatement(0, nullptr, {});
    EXPECT_TRUE(ordered->ResultIsLive);
    EXPECT_EQ(Joined(AllRows(*rows)), "5|Eero / 6|Fanni");

    // A computed column (the result is then canned), and a parameter that changes per run.
    auto computed = std::make_unique<TQueryStatement>(directory_);
    computed->RequestLive = true;
    computed->PrepareStatement("SELECT NAME, ID * 2 AS D FROM EMP WHERE ID < ?", 1, 1);
    // One prepared handle runs twice. Limit 3 lets IDs 1 and 2 through, doubled to 2 and 4; limit
    // 2 leaves only ID 1. A row kept from the first run would show in the second.
    for (int32_t limit : {3, 2}) {
        TFieldDefinition definition = Field(1, "P", NativeType::Integer);
        // One flag byte comes before the value: buffer[0] = 1 says that a value is present, and
        // the four bytes of the limit follow.
        std::vector<uint8_t> buffer(1 + definition.PhysicalSize, 0);
        buffer[0] = 1;
        std::memcpy(buffer.data() + 1, &limit, 4);
        const TFieldDefinition* pointers[] = {&definition};
        TDataCursor* cursor = computed->ExecuteStatement(1, pointers, buffer);
        EXPECT_EQ(Joined(AllRows(*cursor)), limit == 3 ? "Anna|2 / Bert|4" : "Anna|2");
    }
}

TEST_F(SelectExecution, PlansTellHowTheResultIsMade) {
    struct Case {
        const char* sql;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"SELECT DEPT, SUM(SAL) FROM EMP GROUP BY DEPT HAVING SUM(SAL) > 0",
         {"Result set will be canned", "Result set will consist of one or more grouped rows",
          "Result set will be ordered by the temporary index created for the grouping"}},
        {"SELECT COUNT(*) FROM EMP", {"Result set will consist of one grouped row"}},
        {"SELECT DISTINCT DEPT FROM EMP ORDER BY DEPT DESC",
         {"Result set will consist of one or more distinct rows",
          "Result set will be ordered by the following column(s) using a case-sensitive temporary index:",
          "DEPT DESC"}},
        {"SELECT V FROM A UNION SELECT V FROM B",
         {"Result set will be merged with another result set by the UNION, INTERSECT, or EXCEPT operations, "
          "and "
          "any distinct merging will use a temporary index"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        auto statement = Prepare(c.sql);
        // The plan is written while the statement executes, so the switch must be set before the
        // run.
        statement->GeneratePlan = true;
        statement->ExecuteStatement(0, nullptr, {});
        std::string plan;
        // Long lines come wrapped at 80 columns.
        for (std::string line : statement->PlanLines) {
            // Each line is a copy, so removing the breaks leaves PlanLines untouched. Without this
            // an expected sentence that falls across a wrap would not be found. The search starts
            // again after each erase until no break is left.
            for (size_t at; (at = line.find("\r\n")) != std::string::npos;) line.erase(at, 2);
            plan += line + "\n";
        }
        for (const std::string& line : c.lines)
            EXPECT_NE(plan.find(line), std::string::npos) << line << "\n" << plan;
    }
}

TEST_F(SelectExecution, ResultColumnsAreNamedUniquely) {
    // The third NAME becomes NAME_2 because the first keeps its plain name. RecordID gets a suffix
    // even though it stands only once in the list: that name is not free for a result column. The
    // aggregates are named after their argument, or "Expr" when it is more than a column.
    auto statement = Prepare(
        "SELECT NAME, NAME, NAME, COUNT(*), SUM(SAL + 1), LIST(NAME || 'x'), ID AS RecordID "
        "FROM EMP GROUP BY NAME, ID");
    TDataCursor* cursor = statement->ExecuteStatement(0, nullptr, {});
    ASSERT_NE(cursor, nullptr);
    std::vector<std::string> names;
    for (uint16_t pos = 1; pos <= cursor->GetFieldCount(); ++pos)
        if (!cursor->Fields().GetFieldDefinitionByPos(pos)->Hidden)
            names.push_back(cursor->Fields().GetFieldDefinitionByPos(pos)->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"NAME", "NAME_1", "NAME_2", "Count Of *", "Sum Of Expr",
                                               "List of Expr", "RecordID_1"}));
}

TEST_F(SelectExecution, VerificationErrors) {
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"SELECT DEPT, SUM(SAL) FROM EMP", "the necessary GROUP BY clause is missing"},
        {"SELECT SUM(SAL) + SAL FROM EMP GROUP BY SAL", "Invalid use of non-aggregated column in expression"},
        {"SELECT NAME FROM EMP ORDER BY 3", "column number"},
        {"SELECT NAME FROM EMP WHERE DEPT IN (SELECT CODE, CITY FROM DEPT)",
         "The number of columns in an IN sub-query cannot be more than 1"},
        {"SELECT V, V FROM A UNION SELECT V FROM B", "must match"},
        {"SELECT COUNT(*) FROM EMP HAVING COUNT(*) > 1", "A GROUP BY clause must exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Only a part of each message is compared, so its position and wording around that part
        // may vary. The streamed text is evaluated only on failure, so a passing case runs its
        // statement once.
        EXPECT_NE(ErrorOfSelect(c.sql).find(c.message), std::string::npos) << ErrorOfSelect(c.sql);
    }
}

TEST_F(SelectExecution, ResultTablesLiveUnderUnguessableNamesInThePrivateDirectory) {
    auto first = Prepare("SELECT * FROM EMP");
    auto second = Prepare("SELECT * FROM EMP");
    TDataCursor* a = first->ExecuteStatement(0, nullptr, {});
    TDataCursor* b = second->ExecuteStatement(0, nullptr, {});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->GetTableName(), b->GetTableName());
    // Neither the thread's number nor a counter: a random part of 16 hex digits.
    EXPECT_EQ(a->GetTableName().size(), 18u) << a->GetTableName();
    // Addresses are compared, not paths: the result must sit in a directory object other than the
    // database's.
    EXPECT_EQ(&a->GetDataDirectory() == &directory_, false);
    // A second run refills the same table.
    first->ExecuteStatement(0, nullptr, {});
    // Five and not ten: the second run empties the table before filling it.
    EXPECT_EQ(first->RowsAffected, 5);
}

// The statement's result after a run with its one parameter.
TDataCursor* ExecuteWithLow(TQueryStatement& statement, int32_t low) {
    // Serves statements with exactly one integer marker. The definition, the buffer and the
    // pointer array are gone when this returns, so they serve the run only, while the cursor stays
    // usable as long as the caller keeps the statement.
    TFieldDefinition definition = Field(1, "P", NativeType::Integer);
    definition.Offset = 0;
    std::vector<uint8_t> buffer(1 + definition.PhysicalSize, 0);
    buffer[0] = 1;
    std::memcpy(buffer.data() + 1, &low, 4);
    const TFieldDefinition* pointers[] = {&definition};
    return statement.ExecuteStatement(1, pointers, buffer);
}

TEST_F(SelectExecution, ParametersTakeEffectOnEveryRun) {
    auto statement = Prepare("SELECT ID, NAME FROM EMP WHERE ID > ? ORDER BY ID");
    // The values go down and then up, giving 2, 5 and 0 rows, so rows or a range kept from an
    // earlier run would show either way. An empty result still has a cursor.
    for (int32_t low : {3, 0, 5}) {
        TDataCursor* cursor = ExecuteWithLow(*statement, low);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(int32_t(AllRows(*cursor).size()), 5 - low);
    }
}

TEST_F(SelectExecution, SelectIntoNamedTableStaysInTheDatabase) {
    // The handle is gone when Run returns, yet the table must remain to be opened by name.
    Run("SELECT ID, NAME INTO KEEP FROM EMP WHERE ID < 3");
    EXPECT_EQ(Open("KEEP")->GetRecordCount(), 2);
    // A table of that name is replaced by the new result.
    Run("SELECT ID INTO KEEP FROM EMP WHERE ID > 1");
    auto cursor = Open("KEEP");
    EXPECT_EQ(cursor->GetRecordCount(), 4);
    // One field instead of two shows that the structure was replaced along with the rows; the four
    // records are IDs 2 to 5.
    EXPECT_EQ(cursor->GetFieldCount(), 1);
}

TEST_F(SelectExecution, MemoColumnsAreCopiedIntoResults) {
    const std::vector<TFieldDefinition> fields = {Field(1, "K", NativeType::Integer),
                                                  Field(2, "M", NativeType::Blob, 0, NativeSubType::Memo)};
    CreateIndexedTable(directory_, "NOTES", fields, {});
    Run("INSERT INTO NOTES VALUES (1, 'first note')");
    Run("INSERT INTO NOTES VALUES (2, NULL)");
    Run("INSERT INTO NOTES VALUES (3, 'third')");
    EXPECT_EQ(Joined(Select("SELECT K, M FROM NOTES ORDER BY K")), "1|first note / 2|null / 3|third");
    // The row from the second SELECT has to bring its memo along, and the order by K then puts it
    // first. The forms refused below would have to compare rows by their BLOBs to find duplicates.
    EXPECT_EQ(Joined(Select("SELECT K, M FROM NOTES WHERE K > 1 UNION ALL SELECT K, M FROM NOTES WHERE K = 1 "
                            "ORDER BY K")),
              "1|first note / 2|null / 3|third");
    EXPECT_NE(ErrorOfSelect("SELECT M FROM NOTES UNION SELECT M FROM NOTES").find("without the ALL clause"),
              std::string::npos);
    EXPECT_NE(ErrorOfSelect("SELECT DISTINCT M FROM NOTES").find("Invalid DISTINCT BLOB column"),
              std::string::npos);
}

// A join seeks the target's index for each row and starts in the leaf where
// the last seek ended when it can: driving keys ascending, descending,
// repeated, scattered and missing must find the same matches, also where runs
// of equal keys of a non-unique index cross leaves.
TEST_F(SelectExecution, JoinSeeksFindEveryMatchWhateverTheOrderOfTheKeys) {
    CreateJoinTables(true);
    constexpr int kRows = 2000;
    // G is k / 7, so G = 0 has the six rows 1 to 6, the groups after it have seven, and the last,
    // 285, has the six rows 1995 to 2000.
    constexpr int kRun = 7;
    {
        TDataCursor cursor(directory_);
        cursor.SetTableName("T");
        cursor.OpenCursor();
        std::vector<uint8_t> row(cursor.GetRecordSize());
        for (int k = 1; k <= kRows; ++k) {
            cursor.Rules().InitRecord(row.data());
            SetInt(cursor, row.data(), 1, k);
            SetInt(cursor, row.data(), 2, k / kRun);
            cursor.AppendRecord(row.data());
        }
    }
    // These 226 keys drive both joins and mean different things to each. -1 matches nowhere. 2000
    // and 286 are no G but are valid K, while 0 is a G and no K. The scattered ones come from a
    // 32-bit product that wraps, taken modulo 286, so they are the same on every run.
    std::vector<int> keys;
    for (int w = 0; w <= kRows / kRun; w += 3) keys.push_back(w);
    for (int w = kRows / kRun; w >= 0; w -= 5) keys.push_back(w);
    for (int w : {10, 10, 10, 11, 11, 200, 200, 3}) keys.push_back(w);
    for (int i = 0; i < 60; ++i)
        keys.push_back(int((uint32_t(i) * 2654435761u) % uint32_t(kRows / kRun + 1)));
    for (int w : {-1, kRows, kRows / kRun + 1, 0}) keys.push_back(w);
    {
        TDataCursor cursor(directory_);
        cursor.SetTableName("D");
        cursor.OpenCursor();
        std::vector<uint8_t> row(cursor.GetRecordSize());
        for (size_t i = 0; i < keys.size(); ++i) {
            cursor.Rules().InitRecord(row.data());
            SetInt(cursor, row.data(), 1, int(i + 1));
            SetInt(cursor, row.data(), 2, keys[i]);
            cursor.AppendRecord(row.data());
        }
    }
    // K of row k is k plus the shift of its G.
    auto check = [&](auto shift) {
        std::vector<std::string> expected;
        for (size_t i = 0; i < keys.size(); ++i)
            for (int k = 1; k <= kRows; ++k)
                if (k / kRun == keys[i])
                    expected.push_back(std::to_string(i + 1) + "|" + std::to_string(k + shift(k / kRun)));
        std::vector<std::string> rows = Select("SELECT D.I, T.K FROM D JOIN T ON D.W = T.G");
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected);
    };
    check([](int) { return 0; });
    // On the unique key: every match is one entry, runs end at the ends of leaves.
    {
        // A driving value can now match one row at most, and its G follows from the same division:
        // W = 200 gives 200 / 7 = 28.
        std::vector<std::string> expected;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] >= 1 && keys[i] <= kRows)
                expected.push_back(std::to_string(i + 1) + "|" + std::to_string(keys[i] / kRun));
        std::vector<std::string> rows = Select("SELECT D.I, T.G FROM D JOIN T ON D.W = T.K");
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected);
    }
    // Records changed in the cache and not yet in the file are read as changed.
    Run("UPDATE T SET K = K + 100000 WHERE G = 20");
    Run("START TRANSACTION");
    Run("UPDATE T SET K = K + 10000 WHERE G >= 100");
    // Inside the transaction both shifts show; after the rollback only that of group 20 remains,
    // since it was made before the transaction began.
    check([](int g) { return g >= 100 ? 10000 : g == 20 ? 100000 : 0; });
    Run("ROLLBACK");
    // A key or record still held from the undone update would give K values 10000 too high here.
    check([](int g) { return g == 20 ? 100000 : 0; });
}

// A scan reads the slots the cache does not hold in large windows of the
// file; it must still see every change: writes through another cursor
// between executions, changes of this session's open transaction that are
// only in the cache, and their rollback. Enough rows for several windows.
TEST_F(SelectExecution, ScansSeeEveryChangeWhileReadingInWindows) {
    const std::vector<TFieldDefinition> fields = {Field(1, "K", NativeType::Integer),
                                                  Field(2, "V", NativeType::Integer),
                                                  Field(3, "PAD", NativeType::String, 60)};
    // V has no index, so the condition V = 7 must read through the rows. PAD makes them wide
    // enough for the table to outgrow a single window.
    CreateIndexedTable(directory_, "S", fields, {MakeIndex(fields, "", {1}, true)});
    constexpr int kRows = 6000;
    // This cursor stays open through the test and later changes rows beside the statements' own
    // cursors.
    TDataCursor writer(directory_);
    writer.SetTableName("S");
    writer.OpenCursor();
    std::vector<uint8_t> row(writer.GetRecordSize());
    for (int k = 1; k <= kRows; ++k) {
        writer.Rules().InitRecord(row.data());
        SetInt(writer, row.data(), 1, k);
        SetInt(writer, row.data(), 2, k % 50);
        writer.AppendRecord(row.data());
    }
    // Every call prepares a new statement, so it tests what a fresh scan sees. The order of the
    // rows is not checked.
    auto expect = [&](std::vector<int> keys) {
        std::vector<std::string> expected;
        for (int k : keys) expected.push_back(std::to_string(k));
        std::vector<std::string> rows = Select("SELECT K FROM S WHERE V = 7");
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected);
    };
    std::vector<int> sevens;
    for (int k = 1; k <= kRows; ++k)
        if (k % 50 == 7) sevens.push_back(k);
    expect(sevens);
    // Through the other cursor: the first row, one in the middle and the last.
    for (int k : {1, 3001, kRows}) {
        // None of the three rows had V = 7 before (their values were 1, 1 and 0), so each adds one
        // key to the answer. The row is read again as the current record before it is changed, and
        // the walk stops there.
        writer.SetToBegin();
        while (writer.GetNextRecord(row.data()) == 0) {
            int32_t key = 0;
            bool isNull = false;
            writer.GetField(1, row.data(), &key, isNull);
            if (key != k) continue;
            writer.GetCurrentRecord(row.data(), true);
            SetInt(writer, row.data(), 2, 7);
            writer.ModifyRecord(row.data(), true);
            break;
        }
    }
    std::vector<int> changed = sevens;
    for (int k : {1, 3001, kRows}) changed.push_back(k);
    expect(changed);
    // A live result read again after changes made beside it, and a change
    // ahead of a live result's position, inside the stretch read last.
    {
        auto statement = std::make_unique<TQueryStatement>(directory_);
        statement->RequestLive = true;
        statement->PrepareStatement("SELECT K FROM S WHERE V = 7", 1, 1);
        TDataCursor* live = statement->ExecuteStatement(0, nullptr, {});
        ASSERT_NE(live, nullptr);
        EXPECT_TRUE(statement->ResultIsLive);
        auto keysOf = [](std::vector<int> keys) {
            std::vector<std::string> texts;
            for (int k : keys) texts.push_back(std::to_string(k));
            std::sort(texts.begin(), texts.end());
            return texts;
        };
        auto liveKeys = [&] {
            std::vector<std::string> rows = AllRows(*live);
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        EXPECT_EQ(liveKeys(), keysOf(changed));
        // The two rows lie near the ends of the table. Setting them back to 0 rather than to their
        // old values is enough, because only a 7 is looked for.
        Run("UPDATE S SET V = 7 WHERE K = 2 OR K = 5999");
        std::vector<int> more = changed;
        more.push_back(2);
        more.push_back(5999);
        EXPECT_EQ(liveKeys(), keysOf(more));
        Run("UPDATE S SET V = 0 WHERE K = 2 OR K = 5999");
        EXPECT_EQ(liveKeys(), keysOf(changed));

        std::vector<uint8_t> record(live->GetRecordSize());
        auto keyOf = [&] {
            int32_t key = 0;
            bool isNull = false;
            live->GetField(1, record.data(), &key, isNull);
            return key;
        };
        live->SetToBegin();
        // The loop does its work in the condition: it stops on the first match from 5700 on, which
        // is 5707. The row changed next, 5990, still lies ahead, so the cursor must meet it when
        // it reads on. A window taken before the update would still show its old value, 40.
        while (live->GetNextRecord(record.data()) == 0 && keyOf() < 5700) {
        }
        Run("UPDATE S SET V = 7 WHERE K = 5990");
        bool seen = false;
        while (live->GetNextRecord(record.data()) == 0) seen = seen || keyOf() == 5990;
        EXPECT_TRUE(seen);
        // Puts the row out of the answer again, as the checks after this block count on the list
        // in changed.
        Run("UPDATE S SET V = 0 WHERE K = 5990");
    }
    Run("START TRANSACTION");
    // The update takes the matches up to 2000 out of the answer, row 1 among them, while the
    // transaction is open. After the rollback the same list as before has to come back.
    Run("UPDATE S SET V = 8 WHERE K <= 2000");
    std::vector<int> inTransaction;
    for (int k : changed)
        if (k > 2000) inTransaction.push_back(k);
    expect(inTransaction);
    Run("ROLLBACK");
    expect(changed);
    // The deletion also removes the last row, 6000, which the other cursor had changed.
    Run("DELETE FROM S WHERE K > 5000");
    std::vector<int> kept;
    for (int k : changed)
        if (k <= 5000) kept.push_back(k);
    expect(kept);
}

// A join run again sees what another process changed in the target since:
// keys moved, removed and added across the leaves its seeks keep and the
// right neighbours they read past the cache.
TEST_F(SelectExecution, JoinSeeksSeeAnotherProcesssChangesOnTheNextRun) {
    CreateJoinTables();
    constexpr int kRows = 3000;
    FillKeys("T", kRows);
    FillKeys("D", kRows);
    // Prepared once and run on both sides of the other process's work, so whatever the handle
    // keeps between runs is put to the test.
    auto statement = Prepare("SELECT D.I, T.G FROM D JOIN T ON D.W = T.K");
    EXPECT_EQ(SortedRows(*statement), ExpectedRows(kRows, [](int k) { return k; }));
    // The order matters: 2100 can be inserted only after the deletion has freed that key. It then
    // stands alone in the gap from 2001 to 2300.
    RunInOtherProcess({"UPDATE T SET G = G + 100000 WHERE K > 1000 AND K <= 1200",
                       "DELETE FROM T WHERE K > 2000 AND K <= 2300",
                       "UPDATE T SET K = K + 10000 WHERE K > 2900", "INSERT INTO T VALUES (2100, 7)"});
    // 2100 must be asked first, as it also lies in the deleted range. Rows above 2900 were moved
    // to keys beyond 12900; D.W still holds the old values, so they find no match and are expected
    // to be absent.
    EXPECT_EQ(SortedRows(*statement), ExpectedRows(kRows, [](int k) {
                  if (k == 2100) return 7;
                  if ((k > 2000 && k <= 2300) || k > 2900) return -1;
                  return k > 1000 && k <= 1200 ? k + 100000 : k;
              }));
}

// With an index cache of a few pages the seeks read the target's leaves past
// the cache and go from each leaf to its right neighbour; keys in ascending
// steps meet leaves at their first keys. Run again, the join sees what another
// process moved, removed and added, also at the ends of leaves.
TEST_F(SelectExecution, JoinSeeksPastTheCacheSeeAnotherProcesssChangesOnTheNextRun) {
    // Set before the tables are made: 4096 bytes come to four of the 1024-byte index pages that
    // CreateJoinTables gives T.
    engine.MaxTableIndexBufferSize = 4096;
    CreateJoinTables();
    constexpr int kRows = 21000;
    constexpr int kStep = 7;
    FillKeys("T", kRows);
    FillKeys("D", kRows / kStep);
    // D has 21000 / 7 = 3000 rows, and this turns W into 7, 14 and so on up to 21000, so each row
    // still has a match, seven keys after the last one.
    Run("UPDATE D SET W = W * 7");
    auto statement = Prepare("SELECT D.W, T.G FROM D JOIN T ON D.W = T.K");
    // A K that is no multiple of 7 has no driving row, so it is turned into the -1 that leaves it
    // out. The functions given here need to describe only the changes to T.
    auto expected = [&](auto value) {
        return ExpectedRows(kRows, [&](int k) { return k % kStep == 0 ? value(k) : -1; });
    };
    EXPECT_EQ(SortedRows(*statement), expected([](int k) { return k; }));
    // A hundred driving rows lose their match through the moved keys and fifty through the deleted
    // ones. The last update also reaches the moved rows, as their keys are now above 20000, but no
    // W is that large, so it does not show.
    RunInOtherProcess({"UPDATE T SET K = K + 100000 WHERE K > 7000 AND K <= 7700",
                       "DELETE FROM T WHERE K > 14000 AND K <= 14350", "UPDATE T SET G = 5 WHERE K > 20000"});
    EXPECT_EQ(SortedRows(*statement), expected([](int k) {
                  if ((k > 7000 && k <= 7700) || (k > 14000 && k <= 14350)) return -1;
                  return k > 20000 ? 5 : k;
              }));
    // On the first field of a short unique key of two the matches of a row run
    // on into the next leaf.
    const std::vector<TFieldDefinition> pairs = {Field(1, "A", NativeType::SmallInt),
                                                 Field(2, "B", NativeType::SmallInt)};
    CreateIndexedTable(directory_, "R", pairs, {MakeIndex(pairs, "", {1, 2}, true)}, 1024);
    // 600 values of A with 30 of B each make 18000 short entries. D.I runs on to 3000, and its
    // values above 600 find nothing.
    constexpr int16_t kRun = 30;
    std::vector<std::string> runs;
    {
        TDataCursor cursor(directory_);
        cursor.SetTableName("R");
        cursor.OpenCursor();
        std::vector<uint8_t> row(cursor.GetRecordSize());
        for (int16_t a = 1; a <= 600; ++a)
            for (int16_t b = 0; b < kRun; ++b) {
                // The fields are two bytes wide and PutField takes the address of the value, so
                // the loop counters must themselves be int16_t.
                cursor.Rules().InitRecord(row.data());
                cursor.PutField(1, row.data(), &a);
                cursor.PutField(2, row.data(), &b);
                cursor.AppendRecord(row.data());
                runs.push_back(std::to_string(a) + "|" + std::to_string(b));
            }
    }
    std::sort(runs.begin(), runs.end());
    // The temporary handle lives until the end of the whole expression, long enough for its rows
    // to be read.
    EXPECT_EQ(SortedRows(*Prepare("SELECT D.I, R.B FROM D JOIN R ON D.I = R.A")), runs);
}

// A filtered scan reads the dense stretches of its set from windows of the
// file: run again, it sees what another process changed, removed and added in
// the set since, in the first window, in the middle and in the last.
TEST_F(SelectExecution, FilteredScansSeeAnotherProcesssChangesOnTheNextRun) {
    const std::vector<TFieldDefinition> fields = {Field(1, "K", NativeType::Integer),
                                                  Field(2, "V", NativeType::Integer),
                                                  Field(3, "PAD", NativeType::String, 60)};
    CreateIndexedTable(directory_, "S", fields, {MakeIndex(fields, "", {1}, true)});
    constexpr int kRows = 6000;
    // The filter takes K from 1 to 5000 out of 6000 rows, a long unbroken set with rows left
    // outside it.
    constexpr int kSet = 5000;
    FillKeys("S", kRows);
    auto statement = Prepare("SELECT K, V FROM S WHERE K <= 5000");
    EXPECT_EQ(SortedRows(*statement), ExpectedRows(kRows, [](int k) { return k <= kSet ? k : -1; }));
    // The first, a middle and the last row of the set change their value, a stretch of 100 goes,
    // and 4991 to 4999 move beyond the filter. The insert puts one row back into the emptied
    // stretch, so it must come after the deletion.
    RunInOtherProcess({"UPDATE S SET V = 7 WHERE K = 1 OR K = 2500 OR K = 5000",
                       "DELETE FROM S WHERE K > 3000 AND K <= 3100",
                       "UPDATE S SET K = K + 10000 WHERE K > 4990 AND K < 5000",
                       "INSERT INTO S (K, V) VALUES (3050, 9)"});
    // The single rows are tested before the ranges, since 3050 also lies in the deleted one. A row
    // moved to 14991 or later is no longer selected under any key.
    EXPECT_EQ(SortedRows(*statement), ExpectedRows(kRows, [](int k) {
                  if (k == 1 || k == 2500 || k == 5000) return 7;
                  if (k == 3050) return 9;
                  if ((k > 3000 && k <= 3100) || (k > 4990 && k < 5000) || k > kSet) return -1;
                  return k;
              }));
}

// A key lookup prepared once answers a row or none at every run, from a result
// kept in the cache: each run shows what this session and another process
// changed, removed and added since the run before.
TEST_F(SelectExecution, APreparedKeyLookupSeesEachChangeOnTheNextRun) {
    const std::vector<TFieldDefinition> fields = {Field(1, "K", NativeType::Integer),
                                                  Field(2, "V", NativeType::Integer)};
    CreateIndexedTable(directory_, "L", fields, {MakeIndex(fields, "", {1}, true)});
    FillKeys("L", 2000);
    auto statement = Prepare("SELECT K, V FROM L WHERE K = ?");
    auto lookup = [&](int32_t k) {
        // Null is told apart from an empty result: a key that is not there must still give a
        // cursor without rows.
        TDataCursor* cursor = ExecuteWithLow(*statement, k);
        return cursor ? AllRows(*cursor) : std::vector<std::string>{"<no cursor>"};
    };
    using Rows = std::vector<std::string>;
    // The entries build on one another and must run in this order. Row 7 goes from 7 to 70, 71,
    // deleted and 72; key 2000 disappears when it becomes 2001, which then shows the old V of
    // 2000. For each entry the other process works first, then this session, and then k is looked
    // up.
    const struct {
        std::vector<const char*> other;
        const char* mine;
        int32_t k;
        Rows expected;
    } cases[] = {
        {{}, nullptr, 7, {"7|7"}},
        {{"UPDATE L SET V = 70 WHERE K = 7"}, nullptr, 7, {"7|70"}},
        {{}, "UPDATE L SET V = 71 WHERE K = 7", 7, {"7|71"}},
        {{"DELETE FROM L WHERE K = 7"}, nullptr, 7, {}},
        {{"INSERT INTO L VALUES (7, 72)"}, nullptr, 7, {"7|72"}},
        {{"UPDATE L SET K = 2001 WHERE K = 2000"}, nullptr, 2000, {}},
        {{}, nullptr, 2001, {"2001|2000"}},
        {{"INSERT INTO L VALUES (5000, 1)"}, nullptr, 5000, {"5000|1"}},
        {{}, nullptr, 1, {"1|1"}},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(std::to_string(run.k) + (run.mine ? run.mine : ""));
        for (const char* sql : run.other)
            ASSERT_EQ(sqltest::RunSqlInOtherProcess(dir_.Path() + "/", {sql}), 0);
        if (run.mine) Run(run.mine);
        EXPECT_EQ(lookup(run.k), run.expected);
        // The second lookup follows with no change in between, so an answer taken from the kept
        // result has to agree with the one just worked out.
        EXPECT_EQ(lookup(run.k), run.expected);
    }
}

// A fresh result table takes its rows in blocks written past the cache and
// builds its indexes once at the end; a table named by INTO takes every row
// through the ordinary append. Both must answer the same: rows both ways, the
// count, each row's hash, bookmarks and the secondary indexes. Enough rows
// for many blocks; a UNION ALL adds a second run to a filled result.
TEST_F(SelectExecution, ResultsBuiltInBlocksAnswerAsResultsBuiltRowByRow) {
    const std::vector<TFieldDefinition> fields = {Field(1, "K", NativeType::Integer),
                                                  Field(2, "G", NativeType::Integer),
                                                  Field(3, "PAD", NativeType::String, 40)};
    CreateIndexedTable(directory_, "R", fields, {MakeIndex(fields, "", {1}, true)});
    constexpr int kRows = 6000;
    {
        TDataCursor cursor(directory_);
        cursor.SetTableName("R");
        cursor.OpenCursor();
        std::vector<uint8_t> row(cursor.GetRecordSize());
        // Keys out of physical order, so that the result's key order is not its append order.
        for (int i = 1; i <= kRows; ++i) {
            cursor.Rules().InitRecord(row.data());
            // The product wraps at 32 bits and the remainder spreads the keys over 0 to 1000002.
            // Rows 1 and 2 get 427799 and 901187, the two keys that one of the cases below asks
            // for. The index is unique, so the keys must not repeat.
            const int k = int((uint32_t(i) * 2654435761u) % 1000003u);
            SetInt(cursor, row.data(), 1, k);
            SetInt(cursor, row.data(), 2, i % 37);
            SetText(cursor, row.data(), 3, "rivi " + std::to_string(i));
            cursor.AppendRecord(row.data());
        }
    }
    // Everything a reader of the result can ask, as text.
    auto trace = [](TDataCursor& cursor, const std::string& secondary) {
        std::vector<std::string> out;
        out.push_back("count " + std::to_string(cursor.GetRecordCount()));
        std::vector<uint8_t> record(cursor.GetRecordSize());
        std::vector<std::vector<uint8_t>> marks;
        std::vector<std::string> marked;
        cursor.SetIndexName("");
        cursor.SetToBegin();
        for (int n = 0; cursor.GetNextRecord(record.data()) == 0; ++n) {
            out.push_back(RowText(cursor, record.data()));
            // The hash stored in the record is compared with one worked out from its contents. A
            // result whose hashes were filled wrongly gives lines the other does not have.
            if (GetRecordHash(record.data()) != cursor.CalcRecordHash(record.data()))
                out.push_back("bad hash");
            if (n % 97 != 0) continue;
            marks.emplace_back(cursor.GetBookmarkSize());
            // The bookmark is taken right after the row is read, while the cursor still stands on
            // it; its text is kept for the comparison later. Every 97th row is enough to reach
            // many blocks.
            cursor.GetBookmark(marks.back().data());
            marked.push_back(out.back());
        }
        cursor.SetToEnd();
        while (cursor.GetPriorRecord(record.data()) == 0) out.push_back("<" + RowText(cursor, record.data()));
        // Goes through the bookmarks from the last to the first, so that each jump leads away from
        // the reading direction. Counting down in the condition keeps the unsigned index from
        // passing below zero.
        for (size_t i = marks.size(); i-- > 0;) {
            const bool found = cursor.SetToBookmark(marks[i].data(), false);
            const bool read = found && cursor.GetCurrentRecord(record.data(), false) == 0;
            if (!read || RowText(cursor, record.data()) != marked[i]) out.push_back("lost mark " + marked[i]);
        }
        if (!secondary.empty()) {
            cursor.SetIndexName(secondary);
            cursor.SetToBegin();
            while (cursor.GetNextRecord(record.data()) == 0)
                out.push_back("2:" + RowText(cursor, record.data()));
            cursor.SetIndexName("");
        }
        return out;
    };
    struct Case {
        std::string columns, rest, secondary;
    };
    // A secondary index is named only where the statement makes one, for DISTINCT and GROUP BY.
    // The two halves of the UNION ALL overlap for G from 11 to 19, so those rows must appear
    // twice.
    const Case cases[] = {
        {"K, G", "FROM R WHERE K > 1000", ""},
        {"G, PAD", "FROM R", ""},
        {"K, G, PAD", "FROM R ORDER BY G DESC, K", ""},
        {"DISTINCT G", "FROM R", "Distinct"},
        {"G, COUNT(*), MAX(K)", "FROM R GROUP BY G", "GroupBy"},
        {"A.K, B.PAD", "FROM R A JOIN R B ON A.G = B.G WHERE B.K < 20000", ""},
        {"K", "FROM R WHERE G < 20 UNION ALL SELECT K FROM R WHERE G > 10", ""},
        // Results of a block or less, kept in the cache.
        {"K, G, PAD", "FROM R WHERE K < 3000", ""},
        {"DISTINCT G", "FROM R WHERE K < 30000", "Distinct"},
        {"K, G, PAD", "FROM R WHERE K = 427799 OR K = 901187", ""},
    };
    for (const Case& c : cases) {
        auto fast = Prepare("SELECT " + c.columns + " " + c.rest);
        TDataCursor* result = fast->ExecuteStatement(0, nullptr, {});
        ASSERT_NE(result, nullptr) << c.rest;
        const std::vector<std::string> got = trace(*result, c.secondary);
        // The same statement, with INTO as the only difference, gives the list to compare with.
        // The cursor on KEPT ends with each round, before the next one replaces that table.
        Run("SELECT " + c.columns + " INTO KEPT " + c.rest);
        auto kept = Open("KEPT");
        const std::vector<std::string> expected = trace(*kept, c.secondary);
        // Guards against two empty results agreeing. The smallest case has two rows and gives five
        // lines: the count, two rows forward and two backward.
        EXPECT_GT(expected.size(), 4u) << c.rest;
        EXPECT_EQ(got, expected) << c.columns << " " << c.rest;
    }
    // An average's hidden count counts as zero bytes in each row's hash.
    auto averages = Prepare("SELECT G, AVG(K) FROM R GROUP BY G");
    TDataCursor* result = averages->ExecuteStatement(0, nullptr, {});
    ASSERT_NE(result, nullptr);
    const std::vector<std::string> rows = trace(*result, "GroupBy");
    // i % 37 takes the values 0 to 36, one group each.
    EXPECT_EQ(rows.front(), "count 37");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "bad hash"), 0);
}

std::vector<std::string> RunWithLow(TQueryStatement& statement, int32_t low) {
    // The rows are read at once, because the next run of the same statement fills its result anew.
    TDataCursor* cursor = ExecuteWithLow(statement, low);
    return cursor != nullptr ? AllRows(*cursor) : std::vector<std::string>{"<no cursor>"};
}

// A result reads its rows forward in windows straight from its file: a new
// run of the statement, and a change made through the result's own cursor,
// are read as they are, never from a window read before.
TEST_F(SelectExecution, ResultReadsSeeTheirOwnNewRowsAndChanges) {
    const std::vector<TFieldDefinition> fields = {Field(1, "K", NativeType::Integer),
                                                  Field(2, "V", NativeType::Integer)};
    CreateIndexedTable(directory_, "W", fields, {MakeIndex(fields, "", {1}, true)});
    constexpr int kRows = 5000;
    FillKeys("W", kRows);
    // Rows from low + 1 to high in key order, not sorted as text, so the comparison also covers
    // the order in which the result is read.
    auto expected = [](int low, int high) {
        std::vector<std::string> rows;
        for (int k = low + 1; k <= high; ++k) rows.push_back(std::to_string(k) + "|" + std::to_string(k));
        return rows;
    };
    struct Case {
        const char* sql;
        int32_t low;
    };
    const Case cases[] = {{"SELECT K, V FROM W WHERE K > ?", 0},
                          {"SELECT K, V FROM W WHERE K > ?", 1500},
                          {"SELECT K, V FROM W WHERE K > ?", 4000},
                          {"SELECT K, V FROM W WHERE K > ?", 10},
                          {"SELECT K, V FROM W WHERE K > ? ORDER BY V DESC", 2500}};
    auto statement = Prepare(cases[0].sql);
    // The first four cases share one handle, whose result shrinks and grows: 5000, 3500, 1000 and
    // 4990 rows. Anything left from a longer run would show in a shorter one. Only a different
    // text is prepared anew.
    for (const Case& c : cases) {
        if (std::strcmp(c.sql, cases[0].sql) != 0) statement = Prepare(c.sql);
        std::vector<std::string> want = expected(c.low, kRows);
        // V equals K in this table, so descending V is the same list turned round.
        if (std::strstr(c.sql, "DESC") != nullptr) std::reverse(want.begin(), want.end());
        EXPECT_EQ(RunWithLow(*statement, c.low), want) << c.sql << " " << c.low;
    }
    // Rows changed through the result's cursor: the first, one in the middle, the last.
    statement = Prepare(cases[0].sql);
    std::vector<std::string> want = expected(0, kRows);
    TDataCursor* cursor = ExecuteWithLow(*statement, 0);
    ASSERT_NE(cursor, nullptr);
    TDataCursor& result = *cursor;
    ASSERT_EQ(AllRows(result), want);
    std::vector<uint8_t> row(result.GetRecordSize());
    // Every round adds to want, so the later ones also check that the earlier changes are still
    // read. Row k stands at index k - 1; for k = 2500 the text becomes "2500|-2500".
    for (int k : {1, 2500, kRows}) {
        result.SetToBegin();
        while (result.GetNextRecord(row.data()) == 0) {
            if (GetInt(result, row.data(), 1) != k) continue;
            // The whole result has been read by now, so windows with the old values may exist. The
            // change goes through the same cursor, and the next reading must not come from them.
            result.GetCurrentRecord(row.data(), true);
            SetInt(result, row.data(), 2, -k);
            result.ModifyRecord(row.data(), true);
            break;
        }
        want[size_t(k - 1)] = std::to_string(k) + "|" + std::to_string(-k);
        EXPECT_EQ(AllRows(result), want) << k;
    }
}

// Plain columns of every fixed-size type carry their null flag and value
// bytes into the result as reading and storing each field does: a NULL keeps
// no stray bytes, any flag but NULL's is a value, and a row without a match
// of an outer join gives NULLs.
TEST_F(SelectExecution, PlainColumnsCarryTheirValuesAndNullsIntoTheResult) {
    const std::vector<TFieldDefinition> typed = {
        Field(1, "ID", NativeType::Integer),   Field(2, "N16", NativeType::SmallInt),
        Field(3, "N64", NativeType::LargeInt), Field(4, "REAL", NativeType::Float),
        Field(5, "DAY", NativeType::Date),     Field(6, "W", NativeType::Word),
        Field(7, "RAW", NativeType::Bytes, 3), Field(8, "FLAG", NativeType::Boolean),
        Field(9, "TXT", NativeType::String, 8)};
    CreateIndexedTable(directory_, "TY", typed, {MakeIndex(typed, "", {1}, true)});
    const std::vector<TFieldDefinition> keys = {Field(1, "ID", NativeType::Integer)};
    CreateIndexedTable(directory_, "TX", keys, {});
    {
        auto cursor = Open("TY");
        std::vector<uint8_t> row(cursor->GetRecordSize());
        for (int id = 1; id <= 6; ++id) {
            cursor->Rules().InitRecord(row.data());
            SetInt(*cursor, row.data(), 1, id);
            for (uint16_t pos = 2; pos <= typed.size(); ++pos) {
                const TFieldDefinition& field = *cursor->Fields().GetFieldDefinitionByPos(pos);
                // A field starts with its flag byte, and the value follows at the next one. The
                // test writes both directly, because the usual setters could not make a NULL over
                // stray bytes or a flag of 2.
                uint8_t* at = row.data() + field.Offset;
                // 3: NULL flags over stray bytes; 4: a flag that is neither; 5: NULLs.
                if (id == 5) continue;
                // The fill byte depends on row and column, so a value copied from the wrong place
                // is noticed. For row 1, column 2 it is 0x30 + 1 + 2 = 0x33.
                std::memset(at + 1, 0x30 + id + pos, field.PhysicalSize);
                at[0] = id == 3 ? FieldIsNull : id == 4 ? 2 : FieldHasValue;
            }
            // Rows 1, 2 and 6 get a proper boolean and a terminated text in the last two columns,
            // as these are compared as text further down. Rows 3 to 5 keep the flags under test.
            if (id != 3 && id != 4 && id != 5) {
                const uint16_t flag = uint16_t(id % 2);
                cursor->PutField(8, row.data(), &flag);
                SetText(*cursor, row.data(), 9, "t" + std::to_string(id));
            }
            cursor->AppendRecord(row.data());
        }
    }
    // TX has two IDs more than TY: 7 and 8 have no partner and come out of the outer join with
    // NULLs.
    for (int id = 1; id <= 8; ++id) Run("INSERT INTO TX VALUES (" + std::to_string(id) + ")");
    // The rows are read back from the table as it stores them, and these bytes, not those written
    // above, are what the result is measured against.
    std::map<int, std::vector<uint8_t>> sources;
    {
        auto cursor = Open("TY");
        std::vector<uint8_t> row(cursor->GetRecordSize());
        cursor->SetToBegin();
        while (cursor->GetNextRecord(row.data()) == 0) sources[GetInt(*cursor, row.data(), 1)] = row;
    }
    auto statement = Prepare(
        "SELECT X.ID, Y.N16, Y.N64, Y.REAL, Y.DAY, Y.W, Y.RAW, Y.FLAG, Y.TXT FROM TX X LEFT OUTER JOIN TY Y "
        "ON X.ID = Y.ID");
    TDataCursor* result = statement->ExecuteStatement(0, nullptr, {});
    ASSERT_NE(result, nullptr);
    auto typedTable = Open("TY");
    std::vector<uint8_t> record(result->GetRecordSize());
    int rows = 0;
    result->SetToBegin();
    while (result->GetNextRecord(record.data()) == 0) {
        ++rows;
        const int id = GetInt(*result, record.data(), 1);
        const auto source = sources.find(id);
        for (uint16_t pos = 2; pos <= 7; ++pos) {
            const TFieldDefinition& from = *typedTable->Fields().GetFieldDefinitionByPos(pos);
            const TFieldDefinition& to = *result->Fields().GetFieldDefinitionByPos(pos);
            // All zeros, flag included, is what a NULL must look like in the result, be it from
            // row 3 with its stray bytes, from row 5, or from an ID without a match.
            std::vector<uint8_t> expected(size_t(from.PhysicalSize) + 1, 0);
            // Any flag other than NULL's counts as a value, so the 2 in row 4 is expected to
            // arrive as FieldHasValue with its bytes unchanged.
            if (source != sources.end() && source->second[from.Offset] != FieldIsNull) {
                expected[0] = FieldHasValue;
                std::memcpy(expected.data() + 1, source->second.data() + from.Offset + 1, from.PhysicalSize);
            }
            const std::vector<uint8_t> got(record.begin() + to.Offset,
                                           record.begin() + to.Offset + to.PhysicalSize + 1);
            EXPECT_EQ(got, expected) << "row " << id << " column " << from.Name;
        }
        const std::string text = RowText(*result, record.data());
        // The inner search finds the last bar, the outer one the bar before it, so what remains is
        // the last two columns, for example "true|t1" for row 1.
        const std::string tail = text.substr(text.rfind('|', text.rfind('|') - 1) + 1);
        // Row 4 is left out of the text check, as its last two columns hold only the fill pattern.
        if (id == 3 || id == 5 || id > 6) {
            EXPECT_EQ(tail, "null|null") << id;
        } else if (id != 4) {
            EXPECT_EQ(tail, std::string(id % 2 ? "true" : "false") + "|t" + std::to_string(id)) << id;
        }
        // Columns carried over as bytes must leave the stored hash the same as one worked out from
        // the finished row.
        EXPECT_EQ(GetRecordHash(record.data()), result->CalcRecordHash(record.data())) << id;
    }
    EXPECT_EQ(rows, 8);
}

}  // namespace
