#include <gtest/gtest.h>

#include "LegacyTestSupport.h"
#include "platform/legacydb/LegacySqlTables.h"
#include "platform/legacydb/TQuery.h"

namespace legacydb::test {
namespace {

// Marks each table reference the tokenizer finds: [alias|table].
std::string Marked(const std::string& sql) {
    return RewriteLegacySql(sql, [](const std::string& alias, const std::string& table) {
        return "[" + alias + "|" + table + "]";
    });
}

TEST(legacydbSqlTables, RewritesTableReferencesOnlyWhereAStatementExpectsATable) {
    struct Case {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {"SELECT Reseptit.TuoteID FROM RESEPTIT.DB Reseptit, TUOTTEET.DB Tuotteet WHERE Reseptit.TuoteID = 1",
         "SELECT Reseptit.TuoteID FROM [|RESEPTIT.DB] Reseptit, [|TUOTTEET.DB] Tuotteet WHERE "
         "Reseptit.TuoteID = 1"},
        {"FROM ASIAHINT.DB Asiahint, \":QrvVarastoDB:TUOTTEET.DB\" Tuotteet",
         "FROM [|ASIAHINT.DB] Asiahint, [QrvVarastoDB|TUOTTEET.DB] Tuotteet"},
        {"delete from MYYNRIVI where Lista = 12", "delete from [|MYYNRIVI] where Lista = 12"},
        {"SELECT MYYNRIVI.Lista FROM MYYNRIVI", "SELECT MYYNRIVI.Lista FROM [|MYYNRIVI] \"MYYNRIVI\""},
        {"SELECT * FROM \"A.DB\" WHERE Nimi = 'FROM B.DB' -- FROM C.DB",
         "SELECT * FROM [|A.DB] \"A\" WHERE Nimi = 'FROM B.DB' -- FROM C.DB"},
        {"SELECT a FROM T1 x JOIN T2 y ON x.a = y.a WHERE a IN (SELECT b FROM T3)",
         "SELECT a FROM [|T1] x JOIN [|T2] y ON x.a = y.a WHERE a IN (SELECT b FROM [|T3] \"T3\")"},
        {"INSERT INTO KOMMRIVI (Lista) VALUES (:LISTA)", "INSERT INTO [|KOMMRIVI] (Lista) VALUES (:LISTA)"},
        {"UPDATE Tuotteet SET Nimi = 'x' WHERE Nimi = 'UPDATE T'",
         "UPDATE [|Tuotteet] SET Nimi = 'x' WHERE Nimi = 'UPDATE T'"},
        {"SELECT 'It''s FROM X' AS t FROM Y y", "SELECT 'It''s FROM X' AS t FROM [|Y] y"},
    };
    for (const Case& c : cases) EXPECT_EQ(Marked(c.sql), c.expected) << c.sql;
}

class legacydbQuery : public LegacyTest {
  protected:
    void SetUp() override {
        LegacyTest::SetUp();
        CreateRows();
        // Comment rows in the other alias's directory.
        auto comments = MakeTable("KOMMRIVI.DB", nullptr, stockAlias_);
        comments->FieldDefs().Add("Lista", vcl::ftFloat);
        comments->FieldDefs().Add("Rivi", vcl::ftSmallint);
        comments->FieldDefs().Add("Teksti", vcl::ftString, 80);
        comments->IndexDefs().Add("KVLTableIndex1", "Lista;Rivi",
                                  vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        comments->CreateTable();
        comments->Open();
        for (auto [list, row, text] : {std::tuple{12, 2, "toinen"}, {12, 4, "MYYNRIVI.DB"}, {13, 1, "muu"}}) {
            comments->Append();
            comments->FieldByName("Lista")->SetAsInteger(list);
            comments->FieldByName("Rivi")->SetAsInteger(row);
            comments->FieldByName("Teksti")->SetAsString(text);
            comments->Post();
        }
        auto rows = MakeTable("MYYNRIVI.DB");
        rows->Open();
        AppendRow(*rows, 12, 1, "A", 1);
        AppendRow(*rows, 12, 3, "B", 2);
        AppendRow(*rows, 14, 1, "C", 3);
    }

    std::unique_ptr<TQuery> MakeQuery() {
        auto query = std::make_unique<TQuery>();
        query->SetSessionName(session_->SessionName());
        query->SetDatabaseName(dataAlias_);
        return query;
    }
};

TEST_F(legacydbQuery, UnionAllWithParametersReturnsTheRowsOfBothTables) {
    auto query = MakeQuery();
    query->SQL().Add("SELECT Lista, Rivi FROM \"MYYNRIVI.DB\" Myynrivi WHERE  Lista = :MYYNLIS  UNION ALL");
    query->SQL().Add(" SELECT Lista, Rivi FROM \":" + stockAlias_ +
                     ":KOMMRIVI.DB\" Kommrivi WHERE  Lista = :MYYNLIST ORDER BY Rivi");
    ASSERT_EQ(query->GetParamsCount(), 2);
    query->ParamByName("MYYNLIS")->SetAsInteger(12);
    query->ParamByName("MYYNLIST")->SetAsInteger(12);
    query->Open();
    std::vector<int> rows;
    for (query->First(); !query->Eof(); query->Next()) {
        EXPECT_EQ(query->FieldByName("Lista")->AsInteger(), 12);
        rows.push_back(query->FieldByName("Rivi")->AsInteger());
    }
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4}));
    query->Close();
    query->ParamByName("MYYNLIS")->SetAsInteger(14);
    query->ParamByName("MYYNLIST")->SetAsInteger(13);
    query->Open();
    EXPECT_EQ(query->RecordCount(), 2);
}

TEST_F(legacydbQuery, ATableNameInsideAStringLiteralIsLeftAlone) {
    auto query = MakeQuery();
    query->SQL().Add("SELECT Teksti FROM \":" + stockAlias_ +
                     ":KOMMRIVI.DB\" k WHERE Teksti = 'MYYNRIVI.DB'");
    query->Open();
    ASSERT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(query->FieldByName("Teksti")->AsString(), "MYYNRIVI.DB");
    EXPECT_NE(query->EngineSQL().find("'MYYNRIVI.DB'"), std::string::npos) << query->EngineSQL();
}

TEST_F(legacydbQuery, JoinsAndBulkDeletesOfTheOlderDialect) {
    auto query = MakeQuery();
    query->SQL().Add("SELECT Myynrivi.Rivi, Myynrivi.Tuotenumero");
    query->SQL().Add("FROM MYYNRIVI.DB Myynrivi, MYYNRIVI.DB Toinen");
    query->SQL().Add("WHERE  Myynrivi.Lista = 12 AND Toinen.Lista = 14");
    query->SQL().Add("ORDER BY Myynrivi.Rivi");
    query->Open();
    EXPECT_EQ(query->RecordCount(), 2);
    query->Close();

    query->SQL().Clear();
    query->SQL().Add("delete from MYYNRIVI where Lista = 12");
    query->ExecSQL();
    EXPECT_EQ(query->RowsAffected(), 2);
    auto rows = MakeTable("Myynrivi");
    rows->Open();
    EXPECT_EQ(rows->RecordCount(), 1);
}

TEST_F(legacydbQuery, EngineErrorsReachTheCallerAsTheOlderEnginesErrors) {
    auto query = MakeQuery();
    query->SQL().Add("SELECT * FROM NOSUCH.DB");
    std::string message;
    EXPECT_NE(ErrorCodeOf([&] { query->Open(); }, &message), -1);
    EXPECT_NE(message.find("nosuch.db"), std::string::npos) << message;
}

}  // namespace
}  // namespace legacydb::test
