// Running INSERT, UPDATE and DELETE over real tables: the compare-and-set update
// of a sequence table, rows changed once across joins, WHERE over indexed and
// unindexed fields inside and outside transactions, parameters of every type.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "../cursor/CursorTestSupport.h"
#include "../cursor/IndexTestSupport.h"
#include "SqlTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// Parameter values by position, laid out as the statement handle reads them.
class ParamValues {
  public:
    void Add(uint8_t type, const void* value, uint16_t size = 0) {
        TFieldDefinition definition = Field(uint16_t(definitions_.size() + 1), "P", type, size);
        definition.Offset = uint16_t(buffer_.size());
        buffer_.resize(buffer_.size() + 1 + definition.PhysicalSize, 0);
        if (value != nullptr) {
            buffer_[definition.Offset] = 1;
            std::memcpy(buffer_.data() + definition.Offset + 1, value, definition.PhysicalSize);
        }
        definitions_.push_back(definition);
    }
    ParamValues& Int(int32_t value) {
        Add(NativeType::Integer, &value);
        return *this;
    }
    ParamValues& Text(const std::string& text) {
        char value[kTextParamSize + 1] = {};
        text.copy(value, kTextParamSize);
        Add(NativeType::String, value, kTextParamSize);
        return *this;
    }
    ParamValues& Date(int32_t days) {
        Add(NativeType::Date, &days);
        return *this;
    }
    ParamValues& Null(uint8_t type) {
        Add(type, nullptr, type == NativeType::String ? 10 : 0);
        return *this;
    }
    TDataCursor* Run(TQueryStatement& statement) {
        pointers_.clear();
        for (auto& d : definitions_) pointers_.push_back(&d);
        return statement.ExecuteStatement(uint16_t(pointers_.size()), pointers_.data(), buffer_);
    }

  private:
    static constexpr uint16_t kTextParamSize = 20;
    std::vector<TFieldDefinition> definitions_;
    std::vector<const TFieldDefinition*> pointers_;
    std::vector<uint8_t> buffer_;
};

class Execution : public ::testing::Test, protected IndexFixture {
  protected:
    Execution() { engine.PopulateLocales(); }

    static std::vector<TFieldDefinition> Fields() {
        return {Field(1, "N", NativeType::Integer), Field(2, "A", NativeType::Integer)};
    }

    // Rows (N, A) = (i, i % modulo); an index on N when indexed.
    void Make(const std::string& name, int32_t rows, bool indexed, int32_t modulo = 7) {
        std::vector<TIndexDefinition> indexes;
        if (indexed) indexes = {TIndexDefinition{}, MakeIndex(Fields(), "ByN", {1}, false)};
        CreateIndexedTable(directory_, name, Fields(), indexes);
        auto cursor = Open(name);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        for (int32_t i = 1; i <= rows; ++i) {
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, i);
            SetInt(*cursor, record.data(), 2, i % modulo);
            cursor->AppendRecord(record.data(), false);
        }
    }

    // N -> A of every row (A null as -1).
    std::map<int32_t, int32_t> Rows(const std::string& name) {
        auto cursor = Open(name);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        std::map<int32_t, int32_t> rows;
        cursor->SetToBegin();
        while (cursor->GetNextRecord(record.data()) == 0) {
            bool isNull = false;
            int32_t a = 0;
            cursor->GetField(2, record.data(), &a, isNull);
            rows[GetInt(*cursor, record.data(), 1)] = isNull ? -1 : a;
        }
        return rows;
    }

    std::unique_ptr<TQueryStatement> Prepare(const std::string& sql) {
        auto statement = std::make_unique<TQueryStatement>(directory_);
        statement->PrepareStatement(sql, 1, 1);
        return statement;
    }

    int32_t Run(const std::string& sql) {
        auto statement = Prepare(sql);
        statement->ExecuteStatement(0, nullptr, {});
        return statement->RowsAffected;
    }

    // An open cursor on a table through a session and directory of its own,
    // as another user of the database would have.
    struct TOtherCursor {
        TOtherCursor(TDataEngine& engine, const std::string& path, const std::string& table)
            : session{engine}, directory{session, "Tests", path}, cursor(directory) {
            cursor.SetTableName(table);
            cursor.OpenCursor();
        }
        TDataSession session;
        TDataDirectory directory;
        TDataCursor cursor;
    };
    std::unique_ptr<TOtherCursor> OtherCursor(const std::string& table) {
        return std::make_unique<TOtherCursor>(engine, dir_.Path() + "/", table);
    }
};

TEST_F(Execution, CompareAndSetUpdateHandsOutEachValueOnce) {
    Make("SEQ", 3, true, 1000);
    auto statement = Prepare("UPDATE SEQ SET A = ? WHERE N = ? AND A = ?");
    // The value 2 moves to 3 once; the same stale expectation then matches nothing.
    ParamValues take;
    take.Int(3).Int(2).Int(2);
    take.Run(*statement);
    EXPECT_EQ(statement->RowsAffected, 1);
    take.Run(*statement);
    EXPECT_EQ(statement->RowsAffected, 0);
    ParamValues next;
    next.Int(4).Int(2).Int(3);
    next.Run(*statement);
    EXPECT_EQ(statement->RowsAffected, 1);
    EXPECT_EQ(Rows("SEQ"), (std::map<int32_t, int32_t>{{1, 1}, {2, 4}, {3, 3}}));
}

TEST_F(Execution, UpdateOverJoinChangesEachRowOnce) {
    Make("T", 4, true);
    Make("U", 12, false, 4);  // every A of U from 0 to 3 three times
    EXPECT_EQ(Run("UPDATE T SET A = A + 100 FROM T INNER JOIN U ON T.N = U.A"), 3);
    EXPECT_EQ(Rows("T"), (std::map<int32_t, int32_t>{{1, 101}, {2, 102}, {3, 103}, {4, 4}}));
}

TEST_F(Execution, UpdateOfTheOrderingColumnChangesEachRowOnce) {
    Make("T", 50, true);
    EXPECT_EQ(Run("UPDATE T SET N = N + 1000 WHERE N > 0"), 50);
    const auto rows = Rows("T");
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows.begin()->first, 1001);
    EXPECT_EQ(rows.rbegin()->first, 1050);
}

