// Preparation of CREATE TABLE, CREATE INDEX and ALTER TABLE: the field and index
// definitions execution will hand to the cursor, and the checks made before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../cursor/IndexTestSupport.h"
#include "SqlTestSupport.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// Checks what preparing a statement works out, without executing it. The fixture builds two small
// tables, and each test sends SQL text through Prepare, then reads the definitions left on the
// prepared query or, through MessageOf, the error that preparation raised. Since nothing is
// executed, the cases can name the same new table u again and again, and every ALTER TABLE case
// starts from the same three columns. The last test instead records which rights preparation asks
// for through a session callback.
class DefinitionPrepare : public ::testing::Test, protected IndexFixture {
  protected:
    DefinitionPrepare() {
        engine.PopulateLocales();
        // t (a INTEGER, b INTEGER, c INTEGER) with the automatic primary index;
        // k the same with a primary key on a.
        const std::vector<TFieldDefinition> fields = {Field(1, "a", NativeType::Integer),
                                                      Field(2, "b", NativeType::Integer),
                                                      Field(3, "c", NativeType::Integer)};
        CreateIndexedTable(directory_, "t", fields, {});
        CreateIndexedTable(directory_, "k", fields, {MakeIndex(fields, "", {1}, true)});
    }

    // PrepareStatement takes the SQL text and PrepareQuery then works on the resulting query; the
    // rest of the file relies on this second call having filled the definitions. Callers keep the
    // returned statement while they read its query.
    std::unique_ptr<TQueryStatement> Prepare(const std::string& sql) {
        auto statement = std::make_unique<TQueryStatement>(directory_);
        statement->PrepareStatement(sql, 1, 1);
        statement->DataQuery()->PrepareQuery();
        return statement;
    }

    // An empty result means preparation succeeded, so tests compare with "" to assert acceptance.
    // Only engine errors are turned into text; another exception type escapes and fails the test.
    std::string MessageOf(const std::string& sql) {
        try {
            Prepare(sql);
        } catch (const EQDBEngineError& e) {
            return e.ErrorMessage();
        }
        return "";
    }

    // Gives "name:number" in column order, so position and field number can be checked apart.
    // Field definitions count from 1, so slot 0 is skipped, and an empty list gives an empty
    // result.
    static std::vector<std::string> Names(const TDataQuery& query) {
        std::vector<std::string> names;
        for (size_t i = 1; i < query.FieldDefinitions.size(); ++i)
            names.push_back(query.FieldDefinitions[i]->Name + ":" +
                            std::to_string(query.FieldDefinitions[i]->FieldNo));
        return names;
    }
};

TEST_F(DefinitionPrepare, CreateTableFillsThePrimaryAndSecondaryIndexes) {
    auto statement = Prepare("CREATE TABLE u (a INTEGER PRIMARY KEY, b VARCHAR(10) UNIQUE)");
    const TDataQuery& query = *statement->DataQuery();
    EXPECT_EQ(Names(query), (std::vector<std::string>{"a:1", "b:2"}));
    EXPECT_EQ(query.FieldDefinitions[2]->Size, 10);
    ASSERT_EQ(query.IndexDefinitions.size(), 2u);
    // Slot 0 holds the primary index and is not counted: two entries in the list, but a count of 1
    // for the index that UNIQUE adds on b.
    EXPECT_EQ(query.IndexDefinitionCount, 1);
    EXPECT_EQ(query.IndexDefinitions[0]->FieldNumbers[0], 1);
    EXPECT_EQ(query.IndexDefinitions[1]->Name, "b");
    EXPECT_TRUE(query.IndexDefinitions[1]->Unique);
    EXPECT_EQ(query.IndexDefinitions[1]->FieldNumbers[0], 2);
    ASSERT_TRUE(query.TextIndexDefinition);
    // Without a TEXT INDEX clause there is still a definition to read, with zero fields instead of
    // a null pointer.
    EXPECT_EQ(query.TextIndexDefinition->FieldCount, 0);

    auto plain = Prepare("CREATE TABLE u (a INTEGER)");
    ASSERT_EQ(plain->DataQuery()->IndexDefinitions.size(), 1u);
    EXPECT_EQ(plain->DataQuery()->IndexDefinitions[0]->FieldCount, 1);
    // With no primary key declared, the primary index still has one field, numbered 65535, the
    // number that recordid resolves to in the next test.
    EXPECT_EQ(plain->DataQuery()->IndexDefinitions[0]->FieldNumbers[0], 65535);

    auto text = Prepare("CREATE TABLE u (a VARCHAR(20), b VARCHAR(20), TEXT INDEX (b))");
    EXPECT_EQ(text->DataQuery()->TextIndexDefinition->Name, "Sys Text");
    EXPECT_EQ(text->DataQuery()->TextIndexDefinition->Compression, icFull);
    EXPECT_EQ(text->DataQuery()->TextIndexDefinition->FieldNumbers[0], 2);
}

