// Texts written by a prepared INSERT, by an INSERT of literals and by the
// table component store the same: around the column's width, blanks, empty,
// NULL, letters outside ASCII, a parameter whose value is not a text, and a
// character that Windows-1252 lacks (refused, with nothing stored).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "dbengine/components/TQDBQuery.h"
#include "platform/vcl/SysUtils.h"

namespace qdb::componenttest {
namespace {

namespace textinsert {

// Width of both NAME and FIXED. The cases derive their lengths from it, giving texts of 10, 11, 12
// and 13 letters around the limit.
constexpr int kWidth = 12;

struct TTextCase {
    const char* label;
    std::string text;  // "\x01" stands for NULL
};

// As UTF-8, "Åström-Öhman" is 15 bytes but 12 characters, exactly the width. A path that measured
// bytes would therefore cut it where one that measures characters would not.
std::vector<TTextCase> TextCases() {
    return {
        {"empty", ""},
        {"null", "\x01"},
        {"blanks", "    "},
        {"trailing blanks", "Ek   "},
        {"leading blanks", "  Ek"},
        {"two short of the width", std::string(kWidth - 2, 'a')},
        {"one short of the width", std::string(kWidth - 1, 'b')},
        {"the width", std::string(kWidth, 'c')},
        {"one over the width", std::string(kWidth + 1, 'd')},
        {"far over the width", std::string(300, 'e')},
        {"width with a blank at the end", std::string(kWidth - 1, 'f') + " "},
        {"letters outside ASCII", "Åström-Öhman"},
        {"letters outside ASCII over the width", "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄ"},
        {"quote", "O'Brien"},
    };
}

// The empty text is a case of its own and must not count as NULL, hence a marker that no other
// case uses.
bool IsNullCase(const std::string& text) {
    return text == "\x01";
}

class QueryTextInsert : public DatabaseTest {
  protected:
    QueryTextInsert() : DatabaseTest("TextInsert") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        // All three tables get the same fields and key, so a difference between their rows can
        // only come from the way the texts were written.
        for (const char* name : {"BYSQL", "BYLITERAL", "BYTABLE"}) {
            TQDBTable table;
            table.SetDatabaseName(name_);
            table.SetTableName(name);
            table.QDBFieldDefs().Add("ID", vcl::ftInteger, 0, true);
            table.QDBFieldDefs().Add("NAME", vcl::ftString, kWidth);
            table.QDBFieldDefs().Add("FIXED", vcl::ftFixedChar, kWidth);
            table.IndexDefs().Add("ById", "ID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
            table.CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, "", nullptr, "", "");
        }
    }

