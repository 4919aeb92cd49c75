/*
 * Checks that records survive a move from one table to another, once through a memory stream and
 * once through delimited text. Each test starts with a new database in a temporary directory,
 * where people holds 12 rows and copy has the same layout but no rows. The tests save from people,
 * load into copy and compare the two through Rows, so a loss in either direction shows up as
 * differing row texts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ComponentTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/vcl/TStream.h"

namespace qdb::componenttest {
namespace {

class TableTransfer : public ::testing::Test {
  protected:
    void SetUp() override {
        // Static, so the number goes on counting across the fixture objects and two tests of one
        // run do not share a database name.
        static int counter = 0;
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName("Transfer" + std::to_string(++counter));
        database_->SetDirectory(dir_.Path());
        database_->Open();
        CreatePeopleTable(*database_, "people");
        CreatePeopleTable(*database_, "copy");
        people_ = Table("people");
        people_->Open();
        FillPeople(*people_, 12);
    }
    void TearDown() override {
        // The table goes before the database it was opened in, and both go before dir_ is
        // destroyed with the fixture.
        people_.reset();
        database_.reset();
    }
    std::unique_ptr<TQDBTable> Table(const std::string& name) {
        auto table = std::make_unique<TQDBTable>();
        table->SetDatabaseName(database_->DatabaseName());
        table->SetTableName(name);
        return table;
    }
    // Needs an open table and leaves its cursor at the end. A field without a value adds nothing
    // between the bars, as in "100||Lahti".
    static std::vector<std::string> Rows(TQDBTable& table) {
        std::vector<std::string> rows;
        for (table.First(); !table.Eof(); table.Next())
            rows.push_back(table.FieldByName("ID")->AsString() + "|" + table.FieldByName("NAME")->AsString() +
                           "|" + table.FieldByName("CITY")->AsString());
        return rows;
    }
    std::string Path(const std::string& name) const { return dir_.Path() + "/" + name; }
    static std::string Read(const std::string& path) {
        // Binary mode keeps the "\r\n" line ends that the header check looks for.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
    std::unique_ptr<TQDBTable> people_;
};

TEST_F(TableTransfer, StreamsMoveTheRecordsOpenAndClosed) {
    vcl::TMemoryStream stream;
    // These three bytes must not survive the save: the last check compares this stream with one
    // that began empty.
    stream.Write("old", 3);
    people_->SaveToStream(stream);
    EXPECT_GT(stream.Size(), 26);

    // Closed: a temporary cursor loads it.
    auto copy = Table("copy");
    copy->LoadFromStream(stream);
    copy->Open();
    EXPECT_EQ(Rows(*copy), Rows(*people_));

    // Open: the component's own cursor, and the view shows the new records.
    copy->Close();
    // Without emptying, the rows of the first load could make the second one pass. The stream is
    // not rewound here, so loading has to find the start itself.
    copy->EmptyTable();
    copy->Open();
    EXPECT_TRUE(Rows(*copy).empty());
    copy->LoadFromStream(stream);
    EXPECT_EQ(Rows(*copy), Rows(*people_));

    // A closed component saves through a temporary cursor too.
    people_->Close();
    vcl::TMemoryStream again;
    people_->SaveToStream(again);
    EXPECT_EQ(again.Bytes(), stream.Bytes());
}

TEST_F(TableTransfer, TextExportAndImportThroughTheComponent) {
    const std::vector<std::string> idAndName{"ID", "NAME"};
    people_->ExportTable(Path("people.txt"), ';', true, &idAndName, "dd.mm.yyyy", "hh:nn:ss", ',');
    const std::string text = Read(Path("people.txt"));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "ID;NAME");

    // An existing file stays unless the caller asks for it to be replaced.
    EXPECT_THROW(people_->ExportTable(Path("people.txt"), ';', false, nullptr, "", "", ','), EQDBEngineError);
    EXPECT_EQ(Read(Path("people.txt")), text);
    people_->ExportTable(Path("people.txt"), ';', true, &idAndName, "dd.mm.yyyy", "hh:nn:ss", ',', true);
    EXPECT_EQ(Read(Path("people.txt")), text);

    // One unknown name in the list fails the whole export, while the import below accepts such a
    // name.
    const std::vector<std::string> unknown{"ID", "NOSUCH"};
    EXPECT_THROW(people_->ExportTable(Path("other.txt"), ';', false, &unknown, "", "", ','), EQDBEngineError);

    auto copy = Table("copy");
    copy->Open();
    copy->ImportTable(Path("people.txt"), ';', true, nullptr, "dd.mm.yyyy", "hh:nn:ss", ',');
    std::vector<std::string> expected;
    // CITY was not exported, so "1|Name|City" is cut at its last bar and expected as "1|Name|".
    for (const std::string& row : Rows(*people_)) expected.push_back(row.substr(0, row.rfind('|')) + "|");
    EXPECT_EQ(Rows(*copy), expected);

    // A listed name the table lacks leaves that column unread.
    std::ofstream(Path("extra.txt"), std::ios::binary) << "100;ignored;Lahti\r\n";
    copy->Close();
    const std::vector<std::string> columns{"ID", "NOSUCH", "CITY"};
    // ID 100 lies above the twelve imported rows, so in ID order the new row is the last one.
    copy->ImportTable(Path("extra.txt"), ';', false, &columns, "", "", ',');
    copy->Open();
    EXPECT_EQ(Rows(*copy).back(), "100||Lahti");
}

}  // namespace
}  // namespace qdb::componenttest
