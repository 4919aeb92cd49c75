// The statement handle: preparing, parameters, row limits, positions in a
// script, the statement's own text, sub-queries and resets; and the defaults and
// small helpers of the parse tree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SqlTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/sql/TSourceAliasStringList.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb::sqltest {
namespace {

// Puts the text on a fresh handle. The line and column say where the text begins in its script;
// the default 1, 1 makes error positions relative to the text itself. An engine error leaves this
// helper uncaught, so tests that expect one go through PrepareError.
std::unique_ptr<TQueryStatement> Prepared(const std::string& text, int line = 1, int column = 1) {
    auto statement = NewStatement();
    statement->PrepareStatement(text, line, column);
    return statement;
}

// Returns the caught error by value, so a test can check its code, line, column and message after
// the handle is gone. When nothing is thrown the failure is recorded without stopping the test,
// and the QDB_NONE error lets the caller's own checks go on.
EQDBEngineError PrepareError(const std::string& text, int line = 1, int column = 1) {
    try {
        Prepared(text, line, column);
    } catch (const EQDBEngineError& e) {
        return e;
    }
    ADD_FAILURE() << "no error for " << text;
    return EQDBEngineError(QDB_NONE);
}

// Parameter definitions with their record buffer, laid out as the query
// component packs them: per parameter a flag byte and the value.
struct ParamBuffer {
    // The offset is taken before the flag byte is written, so it names the flag and the value
    // starts one byte later. A 4-byte integer followed by a 4-byte string gets offsets 0 and 5 in
    // a buffer of 10 bytes. The value's bytes are copied even when present is false, so value must
    // always point at size readable bytes.
    void Add(uint8_t dataType, uint8_t subType, const void* value, uint16_t size, bool present = true) {
        auto definition = std::make_unique<TFieldDefinition>();
        definition->DataType = dataType;
        definition->SubType = subType;
        definition->PhysicalSize = size;
        definition->Offset = static_cast<uint16_t>(bytes.size());
        bytes.push_back(present ? 1 : 0);
        const auto* p = static_cast<const uint8_t*>(value);
        bytes.insert(bytes.end(), p, p + size);
        definitions.push_back(std::move(definition));
    }
    // The pointers are borrowed from definitions and hold only while this buffer lives. Each
    // definition has its own allocation, so growing the vector does not move it.
    std::vector<const TFieldDefinition*> Pointers() const {
        std::vector<const TFieldDefinition*> result;
        for (const auto& d : definitions) result.push_back(d.get());
        return result;
    }
    // The count passed is the number of values added, not the number of markers in the statement,
    // which lets a test bind fewer than the statement has. The pointer array itself lasts only for
    // the call.
    void BindTo(TQueryStatement& statement) const {
        const auto pointers = Pointers();
        statement.SetStatementParameters(static_cast<uint16_t>(pointers.size()), pointers.data(), bytes);
    }

