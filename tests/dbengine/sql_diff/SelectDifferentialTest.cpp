// QDB against SQLite: the same rows go into both engines through INSERT, then
// every SELECT of select_statements.sql runs in both and the rows must be equal.
// Where the engines differ on purpose the file gives SQLite's form of the
// statement and names the difference; each difference is listed once below.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../cursor/CursorTestSupport.h"
#include "../cursor/IndexTestSupport.h"
#include "../sql/SqlTestSupport.h"
#include "SqlitePeer.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/QdbNumbers.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// The engine's documented differences from SQLite that the statements meet.
const std::map<std::string, std::string> kDifferences = {
    {"integer-avg", "AVG over an integer column keeps the integer type and truncates the quotient"},
    {"top-at-end", "QDB writes TOP n after ORDER BY where SQLite writes LIMIT n"},
    {"no-all-in-peer",
     "SQLite has no INTERSECT ALL or EXCEPT ALL; its form numbers equal rows to get the same multiset"},
};

std::string FloatText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Builds the text form of one QDB row, which must agree character for character with what PeerRows
// makes of the same values. Each visible column adds "|" and its value. NULL adds "null" while an
// empty string adds nothing, so the two stay distinct; test data must therefore not contain the
// text "null" itself.
std::string QdbRow(TDataCursor& cursor, uint8_t* record) {
    std::string row;
    for (uint16_t pos = 1; pos <= cursor.GetFieldCount(); ++pos) {
        const TFieldDefinition* field = cursor.Fields().GetFieldDefinitionByPos(pos);
        if (field == nullptr || field->Hidden) continue;
        row += "|";
        // A fresh zeroed buffer for each column, so nothing of the previous value is left behind
        // and a string shorter than the buffer ends in a zero byte.
        std::vector<uint8_t> value(1024, 0);
        bool isNull = false;
        // For a blob this call is used just for isNull, hence no buffer; the bytes are fetched in
        // the blob case below.
        cursor.GetField(field->FieldNo, record, field->DataType == NativeType::Blob ? nullptr : value.data(),
                        isNull);
        if (isNull) {
            row += "null";
            continue;
        }
        switch (field->DataType) {
            case NativeType::String:
                row += reinterpret_cast<const char*>(value.data());
                break;
            case NativeType::SmallInt: {
                int16_t v;
                std::memcpy(&v, value.data(), 2);
                row += std::to_string(v);
                break;
            }
            case NativeType::LargeInt: {
                int64_t v;
                std::memcpy(&v, value.data(), 8);
                row += std::to_string(v);
                break;
            }
            case NativeType::Float: {
                double v;
                std::memcpy(&v, value.data(), 8);
                row += FloatText(v);
                break;
            }
            // The decimal ends up as a double in FloatText's format because SQLite keeps the
            // matching column as REAL: 12.5 gives "12.5" on both sides.
            case NativeType::BCD: {
                TBcd bcd;
                std::memcpy(&bcd, value.data(), sizeof bcd);
                row += FloatText(TBCDToCurr(bcd).ToDouble());
                break;
            }
            // The order matters: OpenBlob gives the size the string is allocated with, GetBlob
            // fills it, and FreeBlob ends the access to this record's blob. An empty blob skips
            // the read but is still freed.
            case NativeType::Blob: {
                const int32_t size =
                    cursor.Blobs().OpenBlob(field->FieldNo, record, false, false, false, kBlobOpenRead);
                std::string bytes(size_t(size), '\0');
                if (size > 0) cursor.Blobs().GetBlob(field->FieldNo, record, 0, bytes.data(), size, false);
                cursor.Blobs().FreeBlob(field->FieldNo, record, false);
                row += bytes;
                break;
            }
            // Integer lands here, and so does any type without a case of its own, read as four
            // bytes. A column type with another layout needs its own case before a statement may
            // select it.
            default: {
                int32_t v;
                std::memcpy(&v, value.data(), 4);
                row += std::to_string(v);
                break;
            }
        }
    }
    return row;
}

