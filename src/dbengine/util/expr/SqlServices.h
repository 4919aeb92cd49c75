// What the expression machinery asks of the SQL engine. The prepared statement
// (TQueryStatement) and the query (TDataQuery) of the SQL engine implement these
// interfaces; the grammar reaches them only through this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qdb {

class TExpToken;

enum TSubSelectType : uint8_t {
    stNone = 0,
    stInsertSelect = 1,
    stSubSelect = 2,
};

// One query of a statement (TDataQuery). In the tokens of an SQL expression the
// Owner field, and the parser's TokenOwner, hold a TSqlQueryServices* (as void*).
class TSqlQueryServices {
  public:
    virtual ~TSqlQueryServices() = default;

    // Appends a sub-query; it belongs to this query from then on, also when its
    // parse fails.
    virtual void AddSubQuery(std::unique_ptr<TSqlQueryServices> query) = 0;
    virtual void SetSubSelectType(TSubSelectType type) = 0;
    virtual void SetNestedQuery(bool nested) = 0;
    // Parses one statement from the statement's shared parser, starting at the
    // current token; a sub-select stops at the first token it cannot use. Errors
    // are raised through the parser's error routines.
    virtual void ParseQuery(TSqlQueryServices* parent) = 0;
    // The statement text, read after parsing (Windows-1252).
    virtual std::string GetStatementText() const = 0;
};

// The prepared statement (TQueryStatement) that owns a parser.
class TSqlStatementServices {
  public:
    virtual ~TSqlStatementServices() = default;

    // Appends a parameter marker to the statement's parameter list, so markers are
    // numbered in order of appearance. The token stays owned by its tree.
    virtual void AddParameterToken(TExpToken* token) = 0;
    // A new, empty query that belongs to this statement.
    virtual std::unique_ptr<TSqlQueryServices> CreateQuery() = 0;
};

}  // namespace qdb
