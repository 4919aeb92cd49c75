// The query component over a real database: the compare-and-set update of a
// sequence table with named parameters, parameters of every type and NULL, and
// two processes racing for sequence values.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "ComponentTestSupport.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/cursor/TTableOperations.h"
#include "platform/vcl/SysUtils.h"

namespace qdb::componenttest {
namespace {

// Fixture for tests that run queries on the database DatabaseTest provides, which components reach
// by name_. Its helpers check results through a table component and not through the query under
// test.
class QueryComponent : public DatabaseTest {
  protected:
    QueryComponent() : DatabaseTest("Queries") {}
    // Creates the table beneath the component layer, through a cursor on the database's handle.
    // With keyed set, the first index slot describes an unnamed index on field number 1, so a
    // caller that wants a key must list the key column first; otherwise the slots stay
    // default-built.
    void CreateTable(const std::string& name, std::vector<TFieldDefinition> fields, bool keyed) {
        std::vector<TIndexDefinition> indexes(32);
        if (keyed) indexes[0] = Index("", {1}, true);
        TDataCursor cursor(*database_->Handle());
        cursor.SetTableName(name);
        cursor.Exclusive = true;
        TTableOperations(cursor).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false,
                                             uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                             false);
    }

    // The sequence table: NAME (key) and VALUE, one row "ORDER" = 1.
    void MakeSequence() {
        CreateTable("SEQ", {Field(1, "NAME", NativeType::String, 20), Field(2, "VALUE", NativeType::Integer)}, true);
        TQDBQuery insert;
        insert.SetDatabaseName(name_);
        insert.SetSQL("INSERT INTO SEQ VALUES ('ORDER', 1)");
        insert.ExecSQL();
        ASSERT_EQ(insert.RowsAffected(), 1);
    }

