#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDelimitedTextTransfer.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/error/EngineErrorCodes.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// NRO integer, NIMI string, SUMMA float, PVM date; the primary order is NRO.
class TextTransfer : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override {
        std::vector<TFieldDefinition> fields = {Field(1, "NRO", NativeType::Integer),
                                                Field(2, "NIMI", NativeType::String, 40),
                                                Field(3, "SUMMA", NativeType::Float),
                                                Field(4, "PVM", NativeType::Date)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(directory_, "lahde", fields, {MakeIndex(fields, "", {1}, true)});
        CreateIndexedTable(directory_, "kohde", fields, {MakeIndex(fields, "", {1}, true)});
    }
    std::vector<const TFieldDefinition*> Columns(TDataCursor& cursor) {
        std::vector<const TFieldDefinition*> columns;
        for (const char* name : {"NRO", "NIMI", "SUMMA", "PVM"})
            columns.push_back(cursor.Fields().GetFieldDefinitionByName(name));
        return columns;
    }
    void Row(TDataCursor& cursor, int32_t nro, const char* nimi, const double* summa, int32_t day) {
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.Rules().InitRecord(record.data());
        SetInt(cursor, record.data(), 1, nro);
        if (nimi) SetText(cursor, record.data(), 2, nimi);
        if (summa) cursor.PutField(3, record.data(), summa);
        if (day) cursor.PutField(4, record.data(), &day);
        cursor.AppendRecord(record.data());
    }
    // Every record in primary order as text, NULL for a null value.
    std::string Dump(TDataCursor& cursor) {
        std::ostringstream out;
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        while (cursor.GetNextRecord(record.data()) == 0) {
            bool isNull = false;
            out << GetInt(cursor, record.data(), 1) << "|";
            cursor.GetField(2, record.data(), nullptr, isNull);
            out << (isNull ? "NULL" : GetText(cursor, record.data(), 2)) << "|";
            double d = 0;
            cursor.GetField(3, record.data(), &d, isNull);
            if (isNull) out << "NULL"; else out << d;
            out << "|";
            int32_t day = 0;
            cursor.GetField(4, record.data(), &day, isNull);
            if (isNull) out << "NULL"; else out << day;
            out << "\n";
        }
        return out.str();
    }
    std::string Path(const std::string& name) { return dir_.Path() + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    uint16_t ErrorCode(const std::function<void()>& action) {
        try {
            action();
        } catch (const EQDBEngineError& e) {
            lastMessage_ = e.ErrorMessage();
            lastLine_ = e.ErrorLine();
            return e.ErrorCode();
        }
        return 0;
    }
    std::string lastMessage_;
    int32_t lastLine_ = 0;
};

TEST_F(TextTransfer, ExportMatchesGoldenAndImportGivesTheTableBack) {
    auto source = Open("lahde");
    const double half = 3.5, quarter = -0.25;
    Row(*source, 1, "Sanoi \"hei\"", &half, 739602);
    Row(*source, 2, "a;b, c", nullptr, 0);
    Row(*source, 3, "\xC4\xE4nekoski \xF6\xD6 \xE5", &quarter, 730120);
    Row(*source, 4, nullptr, nullptr, 0);
    const auto columns = Columns(*source);
    EXPECT_EQ(TDelimitedTextTransfer(*source).ExportTable(Path("out.txt"), ';', columns, "dd.mm.yyyy",
                                                          "hh:nn:ss", ',', true),
              4);
    const std::string golden =
        "NRO;NIMI;SUMMA;PVM\r\n"
        "1;\"Sanoi \"\"hei\"\"\";3,5;17.12.2025\r\n"
        "2;\"a;b, c\";;\r\n"
        "3;\"\xC4\xE4nekoski \xF6\xD6 \xE5\";-0,25;01.01.2000\r\n"
        "4;;;\r\n";
    EXPECT_EQ(ReadAll(Path("out.txt")), golden);

    auto target = Open("kohde");
    EXPECT_EQ(TDelimitedTextTransfer(*target).ImportTable(Path("out.txt"), ';', {}, "dd.mm.yyyy", "hh:nn:ss",
                                                          ',', true),
              4);
    EXPECT_EQ(Dump(*target), Dump(*source));
}

TEST_F(TextTransfer, ImportOfHandWrittenText) {
    auto target = Open("kohde");
    const auto columns = Columns(*target);
    // Single quotes, doubled quotes, leading blanks, a delimiter-only line, an
    // empty line and a last line without a line end.
    Write("in.txt",
          "1,'It''s',\"1,5\",01.02.2003\r\n"
          " 2,\"x,\"\"y\"\"\",,\r\n"
          "\r\n"
          ",,,\r\n"
          "5,\xC5land,2,");
    EXPECT_EQ(TDelimitedTextTransfer(*target).ImportTable(Path("in.txt"), ',', columns, "dd.mm.yyyy",
                                                          "hh:nn:ss", ',', false),
              4);
    const std::string dump = Dump(*target);
    EXPECT_NE(dump.find("1|It's|1.5|"), std::string::npos) << dump;
    EXPECT_NE(dump.find("2|x,\"y\"|NULL|NULL"), std::string::npos) << dump;
    EXPECT_NE(dump.find("5|\xC5land|2|NULL"), std::string::npos) << dump;
}

TEST_F(TextTransfer, ImportErrors) {
    struct Case {
        const char* text;
        bool headers;
        uint16_t code;
        const char* message;
        int32_t line;
    } cases[] = {
        {"1,\"abc\r\n", false, QDB_IMPORTERROR, "Expected \" but instead found \"ab in Import data", 1},
        {"1,\"two\nlines\"\r\n", false, QDB_IMPORTERROR, "Expected \" but instead found \"tw in Import data", 1},
        {"1,a,1,01.01.2000,9\r\n", false, QDB_IMPORTERROR, "Invalid number of fields in Import data", 1},
        {"1,a\r\nx,b\r\n", false, QDB_IMPORTERROR, "Invalid expression x found  in Import data", 2},
        {"1,a\rx\r\n", false, QDB_IMPORTERROR, "Expected \n but instead found x in Import data", 1},
        {"NRO,TUNTEMATON\r\n", true, QDB_OUTOFRANGE, "", 0},
        {"\r\n1\r\n", true, QDB_IMPORTERROR, "No fields specified in Import data", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto target = Open("kohde");
        const std::string name = "bad" + std::to_string(n++) + ".txt";
        Write(name, c.text);
        std::vector<const TFieldDefinition*> columns;
        if (!c.headers)
            columns = {target->Fields().GetFieldDefinitionByName("NRO"),
                       target->Fields().GetFieldDefinitionByName("NIMI")};
        if (!c.headers && std::string(c.text).find("01.01") != std::string::npos) columns = Columns(*target);
        EXPECT_EQ(ErrorCode([&] {
                      TDelimitedTextTransfer(*target).ImportTable(Path(name), ',', columns, "dd.mm.yyyy",
                                                                  "hh:nn:ss", '.', c.headers);
                  }),
                  c.code)
            << c.text;
        if (*c.message) {
            EXPECT_EQ(lastMessage_, c.message) << c.text;
            EXPECT_EQ(lastLine_, c.line) << c.text;
        }
    }
    auto target = Open("kohde");
    EXPECT_EQ(ErrorCode([&] {
                  TDelimitedTextTransfer(*target).ImportTable(Path("puuttuu.txt"), ',', Columns(*target), "",
                                                              "", '.', false);
              }),
              QDB_OSENOENT);
    EXPECT_EQ(ErrorCode([&] {
                  TDelimitedTextTransfer(*target).ImportTable(Path("bad0.txt"), ',', {}, "", "", '.', false);
              }),
              QDB_IMPORTERROR);
    EXPECT_EQ(lastMessage_, "No fields specified in Import data");
}

TEST_F(TextTransfer, ExportReplacesAFileOnlyWhenAskedAndLeavesItOnFailure) {
    auto source = Open("lahde");
    const double one = 1;
    Row(*source, 1, "a", &one, 0);
    const auto columns = Columns(*source);
    Write("old.txt", "vanha");
    EXPECT_EQ(ErrorCode([&] {
                  TDelimitedTextTransfer(*source).ExportTable(Path("old.txt"), ',', columns, "", "", '.',
                                                              false);
              }),
              QDB_EXPORTERROR);
    EXPECT_EQ(ReadAll(Path("old.txt")), "vanha");
    EXPECT_EQ(ErrorCode([&] {
                  TDelimitedTextTransfer(*source).ExportTable(Path("old.txt"), ',', {}, "", "", '.', false,
                                                              true);
              }),
              QDB_EXPORTERROR);
    EXPECT_EQ(lastMessage_, "No fields specified for export data");
    EXPECT_EQ(ReadAll(Path("old.txt")), "vanha");
    EXPECT_EQ(
        TDelimitedTextTransfer(*source).ExportTable(Path("old.txt"), ',', columns, "", "", '.', false, true),
        1);
    EXPECT_EQ(ReadAll(Path("old.txt")).substr(0, 6), "1,\"a\",");
    EXPECT_FALSE(std::ifstream(Path("old.txt.tmp")).good());
}

TEST_F(TextTransfer, EmptyViewWritesOnlyTheHeader) {
    auto source = Open("lahde");
    EXPECT_EQ(
        TDelimitedTextTransfer(*source).ExportTable(Path("e.txt"), ',', Columns(*source), "", "", '.', true),
        0);
    EXPECT_EQ(ReadAll(Path("e.txt")), "NRO,NIMI,SUMMA,PVM\r\n");
}

}  // namespace

namespace {

// A quoted text cannot hold a line break on import, so export refuses to write
// one rather than leave a file that does not read back.
TEST_F(TextTransfer, LineBreakInsideATextIsRefusedByExportAndImport) {
    auto source = Open("lahde");
    Row(*source, 1, "kaksi\r\nrivi\xE4", nullptr, 0);
    Write("lb.txt", "vanha");
    EXPECT_EQ(ErrorCode([&] {
                  TDelimitedTextTransfer(*source).ExportTable(Path("lb.txt"), ',', Columns(*source), "", "",
                                                              '.', false, true);
              }),
              QDB_EXPORTERROR);
    EXPECT_EQ(ReadAll(Path("lb.txt")), "vanha");
    auto target = Open("kohde");
    Write("lb2.txt", "1,\"kaksi\r\nrivi\"\r\n");
    EXPECT_EQ(ErrorCode([&] {
                  TDelimitedTextTransfer(*target).ImportTable(Path("lb2.txt"), ',', Columns(*target), "", "",
                                                              '.', false);
              }),
              QDB_IMPORTERROR);
    EXPECT_EQ(Dump(*target), "");
}

}  // namespace

namespace {

// A file longer than the read buffer is read in blocks cut at line ends; an
// error names the line of the file and the records before it stay.
TEST_F(TextTransfer, FileLongerThanTheBufferIsReadInBlocks) {
    auto target = Open("kohde");
    std::string text;
    for (int n = 1; n <= 3000; ++n) text += std::to_string(n) + ",\"rivi numero " + std::to_string(n) + "\"\r\n";
    ASSERT_GT(text.size(), 65536u);
    Write("long.txt", text + "x,y\r\n");
    std::vector<const TFieldDefinition*> columns = {target->Fields().GetFieldDefinitionByName("NRO"),
                                                    target->Fields().GetFieldDefinitionByName("NIMI")};
    EXPECT_EQ(ErrorCode([&] {
                  TDelimitedTextTransfer(*target).ImportTable(Path("long.txt"), ',', columns, "", "", '.',
                                                              false);
              }),
              QDB_IMPORTERROR);
    EXPECT_EQ(lastLine_, 3001);
    EXPECT_EQ(target->GetRecordCount(), 3000);
    // A single line longer than the buffer.
    Write("wide.txt", "1,\"" + std::string(70000, 'a') + "\"\r\n");
    EXPECT_EQ(ErrorCode([&] {
                  TDelimitedTextTransfer(*target).ImportTable(Path("wide.txt"), ',', columns, "", "", '.',
                                                              false);
              }),
              QDB_IMPORTERROR);
}

uint8_t gImportAnswer = 0;
int32_t gImportErrorCalls = 0;

void AnswerImportError(uint32_t, uint8_t, TDataSession*, TDataDirectory*, TDataCursor*, int32_t, uint8_t*,
                       const std::exception&, uint8_t& action) {
    ++gImportErrorCalls;
    action = gImportAnswer;
}

// The error event of a record the import cannot store: "retry" repeats it at
// most as often as any record write, an unknown answer fails, and the records
// before it stay.
TEST_F(TextTransfer, ImportErrorEventRetriesAreCapped) {
    struct Case {
        uint8_t answer;
        int32_t calls;
    } cases[] = {{2, 101}, {7, 1}, {0, 1}};
    Write("dup.txt", "1,a\r\n1,b\r\n");
    engine.SetErrorCallback(0, &AnswerImportError);
    for (const Case& c : cases) {
        auto target = Open("kohde", true);
        TTableOperations(*target).EmptyTable();
        gImportAnswer = c.answer;
        gImportErrorCalls = 0;
        const std::vector<const TFieldDefinition*> columns{target->Fields().GetFieldDefinitionByName("NRO"),
                                                           target->Fields().GetFieldDefinitionByName("NIMI")};
        EXPECT_EQ(ErrorCode([&] {
                      TDelimitedTextTransfer(*target).ImportTable(Path("dup.txt"), ',', columns, "", "", '.',
                                                                  false);
                  }),
                  QDB_KEYVIOL)
            << int(c.answer);
        EXPECT_EQ(gImportErrorCalls, c.calls) << int(c.answer);
        EXPECT_EQ(target->GetTotalRecordCount(), 1) << int(c.answer);
    }
    engine.SetErrorCallback(0, nullptr);
}

}  // namespace
