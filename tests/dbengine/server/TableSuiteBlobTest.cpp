// BLOBs and memos of a table component through its BLOB streams, the same on a
// local database and through a loopback server: writing, reading, truncating,
// values over many blocks and compressed values.
#include <memory>
#include <string>
#include <vector>

#include "TableSuiteSupport.h"
#include "dbengine/components/TQDBBlobStream.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/vcl/TField.h"

namespace qdb::tablesuite {
namespace {

class TableSuiteBlob : public TableSuite {
  protected:
    // The documents table: ID integer (primary), DATA a binary BLOB at the compression level,
    // NOTE a memo; 64-byte blocks, so that a few kilobytes take many of them.
    void MakeDocsTable(uint8_t compression, const std::string& name = "docs") {
        std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer),
                                                Field(2, "DATA", NativeType::Blob, 0, NativeSubType::None),
                                                Field(3, "NOTE", NativeType::Blob, 0, NativeSubType::Memo)};
        fields[1].Compression = compression;
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = Index("", {1}, true);
        // Through the connection under test: a remote one creates it on the server.
        TDataCursor cursor(*Main().Database->Handle());
        cursor.SetTableName(name);
        cursor.Exclusive = true;
        TTableOperations(cursor).CreateTable(0, 1, 0, false, "", "", 4096, 64, -1, false,
                                             uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                             false);
    }

    static void WriteBlob(TQDBTable& table, const std::string& field, const std::string& bytes) {
        auto stream = table.CreateBlobStream(table.FieldByName(field), vcl::bmWrite);
        if (!bytes.empty()) stream->WriteBuffer(bytes.data(), int64_t(bytes.size()));
    }

    static std::string ReadBlob(TQDBTable& table, const std::string& field) {
        auto stream = table.CreateBlobStream(table.FieldByName(field), vcl::bmRead);
        return stream->ReadRest();
    }

    static void AddDoc(TQDBTable& table, int id, const std::string& data, const std::string& note) {
        table.Append();
        table.FieldByName("ID")->SetAsInteger(id);
        WriteBlob(table, "DATA", data);
        WriteBlob(table, "NOTE", note);
        table.Post();
    }

    static bool GoTo(TQDBTable& table, int id) {
        for (table.First(); !table.Eof(); table.Next())
            if (CurrentIDOf(table) == id) return true;
        return false;
    }
};

// Bytes of every value 0 to 255, in a pattern that does not repeat within a block.
std::string Pattern(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return bytes;
}

TEST_P(TableSuiteBlob, ValuesOfManySizesAndLevelsReadBackAsWritten) {
    // Empty, inside one 64-byte block, over many blocks, and large.
    const std::vector<size_t> sizes = {0, 40, 5000, 300000};
    for (uint8_t compression : {uint8_t(0), uint8_t(6)}) {
        SCOPED_TRACE(int(compression));
        const std::string name = "docs" + std::to_string(compression);
        MakeDocsTable(compression, name);
        TQDBTable& table = NewTable(name);
        table.Open();
        for (size_t i = 0; i < sizes.size(); ++i)
            AddDoc(table, int(i) + 1, Pattern(sizes[i], uint32_t(i)), "Muistio " + std::to_string(i));
        table.Close();
        table.Open();
        EXPECT_EQ(table.RecordCount(), int(sizes.size()));
        for (size_t i = 0; i < sizes.size(); ++i) {
            SCOPED_TRACE(sizes[i]);
            ASSERT_TRUE(GoTo(table, int(i) + 1));
            EXPECT_EQ(ReadBlob(table, "DATA"), Pattern(sizes[i], uint32_t(i)));
            EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "Muistio " + std::to_string(i));
        }
        table.Close();
    }
}

TEST_P(TableSuiteBlob, EditingReplacesExtendsAndTruncatesTheStoredValue) {
    MakeDocsTable(0);
    TQDBTable& table = NewTable("docs");
    table.Open();
    AddDoc(table, 1, Pattern(3000, 1), "Alku");
    AddDoc(table, 2, Pattern(10, 2), "");

    // Write past the end of a shorter value: the gap reads as zero bytes.
    ASSERT_TRUE(GoTo(table, 2));
    table.Edit();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("DATA"), vcl::bmReadWrite);
        stream->Seek(20, vcl::soBeginning);
        stream->WriteBuffer("xyz", 3);
    }
    table.FieldByName("NOTE")->SetAsString("Toinen muistio");
    table.Post();

    // Cut a long value down to its first 100 bytes.
    ASSERT_TRUE(GoTo(table, 1));
    table.Edit();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("DATA"), vcl::bmReadWrite);
        stream->Seek(100, vcl::soBeginning);
        static_cast<TQDBBlobStream&>(*stream).Truncate();
    }
    table.Post();

    // A cancelled edit leaves the stored value as it was.
    table.Edit();
    WriteBlob(table, "NOTE", "Ei tallenneta");
    table.Cancel();

    table.Close();
    table.Open();
    ASSERT_TRUE(GoTo(table, 1));
    EXPECT_EQ(ReadBlob(table, "DATA"), Pattern(3000, 1).substr(0, 100));
    EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "Alku");
    ASSERT_TRUE(GoTo(table, 2));
    std::string expected = Pattern(10, 2) + std::string(10, '\0') + "xyz";
    EXPECT_EQ(ReadBlob(table, "DATA"), expected);
    EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "Toinen muistio");

    // Emptying a value makes the field null.
    table.Edit();
    WriteBlob(table, "DATA", "");
    table.Post();
    ASSERT_TRUE(GoTo(table, 2));
    EXPECT_TRUE(table.FieldByName("DATA")->IsNull());
}

TEST_P(TableSuiteBlob, ManyRowsWithMemosAppendWithoutRunningOutOfOpenBlobs) {
    MakeDocsTable(0);
    TQDBTable& table = NewTable("docs");
    table.Open();
    // More than the 128 BLOBs a cursor may hold open at once.
    constexpr int kBlobRows = 150;
    for (int i = 1; i <= kBlobRows; ++i)
        AddDoc(table, i, Pattern(100, uint32_t(i)), "Rivi " + std::to_string(i));
    EXPECT_EQ(table.RecordCount(), kBlobRows);
    ASSERT_TRUE(GoTo(table, kBlobRows));
    EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "Rivi " + std::to_string(kBlobRows));
}

INSTANTIATE_TEST_SUITE_P(LocalAndRemote, TableSuiteBlob, Places(), PlaceName);

}  // namespace
}  // namespace qdb::tablesuite