// The key name matches a real column regardless of case, but only in first place: RecordID as
// column 1 gives field 1, while as column 2 it is passed over and the key stays at 65535.
TEST_F(DefinitionPrepare, RecordIdNamesTheColumnOnlyWhenItIsTheFirst) {
    struct Case {
        const char* sql;
        uint16_t field;
    };
    for (const Case& c : std::vector<Case>{
             {"CREATE TABLE u (a INTEGER, CONSTRAINT p PRIMARY KEY (recordid))", 65535},
             {"CREATE TABLE u (a INTEGER, RecordID INTEGER, CONSTRAINT p PRIMARY KEY (recordid))", 65535},
             {"CREATE TABLE u (RecordID INTEGER, a INTEGER, CONSTRAINT p PRIMARY KEY (recordid))", 1},
             {"CREATE TABLE u (a INTEGER, CONSTRAINT p PRIMARY KEY (RecordHash))", 65534},
         }) {
        auto statement = Prepare(c.sql);
        EXPECT_EQ(statement->DataQuery()->IndexDefinitions[0]->FieldNumbers[0], c.field) << c.sql;
    }
    EXPECT_NE(MessageOf("CREATE TABLE u (a INTEGER, CONSTRAINT p PRIMARY KEY (x))").find("column name"),
              std::string::npos);
}

TEST_F(DefinitionPrepare, CreateIndexResolvesAgainstTheTable) {
    auto statement = Prepare("CREATE UNIQUE NOCASE INDEX ix ON t (c DESC, a)");
    // CREATE INDEX puts its single definition in slot 0, even though it is not a primary index.
    const TIndexDefinition& index = *statement->DataQuery()->IndexDefinitions.at(0);
    EXPECT_EQ(index.Name, "ix");
    EXPECT_TRUE(index.Unique);
    EXPECT_TRUE(index.CaseInsensitive);
    // The index-wide flag is set although only c is declared DESC; FieldDescending tells the
    // direction by key column.
    EXPECT_TRUE(index.Descending);
    EXPECT_EQ(index.FieldCount, 2);
    EXPECT_EQ(index.FieldNumbers[0], 3);
    EXPECT_TRUE(index.FieldDescending[0]);
    EXPECT_EQ(index.FieldNumbers[1], 1);
}

// A new column takes the number after the highest, wherever it is placed. With two ADDs, d gets 4
// and e gets 5 before AT 2 puts e second, giving a:1, e:5, b:2, c:3, d:4. AT 99 lands at the end,
// and dropping b leaves the gap between 1 and 3. Moving c without redefining it leaves Changes
// false.
TEST_F(DefinitionPrepare, AlterTableColumnsKeepTheirNumbersAndNewOnesGetTheNext) {
    struct Case {
        const char* sql;
        std::vector<std::string> fields;
        bool changes;
    };
    for (const Case& c : std::vector<Case>{
             {"ALTER TABLE t ADD d INTEGER AT 1", {"d:4", "a:1", "b:2", "c:3"}, true},
             {"ALTER TABLE t ADD d INTEGER AT 99", {"a:1", "b:2", "c:3", "d:4"}, true},
             {"ALTER TABLE t ADD d INTEGER, ADD e INTEGER AT 2", {"a:1", "e:5", "b:2", "c:3", "d:4"}, true},
             {"ALTER TABLE t DROP b", {"a:1", "c:3"}, true},
             {"ALTER TABLE t REDEFINE c AT 1", {"c:3", "a:1", "b:2"}, false},
             {"ALTER TABLE t REDEFINE b bb INTEGER", {"a:1", "bb:2", "c:3"}, true},
             {"ALTER TABLE t ADD COLUMN IF NOT EXISTS a INTEGER", {"a:1", "b:2", "c:3"}, false},
             {"ALTER TABLE t DROP COLUMN IF EXISTS x", {"a:1", "b:2", "c:3"}, false},
         }) {
        auto statement = Prepare(c.sql);
        EXPECT_EQ(Names(*statement->DataQuery()), c.fields) << c.sql;
        EXPECT_EQ(statement->DataQuery()->Changes, c.changes) << c.sql;
    }
    // IF EXISTS on an unknown table prepares without an error and leaves no field definitions at
    // all.
    auto missing = Prepare("ALTER TABLE IF EXISTS puuttuu DROP c");
    EXPECT_FALSE(missing->DataQuery()->Changes);
    EXPECT_TRUE(missing->DataQuery()->FieldDefinitions.empty());
}

