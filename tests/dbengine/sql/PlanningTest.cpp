// Preparation and join planning of statements over real tables: the plan text of
// each statement, the join order the optimizer picks, rows read across joins, and
// table names that try to leave the database directory.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../cursor/IndexTestSupport.h"
#include "SqlTestSupport.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/sql/SqlTablePaths.h"
#include "dbengine/util/expr/FilterBuilder.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// Every table of these tests has the same two columns, so conditions need an alias as soon as two
// tables meet.
std::vector<TFieldDefinition> Fields() {
    return {Field(1, "N", NativeType::Integer), Field(2, "A", NativeType::Integer)};
}

// Prepare stops before execution, and a test then either takes the planning steps itself through
// PlanOf or reads joined rows straight from the query.
class Planning : public ::testing::Test, protected IndexFixture {
  protected:
    Planning() { engine.PopulateLocales(); }

    // A table of rows (N, A) = (i, i % modulo) for i from 1, with an index on N
    // when indexed.
    void Make(const std::string& name, int32_t rows, bool indexed, int32_t modulo = 7) {
        std::vector<TIndexDefinition> indexes;
        // Only N is ever indexed. A condition on A therefore never finds an index, whichever table
        // it is on.
        if (indexed) indexes = {TIndexDefinition{}, MakeIndex(Fields(), "ByN", {1}, false)};
        CreateIndexedTable(directory_, name, Fields(), indexes);
        auto cursor = Open(name, true);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        for (int32_t i = 1; i <= rows; ++i) {
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, i);
            // With the default modulo of 7, A runs through 0 to 6: row 10 has A = 3. A small
            // modulo such as 2 gives many rows with equal A, for joins that match several rows.
            SetInt(*cursor, record.data(), 2, i % modulo);
            cursor->AppendRecord(record.data(), false);
        }
    }

    // GeneratePlan is set ahead of the preparation. PrepareQuery is called here because the tests
    // look at the query's tables, joins and conditions without running the statement; errors from
    // either step reach the caller.
    std::unique_ptr<TQueryStatement> Prepare(const std::string& sql) {
        auto statement = std::make_unique<TQueryStatement>(directory_);
        statement->GeneratePlan = true;
        statement->PrepareStatement(sql, 1, 1);
        statement->DataQuery()->PrepareQuery();
        return statement;
    }

    // The planning steps of an execution, in the executor's order.
    static std::string PlanOf(TQueryStatement& statement) {
        TDataQuery& query = *statement.DataQuery();
        // The order matters: conditions that can narrow a table are applied first, the joins are
        // ordered next, and the second evaluation takes the conditions that had to wait for the
        // joins. The plan shows it: a filter on a driver stands before "Join Ordering", one on the
        // target of an outer join after it. The statement is changed by this, since ProcessJoins
        // may reorder SourceTables.
        query.RefreshSourceTables();
        if (query.Where) {
            query.GenerateWherePlan();
            query.EvaluateWhereExpression(true);
        }
        if (query.Joins) query.ProcessJoins();
        if (query.Where) query.EvaluateWhereExpression(false);
        std::string text;
        // Adds a bare "\n" to each entry; breaks inside an entry are "\r\n", and Normalized tells
        // the two apart by that.
        for (const std::string& line : statement.PlanLines) text += line + "\n";
        return text;
    }

    // The temporary statement lives until the whole expression is done, long enough for the plan
    // text to be copied out.
    std::string PlanOf(const std::string& sql) { return PlanOf(*Prepare(sql)); }

    // Aliases in the tables' present order, so a call before and one after PlanOf show what the
    // optimizer moved.
    static std::vector<std::string> Order(TQueryStatement& statement) {
        std::vector<std::string> names;
        for (auto& table : statement.DataQuery()->SourceTables) names.push_back(table->AliasName);
        return names;
    }
};

