// A table a statement reads or changes (a FROM, INTO, UPDATE or DELETE table), and
// one JOIN ... ON clause as the parser reads it. The parser makes them and sets
// their names and places; opening them on cursors comes with preparation.
//
// Names are Windows-1252 short strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/sql/ParseTrees.h"
#include "dbengine/util/QdbPlanTexts.h"

namespace qdb {

class TDataQuery;

class TSourceTable {
  public:
    explicit TSourceTable(TDataQuery& query) : DataQuery(query) {}

    // Splits a name that carries a directory into the database and the table; a
    // bare name lives in the statement's database. The table name is kept without
    // extension, and becomes the alias while none was set.
    void SetTableName(std::string_view name);
    void SetAliasName(std::string_view name);
    // The name by which the statement knows the table.
    const std::string& KnownName() const { return AliasName; }

    TDataQuery& DataQuery;
    uint16_t JoinOrder = 0;
    uint16_t OutputOrder = 0;  // place in the statement text, from 1
    std::string DatabaseName;
    std::string TableName;
    std::string AliasName;
    bool Exclusive = false;
    TExpTree JoinScanTokens;
    int32_t Line = 0;
    int32_t Column = 0;

  private:
    std::string nameAsGiven_;
};

// Orders source tables by join order and by output order (-1, 0 or 1).
int CompareJoinOrders(const TSourceTable& a, const TSourceTable& b);
int CompareOutputOrders(const TSourceTable& a, const TSourceTable& b);

class TJoinExpression {
  public:
    TJoinExpression(TDataQuery& query, TSourceTable* target, TExpTree condition, TJoinType joinType)
        : DataQuery(query), JoinType(joinType), TargetTable(target), JoinTokens(std::move(condition)) {}

    TDataQuery& DataQuery;
    TJoinType JoinType;
    TSourceTable* TargetTable;  // owned by the query's source tables
    TExpTree JoinTokens;
};

}  // namespace qdb
