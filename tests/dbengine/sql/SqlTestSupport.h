// One engine, session and database for the statement tests, made once: the
// parser asks the database only for its name and the engine for its locales.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../cursor/IndexTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "support/TempDir.h"

namespace qdb::sqltest {

struct SqlDatabase {
    SqlDatabase() {
        engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
        engine.PopulateLocales();
        directory = std::make_unique<TDataDirectory>(session, "Tests", dir.Path() + "/");
    }
    ~SqlDatabase() { directory.reset(); }

    testsupport::TempDir dir{"quorv-sql"};
    TDataEngine engine;
    TDataSession session{engine};
    std::unique_ptr<TDataDirectory> directory;
};

inline SqlDatabase& Database() {
    static SqlDatabase database;
    return database;
}

inline std::unique_ptr<TQueryStatement> NewStatement() {
    return std::make_unique<TQueryStatement>(*Database().directory);
}

// The message of a parse error as the engine formats it.
inline std::string ErrorText(const EQDBEngineError& e) {
    TErrorContext context;
    AssignErrorContext(context, e.ErrorCode(), 0, 0, {}, {}, {}, {}, {}, {}, Utf8ToWin1252(e.ErrorMessage()),
                       {}, {}, e.ErrorLine(), e.ErrorColumn());
    return FormatEngineErrorText(context, e.ErrorCode());
}

// A fixture on a database of its own in a fresh directory, which is also the
// session's private directory, with its statements prepared on that database.
class StatementFixture : protected cursortest::IndexFixture {
  protected:
    StatementFixture() {
        engine.PopulateLocales();
        session.SetPrivateDirectory(dir_.Path() + "/");
    }

    std::unique_ptr<TQueryStatement> Prepare(const std::string& sql) {
        auto statement = std::make_unique<TQueryStatement>(directory_);
        statement->PrepareStatement(sql, 1, 1);
        return statement;
    }

    void Exec(const std::string& sql) { Prepare(sql)->ExecuteStatement(0, nullptr, {}); }
};

// The result's rows in order, each as rowText(cursor, record) writes it; none
// without a result.
template <typename RowText>
std::vector<std::string> ResultRows(TDataCursor* cursor, RowText rowText) {
    std::vector<std::string> rows;
    if (cursor == nullptr) return rows;
    std::vector<uint8_t> record(cursor->GetRecordSize());
    cursor->SetToBegin();
    while (cursor->GetNextRecord(record.data()) == 0) rows.push_back(rowText(*cursor, record.data()));
    return rows;
}

// Each column's value bytes, whatever its type, "null" for NULL, each ended by "|".
inline std::string ValueBytes(TDataCursor& cursor, const uint8_t* record) {
    std::string text;
    for (uint16_t pos = 1; pos <= cursor.GetFieldCount(); ++pos) {
        const TFieldDefinition* field = cursor.Fields().GetFieldDefinitionByPos(pos);
        std::vector<char> value(1024, '\0');
        bool isNull = false;
        cursor.GetField(field->FieldNo, record, value.data(), isNull);
        text += isNull ? std::string("null") : std::string(value.data(), field->PhysicalSize);
        text += "|";
    }
    return text;
}

// Runs the statements in turn in a process of its own, with an engine of its
// own, on the database in path (ending in a slash). 0 when all ran, 1 when the
// engine refused one, else another failure.
inline int RunSqlInOtherProcess(const std::string& path, std::initializer_list<const char*> statements) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int code = 2;
        try {
            TDataEngine other;
            other.Initialize("qdb.lck", "", "", "", 12005, 10, "", 12006, 10, false, "", "", "");
            other.PopulateLocales();
            TDataSession session{other};
            TDataDirectory directory{session, "Tests", path};
            for (const char* sql : statements) {
                TQueryStatement statement(directory);
                statement.PrepareStatement(sql, 1, 1);
                statement.ExecuteStatement(0, nullptr, {});
            }
            code = 0;
        } catch (const EQDBEngineError&) {
            code = 1;
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qdb::sqltest
