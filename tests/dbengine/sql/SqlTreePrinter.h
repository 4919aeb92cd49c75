// Writes a statement's parse tree as indented text, one member per line, for the
// statement corpus: only what differs from a new query is shown, so each line
// says something the parser decided.
#pragma once

#include <string>

namespace qdb {
class TDataQuery;
class TExpToken;
}  // namespace qdb

namespace qdb::sqltest {

std::string PrintQuery(const TDataQuery& query);
// An expression as (operator operands...), leaves as written.
std::string PrintExpression(const TExpToken* token);

}  // namespace qdb::sqltest
