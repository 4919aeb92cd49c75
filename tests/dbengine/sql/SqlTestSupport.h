// One engine, session and database for the statement tests, made once: the
// parser asks the database only for its name and the engine for its locales.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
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
