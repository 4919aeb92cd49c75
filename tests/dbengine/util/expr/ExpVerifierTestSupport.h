// A small fake table for expression tests: its columns resolve through the
// verifier's field callback, and a fake record feeds the evaluator's field callback.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpToken.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb::testing {

struct TreeDeleter {
    void operator()(TExpToken* t) const { FreeExpressionTokens(t); }
};
using Tree = std::unique_ptr<TExpToken, TreeDeleter>;

struct FakeColumn {
    const char* name;
    uint16_t fieldNo;
    uint8_t dataType;
    uint8_t subType;
    int32_t size;
    uint8_t scale;
};

// Columns of the fake table "Customer".
inline const std::vector<FakeColumn>& FakeColumns() {
    static const std::vector<FakeColumn> columns = {
        {"Name", 1, NativeType::String, 0, 31, 0},
        {"Id", 2, NativeType::Integer, 0, 4, 0},
        {"Small", 3, NativeType::SmallInt, 0, 2, 0},
        {"Amount", 4, NativeType::BCD, 0, BCDSize, 2},
        {"Price", 5, NativeType::Float, 0, 8, 0},
        {"Born", 6, NativeType::Date, 0, 4, 0},
        {"At", 7, NativeType::Time, 0, 4, 0},
        {"Stamp", 8, NativeType::Timestamp, 0, 8, 0},
        {"Flag", 9, NativeType::Boolean, 0, 2, 0},
        {"Counter", 10, NativeType::Integer, NativeSubType::AutoInc, 4, 0},
        {"Big", 11, NativeType::LargeInt, 0, 8, 0},
        {"Notes", 12, NativeType::Blob, NativeSubType::Memo, 8, 0},
        {"Pic", 13, NativeType::Blob, NativeSubType::Graphic, 8, 0},
        {"Money", 14, NativeType::Float, NativeSubType::Money, 8, 0},
        {"Data", 15, NativeType::Bytes, 0, 8, 0},
    };
    return columns;
}

// The verifier's field callback over the fake table; counts its calls.
struct FakeTable {
    int calls = 0;

    static bool VerifyField(void* data, TExpToken* token) {
        auto* table = static_cast<FakeTable*>(data);
        ++table->calls;
        for (const FakeColumn& c : FakeColumns()) {
            if (!AnsiSameText(c.name, token->FieldName)) continue;
            token->FieldNo = c.fieldNo;
            token->TableName.clear();
            token->DataType = c.dataType;
            token->SubType = c.subType;
            token->SetDataSize(c.size);
            token->Scale = c.scale;
            return true;
        }
        return false;
    }

    // The query's extra tables of LASTAUTOINC and IDENT_CURRENT.
    std::vector<std::string> extraTables;
    int extraTableSource = 0;

    static void* AddExtraTable(void* data, std::string_view tableName) {
        auto* table = static_cast<FakeTable*>(data);
        table->extraTables.emplace_back(tableName);
        return &table->extraTableSource;
    }
};

// One record of the fake table for evaluation: column values by field number; an
// absent number is NULL. Strings are stored as text.
struct FakeRecord {
    std::map<uint16_t, std::string> texts;
    std::map<uint16_t, int32_t> integers;

    const uint8_t* Buffer() const { return reinterpret_cast<const uint8_t*>(this); }

    static bool ReadField(void*, const uint8_t* recordBuffer, TExpToken* token) {
        const auto* record = reinterpret_cast<const FakeRecord*>(recordBuffer);
        std::memset(token->ValueBuffer.get(), 0, static_cast<size_t>(token->ValueBufferSize));
        token->IsNull = true;
        if (token->DataType == NativeType::String) token->SetDataSize(1);
        if (auto t = record->texts.find(token->FieldNo); t != record->texts.end()) {
            token->SetDataSize(static_cast<int32_t>(t->second.size()) + 1);
            std::memcpy(token->ValueBuffer.get(), t->second.data(), t->second.size());
            token->IsNull = false;
        }
        if (auto i = record->integers.find(token->FieldNo); i != record->integers.end()) {
            WriteInt32LE(token->ValueBuffer.get(), i->second);
            token->IsNull = false;
        }
        return true;
    }
};

// Parses and verifies expressions over the fake table.
class ExpressionFixture {
  public:
    explicit ExpressionFixture(bool filter) {
        parser.ErrorCode = filter ? QDB_INVALIDFILTER : QDB_SQLPARSE;
        parser.ContextName = filter ? kFilterExpressionContext : kSqlStatementContext;
        parser.DatabaseName = "Sales";
        parser.TableName = filter ? "Customer" : "";
        verifier.ErrorCode = parser.ErrorCode;
        verifier.ContextName = parser.ContextName;
        verifier.DatabaseName = parser.DatabaseName;
        verifier.TableName = parser.TableName;
        verifier.SetFieldCallback(&table, &FakeTable::VerifyField);
        modifiers = filter ? TParseModifiers{pmAllowExtPredicates}
                           : TParseModifiers{pmAllowAggregates, pmAllowAllFields, pmAllowExtPredicates,
                                             pmAllowTableQualifier};
    }

    Tree Parse(const std::string& text) {
        parser.SetExpression(text, 1, 1);
        parser.NextToken();
        Tree tree(parser.ParseExpression1(modifiers));
        if (!parser.CheckToken(tkEnd)) parser.ExpectedExpressionError("end of expression", false);
        return tree;
    }

    Tree Verify(const std::string& text, bool transformBooleans, bool allowNull) {
        Tree tree = Parse(text);
        verifier.VerifyExpression(tree.get(), transformBooleans, allowNull);
        return tree;
    }

    FakeTable table;
    TExpressionParser parser{&table};
    TExpressionVerifier verifier{&table};
    TParseModifiers modifiers;
};

}  // namespace qdb::testing