TEST_F(Execution, ChangesWithWhereInsideAndOutsideTransactions) {
    struct Case {
        const char* sql;
        int32_t affected;
        size_t rowsLeft;
    };
    const Case cases[] = {
        {"DELETE FROM T WHERE N <= 20", 20, 80},  // indexed
        {"DELETE FROM T WHERE A = 3", 14, 86},    // unindexed
        {"DELETE FROM T WHERE A = 3 COMMIT INTERVAL 1", 14, 86},
        {"UPDATE T SET A = 99 WHERE A = 3 COMMIT INTERVAL 5", 14, 100},
        {"UPDATE T SET A = 99 WHERE N > 90", 10, 100},
        {"DELETE FROM T", 100, 0},
        {"UPDATE T SET A = 1 WHERE N > 1000", 0, 100},
    };
    for (const Case& c : cases) {
        for (bool inTransaction : {false, true}) {
            SCOPED_TRACE(std::string(c.sql) + (inTransaction ? " in a transaction" : ""));
            Make("T", 100, true);
            const auto before = Rows("T");
            if (inTransaction) Run("START TRANSACTION");
            EXPECT_EQ(Run(c.sql), c.affected);
            EXPECT_EQ(Rows("T").size(), c.rowsLeft);
            if (inTransaction) {
                Run("ROLLBACK");
                // Intermediate commits of a COMMIT INTERVAL stay; without one the
                // rollback undoes the whole statement.
                if (std::string(c.sql).find("INTERVAL") == std::string::npos) {
                    EXPECT_EQ(Rows("T"), before);
                }
            }
        }
    }
}

TEST_F(Execution, InsertTakesParametersOfEveryTypeAndNull) {
    const std::vector<TFieldDefinition> fields = {
        Field(1, "I", NativeType::Integer),  Field(2, "S", NativeType::String, 20),
        Field(3, "F", NativeType::Float),    Field(4, "B", NativeType::Boolean),
        Field(5, "L", NativeType::LargeInt), Field(6, "W", NativeType::Word),
        Field(7, "M", NativeType::SmallInt), Field(8, "D", NativeType::Date),
    };
    CreateIndexedTable(directory_, "ALLTYPES", fields, {});
    auto statement = Prepare("INSERT INTO ALLTYPES VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    ParamValues values;
    const int32_t i = 42;
    char s[21] = "Hei maailma";
    const double f = 2.5;
    const uint16_t b = 1;
    const int64_t l = 1LL << 40;
    const uint16_t w = 65000;
    const int16_t m = -7;
    const int32_t d = 738000;
    values.Add(NativeType::Integer, &i);
    values.Add(NativeType::String, s, 20);
    values.Add(NativeType::Float, &f);
    values.Add(NativeType::Boolean, &b);
    values.Add(NativeType::LargeInt, &l);
    values.Add(NativeType::Word, &w);
    values.Add(NativeType::SmallInt, &m);
    values.Add(NativeType::Date, &d);
    values.Run(*statement);
    EXPECT_EQ(statement->RowsAffected, 1);
    ParamValues nulls;
    for (const TFieldDefinition& field : fields) nulls.Null(field.DataType);
    nulls.Run(*statement);

    auto cursor = Open("ALLTYPES");
    std::vector<uint8_t> record(cursor->GetRecordSize());
    cursor->SetToBegin();
    ASSERT_EQ(cursor->GetNextRecord(record.data()), 0);
    EXPECT_EQ(GetInt(*cursor, record.data(), 1), 42);
    EXPECT_EQ(GetText(*cursor, record.data(), 2), "Hei maailma");
    bool isNull = false;
    double fv = 0;
    cursor->GetField(3, record.data(), &fv, isNull);
    EXPECT_EQ(fv, 2.5);
    int64_t lv = 0;
    cursor->GetField(5, record.data(), &lv, isNull);
    EXPECT_EQ(lv, l);
    uint16_t wv = 0;
    cursor->GetField(6, record.data(), &wv, isNull);
    EXPECT_EQ(wv, 65000);
    int16_t mv = 0;
    cursor->GetField(7, record.data(), &mv, isNull);
    EXPECT_EQ(mv, -7);
    int32_t dv = 0;
    cursor->GetField(8, record.data(), &dv, isNull);
    EXPECT_EQ(dv, d);
    ASSERT_EQ(cursor->GetNextRecord(record.data()), 0);
    for (uint16_t no = 1; no <= fields.size(); ++no) {
        cursor->GetField(no, record.data(), nullptr, isNull);
        EXPECT_TRUE(isNull) << "field " << no;
    }
}

// A prepared INSERT run again and again checks its values once for as long as
// the parameters keep their types; a text for a date column is read as a date
// on every run, and a parameter of another type is checked again.
TEST_F(Execution, PreparedInsertChecksEachRunsParameterTypes) {
    CreateIndexedTable(directory_, "DATED",
                       {Field(1, "N", NativeType::Integer), Field(2, "D", NativeType::Date)}, {});
    auto statement = Prepare("INSERT INTO DATED VALUES (?, ?)");
    ParamValues().Int(1).Text("2024-01-31").Run(*statement);
    ParamValues().Int(2).Text("2024-02-01").Run(*statement);
    auto cursor = Open("DATED");
    std::vector<uint8_t> record(cursor->GetRecordSize());
    cursor->SetToBegin();
    ASSERT_EQ(cursor->GetNextRecord(record.data()), 0);
    int32_t first = 0;
    bool isNull = false;
    cursor->GetField(2, record.data(), &first, isNull);
    cursor.reset();
    ParamValues().Int(3).Date(first + 10).Run(*statement);
    ParamValues().Int(4).Date(first + 11).Run(*statement);
    ParamValues().Int(5).Text("2024-01-31").Run(*statement);
    ParamValues().Int(6).Null(NativeType::Date).Run(*statement);
    struct Case {
        const char* name;
        ParamValues values;
    };
    Case refused[] = {{"a text for the integer", ParamValues().Text("abc").Date(first)},
                      {"a text that is no date", ParamValues().Int(7).Text("ei päivä")}};
    for (Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.values.Run(*statement), EQDBEngineError);
    }
    ParamValues().Int(8).Date(first + 1).Run(*statement);

    const std::map<int32_t, int32_t> expected = {{1, first}, {2, first + 1}, {3, first + 10}, {4, first + 11},
                                                 {5, first}, {6, -1},        {8, first + 1}};
    EXPECT_EQ(Rows("DATED"), expected);
}

