/*
 * Checks restructuring, optimizing and copying a table through TQDBTable. The fixture builds a
 * table of three records and leaves it closed; a test then edits the field definitions in memory
 * and calls Alter, which applies them to the stored table. Opening the table reads the definitions
 * afresh, so pending edits have to be applied before a helper such as Column opens it. Results are
 * judged by the stored values, the reported progress and the engine's error codes.
 */
#include <gtest/gtest.h>

#include "ComponentTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"

namespace qdb::componenttest {
namespace {

using vcl::TIndexOptions;

// Gives 0 when the action succeeds, so one comparison covers success and failure. Exceptions of
// other types pass through and fail the test.
uint16_t ErrorCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

class TableAlter : public ::testing::Test {
  protected:
    void SetUp() override {
        // The counter outlives the single test, so each database in the process gets its own name:
        // Alter1, Alter2 and so on.
        static int counter = 0;
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName("Alter" + std::to_string(++counter));
        database_->SetDirectory(dir_.Path());
        database_->Open();
        table_ = std::make_unique<TQDBTable>();
        table_->SetDatabaseName(database_->DatabaseName());
        table_->SetTableName("items");
        table_->QDBFieldDefs().Add("CODE", vcl::ftString, 10, true);
        table_->QDBFieldDefs().Add("NAME", vcl::ftString, 40);
        table_->QDBFieldDefs().Add("QTY", vcl::ftInteger);
        table_->IndexDefs().Add("ByCode", "CODE", TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        table_->IndexDefs().Add("ByName", "NAME", TIndexOptions{});
        table_->CreateTable(0, 1, 0, false, "", "Items", 4096, 512, -1, "", nullptr, "", "");
        table_->Open();
        const char* names[] = {"ruuvi", "mutteri", "aluslevy"};
        for (int i = 0; i < 3; ++i) {
            table_->Append();
            table_->FieldByName("CODE")->SetAsString("C" + std::to_string(i));
            table_->FieldByName("NAME")->SetAsString(names[i]);
            // The quantities are 10, 20 and 30, stored under the codes C0, C1 and C2.
            table_->FieldByName("QTY")->SetAsInteger(10 * (i + 1));
            table_->Post();
        }
        table_->Close();
    }
    // The arguments repeat those of CreateTable in SetUp, so what changes is what the test did to
    // the definitions.
    qdb::TDataLossReport Alter(bool acceptDataLoss = false) {
        return table_->AlterTable(0, 1, 0, false, "", "Items", 4096, 512, -1, "", nullptr, "", "", false,
                                  acceptDataLoss);
    }
    std::vector<std::string> Column(const std::string& name) {
        std::vector<std::string> values;
        table_->Open();
        for (table_->First(); !table_->Eof(); table_->Next())
            values.push_back(table_->FieldByName(name)->IsNull() ? "null"
                                                                 : table_->FieldByName(name)->AsString());
        table_->Close();
        return values;
    }
    void DropQty() {
        for (int i = 0; i < table_->QDBFieldDefs().Count(); ++i)
            if (table_->QDBFieldDefs().Items(i)->Name() == "QTY") table_->QDBFieldDefs().Delete(i);
    }

    // Members are destroyed in reverse order: the table first, then its database, and the
    // directory that holds the files last.
    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
    std::unique_ptr<TQDBTable> table_;
};

TEST_F(TableAlter, ANewDefinitionGetsTheNextFreeNumberAndTheRecordsStay) {
    // Update loads the stored definitions, so the edit below starts from the real structure.
    table_->QDBFieldDefs().Update();
    table_->IndexDefs().Update();
    // NOTE goes in at position 1 with field number 0, which asks for a free number. CODE, NAME and
    // QTY hold 1 to 3, so it becomes 4 whatever its position.
    table_->QDBFieldDefs().Insert(1, 0, "NOTE", vcl::ftString, 20);
    int progress = 0;
    table_->OnAlterProgress = [&](TQDBTable&, uint16_t percent) { progress = percent; };
    Alter();
    EXPECT_EQ(table_->QDBFieldDefs().Find("NOTE")->FieldNo(), 4);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(Column("QTY"), (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(Column("NOTE"), (std::vector<std::string>{"null", "null", "null"}));
}

TEST_F(TableAlter, DroppingValuesNeedsAHandlerOrAcceptance) {
    table_->QDBFieldDefs().Update();
    table_->IndexDefs().Update();
    DropQty();
    // With neither a handler nor acceptance the change is refused as a whole, and the quantities
    // are still there afterwards.
    EXPECT_EQ(ErrorCodeOf([&] { Alter(); }), QDB_INVALIDFLDTYPE);
    EXPECT_EQ(Column("QTY"), (std::vector<std::string>{"10", "20", "30"}));

    std::vector<std::string> heard;
    table_->OnDataLost = [&](TQDBTable&, uint8_t cause, const std::string& context, bool&, bool& stopAsking) {
        heard.push_back(std::to_string(cause) + ":" + context);
        // After this answer the handler is not called for the other two records, so one entry is
        // heard while the report still counts all three lost values.
        stopAsking = true;
    };
    // Opening the table read its definitions again.
    DropQty();
    const auto report = Alter();
    EXPECT_EQ(heard, std::vector<std::string>{"3:QTY"});
    EXPECT_EQ(report.Counts[qdb::dlFieldDeletion], 3);
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"ruuvi", "mutteri", "aluslevy"}));
}

TEST_F(TableAlter, OptimizeAndCopyThroughTheComponent) {
    int optimized = 0;
    table_->OnOptimizeProgress = [&](TQDBTable&, uint16_t percent) { optimized = percent; };
    EXPECT_EQ(table_->OptimizeTable("ByName", true), 3);
    EXPECT_EQ(optimized, 100);
    // An empty database name means the table's own database: the second call finds the copy made
    // by the first. The third names that database outright and may overwrite.
    EXPECT_EQ(ErrorCodeOf([&] { table_->CopyTable("", "copy"); }), 0);
    EXPECT_EQ(ErrorCodeOf([&] { table_->CopyTable("", "copy"); }), QDB_TABLEEXISTS);
    EXPECT_EQ(ErrorCodeOf([&] { table_->CopyTable(database_->DatabaseName(), "copy", true); }), 0);
    TQDBTable copy;
    copy.SetDatabaseName(database_->DatabaseName());
    copy.SetTableName("copy");
    copy.Open();
    EXPECT_EQ(copy.GetPhysicalRecordCount(), 3);
}

TEST_F(TableAlter, CopyOfAnOpenTableLeavesTheDataSetOnItsRecord) {
    // Overwriting is allowed in the copy below because the second pass meets the table left by the
    // first.
    for (bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive);
        table_->SetExclusive(exclusive);
        table_->Open();
        table_->First();
        table_->Next();
        const std::string code = table_->FieldByName("CODE")->AsString();
        table_->CopyTable("", "copy", true);
        // The data set stood on C1, the second of three records, and must still be there. One more
        // step then lands on C2, so Eof is not yet reached.
        EXPECT_EQ(table_->FieldByName("CODE")->AsString(), code);
        table_->Next();
        EXPECT_FALSE(table_->Eof());
        table_->Close();
    }
    TQDBTable copy;
    copy.SetDatabaseName(database_->DatabaseName());
    copy.SetTableName("copy");
    copy.Open();
    EXPECT_EQ(copy.GetPhysicalRecordCount(), 3);
}

}  // namespace
}  // namespace qdb::componenttest
