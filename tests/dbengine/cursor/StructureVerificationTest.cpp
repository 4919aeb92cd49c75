/*
 * Checks the rules a proposed table structure must meet, and how the verifier completes, compares
 * and renumbers definitions. Most tests start from a small valid structure, change one thing and
 * compare the resulting error code, where 0 means accepted. The structure goes to the verifier by
 * pointer, so corrections such as trimmed names, offsets and key sizes can be read back from the
 * same object afterwards. The last tests work on real tables in a temporary directory, because
 * field mapping and renumbering need an open cursor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TTableStructureVerifier.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// A proposed structure: N integer, NIMI string of 10, MUISTIO memo.
struct Structure {
    std::vector<TFieldDefinition> fields{Field(1, "N", NativeType::Integer),
                                         Field(2, "NIMI", NativeType::String, 10),
                                         Field(3, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
    // The slots have fixed roles: 0 is the primary index, 31 the text index, and 1 to 30 hold the
    // ordinary ones. The verifier fills in slots 0 and 31 even when indexCount is 0, so the vector
    // must keep its 32 elements.
    std::vector<TIndexDefinition> indexes = std::vector<TIndexDefinition>(32);
    uint8_t indexCount = 0;
    int32_t pageSize = 4096;
    int32_t blockSize = 512;
    bool encrypted = false;
    std::string password;

    // The count is raised before it is used, so the first index lands in slot 1 and slot 0 stays
    // free for the primary index. Only the places named in numbers are written; a 0 among them
    // makes a gap.
    TIndexDefinition& AddIndex(std::string name, std::vector<uint16_t> numbers, bool unique = false) {
        TIndexDefinition& index = indexes[++indexCount];
        index.Name = std::move(name);
        index.Unique = unique;
        for (size_t k = 0; k < numbers.size(); ++k) index.FieldNumbers[k] = numbers[k];
        return index;
    }
    // The number follows from the position: with the three standard fields in place, the first
    // string added is field 4, named S4. The returned reference lasts only until the next call,
    // since push_back may move the vector.
    TFieldDefinition& AddString(uint16_t size, uint8_t subType = 0) {
        const uint16_t number = uint16_t(fields.size() + 1);
        fields.push_back(Field(number, "S" + std::to_string(number), NativeType::String, size, subType));
        return fields.back();
    }
};

class StructureVerification : public ::testing::Test, protected EngineFixture {
  protected:
    // Runs the check through a new cursor that is named but not opened. The verifier works
    // directly on the arrays in s, so a call may change them; a test that wants an untouched
    // proposal needs a new Structure.
    uint16_t Verify(Structure& s) {
        TDataCursor cursor(directory_);
        cursor.SetTableName("uusi");
        return ErrorOf([&] {
            TTableStructureVerifier(cursor).VerifyStructureInformation(
                0, s.encrypted, s.password, s.pageSize, s.blockSize, uint16_t(s.fields.size()),
                s.fields.data(), s.indexCount, s.indexes.data(), false);
        });
    }

    // Must stay ahead of directory_, whose initializer reads the path. Members are destroyed in
    // reverse, so the directory object is also gone before the temporary directory.
    TempDir dir_;
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
};

// Pairs of neighbouring values pin each limit from both sides, for example page size 1023 refused
// and 1024 accepted. A case that expects an error should break one rule only, otherwise the order
// of the checks decides which code comes back.
TEST_F(StructureVerification, LimitsHoldAtAndAroundTheirEdges) {
    struct Case {
        const char* what;
        std::function<void(Structure&)> change;
        uint16_t code;
    };
    const std::vector<Case> cases = {
        {"valid as made", [](Structure&) {}, 0},
        {"page size 1023", [](Structure& s) { s.pageSize = 1023; }, QDB_INDEXLIMIT},
        {"page size 1024", [](Structure& s) { s.pageSize = 1024; }, 0},
        {"page size 16384", [](Structure& s) { s.pageSize = 16384; }, 0},
        {"page size 16385", [](Structure& s) { s.pageSize = 16385; }, QDB_INDEXLIMIT},
        {"block size 63", [](Structure& s) { s.blockSize = 63; }, QDB_BLOBLIMIT},
        {"block size 64", [](Structure& s) { s.blockSize = 64; }, 0},
        {"block size 65536", [](Structure& s) { s.blockSize = 65536; }, 0},
        {"block size 65537", [](Structure& s) { s.blockSize = 65537; }, QDB_BLOBLIMIT},
        {"no fields", [](Structure& s) { s.fields.clear(); }, QDB_FLDLIMIT},
        {"1025 fields", [](Structure& s) { s.fields.resize(1025, Field(9, "X", NativeType::Integer)); },
         QDB_FLDLIMIT},
        {"30 indexes",
         [](Structure& s) {
             // Fills slots 1 to 30, the full room between the primary and the text index. Thirty
             // indexes on the same field are accepted, because it is the names that have to
             // differ.
             for (int i = 0; i < 30; ++i) s.AddIndex("I" + std::to_string(i), {1});
         },
         0},
        {"31 indexes",
         [](Structure& s) {
             // The last one goes into slot 31, which is still inside the vector, so the proposal
             // can be built and the refusal comes from the verifier's count check.
             for (int i = 0; i < 31; ++i) s.AddIndex("I" + std::to_string(i), {1});
         },
         QDB_INDEXLIMIT},
        {"blank password", [](Structure& s) { s.encrypted = true, s.password = "   "; }, QDB_INVALIDPASSWORD},
        {"password of 128", [](Structure& s) { s.encrypted = true, s.password = std::string(128, 'x'); }, 0},
        {"password of 129", [](Structure& s) { s.encrypted = true, s.password = std::string(129, 'x'); },
         QDB_INVALIDPASSWORD},
        {"field named recordid", [](Structure& s) { s.fields[1].Name = " recordid "; }, QDB_INVALIDFIELDNAME},
        {"field named RecordHash", [](Structure& s) { s.fields[1].Name = "RecordHash"; },
         QDB_INVALIDFIELDNAME},
        {"name starts with a digit", [](Structure& s) { s.fields[1].Name = "1NIMI"; }, QDB_INVALIDFIELDNAME},
        {"duplicate name", [](Structure& s) { s.fields[1].Name = "n"; }, QDB_INVALIDFIELDNAME},
        {"duplicate number", [](Structure& s) { s.fields[1].FieldNo = 1; }, QDB_INVALIDFLDTYPE},
        {"no type", [](Structure& s) { s.fields[1].DataType = 0; }, QDB_INVALIDFLDTYPE},
        {"string of 512", [](Structure& s) { s.AddString(512); }, 0},
        {"string of 513", [](Structure& s) { s.AddString(513); }, QDB_INVALIDFLDTYPE},
        {"string of 0", [](Structure& s) { s.AddString(0); }, QDB_INVALIDFLDTYPE},
        {"wide string of 256", [](Structure& s) { s.AddString(256, NativeSubType::WideChar); }, 0},
        {"wide string of 257", [](Structure& s) { s.AddString(257, NativeSubType::WideChar); },
         QDB_INVALIDFLDTYPE},
        {"integer default not a number", [](Structure& s) { s.fields[0].DefaultValue = "abc"; },
         QDB_INVALIDVCHKSTRUCT},
        {"memo with a default", [](Structure& s) { s.fields[2].DefaultValue = "x"; }, QDB_INVALIDVCHKSTRUCT},
        {"memo compressed 9", [](Structure& s) { s.fields[2].Compression = 9; }, 0},
        {"memo compressed 10", [](Structure& s) { s.fields[2].Compression = 10; }, QDB_INVALIDFLDTYPE},
        {"integer compressed", [](Structure& s) { s.fields[0].Compression = 1; }, QDB_INVALIDFLDTYPE},
        {"computed field", [](Structure& s) { s.fields[0].IsExpression = true; }, QDB_INVALIDFLDTYPE},
        {"record too big",
         [](Structure& s) {
             // A string of 512 takes 514 bytes in the record, with its null byte and one byte
             // beyond its length. 130 of them make 66820 bytes, more than a 16-bit record size can
             // express, although each field is valid alone.
             for (int i = 0; i < 130; ++i) s.AddString(512);
         },
         QDB_RECTOOBIG},
        {"index name starts with a digit", [](Structure& s) { s.AddIndex("1x", {1}); }, QDB_INVALIDINDEXNAME},
        {"two indexes of one name", [](Structure& s) { s.AddIndex("Nimi", {2}), s.AddIndex("NIMI ", {1}); },
         QDB_INDEXEXISTS},
        {"index on no field", [](Structure& s) { s.AddIndex("Tyhja", {}); }, QDB_INVALIDKEY},
        {"index on an unknown field", [](Structure& s) { s.AddIndex("X", {9}); }, QDB_INVALIDIDXDESC},
        {"gap in an index",
         [](Structure& s) {
             // The 0 has a field after it, which makes it a gap and not the end of the list. An
             // index with no field at all gets a different code, QDB_INVALIDKEY.
             s.AddIndex("X", {1, 0, 2});
         },
         QDB_INVALIDIDXDESC},
        {"index on a memo", [](Structure& s) { s.AddIndex("X", {3}); }, QDB_SEARCHCOLREQD},
        {"text index on an integer", [](Structure& s) { s.indexes[31].FieldNumbers[0] = 1; },
         QDB_SEARCHCOLREQD},
        {"text index on string and memo",
         [](Structure& s) { s.indexes[31].FieldNumbers[0] = 2, s.indexes[31].FieldNumbers[1] = 3; }, 0},
        // (1024 - 13) / 3 = 337 key bytes: a string of 335 is 336 bytes plus the null byte.
        {"key of 337 in 1024 pages",
         [](Structure& s) { s.pageSize = 1024, s.AddString(335), s.AddIndex("K", {4}); }, 0},
        {"key of 338 in 1024 pages",
         [](Structure& s) { s.pageSize = 1024, s.AddString(336), s.AddIndex("K", {4}); }, QDB_INVALIDKEY},
        // Seven strings of 512 give 7 x 514 key bytes; one of 506 brings 508 more: 4106.
        {"key of 4106",
         [](Structure& s) {
             // The largest page is chosen so that the page does not set the limit: (16384 - 13) /
             // 3 = 5457, well above 4106. What separates this case from the next is therefore a
             // limit on the key itself.
             s.pageSize = 16384;
             for (int i = 0; i < 7; ++i) s.AddString(512);
             s.AddString(506);
             s.AddIndex("K", {4, 5, 6, 7, 8, 9, 10, 11});
         },
         0},
        {"key of 4107",
         [](Structure& s) {
             // One character more than the case before: 7 x 514 = 3598, and the string of 507 adds
             // 509, which gives 4107.
             s.pageSize = 16384;
             for (int i = 0; i < 7; ++i) s.AddString(512);
             s.AddString(507);
             s.AddIndex("K", {4, 5, 6, 7, 8, 9, 10, 11});
         },
         QDB_INVALIDKEY},
        {"primary key too long names Primary",
         [](Structure& s) {
             // A string of 400 gives 402 key bytes against the 337 that a page of 1024 allows. The
             // field goes straight into slot 0, so the primary index is checked although
             // indexCount stays 0.
             s.pageSize = 1024;
             s.AddString(400);
             s.indexes[0].FieldNumbers[0] = 4;
         },
         QDB_INVALIDKEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, since both the change and the verification write into it.
        Structure s;
        c.change(s);
        EXPECT_EQ(Verify(s), c.code);
    }
}

// A successful verification also normalizes the definitions. This test feeds in untidy but
// acceptable input and reads the completed values back from the same structure.
TEST_F(StructureVerification, CompletesTheDefinitions) {
    Structure s;
    s.fields[1].Name = "  NIMI ";
    // An integer has a fixed size, so a stray size or scale is not an error; both are set back to
    // 0.
    s.fields[0].Size = 10;
    s.fields[0].Scale = 3;
    s.AddIndex(" Nimi ", {2});
    s.AddIndex("Summa", {1}, true);
    ASSERT_EQ(Verify(s), 0);
    EXPECT_EQ(s.fields[1].Name, "NIMI");
    EXPECT_EQ(s.fields[0].Size, 0);
    EXPECT_EQ(s.fields[0].Scale, 0);
    // The first field starts at byte 25 of the record. The integer takes 5 bytes, a null byte and
    // four of data, so the string starts at 30; the string of 10 takes 12, so the memo starts at
    // 42.
    EXPECT_EQ(s.fields[0].Offset, 25);
    EXPECT_EQ(s.fields[1].Offset, 25 + 5);
    EXPECT_EQ(s.fields[2].Offset, 25 + 5 + 12);
    // No primary fields: the record-ID index.
    EXPECT_EQ(s.indexes[0].FieldNumbers[0], RecordIDFieldNo);
    // Four bytes of record ID and one null byte. The index is unique, so no tail is added.
    EXPECT_EQ(s.indexes[0].KeySize, 5);
    EXPECT_TRUE(s.indexes[0].Unique);
    // String of 10 (11 bytes) plus its null byte plus the record-ID tail.
    EXPECT_EQ(s.indexes[1].Name, "Nimi");
    // 11 + 1 + 4 = 16. The tail keeps equal names apart in an index that is not unique, yet it is
    // not counted as a field, so FieldCount stays 1.
    EXPECT_EQ(s.indexes[1].KeySize, 16);
    EXPECT_EQ(s.indexes[1].FieldCount, 1);
    // A unique index carries no tail: four bytes of integer and the null byte.
    EXPECT_EQ(s.indexes[2].KeySize, 5);
    // The text index is completed although no field was put in slot 31 and indexCount, which is 2
    // here, does not include it.
    EXPECT_EQ(s.indexes[31].Name, "Sys Text");
    EXPECT_EQ(s.indexes[31].KeySize, 68);
    EXPECT_EQ(s.indexes[31].Compression, icFull);
    EXPECT_TRUE(s.indexes[31].NoKeyStatistics);
}

TEST_F(StructureVerification, ResultTablePageSizeFollowsTheLargestKey) {
    struct Case {
        uint16_t stringSize;  // a unique index on one string: size + 2 key bytes
        int32_t pageSize;
    };
    // The key sizes are 256, 300, 512 and 513 bytes. The step from 512 to 513 moves the page from
    // 8192 to 16384, so the string sizes 510 and 511 sit on both sides of that edge.
    for (const Case& c : {Case{254, 4096}, Case{298, 8192}, Case{510, 8192}, Case{511, 16384}}) {
        SCOPED_TRACE(c.stringSize);
        Structure s;
        // The new string becomes field 4, the number that index K uses below.
        s.AddString(c.stringSize);
        s.AddIndex("K", {4}, true);
        // Unknown numbers and gaps are passed over, not read past.
        s.AddIndex("Rikki", {99, 0, 7});
        EXPECT_EQ(TTableStructureVerifier::GetMaxPageSize(uint16_t(s.fields.size()), s.fields.data(),
                                                          s.indexCount, s.indexes.data()),
                  c.pageSize);
    }
}

// The comparison is static and needs no table. A change counts when it affects what is stored or
// which values are accepted; a new name or description does not. A retyped field also has its
// sizes worked out again, so that it is a consistent definition.
TEST_F(StructureVerification, OnlyStoredChangesCountAsStructuralChanges) {
    const TFieldDefinition base = Field(1, "N", NativeType::Integer);
    struct Case {
        const char* what;
        std::function<void(TFieldDefinition&)> change;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"renamed", [](TFieldDefinition& f) { f.Name = "M"; }, false},
        {"described", [](TFieldDefinition& f) { f.Description = "kuvaus"; }, false},
        {"made auto-increment", [](TFieldDefinition& f) { f.SubType = NativeSubType::AutoInc; }, true},
        {"made required", [](TFieldDefinition& f) { f.Required = true; }, true},
        {"retyped", [](TFieldDefinition& f) { f.DataType = NativeType::LargeInt, UpdateFieldSize(f); }, true},
        {"new maximum", [](TFieldDefinition& f) { f.MaxValue = "10"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFieldDefinition changed = base;
        c.change(changed);
        EXPECT_EQ(TTableStructureVerifier::FieldDefinitionHasChanged(base, changed), c.changed);
    }
    // Default values are compared without regard to letter case. Only the texts matter here, so it
    // makes no difference that neither is a number for this integer field.
    TFieldDefinition lower = base, upper = base;
    lower.DefaultValue = "true";
    upper.DefaultValue = "TRUE";
    EXPECT_FALSE(TTableStructureVerifier::FieldDefinitionHasChanged(lower, upper));
}

TEST_F(StructureVerification, FieldMappingPlacesComputedFieldsBehindTheRecord) {
    CreateTable(directory_, "kartta",
                {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 10)});
    TDataCursor cursor(directory_);
    cursor.SetTableName("kartta");
    cursor.OpenCursor();
    // Taken before the mapping, because the mapping makes the record buffer larger.
    const uint16_t stored = cursor.GetRecordSize();
    // The mapping leaves out N, takes over the stored NIMI and adds a field that the table does
    // not have.
    std::vector<TFieldDefinition> mapping{*cursor.Fields().GetPhysicalFieldDefinitionByPos(2),
                                          Field(3, "TUPLA", NativeType::Integer)};
    mapping[1].IsExpression = true;
    cursor.Fields().SetFieldMapping(2, mapping.data());
    EXPECT_EQ(cursor.GetFieldCount(), 2);
    EXPECT_TRUE(cursor.HasComputedFields());
    // The computed field begins at the first byte after the stored record and lengthens the buffer
    // by 5, a null byte and four of data. Buffers sized before the mapping are too short
    // afterwards.
    EXPECT_EQ(cursor.Fields().GetFieldDefinitionByPos(2)->Offset, stored);
    EXPECT_EQ(cursor.GetRecordSize(), stored + 5);
    // Names in a mapping are checked too: the name of the record-ID field is refused for an
    // ordinary field.
    mapping[0].Name = "RecordID";
    EXPECT_EQ(ErrorOf([&] { cursor.Fields().SetFieldMapping(2, mapping.data()); }), QDB_INVALIDFIELDNAME);
}

}  // namespace

namespace {

// The field numbers 5 and 9 deliberately differ from the positions 1 and 2, so a mix-up of numbers
// and positions shows. The table is created through the directory itself, with offsets, FieldCount
// and KeySize filled in by the test.
TEST_F(StructureVerification, RenumberingFollowsFieldPositions) {
    RegisterTableFiles();
    std::vector<TFieldDefinition> fields{Field(5, "N", NativeType::Integer),
                                         Field(9, "NIMI", NativeType::String, 10)};
    AssignFieldOffsets(fields);
    std::vector<TIndexDefinition> indexes(32);
    indexes[0] = TIndexDefinition::DefaultPrimary();
    indexes[1].Name = "Nimi";
    indexes[1].FieldNumbers[0] = 9;
    indexes[1].FieldNumbers[1] = RecordIDFieldNo;
    indexes[1].FieldCount = 2;
    // The string takes 12 bytes and the record ID 5, each with its null byte; the last 4 are the
    // tail of an index that is not unique.
    indexes[1].KeySize = 12 + 5 + 4;
    TDataTable* table = directory_.CreateDataTable("numerot", 0, 0, 0, false, "", "", 4096, 512, 0, 2,
                                                   fields.data(), 1, indexes.data(), false, false);
    // Closed first, so that the exclusive open below does not meet another user of the table.
    directory_.CloseDataTable(table, false, false, false, false);
    TDataCursor cursor(directory_);
    cursor.SetTableName("numerot");
    cursor.Exclusive = true;
    cursor.OpenCursor();

    // The index as it stands is unchanged; on another field, or with a field
    // whose stored form changes, it must be rebuilt.
    const TIndexDefinition existing =
        static_cast<TTableFiles&>(cursor.GetDataTable()->Files()).Index().GetIndexDefinition(1);
    EXPECT_FALSE(
        TTableStructureVerifier(cursor).IndexDefinitionHasChanged(existing, existing, 2, fields.data()));
    std::vector<TFieldDefinition> widened = fields;
    // The field keeps number 9 but grows from 10 to 20. The index definitions passed are
    // identical, so the answer can come only from comparing the fields behind them.
    widened[1] = Field(9, "NIMI", NativeType::String, 20);
    EXPECT_TRUE(
        TTableStructureVerifier(cursor).IndexDefinitionHasChanged(existing, existing, 2, widened.data()));
    TIndexDefinition other = existing;
    other.FieldNumbers[0] = 5;
    EXPECT_TRUE(TTableStructureVerifier(cursor).IndexDefinitionHasChanged(existing, other, 2, fields.data()));
    // Number 7 belongs to neither field. That is an error and not merely a changed index, so
    // callers must pass definitions whose numbers exist.
    other.FieldNumbers[0] = 7;
    EXPECT_EQ(ErrorOf([&] {
                  TTableStructureVerifier(cursor).IndexDefinitionHasChanged(existing, other, 2,
                                                                            fields.data());
              }),
              QDB_OUTOFRANGE);

    // Field 5 becomes 1 and field 9 becomes 2, and the index on 9 has to follow to 2. The
    // record-ID number stands for no position and stays as it is.
    cursor.Fields().ResetFieldNumbers();
    EXPECT_EQ(cursor.Fields().GetPhysicalFieldDefinitionByPos(1)->FieldNo, 1);
    EXPECT_EQ(cursor.Fields().GetPhysicalFieldDefinitionByPos(2)->FieldNo, 2);
    const TIndexDefinition& renumbered =
        static_cast<TTableFiles&>(cursor.GetDataTable()->Files()).Index().GetIndexDefinition(1);
    EXPECT_EQ(renumbered.FieldNumbers[0], 2);
    EXPECT_EQ(renumbered.FieldNumbers[1], RecordIDFieldNo);
}

}  // namespace