    // Opens a new table component for the read, so the answer comes from the stored row and not
    // from a record an earlier component still buffers. It takes the row the table stands on after
    // Open, which is enough while SEQ holds one row, and it needs the database open.
    int SequenceValue() {
        TQDBTable table;
        table.SetDatabaseName(name_);
        table.SetTableName("SEQ");
        table.Open();
        return table.FieldByName("VALUE")->AsInteger();
    }

};

// RowsAffected carries the answer of a compare-and-set. The row starts at 1: the first run matches
// VALUE = 1, writes 2 and reports one row; the second run still asks for 1, finds 2, changes
// nothing and reports 0 without an error.
TEST_F(QueryComponent, CompareAndSetTakesTheValueOnceAndRefusesTheStaleOne) {
    MakeSequence();
    TQDBQuery query;
    query.SetDatabaseName(name_);
    query.SetSQL("UPDATE SEQ SET VALUE = :new WHERE NAME = :name AND VALUE = :old");
    ASSERT_EQ(query.GetParamsCount(), 3);
    query.Prepare();
    // The values are set in another order than their markers have in the text (new, name, old), so
    // they must reach the markers by name and not by order of assignment.
    query.ParamByName("name")->SetAsString("ORDER");
    query.ParamByName("old")->SetAsInteger(1);
    query.ParamByName("new")->SetAsInteger(2);
    query.ExecSQL();
    EXPECT_EQ(query.RowsAffected(), 1);
    query.ExecSQL();
    EXPECT_EQ(query.RowsAffected(), 0);
    EXPECT_EQ(SequenceValue(), 2);
    EXPECT_EQ(query.GetStatementType(), stUpdate);
    EXPECT_THROW(query.ParamByName("missing"), std::exception);
}

// One statement runs twice, first with values and then with NULLs. The table has no key, so First
// and Next are expected to meet the two rows in the order of insertion.
TEST_F(QueryComponent, ParametersOfEveryTypeAndNullGoThroughParamByName) {
    CreateTable("T",
                {Field(1, "I", NativeType::Integer), Field(2, "S", NativeType::String, 20),
                 Field(3, "F", NativeType::Float), Field(4, "B", NativeType::Boolean),
                 Field(5, "L", NativeType::LargeInt), Field(6, "W", NativeType::Word),
                 Field(7, "M", NativeType::SmallInt), Field(8, "D", NativeType::Date),
                 Field(9, "TS", NativeType::Timestamp)},
                false);
    TQDBQuery query;
    query.SetDatabaseName(name_);
    query.SetSQL("INSERT INTO T VALUES (:i, :s, :f, :b, :l, :w, :m, :d, :ts)");
    const vcl::TDateTime when = vcl::EncodeDate(2026, 12, 17) + vcl::EncodeTime(13, 5, 7, 0);
    query.ParamByName("i")->SetAsInteger(-5);
    query.ParamByName("s")->SetAsString("Äänekoski");
    query.ParamByName("f")->SetAsFloat(1.25);
    query.ParamByName("b")->SetAsBoolean(true);
    query.ParamByName("l")->SetValue(vcl::Variant(int64_t(1) << 40));
    // Above 32,767: taken as a signed 16-bit number it would read back as -5,536.
    query.ParamByName("w")->SetAsWord(60000);
    query.ParamByName("m")->SetAsSmallInt(-300);
    query.ParamByName("d")->SetAsDate(vcl::EncodeDate(2026, 12, 17));
    query.ParamByName("ts")->SetAsDateTime(when);
    query.ExecSQL();
    for (const char* name : {"i", "s", "f", "b", "l", "w", "m", "d", "ts"}) query.ParamByName(name)->Clear();
    query.ExecSQL();

    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("T");
    table.Open();
    ASSERT_EQ(table.RecordCount(), 2);
    table.First();
    EXPECT_EQ(table.FieldByName("I")->AsInteger(), -5);
    EXPECT_EQ(table.FieldByName("S")->AsString(), "Äänekoski");
    EXPECT_EQ(table.FieldByName("F")->AsFloat(), 1.25);
    EXPECT_TRUE(table.FieldByName("B")->AsBoolean());
    EXPECT_EQ(table.FieldByName("L")->AsString(), std::to_string(int64_t(1) << 40));
    EXPECT_EQ(table.FieldByName("W")->AsInteger(), 60000);
    EXPECT_EQ(table.FieldByName("M")->AsInteger(), -300);
    EXPECT_EQ(table.FieldByName("D")->AsDateTime(), vcl::EncodeDate(2026, 12, 17));
    // The tolerance is in days: 1e-6 is about 0.09 second, while a stamp off by one second differs
    // by about 1.2e-5 and fails.
    EXPECT_NEAR(table.FieldByName("TS")->AsDateTime(), when, 1e-6);
    table.Next();
    for (const char* name : {"I", "S", "F", "B", "L", "W", "M", "D", "TS"})
        EXPECT_TRUE(table.FieldByName(name)->IsNull()) << name;
}

TEST_F(QueryComponent, UnknownColumnsAndEmptyTextFail) {
    MakeSequence();
    TQDBQuery query;
    query.SetDatabaseName(name_);
    EXPECT_THROW(query.ExecSQL(), std::exception);
    query.SetSQL("UPDATE SEQ SET NOSUCH = 1");
    EXPECT_THROW(query.ExecSQL(), std::exception);
    EXPECT_EQ(SequenceValue(), 1);
}

// Each process takes values with read-then-compare-and-set; every value taken
// must be handed out exactly once.
TEST_F(QueryComponent, TwoProcessesRacingTheCompareAndSetShareOutEveryValueOnce) {
    MakeSequence();
    constexpr int kTakes = 40;
    const std::string path = dir_.Path();
    // Closed before the forks, so that the children do not inherit an open database; each opens
    // the files itself, as an independent process would.
    database_->Close();
    // Runs in a child. It reads the value, then asks for current + 1 on condition that the row
    // still holds current. If both processes read 7, one UPDATE turns it into 8 and counts one
    // row, so that process records 7; the other matches no row, counts 0 and goes round to read 8.
    // The loop ends after kTakes wins, however many attempts that costs.
    auto take = [&](const std::string& out) {
        TQDBDatabase database;
        database.SetDatabaseName("Racer");
        database.SetDirectory(path);
        database.Open();
        TQDBTable table;
        table.SetDatabaseName("Racer");
        table.SetTableName("SEQ");
        table.Open();
        TQDBQuery query;
        query.SetDatabaseName("Racer");
        query.SetSQL("UPDATE SEQ SET VALUE = :new WHERE NAME = 'ORDER' AND VALUE = :old");
        query.Prepare();
        std::ofstream file(out);
        int taken = 0;
        while (taken < kTakes) {
            // The table stays open across rounds, so the row has to be read again. A loser that
            // kept offering its old value would not match again, because the value only rises.
            table.Refresh();
            const int current = table.FieldByName("VALUE")->AsInteger();
            query.ParamByName("old")->SetAsInteger(current);
            query.ParamByName("new")->SetAsInteger(current + 1);
            query.ExecSQL();
            if (query.RowsAffected() == 1) {
                file << current << "\n";
                ++taken;
            }
        }
    };
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int code = 0;
            // No exception may leave the child's branch: it would unwind into the test runner, and
            // a second copy of the runner would carry on with the tests. Failure is passed on as
            // exit code 1.
            try {
                take(path + "/taken" + std::to_string(p));
            } catch (...) {
                code = 1;
            }
            // _exit skips the exit handlers inherited from the parent. The output file is complete
            // by now, since its stream was closed when take returned.
            _exit(code);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A multiset sorts the values and keeps duplicates, where a set would hide them. Two processes
    // taking 40 each must yield exactly 1 to 80; had 2 been handed out twice, the second 2 would
    // meet the expected 3.
    std::multiset<int> values;
    for (int p = 0; p < 2; ++p) {
        std::ifstream file(path + "/taken" + std::to_string(p));
        for (int v; file >> v;) values.insert(v);
    }
    ASSERT_EQ(values.size(), size_t(2 * kTakes));
    int expected = 1;
    for (int v : values) EXPECT_EQ(v, expected++);
    database_->Open();
    EXPECT_EQ(SequenceValue(), 2 * kTakes + 1);
}

}  // namespace
}  // namespace qdb::componenttest