// Holds the same three tables in QDB and in SQLite. GoogleTest constructs a new fixture object for
// each test, so the tables are filled again each time and seed_ starts from the same value; rows a
// test adds or deletes in SQLite do not reach the next one.
class SelectDifferential : public ::testing::Test, protected sqltest::StatementFixture {
  protected:
    // The two schemas must be kept in step by hand, column order included, because the INSERT
    // statements name no columns. T3 has neither key nor index in either engine. Fill comes last
    // since it needs all the tables.
    SelectDifferential() {
        const std::vector<TFieldDefinition> t1 = {
            Field(1, "ID", NativeType::Integer), Field(2, "G", NativeType::Integer),
            Field(3, "S", NativeType::String, 10), Field(4, "X", NativeType::Integer),
            Field(5, "F", NativeType::Float)};
        CreateIndexedTable(directory_, "T1", t1, {MakeIndex(t1, "", {1}, true)});
        const std::vector<TFieldDefinition> t2 = {
            Field(1, "ID", NativeType::Integer), Field(2, "T1ID", NativeType::Integer),
            Field(3, "V", NativeType::Integer), Field(4, "C", NativeType::String, 10)};
        CreateIndexedTable(directory_, "T2", t2,
                           {MakeIndex(t2, "", {1}, true), MakeIndex(t2, "ByT1", {2}, false)});
        const std::vector<TFieldDefinition> t3 = {Field(1, "ID", NativeType::Integer),
                                                  Field(2, "T2ID", NativeType::Integer),
                                                  Field(3, "W", NativeType::Integer)};
        CreateIndexedTable(directory_, "T3", t3, {});
        Peer("CREATE TABLE T1 (ID INTEGER PRIMARY KEY, G INTEGER, S TEXT, X INTEGER, F REAL)");
        Peer("CREATE TABLE T2 (ID INTEGER PRIMARY KEY, T1ID INTEGER, V INTEGER, C TEXT)");
        Peer("CREATE INDEX ByT1 ON T2 (T1ID)");
        Peer("CREATE TABLE T3 (ID INTEGER, T2ID INTEGER, W INTEGER)");
        Fill();
    }

    // A linear congruential generator: the product wraps modulo 2^32, which unsigned arithmetic
    // defines, and the result is bits 8 to 23 of the state, 0 to 65535. The low bits are dropped
    // because they repeat with short periods in such a generator. An extra call anywhere changes
    // all the data that follows.
    uint32_t Next() {
        seed_ = seed_ * 1103515245u + 12345u;
        return (seed_ >> 8) & 0xFFFF;
    }

    // For statements whose text means the same in both dialects. QDB runs it first; a statement
    // the dialects write differently goes through Exec or QdbRows and Peer separately.
    void Both(const std::string& sql) {
        Exec(sql);
        Peer(sql);
    }

    void Peer(const std::string& sql) { peer_.Exec(sql); }

    // T1 gets 300 rows, T2 500 and T3 200. T2.T1ID runs to 320 and T3.T2ID to 520, past the last
    // parent key, so inner and outer joins have rows without a partner to disagree on.
    void Fill() {
        static const char* kWords[] = {"ALPHA", "BETA", "GAMMA", "DELTA", "EPS", "ZETA", "ETA"};
        // Just SQLite gets a transaction around the load; without it every INSERT there would be
        // committed by itself, which is slow.
        Peer("BEGIN");
        for (int id = 1; id <= 300; ++id) {
            const uint32_t r = Next();
            const std::string x = r % 9 == 0 ? "NULL" : std::to_string(int(Next() % 100));
            // The language leaves open in which order the Next() calls within one expression run,
            // so the rows may differ between builds. The comparison does not suffer: the text is
            // built once and both engines get that same string.
            Both("INSERT INTO T1 VALUES (" + std::to_string(id) + ", " + std::to_string(r % 7) + ", '" +
                 kWords[Next() % 7] + std::to_string(Next() % 3) + "', " + x + ", " +
                 std::to_string(int(Next() % 400)) + ".25)");
        }
        for (int id = 1; id <= 500; ++id)
            Both("INSERT INTO T2 VALUES (" + std::to_string(id) + ", " + std::to_string(1 + Next() % 320) +
                 ", " + std::to_string(int(Next() % 100)) + ", '" + kWords[Next() % 7] + "')");
        for (int id = 1; id <= 200; ++id)
            Both("INSERT INTO T3 VALUES (" + std::to_string(id) + ", " + std::to_string(1 + Next() % 520) +
                 ", " + std::to_string(int(Next() % 50)) + ")");
        Peer("COMMIT");
    }