// Plan lines joined with "\n"; the 80-column wrap undone and the record counts
// and costs shown as #.
std::string Normalized(const std::string& plan) {
    std::string text;
    for (size_t i = 0; i < plan.size(); ++i) {
        if (plan.compare(i, 2, "\r\n") == 0) {
            // A "\r\n" after a space, comma or hyphen is taken for a wrap and dropped, joining the
            // two halves; any other becomes "\n". The bare "\n" from PlanOf is not touched, even
            // after a dashed underline.
            const bool wrapped = i > 0 && (plan[i - 1] == ' ' || plan[i - 1] == ',' || plan[i - 1] == '-');
            if (!wrapped) text += '\n';
            // Steps onto the "\n" of the pair; the loop's own increment then passes it.
            ++i;
            continue;
        }
        // Only a number right after one of these words is masked: "has 1000 rows" becomes "has #
        // rows", while the 5 of "N = 5" stays. The output built so far is tested, not the plan, so
        // a wrap between "covers " and its number makes no difference. The cast keeps isdigit
        // defined for bytes above 127.
        const bool count = std::isdigit(static_cast<unsigned char>(plan[i])) &&
                           (text.ends_with("has ") || text.ends_with("covers ") || text.ends_with("costs "));
        // Swallows the remaining digits, so a number of any length leaves a single #.
        if (count) {
            while (i + 1 < plan.size() && std::isdigit(static_cast<unsigned char>(plan[i + 1]))) ++i;
            text += '#';
            continue;
        }
        text += plan[i];
    }
    return text;
}

// For statements whose tables are listed with k first. The right outer join case spells its own
// list out, because there t comes first.
const char* const kTablesKT =
    "Tables Involved\n---------------\n\n"
    "kassa (k) table opened shared, has # rows\n"
    "tuote (t) table opened shared, has # rows\n\n";
// Expected in every join plan without NOJOINOPTIMIZE, also where the optimizer then finds nothing
// to change.
const char* const kReorder =
    "Optimizer will attempt to re-order the joins to a more optimal order\n"
    "Use the NOJOINOPTIMIZE clause at the end of the SQL statement to force the optimizer to leave the joins "
    "in their declared order\n\n";

