/*
 * Builds small tables through the table component, changes their structure and checks the outcome
 * both in the component and by opening the table again. The fixture leaves its table named but
 * neither created nor open, so a test first fills in definitions, then creates the table, opens it
 * and adds rows. Reading the codes back in walk order shows which index is in force. Refusals are
 * checked twice: by the exception, and by asking whether a table was left behind. The test of the
 * largest record goes round the component's definitions and creates its table with an engine
 * cursor.
 */
#include <gtest/gtest.h>

#include "ComponentTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb::componenttest {
namespace {

using vcl::TIndexOptions;

class TableStructure : public ::testing::Test {
  protected:
    // The static counter gives each test its own database name within the process. The table finds
    // its database by that name, so the name is set and the database opened first.
    void SetUp() override {
        static int counter = 0;
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName("Structure" + std::to_string(++counter));
        database_->SetDirectory(dir_.Path());
        database_->Open();
        table_ = std::make_unique<TQDBTable>();
        table_->SetDatabaseName(database_->DatabaseName());
        table_->SetTableName("items");
    }
    void TearDown() override {
        table_.reset();
        database_.reset();
    }

    // ByCode, the primary definition, stands second on purpose: before creation Items(0) is ByName
    // and Items(1) is ByCode, and the tests that change options rely on these positions.
    void DefineItems(TQDBTable& table) {
        table.QDBFieldDefs().Clear();
        table.QDBFieldDefs().Add("CODE", vcl::ftString, 10, true);
        table.QDBFieldDefs().Add("NAME", vcl::ftString, 40);
        table.QDBFieldDefs().Add("QTY", vcl::ftInteger);
        table.IndexDefs().Clear();
        table.IndexDefs().Add("ByName", "NAME", TIndexOptions{vcl::ixCaseInsensitive});
        table.IndexDefs().Add("ByCode", "CODE", TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        // The fourth argument names the descending key fields, so QTY runs downwards while NAME
        // within one QTY runs upwards.
        table.IndexDefs().Add("ByQty", "QTY;NAME", TIndexOptions{}, "QTY");
    }
    // The 4096 is the index page size; the test of GetIndexPageSize passes 8192 in the same place
    // and reads it back. The definitions must be filled in before this call.
    void Create(TQDBTable& table) {
        table.CreateTable(0, 1, 0, false, "", "Items", 4096, 512, -1, "", nullptr, "", "");
    }
    void AddRow(const std::string& code, const std::string& name, int qty) {
        table_->Append();
        table_->FieldByName("CODE")->SetAsString(code);
        table_->FieldByName("NAME")->SetAsString(name);
        table_->FieldByName("QTY")->SetAsInteger(qty);
        table_->Post();
    }
    // Walks in the order of the current index, so the result shows which index is active. The
    // table must be open, and is left at its end.
    std::vector<std::string> Codes() {
        std::vector<std::string> codes;
        for (table_->First(); !table_->Eof(); table_->Next()) codes.push_back(table_->FieldByName("CODE")->AsString());
        return codes;
    }

    // Members are destroyed in reverse order, so the directory outlives the database and table
    // that have files in it.
    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
    std::unique_ptr<TQDBTable> table_;
};

TEST_F(TableStructure, ASecondPrimaryDefinitionMovesToTheFrontAndTheTableOpensWithIt) {
    DefineItems(*table_);
    EXPECT_FALSE(table_->GetExists());
    Create(*table_);
    // Creating reorders the component's own definitions: ByName, ByCode, ByQty becomes ByCode,
    // ByName, ByQty, with the others keeping their relative order.
    ASSERT_EQ(table_->IndexDefs().Count(), 3);
    EXPECT_EQ(table_->IndexDefs().Items(0)->Name(), "ByCode");
    EXPECT_EQ(table_->IndexDefs().Items(1)->Name(), "ByName");
    EXPECT_EQ(table_->IndexDefs().Items(2)->Name(), "ByQty");
    EXPECT_EQ(table_->IndexDefs().Items(2)->DescFields(), "QTY") << "every item keeps its settings";
    EXPECT_TRUE(table_->GetExists());

    // This component was given no definitions, so the fields and indexes it shows come from the
    // created table.
    TQDBTable opened;
    opened.SetDatabaseName(database_->DatabaseName());
    opened.SetTableName("items");
    opened.Open();
    ASSERT_EQ(opened.FieldCount(), 3);
    EXPECT_EQ(opened.Fields().Fields(0)->FieldName(), "CODE");
    EXPECT_EQ(opened.Fields().Fields(1)->FieldName(), "NAME");
    EXPECT_EQ(opened.Fields().Fields(2)->FieldName(), "QTY");
    EXPECT_EQ(opened.FieldByName("CODE")->Size(), 10);
    EXPECT_TRUE(opened.FieldByName("CODE")->Required);
    std::vector<std::string> names;
    opened.GetIndexNames(names);
    EXPECT_NE(std::find(names.begin(), names.end(), "ByName"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "ByQty"), names.end());
    opened.IndexDefs().Update();
    // The primary index is looked up by its option, not by the name it was defined with.
    TQDBIndexDef* primary = nullptr;
    for (int i = 0; i < opened.IndexDefs().Count(); ++i)
        if (opened.IndexDefs().Items(i)->Options().Contains(vcl::ixPrimary)) primary = opened.IndexDefs().Items(i);
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->Fields(), "CODE");
    EXPECT_TRUE(primary->Options().Contains(vcl::ixUnique));
    opened.Close();