// Every run of a prepared INSERT writes that run's values, whether its values
// are parameters, constants or expressions over parameters, and a NULL
// parameter between values is NULL in its row alone.
TEST_F(Execution, PreparedInsertWritesEachRunsValues) {
    struct Step {
        int32_t n;
        bool nullValue;
        int32_t value;
    };
    struct Case {
        const char* sql;
        bool valueIsParameter;
        std::vector<Step> runs;
        std::map<int32_t, int32_t> expected;
    };
    const Case cases[] = {
        {"INSERT INTO T VALUES (?, 10)", false, {{1, false, 0}, {2, false, 0}}, {{1, 10}, {2, 10}}},
        {"INSERT INTO T VALUES (?, ?)",
         true,
         {{1, true, 0}, {2, false, 7}, {3, true, 0}, {4, false, 8}},
         {{1, -1}, {2, 7}, {3, -1}, {4, 8}}},
        {"INSERT INTO T VALUES (?, ? + 1)",
         true,
         {{1, false, 1}, {2, false, 5}, {3, true, 0}, {4, false, 9}},
         {{1, 2}, {2, 6}, {3, -1}, {4, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        CreateIndexedTable(directory_, "T", Fields(), {});
        {
            auto statement = Prepare(c.sql);
            for (const Step& run : c.runs) {
                ParamValues values;
                values.Int(run.n);
                if (c.valueIsParameter) {
                    if (run.nullValue)
                        values.Null(NativeType::Integer);
                    else
                        values.Int(run.value);
                }
                values.Run(*statement);
            }
        }
        EXPECT_EQ(Rows("T"), c.expected);
        Run("DROP TABLE T");
    }
}

// One value of a run: the parameter's type and bytes, no bytes for a null.
struct TRunValue {
    uint8_t type;
    std::vector<uint8_t> bytes;
};
template <typename T>
std::vector<uint8_t> BytesOf(T value) {
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}
template <typename T>
TRunValue ValueOf(uint8_t type, T value) {
    return {type, BytesOf(value)};
}
std::vector<uint8_t> StoredBoolean(uint16_t value) {
    std::vector<uint8_t> bytes(2);
    PutBooleanValue(bytes.data(), value);
    return bytes;
}

// Each run of a prepared INSERT of parameters and constants stores that run's
// values of every fixed-size type, and its nulls, in its own row alone; a
// parameter whose type changes between runs is converted on that run and
// taken as it is again on the next.
TEST_F(Execution, PreparedInsertStoresEachRunsValuesOfEveryFixedType) {
    using namespace NativeType;
    const std::vector<TFieldDefinition> fields = {
        Field(1, "N", Integer),
        Field(2, "I", Integer),
        Field(3, "M", SmallInt),
        Field(4, "W", Word),
        Field(5, "L", LargeInt),
        Field(6, "F", Float),
        Field(7, "C", Float, 0, NativeSubType::Money),
        Field(8, "D", Date),
        Field(9, "T", Time),
        Field(10, "S", Timestamp),
        Field(11, "B", Boolean),
        Field(12, "K", Integer),
        Field(13, "X", Float),
    };
    CreateIndexedTable(directory_, "FIXED", fields, {});
    auto statement = Prepare("INSERT INTO FIXED VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 7, 2.5)");
    struct Run {
        std::vector<TRunValue> values;             // I .. B
        std::vector<std::vector<uint8_t>> stored;  // I .. B as stored, empty for null
    };
    auto own = [](int32_t i, int16_t m, uint16_t w, int64_t l, double f, double c, int32_t d, int32_t t,
                  double s, uint16_t b) {
        return Run{{ValueOf(Integer, i), ValueOf(SmallInt, m), ValueOf(Word, w), ValueOf(LargeInt, l),
                    ValueOf(Float, f), ValueOf(Float, c), ValueOf(Date, d), ValueOf(Time, t),
                    ValueOf(Timestamp, s), ValueOf(Boolean, b)},
                   {BytesOf(i), BytesOf(m), BytesOf(w), BytesOf(l), BytesOf(f), BytesOf(c), BytesOf(d),
                    BytesOf(t), BytesOf(s), StoredBoolean(b)}};
    };
    Run nulls;
    for (uint8_t type : {Integer, SmallInt, Word, LargeInt, Float, Float, Date, Time, Timestamp, Boolean}) {
        nulls.values.push_back({type, {}});
        nulls.stored.emplace_back();
    }
    // Integers for the small, large and float columns, a small integer for the integer.
    const Run retyped{{ValueOf(SmallInt, int16_t(-3)), ValueOf(Integer, 12), ValueOf(Integer, 65000),
                       ValueOf(Integer, -5), ValueOf(Integer, 3), ValueOf(Integer, 4), ValueOf(Date, 738001),
                       ValueOf(Time, 1000), ValueOf(Timestamp, 2.0), ValueOf(Boolean, uint16_t(0))},
                      {BytesOf(int32_t(-3)), BytesOf(int16_t(12)), BytesOf(uint16_t(65000)),
                       BytesOf(int64_t(-5)), BytesOf(3.0), BytesOf(4.0), BytesOf(int32_t(738001)),
                       BytesOf(int32_t(1000)), BytesOf(2.0), StoredBoolean(0)}};
    const std::vector<Run> runs = {
        own(42, -7, 65535, 1LL << 40, 2.25, 19.95, 738000, 3600000, 6.5e13, 1),
        nulls,
        own(-1, 32767, 0, -(1LL << 50), -0.5, 0.01, 1, 0, 1.0, 0),
        retyped,
        own(7, -32768, 1, 9, 1e300, -19.95, 738002, 86399999, 6.6e13, 1),
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        ParamValues values;
        values.Int(int32_t(r + 1));
        for (const TRunValue& value : runs[r].values)
            values.Add(value.type, value.bytes.empty() ? nullptr : value.bytes.data());
        values.Run(*statement);
    }

    auto cursor = Open("FIXED");
    std::vector<uint8_t> record(cursor->GetRecordSize());
    cursor->SetToBegin();
    for (size_t r = 0; r < runs.size(); ++r) {
        SCOPED_TRACE("run " + std::to_string(r + 1));
        ASSERT_EQ(cursor->GetNextRecord(record.data()), 0);
        EXPECT_EQ(GetInt(*cursor, record.data(), 1), int32_t(r + 1));
        for (uint16_t no = 2; no <= 11; ++no) {
            const std::vector<uint8_t>& expected = runs[r].stored[no - 2u];
            std::vector<uint8_t> value(8, 0);
            bool isNull = false;
            cursor->GetField(no, record.data(), value.data(), isNull);
            EXPECT_EQ(isNull, expected.empty()) << "field " << no;
            if (!expected.empty()) {
                value.resize(expected.size());
                EXPECT_EQ(value, expected) << "field " << no;
            }
        }
        EXPECT_EQ(GetInt(*cursor, record.data(), 12), 7);
        double x = 0;
        bool isNull = true;
        cursor->GetField(13, record.data(), &x, isNull);
        EXPECT_FALSE(isNull);
        EXPECT_EQ(x, 2.5);
    }
    EXPECT_NE(cursor->GetNextRecord(record.data()), 0);
}

// A value that needs a conversion its column cannot take is refused on its
// run as it always was, also after runs that stored values of the column's
// own type, and the runs after it store their values again.
TEST_F(Execution, PreparedInsertRefusesValuesItCannotConvert) {
    CreateIndexedTable(directory_, "SMALL",
                       {Field(1, "N", NativeType::Integer), Field(2, "M", NativeType::SmallInt)}, {});
    auto statement = Prepare("INSERT INTO SMALL VALUES (?, ?)");
    const int16_t small = 5;
    ParamValues first;
    first.Int(1).Add(NativeType::SmallInt, &small);
    first.Run(*statement);
    struct Case {
        const char* name;
        ParamValues values;
    };
    Case refused[] = {{"a text for the integer", ParamValues().Text("abc").Int(2)},
                      {"a text for the small integer", ParamValues().Int(3).Text("ei luku")}};
    for (Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.values.Run(*statement), EQDBEngineError);
    }
    ParamValues last;
    last.Int(4).Add(NativeType::SmallInt, &small);
    last.Run(*statement);
    const std::map<int32_t, int32_t> expected = {{1, 5}, {4, 5}};
    EXPECT_EQ(Rows("SMALL"), expected);
}

// A prepared INSERT places its values where its table's fields were when it
// first ran: while it is prepared, neither this session nor another session
// or process may change the table's fields, while the rows another process
// adds between its runs are kept beside its own whole rows.
TEST_F(Execution, PreparedInsertKeepsItsTableFromBeingRestructured) {
    CreateIndexedTable(directory_, "U", Fields(), {});
    auto statement = Prepare("INSERT INTO U VALUES (?, ?)");
    ParamValues().Int(1).Int(1).Run(*statement);
    EXPECT_THROW(Run("ALTER TABLE U ADD Z INTEGER AT 1"), EQDBEngineError);
    {
        TDataSession session{engine};
        TDataDirectory directory{session, "Tests", dir_.Path() + "/"};
        TQueryStatement other(directory);
        other.PrepareStatement("ALTER TABLE U DROP A", 1, 1);
        EXPECT_THROW(other.ExecuteStatement(0, nullptr, {}), EQDBEngineError);
    }
    EXPECT_EQ(sqltest::RunSqlInOtherProcess(dir_.Path() + "/", {"ALTER TABLE U ADD Z INTEGER AT 1"}), 1);
    ParamValues().Int(2).Null(NativeType::Integer).Run(*statement);
    EXPECT_EQ(sqltest::RunSqlInOtherProcess(dir_.Path() + "/", {"INSERT INTO U VALUES (10, 20)"}), 0);
    ParamValues().Int(3).Int(3).Run(*statement);
    statement.reset();
    const std::map<int32_t, int32_t> expected = {{1, 1}, {2, -1}, {3, 3}, {10, 20}};
    EXPECT_EQ(Rows("U"), expected);
}

// What another session writes between two runs of a prepared INSERT is seen
// by the next run: the keys it added are taken, the slot it freed is used
// once, and every row of both sessions is in the table.
TEST_F(Execution, PreparedInsertSeesAnotherSessionsChangesBetweenRuns) {
    const std::vector<TFieldDefinition> fields = Fields();
    CreateIndexedTable(directory_, "U", fields,
                       {MakeIndex(fields, "", {1}, true), MakeIndex(fields, "ByA", {2}, false)});
    auto statement = Prepare("INSERT INTO U VALUES (?, ?)");
    auto other = OtherCursor("U");
    TDataCursor& writer = other->cursor;
    std::vector<uint8_t> record(writer.GetRecordSize());
    auto otherAppends = [&](int32_t n) {
        writer.Rules().InitRecord(record.data());
        SetInt(writer, record.data(), 1, n);
        SetInt(writer, record.data(), 2, n);
        writer.AppendRecord(record.data(), false);
    };
    auto otherDeletes = [&](int32_t n) {
        writer.SetToBegin();
        while (writer.GetNextRecord(record.data()) == 0)
            if (GetInt(writer, record.data(), 1) == n) return writer.DeleteRecord(record.data(), false);
        FAIL() << "no row " << n;
    };
    for (int32_t n = 1; n <= 3; ++n) ParamValues().Int(n).Int(n).Run(*statement);
    otherAppends(4);
    EXPECT_THROW(ParamValues().Int(4).Int(0).Run(*statement), EQDBEngineError);
    ParamValues().Int(5).Int(5).Run(*statement);
    otherDeletes(2);
    otherAppends(6);
    for (int32_t n : {7, 8}) ParamValues().Int(n).Int(n).Run(*statement);
    EXPECT_THROW(ParamValues().Int(6).Int(0).Run(*statement), EQDBEngineError);
    writer.CloseCursor();
    const std::map<int32_t, int32_t> expected = {{1, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}};
    EXPECT_EQ(Rows("U"), expected);
}

// A transaction that grew a table's cache past its size fits it back at its
// end while the table stays open: in use by a cursor, or kept open.
TEST_F(Execution, TransactionEndFitsTheCacheOfATableThatStaysOpen) {
    engine.MaxTableDataBufferCount = 16;
    for (const bool keptOpen : {false, true}) {
        SCOPED_TRACE(keptOpen ? "kept open" : "in use");
        const std::string name = keptOpen ? "KEPT" : "USED";
        Make(name, 0, true);
        directory_.KeepTablesOpen = keptOpen;
        auto reader = Open(name);
        TDataTable& table = *reader->GetDataTable();
        const int32_t capacity = DataFileOf(*reader).BufferCapacity();
        if (keptOpen) reader.reset();
        Run("START TRANSACTION");
        {
            auto statement = Prepare("INSERT INTO " + name + " VALUES (?, ?)");
            for (int32_t n = 1; n <= 4 * capacity; ++n) ParamValues().Int(n).Int(n).Run(*statement);
        }
        EXPECT_GT(table.DataFile().CachedBufferCount(), capacity);
        Run("COMMIT");
        EXPECT_LE(table.DataFile().CachedBufferCount(), capacity);
        EXPECT_EQ(Rows(name).size(), size_t(4 * capacity));
        reader.reset();
        directory_.KeepTablesOpen = false;
    }
}

TEST_F(Execution, ColumnAndValueCountsMustMatch) {
    Make("T", 1, false);
    const char* texts[] = {"INSERT INTO T (N) VALUES (1, 2)", "INSERT INTO T (N, A) VALUES (1)",
                           "UPDATE T SET Q = 1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto statement = Prepare(text);
        EXPECT_THROW(statement->ExecuteStatement(0, nullptr, {}), EQDBEngineError);
    }
    EXPECT_EQ(Run("INSERT INTO T (A, N) VALUES (5, 77)"), 1);
    EXPECT_EQ(Rows("T").at(77), 5);
}

// A statement changing many rows holds the table lock instead of a lock per
// row, but only while nobody holds a record lock: a row another session is
// editing still refuses the change, and afterwards the table is free again.
TEST_F(Execution, RowChangesKeepToOthersRecordLocksAndLeaveTheTableFree) {
    Make("T", 20, true);
    session.SetLockRetries(0);
    session.SetLockWait(0);
    TDataSession otherSession{engine};
    otherSession.SetLockRetries(0);
    otherSession.SetLockWait(0);
    TDataDirectory other{otherSession, "Tests", dir_.Path() + "/"};
    TDataCursor editor(other);
    editor.SetTableName("T");
    editor.OpenCursor();
    std::vector<uint8_t> record(editor.GetRecordSize());
    editor.SetToBegin();
    for (int i = 0; i < 5; ++i) ASSERT_EQ(editor.GetNextRecord(record.data()), 0);
    ASSERT_EQ(GetInt(editor, record.data(), 1), 5);
    const int32_t fifth = editor.GetCurrentPhysicalRecord();
    editor.Locks().LockRecord(fifth);

    EXPECT_ANY_THROW(Run("DELETE FROM T WHERE N >= 5"));
    EXPECT_ANY_THROW(Run("UPDATE T SET A = 77 WHERE N <= 10"));
    EXPECT_EQ(Rows("T").size(), 20u);
    EXPECT_EQ(Run("DELETE FROM T WHERE N <= 3"), 3);
    EXPECT_EQ(Run("UPDATE T SET A = 50 WHERE N >= 6"), 15);
    editor.Locks().UnlockRecord(fifth);

    EXPECT_EQ(Run("UPDATE T SET A = 60 WHERE N > 10"), 10);
    EXPECT_EQ(Run("DELETE FROM T WHERE N > 18"), 2);
    const auto rows = Rows("T");
    EXPECT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.at(5), 5);
    EXPECT_EQ(rows.at(6), 50);
    EXPECT_EQ(rows.at(11), 60);
    // Nothing of the statements' locks is left behind.
    EXPECT_NO_THROW(editor.Locks().LockRecord(fifth));
    editor.Locks().UnlockRecord(fifth);
    EXPECT_NO_THROW(editor.Locks().LockTable());
    editor.Locks().UnlockTable();
    editor.CloseCursor();
}

// A SELECT inside a transaction reads the rows the transaction appended,
// which are still only in the cache: the read-ahead that runs past the end
// of the file finds them there. A small table and a larger one, one row and
// many rows appended.
TEST_F(Execution, SelectsInsideATransactionReadTheRowsItAppended) {
    struct Case {
        const char* select;
        int32_t expected;  // -1: every row
    };
    const Case selects[] = {
        {"SELECT N FROM T", -1},
        {"SELECT N FROM T WHERE N > 10000", -2},
        {"SELECT A, COUNT(*) FROM T GROUP BY A", 7},
        {"SELECT N, A FROM T ORDER BY A DESC, N TOP 5", 5},
        {"SELECT COUNT(*) FROM T WHERE A = 3", 1},
    };
    for (const int32_t loaded : {200, 3000}) {
        for (const int32_t appended : {1, 9, 150}) {
            Make("T", loaded, false);
            Run("START TRANSACTION");
            for (int32_t i = 1; i <= appended; ++i)
                Run("INSERT INTO T VALUES (" + std::to_string(10000 + i) + ", " + std::to_string(i % 7) +
                    ")");
            for (const Case& c : selects) {
                SCOPED_TRACE(std::string(c.select) + " after " + std::to_string(appended) + " appended to " +
                             std::to_string(loaded));
                const int32_t expected = c.expected == -1   ? loaded + appended
                                         : c.expected == -2 ? appended
                                                            : c.expected;
                EXPECT_EQ(Run(c.select), expected);
            }
            Run("ROLLBACK");
            EXPECT_EQ(Rows("T").size(), size_t(loaded));
        }
    }
}

// A DELETE finds every row it deletes before it deletes the first. It still
// sees what its transaction changed before it, also past the cache; one that
// fails part way takes back its deletes, and the caller's rollback the rest.
TEST_F(Execution, DeleteSeesItsTransactionsChangesAndFailsWhole) {
    Make("T", 5000, false);
    std::map<int32_t, int32_t> expected = Rows("T");
    Run("START TRANSACTION");
    EXPECT_EQ(Run("UPDATE T SET A = 99 WHERE N <= 3 OR N = 4500"), 4);
    EXPECT_EQ(Run("INSERT INTO T SELECT N + 10000, 99 FROM T WHERE N <= 5"), 5);
    EXPECT_EQ(Run("DELETE FROM T WHERE A = 99"), 9);
    Run("COMMIT");
    for (int32_t n : {1, 2, 3, 4500}) expected.erase(n);
    EXPECT_EQ(Rows("T"), expected);

    session.SetLockRetries(0);
    session.SetLockWait(0);
    auto other = OtherCursor("T");
    TDataCursor& editor = other->cursor;
    std::vector<uint8_t> record(editor.GetRecordSize());
    editor.SetToBegin();
    int32_t locked = 0;
    while (editor.GetNextRecord(record.data()) == 0)
        if (GetInt(editor, record.data(), 1) == 3000) locked = editor.GetCurrentPhysicalRecord();
    ASSERT_NE(locked, 0);
    editor.Locks().LockRecord(locked);
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "own transaction");
        if (inTransaction) Run("START TRANSACTION");
        EXPECT_THROW(Run("DELETE FROM T WHERE N >= 2000 AND A < 50"), EQDBEngineError);
        if (inTransaction) Run("ROLLBACK");
        EXPECT_EQ(Rows("T"), expected);
    }
    editor.Locks().UnlockRecord(locked);
    editor.CloseCursor();
}

