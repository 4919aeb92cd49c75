// A key lookup reads only its index's key bytes: whatever the stack held
// before it, on a unique, a case-insensitive and a two-field index, with
// every key field or the leading one only, it finds the same row.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ComponentTestSupport.h"

namespace tablekeylookuptest {

using namespace qdb;
using namespace qdb::componenttest;
using vcl::Variant;

constexpr int kRows = 300;

// Writes a pattern, different at every address, over the stack where the
// next call's buffers will lie.
[[gnu::noinline]] void SoilStack(uint8_t seed) {
    volatile uint8_t bytes[64 * 1024];
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = uint8_t(seed + i * 131);
}

TEST(TableKeyLookup, FindsTheSameRowWhateverTheStackHeld) {
    struct Case {
        const char* index;
        std::vector<Variant> values;
        int id;  // 0: not found
    };
    const std::vector<Case> cases = {
        {"", {Variant(int32_t(120))}, 120},
        {"", {Variant(int32_t(kRows + 5))}, 0},
        {"ByName", {Variant("smith 120")}, 120},
        {"ByName", {Variant("Person 121")}, 121},
        {"ByName", {Variant("Nobody")}, 0},
        {"ByCity", {Variant(Cities()[120 % Cities().size()]), Variant(NameOf(120))}, 120},
        {"ByCity", {Variant(Cities()[0]), Variant("Smith 121")}, 0},
    };
    testsupport::TempDir dir;
    TQDBDatabase database;
    database.SetDatabaseName("KeyLookups");
    database.SetDirectory(dir.Path());
    database.Open();
    CreatePeopleTable(database, "people");
    TQDBTable table;
    table.SetDatabaseName(database.DatabaseName());
    table.SetTableName("people");
    table.Open();
    FillPeople(table, kRows);
    for (uint8_t seed : {uint8_t(0x00), uint8_t(0x5A), uint8_t(0xFF)}) {
        for (const Case& c : cases) {
            table.SetIndexName(c.index);
            SoilStack(seed);
            const bool found = table.FindKey(c.values);
            EXPECT_EQ(found, c.id != 0) << c.index << " " << c.values[0].ToString() << " seed " << int(seed);
            if (found) EXPECT_EQ(table.FieldByName("ID")->AsInteger(), c.id) << c.index;
        }
        // The leading field of the two-field index alone: the first row of the city.
        table.SetIndexName("ByCity");
        table.SetKey();
        table.FieldByName("CITY")->SetAsString("Oulu");
        table.SetKeyFieldCount(1);
        SoilStack(seed);
        ASSERT_TRUE(table.GotoKey()) << int(seed);
        EXPECT_EQ(table.FieldByName("CITY")->AsString(), "Oulu");
        table.Prior();
        EXPECT_TRUE(table.Bof() || table.FieldByName("CITY")->AsString() != "Oulu") << int(seed);
    }
}

}  // namespace tablekeylookuptest
