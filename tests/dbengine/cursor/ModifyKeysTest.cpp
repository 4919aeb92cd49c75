// A modify rebuilds the keys only of the indexes whose fields it changed:
// whatever it changes, every index ends as a table that got the same rows
// by appends holds them, and a duplicate key still fails.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BytePipe.h"
#include "IndexTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/storage/TRecord.h"

namespace modifykeystest {

using namespace qdb;
using namespace qdb::cursortest;

// Field numbers as given to Field, MakeIndex and the get and put helpers. They run from 1 in the
// order Fields() lists the columns, so a new column needs its number here and its definition
// there.
constexpr uint16_t kNro = 1, kNimi = 2, kKoodi = 3, kMaara = 4, kLuokka = 5;
constexpr int32_t kRows = 40;
// Put turns this value into a real NULL and Get reads a NULL back as it, so a Row survives the
// round trip. A row that truly held -1 in LUOKKA could not be told from NULL.
constexpr int32_t kNull = -1;  // GetInt's answer for a NULL

struct Row {
    int32_t nro;
    std::string nimi, koodi;
    int32_t maara, luokka;
    // Compares all five members, so the whole-row checks also notice a wrong MAARA, which no index
    // order would show.
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison of rows fails, so it has to
// stay in the namespace of Row.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.nro << ", \"" << r.nimi << "\", \"" << r.koodi << "\", " << r.maara << ", " << r.luokka
        << "}";
}

// NIMI is in two indexes (one case-insensitive), KOODI in a unique
// case-insensitive one, LUOKKA (often NULL) in a descending one; MAARA in none.
class ModifyKeys : public ::testing::Test, protected IndexFixture {
  protected:
    static std::vector<TFieldDefinition> Fields() {
        std::vector<TFieldDefinition> fields = {
            Field(kNro, "NRO", NativeType::Integer), Field(kNimi, "NIMI", NativeType::String, 20),
            Field(kKoodi, "KOODI", NativeType::String, 10), Field(kMaara, "MAARA", NativeType::Integer),
            Field(kLuokka, "LUOKKA", NativeType::Integer)};
        AssignFieldOffsets(fields);
        return fields;
    }
    // An index's place in this list is the position the tests pass to SetIndexPos: 0 Primary, 1
    // Nimi, 2 NimiKoodi, 3 Koodi, 4 Luokka. Reordering the list would break Edit, which searches
    // position 0 by NRO, and the checks that read positions 0 and 1.
    void Make(const std::string& name) {
        const auto fields = Fields();
        TIndexDefinition luokka = MakeIndex(fields, "Luokka", {kLuokka}, false);
        // The direction is set on the definition itself, and that has to happen before the table
        // is created from it.
        luokka.FieldDescending[0] = true;
        CreateIndexedTable(directory_, name, fields,
                           {MakeIndex(fields, "Primary", {kNro}, true),
                            MakeIndex(fields, "Nimi", {kNimi}, false, icNone, true),
                            MakeIndex(fields, "NimiKoodi", {kNimi, kKoodi}, true),
                            MakeIndex(fields, "Koodi", {kKoodi}, true, icNone, true), luokka},
                           1024);
    }
    static Row Initial(int32_t n) {
        // Names repeat every seven rows, which gives the non-unique Nimi index equal keys, while
        // the code holds n and so stays unique. Row 8 is {8, "nimi 1", "k8", 8, 2}, and row 15 is
        // {15, "nimi 1", "k15", 15, NULL}.
        return {n, "nimi " + std::to_string(n % 7), "k" + std::to_string(n), n, n % 5 == 0 ? kNull : n % 3};
    }
    // Writes all five fields, changed or not, so ModifyRecord is not told by the caller which
    // fields differ from the stored row.
    static void Put(TDataCursor& cursor, uint8_t* record, const Row& row) {
        SetInt(cursor, record, kNro, row.nro);
        SetText(cursor, record, kNimi, row.nimi);
        SetText(cursor, record, kKoodi, row.koodi);
        SetInt(cursor, record, kMaara, row.maara);
        if (row.luokka == kNull)
            cursor.PutField(kLuokka, record, nullptr);
        else
            SetInt(cursor, record, kLuokka, row.luokka);
    }
    static Row Get(TDataCursor& cursor, const uint8_t* record) {
        return {GetInt(cursor, record, kNro), GetText(cursor, record, kNimi), GetText(cursor, record, kKoodi),
                GetInt(cursor, record, kMaara), GetInt(cursor, record, kLuokka)};
    }
    void Fill(TDataCursor& cursor, const std::vector<Row>& rows) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        for (const Row& row : rows) {
            // One buffer serves all the rows, so it is cleared before each to keep the previous
            // row's image out of the next.
            cursor.ClearRecord(record.data());
            Put(cursor, record.data(), row);
            cursor.AppendRecord(record.data());
        }
    }
    static std::vector<Row> InitialRows() {
        std::vector<Row> rows;
        for (int32_t n = 1; n <= kRows; ++n) rows.push_back(Initial(n));
        return rows;
    }
    // Stands on the row in the primary order and locks it, as an edit does.
    static std::vector<uint8_t> Edit(TDataCursor& cursor, int32_t nro) {
        // The search depends on the primary index being active, and InOrder and SameAsAppended
        // leave the cursor on another one, so the position is set anew for each edit.
        cursor.SetIndexPos(0);
        std::vector<uint8_t> record(cursor.GetRecordSize());
        SetInt(cursor, record.data(), kNro, nro);
        // The same buffer is search key and result: it goes in with just NRO set and comes out as
        // the found row. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(cursor.Finder().Find(false, record.data(), 0, false, 0, record.data())) << nro;
        EXPECT_EQ(cursor.GetCurrentRecord(record.data(), true), 0) << nro;
        return record;
    }
    // The rows in the order of one index.
    static std::vector<Row> InOrder(TDataCursor& cursor, uint8_t index) {
        // Moves the cursor to this index and reads to the end, so a caller that was standing on a
        // row has to find it again afterwards.
        cursor.SetIndexPos(index);
        cursor.SetToBegin();
        std::vector<uint8_t> record(cursor.GetRecordSize());
        std::vector<Row> rows;
        while (cursor.GetNextRecord(record.data()) == 0) rows.push_back(Get(cursor, record.data()));
        return rows;
    }
    // Empty when the table's indexes agree with its records and each gives
    // the order a table given the same record images by appends gives.
    std::string SameAsAppended(TDataCursor& cursor, const std::string& referenceName) {
        if (std::string error = CheckTableConsistent(cursor); !error.empty()) return error;
        // Creates a new table on each call, so a test that calls this repeatedly has to pass a
        // different name each time.
        Make(referenceName);
        auto reference = Open(referenceName);
        // Rows with equal non-unique keys are ordered by record ID. The reference therefore has to
        // keep the IDs of the copied images, or its order among equal names could differ without
        // any fault in the modified table.
        reference->KeepRecordIDs = true;
        // Copies in physical order, so the reference is not built by way of one of the indexes
        // being checked.
        cursor.SetIndexPos(kPhysicalIndexPos);
        cursor.SetToBegin();
        std::vector<uint8_t> record(cursor.GetRecordSize());
        while (cursor.GetNextRecord(record.data()) == 0) reference->AppendRecord(record.data());
        for (uint8_t index = 0; index <= cursor.GetIndexCount(); ++index)
            if (InOrder(cursor, index) != InOrder(*reference, index))
                return "index " + std::to_string(index) + " differs from the appended table's";
        return "";
    }
};