// A DELETE takes its rows out in runs: the keys of a run leave each index in
// key order, many to a leaf, leaves emptying on the way. Whether the
// transaction keeps them or takes them back, every index stays whole, with
// one key for each live row; small pages give many leaves.
TEST_F(Execution, DeletedRunsLeaveEveryIndexWhole) {
    const std::vector<TFieldDefinition> fields = Fields();
    CreateIndexedTable(directory_, "T", fields,
                       {MakeIndex(fields, "Primary", {1}, true), MakeIndex(fields, "ByA", {2}, false),
                        MakeIndex(fields, "ByAN", {2, 1}, true)},
                       512);
    {
        auto cursor = Open("T");
        std::vector<uint8_t> record(cursor->GetRecordSize());
        for (int32_t i = 1; i <= 3000; ++i) {
            // Keys falling from slot to slot, then in an order of their own.
            const int32_t n = i <= 1000 ? 4001 - i : (i * 1237) % 3001;
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, n);
            SetInt(*cursor, record.data(), 2, n % 7);
            cursor->AppendRecord(record.data(), false);
        }
    }
    const std::map<int32_t, int32_t> all = Rows("T");
    struct Case {
        const char* where;
        bool (*deleted)(int32_t n, int32_t a);
    };
    const Case cases[] = {
        {"1 = 0", [](int32_t, int32_t) { return false; }},
        {"A = 3", [](int32_t, int32_t a) { return a == 3; }},
        {"N BETWEEN 500 AND 2200", [](int32_t n, int32_t) { return n >= 500 && n <= 2200; }},
        {"N > 2900 OR A = 0", [](int32_t n, int32_t a) { return n > 2900 || a == 0; }},
        {"1 = 1", [](int32_t, int32_t) { return true; }},
    };
    auto consistent = [&] {
        auto cursor = Open("T");
        return CheckTableConsistent(*cursor);
    };
    std::map<int32_t, int32_t> expected = all;
    bool interval = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Run("START TRANSACTION");
        const int32_t undone = Run(std::string("DELETE FROM T WHERE ") + c.where);
        Run("ROLLBACK");
        EXPECT_EQ(Rows("T"), expected);
        EXPECT_EQ(consistent(), "");
        int32_t found = 0;
        for (const auto& [n, a] : expected) found += c.deleted(n, a) ? 1 : 0;
        EXPECT_EQ(undone, found);
        // Commits part way end runs early.
        interval = !interval;
        const int32_t affected =
            Run(std::string("DELETE FROM T WHERE ") + c.where + (interval ? " COMMIT INTERVAL 37" : ""));
        int32_t matching = 0;
        for (auto it = expected.begin(); it != expected.end();) {
            if (c.deleted(it->first, it->second)) {
                ++matching;
                it = expected.erase(it);
            } else {
                ++it;
            }
        }
        EXPECT_EQ(affected, matching);
        EXPECT_EQ(Rows("T"), expected);
        EXPECT_EQ(consistent(), "");
    }
}

