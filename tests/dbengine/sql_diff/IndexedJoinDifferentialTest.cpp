// Joins whose inner table is sought through a non-unique index, QDB against
// SQLite on the same rows: customers filtered on an unindexed column, their
// orders found by customer. The orders' keys repeat, miss, and are NULL; the
// driving keys are NULL too (in the engine NULL equals NULL). Every statement runs in both engines as the
// rows are loaded, after committed deletes and updates, inside a transaction with changes of its own not yet
// committed, and after its rollback; prepared statements of QDB are run again in each state beside fresh
// ones.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../cursor/CursorTestSupport.h"
#include "../cursor/IndexTestSupport.h"
#include "../sql/SqlTestSupport.h"
#include "SqlitePeer.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/sql/TQueryStatement.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

constexpr int kCustomers = 600;
constexpr int kOrders = 3000;

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

// Each visible column as a number, "null" for NULL, each after a "|".
std::string NumberRow(TDataCursor& cursor, const uint8_t* record) {
    std::string row;
    for (uint16_t pos = 1; pos <= cursor.GetFieldCount(); ++pos) {
        const TFieldDefinition* field = cursor.Fields().GetFieldDefinitionByPos(pos);
        if (field == nullptr || field->Hidden) continue;
        uint8_t value[16] = {};
        bool isNull = false;
        cursor.GetField(field->FieldNo, record, value, isNull);
        double number = 0;
        if (field->DataType == NativeType::Float) {
            std::memcpy(&number, value, 8);
        } else if (field->DataType == NativeType::LargeInt) {
            int64_t v;
            std::memcpy(&v, value, 8);
            number = double(v);
        } else if (field->DataType == NativeType::SmallInt) {
            int16_t v;
            std::memcpy(&v, value, 2);
            number = v;
        } else {
            int32_t v;
            std::memcpy(&v, value, 4);
            number = v;
        }
        row += "|" + (isNull ? std::string("null") : Number(number));
    }
    return row;
}

class IndexedJoinDifferential : public ::testing::Test, protected sqltest::StatementFixture {
  protected:
    IndexedJoinDifferential() {
        const std::vector<TFieldDefinition> customers = {Field(1, "ID", NativeType::Integer),
                                                         Field(2, "GRP", NativeType::Integer),
                                                         Field(3, "X", NativeType::Integer)};
        CreateIndexedTable(directory_, "C", customers, {MakeIndex(customers, "", {1}, true)});
        const std::vector<TFieldDefinition> orders = {Field(1, "ID", NativeType::Integer),
                                                      Field(2, "CUST", NativeType::Integer),
                                                      Field(3, "AMOUNT", NativeType::Integer)};
        CreateIndexedTable(directory_, "O", orders,
                           {MakeIndex(orders, "", {1}, true), MakeIndex(orders, "ByCust", {2}, false)});
        Peer("CREATE TABLE C (ID INTEGER PRIMARY KEY, GRP INTEGER, X INTEGER)");
        Peer("CREATE TABLE O (ID INTEGER PRIMARY KEY, CUST INTEGER, AMOUNT INTEGER)");
        Peer("CREATE INDEX ByCust ON O (CUST)");
        Peer("BEGIN");
        // X: a customer's other key, NULL for every seventh.
        Load("C", kCustomers, [](int id, int field) {
            return field == 1 ? id % 10 : id % 7 == 0 ? kNull : id * 3 % 650 + 1;
        });
        // CUST: several orders for most customers, orders of customers that do
        // not exist, and NULL for every thirteenth, in scattered order.
        Load("O", kOrders, [](int id, int field) {
            return field == 1 ? (id % 13 == 0 ? kNull : id * 7919 % 900 + 1) : id * 31 % 1000;
        });
        Peer("COMMIT");
    }

    static constexpr int kNull = -1;

    // Rows of ID and the values of the other fields, in both engines.
    template <typename Value>
    void Load(const char* table, int rows, Value value) {
        auto cursor = Open(table);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        for (int id = 1; id <= rows; ++id) {
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, id);
            std::string values = std::to_string(id);
            for (uint16_t field = 2; field <= 3; ++field) {
                const int v = value(id, field - 1);
                if (v != kNull) SetInt(*cursor, record.data(), field, v);
                values += ", " + (v == kNull ? std::string("NULL") : std::to_string(v));
            }
            cursor->AppendRecord(record.data(), false);
            Peer(std::string("INSERT INTO ") + table + " VALUES (" + values + ")");
        }
    }

    void Peer(const std::string& sql) { peer_.Exec(sql); }

    // The engine's MOD is SQLite's %.
    void Both(const std::string& sql) {
        Exec(sql);
        std::string peer = sql;
        for (size_t at; (at = peer.find(" MOD ")) != std::string::npos;) peer.replace(at, 5, " % ");
        Peer(peer);
    }

    static std::vector<std::string> QdbRows(TQueryStatement& statement) {
        return sqltest::ResultRows(statement.ExecuteStatement(0, nullptr, {}), NumberRow);
    }

    std::vector<std::string> PeerRows(const std::string& sql) {
        return peer_.Rows(sql, [](sqlite3_stmt* statement, int c) {
            return sqlite3_column_type(statement, c) == SQLITE_NULL
                       ? std::string("null")
                       : Number(sqlite3_column_double(statement, c));
        });
    }

    difftest::SqlitePeer peer_;
};

