// The DDL and maintenance statements over real tables: existence clauses,
// rows affected, losses refused unless the caller handles them, and checks
// whose findings decide the statement's outcome.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../cursor/CursorTestSupport.h"
#include "../cursor/IndexTestSupport.h"
#include "SqlTestSupport.h"
#include "dbengine/cursor/TRecordRules.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// The engine takes plain function callbacks, so the messages are collected in a global. It keeps
// growing from one statement to the next until a test clears it, and a test must do so before a
// step whose own messages it wants to check.
std::vector<std::string> gLog;
bool NoteLog(uint32_t, std::string_view message) {
    gLog.emplace_back(message);
    return true;
}
// Looks for text anywhere inside a line, so a test can name the fixed part of a message and leave
// out what varies, such as the time after "started at".
bool Logged(const std::string& text) {
    for (const std::string& line : gLog)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Each helper opens its own cursor or statement and lets go of it on return, so that the next
// statement meets a table nobody else holds open.
class MaintenanceStatements : public ::testing::Test, protected IndexFixture {
  protected:
    MaintenanceStatements() { engine.PopulateLocales(); }

    // Rows (N, K) = (i, "<i mod 5>"): an index ByN on N, K as text.
    void Make(const std::string& name, int32_t rows) {
        std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer),
                                                Field(2, "K", NativeType::String, 10)};
        AssignFieldOffsets(fields);
        // Two definitions go in, a blank one and ByN, yet an index count of 1 is what the unique
        // index test below expects of such a table.
        CreateIndexedTable(directory_, name, fields,
                           {TIndexDefinition{}, MakeIndex(fields, "ByN", {1}, false)});
        auto cursor = Open(name);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        // N counts from 1, so N and the physical record number agree in a fresh table. K repeats
        // every five rows: with 10 rows each of "0" to "4" occurs twice, which is what makes a
        // unique index on K impossible.
        for (int32_t i = 1; i <= rows; ++i) {
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, i);
            SetText(*cursor, record.data(), 2, std::to_string(i % 5));
            cursor->AppendRecord(record.data(), false);
        }
    }
    // N -> K as text (integers printed), in physical order.
    std::map<int32_t, std::string> Rows(const std::string& name) {
        // The walk is physical, but the map sorts by N and would keep only the last of two rows
        // with the same N. The table must still have both N and K.
        auto cursor = Open(name);
        cursor->InternalSetIndexPos(kPhysicalIndexPos);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        std::map<int32_t, std::string> rows;
        cursor->SetToBegin();
        while (cursor->GetNextRecord(record.data()) == 0) {
            // K is looked up on every row by name and read by its current type, because the ALTER
            // tests turn it from text to integer and back. Both forms come out as the same text: 2
            // and "2" compare equal.
            const TFieldDefinition& k = *cursor->Fields().GetFieldDefinitionByName("K");
            rows[GetInt(*cursor, record.data(), cursor->Fields().GetFieldDefinitionByName("N")->FieldNo)] =
                k.DataType == NativeType::Integer ? std::to_string(GetInt(*cursor, record.data(), k.FieldNo))
                                                  : GetText(*cursor, record.data(), k.FieldNo);
        }
        return rows;
    }
    // Every call prepares and runs a statement of its own. Without dataLost no callback is
    // registered at all, which is the case where a lossy change has to be refused. Engine errors
    // pass through to the caller.
    int32_t Run(const std::string& sql, TDataLostCallback* dataLost = nullptr) {
        TQueryStatement statement(directory_);
        statement.SetLogCallback(1, &NoteLog);
        if (dataLost) statement.SetDataLostCallback(1, dataLost);
        statement.PrepareStatement(sql, 1, 1);
        statement.ExecuteStatement(0, nullptr, {});
        return statement.RowsAffected;
    }
    // The engine's error code of the run, or 0 when it went through; RowsAffected is lost here, so
    // tests that need the count call Run.
    uint16_t Error(const std::string& sql, TDataLostCallback* dataLost = nullptr) {
        return ErrorOf([&] { Run(sql, dataLost); });
    }
    // Changes every row of T whose N is n. K is in no index that Make builds, so the change does
    // not move the row within the walk.
    void SetK(int32_t n, const std::string& text) {
        auto cursor = Open("T", true);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        cursor->SetToBegin();
        while (cursor->GetNextRecord(record.data()) == 0) {
            if (GetInt(*cursor, record.data(), 1) != n) continue;
            cursor->GetCurrentRecord(record.data(), true);
            SetText(*cursor, record.data(), 2, text);
            cursor->ModifyRecord(record.data());
        }
    }
};

