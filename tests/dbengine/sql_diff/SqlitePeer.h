// SQLite in memory beside the engine: the same statements run in both, and the
// rows are compared as text.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace qdb::difftest {

class SqlitePeer {
  public:
    SqlitePeer() { EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK); }
    ~SqlitePeer() { sqlite3_close(db_); }
    SqlitePeer(const SqlitePeer&) = delete;
    SqlitePeer& operator=(const SqlitePeer&) = delete;

    // A statement without rows; a refused one fails the test.
    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (message ? message : "");
            sqlite3_free(message);
        }
    }

    // The result's rows in order, each cell as cellText(statement, column) writes
    // it after a "|".
    template <typename CellText>
    std::vector<std::string> Rows(const std::string& sql, CellText cellText) {
        sqlite3_stmt* statement = nullptr;
        std::vector<std::string> rows;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "SQLite: " << sqlite3_errmsg(db_);
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) row += "|" + cellText(statement, c);
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace qdb::difftest