    // The primary index orders the records.
    table_->Open();
    // Added out of key order, so that the order of insertion cannot pass for the order of CODE.
    AddRow("C", "Gamma", 3);
    AddRow("A", "alpha", 1);
    AddRow("B", "Beta", 2);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"A", "B", "C"}));
    table_->SetIndexName("ByQty");
    EXPECT_EQ(Codes(), (std::vector<std::string>{"C", "B", "A"})) << "QTY descending";
}

TEST_F(TableStructure, TwoPrimaryDefinitionsAreRefusedAndNoTableIsLeft) {
    DefineItems(*table_);
    // Makes ByName primary as well; ByCode at position 1 already is.
    table_->IndexDefs().Items(0)->SetOptions(TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    try {
        Create(*table_);
        // FAIL records the failure and returns from the test; it is not caught by the handler
        // below.
        FAIL() << "two primary indexes";
    } catch (const vcl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Only one primary index allowed per table"), std::string::npos);
    }
    EXPECT_FALSE(table_->GetExists());
}

TEST_F(TableStructure, WithoutAPrimaryDefinitionTheEngineKeepsItsOwn) {
    DefineItems(*table_);
    // ByCode stays unique but is no longer primary, so no definition is. The rows then come in the
    // order they were added, B before A, until ByCode is chosen by name.
    table_->IndexDefs().Items(1)->SetOptions(TIndexOptions{vcl::ixUnique});
    Create(*table_);
    table_->Open();
    AddRow("B", "b", 2);
    AddRow("A", "a", 1);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"B", "A"})) << "record order";
    table_->SetIndexName("ByCode");
    EXPECT_EQ(Codes(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(TableStructure, AnUnknownKeyFieldIsRefused) {
    DefineItems(*table_);
    table_->IndexDefs().Add("Bad", "NOPE", TIndexOptions{});
    EXPECT_ANY_THROW(Create(*table_));
    EXPECT_FALSE(table_->GetExists());
}

TEST_F(TableStructure, MoreSecondaryIndexesThanTheEngineHoldsAreRefusedBeforeCreating) {
    DefineItems(*table_);
    // Three definitions exist, so i runs from 3 to 31 and adds 29. That makes 32: the primary one
    // and 31 secondary ones.
    for (int i = table_->IndexDefs().Count(); i <= 31; ++i)
        table_->IndexDefs().Add("Extra" + std::to_string(i), "QTY", TIndexOptions{});
    try {
        Create(*table_);
        FAIL() << "31 secondary indexes";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_INDEXLIMIT);
    }
    EXPECT_FALSE(table_->GetExists());
}

TEST_F(TableStructure, EmptyAddAndDeleteIndexesOpenAndClosed) {
    DefineItems(*table_);
    Create(*table_);
    table_->Open();
    AddRow("A", "x", 1);
    AddRow("B", "y", 2);
    table_->Close();

    // Closed: a temporary cursor does the work.
    table_->AddIndex("ByNameQty", "NAME;QTY", TIndexOptions{vcl::ixDescending});
    // Open: changing the structure needs the table to itself.
    table_->SetExclusive(true);
    table_->Open();
    table_->SetIndexName("ByNameQty");
    EXPECT_EQ(Codes(), (std::vector<std::string>{"B", "A"})) << "all fields descending";
    // Open: deleting the current index goes back to the primary one.
    table_->DeleteIndex("bynameqty");
    EXPECT_EQ(table_->IndexName(), "");
    EXPECT_EQ(Codes(), (std::vector<std::string>{"A", "B"}));
    EXPECT_ANY_THROW(table_->AddIndex("ByName", "NAME", TIndexOptions{})) << "a duplicate name";

    table_->EmptyTable();
    EXPECT_EQ(table_->RecordCount(), 0);
    EXPECT_TRUE(table_->Eof());
    table_->Close();
    // The same call on the closed table, now already empty, must succeed too and leave a table
    // that opens.
    table_->EmptyTable();
    table_->Open();
    EXPECT_EQ(table_->RecordCount(), 0);
    EXPECT_THROW(table_->DeleteTable(), vcl::EDatabaseError) << "only while closed";
    table_->Close();
}

TEST_F(TableStructure, RenameAndDeleteTheTable) {
    DefineItems(*table_);
    Create(*table_);
    table_->RenameTable("goods");
    EXPECT_EQ(table_->TableName(), "goods");
    EXPECT_TRUE(table_->GetExists());
    // A second component still using the former name shows that the table moved and was not
    // copied.
    TQDBTable old;
    old.SetDatabaseName(database_->DatabaseName());
    old.SetTableName("items");
    EXPECT_FALSE(old.GetExists());
    table_->DeleteTable();
    EXPECT_FALSE(table_->GetExists());
    EXPECT_ANY_THROW(table_->DeleteTable());
}

TEST_F(TableStructure, IndexPageSizeReadsFromTheHeaderClosedAndOpen) {
    DefineItems(*table_);
    // 8192 differs from the 4096 that the fixture's Create passes, so the value read back must be
    // this table's own.
    table_->CreateTable(0, 1, 0, false, "", "Items", 8192, 512, -1, "", nullptr, "", "");
    EXPECT_EQ(table_->GetIndexPageSize(), 8192);
    table_->Open();
    EXPECT_EQ(table_->GetIndexPageSize(), 8192);
    table_->Close();
    // Has a database but no table name, so there is no header to read and the call must throw.
    TQDBTable unnamed;
    unnamed.SetDatabaseName(database_->DatabaseName());
    EXPECT_THROW(unnamed.GetIndexPageSize(), vcl::EDatabaseError);
}

// 25 header bytes, ID (5) and 127 texts of 511 (513 each) and one of 345 (347):
// 65,528 bytes, the most a record may take. The component's buffers reach
// past it.
TEST_F(TableStructure, ARecordOfTheLargestSizeRoundTripsThroughTheComponent) {
    std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer)};
    // Numbers 2 to 128 give the 127 long texts; LAST follows as field 129.
    for (uint16_t i = 2; i <= 128; ++i)
        fields.push_back(Field(i, "T" + std::to_string(i), NativeType::String, 511));
    fields.push_back(Field(129, "LAST", NativeType::String, 345));
    std::vector<TIndexDefinition> indexes(32);
    // Only slot 0 of the 32 is filled: a key on field 1, the ID.
    indexes[0] = Index("", {1}, true);
    {
        // The inner block ends the exclusive cursor's life before the component opens the same
        // table.
        TDataCursor cursor(*database_->Handle());
        cursor.SetTableName("wide");
        cursor.Exclusive = true;
        TTableOperations(cursor).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false,
                                             uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                             false);
    }
    TQDBTable wide;
    wide.SetDatabaseName(database_->DatabaseName());
    wide.SetTableName("wide");
    wide.Open();
    EXPECT_EQ(wide.Handle()->GetRecordSize(), 65528);
    for (int id = 1; id <= 3; ++id) {
        wide.Append();
        wide.FieldByName("ID")->SetAsInteger(id);
        // Row 1 gets 511 times 'b' here and 345 times '1' in LAST, row 2 'c' and '2', and so on. A
        // long field near the start and the record's last field are both filled to their full
        // width, so a shortened or shifted record would show.
        wide.FieldByName("T2")->SetAsString(std::string(511, char('a' + id)));
        wide.FieldByName("LAST")->SetAsString(std::string(345, char('0' + id)));
        wide.Post();
    }
    wide.Close();
    wide.Open();
    int id = 0;
    for (wide.First(); !wide.Eof(); wide.Next()) {
        ++id;
        EXPECT_EQ(wide.FieldByName("ID")->AsInteger(), id);
        EXPECT_EQ(wide.FieldByName("T2")->AsString(), std::string(511, char('a' + id)));
        EXPECT_EQ(wide.FieldByName("LAST")->AsString(), std::string(345, char('0' + id)));
    }
    // Without this count a walk that met no rows would pass, since the checks above stand inside
    // the loop.
    EXPECT_EQ(id, 3);
    wide.First();
    wide.Next();
    // Taken on the second row and used from the third, so the return to ID 2 needs a real move.
    const vcl::TBookmark second = wide.GetBookmark();
    wide.Last();
    wide.GotoBookmark(second);
    EXPECT_EQ(wide.FieldByName("ID")->AsInteger(), 2);
}

TEST_F(TableStructure, WithoutDefinitionsThePlatformFieldDefsAreUsed) {
    // Only the inherited FieldDefs are filled; QDBFieldDefs and IndexDefs stay empty.
    table_->FieldDefs().Add("ID", vcl::ftInteger);
    table_->FieldDefs().Add("TEXT", vcl::ftString, 12);
    Create(*table_);
    // Cleared before opening, so that the two fields and the size 12 checked below must come from
    // the table and not from these definitions.
    table_->FieldDefs().Clear();
    table_->Open();
    ASSERT_EQ(table_->FieldCount(), 2);
    EXPECT_EQ(table_->FieldByName("TEXT")->Size(), 12);
}

}  // namespace
}  // namespace qdb::componenttest