    std::vector<std::unique_ptr<TFieldDefinition>> definitions;
    // Kept open to the tests so that one of them can cut the record short after the offsets have
    // been set.
    std::vector<uint8_t> bytes;
};

// Copies the bytes out, since the value buffer is a byte array with no promise of int32_t
// alignment. The token must hold at least four bytes.
int32_t IntegerValue(const TExpToken& token) {
    int32_t value = 0;
    std::memcpy(&value, token.ValueBuffer.get(), sizeof value);
    return value;
}

TEST(QueryStatement, ParametersBindByPositionAndUnboundOnesStayNull) {
    // Text order gives a = ? index 0, d = ? inside the sub-select index 1 and e = ? index 2. Only
    // the first two get values below, so the third shows the state of a marker nobody bound: NULL,
    // with type 0.
    auto statement = Prepared("SELECT a FROM t WHERE a = ? AND b IN (SELECT c FROM u WHERE d = ?) AND e = ?");
    ASSERT_EQ(statement->ParamCount, 3);
    // The markers count in text order, the sub-select's among them.
    EXPECT_EQ(
        statement->Params[1]->Owner,
        static_cast<void*>(static_cast<TSqlQueryServices*>(statement->DataQuery()->SubQueries[0].get())));

    ParamBuffer params;
    const int32_t seven = 7;
    params.Add(NativeType::Integer, 0, &seven, 4);
    // Four bytes for three letters: the terminator travels with the value, and the string
    // comparison below needs it.
    params.Add(NativeType::String, 0, "abc", 4);
    params.BindTo(*statement);

    const TExpToken& first = *statement->Params[0];
    EXPECT_FALSE(first.IsNull);
    EXPECT_EQ(first.DataType, NativeType::Integer);
    EXPECT_EQ(first.DataSize, 4);
    EXPECT_EQ(IntegerValue(first), 7);
    const TExpToken& second = *statement->Params[1];
    EXPECT_EQ(second.DataType, NativeType::String);
    EXPECT_STREQ(reinterpret_cast<const char*>(second.ValueBuffer.get()), "abc");
    EXPECT_TRUE(statement->Params[2]->IsNull);
    EXPECT_EQ(statement->Params[2]->DataType, 0);
}

TEST(QueryStatement, AFlagByteOfZeroMakesANullWhateverFollows) {
    auto statement = Prepared("DELETE FROM t WHERE a = ?");
    ParamBuffer params;
    const int32_t value = 12;
    // The buffer does hold 12, but the flag decides. The type still comes from the definition,
    // which tells a bound NULL from an unbound marker, whose type stays 0.
    params.Add(NativeType::Integer, 0, &value, 4, false);
    params.BindTo(*statement);
    EXPECT_TRUE(statement->Params[0]->IsNull);
    EXPECT_EQ(statement->Params[0]->DataType, NativeType::Integer);
}

TEST(QueryStatement, AMemoParameterGetsRoomForItsTerminator) {
    auto statement = Prepared("UPDATE t SET m = ?, b = ?");
    TExpToken memo;
    memo.DataType = NativeType::Blob;
    memo.SubType = NativeSubType::Memo;
    memo.SetDataSize(6);
    std::memcpy(memo.ValueBuffer.get(), "hello", 6);
    TExpToken blob;
    blob.DataType = NativeType::Blob;
    blob.SetDataSize(3);
    std::memcpy(blob.ValueBuffer.get(), "xyz", 3);
    uint8_t memoRef[8];
    uint8_t blobRef[8];
    // A BLOB parameter travels as an eight-byte reference, not as its contents. The definitions
    // below therefore have size 8, while the bound tokens must show the sizes of the values behind
    // the references: 6 for the memo with its terminator, 3 for the plain BLOB. The latter has no
    // terminator and is compared by length.
    memo.GetParamData(memoRef);
    blob.GetParamData(blobRef);

    ParamBuffer params;
    params.Add(NativeType::Blob, NativeSubType::Memo, memoRef, 8);
    params.Add(NativeType::Blob, 0, blobRef, 8);
    params.BindTo(*statement);
    const TExpToken& boundMemo = *statement->Params[0];
    EXPECT_EQ(boundMemo.DataSize, 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(boundMemo.ValueBuffer.get()), "hello");
    const TExpToken& boundBlob = *statement->Params[1];
    EXPECT_EQ(boundBlob.DataSize, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(boundBlob.ValueBuffer.get()), 3), "xyz");
}

TEST(QueryStatement, ParameterValuesOutsideTheBufferOrWithUnknownHandlesAreRefused) {
    auto statement = Prepared("DELETE FROM t WHERE a = ?");
    ParamBuffer shortBuffer;
    const int32_t value = 1;
    shortBuffer.Add(NativeType::Integer, 0, &value, 4);
    // The definition at offset 0 needs one flag byte and four value bytes, five in all. With three
    // left the flag can still be read but the value runs past the end, and binding must raise an
    // error rather than read on.
    shortBuffer.bytes.resize(3);
    try {
        shortBuffer.BindTo(*statement);
        ADD_FAILURE() << "a value past the buffer was bound";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_SQLEXEC);
    }

    // A BLOB whose handle names no value, NULL or not.
    for (bool present : {true, false}) {
        // The flag does not excuse a bad reference: with present false the handle is still looked
        // up and refused. The message counts parameters from 1, so Params[0] is parameter 1.
        ParamBuffer blob;
        const uint8_t reference[8] = {0xff, 0xff, 0xff, 0x7f, 0xfe, 0xca, 0xad, 0xde};
        blob.Add(NativeType::Blob, 0, reference, 8, present);
        try {
            blob.BindTo(*statement);
            ADD_FAILURE() << "an unknown BLOB handle was bound";
        } catch (const EQDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), QDB_SQLEXEC);
            EXPECT_EQ(ErrorText(e), "SQL execution error - Invalid BLOB value for parameter 1");
        }
    }
}