namespace qdb::componenttest {
namespace {

TEST_F(QueryComponent, PrepareReportsABadColumnAndLeavesTheQueryUnprepared) {
    MakeSequence();
    TQDBQuery query;
    query.SetDatabaseName(name_);
    query.SetSQL("UPDATE SEQ SET NOSUCH = 1");
    EXPECT_THROW(query.Prepare(), std::exception);
    EXPECT_FALSE(query.Prepared());
    query.SetSQL("DELETE FROM SEQ WHERE VALUE = :v");
    query.Prepare();
    query.ParamByName("v")->SetAsInteger(1);
    query.ExecSQL();
    EXPECT_EQ(query.RowsAffected(), 1);
    EXPECT_EQ(query.GetTableName(), "SEQ");
}

// Between runs of one prepared statement its parameters are renamed, retyped,
// freed and made again: each run binds the values the list then holds.
TEST_F(QueryComponent, APreparedStatementBindsWhatItsChangedParametersHold) {
    CreateTable("T",
                {Field(1, "A", NativeType::Integer), Field(2, "B", NativeType::Integer),
                 Field(3, "C", NativeType::String, 10)},
                false);
    TQDBQuery query;
    query.SetDatabaseName(name_);
    query.SetSQL("INSERT INTO T VALUES (:a, :b, :c)");
    query.Prepare();
    TQDBParams& params = query.Params();
    auto make = [&](int a, int b, const std::string& c) {
        params.CreateParam(vcl::ftInteger, "a", vcl::ptInput)->SetAsInteger(a);
        params.CreateParam(vcl::ftInteger, "b", vcl::ptInput)->SetAsInteger(b);
        params.CreateParam(vcl::ftString, "c", vcl::ptInput)->SetAsString(c);
    };
    // change names the case in failure messages, apply alters the list, and row is the record the
    // next run should insert.
    struct Case {
        const char* change;
        std::function<void()> apply;
        const char* row;
    };
    // The cases build on one another: each starts from the list the previous one left, so they
    // cannot be reordered or dropped singly.
    const std::vector<Case> cases = {
        {"first values",
         [&] {
             query.ParamByName("a")->SetAsInteger(1);
             query.ParamByName("b")->SetAsInteger(2);
             query.ParamByName("c")->SetAsString("x");
         },
         "1 2 x"},
        // A repeated name gives every marker of it the first one's value.
        {"first renamed to the second's name",
         [&] {
             // Item 0 keeps feeding the first marker although it is now called B, so markers are
             // matched by position. Item 1 is b, the same name but for case, so the second marker
             // gets 5 and not its own 2. That 2 is kept: renaming back gives "5 2 x".
             params.Items(0)->SetAsInteger(5);
             params.Items(0)->SetName("B");
         },
         "5 5 x"},
        {"renamed back", [&] { params.Items(0)->SetName("a"); }, "5 2 x"},
        {"retyped", [&] { query.ParamByName("b")->SetAsSmallInt(-3); }, "5 -3 x"},
        {"freed and made again",
         [&] {
             params.Delete(2);
             params.CreateParam(vcl::ftString, "c", vcl::ptInput)->SetAsString("new");
         },
         "5 -3 new"},
        {"all made again",
         [&] {
             params.Clear();
             make(7, 8, "y");
         },
         "7 8 y"},
        {"renamed inside an update bracket",
         [&] {
             // Item 1 becomes a second "a" holding 8. The lookup inside the bracket must return
             // item 0, the first of that name, which takes 9; the second marker then follows the
             // first holder of the name, giving "9 9 y".
             params.BeginUpdate();
             params.Items(1)->SetName("a");
             query.ParamByName("a")->SetAsInteger(9);
             params.EndUpdate();
         },
         "9 9 y"},
        {"copied from another list",
         [&] {
             // Assign brings over the name as well as the value, so item 1 is B again and no
             // longer follows item 0: 9 and 4.
             vcl::TParams other;
             other.CreateParam(vcl::ftInteger, "B", vcl::ptInput)->SetAsInteger(4);
             params.Items(1)->Assign(*other.Items(0));
         },
         "9 4 y"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        query.ExecSQL();
        ASSERT_EQ(query.RowsAffected(), 1);
        expected.push_back(c.row);
    }
    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("T");
    table.Open();
    std::vector<std::string> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back(table.FieldByName("A")->AsString() + " " + table.FieldByName("B")->AsString() + " " +
                       table.FieldByName("C")->AsString());
    EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace qdb::componenttest

namespace qdb::componenttest {
namespace {

// LASTAUTOINC and IDENT_CURRENT read the named table's last auto-increment
// value, whether the rows came through SQL or through a table component, in the
// select list and in WHERE.
TEST_F(QueryComponent, LastAutoIncAnswersTheLastValueOfTheNamedTable) {
    TQDBQuery query;
    query.SetDatabaseName(name_);
    query.SetSQL("CREATE TABLE ASIAKAS (ID AUTOINC, NIMI VARCHAR(20), PRIMARY KEY (ID))");
    query.ExecSQL();
    query.SetSQL("CREATE TABLE MUU (N INTEGER)");
    query.ExecSQL();
    query.SetSQL("INSERT INTO MUU VALUES (1)");
    query.ExecSQL();
    // Runs the text in a new query and returns its first column, or -1 for an empty result, which
    // none of the expected values equals. MUU holds one row, so a SELECT from it gives at most one
    // answer.
    auto answer = [&](const std::string& sql) {
        TQDBQuery select;
        select.SetDatabaseName(name_);
        select.SetSQL(sql);
        select.Open();
        return select.IsEmpty() ? -1 : select.FieldByNumber(1)->AsInteger();
    };
    const std::string lastAutoInc = "SELECT LASTAUTOINC('ASIAKAS') FROM MUU";
    const std::string identCurrent = "SELECT IDENT_CURRENT('ASIAKAS') FROM MUU";
    EXPECT_EQ(answer(lastAutoInc), 0);
    for (const char* name : {"Aalto", "Berg", "Castren"}) {
        query.SetSQL(std::string("INSERT INTO ASIAKAS (NIMI) VALUES ('") + name + "')");
        query.ExecSQL();
    }
    EXPECT_EQ(answer(lastAutoInc), 3);
    EXPECT_EQ(answer(identCurrent), 3);

    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("ASIAKAS");
    table.Open();
    for (const char* name : {"Dahl", "Eklund"}) {
        table.Append();
        table.FieldByName("NIMI")->SetAsString(name);
        table.Post();
    }
    table.Close();
    EXPECT_EQ(answer(lastAutoInc), 5);
    EXPECT_EQ(answer(identCurrent), 5);
    // The function serves as a filter here: the single row has N = 1, and a wrong value would
    // empty the result and give -1.
    EXPECT_EQ(answer("SELECT N FROM MUU WHERE LASTAUTOINC('ASIAKAS') = 5"), 1);
    EXPECT_EQ(answer("SELECT ID FROM ASIAKAS WHERE ID = IDENT_CURRENT('ASIAKAS')"), 5);
}

}  // namespace
}  // namespace qdb::componenttest

namespace qdb::componenttest {
namespace {

// In the values of an INSERT, LASTAUTOINC and IDENT_CURRENT answer the named
// table's last value as a SELECT does, at every run of a prepared INSERT and
// after rows came through a table component.
TEST_F(QueryComponent, LastAutoIncInTheValuesOfAnInsertAnswersTheNamedTable) {
    TQDBQuery query;
    query.SetDatabaseName(name_);
    query.SetSQL("CREATE TABLE ASIAKAS (ID AUTOINC, NIMI VARCHAR(20), PRIMARY KEY (ID))");
    query.ExecSQL();
    query.SetSQL("CREATE TABLE MUU (N INTEGER, M INTEGER)");
    query.ExecSQL();
    // Takes the row with the highest N as the newest one. That holds because the runs below store
    // N as 0, 2, 3 and 4, each above the last; a new step must keep N rising.
    auto last = [&] {
        TQDBQuery select;
        select.SetDatabaseName(name_);
        select.SetSQL("SELECT N, M FROM MUU ORDER BY N DESC TOP 1");
        select.Open();
        return select.IsEmpty()
                   ? std::pair(-1, -1)
                   : std::pair(select.FieldByNumber(1)->AsInteger(), select.FieldByNumber(2)->AsInteger());
    };
    TQDBQuery insert;
    insert.SetDatabaseName(name_);
    insert.SetSQL("INSERT INTO MUU VALUES (LASTAUTOINC('ASIAKAS'), IDENT_CURRENT('ASIAKAS') * 10)");
    // Prepared while ASIAKAS is empty. A value worked out here and kept would give 0 at each run,
    // but the later runs expect 2 and 20, then 3 and 30.
    insert.Prepare();
    insert.ExecSQL();
    EXPECT_EQ(last(), std::pair(0, 0));
    for (const char* name : {"Aalto", "Berg"}) {
        query.SetSQL(std::string("INSERT INTO ASIAKAS (NIMI) VALUES ('") + name + "')");
        query.ExecSQL();
    }
    insert.ExecSQL();
    EXPECT_EQ(last(), std::pair(2, 20));

    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("ASIAKAS");
    table.Open();
    table.Append();
    table.FieldByName("NIMI")->SetAsString("Castren");
    table.Post();
    table.Close();
    insert.ExecSQL();
    EXPECT_EQ(last(), std::pair(3, 30));
    query.SetSQL("INSERT INTO MUU (N, M) VALUES (LASTAUTOINC('ASIAKAS') + 1, 7)");
    query.ExecSQL();
    EXPECT_EQ(last(), std::pair(4, 7));
}

}  // namespace
}  // namespace qdb::componenttest