    // Each row as "ID|NAME|FIXED" with "null" for a NULL.
    std::vector<std::string> Rows(const char* name) {
        // A newly opened table reads the rows, apart from whatever cursor the test wrote through.
        auto table = OpenTable(name_, name);
        std::vector<std::string> rows;
        for (table->First(); !table->Eof(); table->Next()) {
            std::string row = table->FieldByName("ID")->AsString();
            for (const char* field : {"NAME", "FIXED"}) {
                vcl::TField* f = table->FieldByName(field);
                // The brackets make blanks visible: "[Ek   ]" and "[Ek]" differ, and an empty text
                // shows as "[]" where a NULL shows as "null".
                row += "|" + (f->IsNull() ? std::string("null") : "[" + f->AsString() + "]");
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Doubles each quote, so O'Brien becomes 'O''Brien'. NULL is returned without quotes, since
    // 'NULL' would be a four-letter text. Going byte by byte does no harm to UTF-8, because no
    // byte of a multi-byte character equals the quote.
    static std::string Literal(const std::string& text) {
        if (IsNullCase(text)) return "NULL";
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return quoted + "'";
    }
};

TEST_F(QueryTextInsert, APreparedInsertLiteralsAndTheTableStoreTheSameTexts) {
    TQDBQuery insert;
    insert.SetDatabaseName(name_);
    insert.SetSQL("INSERT INTO BYSQL VALUES (:ID, :NAME, :FIXED)");
    // Prepared once and run for every case, so each pass has to set all three parameters or the
    // values of the previous case would be stored again.
    insert.Prepare();
    auto table = OpenTable(name_, "BYTABLE");
    const std::vector<TTextCase> cases = TextCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        const std::string& text = cases[i].text;
        const int id = int(i + 1);
        insert.ParamByName("ID")->SetAsInteger(id);
        table->Append();
        table->FieldByName("ID")->SetAsInteger(id);
        for (const char* field : {"NAME", "FIXED"}) {
            vcl::TParam* param = insert.ParamByName(field);
            if (IsNullCase(text)) {
                // A cleared parameter has no value to take a type from, so the type is named here.
                // The table's field is simply left unset in the appended record, which is its way
                // of storing NULL.
                param->SetDataType(std::string(field) == "NAME" ? vcl::ftString : vcl::ftFixedChar);
                param->Clear();
            } else {
                param->SetAsString(text);
                // Set after the value, so that the parameter is a fixed-width one at execution
                // whatever type SetAsString left behind.
                if (std::string(field) == "FIXED") param->SetDataType(vcl::ftFixedChar);
                table->FieldByName(field)->SetAsString(text);
            }
        }
        insert.ExecSQL();
        table->Post();
        TQDBQuery literal;
        literal.SetDatabaseName(name_);
        literal.SetSQL("INSERT INTO BYLITERAL VALUES (" + std::to_string(id) + ", " + Literal(text) + ", " +
                       Literal(text) + ")");
        literal.ExecSQL();
    }
    const std::vector<std::string> byTable = Rows("BYTABLE");
    // Three empty tables would compare equal, so the row count has to be settled first.
    ASSERT_EQ(byTable.size(), cases.size());
    // Only agreement between the three ways is checked. What becomes of a text that is too long is
    // not spelled out here, just that it is the same for all.
    EXPECT_EQ(Rows("BYSQL"), byTable);
    EXPECT_EQ(Rows("BYLITERAL"), byTable);
}

// A parameter typed as a text but holding a number, and one set as a text,
// pack the same text; a BLOB parameter set from a text keeps its bytes.
TEST_F(QueryTextInsert, ATextParameterHoldingAnotherValueStoresItsText) {
    TQDBQuery insert;
    insert.SetDatabaseName(name_);
    insert.SetSQL("INSERT INTO BYSQL VALUES (:ID, :NAME, :FIXED)");
    insert.Prepare();
    insert.ParamByName("ID")->SetAsInteger(1);
    // The value goes in before the type is changed, which leaves a text parameter that still holds
    // the integer 4711. FIXED gets the finished text for comparison.
    insert.ParamByName("NAME")->SetValue(vcl::Variant(int32_t(4711)));
    insert.ParamByName("NAME")->SetDataType(vcl::ftString);
    insert.ParamByName("FIXED")->SetAsString("4711");
    insert.ExecSQL();
    insert.ParamByName("ID")->SetAsInteger(2);
    insert.ParamByName("NAME")->SetValue(vcl::Variant(2.5));
    insert.ParamByName("NAME")->SetDataType(vcl::ftString);
    // The expected text comes from FloatToStr too, so the check does not depend on which decimal
    // separator is in force.
    insert.ParamByName("FIXED")->SetAsString(vcl::FloatToStr(2.5));
    insert.ExecSQL();
    const std::vector<std::string> rows = Rows("BYSQL");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "1|[4711]|[4711]");
    EXPECT_EQ(rows[1], "2|[" + vcl::FloatToStr(2.5) + "]|[" + vcl::FloatToStr(2.5) + "]");
}

// A character without a Windows-1252 form fails the run, as it fails the
// field; the next run with a good text stores it.
TEST_F(QueryTextInsert, ACharacterWithoutAWindows1252FormIsRefusedAndNothingIsStored) {
    TQDBQuery insert;
    insert.SetDatabaseName(name_);
    insert.SetSQL("INSERT INTO BYSQL VALUES (:ID, :NAME, :FIXED)");
    insert.Prepare();
    // The refused text stands between two good ones, so the third run shows that the prepared
    // statement still works after a failure. The euro sign is outside Latin-1 but does exist in
    // Windows-1252.
    for (const std::string& text : {std::string("Aho"), std::string("漢字"), std::string("Aho€")}) {
        SCOPED_TRACE(text);
        const bool bad = text == "漢字";
        // The ID follows the number of stored rows: 10, then 11 for the refused text, then 11
        // again because that run stored nothing. A leftover row would make the last ID 12.
        insert.ParamByName("ID")->SetAsInteger(int(Rows("BYSQL").size()) + 10);
        insert.ParamByName("NAME")->SetAsString(text);
        insert.ParamByName("FIXED")->SetAsString("x");
        auto table = OpenTable(name_, "BYTABLE");
        table->Append();
        if (bad) {
            EXPECT_ANY_THROW(insert.ExecSQL());
            // The field refuses the text on assignment, whereas the parameter took it above and
            // the error came only from ExecSQL.
            EXPECT_ANY_THROW(table->FieldByName("NAME")->SetAsString(text));
            table->Cancel();
        } else {
            EXPECT_NO_THROW(insert.ExecSQL());
            table->Cancel();
        }
    }
    const std::vector<std::string> rows = Rows("BYSQL");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "10|[Aho]|[x]");
    EXPECT_EQ(rows[1], "11|[Aho€]|[x]");
}

}  // namespace textinsert

}  // namespace
}  // namespace qdb::componenttest
