// Scripts of several statements through the query component: what ran before
// an error stays, errors name their line in the whole text, OnQueryError
// continues, retries or aborts, a script's own transaction is rolled back,
// the events fire per statement and parameters can follow a master dataset.
#include <gtest/gtest.h>

#include "ComponentTestSupport.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TDataSource.h"

namespace qdb::componenttest {
namespace {

// Every test starts with an empty PEOPLE table and a query bound to the database by name. The
// tests run their script through query_ and then look at the stored rows through separate table
// components, so a result can't come from state the query itself still holds.
class QueryScript : public DatabaseTest {
  protected:
    QueryScript() : DatabaseTest("Scripts") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        CreatePeopleTable(*database_, "PEOPLE");
        query_.SetDatabaseName(name_);
    }

    // The IDs in the table, in key order.
    std::vector<int> Ids(const std::string& table = "PEOPLE") {
        // A fresh table component is opened on each call, so the list shows what is stored at that
        // moment, with deletions and rollbacks included.
        TQDBTable t;
        t.SetDatabaseName(name_);
        t.SetTableName(table);
        t.Open();
        std::vector<int> ids;
        for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("ID")->AsInteger());
        return ids;
    }

    TQDBQuery query_;
};

// Statement 3 names an unknown column on line 4 of the text.
const char* const kScriptWithBadThird =
    "INSERT INTO PEOPLE VALUES (1, 'Aino', 'Oulu');\n"
    "INSERT INTO PEOPLE VALUES (2, 'Eino', 'Turku');\n"
    "-- the broken one\n"
    "UPDATE PEOPLE SET NOSUCH = 1;\n"
    "INSERT INTO PEOPLE VALUES (4, 'Veikko', 'Espoo')";