// The cases run one after another on a single table, and the full comparison follows each one, so
// a failure points at the change that caused it.
TEST_F(ModifyKeys, EveryChangeLeavesEachIndexAsAppendsWouldBuildIt) {
    struct Case {
        const char* what;
        int32_t nro;
        std::function<void(Row&)> change;
    };
    // Order matters where a row appears twice. Row 11 goes from 2 to NULL and then to 1, and row
    // 15 from NULL to 0 and back to NULL. The case-only changes leave the key equal in the
    // case-insensitive index, yet NimiKoodi, made without that option, gets different text.
    const std::vector<Case> cases = {
        {"a field in no index", 3, [](Row& r) { r.maara += 5; }},
        {"a field in two indexes", 4, [](Row& r) { r.nimi = "aaa uusi"; }},
        {"only the case of a case-insensitive key", 8, [](Row& r) { r.nimi = "NIMI 1"; }},
        {"only the case of a unique case-insensitive key", 9, [](Row& r) { r.koodi = "K9"; }},
        {"NULL to a value in a descending index", 10, [](Row& r) { r.luokka = 2; }},
        {"a value to NULL in a descending index", 11, [](Row& r) { r.luokka = kNull; }},
        {"a value back from NULL", 11, [](Row& r) { r.luokka = 1; }},
        {"NULL to zero, the bytes of a NULL", 15, [](Row& r) { r.luokka = 0; }},
        {"zero to NULL", 15, [](Row& r) { r.luokka = kNull; }},
        {"a key field and a field in no index", 12, [](Row& r) { r.koodi = "a12", r.maara = -12; }},
        {"every field but the primary key", 13,
         [](Row& r) {
             // The braces build a complete new Row, reading r.nro before the assignment replaces
             // it, so the primary key survives.
             r = {r.nro, "zzz", "b13", 0, kNull};
         }},
        {"the primary key", 14, [](Row& r) { r.nro = 1014; }},
    };
    Make("varasto");
    auto cursor = Open("varasto");
    std::vector<Row> rows = InitialRows();
    Fill(*cursor, rows);
    int n = 0;
    for (const Case& c : cases) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.nro == c.nro; });
        ASSERT_NE(row, rows.end()) << c.what;
        auto record = Edit(*cursor, c.nro);
        // Changes the expected row inside the vector, so rows keeps step with the table for later
        // cases and for the final comparison.
        c.change(*row);
        Put(*cursor, record.data(), *row);
        cursor->ModifyRecord(record.data());
        EXPECT_EQ(Get(*cursor, record.data()), *row) << c.what;
        EXPECT_EQ(SameAsAppended(*cursor, "viite" + std::to_string(n++)), "") << c.what;
    }
    // Row 14 has become 1014 but still stands fourteenth in the vector, while the primary index
    // now gives it last.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.nro < b.nro; });
    EXPECT_EQ(InOrder(*cursor, 0), rows);
}

