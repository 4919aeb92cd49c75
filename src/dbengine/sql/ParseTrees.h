// The small classes of a statement's parse tree: select-list columns, the columns
// and values of INSERT and UPDATE, column and index definitions of CREATE and
// ALTER TABLE, and the items of ORDER BY and GROUP BY. Each belongs to one
// TDataQuery, which owns it through one of its lists; each owns the expression
// trees it holds and nothing else.
//
// Names and texts are Windows-1252 short strings (at most 255 characters), as the
// parser cuts them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

class TDataQuery;

// Owns an expression tree; frees it with FreeExpressionTokens.
struct TExpTreeDeleter {
    void operator()(TExpToken* root) const { FreeExpressionTokens(root); }
};
using TExpTree = std::unique_ptr<TExpToken, TExpTreeDeleter>;

// How a result column is computed over its group.
enum TResultCalculation : uint8_t {
    rcNone = 0,
    rcSum = 1,
    rcRunSum = 2,
    rcMin = 3,
    rcMax = 4,
    rcAvg = 5,
    rcStdDev = 6,
    rcStdDevSum = 7,
    rcCount = 8,
    rcList = 9,
};

// One column of a select list.
class TResultField {
  public:
    explicit TResultField(TDataQuery& query) : DataQuery(query) {}

    // Stores name as the source column name when it differs; a result name still
    // empty becomes name too, unless name is "*".
    void SetFieldName(std::string_view name);

    TDataQuery& DataQuery;
    std::string SourceFieldName;  // "*" for a star entry
    std::string CorrelationName;  // the qualifier written before the column
    std::string ResultName;       // the alias, else generated
    bool NameGenerated = true;
    bool Expression = false;  // not a plain column reference
    bool Hidden = false;      // made for an aggregate inside an expression
    bool AggregateExpression = false;
    std::string Text;  // the column as written
    TExpTree ExpressionTree;
    TExpTree AliasTree;
    TResultCalculation Calculation = rcNone;
    std::string ListDelimiter = ",";

    // Bound by the verification of the select list.
    class TSourceTable* SourceTable = nullptr;
    uint16_t SourceFieldNo = 0;
    uint8_t SourceType = 0;
    uint8_t SourceSubType = 0;
    uint16_t SourceSize = 0;  // strings: with the terminator
    uint8_t SourceScale = 0;
    uint16_t ResultFieldNo = 0;  // 1-based place in the result table
    uint8_t ResultType = 0;
    uint8_t ResultSubType = 0;
    uint16_t ResultSize = 0;  // strings: with the terminator
    uint8_t ResultScale = 0;
    // The hidden helper columns of AVG (count) and STDDEV (count and sum).
    uint16_t CountField = 0;
    uint16_t SumField = 0;
    bool CountStar = false;
    int32_t Line = 0;
    int32_t Column = 0;
};

// One column of an INSERT column list or of UPDATE ... SET.
class TUpdateField {
  public:
    explicit TUpdateField(TDataQuery& query) : DataQuery(query) {}

    TDataQuery& DataQuery;
    std::string FieldName;  // "*": every column of the table
    std::string TableName;  // qualifier
    std::string Text;
    TExpTree ColumnToken;
    // Bound by preparation to the target's field.
    class TSourceTable* SourceTable = nullptr;
    uint16_t FieldNo = 0;
    uint8_t DataType = 0;
    uint8_t SubType = 0;
    uint16_t Size = 0;
    uint8_t Scale = 0;
};

// One value of VALUES or of SET.
class TUpdateValue {
  public:
    explicit TUpdateValue(TDataQuery& query) : DataQuery(query) {}

    TDataQuery& DataQuery;
    std::string Text;
    TExpTree ValueExpression;
};

// One column definition, or one ADD, REDEFINE or DROP column item of ALTER TABLE.
class TCreateField {
  public:
    explicit TCreateField(TDataQuery& query) : DataQuery(query) {}

    TDataQuery& DataQuery;
    std::string Name;
    std::string NewName;  // REDEFINE: the column's new name
    uint16_t FieldNo = 0;
    uint8_t DataType = 0;  // 0: no type given
    uint8_t SubType = 0;
    uint16_t Size = 0;  // declared length of strings, bytes and var-bytes
    uint8_t Decimals = 0;
    std::string Description;
    bool DescriptionGiven = false;
    bool Required = false;
    bool RequiredGiven = false;
    TFieldCharCase CharCase = fcNoChange;
    bool CharCaseGiven = false;
    uint8_t Compression = 0;
    bool CompressionGiven = false;
    std::string Minimum;
    bool MinimumGiven = false;
    std::string Maximum;
    bool MaximumGiven = false;
    std::string Default;
    bool DefaultGiven = false;
    bool Add = false;
    bool Redefine = false;
    bool Drop = false;
    uint16_t Position = 0;  // AT n; 0 = no position
    std::string Text;       // the name as written
    TExpTree NameToken;     // also carries the parsed data type
    TExpTree NewNameToken;
    bool IfExists = false;
    bool IfNotExists = false;
};

// One field of an index definition.
class TCreateIndexField {
  public:
    explicit TCreateIndexField(TDataQuery& query) : DataQuery(query) {}

    TDataQuery& DataQuery;
    std::string FieldName;
    bool Descending = false;
    std::string Text;
    TExpTree FieldToken;
};

// One index definition; a primary key has no name.
class TCreateIndex {
  public:
    explicit TCreateIndex(TDataQuery& query) : DataQuery(query) {}

    TDataQuery& DataQuery;
    std::string Name;
    std::vector<std::unique_ptr<TCreateIndexField>> Fields;
    bool Unique = false;
    bool NoCase = false;
    TIndexCompression Compression = icNone;
    bool NoKeyStats = false;
    bool Add = false;
    bool Redefine = false;
    bool Drop = false;
    int32_t Line = 0;
    int32_t Column = 0;
};

// One item of ORDER BY or GROUP BY: a column by name, or by number (1 is the first
// select column).
class TOrderByField {
  public:
    explicit TOrderByField(TDataQuery& query) : DataQuery(query) {}

    TDataQuery& DataQuery;
    std::string FieldName;
    std::string TableName;
    uint16_t ColumnNo = 0;
    bool Descending = false;  // ORDER BY only
    std::string Text;
    TExpTree Token;
};
using TGroupByField = TOrderByField;

}  // namespace qdb
