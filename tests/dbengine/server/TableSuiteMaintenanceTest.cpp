// Table maintenance through the table component, the same on a local database
// and through a loopback server: create, indexes, empty, rename, delete,
// alter, optimize, delimited text, streams, verify and repair.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TableSuiteSupport.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/vcl/TStream.h"

namespace qdb::tablesuite {
namespace {

// Builds a small items table, fills it with rows computed from their number, runs a maintenance
// call and compares what is read back with the same formula. CreateItems defines the structure,
// Fill writes the rows, and Rows and Expected give two lists of strings that must be equal. Fill
// leaves the table closed, so a test can switch to exclusive use and open it again before
// structural work. Remote() tells a test which place it runs in where file names differ.
constexpr int kRows = 40;

class TableSuiteMaintenance : public TableSuite {
  protected:
    // The items table: ID integer (primary), NAME string 30, QTY integer.
    TQDBTable& CreateItems(const std::string& name = "items") {
        // A second component on the same name makes CreateTable fail, which the create test relies
        // on.
        TQDBTable& table = NewTable(name);
        table.QDBFieldDefs().Add("ID", vcl::ftInteger, 0, true);
        table.QDBFieldDefs().Add("NAME", vcl::ftString, 30);
        table.QDBFieldDefs().Add("QTY", vcl::ftInteger);
        table.IndexDefs().Add("ById", "ID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        table.CreateTable(0, 1, 0, false, "", "Nimikkeet", 4096, 512, -1, "", nullptr, "", "");
        return table;
    }

    // Opens and closes the table itself; row 3 becomes ID 3, NAME "Nimike 3", QTY 30. Expected
    // repeats this formula, so the two must change together.
    static void Fill(TQDBTable& table, int rows) {
        table.Open();
        for (int i = 1; i <= rows; ++i) {
            table.Append();
            table.FieldByName("ID")->SetAsInteger(i);
            table.FieldByName("NAME")->SetAsString("Nimike " + std::to_string(i));
            table.FieldByName("QTY")->SetAsInteger(i * 10);
            table.Post();
        }
        table.Close();
    }

    // Each row as "ID NAME QTY", in primary order.
    static std::vector<std::string> Rows(TQDBTable& table) {
        // Works on an open or a closed table and restores that state. A table that was open is
        // left at its end, not where it stood.
        const bool wasOpen = table.Active();
        if (!wasOpen) table.Open();
        std::vector<std::string> rows;
        for (table.First(); !table.Eof(); table.Next()) {
            std::string row = table.FieldByName("ID")->AsString() + " " + table.FieldByName("NAME")->AsString();
            // Without a QTY field a row is just "3 Nimike 3", which can't equal Expected; after
            // dropping the field the alter test compares counts instead.
            if (table.FindField("QTY") != nullptr) row += " " + table.FieldByName("QTY")->AsString();
            rows.push_back(row);
        }
        if (!wasOpen) table.Close();
        return rows;
    }

    static std::vector<std::string> Expected(int rows) {
        std::vector<std::string> expected;
        for (int i = 1; i <= rows; ++i)
            expected.push_back(std::to_string(i) + " Nimike " + std::to_string(i) + " " + std::to_string(i * 10));
        return expected;
    }

    // The name a file of the database's directory has for the table: a server
    // knows only its own directory.
    std::string FileName(const std::string& name) const {
        // Locally the name is joined to the data directory, so the file lands in the same place as
        // on a server.
        return Remote() ? name : (std::filesystem::path(DataDirectory()) / name).string();
    }
};

TEST_P(TableSuiteMaintenance, TablesAreCreatedEmptiedRenamedAndDeleted) {
    TQDBTable& table = CreateItems();
    EXPECT_TRUE(table.GetExists());
    // Creating over an existing table must raise an error, not replace it.
    EXPECT_NE(ErrorOf([&] { CreateItems(); }), 0);
    Fill(table, kRows);
    EXPECT_EQ(Rows(table), Expected(kRows));

    // Exclusive use is set while the table is closed and cleared after closing again.
    table.SetExclusive(true);
    table.Open();
    table.EmptyTable();
    EXPECT_EQ(table.RecordCount(), 0);
    table.Close();
    table.SetExclusive(false);

    // The first component is not used after the rename; new components ask for both names, so the
    // answers come from the database.
    table.RenameTable("nimikkeet");
    TQDBTable& renamed = NewTable("nimikkeet");
    EXPECT_TRUE(renamed.GetExists());
    EXPECT_FALSE(NewTable("items").GetExists());
    renamed.DeleteTable();
    EXPECT_FALSE(renamed.GetExists());
}

TEST_P(TableSuiteMaintenance, IndexesAreAddedUsedAndDeleted) {
    TQDBTable& table = CreateItems();
    Fill(table, kRows);
    table.SetExclusive(true);
    table.Open();
    // Descending by QTY puts 400 first, the row with ID 40, the reverse of primary order.
    table.AddIndex("ByQty", "QTY", vcl::TIndexOptions{vcl::ixDescending});
    table.SetIndexName("ByQty");
    table.First();
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), kRows);
    // Returns to primary order so that the index is not the active one when it is deleted.
    table.SetIndexName("");
    table.DeleteIndex("ByQty");
    std::vector<std::string> names;
    table.GetIndexNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ByQty"), 0);
    table.Close();
}

TEST_P(TableSuiteMaintenance, AlterKeepsTheRowsAndOptimizeRewritesThem) {
    TQDBTable& table = CreateItems();
    Fill(table, kRows);
    // Loads the definitions from the table, so the alteration describes the present structure plus
    // one new field.
    table.QDBFieldDefs().Update();
    table.IndexDefs().Update();
    table.QDBFieldDefs().Insert(2, 0, "NOTE", vcl::ftString, 20);
    int altered = 0;
    // The handler keeps the latest percentage, so 100 proves that progress ran to the end. It
    // stays assigned for the later alterations and writes to a local that outlives them.
    table.OnAlterProgress = [&](TQDBTable&, uint16_t percent) { altered = percent; };
    table.AlterTable(0, 1, 1, false, "", "Nimikkeet", 4096, 512, -1, "", nullptr, "", "", true);
    EXPECT_EQ(altered, 100);
    // Rows reads fields by name, so an added field does not change its text.
    EXPECT_EQ(Rows(table), Expected(kRows));
    table.Open();
    EXPECT_NE(table.FindField("NOTE"), nullptr);
    EXPECT_TRUE(table.FieldByName("NOTE")->IsNull());
    table.Close();

    // Dropping a field loses its values: refused unless accepted.
    for (int i = 0; i < table.QDBFieldDefs().Count(); ++i)
        if (table.QDBFieldDefs().Items(i)->Name() == "QTY") table.QDBFieldDefs().Delete(i);
    // The error must come before any change to the table: the next check still finds the QTY
    // values.
    EXPECT_NE(ErrorOf([&] { table.AlterTable(0, 1, 1, false, "", "", 4096, 512, -1, "", nullptr, "", "", true); }),
              0);
    EXPECT_EQ(Rows(table), Expected(kRows));
    // The definitions lost QTY although the table kept it. Reloading brings QTY back, so that it
    // can be removed again.
    table.QDBFieldDefs().Update();
    for (int i = 0; i < table.QDBFieldDefs().Count(); ++i)
        if (table.QDBFieldDefs().Items(i)->Name() == "QTY") table.QDBFieldDefs().Delete(i);
    // Differs from the refused call just by the last argument, which accepts the loss.
    table.AlterTable(0, 1, 1, false, "", "", 4096, 512, -1, "", nullptr, "", "", true, true);
    table.Open();
    EXPECT_EQ(table.FindField("QTY"), nullptr);
    EXPECT_EQ(table.RecordCount(), kRows);
    table.Close();

    int optimized = 0;
    table.OnOptimizeProgress = [&](TQDBTable&, uint16_t percent) { optimized = percent; };
    table.OptimizeTable("", true);
    EXPECT_EQ(optimized, 100);
    table.Open();
    EXPECT_EQ(table.RecordCount(), kRows);
    table.Close();
}

TEST_P(TableSuiteMaintenance, ExportedTextAndSavedStreamsLoadBack) {
    TQDBTable& table = CreateItems();
    Fill(table, kRows);
    // The import below repeats the same separators and formats, since the text is read back by
    // them.
    table.ExportTable(FileName("nimikkeet.txt"), ';', true, nullptr, "dd.mm.yyyy", "hh:nn:ss", ',', false);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(DataDirectory()) / "nimikkeet.txt"));
    vcl::TMemoryStream stream;
    table.SaveToStream(stream);
    EXPECT_GT(stream.Size(), 0);

    table.SetExclusive(true);
    table.Open();
    // Emptied before each load, so the rows found can only come from that source and don't collide
    // with existing primary keys.
    table.EmptyTable();
    table.ImportTable(FileName("nimikkeet.txt"), ';', true, nullptr, "dd.mm.yyyy", "hh:nn:ss", ',');
    EXPECT_EQ(Rows(table), Expected(kRows));
    table.EmptyTable();
    table.LoadFromStream(stream);
    EXPECT_EQ(Rows(table), Expected(kRows));
    table.Close();

    // A file outside the database's directory is never read through a server.
    if (Remote()) {
        // The name climbs out of the directory, and the server answers with an import error.
        EXPECT_EQ(ErrorOf([&] {
                      table.ImportTable("../server.scf", ';', true, nullptr, "dd.mm.yyyy", "hh:nn:ss", ',');
                  }),
                  QDB_IMPORTERROR);
    }
}

TEST_P(TableSuiteMaintenance, VerifyAndRepairReportTheirStepsOnAHealthyTable) {
    TQDBTable& table = CreateItems();
    Fill(table, kRows);
    std::vector<std::string> steps;
    // Collects step names and ignores the percentage, so the test depends on no particular step.
    table.OnVerifyProgress = [&](vcl::TObject*, const std::string& step, uint16_t) { steps.push_back(step); };
    EXPECT_TRUE(table.VerifyTable());
    EXPECT_FALSE(steps.empty());
    std::vector<std::string> repairSteps;
    table.OnRepairProgress = [&](vcl::TObject*, const std::string& step, uint16_t) { repairSteps.push_back(step); };
    // Repairing a healthy table must succeed and leave the rows as they were.
    EXPECT_TRUE(table.RepairTable(true));
    EXPECT_FALSE(repairSteps.empty());
    EXPECT_EQ(Rows(table), Expected(kRows));
}

// Runs each test of the fixture once for every value of Places(); without it the tests would have
// no parameter to run with.
INSTANTIATE_TEST_SUITE_P(LocalAndRemote, TableSuiteMaintenance, Places(), PlaceName);

}  // namespace
}  // namespace qdb::tablesuite
