/*
 * Looks up the fields of an open cursor by position, number and name, and compares the cursor's
 * own definitions with the stored ones behind them. The cursor's list can be reordered, extended
 * or edited through SetFieldMapping and UpdateFieldDefinitionByPos. The tests check that such
 * changes show in the plain lookups, while the Physical lookups keep to the table's stored fields.
 * The fixture builds a new table and cursor for each test, so a changed mapping does not carry
 * over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "dbengine/cursor/TCursorFields.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// An open cursor on a table of N integer and NIMI string of 10.
class CursorFields : public ::testing::Test, protected EngineFixture {
  protected:
    // The members below are built before this body runs, so the directory is ready for
    // CreateTable. Their order matters: the directory needs the path, and the cursor needs the
    // directory.
    CursorFields() {
        CreateTable(directory_, "kentat",
                    {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 10)});
        cursor_.SetTableName("kentat");
        cursor_.OpenCursor();
    }

    TempDir dir_;
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
    TDataCursor cursor_{directory_};
};

TEST_F(CursorFields, LookupsFindTheCursorsFieldsAndRefuseWhatIsNotThere) {
    TCursorFields& fields = cursor_.Fields();
    EXPECT_EQ(fields.GetFieldDefinition(2)->Name, "NIMI");
    EXPECT_EQ(fields.GetFieldDefinitionByPos(1)->Name, "N");
    EXPECT_EQ(fields.GetFieldDefinitionByNumber(2), fields.GetFieldDefinitionByPos(2));
    EXPECT_EQ(fields.GetFieldDefinitionByName("nImI"), fields.GetFieldDefinitionByPos(2));
    EXPECT_TRUE(fields.FieldExists("nimi"));
    EXPECT_FALSE(fields.FieldExists("NIMET"));
    struct Case {
        const char* what;
        std::function<void()> lookup;
    };
    // With two fields, position 3 is the first one past the end, and 0 is refused because
    // positions start at 1. Each lookup is wrapped in a function so that ErrorOf can run it and
    // catch its error.
    const std::vector<Case> cases{
        {"position 0", [&] { fields.GetFieldDefinitionByPos(0); }},
        {"position past the last", [&] { fields.GetFieldDefinitionByPos(3); }},
        {"number", [&] { fields.GetFieldDefinitionByNumber(9); }},
        {"name", [&] { fields.GetFieldDefinitionByName("NIMET"); }},
        {"stored position", [&] { fields.GetPhysicalFieldDefinitionByPos(9); }},
        {"stored number", [&] { fields.GetPhysicalFieldDefinitionByNumber(9); }},
        {"stored name", [&] { fields.GetPhysicalFieldDefinitionByName("NIMET"); }},
        {"source of a name", [&] { fields.GetPhysicalFieldDefinitionForFieldName("NIMET"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(c.lookup), QDB_OUTOFRANGE);
    }
}

TEST_F(CursorFields, AlterModeNumbersAreFieldNumbersNotPositions) {
    TCursorFields& fields = cursor_.Fields();
    // The cursor's own fields in the other order: position 1 is field 2.
    std::vector<TFieldDefinition> mapping{*fields.GetFieldDefinitionByPos(2),
                                          *fields.GetFieldDefinitionByPos(1)};
    // The vector holds copies of the definitions, taken before the mapping replaces the cursor's
    // list. NIMI keeps field number 2 though it now stands at position 1, which is what tells
    // number from position below.
    fields.SetFieldMapping(2, mapping.data());
    EXPECT_EQ(fields.GetFieldDefinition(1)->Name, "NIMI");
    cursor_.AlterMode = true;
    EXPECT_EQ(fields.GetFieldDefinition(1)->Name, "N");
    cursor_.AlterMode = false;
}

TEST_F(CursorFields, AnUpdateChangesTheCursorsCopyAndLeavesTheStoredOne) {
    TCursorFields& fields = cursor_.Fields();
    // A copy is edited, so nothing changes in the cursor until UpdateFieldDefinitionByPos hands it
    // back.
    TFieldDefinition changed = *fields.GetFieldDefinitionByPos(2);
    changed.Description = "asiakkaan nimi";
    fields.UpdateFieldDefinitionByPos(2, changed);
    EXPECT_EQ(fields.GetFieldDefinitionByName("NIMI")->Description, "asiakkaan nimi");
    EXPECT_EQ(fields.GetPhysicalFieldDefinitionByName("NIMI")->Description, "");
}

TEST_F(CursorFields, AStoredFieldIsTheSourceOfANameAndAComputedOneHasNone) {
    TCursorFields& fields = cursor_.Fields();
    const int32_t stored = fields.GetPhysicalFieldNumber("nimi");
    // Zero is the answer for an unknown name, so this also guards the cast to an unsigned position
    // below.
    ASSERT_GT(stored, 0);
    EXPECT_EQ(fields.GetPhysicalFieldDefinitionForFieldName("NIMI"),
              fields.GetPhysicalFieldDefinitionByPos(uint16_t(stored)));
    EXPECT_EQ(fields.GetPhysicalFieldNumber("NIMET"), 0);
    std::vector<TFieldDefinition> mapping{*fields.GetFieldDefinitionByPos(2),
                                          Field(3, "TUPLA", NativeType::Integer)};
    mapping[1].IsExpression = true;
    fields.SetFieldMapping(2, mapping.data());
    // Three outcomes are kept apart: a stored field gives its definition, an expression in the
    // mapping gives null, and a name found nowhere raises an error, as the lookup test shows.
    EXPECT_EQ(fields.GetPhysicalFieldDefinitionForFieldName("TUPLA"), nullptr);
    EXPECT_NE(fields.GetPhysicalFieldDefinitionForFieldName("NIMI"), nullptr);
}

}  // namespace