// A DELETE deletes the rows it found, and only those: a matching row that
// another session adds while the statement runs waits for the statement's
// transaction and stays; a change committed before the statement is what it
// sees.
struct TIntrusion {
    TDataCursor* cursor = nullptr;
    int32_t n = 0;
    std::thread thread;
};
TIntrusion* g_intrusion = nullptr;
bool AddAMatchingRowMeanwhile(uint32_t, uint16_t, bool&) {
    TIntrusion& intrusion = *g_intrusion;
    if (intrusion.thread.joinable()) return true;
    intrusion.thread = std::thread([&intrusion] {
        std::vector<uint8_t> record(intrusion.cursor->GetRecordSize());
        intrusion.cursor->Rules().InitRecord(record.data());
        SetInt(*intrusion.cursor, record.data(), 1, intrusion.n);
        SetInt(*intrusion.cursor, record.data(), 2, 2);
        intrusion.cursor->AppendRecord(record.data(), false);
    });
    return true;
}

TEST_F(Execution, ADeleteDeletesOnlyTheRowsItFound) {
    Make("T", 2000, true, 3);
    auto other = OtherCursor("T");
    TDataCursor& intruder = other->cursor;
    // Committed before the statement: row 1 (A 1) now matches.
    std::vector<uint8_t> record(intruder.GetRecordSize());
    intruder.SetToBegin();
    ASSERT_EQ(intruder.GetNextRecord(record.data()), 0);
    SetInt(intruder, record.data(), 2, 2);
    intruder.ModifyRecord(record.data(), true, false);

    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "own transaction");
        std::map<int32_t, int32_t> expected = Rows("T");
        int32_t matching = 0;
        for (auto it = expected.begin(); it != expected.end();) {
            if (it->second == 2) {
                ++matching;
                it = expected.erase(it);
            } else {
                ++it;
            }
        }
        TIntrusion intrusion;
        intrusion.cursor = &intruder;
        intrusion.n = inTransaction ? 5002 : 5001;
        expected[intrusion.n] = 2;
        g_intrusion = &intrusion;
        if (inTransaction) Run("START TRANSACTION");
        auto statement = Prepare("DELETE FROM T WHERE A = 2");
        statement->SetAbortProgressCallback(0, AddAMatchingRowMeanwhile);
        statement->ExecuteStatement(0, nullptr, {});
        if (inTransaction) Run("COMMIT");
        ASSERT_TRUE(intrusion.thread.joinable());
        intrusion.thread.join();
        g_intrusion = nullptr;
        EXPECT_EQ(statement->RowsAffected, matching);
        EXPECT_EQ(Rows("T"), expected);
        // Rows that match again for the second round.
        Run("UPDATE T SET A = 2 WHERE A = 0");
    }
    intruder.CloseCursor();
    auto cursor = Open("T");
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