TEST(QueryStatement, TheTableNameIsTheTargetOfTheStatement) {
    struct Case {
        const char* text;
        const char* tableName;
        uint8_t kind;
    } cases[] = {
        {"DELETE FROM asiakas a WHERE a.x = 1", "asiakas", skDelete},
        {"INSERT INTO \"tuote.dat\" VALUES (1)", "tuote", skInsert},
        {"UPDATE kanta\\lasku SET a = 1", "lasku", skUpdate},
        {"SELECT a FROM t", "", skSelect},
        {"CREATE TABLE kanta\\uusi (a INTEGER)", "uusi", skCreateTable},
        {"DROP INDEX t.ix", "t", skDropIndex},
        {"START TRANSACTION WITH a", "", skStartTransaction},
    };
    // The name loses its alias, its directory part and its extension: "tuote.dat" gives tuote and
    // kanta\lasku gives lasku. DROP INDEX t.ix yields the table, not the index. A SELECT and START
    // TRANSACTION leave the name empty although tables are named in their text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto statement = Prepared(c.text);
        EXPECT_EQ(statement->TableName, c.tableName);
        EXPECT_EQ(statement->StatementType, c.kind);
    }
}

TEST(QueryStatement, OnlyASelectTakesTheRowLimitAndTheLiveRequest) {
    auto statement = NewStatement();
    statement->RequestLive = false;
    // A limit set before preparing is handed to the tree that PrepareStatement builds; the one set
    // afterwards must reach the tree that already exists. The UPDATE further down keeps -1, the
    // value of a new query, in spite of the 25 on its handle.
    statement->SetMaxNumOfRows(25);
    statement->PrepareStatement("SELECT a FROM t", 1, 1);
    EXPECT_EQ(statement->DataQuery()->MaxNumOfRows, 25);
    EXPECT_FALSE(statement->DataQuery()->RequestLive);
    statement->SetMaxNumOfRows(10);
    EXPECT_EQ(statement->DataQuery()->MaxNumOfRows, 10);

    auto update = NewStatement();
    update->SetMaxNumOfRows(25);
    update->PrepareStatement("UPDATE t SET a = 1", 1, 1);
    EXPECT_EQ(update->DataQuery()->MaxNumOfRows, -1);
    EXPECT_TRUE(update->DataQuery()->RequestLive);
}

TEST(QueryStatement, PositionsCountFromTheStartOfTheStatementInItsScript) {
    // The third statement of a script starts on line 5, column 3.
    const EQDBEngineError e = PrepareError("SELECT a\n  FROM t WHERE", 5, 3);
    EXPECT_EQ(ErrorText(e),
              "SQL parsing error - Missing expression in SELECT SQL statement at line 6, column 15");
    const EQDBEngineError first = PrepareError("SELECT a FROM t x, u x", 5, 3);
    EXPECT_EQ(first.ErrorLine(), 5);
    EXPECT_EQ(first.ErrorColumn(), 17);
}

TEST(QueryStatement, TheStatementTextStopsBeforeTheSemicolon) {
    // Leading blanks and the blank before the semicolon go, while the comment and the line break
    // inside stay. One source table shows that the DELETE after the semicolon was not parsed into
    // this tree.
    auto statement = Prepared("  SELECT a -- all of them\n FROM t ; DELETE FROM t");
    EXPECT_EQ(statement->DataQuery()->StatementText, "SELECT a -- all of them\n FROM t");
    EXPECT_EQ(statement->DataQuery()->SourceTables.size(), 1u);
}

