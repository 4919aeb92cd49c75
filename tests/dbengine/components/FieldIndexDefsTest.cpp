#include <gtest/gtest.h>

#include "ComponentTestSupport.h"

namespace qdb::componenttest {
namespace {

using namespace vcl;

TEST(FieldDefs, SizesAreCheckedByType) {
    struct Case {
        TFieldType type;
        int size;
        bool accepted;
    };
    const Case cases[] = {
        {ftString, 0, false}, {ftString, 1, true},   {ftString, 512, true}, {ftString, 513, false},
        {ftBytes, 16, true},  {ftGuid, 38, true},    {ftBCD, 0, true},      {ftBCD, 32, true},
        {ftBCD, 33, false},   {ftInteger, 0, true},  {ftInteger, 1, false}, {ftDateTime, 8, false},
    };
    TQDBTable table;
    for (const Case& c : cases) {
        table.QDBFieldDefs().Clear();
        bool accepted = true;
        try {
            table.QDBFieldDefs().Add("F", c.type, c.size);
        } catch (const EDatabaseError& e) {
            accepted = false;
            EXPECT_STREQ(e.what(), "Invalid field size");
        }
        EXPECT_EQ(accepted, c.accepted) << FieldTypeName(c.type) << " " << c.size;
        EXPECT_EQ(table.QDBFieldDefs().Count(), c.accepted ? 1 : 0) << "a refused definition is not kept";
    }
}

TEST(FieldDefs, KeepTheEngineValuesAndDefaultSizes) {
    TQDBTable table;
    TQDBFieldDef* def = table.QDBFieldDefs().Add("NIMI", ftString, 40, true, "'x'", "'a'", "'z'", "Nimi",
                                                 fcUpperCase, 0);
    EXPECT_TRUE(def->Required());
    EXPECT_EQ(def->DefaultValue(), "'x'");
    EXPECT_EQ(def->Description(), "Nimi");
    EXPECT_EQ(def->CharCase(), fcUpperCase);
    def->SetDataType(ftGuid);
    EXPECT_EQ(def->Size(), 38);
    EXPECT_EQ(table.QDBFieldDefs().Find("nimi"), def);
    EXPECT_THROW(table.QDBFieldDefs().Find("MUU"), EDatabaseError);
    EXPECT_THROW(table.QDBFieldDefs().Add("", ftInteger), EDatabaseError);
    EXPECT_TRUE(table.StoreDefs) << "definitions made by hand are the component's own";
}

TEST(FieldDefs, EngineRecordsBecomeDefinitions) {
    struct Case {
        uint8_t type, subType;
        uint16_t size;
        uint8_t scale;
        TFieldType expected;
        int expectedSize;
    };
    const Case cases[] = {
        {NativeType::String, 0, 30, 0, ftString, 30},      {NativeType::String, 31, 5, 0, ftFixedChar, 5},
        {NativeType::String, 50, 38, 0, ftGuid, 38},       {NativeType::Blob, 33, 0, 0, ftMemo, 0},
        {NativeType::Blob, 26, 0, 0, ftGraphic, 0},        {NativeType::Blob, 40, 0, 0, ftBlob, 0},
        {NativeType::Integer, 29, 0, 0, ftAutoInc, 0},     {NativeType::Float, 21, 0, 0, ftCurrency, 0},
        {NativeType::BCD, 0, 0, 4, ftBCD, 4},              {NativeType::Timestamp, 0, 0, 0, ftDateTime, 0},
        {19, 0, 0, 0, ftLargeint, 0},                      {24, 0, 0, 0, ftUnknown, 0},
    };
    for (const Case& c : cases) {
        TFieldDefinition field;
        field.FieldNo = 3;
        field.Name = "F\xe4";
        field.DataType = c.type;
        field.SubType = c.subType;
        field.Size = c.size;
        field.Scale = c.scale;
        const TFieldDefValues values = FieldDefinitionToFieldDef(field);
        EXPECT_EQ(values.DataType, c.expected) << int(c.type) << "/" << int(c.subType);
        EXPECT_EQ(values.Size, c.expectedSize) << int(c.type) << "/" << int(c.subType);
        EXPECT_EQ(values.Name, "F\xc3\xa4");
    }
    uint8_t type = 0, subType = 0;
    FieldTypeToNative(ftAutoInc, type, subType);
    EXPECT_EQ(type, NativeType::Integer);
    EXPECT_EQ(subType, NativeSubType::AutoInc);
    FieldTypeToNative(ftGuid, type, subType);
    EXPECT_EQ(subType, NativeSubType::Guid);
}

TEST(IndexDefs, DescendingFieldsAndTheSearchForFields) {
    TQDBTable table;
    TQDBIndexDefs& defs = table.IndexDefs();
    defs.SetUpdated(true);
    TQDBIndexDef* byDesc = defs.Add("ByDesc", "A", TIndexOptions{});
    byDesc->SetDescFields("A");
    EXPECT_TRUE(byDesc->Options().Contains(ixDescending));
    TQDBIndexDef* two = defs.Add("Two", "A;B", TIndexOptions{});
    TQDBIndexDef* longer = defs.Add("Longer", "AB", TIndexOptions{});
    two->SetOptions(TIndexOptions{ixDescending});
    EXPECT_EQ(two->DescFields(), "A;B");
    two->SetOptions(TIndexOptions{});
    EXPECT_EQ(defs.GetIndexForFields("A", false), two) << "a leading field followed by ';'";
    EXPECT_EQ(defs.GetIndexForFields("ab", false), longer);
    EXPECT_EQ(defs.GetIndexForFields("A", true), nullptr) << "no case-insensitive index";
    EXPECT_THROW(defs.FindIndexForFields("C"), EDatabaseError);
    EXPECT_THROW(defs.Add("two", "C", TIndexOptions{}), EDatabaseError);
    TQDBIndexDef* primary = defs.Add("", "A", TIndexOptions{ixPrimary});
    EXPECT_EQ(primary->GetDisplayName(), "<Primary>");
}

}  // namespace
}  // namespace qdb::componenttest