TEST_F(Execution, PlanTellsRowsAffected) {
    Make("T", 10, true);
    auto statement = Prepare("UPDATE T SET A = 0 WHERE N < 4");
    statement->GeneratePlan = true;
    statement->ExecuteStatement(0, nullptr, {});
    std::string plan;
    for (const auto& line : statement->PlanLines) plan += line + "\n";
    EXPECT_NE(plan.find("SQL statement (Executed with 4.29 Build 4)"), std::string::npos) << plan;
    EXPECT_NE(plan.find(">>>>> 3 rows affected in "), std::string::npos) << plan;
}

}  // namespace

namespace {

TEST_F(Execution, InsertSelectCopiesTheChosenRowsAndRollbackUndoesIt) {
    struct Case {
        const char* sql;
        int32_t affected;
    };
    const Case cases[] = {
        {"INSERT INTO C SELECT * FROM T WHERE N <= 10", 10},                 // indexed
        {"INSERT INTO C (A, N) SELECT A, N + 1000 FROM T WHERE A = 3", 14},  // unindexed
        {"INSERT INTO C SELECT N, A * 2 FROM T", 100},
        {"INSERT INTO C SELECT N, A FROM T WHERE N > 1000", 0},
    };
    for (const Case& c : cases) {
        for (bool inTransaction : {false, true}) {
            SCOPED_TRACE(std::string(c.sql) + (inTransaction ? " in a transaction" : ""));
            Make("T", 100, true);
            Make("C", 0, false);
            if (inTransaction) Run("START TRANSACTION");
            EXPECT_EQ(Run(c.sql), c.affected);
            EXPECT_EQ(Rows("C").size(), size_t(c.affected));
            if (inTransaction) {
                Run("ROLLBACK");
                EXPECT_TRUE(Rows("C").empty());
            }
        }
    }
    Make("T", 5, true);
    Make("C", 0, false);
    Run("INSERT INTO C SELECT N, A * 2 FROM T WHERE N = 3");
    EXPECT_EQ(Rows("C"), (std::map<int32_t, int32_t>{{3, 6}}));
    // Reading from the target itself sees only the rows that were there.
    EXPECT_EQ(Run("INSERT INTO T SELECT N + 10, A FROM T"), 5);
    EXPECT_EQ(Rows("T").size(), 10u);
}

}  // namespace