std::vector<std::string> gLosses;
// Leaves both reference flags as the engine set them, and so takes its default answer to the loss.
bool NoteLoss(uint32_t, uint8_t cause, std::string_view context, bool&, bool&) {
    gLosses.push_back(std::to_string(cause) + ":" + std::string(context));
    return true;
}

TEST_F(MaintenanceStatements, ExistenceClausesSkipTheStatementWithoutError) {
    Make("T", 10);
    const auto before = Rows("T");
    struct Case {
        const char* sql;
        uint16_t error;
    };
    // An error of 0 means the statement was skipped or done without complaint. ByN already exists
    // on N, so asking for it on K shows that IF NOT EXISTS goes by the name alone. T was made
    // without a primary key, hence the harmless drop of T.PRIMARY.
    const Case cases[] = {
        {"CREATE TABLE IF NOT EXISTS T (X INTEGER)", 0},
        {"CREATE TABLE T (X INTEGER)", QDB_TABLEEXISTS},
        {"DROP TABLE IF EXISTS PUUTTUU", 0},
        {"DROP TABLE PUUTTUU", QDB_OSENOENT},
        {"EMPTY TABLE IF EXISTS PUUTTUU", 0},
        {"OPTIMIZE TABLE IF EXISTS PUUTTUU", 0},
        {"RENAME TABLE IF EXISTS PUUTTUU TO MUU", 0},
        {"DROP INDEX IF EXISTS T.EIOLE", 0},
        {"DROP INDEX T.EIOLE", QDB_INVALIDINDEXNAME},
        {"DROP INDEX IF EXISTS T.PRIMARY", 0},
        {"CREATE INDEX IF NOT EXISTS ByN ON T (K)", 0},
        {"VERIFY TABLE IF EXISTS PUUTTUU", 0},
        {"REPAIR TABLE IF EXISTS PUUTTUU", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(Error(c.sql), c.error);
    }
    // T must still hold its ten rows, as CREATE TABLE IF NOT EXISTS named a different column for
    // it.
    EXPECT_EQ(Rows("T"), before);
}

TEST_F(MaintenanceStatements, EmptyOptimizeRenameAndDropReportWhatTheyDid) {
    Make("T", 10);
    // The steps build on each other: optimizing counts the 10 rows it kept, emptying counts the 10
    // it removed, and after the rename only the name U can be dropped.
    EXPECT_EQ(Run("OPTIMIZE TABLE T ON ByN NOBACKUP"), 10);
    EXPECT_EQ(Rows("T").size(), 10u);
    EXPECT_EQ(Run("EMPTY TABLE T"), 10);
    EXPECT_EQ(Rows("T").size(), 0u);
    Run("RENAME TABLE T TO U");
    EXPECT_FALSE(directory_.DataTableExists("T", false, false));
    Run("DROP TABLE U");
    EXPECT_FALSE(directory_.DataTableExists("U", false, false));
    Run("CREATE TABLE V (A INTEGER, B VARCHAR(5), PRIMARY KEY (A))");
    EXPECT_EQ(Open("V")->GetFieldCount(), 2);
}

TEST_F(MaintenanceStatements, AlterRetypesTextToIntegerButRefusesALossNobodyHandles) {
    Make("T", 20);
    // All values are "0" to "4" and convert without loss, so no handler is needed. Row 7 has 7 mod
    // 5 = 2.
    Run("ALTER TABLE T REDEFINE K INTEGER");
    auto rows = Rows("T");
    EXPECT_EQ(rows.at(7), "2");

    Run("ALTER TABLE T REDEFINE K VARCHAR(10)");  // back to text for the next case
    // "abc" is no number, so row 2 is now the one row that cannot be converted.
    SetK(2, "abc");
    const auto before = Rows("T");
    EXPECT_EQ(Error("ALTER TABLE T REDEFINE K INTEGER"), QDB_INVALIDFLDTYPE);
    EXPECT_EQ(Rows("T"), before);
    // A caller that handles data-lost reports hears of it and the change goes through.
    gLosses.clear();
    EXPECT_EQ(Error("ALTER TABLE T REDEFINE K INTEGER", &NoteLoss), 0);
    // Exactly one report for the twenty rows: the other nineteen still hold digits.
    EXPECT_EQ(gLosses, std::vector<std::string>{"4:K"});
    // What Rows reads back for the row that lost its value, distinct from the 0 to 4 of the
    // others.
    EXPECT_EQ(Rows("T").at(2), "-1");
    // Dropping a column by name is its own consent.
    EXPECT_EQ(Error("ALTER TABLE T DROP K NOBACKUP"), 0);
    EXPECT_EQ(Open("T")->GetFieldCount(), 1);
}

TEST_F(MaintenanceStatements, UniqueIndexOverDuplicatesFailsWithoutAHandlerAndChangesNothing) {
    Make("T", 10);
    EXPECT_EQ(Error("CREATE UNIQUE INDEX ByK ON T (K)"), QDB_KEYVIOL);
    auto cursor = Open("T");
    // ByK was not left behind half built: ByN is still the only index counted, and all ten rows
    // remain.
    EXPECT_EQ(cursor->GetIndexCount(), 1);
    EXPECT_EQ(cursor->GetRecordCount(), 10);
}

TEST_F(MaintenanceStatements, VerifyFailsOnADamagedTableAndRepairReportsWhatItMended) {
    Make("T", 20);
    const std::string data = dir_.File("t.dat");
    // Data and index file as one string, so that comparing two calls shows a change of a single
    // byte in either.
    const auto files = [&] { return ReadAll(data) + ReadAll(dir_.File("t.idx")); };
    const std::string sound = files();
    ASSERT_FALSE(sound.empty());

    gLog.clear();
    EXPECT_EQ(Run("VERIFY TABLE T"), 0);
    EXPECT_TRUE(Logged("Verification of table T started at"));
    EXPECT_EQ(files(), sound);
    // A current table is left as it is.
    gLog.clear();
    EXPECT_EQ(Error("UPGRADE TABLE T"), 0);
    EXPECT_TRUE(Logged("is already at the highest table version of 4.00, upgrade aborted"));
    EXPECT_EQ(files(), sound);

    // Record 5's K overwritten behind the engine's back.
    size_t at = 0, recordSize = 0;
    uint16_t fieldCount = 0;
    {
        // The block closes the cursor before the file is rewritten from outside. The + 1 steps
        // over the flag byte stored ahead of a field's value.
        auto cursor = Open("T");
        fieldCount = cursor->GetFieldCount();
        recordSize = cursor->GetRecordSize();
        at = cursor->Fields().GetFieldDefinition(2)->Offset + 1;
    }
    std::string bytes = ReadAll(data);
    // Records begin after 512 bytes plus 768 for each field, 2048 for the two fields here, and
    // four whole records lie before the fifth. Three bytes replace three, so the file keeps its
    // length and only the record's checksum disagrees.
    bytes.replace(512 + size_t(fieldCount) * 768 + 4 * recordSize + at, 3, "XYZ");
    testsupport::WriteAll(data, bytes);
    const std::string damaged = files();

    gLog.clear();
    EXPECT_EQ(Error("VERIFY TABLE T"), QDB_SQLEXEC);
    EXPECT_TRUE(Logged("Checksum for physical record # 5 (logical record ID of 5) is invalid"));
    EXPECT_EQ(files(), damaged) << "verify changes nothing";
    EXPECT_EQ(Error("VERIFY TABLE T"), QDB_SQLEXEC) << "and finds the same again";

    gLog.clear();
    // One row affected for the one bad record; verifying afterwards has to run without error.
    EXPECT_EQ(Run("REPAIR TABLE T"), 1);
    EXPECT_TRUE(Logged("is invalid and the data is most likely corrupted, error fixed"));
    EXPECT_EQ(Run("VERIFY TABLE T"), 0);
    // A forced rebuild of sound indexes finds nothing to report.
    EXPECT_EQ(Run("REPAIR TABLE T FORCEINDEXREBUILD"), 0);
    const auto rows = Rows("T");
    EXPECT_EQ(rows.size(), 20u);
    // Repair accepts the bytes it finds and mends the checksum: the row keeps "XYZ" and does not
    // get back the "0" it was made with.
    EXPECT_EQ(rows.at(5), "XYZ");
}

}  // namespace