TEST_F(QueryScript, AnErrorStopsTheScriptKeepsWhatRanAndNamesItsLineInTheWholeText) {
    query_.SetSQL(kScriptWithBadThird);
    try {
        query_.ExecSQL();
        FAIL() << "the third statement is broken";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_SQLPARSE);
        EXPECT_NE(e.Message().find("at line 4, column"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    // The semicolon is cut off, while the line break after it stays with the statement it ended.
    EXPECT_EQ(query_.StatementText(), "INSERT INTO PEOPLE VALUES (1, 'Aino', 'Oulu')\n")
        << "after the run the statement is the first again";
}

// Here the second statement parses well and fails only when it runs, since ID 1 is already taken.
// The third statement is never reached, so ID 3 must be missing.
TEST_F(QueryScript, AnExecutionErrorInTheMiddleKeepsTheStatementsBeforeIt) {
    query_.SetSQL(
        "INSERT INTO PEOPLE VALUES (1, 'Aino', 'Oulu');\n"
        "INSERT INTO PEOPLE VALUES (1, 'Again', 'Oulu');\n"
        "INSERT INTO PEOPLE VALUES (3, 'Kalle', 'Vaasa')");
    EXPECT_THROW(query_.ExecSQL(), EQDBEngineError);
    EXPECT_EQ(Ids(), (std::vector<int>{1}));
}

// Only continue and abort are covered by the table of cases. A retry needs a handler that removes
// the cause first, as the same UPDATE would fail again on its unknown column each time, so it has
// its own test.
TEST_F(QueryScript, OnQueryErrorContinuesRetriesOrAborts) {
    struct Case {
        TAbortAction answer;
        std::vector<int> ids;
        bool raises;
    };
    // After continue the script skips the UPDATE and goes on to insert row 4; after abort it ends
    // with rows 1 and 2.
    const Case cases[] = {
        {aaContinue, {1, 2, 4}, false},
        {aaAbort, {1, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // The rows of the previous pass have to go first, or inserting ID 1 again would raise an
        // error of its own and spoil the count of one. A second query does this, so the handler
        // set on query_ takes no part.
        TQDBQuery cleaner;
        cleaner.SetDatabaseName(name_);
        cleaner.SetSQL("DELETE FROM PEOPLE");
        cleaner.ExecSQL();
        int errors = 0;
        // The handler refers to the counter and the case of the current pass, so it is assigned
        // anew in each pass before the script runs.
        query_.OnQueryError = [&](vcl::TObject* sender, const std::exception&, TAbortAction& action) {
            EXPECT_EQ(sender, &query_);
            ++errors;
            action = c.answer;
        };
        query_.SetSQL(kScriptWithBadThird);
        if (c.raises) {
            // An abort reaches the caller as EAbort, not as the engine error that the handler was
            // shown.
            EXPECT_THROW(query_.ExecSQL(), vcl::EAbort);
        } else {
            EXPECT_NO_THROW(query_.ExecSQL());
            // The count is the sum over the script: three inserts of one row each, with nothing
            // added by the skipped statement.
            EXPECT_EQ(query_.RowsAffected(), 3);
        }
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(Ids(), c.ids);
        query_.SetSQL("");
    }
}

TEST_F(QueryScript, RetryRunsTheFailedStatementAgain) {
    query_.SetSQL(
        "INSERT INTO PEOPLE VALUES (1, 'Aino', 'Oulu');\n"
        "INSERT INTO PEOPLE VALUES (7, 'Eino', 'Turku');\n"
        "INSERT INTO PEOPLE VALUES (3, 'Kalle', 'Vaasa')");
    {
        // This row holds ID 7 before the script starts, so the script's second insert fails on its
        // first try.
        TQDBQuery blocker;
        blocker.SetDatabaseName(name_);
        blocker.SetSQL("INSERT INTO PEOPLE VALUES (7, 'Blocker', 'Pori')");
        blocker.ExecSQL();
    }
    int errors = 0;
    query_.OnQueryError = [&](vcl::TObject*, const std::exception&, TAbortAction& action) {
        ++errors;
        // Clear the way, then try the same statement once more.
        TQDBQuery remover;
        // The handler runs while query_ is still inside ExecSQL, so the blocking row is deleted
        // through a query of its own.
        remover.SetDatabaseName(name_);
        remover.SetSQL("DELETE FROM PEOPLE WHERE NAME = 'Blocker'");
        remover.ExecSQL();
        action = aaRetry;
    };
    query_.ExecSQL();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 7}));
    // The script's three inserts count once each. The failed try adds nothing, and the rows of the
    // blocker and the remover belong to other queries.
    EXPECT_EQ(query_.RowsAffected(), 3);
}

// The insert succeeded before the error and would stay in a script without a transaction. Here it
// was made inside the one the script opened, COMMIT is never reached, and the rollback takes row 1
// away again.
TEST_F(QueryScript, AScriptThatStartedATransactionRollsItBackOnAnError) {
    query_.SetSQL(
        "START TRANSACTION;\n"
        "INSERT INTO PEOPLE VALUES (1, 'Aino', 'Oulu');\n"
        "UPDATE PEOPLE SET NOSUCH = 1;\n"
        "COMMIT");
    EXPECT_THROW(query_.ExecSQL(), EQDBEngineError);
    EXPECT_FALSE(database_->InTransaction());
    EXPECT_TRUE(Ids().empty());
}

TEST_F(QueryScript, EventsFirePerStatementAndLaterStatementsGetTheirParameters) {
    query_.SetSQL(
        "INSERT INTO PEOPLE VALUES (:ID, :NAME, 'Oulu');\n"
        "UPDATE PEOPLE SET CITY = :CITY WHERE ID = :ID;\n"
        "DELETE FROM PEOPLE WHERE ID = 99");
    // The parameter list describes one statement at a time. Before the run it holds ID and NAME;
    // CITY appears only when the second statement becomes current.
    ASSERT_EQ(query_.GetParamsCount(), 2) << "the first statement's parameters";
    query_.ParamByName("ID")->SetAsInteger(5);
    query_.ParamByName("NAME")->SetAsString("Aino");
    std::vector<std::string> events;
    query_.BeforeExecute = [&](vcl::TObject*) { events.push_back("before " + query_.StatementText()); };
    query_.AfterExecute = [&](vcl::TObject*) { events.push_back("after"); };
    // The event fires for the first statement too, where FindParam finds no CITY, hence the null
    // check.
    query_.OnGetParams = [&](vcl::TObject*) {
        events.push_back("params");
        // The ID keeps its value from the statement before; CITY is new here.
        if (vcl::TParam* city = query_.Params().FindParam("CITY")) city->SetAsString("Kemi");
    };
    query_.ExecSQL();
    // OnGetParams comes before BeforeExecute and is left out for the DELETE, which has no
    // parameters. StatementText already names the statement about to run, with each parameter
    // replaced by a question mark.
    EXPECT_EQ(events,
              (std::vector<std::string>{"params", "before INSERT INTO PEOPLE VALUES (?, ?, 'Oulu')\n",
                                        "after", "params", "before UPDATE PEOPLE SET CITY = ? WHERE ID = ?\n",
                                        "after", "before DELETE FROM PEOPLE WHERE ID = 99", "after"}));
    // One row inserted, one updated and none deleted, as there is no ID 99.
    EXPECT_EQ(query_.RowsAffected(), 2);
    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("PEOPLE");
    table.Open();
    EXPECT_EQ(table.FieldByName("CITY")->AsString(), "Kemi");
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Aino");
}

// A run leaves the UPDATE as the statement last prepared, and the next run must still begin with
// the INSERT. In the last two runs the first gives 1, then 11; the second inserts 1 again and adds
// 10 to both rows, giving 11 and 21. Starting from the leftover UPDATE would give 21 alone.
TEST_F(QueryScript, TheStatementLeftPreparedByAScriptIsNotRunInPlaceOfTheFirst) {
    query_.SetSQL(
        "INSERT INTO PEOPLE VALUES (1, 'Aino', 'Oulu');\n"
        "UPDATE PEOPLE SET ID = ID + 10");
    query_.Prepare();
    query_.ExecSQL();
    query_.SetSQL("DELETE FROM PEOPLE");
    query_.ExecSQL();
    query_.SetSQL(
        "INSERT INTO PEOPLE VALUES (1, 'Aino', 'Oulu');\n"
        "UPDATE PEOPLE SET ID = ID + 10");
    query_.Prepare();
    query_.ExecSQL();
    query_.ExecSQL();
    EXPECT_EQ(Ids(), (std::vector<int>{11, 21}));
}

TEST_F(QueryScript, ParamCheckOffKeepsTheParameterList) {
    query_.SetSQL("DELETE FROM PEOPLE WHERE ID = :ID");
    query_.ParamByName("ID")->SetAsInteger(3);
    // From here on SetSQL no longer rebuilds the list from the text. The list keeps ID with its
    // value 3 although the new text names only NAME; the statement is not run.
    query_.ParamCheck = false;
    query_.SetSQL("DELETE FROM PEOPLE WHERE NAME = :NAME");
    ASSERT_EQ(query_.GetParamsCount(), 1);
    EXPECT_EQ(query_.Params().Items(0)->Name(), "ID");
    EXPECT_EQ(query_.ParamByName("ID")->AsInteger(), 3);
}

TEST_F(QueryScript, UnboundParametersFollowTheMasterRecordAndBoundOnesStay) {
    std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer),
                                            Field(2, "NAME", NativeType::String, 30),
                                            Field(3, "CITY", NativeType::String, 20)};
    std::vector<TIndexDefinition> indexes(32);
    {
        // The block ends the life of the exclusive cursor before the query writes to COPY.
        TDataCursor cursor(*database_->Handle());
        cursor.SetTableName("COPY");
        cursor.Exclusive = true;
        TTableOperations(cursor).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false, 3, fields.data(),
                                             0, indexes.data(), false);
    }
    TQDBTable master;
    master.SetDatabaseName(name_);
    master.SetTableName("PEOPLE");
    master.Open();
    FillPeople(master, 3);
    vcl::TDataSource source;
    source.SetDataSet(&master);
    query_.SetSQL("INSERT INTO COPY VALUES (:ID, :NAME, :CITY)");
    query_.SetDataSource(&source);
    // Setting a value binds the parameter, so CITY stays Inari for all three rows, while ID and
    // NAME are read from the master's current record at each ExecSQL.
    query_.ParamByName("CITY")->SetAsString("Inari");
    for (master.First(); !master.Eof(); master.Next()) query_.ExecSQL();
    // A value taken from the master must not mark the parameter as bound, or the first record's ID
    // would be kept for the next ones.
    EXPECT_FALSE(query_.ParamByName("ID")->Bound);

    EXPECT_EQ(PeopleRows(name_, "COPY"),
              (std::vector<std::string>{"1 " + NameOf(1) + " Inari", "2 " + NameOf(2) + " Inari",
                                        "3 " + NameOf(3) + " Inari"}));
    std::vector<vcl::TField*> masterFields, detailFields;
    query_.GetDetailLinkFields(masterFields, detailFields);
    // All three parameter names match a master field, and CITY is listed although it was bound by
    // hand.
    EXPECT_EQ(masterFields.size(), 3u);
    EXPECT_TRUE(detailFields.empty()) << "the query has no fields of its own";
    vcl::TDataSource own;
    own.SetDataSet(&query_);
    // A query can't be its own master, so the circular link is refused.
    EXPECT_THROW(query_.SetDataSource(&own), vcl::EDatabaseError);
}

}  // namespace
}  // namespace qdb::componenttest