TEST_F(Planning, PlansOfStatementsFollowTheirTablesIndexesAndJoins) {
    // The sizes are chosen to be far apart, and only the large table is indexed. That gives the
    // optimizer a clear reason to start from tuote and look up kassa by N.
    Make("kassa", 1000, true);
    Make("tuote", 10, false);
    struct Case {
        const char* sql;
        std::string plan;
    };
    // The same N = 5 is optimized on the indexed kassa and not on tuote. The inner join is turned
    // round, its condition with it, from k.N = t.N to t.N = k.N, while the cartesian and left
    // outer joins stay as declared. A right outer join appears as a left outer one with the tables
    // exchanged. A condition on the target of an outer join waits for the joined row, since
    // filtering tuote earlier would change which rows count as unmatched.
    const std::vector<Case> cases = {
        {"SELECT * FROM kassa WHERE N = 5",
         "Tables Involved\n---------------\n\nkassa (kassa) table opened shared, has # rows\n\n"
         "WHERE Clause Execution\n----------------------\n\n"
         "The expression:\n\nN = 5\n\n"
         "is OPTIMIZED, covers # rows or index keys, costs # bytes, and will be applied to the kassa table "
         "(kassa) before any joins\n\n"},
        {"SELECT * FROM tuote WHERE N = 5",
         "Tables Involved\n---------------\n\ntuote (tuote) table opened shared, has # rows\n\n"
         "WHERE Clause Execution\n----------------------\n\n"
         "The expression:\n\nN = 5\n\n"
         "is UN-OPTIMIZED and will be applied to each candidate row in the tuote table (tuote) as the result "
         "set is generated\n\n"},
        {"SELECT * FROM kassa k, tuote t WHERE k.N = t.N",
         std::string(kTablesKT) + "Join Ordering\n-------------\n\n" +
             "The driver table is the kassa table (k)\n\n"
             "The kassa table (k) is joined to the tuote table (t) with the INNER JOIN expression:\n\n"
             "k.N = t.N\n\n" +
             kReorder +
             "Optimized Join Ordering\n-----------------------\n\n"
             "The driver table is the tuote table (t)\n\n"
             "The tuote table (t) is joined to the kassa table (k) with the INNER JOIN expression:\n\n"
             "t.N = k.N\n\n"},
        {"SELECT * FROM kassa k, tuote t",
         std::string(kTablesKT) + "Join Ordering\n-------------\n\n" +
             "The driver table is the kassa table (k)\n\n"
             "The kassa table (k) is joined to the tuote table (t) with a CARTESIAN JOIN\n\n" +
             kReorder + "The joins are already in optimal order and cannot be optimized any further\n\n"},
        {"SELECT * FROM kassa k LEFT OUTER JOIN tuote t ON k.N = t.N",
         std::string(kTablesKT) + "Join Ordering\n-------------\n\n" +
             "The driver table is the kassa table (k)\n\n"
             "The kassa table (k) is joined to the tuote table (t) with the LEFT OUTER JOIN expression:\n\n"
             "k.N = t.N\n\n" +
             kReorder + "The joins are already in optimal order and cannot be optimized any further\n\n"},
        {"SELECT * FROM kassa k LEFT OUTER JOIN tuote t ON k.N = t.N WHERE t.A = 3",
         std::string(kTablesKT) + "WHERE Clause Execution\n----------------------\n\n" +
             "Join Ordering\n-------------\n\n" + "The driver table is the kassa table (k)\n\n" +
             "The kassa table (k) is joined to the tuote table (t) with the LEFT OUTER JOIN expression:\n\n" +
             "k.N = t.N\n\n" + kReorder +
             "The joins are already in optimal order and cannot be optimized any further\n\n"
             "The expression:\n\nt.A = 3\n\n"
             "will be applied to each candidate row in the result set as the result set is generated due to "
             "the "
             "tuote table (t) being the target of an OUTER join\n\n"},
        {"SELECT * FROM kassa k RIGHT OUTER JOIN tuote t ON k.N = t.N",
         "Tables Involved\n---------------\n\n"
         "tuote (t) table opened shared, has # rows\n"
         "kassa (k) table opened shared, has # rows\n\n"
         "Join Ordering\n-------------\n\n"
         "The driver table is the tuote table (t)\n\n"
         "The tuote table (t) is joined to the kassa table (k) with the LEFT OUTER JOIN expression:\n\n"
         "t.N = k.N\n\n" +
             std::string(kReorder) +
             "The joins are already in optimal order and cannot be optimized any further\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Normalized(PlanOf(c.sql)), c.plan) << c.sql;
}

TEST_F(Planning, WhereConditionsSplitIntoFiltersJoinsAndScans) {
    Make("kassa", 50, true);
    Make("tuote", 10, false);
    struct Case {
        const char* sql;
        bool scan;  // something is left for the scan expression
        size_t joinConditions;
    };
    // Parts tied by AND can be taken singly: k.N = t.N goes to the join and k.A = 5 to its table,
    // leaving nothing to scan. An OR has to be judged as a whole on the joined row, and k.N + 1 =
    // t.N + 1 compares expressions instead of plain columns, so both stay in the scan expression
    // and give no join condition.
    const std::vector<Case> cases = {
        {"SELECT * FROM kassa k, tuote t WHERE k.N = t.N AND k.A = 5", false, 1},
        {"SELECT * FROM kassa k, tuote t WHERE k.N = t.N OR k.A = 5", true, 0},
        {"SELECT * FROM kassa k, tuote t WHERE t.N = k.N", false, 1},
        {"SELECT * FROM kassa k, tuote t WHERE k.N + 1 = t.N + 1", true, 0},
    };
    for (const Case& c : cases) {
        auto statement = Prepare(c.sql);
        TDataQuery& query = *statement->DataQuery();
        // Null scan tokens mean that every part of the WHERE found a place elsewhere.
        EXPECT_EQ(bool(query.ScanTokens), c.scan) << c.sql;
        size_t conditions = 0;
        for (auto& table : query.SourceTables)
            for (auto& join : table->Joins) conditions += join->JoinTokens ? 1 : 0;
        // Joins without tokens, those with no condition of their own, are not counted. The OR case
        // therefore gives 0 although its two tables are still joined.
        EXPECT_EQ(conditions, c.joinConditions) << c.sql;
    }
    // The reversed comparison leads from the earlier table.
    auto statement = Prepare("SELECT * FROM kassa k, tuote t WHERE t.N = k.N");
    // Written as t.N = k.N, but kassa is the earlier table, so the join hangs on SourceTables[0]
    // and its sides are exchanged to match.
    EXPECT_EQ(BuildExpressionLiteral(statement->DataQuery()->SourceTables[0]->Joins[0]->GetJoinTokens()),
              "k.N = t.N");
}

TEST_F(Planning, SmallestInnerJoinTargetDrivesUnlessNoJoinOptimize) {
    // Rows of 1000, 10 and 100: tuote is the smallest, though it is declared second and has no
    // index.
    Make("kassa", 1000, true);
    Make("tuote", 10, false);
    Make("asiakas", 100, true);
    const std::string sql = "SELECT * FROM kassa k, tuote t, asiakas a WHERE k.N = t.N AND a.N = k.N";
    auto optimized = Prepare(sql);
    // Preparing alone leaves the declared order; the next call plans the joins and reorders them.
    EXPECT_EQ(Order(*optimized), (std::vector<std::string>{"k", "t", "a"}));
    const std::string plan = Normalized(PlanOf(*optimized));
    // Only the driver changes places with kassa. asiakas is tied to kassa alone, by a.N = k.N, so
    // it still has to come after it, and its condition now reads from k.
    EXPECT_EQ(Order(*optimized), (std::vector<std::string>{"t", "k", "a"}));
    EXPECT_NE(
        plan.find("Optimized Join Ordering\n-----------------------\n\n"
                  "The driver table is the tuote table (t)\n\n"
                  "The tuote table (t) is joined to the kassa table (k) with the INNER JOIN expression:\n\n"
                  "t.N = k.N\n\n"
                  "The kassa table (k) is joined to the asiakas table (a) with the INNER JOIN "
                  "expression:\n\nk.N = a.N\n\n"),
        std::string::npos)
        << plan;

    // The leading space keeps the clause apart from the last column name.
    auto written = Prepare(sql + " NOJOINOPTIMIZE");
    const std::string kept = Normalized(PlanOf(*written));
    // Even with the costly driver the declared order stands, and the plan says why.
    EXPECT_EQ(Order(*written), (std::vector<std::string>{"k", "t", "a"}));
    EXPECT_NE(kept.find("The joins have not been attempted to be optimized due to the inclusion of the "
                        "NOJOINOPTIMIZE clause\n\n"),
              std::string::npos)
        << kept;
}

// A prepared statement run again places its WHERE filters as its first run did:
// an unindexed condition on the driver narrows the driver before the joins
// instead of being tested on every joined row.
TEST_F(Planning, EveryRunOfAJoinFiltersItsDriverBeforeTheJoins) {
    Make("kassa", 50, true);
    Make("tuote", 40, true);
    // UN-OPTIMIZED because A has no index, yet still applied before the joins: the two are
    // separate questions, and the wording has to show both.
    const std::string filtered =
        "The expression:\n\nk.A = 3\n\nis UN-OPTIMIZED, covers # rows or index keys, costs # bytes, and will "
        "be applied to the kassa table (k) before any joins\n\n";
    // kassa has 7 rows with A = 3 (3, 10, 17 and so on to 45) and tuote ends at 40, so the second
    // statement finds 6 rows and the left join 7. The t.A < 9 part is true for all of tuote, where
    // A is at most 6, and only adds a condition on the joined table. In the left join k is the
    // preserved side, so filtering it early loses nothing.
    for (const char* sql : {"SELECT COUNT(*) FROM kassa k JOIN tuote t ON t.N = k.N WHERE k.A = 3",
                            "SELECT t.N FROM kassa k JOIN tuote t ON t.N = k.N WHERE k.A = 3 AND t.A < 9",
                            "SELECT k.N, t.N FROM kassa k LEFT JOIN tuote t ON t.N = k.N WHERE k.A = 3"}) {
        // Made without the Prepare helper, because the complete ExecuteStatement is wanted here,
        // several times on one statement, and not the single planning steps.
        auto statement = std::make_unique<TQueryStatement>(directory_);
        statement->GeneratePlan = true;
        statement->PrepareStatement(sql, 1, 1);
        std::vector<int32_t> counts;
        for (int run = 1; run <= 3; ++run) {
            TDataCursor* result = statement->ExecuteStatement(0, nullptr, {});
            ASSERT_NE(result, nullptr);
            counts.push_back(result->GetRecordCount());
            // Read after each run, so that a later run which places its filters differently is
            // caught and named by its number.
            std::string plan;
            for (const std::string& line : statement->PlanLines) plan += line + "\n";
            plan = Normalized(plan);
            EXPECT_NE(plan.find(filtered), std::string::npos) << sql << ", run " << run << ":\n" << plan;
        }
        // All three runs must give the same count as the first; the count itself is not fixed
        // here.
        EXPECT_EQ(counts, std::vector<int32_t>(3, counts.front())) << sql;
    }
}

TEST_F(Planning, RowsComeAcrossInnerAndLeftOuterJoins) {
    Make("kassa", 20, true);
    Make("tuote", 10, false);
    struct Case {
        const char* sql;
        int rows;
    };
    // N is 1 to 20 in kassa and 1 to 10 in tuote: 10 pairs agree, the left join keeps all 20 rows
    // of kassa, and without a condition there are 20 * 10 = 200.
    for (const Case& c : std::vector<Case>{
             {"SELECT * FROM kassa k, tuote t WHERE k.N = t.N NOJOINOPTIMIZE", 10},
             {"SELECT * FROM kassa k LEFT OUTER JOIN tuote t ON k.N = t.N", 20},
             {"SELECT * FROM kassa k, tuote t NOJOINOPTIMIZE", 200},
         }) {
        auto statement = Prepare(c.sql);
        // The plan text is not looked at, so its generation is switched off again after Prepare
        // turned it on.
        statement->GeneratePlan = false;
        TDataQuery& query = *statement->DataQuery();
        query.RefreshSourceTables();
        // The one WHERE among these statements is a join condition, so no filter step is needed
        // before the reading starts.
        if (query.Joins) query.ProcessJoins();
        int rows = 0;
        // FirstRecordRead finds the first joined row and NextRecordRead the following ones; each
        // returns false when there is none, which also covers an empty result.
        for (bool more = query.FirstRecordRead(); more; more = query.NextRecordRead()) ++rows;
        EXPECT_EQ(rows, c.rows) << c.sql;
    }
}

TEST_F(Planning, TheLastJoinAdvancesFastest) {
    // With a modulo of 2, A is just the parity of N, so each row matches several rows in both
    // other tables and the order of the combinations becomes visible.
    Make("kassa", 4, true, 2);
    Make("tuote", 6, false, 2);
    Make("asiakas", 5, true, 2);
    auto statement =
        Prepare("SELECT * FROM kassa k, tuote t, asiakas a WHERE k.A = t.A AND k.A = a.A NOJOINOPTIMIZE");
    statement->GeneratePlan = false;
    TDataQuery& query = *statement->DataQuery();
    // Both conditions start from k, so both joins hang on the first table rather than forming a
    // chain. The check also makes sure that there are joins for the unconditional ProcessJoins
    // call.
    ASSERT_EQ(query.SourceTables[0]->Joins.size(), 2u);
    query.RefreshSourceTables();
    query.ProcessJoins();
    std::vector<std::vector<int32_t>> rows;
    for (bool more = query.FirstRecordRead(); more; more = query.NextRecordRead()) {
        std::vector<int32_t> row;
        // The buffers hold the current row of each table, and NOJOINOPTIMIZE keeps SourceTables in
        // the declared order, so a row reads (k, t, a).
        for (auto& table : query.SourceTables)
            row.push_back(GetInt(*table->Cursor, table->RecordBuffer.data(), 1));
        rows.push_back(row);
    }
    // Every (k, t, a) with equal A, in physical order of k, then t, then a.
    std::vector<std::vector<int32_t>> expected;
    // The innermost loop is the last join: (1,1,1), (1,1,3), (1,1,5), then (1,3,1). An odd k gives
    // 3 * 3 rows and an even one 3 * 2, which makes 30 in all.
    for (int32_t k = 1; k <= 4; ++k)
        for (int32_t t = 1; t <= 6; ++t)
            for (int32_t a = 1; a <= 5; ++a)
                if (k % 2 == t % 2 && k % 2 == a % 2) expected.push_back({k, t, a});
    EXPECT_EQ(rows, expected);
}

TEST_F(Planning, HavingWithoutGroupByIsRefused) {
    Make("kassa", 5, true);
    try {
        // The refusal has to come while preparing. FAIL records the failure and returns from the
        // test, so it does not end up in the catch below.
        Prepare("SELECT N FROM kassa HAVING N > 1");
        FAIL() << "prepared";
    } catch (const EQDBEngineError& e) {
        EXPECT_NE(e.ErrorMessage().find("A GROUP BY clause must exist in order to use the HAVING clause"),
                  std::string::npos);
    }
}

TEST_F(Planning, TableNamesStayInTheDatabaseAndPrivateDirectories) {
    Make("kassa", 5, true);
    // The bare form does not even parse as a table name.
    EXPECT_EQ(ErrorOf([&] { Prepare("SELECT * FROM ../x"); }), QDB_SQLPARSE);
    // Quoted, these parse as table names, and the path check has to refuse them: a step up with
    // either slash, an absolute path, and a path that first goes down and then out. The last
    // stands second in its FROM list, so checking the first table alone would not do.
    for (const std::string sql :
         {"SELECT * FROM \"../x\"", "SELECT * FROM \"/etc/x\"", "SELECT * FROM \"..\\x\"",
          "SELECT * FROM kassa k, \"alikansio/../../x\" y"}) {
        try {
            Prepare(sql);
            ADD_FAILURE() << sql << " prepared";
        } catch (const EQDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), QDB_SQLPARSE) << sql;
            // The code is the same as for a plain syntax error, so the message has to show that
            // the path was the reason.
            EXPECT_NE(e.ErrorMessage().find("The path of"), std::string::npos) << e.ErrorMessage();
        }
    }
    // Files and the tables of maintenance statements are held in too, unless the
    // handle allows any path.
    session.SetPrivateDirectory(dir_.Path() + "/oma");
    for (const std::string sql :
         {"EXPORT TABLE kassa TO \"/tmp/vienti.csv\"", "EXPORT TABLE kassa TO \"../vienti.csv\"",
          "EMPTY TABLE \"../kassa\"", "DROP TABLE \"/etc/kassa\""}) {
        // Here the refusal carries QDB_SQLEXEC, unlike the SELECT statements above.
        EXPECT_EQ(ErrorOf([&] { Prepare(sql); }), QDB_SQLEXEC) << sql;
        auto statement = std::make_unique<TQueryStatement>(directory_);
        // The flag is set before anything is prepared. With it the same texts prepare without
        // error, and since none is executed, no file is written and no table emptied or dropped.
        statement->AllowAnyTablePath = true;
        statement->PrepareStatement(sql, 1, 1);
        EXPECT_EQ(ErrorOf([&] { statement->DataQuery()->PrepareQuery(); }), 0) << sql;
    }
    EXPECT_EQ(ErrorOf([&] { Prepare("EXPORT TABLE kassa TO \"vienti.csv\""); }), 0);
    // The database's own directory written out in full is no escape.
    auto statement = Prepare("SELECT * FROM \"" + dir_.Path() + "/kassa\"");
    // Five rows show that the full path led to the very table made above.
    EXPECT_EQ(statement->DataQuery()->SourceTables[0]->Cursor->GetTotalRecordCount(), 5);
}