TEST(QueryStatement, ASubSelectBelongsToTheQueryItStandsIn) {
    auto statement = Prepared("SELECT a FROM t UNION SELECT b FROM u WHERE b IN (SELECT c FROM v)");
    TDataQuery& top = *statement->DataQuery();
    ASSERT_EQ(top.MergeQueries.size(), 1u);
    TDataQuery& part = *top.MergeQueries[0];
    EXPECT_TRUE(top.SubQueries.empty());
    ASSERT_EQ(part.SubQueries.size(), 1u);
    TDataQuery& sub = *part.SubQueries[0];
    EXPECT_EQ(sub.ParentQuery, &part);
    EXPECT_EQ(part.ParentQuery, &top);
    EXPECT_TRUE(sub.NestedQuery);
    EXPECT_TRUE(part.NestedQuery);
    // Owner is a void pointer to the services base, and with several bases that address may differ
    // from the query's own. The cast must therefore go through TSqlQueryServices before void, or
    // equal objects could compare unequal.
    EXPECT_EQ(part.WhereTokens->GetArgumentExpToken(1)->Owner,
              static_cast<void*>(static_cast<TSqlQueryServices*>(&sub)));
    // Parsing the inner queries must leave the shared expression parser owned by the outermost one
    // again.
    EXPECT_EQ(statement->ExpressionParser()->TokenOwner,
              static_cast<void*>(static_cast<TSqlQueryServices*>(&top)));
}

TEST(QueryStatement, SubSelectsNestedTooDeeplyAreRefused) {
    std::string text = "SELECT a FROM t WHERE a IN (";
    std::string tail = ")";
    // Forty sub-selects stand inside the outer SELECT, each with its closing bracket in tail. The
    // text is otherwise well formed, so the depth alone causes the refusal. Only part of the
    // message is searched for, as a position follows it.
    for (int i = 0; i < 40; ++i) {
        text += "SELECT a FROM t WHERE a IN (";
        tail += ")";
    }
    const EQDBEngineError e = PrepareError(text + "1" + tail);
    EXPECT_EQ(e.ErrorCode(), QDB_SQLPARSE);
    EXPECT_NE(ErrorText(e).find("Statement nested too deeply in SELECT SQL statement"), std::string::npos);
}

TEST(QueryStatement, AResetHandleIsNotPreparedAgain) {
    auto statement = Prepared("SELECT a FROM t WHERE a = ?");
    // Resetting the directory also empties the handles made from it. The object itself still
    // belongs to the test, so it can be asked again and must refuse with an execution error,
    // having no tree to fill.
    Database().directory->Reset();
    EXPECT_EQ(statement->DataQuery(), nullptr);
    EXPECT_TRUE(statement->Params.empty());
    try {
        statement->PrepareStatement("SELECT a FROM t", 1, 1);
        ADD_FAILURE() << "a reset handle was prepared";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_SQLEXEC);
    }
}

TEST(QueryStatement, PreparingAgainStartsFromAnEmptyTree) {
    auto statement = Prepared("SELECT a FROM t WHERE a = ? AND b = ?");
    // Leftovers of the first statement would show up as three parameters, two source tables and
    // one result field.
    statement->PrepareStatement("DELETE FROM u WHERE c = ?", 1, 1);
    EXPECT_EQ(statement->ParamCount, 1);
    EXPECT_EQ(statement->DataQuery()->SourceTables.size(), 1u);
    EXPECT_TRUE(statement->DataQuery()->ResultFields.empty());
}

// The callback is a plain function pointer and cannot capture anything, so its calls are collected
// here.
std::vector<std::string> ProgressCalls;

bool RecordProgress(uint32_t userData, uint16_t percent) {
    ProgressCalls.push_back(std::to_string(userData) + ":" + std::to_string(percent));
    return true;
}