    // The statement is held in a local variable so that it outlives the reading of its result
    // cursor. Tests also call this for START TRANSACTION and ROLLBACK and ignore the rows.
    std::vector<std::string> QdbRows(const std::string& sql) {
        auto statement = Prepare(sql);
        return sqltest::ResultRows(statement->ExecuteStatement(0, nullptr, {}), QdbRow);
    }

    // SQLite types each value, not each column, so the type is asked per value, and before any
    // sqlite3_column call that could convert it. The lambda names its return type because its
    // branches return both literals and std::string.
    std::vector<std::string> PeerRows(const std::string& sql) {
        return peer_.Rows(sql, [](sqlite3_stmt* statement, int c) -> std::string {
            switch (sqlite3_column_type(statement, c)) {
                case SQLITE_NULL:
                    return "null";
                case SQLITE_INTEGER:
                    return std::to_string(sqlite3_column_int64(statement, c));
                case SQLITE_FLOAT:
                    return FloatText(sqlite3_column_double(statement, c));
                default:
                    return reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            }
        });
    }

    difftest::SqlitePeer peer_;
    uint32_t seed_ = 20261217;
};

// Strips spaces and tabs at both ends, and at the end also the '\r' that getline leaves on files
// with CRLF line ends. For " a \r" the first kept position is 1 and so is the last, giving length
// 1 and "a".
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

