// The older SQL dialect's table references, rewritten for QDB by a small
// tokenizer: a table named where a statement expects a table (after FROM, JOIN,
// INTO, UPDATE, TABLE, and after "," in a FROM list) -- a plain name, a name with
// ".DB", a double-quoted "NAME.DB" or ":Alias:NAME.DB" -- becomes what the
// resolver gives for it. String literals ('...'), comments and parameters are
// copied as they stand, so a table name inside a literal is never touched. A
// table of a SELECT's FROM list without a correlation name gets its own name as
// one, so "TABLE.Field" still finds it.
//
// Errors: a reference the layer cannot name (a path) raises EDBEngineError.
// Texts are UTF-8.
#pragma once

#include <functional>
#include <string>

namespace legacydb {

// alias: empty for the query's own database; table: as written, without quotes.
using TTableResolver = std::function<std::string(const std::string& alias, const std::string& table)>;

std::string RewriteLegacySql(const std::string& sql, const TTableResolver& resolve);

}  // namespace legacydb