TEST(QueryStatement, CallbacksReachTheirReceiverUntilSwitchedOff) {
    auto statement = NewStatement();
    statement->SetProgressCallback(1, &RecordProgress);
    statement->DoProgress(10);
    // CheckCallbacks(2) changes the number passed to the callback and leaves the function in
    // place, hence "2:20". After the null function the 30 leaves no entry.
    statement->CheckCallbacks(2);
    statement->DoProgress(20);
    statement->SetProgressCallback(0, nullptr);
    statement->DoProgress(30);
    EXPECT_EQ(ProgressCalls, (std::vector<std::string>{"1:10", "2:20"}));
}

// --- The parse tree's own pieces ------------------------------------------------------------

TEST(ParseTree, ANewQueryHasTheDefaults) {
    auto statement = NewStatement();
    const TDataQuery& q = *statement->DataQuery();
    EXPECT_EQ(q.Top, -1);
    EXPECT_EQ(q.MaxNumOfRows, -1);
    EXPECT_EQ(q.IndexPageSize, 4096);
    EXPECT_EQ(q.BlobBlockSize, 512);
    EXPECT_EQ(q.UserMajorVersion, 1);
    EXPECT_EQ(q.UserMinorVersion, 0);
    EXPECT_EQ(q.LastAutoInc, -1);
    EXPECT_EQ(q.DateFormat, "yyyy-mm-dd");
    EXPECT_EQ(q.TimeFormat, "hh:mm:ss.zzz ampm");
    EXPECT_EQ(q.DecimalSeparator, '.');
    EXPECT_EQ(q.StatementType, skUnknown);
}

TEST(ParseTree, StatementKindsHaveTheirDisplayNames) {
    EXPECT_EQ(TDataQuery::InternalStatementTypeToString(skSelect), "SELECT");
    EXPECT_EQ(TDataQuery::InternalStatementTypeToString(skStartTransaction), "START TRANSACTION");
    EXPECT_EQ(TDataQuery::InternalStatementTypeToString(skRestore), "RESTORE");
    EXPECT_EQ(TDataQuery::InternalStatementTypeToString(0), "UNKNOWN");
    EXPECT_EQ(TDataQuery::InternalStatementTypeToString(23), "UNKNOWN");
}

TEST(ParseTree, AStarNeverBecomesAResultName) {
    auto statement = NewStatement();
    // The source name follows each call, while the result name is filled only when it is still
    // empty and the name is not a star. So "nimi" settles the result name and "muu" changes the
    // source name alone.
    TResultField field(*statement->DataQuery());
    field.SetFieldName("*");
    EXPECT_EQ(field.SourceFieldName, "*");
    EXPECT_EQ(field.ResultName, "");
    field.SetFieldName("nimi");
    EXPECT_EQ(field.ResultName, "nimi");
    field.SetFieldName("muu");
    EXPECT_EQ(field.SourceFieldName, "muu");
    EXPECT_EQ(field.ResultName, "nimi");
}

TEST(ParseTree, AliasListsFindNamesInAnyLetterCase) {
    TSourceAliasStringList list;
    for (const char* name : {"Tuote", "asiakas", "LASKU"}) list.Add(name);
    // Byte order would put LASKU and Tuote before asiakas; this order ignores case. On a miss Find
    // sets index to the place where the name would be inserted: "kassa" falls between asiakas and
    // LASKU, giving 1, and "zzz" goes past the end, giving 3.
    list.Sort();
    EXPECT_EQ(list.Strings, (std::vector<std::string>{"asiakas", "LASKU", "Tuote"}));
    int32_t index = -1;
    EXPECT_TRUE(list.Find("lasku", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("kassa", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("zzz", index));
    EXPECT_EQ(index, 3);
}

TEST(ParseTree, SourceTablesCompareByTheirOrders) {
    auto statement = Prepared("SELECT a FROM t, u");
    const auto& tables = statement->DataQuery()->SourceTables;
    // The output order follows the FROM list. The join orders are still equal after preparing, so
    // they compare as 0.
    EXPECT_EQ(CompareOutputOrders(*tables[0], *tables[1]), -1);
    EXPECT_EQ(CompareOutputOrders(*tables[1], *tables[0]), 1);
    EXPECT_EQ(CompareJoinOrders(*tables[0], *tables[1]), 0);
}

}  // namespace
}  // namespace qdb::sqltest