// A record ID is the last part of a non-unique key: a write that keeps the
// caller's IDs moves the record in those indexes though no field changed.
TEST_F(ModifyKeys, ANewRecordIDMovesTheNonUniqueKeysAlone) {
    Make("varasto");
    auto cursor = Open("varasto");
    Fill(*cursor, InitialRows());
    cursor->KeepRecordIDs = true;
    auto record = Edit(*cursor, 16);
    // The name "nimi 2" is shared by rows 2, 9, 16, 23, 30 and 37, so in the Nimi index the record
    // ID alone decides where row 16 stands among them.
    PutRecordID(record.data(), 5000);
    cursor->ModifyRecord(record.data());
    // Reads the row again through the cursor, so the ID checked next is not simply the one just
    // put into the buffer.
    EXPECT_EQ(cursor->GetCurrentRecord(record.data(), false), 0);
    EXPECT_EQ(GetRecordID(record.data()), 5000);
    EXPECT_EQ(SameAsAppended(*cursor, "viite"), "");
}

TEST_F(ModifyKeys, ADuplicateKeyStillFailsWhenOtherKeysStay) {
    struct Case {
        const char* what;
        std::function<void(Row&)> change;
        const char* indexName;
    };
    // Row 20 takes row 21's values.
    const std::vector<Case> cases = {
        {"a unique key of another row", [](Row& r) { r.koodi = "k21"; }, "Koodi"},
        {"one differing only in case in a case-insensitive index", [](Row& r) { r.koodi = "K21"; }, "Koodi"},
        {"a two-field unique key of another row", [](Row& r) { r.nimi = Initial(21).nimi, r.koodi = "k21"; },
         "NimiKoodi"},
        {"the primary key of another row", [](Row& r) { r.nro = 21; }, "Primary"},
    };
    Make("varasto");
    auto cursor = Open("varasto");
    Fill(*cursor, InitialRows());
    for (const Case& c : cases) {
        auto record = Edit(*cursor, 20);
        Row row = Initial(20);
        c.change(row);
        // No initial row has 999, so a refused modify that still reached the table would show in
        // the comparison after the loop.
        row.maara = 999;
        Put(*cursor, record.data(), row);
        try {
            cursor->ModifyRecord(record.data());
            ADD_FAILURE() << c.what << " was written";
        } catch (const EQDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), QDB_KEYVIOL) << c.what;
            EXPECT_EQ(e.ErrorIndexName(), c.indexName) << c.what;
        }
        // Ends the refused edit before the next case finds and locks row 20 again.
        cursor->CancelRecord();
    }
    EXPECT_EQ(InOrder(*cursor, 0), InitialRows());
    EXPECT_EQ(SameAsAppended(*cursor, "viite"), "");
}