namespace qdb::componenttest {
namespace {

// No database is needed, since the table name is worked out from the text alone.
TEST(QueryProvider, FindsTheTableOfASingleTableStatement) {
    struct Case {
        const char* sql;
        const char* table;
    };
    // Quotes and brackets are stripped from the name, and a FROM inside a string literal or a
    // comment is passed over, which leaves T1. A list of tables or a join gives an empty name, and
    // so does UPDATE.
    const Case cases[] = {
        {"SELECT * FROM PEOPLE WHERE ID = :ID", "PEOPLE"},
        {"select a, b from \"My Table\" order by a", "My Table"},
        {"SELECT * FROM [Old Data] AS o", "Old Data"},
        {"SELECT * FROM A, B WHERE A.X = B.X", ""},
        {"SELECT * FROM A AS x INNER JOIN B ON x.I = B.I", ""},
        {"SELECT 'FROM X' AS t -- FROM Y\n FROM T1", "T1"},
        {"DELETE FROM SEQ", "SEQ"},
        {"UPDATE SEQ SET VALUE = 1", ""},
    };
    TQDBQuery query;
    for (const Case& c : cases) {
        query.PSSetCommandText(c.sql);
        EXPECT_EQ(query.SQL(), c.sql);
        EXPECT_EQ(query.PSGetTableName(), c.table) << c.sql;
    }
    query.PSSetCommandText("");
    EXPECT_EQ(query.SQL(), cases[std::size(cases) - 1].sql) << "an empty text changes nothing";

    query.SetSQL("DELETE FROM T WHERE A = :A AND B = :B");
    vcl::TParams given;
    // Parameters are matched by name without regard to case, so b sets B. A has no counterpart in
    // the given list and stays null.
    given.CreateParam(vcl::ftInteger, "b", vcl::ptInput)->SetAsInteger(9);
    query.PSSetParams(&given);
    EXPECT_EQ(query.ParamByName("B")->AsInteger(), 9);
    EXPECT_TRUE(query.ParamByName("A")->IsNull());
}

}  // namespace
}  // namespace qdb::componenttest

