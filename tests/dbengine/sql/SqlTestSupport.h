// One engine, session and database for the statement tests, made once: the
// parser asks the database only for its name and the engine for its locales.
#pragma once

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

}  // namespace qdb::sqltest