TEST_F(ModifyKeys, ARollbackTakesBackChangedAndUnchangedKeysAlike) {
    Make("varasto");
    auto cursor = Open("varasto");
    Fill(*cursor, InitialRows());
    directory_.StartTransaction(false, nullptr);
    for (int32_t nro : {5, 6, 7}) {
        auto record = Edit(*cursor, nro);
        Row row = Initial(nro);
        row.maara = 0;
        // Row 6 changes just MAARA, which is in no index, while rows 5 and 7 also move in the name
        // and LUOKKA indexes. The comma keeps both assignments under the if.
        if (nro != 6) row.nimi = "muutettu", row.luokka = 2;
        Put(*cursor, record.data(), row);
        cursor->ModifyRecord(record.data());
    }
    directory_.RollbackTransaction(false);
    EXPECT_EQ(InOrder(*cursor, 0), InitialRows());
    EXPECT_EQ(SameAsAppended(*cursor, "viite"), "");
}

// Another process changes an indexed field of the row after this cursor
// read it; the edit takes the row as that process left it, and a change of
// a field in no index keeps the other process's key in the index.
TEST_F(ModifyKeys, AnotherProcesssKeyChangeStaysWhenTheEditChangesNoKey) {
    Make("jaettu");
    {
        auto cursor = Open("jaettu");
        Fill(*cursor, InitialRows());
    }
    session.SetStrictChangeDetection(true);
    auto cursor = Open("jaettu");
    cursor->SetIndexPos(0);
    std::vector<uint8_t> record(cursor->GetRecordSize());
    SetInt(*cursor, record.data(), kNro, 15);
    // Reads row 15 without asking for a lock, so the child can lock and change it while this
    // cursor still holds the old image.
    ASSERT_TRUE(cursor->Finder().Find(false, record.data(), 0, false, 0, record.data()));
    // Has to exist before the fork, so that both processes share the pipe.
    BytePipe toParent;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        try {
            // The child works through an engine and cursor of its own, not the ones inherited from
            // the parent.
            OwnEngineCursor own(dir_.Path() + "/", "jaettu", true);
            TDataCursor& other = own.cursor;
            auto theirs = Edit(other, 15);
            Row row = Initial(15);
            row.nimi = "aaa toinen";
            Put(other, theirs.data(), row);
            other.ModifyRecord(theirs.data());
            status = 0;
        } catch (...) {
            status = 3;
        }
        // Sent after the catch, so the parent's Get is answered even when the modify threw; the
        // exit status then tells the outcomes apart.
        toParent.Put('m');
        // Leaves without running destructors, so the child does not tear down its copies of the
        // parent's cursor and fixture.
        _exit(status);
    }
    ASSERT_EQ(toParent.Get(), 'm');
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The edit finds the row changed and takes it again, as the table layer does.
    EXPECT_THROW(cursor->GetCurrentRecord(record.data(), true), EQDBEngineError);
    // The plain read takes in the other process's version first; asking for the lock then succeeds
    // because the row no longer differs from what this cursor read.
    ASSERT_EQ(cursor->GetCurrentRecord(record.data(), false), 0);
    ASSERT_EQ(cursor->GetCurrentRecord(record.data(), true), 0);
    Row row = Get(*cursor, record.data());
    EXPECT_EQ(row.nimi, "aaa toinen");
    row.maara = 777;
    Put(*cursor, record.data(), row);
    cursor->ModifyRecord(record.data());
    // "aaa toinen" sorts before all the "nimi" names, so row 15 comes first in the Nimi index if
    // the other process's key was kept. Under its old key, "nimi 1", it would stand further in.
    EXPECT_EQ(InOrder(*cursor, 1).front(), row);
    EXPECT_EQ(SameAsAppended(*cursor, "viite"), "");
}

}  // namespace modifykeystest