namespace qdb::componenttest {
namespace {

// After the run the list belongs to the first statement again, with its values. Only ID is changed
// for the second run, so Oulu in both rows proves that CITY was kept.
TEST_F(QueryScript, ARunScriptKeepsTheCallersValuesForTheNextRun) {
    query_.SetSQL(
        "INSERT INTO PEOPLE VALUES (:ID, 'Aino', :CITY);\n"
        "DELETE FROM PEOPLE WHERE ID = 0");
    query_.ParamByName("ID")->SetAsInteger(5);
    query_.ParamByName("CITY")->SetAsString("Oulu");
    query_.ExecSQL();
    EXPECT_EQ(query_.ParamByName("ID")->AsInteger(), 5);
    EXPECT_EQ(query_.ParamByName("CITY")->AsString(), "Oulu");
    query_.ParamByName("ID")->SetAsInteger(6);
    query_.ExecSQL();
    EXPECT_EQ(Ids(), (std::vector<int>{5, 6}));
    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("PEOPLE");
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) EXPECT_EQ(table.FieldByName("CITY")->AsString(), "Oulu");
}

TEST_F(QueryScript, OnQueryProgressReportsAndCanStopAStatement) {
    TQDBTable people;
    people.SetDatabaseName(name_);
    people.SetTableName("PEOPLE");
    people.Open();
    FillPeople(people, 200);
    people.Close();
    std::vector<uint16_t> percents;
    bool stop = false;
    query_.OnQueryProgress = [&](vcl::TObject* sender, uint16_t percent, bool& abort) {
        EXPECT_EQ(sender, &query_);
        percents.push_back(percent);
        // The first run never aborts because stop is still false; the second asks to stop at the
        // first report of 50 percent or more.
        abort = stop && percent >= 50;
    };
    query_.SetSQL("UPDATE PEOPLE SET CITY = 'Kemi'");
    query_.ExecSQL();
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(query_.RowsAffected(), 200);

    percents.clear();
    stop = true;
    query_.SetSQL("UPDATE PEOPLE SET CITY = 'Salla'");
    // A stop asked for by the handler ends the statement without an exception. The last percentage
    // stays below 100, and rows already changed to Salla go back to Kemi.
    query_.ExecSQL();
    ASSERT_FALSE(percents.empty());
    EXPECT_LT(percents.back(), 100);
    people.Open();
    for (people.First(); !people.Eof(); people.Next())
        ASSERT_EQ(people.FieldByName("CITY")->AsString(), "Kemi") << "the stopped update is undone";
}

}  // namespace
}  // namespace qdb::componenttest