TEST_F(DefinitionPrepare, PreparationRefusesWhatCannotRun) {
    struct Case {
        const char* sql;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {"ALTER TABLE t ADD a INTEGER", "Duplicate a column not allowed"},
             {"ALTER TABLE t DROP x", "column name"},
             {"ALTER TABLE k ADD PRIMARY KEY (b)",
              "Cannot REDEFINE an existing primary index using the ADD keyword"},
             {"SELECT a FROM t HAVING a > 1",
              "A GROUP BY clause must exist in order to use the HAVING clause"},
             {"SELECT COUNT(*) FROM t HAVING COUNT(*) > 1",
              "A GROUP BY clause must exist in order to use the HAVING clause"},
             {"SELECT * FROM t t1 JOIN t t2 ON t3.a = t2.a", "t3"},
         }) {
        // Looks for a fragment, so the wording around it may vary. A statement that is wrongly
        // accepted gives "", which contains none of the fragments, and fails here too.
        EXPECT_NE(MessageOf(c.sql).find(c.message), std::string::npos) << c.sql << ": " << MessageOf(c.sql);
    }
    EXPECT_NE(MessageOf("SELECT a FROM t GROUP BY a HAVING SUM(b) > 10")
                  .find("Expression in HAVING clause not found in source columns"),
              std::string::npos);
    // The same HAVING is accepted once SUM(b) is also a selected column.
    EXPECT_EQ(MessageOf("SELECT a, SUM(b) FROM t GROUP BY a HAVING SUM(b) > 10"), "");
    // Dropping the key earlier in the same statement makes room for the new one, whereas the ADD
    // alone is refused above.
    EXPECT_EQ(MessageOf("ALTER TABLE k DROP PRIMARY KEY, ADD PRIMARY KEY (b)"), "");
    EXPECT_EQ(MessageOf("ALTER TABLE t ADD PRIMARY KEY (b)"), "");
    auto grouped = Prepare("SELECT DISTINCT a FROM t GROUP BY a");
    // Grouping by the only selected column already makes the rows distinct, so preparation clears
    // the flag.
    EXPECT_FALSE(grouped->DataQuery()->Distinct);
}

// Kept at namespace scope because the callback is a plain function and cannot capture a test's
// locals.
std::vector<uint8_t> checkedRights;

bool RecordRight(uint32_t, void*, uint8_t right) {
    checkedRights.push_back(right);
    // Granting every request lets preparation continue, so the later checks are recorded as well.
    return true;
}

TEST_F(DefinitionPrepare, AServerAsksForTheRightsOfEachStatement) {
    engine.IsServerEngine = true;
    session.SetCheckRightsCallback(0, RecordRight);
    struct Case {
        const char* sql;
        std::vector<uint8_t> rights;  // read for every table opened, then the statement's own
    };
    for (const Case& c : std::vector<Case>{
             {"SELECT * FROM t", {0}},
             {"UPDATE t SET a = 1", {0, 2}},
             {"DELETE FROM t", {0, 3}},
             {"INSERT INTO t (a) VALUES (1)", {0, 1}},
         }) {
        // The list grows across calls; without clearing it, the UPDATE case would see {0, 0, 2}
        // instead of {0, 2}.
        checkedRights.clear();
        Prepare(c.sql);
        EXPECT_EQ(checkedRights, c.rights) << c.sql;
    }
    engine.IsServerEngine = false;
}

}  // namespace