namespace {

// Stops the statement at the first progress report that reaches the percent.
int g_stopAt = 0;
bool StopAt(uint32_t, uint16_t percent, bool& abort) {
    if (percent >= g_stopAt) abort = true;
    return true;
}

TEST_F(Execution, AnAbortRollsBackAllButTheCommittedIntervals) {
    for (const bool interval : {false, true}) {
        SCOPED_TRACE(interval ? "COMMIT INTERVAL 1" : "own transaction");
        Make("T", 100, true);
        auto statement = Prepare(interval ? "DELETE FROM T COMMIT INTERVAL 1" : "DELETE FROM T");
        g_stopAt = 50;
        statement->SetAbortProgressCallback(0, StopAt);
        bool aborted = false;
        statement->ExecuteStatement(0, nullptr, {}, &aborted);
        EXPECT_TRUE(aborted);
        const size_t left = Rows("T").size();
        if (interval) {
            EXPECT_LT(left, 100u);
            EXPECT_EQ(size_t(statement->RowsAffected), 100u - left);
        } else {
            EXPECT_EQ(left, 100u);
            EXPECT_EQ(statement->RowsAffected, 0);
        }
    }
}

}  // namespace

namespace {

TEST_F(Execution, MemoColumnsTakeTextsWithoutTheTerminatorAndNullEmptiesThem) {
    const std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer),
                                                  Field(2, "M", NativeType::Blob, 0, NativeSubType::Memo)};
    CreateIndexedTable(directory_, "MEMOS", fields, {});
    EXPECT_EQ(Run("INSERT INTO MEMOS VALUES (1, 'Hyvää päivää')"), 1);
    auto size = [&] {
        auto cursor = Open("MEMOS");
        std::vector<uint8_t> record(cursor->GetRecordSize());
        cursor->SetToBegin();
        EXPECT_EQ(cursor->GetNextRecord(record.data()), 0);
        const int32_t bytes = cursor->Blobs().OpenBlob(2, record.data(), false, false, false, kBlobOpenRead);
        cursor->Blobs().FreeBlob(2, record.data(), false);
        return bytes;
    };
    EXPECT_EQ(size(), 17);  // the UTF-8 bytes as given
    EXPECT_EQ(Run("UPDATE MEMOS SET M = M + '!' WHERE N = 1"), 1);
    EXPECT_EQ(size(), 18);
    EXPECT_EQ(Run("UPDATE MEMOS SET M = NULL"), 1);
    EXPECT_EQ(size(), 0);
    // A DELETE's condition reads the texts of the rows it passes.
    EXPECT_EQ(Run("INSERT INTO MEMOS VALUES (2, 'Hyvää yötä')"), 1);
    EXPECT_EQ(Run("INSERT INTO MEMOS VALUES (3, 'Huomenta')"), 1);
    EXPECT_EQ(Run("DELETE FROM MEMOS WHERE M LIKE 'Hyv%'"), 1);
    EXPECT_EQ(Run("DELETE FROM MEMOS WHERE N = 1 OR M = 'Huomenta'"), 2);
}

}  // namespace

namespace {

// The outcome of an UPDATE over every row of a table and of reading it back
// afterwards: the rows changed and the rows then, or the engine's error.
struct Outcome {
    int32_t changed = 0;
    std::map<int32_t, int32_t> rows;
    uint16_t error = 0;
    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& o) {
        out << "error " << o.error << ", changed " << o.changed << ", rows";
        for (const auto& [n, a] : o.rows) out << " " << n << ":" << a;
        return out;
    }
};

// A table this process had open before another process changes it is seen
// as one it never had open: both tables go through the same change in the
// other process, and the statements here find the same rows, or fail with
// the same error, in either.
TEST_F(Execution, ATableOpenedBeforeAnotherProcessChangedItIsSeenAsOneNeverOpened) {
    struct Case {
        const char* what;
        std::vector<std::string> change;  // "%" stands for the table's name
        std::map<int32_t, int32_t> rows;  // after the UPDATE here adds 1 to A
        bool fails = false;
    };
    const std::vector<Case> cases = {
        {"updates a row", {"UPDATE % SET A = 70 WHERE N = 1"}, {{1, 71}, {2, 3}, {3, 4}}},
        {"adds a row", {"INSERT INTO % VALUES (4, 40)"}, {{1, 2}, {2, 3}, {3, 4}, {4, 41}}},
        {"deletes a row", {"DELETE FROM % WHERE N = 2"}, {{1, 2}, {3, 4}}},
        {"empties it", {"EMPTY TABLE %"}, {}},
        {"puts a field before A", {"ALTER TABLE % ADD Z INTEGER AT 2"}, {{1, -1}, {2, -1}, {3, -1}}},
        {"optimizes it", {"OPTIMIZE TABLE % NOBACKUP"}, {{1, 2}, {2, 3}, {3, 4}}},
        {"repairs it", {"REPAIR TABLE % FORCEINDEXREBUILD"}, {{1, 2}, {2, 3}, {3, 4}}},
        {"makes it anew",
         {"DROP TABLE %", "CREATE TABLE % (N INTEGER, A INTEGER)", "INSERT INTO % VALUES (9, 90)"},
         {{9, 91}}},
        {"drops it", {"DROP TABLE %"}, {}, true},
    };
    const std::string path = dir_.Path() + "/";
    auto named = [](const std::string& sql, const std::string& table) {
        std::string text = sql;
        for (size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 1, table);
        return text;
    };
    auto inOtherProcess = [&](const std::vector<std::string>& statements, const std::string& table) {
        std::vector<std::string> texts;
        for (const std::string& sql : statements) texts.push_back(named(sql, table));
        int code = 0;
        for (const std::string& text : texts) {
            code = sqltest::RunSqlInOtherProcess(path, {text.c_str()});
            if (code != 0) break;
        }
        return code;
    };
    auto outcome = [&](const std::string& table) {
        Outcome result;
        try {
            result.changed = Run("UPDATE " + table + " SET A = A + 1 WHERE N > 0");
            // A changed structure puts Z second: N alone is counted on then.
            result.rows = Rows(table);
        } catch (const EQDBEngineError& e) {
            result.error = e.ErrorCode();
        }
        return result;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string opened = "KEPT" + std::to_string(n);
        const std::string fresh = "FRESH" + std::to_string(n++);
        for (const std::string& table : {opened, fresh}) {
            ASSERT_EQ(inOtherProcess({"CREATE TABLE % (N INTEGER, A INTEGER, PRIMARY KEY (N))",
                                      "INSERT INTO % VALUES (1, 1)", "INSERT INTO % VALUES (2, 2)",
                                      "INSERT INTO % VALUES (3, 3)"},
                                     table),
                      0);
        }
        // Read and written here, then closed: only this one was ever open here.
        EXPECT_EQ(Run("UPDATE " + opened + " SET A = A WHERE N > 0"), 3);
        EXPECT_EQ(Rows(opened).size(), 3u);
        for (const std::string& table : {opened, fresh}) ASSERT_EQ(inOtherProcess(c.change, table), 0);
        const Outcome seen = outcome(opened);
        EXPECT_EQ(seen, outcome(fresh));
        if (c.fails) {
            EXPECT_NE(seen.error, 0);
        } else {
            EXPECT_EQ(seen.error, 0);
            EXPECT_EQ(seen.rows, c.rows);
            EXPECT_EQ(seen.changed, int32_t(c.rows.size()));
        }
    }
}

