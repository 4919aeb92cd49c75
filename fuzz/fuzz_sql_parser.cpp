// Feeds any bytes to the SQL statement parser as the text of one statement, on
// one database made once. Parse errors are expected; crashes, hangs and leaks are
// not.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"

namespace {

using namespace qdb;

struct FuzzDatabase {
    FuzzDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorv-fuzz-sql-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        path = pattern;
        engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
        directory = std::make_unique<TDataDirectory>(session, "Fuzz", path + "/");
    }
    ~FuzzDatabase() {
        directory.reset();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string path;
    TDataEngine engine;
    TDataSession session{engine};
    std::unique_ptr<TDataDirectory> directory;
};

FuzzDatabase& Database() {
    static FuzzDatabase database;
    return database;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TQueryStatement statement(*Database().directory);
    try {
        statement.PrepareStatement(text, 1, 1);
    } catch (const EQDBEngineError&) {
        return 0;
    }
    // Every parameter marker is a token of the tree and counted.
    if (statement.ParamCount != static_cast<int32_t>(statement.Params.size())) __builtin_trap();
    if (statement.StatementType != statement.DataQuery()->StatementType) __builtin_trap();
    return 0;
}