TEST_F(SelectDifferential, RowsEqualSQLite) {
    std::ifstream file(std::string(QDB_SQL_DIFF_DIR) + "/select_statements.sql");
    ASSERT_TRUE(file.is_open());
    std::string line;
    int statements = 0;
    // Counts how often each listed difference was met. Looking up a name no statement used yields
    // 0, which makes the final loop fail, so an entry must leave kDifferences together with its
    // last statement.
    std::map<std::string, int> used;
    while (std::getline(file, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::string qdb = line, peer = line;
        const size_t split = line.find(";;");
        // A line is either one statement for both engines or three parts, QDB's form ;; SQLite's
        // form ;; name of the difference. A line with one separator, or with a name not in
        // kDifferences, ends the test at once, since nothing could then justify the second form.
        if (split != std::string::npos) {
            const size_t second = line.find(";;", split + 2);
            ASSERT_NE(second, std::string::npos) << line;
            qdb = Trim(line.substr(0, split));
            peer = Trim(line.substr(split + 2, second - split - 2));
            const std::string difference = Trim(line.substr(second + 2));
            ASSERT_EQ(kDifferences.count(difference), 1u) << "unlisted difference " << difference;
            ++used[difference];
        }
        SCOPED_TRACE(qdb);
        ++statements;
        std::vector<std::string> mine;
        // A statement QDB rejects counts as a failure but does not end the loop, so one run
        // reports all the statements that fail this way.
        try {
            mine = QdbRows(qdb);
        } catch (const EQDBEngineError& e) {
            ADD_FAILURE() << e.ErrorMessage();
            continue;
        }
        std::vector<std::string> theirs = PeerRows(peer);
        // Without ORDER BY neither engine promises an order, so the rows are compared as
        // multisets. The words are looked for anywhere in QDB's text, a subquery included, and
        // then the order must match exactly: such a statement has to sort on enough columns to
        // leave no ties between different rows.
        if (qdb.find("ORDER BY") == std::string::npos) {
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
        }
        EXPECT_EQ(mine, theirs);
    }
    // Guards against passing on a file that was emptied or cut short, where the loop would compare
    // little or nothing.
    EXPECT_GE(statements, 40);
    // Every listed difference is met by some statement.
    for (const auto& [name, reason] : kDifferences) EXPECT_GT(used[name], 0) << name << ": " << reason;
}

// A TOP over an unindexed ORDER BY keeps the rows the full sort of the same
// statement puts first, equal keys in the order the rows were read, and
// gives SQLite's LIMIT rows where the order is total: NULLs, descending
// columns, texts in either case, floats, columns of an outer join's missing
// row, a filter, DISTINCT and GROUP BY; on rows deleted and on rows of an
// open transaction.
TEST_F(SelectDifferential, SortedTopKeepsTheRowsTheFullSortPutsFirst) {
    const std::vector<TFieldDefinition> t4 = {
        Field(1, "ID", NativeType::Integer), Field(2, "N", NativeType::Integer),
        Field(3, "S", NativeType::String, 12), Field(4, "F", NativeType::Float)};
    CreateIndexedTable(directory_, "T4", t4, {MakeIndex(t4, "", {1}, true)});
    Peer("CREATE TABLE T4 (ID INTEGER PRIMARY KEY, N INTEGER, S TEXT, F REAL)");
    static const char* kTexts[] = {"abc", "ABC", "Abd", "zeta", "Zeta", "b", "", "B1", "a b"};
    // One number r decides which columns are NULL. For r = 30, N is 30 % 13 - 4 = 0, S is not NULL
    // as 30 % 11 = 8, and F is NULL as 30 % 5 = 0. The casts to int come before the subtractions
    // because an unsigned result below zero would wrap. N has 13 values and F 40, so 400 rows give
    // plenty of equal keys.
    auto insert = [&](int id) {
        const uint32_t r = Next();
        const std::string n = r % 7 == 0 ? "NULL" : std::to_string(int(r % 13) - 4);
        const std::string s = r % 11 == 0 ? "NULL" : "'" + std::string(kTexts[Next() % 9]) + "'";
        const std::string f = r % 5 == 0 ? "NULL" : std::to_string(int(Next() % 40) - 20) + ".5";
        Both("INSERT INTO T4 VALUES (" + std::to_string(id) + ", " + n + ", " + s + ", " + f + ")");
    };
    Peer("BEGIN");
    for (int id = 1; id <= 400; ++id) insert(id);
    Peer("COMMIT");
    // A case with total false is still checked, but against QDB's own full sort alone. Set it to
    // true just when the sort columns leave no ties between different rows and both engines
    // compare those columns alike.
    struct Case {
        std::string select;
        bool total;  // SQLite orders the rows the same way
    };
    const std::vector<Case> cases = {
        {"SELECT N, ID FROM T4 ORDER BY N, ID", true},
        {"SELECT ID, N FROM T4 ORDER BY N DESC, ID DESC", true},
        {"SELECT ID, N FROM T4 ORDER BY N DESC, ID", true},
        {"SELECT ID, N FROM T4 ORDER BY N", false},
        {"SELECT N, ID, F FROM T4 ORDER BY N DESC", false},
        {"SELECT ID, F FROM T4 ORDER BY F, ID", true},
        {"SELECT ID, F, N FROM T4 ORDER BY F DESC, N", false},
        {"SELECT S, ID FROM T4 ORDER BY S, ID", false},
        {"SELECT ID, S FROM T4 ORDER BY S DESC NOCASE", false},
        {"SELECT ID, N + 1 AS M FROM T4 ORDER BY M, ID", false},
        {"SELECT ID, N + 1 AS M FROM T4 ORDER BY M DESC", false},
        {"SELECT ID, N FROM T4 WHERE F > 0 ORDER BY N, ID", true},
        {"SELECT T4.ID, T2.V, T2.ID FROM T4 LEFT JOIN T2 ON T4.ID = T2.T1ID ORDER BY T2.V, T4.ID, T2.ID",
         true},
        {"SELECT T2.V, T4.N FROM T4 LEFT JOIN T2 ON T4.ID = T2.T1ID ORDER BY T2.V DESC, T4.N", false},
        {"SELECT DISTINCT N, F FROM T4 ORDER BY F DESC, N", true},
        {"SELECT N, COUNT(*) FROM T4 GROUP BY N ORDER BY N DESC", true},
    };
    auto check = [&](const std::string& phase) {
        for (const Case& c : cases) {
            // The full result is read anew in each phase, because the rows have changed since the
            // last one. It must not be empty: full.size() - 1 below is unsigned and would wrap to
            // a huge TOP.
            const std::vector<std::string> full = QdbRows(c.select);
            // The counts run from one row, over one less than the whole result, to more than there
            // is. 1000 is beyond every case: the largest, the join with T2, has at most 500
            // matched rows and fewer than 460 unmatched ones.
            for (const size_t top :
                 {size_t(1), size_t(3), size_t(10), size_t(64), full.size() - 1, full.size(), size_t(1000)}) {
                SCOPED_TRACE(phase + ": " + c.select + " TOP " + std::to_string(top));
                const std::vector<std::string> mine = QdbRows(c.select + " TOP " + std::to_string(top));
                // The expected rows are a plain prefix, capped at the result's size so the
                // iterator stays in range. They are compared unsorted, so a TOP that picks or
                // orders equal keys differently from the full sort fails here.
                const std::vector<std::string> first(full.begin(),
                                                     full.begin() + ptrdiff_t(std::min(top, full.size())));
                EXPECT_EQ(mine, first);
                if (c.total) {
                    EXPECT_EQ(mine, PeerRows(c.select + " LIMIT " + std::to_string(top)));
                }
            }
        }
    };
    check("as loaded");
    // Removes rows at both ends of the key range and, through N, scattered ones between them.
    Both("DELETE FROM T4 WHERE N = 2 OR ID < 5 OR ID > 395");
    check("after deletes");
    // The dialects differ here, SQLite taking BEGIN, so Both cannot be used. Both transactions
    // must be open before the inserts, or the ROLLBACK at the end would not undo the same rows in
    // the two engines.
    QdbRows("START TRANSACTION");
    Peer("BEGIN");
    for (int id = 401; id <= 460; ++id) insert(id);
    Both("DELETE FROM T4 WHERE N = -3");
    check("inside a transaction");
    QdbRows("ROLLBACK");
    Peer("ROLLBACK");
}

// A result table takes its rows in blocks that grow with the result: results
// of one row, of a few, and across the sizes where a block grows or is
// written read back every row, plain and DISTINCT (whose rows carry hashes).
TEST_F(SelectDifferential, ResultsOfEverySizeReadBackEveryRow) {
    // T1's IDs run from 1 to 300 without gaps, so the plain SELECT returns exactly the given
    // number of rows. The DISTINCT one levels off: 7 values of G and 21 of S allow 147 rows at
    // most.
    for (const int rows : {1, 7, 8, 9, 16, 17, 33, 299}) {
        for (const std::string& select :
             {"SELECT ID, G, S, X, F FROM T1 WHERE ID <= " + std::to_string(rows),
              "SELECT DISTINCT G, S FROM T1 WHERE ID <= " + std::to_string(rows)}) {
            SCOPED_TRACE(select);
            std::vector<std::string> mine = QdbRows(select), theirs = PeerRows(select);
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
            EXPECT_EQ(mine, theirs);
        }
    }
    // The unrestricted second copy of T1 multiplies the result by 300, so these give 1200, 1500,
    // 2700 and 6000 plain rows, far more than T1 alone can supply.
    for (const int outer : {4, 5, 9, 20}) {
        for (const std::string& select :
             {"SELECT A.ID, B.ID, B.S FROM T1 A, T1 B WHERE A.ID <= " + std::to_string(outer),
              "SELECT DISTINCT A.ID, B.G, B.S FROM T1 A, T1 B WHERE A.ID <= " + std::to_string(outer)}) {
            SCOPED_TRACE(select);
            std::vector<std::string> mine = QdbRows(select), theirs = PeerRows(select);
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
            EXPECT_EQ(mine, theirs);
        }
    }
}

// Aggregates of one row and of groups, over one table and over joins, equal
// SQLite's on columns of every number type and on texts: NULLs first in the
// scan, NULL groups, the missing rows of an outer join, empty inputs, large
// numbers; on rows deleted and on rows of an open transaction.
TEST_F(SelectDifferential, AggregatesOfEveryTypeEqualSQLite) {
    std::vector<TFieldDefinition> t5 = {
        Field(1, "ID", NativeType::Integer),  Field(2, "K", NativeType::Integer),
        Field(3, "N", NativeType::SmallInt),  Field(4, "L", NativeType::LargeInt),
        Field(5, "F", NativeType::Float),     Field(6, "B", NativeType::BCD, 12),
        Field(7, "S", NativeType::String, 12)};
    // Element 5 is field number 6, the BCD column B. The scale and the size derived after it must
    // be set before CreateIndexedTable is given the definitions.
    t5[5].Scale = 2;
    UpdateFieldSize(t5[5]);
    CreateIndexedTable(directory_, "T5", t5, {MakeIndex(t5, "", {1}, true)});
    Peer("CREATE TABLE T5 (ID INTEGER PRIMARY KEY, K INTEGER, N INTEGER, L INTEGER, F REAL, B REAL, S TEXT)");
    static const char* kTexts[] = {"KOIVU", "MANTY", "KUUSI", "HAAPA", "LEPPA", "TAMMI"};
    auto insert = [&](int id) {
        const uint32_t r = Next();
        // The first rows are NULL in every column but the key.
        const bool empty = id <= 3;
        // NULLs again follow from the one number r: for r = 24, K, F and S are NULL (24 divides by
        // 6, 4 and 8) while N, L and B keep their values. The value is an argument, so its Next()
        // is drawn even when NULL replaces it, and the number of draws per row stays constant.
        auto orNull = [&](int every, const std::string& value) {
            return empty || r % uint32_t(every) == 0 ? std::string("NULL") : value;
        };
        const std::string k = orNull(6, std::to_string(int(Next() % 5)));
        const std::string n = orNull(7, std::to_string(int(Next() % 2000) - 1000));
        // Between 3000000000 and 2624400000000, so each value needs more than 32 bits. The cast
        // has to precede the multiplication, which would otherwise wrap in uint32_t. Sums over
        // these few hundred rows stay well inside int64_t.
        const std::string l = orNull(5, std::to_string(int64_t(Next()) * 40000000 + 3000000000LL));
        // The fractions .25 here and .5 in B are exact in binary, so a sum does not depend on the
        // order in which an engine adds the rows.
        const std::string f = orNull(4, std::to_string(int(Next() % 800) - 300) + ".25");
        const std::string b = orNull(9, std::to_string(int(Next() % 900) - 200) + ".5");
        const std::string t =
            orNull(8, "'" + std::string(kTexts[Next() % 6]) + std::to_string(Next() % 4) + "'");
        Both("INSERT INTO T5 VALUES (" + std::to_string(id) + ", " + k + ", " + n + ", " + l + ", " + f +
             ", " + b + ", " + t + ")");
    };
    Peer("BEGIN");
    for (int id = 1; id <= 200; ++id) insert(id);
    Peer("COMMIT");
    const char* kAll =
        "COUNT(*), COUNT(N), SUM(N), MIN(N), MAX(N), SUM(L), MIN(L), MAX(L), COUNT(F), SUM(F), "
        "MIN(F), MAX(F), AVG(F), SUM(B), MIN(B), MAX(B), COUNT(S), MIN(S), MAX(S)";
    const std::string all = kAll;
    // Unlike the full list, this one asks nothing of B and S but their counts, so the remaining
    // aggregates are over integer and float columns alone.
    const std::string numbers =
        "COUNT(*), COUNT(N), SUM(N), MIN(N), MAX(N), SUM(L), MIN(L), MAX(L), "
        "COUNT(F), SUM(F), MIN(F), MAX(F), AVG(F), COUNT(B), COUNT(S)";
    // The ID conditions choose the edge cases: ID < 0 gives no input, ID <= 3 gives rows with
    // nothing but NULLs, where COUNT(*) is 3 and COUNT(N) is 0, and ID <= 4 adds one row after
    // them. K is 0 to 4 or NULL, so K = 99 empties a join. None has an ORDER BY, so check sorts
    // both sides.
    const std::vector<std::string> selects = {
        "SELECT " + all + " FROM T5",
        "SELECT " + numbers + " FROM T5",
        "SELECT " + numbers + " FROM T5 WHERE ID <= 4",
        "SELECT COUNT(*), COUNT(T2.V), SUM(T2.V), MIN(T2.V), MAX(T2.V), AVG(T5.F), MIN(T5.L), MAX(T5.N) "
        "FROM T5 LEFT JOIN T2 ON T2.T1ID = T5.ID",
        "SELECT " + all + " FROM T5 WHERE ID < 0",
        "SELECT " + all + " FROM T5 WHERE ID <= 3",
        "SELECT K, " + all + " FROM T5 GROUP BY K",
        "SELECT K, S, COUNT(*), SUM(F), MIN(B) FROM T5 WHERE ID > 100 GROUP BY K, S",
        "SELECT COUNT(*), COUNT(T2.V), SUM(T2.V), MIN(T2.V), MAX(T2.V), SUM(T5.F), MIN(T5.L), MAX(T2.C) "
        "FROM T5 LEFT JOIN T2 ON T2.T1ID = T5.ID",
        "SELECT COUNT(*), SUM(T2.V), MIN(T5.N), MAX(T5.N), SUM(T5.B), AVG(T5.F), MIN(T5.S) FROM T5 JOIN T2 "
        "ON T2.T1ID = T5.ID WHERE T5.K = 2",
        "SELECT COUNT(*), SUM(T2.V), MAX(T5.L) FROM T5 JOIN T2 ON T2.T1ID = T5.ID WHERE T5.K = 99",
        "SELECT T5.K, COUNT(*), COUNT(T2.ID), SUM(T2.V), MIN(T2.V), SUM(T5.N), MAX(T5.B) FROM T5 LEFT JOIN "
        "T2 ON T2.T1ID = T5.ID GROUP BY T5.K",
        "SELECT T2.C, COUNT(*), SUM(T5.L), MIN(T5.F), MAX(T5.F) FROM T2 LEFT JOIN T5 ON T5.ID = T2.T1ID "
        "GROUP BY T2.C",
    };
    auto check = [&](const std::string& phase) {
        for (const std::string& select : selects) {
            SCOPED_TRACE(phase + ": " + select);
            std::vector<std::string> mine = QdbRows(select), theirs = PeerRows(select);
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
            EXPECT_EQ(mine, theirs);
        }
    };
    check("as loaded");
    // Takes away one whole group and the end of the key range. Rows 1 to 3 survive this and the
    // later delete, since their K is NULL, so scans still begin with NULLs in every phase.
    Both("DELETE FROM T5 WHERE K = 1 OR ID > 190");
    check("after deletes");
    QdbRows("START TRANSACTION");
    Peer("BEGIN");
    for (int id = 201; id <= 240; ++id) insert(id);
    Both("DELETE FROM T5 WHERE K = 3");
    check("inside a transaction");
    QdbRows("ROLLBACK");
    Peer("ROLLBACK");
}

}  // namespace