struct TStatement {
    const char* qdb;
    const char* peer;  // nil: the same
};

// In the engine NULL equals NULL, which SQLite writes IS.
const TStatement kStatements[] = {
    {"SELECT COUNT(*), SUM(O.AMOUNT) FROM C JOIN O ON O.CUST = C.ID WHERE C.GRP = 3", nullptr},
    {"SELECT C.ID, O.ID, O.AMOUNT FROM C JOIN O ON O.CUST = C.ID WHERE C.GRP = 3", nullptr},
    {"SELECT COUNT(*), SUM(O.AMOUNT), MIN(O.ID), MAX(O.ID) FROM C JOIN O ON O.CUST = C.ID WHERE C.GRP < 8",
     nullptr},
    // The driving key is NULL for some customers, and misses for many.
    {"SELECT C.ID, O.ID FROM C LEFT JOIN O ON O.CUST = C.X WHERE C.GRP = 4",
     "SELECT C.ID, O.ID FROM C LEFT JOIN O ON O.CUST IS C.X WHERE C.GRP = 4"},
    {"SELECT COUNT(*), SUM(O.AMOUNT) FROM C JOIN O ON O.CUST = C.X WHERE C.GRP <> 2",
     "SELECT COUNT(*), SUM(O.AMOUNT) FROM C JOIN O ON O.CUST IS C.X WHERE C.GRP <> 2"},
    // A condition on the inner table beside the seek.
    {"SELECT COUNT(*), SUM(O.AMOUNT) FROM C JOIN O ON O.CUST = C.ID WHERE C.GRP = 5 AND O.AMOUNT > 400",
     nullptr},
    {"SELECT C.GRP, COUNT(*), SUM(O.AMOUNT) FROM C JOIN O ON O.CUST = C.ID WHERE C.GRP > 6 GROUP BY C.GRP",
     nullptr},
};

TEST_F(IndexedJoinDifferential, RowsEqualSQLiteThroughDeletesUpdatesAndOpenTransactions) {
    std::vector<std::unique_ptr<TQueryStatement>> prepared;
    for (const TStatement& statement : kStatements) {
        prepared.push_back(std::make_unique<TQueryStatement>(directory_));
        prepared.back()->PrepareStatement(statement.qdb, 1, 1);
    }
    auto compare = [&](const std::string& state) {
        for (size_t i = 0; i < std::size(kStatements); ++i) {
            const std::string sql = kStatements[i].qdb;
            SCOPED_TRACE(state + ": " + sql);
            std::vector<std::string> theirs = PeerRows(kStatements[i].peer ? kStatements[i].peer : sql);
            std::sort(theirs.begin(), theirs.end());
            ASSERT_FALSE(theirs.empty());
            TQueryStatement fresh(directory_);
            fresh.PrepareStatement(sql, 1, 1);
            for (TQueryStatement* statement : {&fresh, prepared[i].get()}) {
                std::vector<std::string> mine = QdbRows(*statement);
                std::sort(mine.begin(), mine.end());
                EXPECT_EQ(mine, theirs);
            }
        }
    };
    compare("as loaded");
    Both("DELETE FROM O WHERE ID MOD 5 = 0");
    Both("UPDATE O SET CUST = CUST + 1 WHERE ID MOD 7 = 0");
    Both("UPDATE O SET CUST = NULL WHERE ID MOD 17 = 0");
    compare("after deletes and updates");
    Exec("START TRANSACTION");
    Peer("BEGIN");
    for (int id = kOrders + 1; id <= kOrders + 150; ++id)
        Both("INSERT INTO O VALUES (" + std::to_string(id) + ", " + std::to_string(id % kCustomers + 1) +
             ", " + std::to_string(id % 100) + ")");
    Both("DELETE FROM O WHERE ID MOD 11 = 0");
    Both("UPDATE O SET AMOUNT = AMOUNT + 1000 WHERE ID MOD 3 = 0");
    Both("UPDATE O SET CUST = 3 WHERE ID MOD 19 = 0");
    compare("inside a transaction");
    Both("ROLLBACK");
    compare("after the rollback");
}

}  // namespace