TEST_F(Planning, ExportAndImportFilesAreFilesOfTheDatabaseDirectoryOnly) {
    namespace fs = std::filesystem;
    Make("kassa", 3, true);
    // Two directories beside the database's: one that nothing may reach, and the session's private
    // one, which is open to table names but not to export files.
    testsupport::TempDir outside{"quorv-outside"}, privateDir{"quorv-private"};
    session.SetPrivateDirectory(privateDir.Path());
    // The file really exists, so the refused imports below cannot be explained by a missing file.
    // The temporary stream closes at the end of the statement.
    std::ofstream(outside.File("salainen.csv")) << "1,1\r\n";
    fs::create_directory(dir_.Path() + "/alikansio");
    // Both links lie inside the database directory and point out of it. Their names look harmless
    // as text, so only resolving the links shows where they lead.
    fs::create_directory_symlink(outside.Path(), dir_.Path() + "/ulos");
    fs::create_symlink(outside.File("salainen.csv"), dir_.Path() + "/linkki.csv");
    struct Case {
        std::string sql;
        bool allowed;
    };
    // What counts is where a path ends up: alikansio/.. comes back to the database directory and
    // is allowed, and so is a full path below it. The private directory is refused, as is anything
    // passing through ulos or linkki.csv.
    for (const Case& c : std::vector<Case>{
             {"EXPORT TABLE kassa TO \"alikansio/../vienti.csv\"", true},
             {"EXPORT TABLE kassa TO \"" + dir_.Path() + "/alikansio/vienti.csv\"", true},
             {"EXPORT TABLE kassa TO \"" + privateDir.File("vienti.csv") + "\"", false},
             {"EXPORT TABLE kassa TO \"ulos/vienti.csv\"", false},
             {"IMPORT TABLE kassa FROM \"linkki.csv\"", false},
             {"IMPORT TABLE kassa FROM \"ulos/salainen.csv\"", false},
         })
        EXPECT_EQ(ErrorOf([&] { Prepare(c.sql); }), c.allowed ? 0 : QDB_SQLEXEC) << c.sql;
    // A relative name is taken in the database directory, wherever the process stands.
    const fs::path working = fs::current_path();
    // The working directory belongs to the whole process, so it is put back before any check. The
    // run's error is caught into a variable, so that a failing export cannot skip the way back.
    fs::current_path(outside.Path());
    auto statement = Prepare("EXPORT TABLE kassa TO \"vienti.csv\"");
    const uint16_t error = ErrorOf([&] { statement->ExecuteStatement(0, nullptr, {}); });
    fs::current_path(working);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(fs::exists(dir_.Path() + "/vienti.csv"));
    EXPECT_FALSE(fs::exists(outside.File("vienti.csv")));
}