// What another process wrote before a run is what the run works on, whether
// the run planned the statement and opened its table itself, the statement
// was planned before, or a cursor here held the table open all along.
TEST_F(Execution, ARunSeesWhatAnotherProcessWroteBeforeItHoweverItsTableWasOpened) {
    struct Case {
        const char* what;
        bool plannedBefore;
        bool heldOpenHere;
    };
    const Case cases[] = {
        {"planned by its run", false, false},
        {"planned before the change", true, false},
        {"planned by its run, the table held open here", false, true},
        {"planned before the change, the table held open here", true, true},
    };
    const std::string path = dir_.Path() + "/";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string table = "SEEN" + std::to_string(n++);
        for (const std::string sql : {"CREATE TABLE " + table + " (N INTEGER, A INTEGER, PRIMARY KEY (N))",
                                      "INSERT INTO " + table + " VALUES (1, 1)",
                                      "INSERT INTO " + table + " VALUES (2, 2)"})
            ASSERT_EQ(sqltest::RunSqlInOtherProcess(path, {sql.c_str()}), 0);
        std::unique_ptr<TDataCursor> held;
        if (c.heldOpenHere) {
            held = Open(table);
            std::vector<uint8_t> record(held->GetRecordSize());
            held->SetToBegin();
            ASSERT_EQ(held->GetNextRecord(record.data()), 0);
        }
        auto statement = Prepare("UPDATE " + table + " SET A = A + 1 WHERE A = 70");
        if (c.plannedBefore) statement->PlanStatement();
        for (const std::string sql :
             {"UPDATE " + table + " SET A = 70 WHERE N = 1", "INSERT INTO " + table + " VALUES (3, 70)"})
            ASSERT_EQ(sqltest::RunSqlInOtherProcess(path, {sql.c_str()}), 0);
        statement->ExecuteStatement(0, nullptr, {});
        EXPECT_EQ(statement->RowsAffected, 2);
        statement.reset();
        EXPECT_EQ(Rows(table), (std::map<int32_t, int32_t>{{1, 71}, {2, 2}, {3, 71}}));
    }
}

// Field definitions another process changed since a table's last open here
// are the ones the next statement works by, whether the list grows past what
// the open's first read takes or shrinks back within it.
TEST_F(Execution, AStatementWorksByTheFieldsAnotherProcessGaveTheTableSinceItsLastOpen) {
    std::string added = "ALTER TABLE DEFS";
    std::string dropped = "ALTER TABLE DEFS";
    for (int i = 1; i <= 10; ++i) {
        added += std::string(i > 1 ? "," : "") + " ADD C" + std::to_string(i) + " INTEGER";
        dropped += std::string(i > 1 ? "," : "") + " DROP C" + std::to_string(i);
    }
    struct Case {
        const char* what;
        std::vector<std::string> there;
        std::string here;
        int32_t a;
    };
    const Case cases[] = {
        {"grown to twelve fields",
         {added, "UPDATE DEFS SET C1 = 1, C10 = 77"},
         "UPDATE DEFS SET A = C10 + C1",
         78},
        {"shrunk back to two", {dropped}, "UPDATE DEFS SET A = A + 1", 79},
    };
    const std::string path = dir_.Path() + "/";
    ASSERT_EQ(
        sqltest::RunSqlInOtherProcess(path, {"CREATE TABLE DEFS (N INTEGER, A INTEGER, PRIMARY KEY (N))",
                                             "INSERT INTO DEFS VALUES (1, 1)"}),
        0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run("UPDATE DEFS SET A = A WHERE N = 1"), 1);
        for (const std::string& sql : c.there)
            ASSERT_EQ(sqltest::RunSqlInOtherProcess(path, {sql.c_str()}), 0);
        EXPECT_EQ(Run(c.here + " WHERE N = 1"), 1);
        EXPECT_EQ(Rows("DEFS"), (std::map<int32_t, int32_t>{{1, c.a}}));
    }
    EXPECT_THROW(Run("UPDATE DEFS SET A = C10 WHERE N = 1"), EQDBEngineError);
}

// While another process holds a table exclusively, a statement here fails on
// it as on a table it never opened, and runs once the other process is done.
TEST_F(Execution, AnotherProcessesExclusiveOpenKeepsOutATableOpenedHereBefore) {
    const std::string path = dir_.Path() + "/";
    for (const char* table : {"HELD", "NEVER"}) {
        const std::string create = std::string("CREATE TABLE ") + table + " (N INTEGER, A INTEGER)";
        const std::string insert = std::string("INSERT INTO ") + table + " VALUES (1, 1)";
        ASSERT_EQ(sqltest::RunSqlInOtherProcess(path, {create.c_str(), insert.c_str()}), 0);
    }
    EXPECT_EQ(Run("UPDATE HELD SET A = 2"), 1);
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char status = '0';
        try {
            TDataEngine other;
            other.Initialize("qdb.lck", "", "", "", 12005, 10, "", 12006, 10, false, "", "", "");
            TDataSession otherSession{other};
            TDataDirectory otherDirectory{otherSession, "Tests", path};
            TDataCursor held(otherDirectory), never(otherDirectory);
            for (TDataCursor* cursor : {&held, &never}) {
                cursor->SetTableName(cursor == &held ? "HELD" : "NEVER");
                cursor->Exclusive = true;
                cursor->OpenCursor();
            }
            status = '1';
            (void)!write(toParent[1], &status, 1);
            (void)!read(toChild[0], &status, 1);
        } catch (...) {
            (void)!write(toParent[1], &status, 1);
        }
        _exit(0);
    }
    char status = '0';
    ASSERT_EQ(read(toParent[0], &status, 1), 1);
    ASSERT_EQ(status, '1');
    auto errorOf = [&](const std::string& sql) -> uint16_t {
        try {
            Run(sql);
        } catch (const EQDBEngineError& e) {
            return e.ErrorCode();
        }
        return 0;
    };
    const uint16_t held = errorOf("UPDATE HELD SET A = 3");
    EXPECT_NE(held, 0);
    EXPECT_EQ(held, errorOf("UPDATE NEVER SET A = 3"));
    EXPECT_EQ(errorOf("SELECT * FROM HELD"), errorOf("SELECT * FROM NEVER"));
    (void)!write(toChild[1], "x", 1);
    int exitStatus = 0;
    waitpid(pid, &exitStatus, 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
    EXPECT_EQ(Run("UPDATE HELD SET A = 4"), 1);
    EXPECT_EQ(Rows("HELD"), (std::map<int32_t, int32_t>{{1, 4}}));
}

}  // namespace