// Works on the text of names alone, without an engine or fixture; the directories given need not
// exist. An empty answer from CheckConfinedPath means allowed, any other text is the refusal.
TEST(ConfinedPaths, OnlyTheDatabaseAndPrivateDirectoriesAreReachable) {
    struct Case {
        const char* name;
        bool allowed;
        bool namesDirectory;
    };
    // /data/dbx/kassa begins like /data/db but is another directory, so the comparison must end at
    // a separator. Backslashes and drive letters count as naming a directory on every platform,
    // while the slash at the end of "kassa/" does not.
    for (const Case& c : std::vector<Case>{
             {"kassa", true, false},
             {"kassa/", true, false},
             {"alikansio/kassa", true, true},
             {"../kassa", false, true},
             {"alikansio/../../kassa", false, true},
             {"..\\kassa", false, true},
             {"/etc/passwd", false, true},
             {"/kassa", false, true},
             {"/data/db/kassa", true, true},
             {"/data/db/sub/kassa", true, true},
             {"/data/dbx/kassa", false, true},
             {"/home/me/oma/kassa", true, true},
             {"C:\\kassa", false, true},
             {"C:kassa", false, true},
         }) {
        EXPECT_EQ(CheckConfinedPath(c.name, "/data/db/", "/home/me/oma/").empty(), c.allowed) << c.name;
        // A name without a directory is taken as it is whatever the directories are.
        EXPECT_EQ(NamesDirectory(c.name), c.namesDirectory) << c.name;
        // With both directories empty nothing could be matched, so these names must pass without a
        // comparison.
        if (!c.namesDirectory) EXPECT_TRUE(CheckConfinedPath(c.name, "", "").empty()) << c.name;
    }
    // A working directory of "/" as the private directory opens nothing up.
    EXPECT_FALSE(CheckConfinedPath("/etc/passwd", "/data/db/", "/").empty());
    EXPECT_TRUE(CheckConfinedPath("/data/db/kassa", "/data/db/", "/").empty());
}

}  // namespace
