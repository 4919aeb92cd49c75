#include <gtest/gtest.h>

#include <filesystem>

#include "LegacyTestSupport.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TDataSource.h"
#include "platform/vcl/TStringField.h"

namespace legacydb::test {
namespace {

using vcl::Variant;

TEST(legacydbStoredTableName, AnyCaseWithOrWithoutExtensionNamesOneTable) {
    struct Case {
        const char* given;
        const char* stored;
    };
    const Case cases[] = {{"MYYNTILA", "myyntila.db"},      {"MYYNTILA.DB", "myyntila.db"},
                          {"Myyntila.db", "myyntila.db"},   {"Kassmyyn.DB", "kassmyyn.db"},
                          {" Tilirivi.DB ", "tilirivi.db"}, {"Ostovelk", "ostovelk.db"}};
    for (const Case& c : cases) EXPECT_EQ(StoredTableName(c.given), c.stored) << c.given;
    for (const char* bad : {"", "../x.db", "a/b.db", "C:\\x.DB", ":Alias:X.DB"})
        EXPECT_NE(ErrorCodeOf([&] { StoredTableName(bad); }), -1) << bad;
}

class legacydbTable : public LegacyTest {};

TEST_F(legacydbTable, CreatesFromFieldAndIndexDefsAndOpensUnderEveryFormOfItsName) {
    CreateRows();
    EXPECT_TRUE(std::filesystem::exists(dataDir_ + "/myynrivi.db.dat"));
    EXPECT_TRUE(MakeTable("Myynrivi")->Exists());
    EXPECT_FALSE(MakeTable("KOMMRIVI.DB")->Exists());
    {
        auto rows = MakeTable("MYYNRIVI.DB");
        rows->Open();
        AppendRow(*rows, 12, 1, "A-1", 10.5);
        AppendRow(*rows, 12, 2, "B-2", 20);
    }
    for (const char* name : {"myynrivi", "MYYNRIVI", "Myynrivi.DB", "myynrivi.db"}) {
        auto rows = MakeTable(name);
        rows->Open();
        EXPECT_EQ(rows->RecordCount(), 2) << name;
        ASSERT_EQ(rows->FieldCount(), 5);
        EXPECT_EQ(rows->Fields()[3]->FieldName(), "Hinta 1");
        EXPECT_EQ(rows->Fields()[4]->FieldName(), "Val.kurssi");
    }
    auto rows = MakeTable("MYYNRIVI");
    rows->Open();
    std::vector<std::string> indexes;
    rows->GetIndexNames(indexes);
    EXPECT_NE(std::find(indexes.begin(), indexes.end(), "Tuotenumero"), indexes.end());
}

TEST_F(legacydbTable, FieldsReadTheOlderEnginesWay) {
    CreateHeaders();
    auto table = MakeTable("Myyntila");
    table->Open();
    table->Append();
    table->FieldByName("Myyntilista")->SetAsFloat(12.0);
    table->Post();
    // Case-insensitive names; null reads as 0, "" and 0.0; a float through AsInteger.
    EXPECT_EQ(table->FieldByName("MYYNTILISTA")->AsInteger(), 12);
    EXPECT_EQ(table->FieldByName("myyntilista")->AsFloat(), 12.0);
    EXPECT_TRUE(table->FieldByName("Nimi")->IsNull());
    EXPECT_EQ(table->FieldByName("NIMI")->AsString(), "");
    EXPECT_EQ(table->FieldByName("Summa")->AsFloat(), 0.0);
    EXPECT_EQ(table->FieldByName("Tila")->AsInteger(), 0);
    EXPECT_TRUE(table->FieldByName("Tilapaiva")->IsNull()) << "a blank date";
    EXPECT_EQ(int(table->FieldByName("Tilapaiva")->AsDateTime()), 0);
    table->Edit();
    table->FieldByName("Tilapaiva")->SetAsDateTime(45000.0);
    table->FieldByName("Summa")->SetAsFloat(1234.5);
    table->Post();
    EXPECT_EQ(int(table->FieldByName("Tilapaiva")->AsDateTime()), 45000);
    table->Edit();
    table->FieldByName("Tilapaiva")->Clear();
    table->Post();
    EXPECT_EQ(int(table->FieldByName("Tilapaiva")->AsDateTime()), 0);
}

TEST_F(legacydbTable, DuplicateKeyIsTheOlderEnginesKeyViolationAlsoInThePostErrorEvent) {
    CreateHeaders();
    auto table = MakeTable("MYYNTILA.DB");
    table->Open();
    AppendHeader(*table, 1, "Oy Ab", 0);
    int seenCode = 0;
    table->OnPostError = [&](vcl::TDataSet*, vcl::EDatabaseError& error, vcl::TDataAction&) {
        auto* engine = dynamic_cast<EDBEngineError*>(&error);
        seenCode = engine != nullptr ? engine->Errors(0).ErrorCode : -1;
    };
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { AppendHeader(*table, 1, "Toinen", 0); }, &message), DBIERR_KEYVIOL);
    EXPECT_EQ(seenCode, DBIERR_KEYVIOL);
    EXPECT_NE(message.find("Key violation"), std::string::npos) << message;
    table->Cancel();
    EXPECT_EQ(table->RecordCount(), 1);
}

TEST_F(legacydbTable, KeysRangesLocateFilterAndBookmarks) {
    CreateRows();
    auto rows = MakeTable("MYYNRIVI");
    rows->Open();
    for (int list = 10; list <= 14; ++list)
        for (int row = 1; row <= 3; ++row)
            AppendRow(*rows, list, row, "P" + std::to_string(list * 10 + row), row);

    rows->SetKey();
    rows->FieldByName("Lista")->SetAsInteger(12);
    rows->FieldByName("Rivi")->SetAsInteger(2);
    ASSERT_TRUE(rows->GotoKey());
    EXPECT_EQ(rows->FieldByName("Tuotenumero")->AsString(), "P122");

    rows->SetIndexName("Tuotenumero");
    rows->SetKey();
    rows->FieldByName("Tuotenumero")->SetAsString("p13");
    rows->GotoNearest();
    EXPECT_EQ(rows->FieldByName("Tuotenumero")->AsString(), "P131") << "case-insensitive index";
    rows->SetIndexName("");

    rows->SetRange({Variant(12)}, {Variant(12)});
    EXPECT_EQ(rows->RecordCount(), 3);
    rows->CancelRange();

    EXPECT_TRUE(rows->Locate("Lista;Rivi", Variant::Array({Variant(14), Variant(3)}), {}));
    EXPECT_EQ(rows->FieldByName("Tuotenumero")->AsString(), "P143");
    EXPECT_TRUE(rows->Locate("TUOTENUMERO", Variant("p11"), {vcl::loCaseInsensitive, vcl::loPartialKey}));
    EXPECT_EQ(rows->FieldByName("Tuotenumero")->AsString(), "P111");
    EXPECT_FALSE(rows->Locate("Lista", Variant(99), {}));

    const vcl::TBookmark mark = rows->GetBookmark();
    rows->SetFilterText("(Lista=12)");
    rows->SetFiltered(true);
    int count = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        EXPECT_EQ(rows->FieldByName("Lista")->AsInteger(), 12);
        ++count;
    }
    EXPECT_EQ(count, 3);
    rows->SetFiltered(false);
    rows->SetFilterText("");
    rows->GotoBookmark(mark);
    EXPECT_EQ(rows->FieldByName("Tuotenumero")->AsString(), "P111");
}

TEST_F(legacydbTable, MasterDetailShowsTheRowsOfTheCurrentHeader) {
    CreateHeaders();
    CreateRows();
    auto headers = MakeTable("MYYNTILA");
    headers->Open();
    AppendHeader(*headers, 1, "Eka", 0);
    AppendHeader(*headers, 2, "Toka", 0);
    auto rows = MakeTable("MYYNRIVI");
    rows->Open();
    AppendRow(*rows, 1, 1, "A", 1);
    AppendRow(*rows, 2, 1, "B", 1);
    AppendRow(*rows, 2, 2, "C", 1);
    rows->Close();

    vcl::TDataSource source;
    source.SetDataSet(headers.get());
    rows->SetMasterSource(&source);
    rows->SetMasterFields("Myyntilista");
    rows->SetIndexFieldNames("Lista");
    rows->Open();
    headers->First();
    EXPECT_EQ(rows->RecordCount(), 1);
    headers->Next();
    EXPECT_EQ(rows->RecordCount(), 2);
    EXPECT_EQ(rows->FieldByName("Tuotenumero")->AsString(), "B");
    rows->Close();
    rows->SetMasterSource(nullptr);
}

// A lookup field of a legacy table reads a QDB generation table and a legacy table alike.
TEST_F(legacydbTable, LookupFieldsReadAnyDataset) {
    CreateHeaders();
    CreateRows();
    auto headers = MakeTable("MYYNTILA");
    headers->Open();
    AppendHeader(*headers, 7, "Asiakas Oy", 0);

    qdb::TQDBTable persons;
    persons.SetSessionName(session_->EngineSession().SessionName());
    persons.SetDatabaseName(session_->OpenDatabase(dataAlias_).EngineName());
    persons.SetTableName("HENKKUNTA");
    persons.QDBFieldDefs().Add("HENKKUNTAID", vcl::ftInteger);
    persons.QDBFieldDefs().Add("TUNNUS", vcl::ftString, 12);
    persons.IndexDefs().Add("", "HENKKUNTAID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    persons.CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, "", nullptr, "", "");
    persons.Open();
    persons.AppendRecord({Variant(3), Variant("MATTI")});

    auto rows = MakeTable("MYYNRIVI");
    rows->FieldDefs().Update();
    for (int i = 0; i < rows->FieldDefs().Count(); ++i) rows->FieldDefs().Items(i)->CreateField(rows.get());
    auto* seller = new vcl::TStringField(rows.get());
    seller->SetFieldName("Myyja");
    seller->SetSize(12);
    seller->SetLookup(true);
    seller->LookupDataSet = &persons;
    seller->KeyFields = "Rivi";
    seller->LookupKeyFields = "HENKKUNTAID";
    seller->LookupResultField = "TUNNUS";
    seller->SetDataSet(rows.get());
    auto* customer = new vcl::TStringField(rows.get());
    customer->SetFieldName("Asiakas");
    customer->SetSize(30);
    customer->SetLookup(true);
    customer->LookupDataSet = headers.get();
    customer->KeyFields = "Lista";
    customer->LookupKeyFields = "Myyntilista";
    customer->LookupResultField = "Nimi";
    customer->SetDataSet(rows.get());
    rows->Open();
    AppendRow(*rows, 7, 3, "X", 1);
    rows->First();
    EXPECT_EQ(rows->FieldByName("Myyja")->AsString(), "MATTI");
    EXPECT_EQ(rows->FieldByName("Asiakas")->AsString(), "Asiakas Oy");
}

TEST_F(legacydbTable, ExclusiveEmptyAndDeleteTable) {
    CreateHeaders();
    auto table = MakeTable("MYYNTILA");
    table->Open();
    AppendHeader(*table, 1, "A", 0);
    AppendHeader(*table, 2, "B", 0);
    table->Close();

    TSession second;
    auto elsewhere = MakeTable("MYYNTILA", &second);
    table->SetExclusive(true);
    table->Open();
    EXPECT_NE(ErrorCodeOf([&] { elsewhere->Open(); }), -1)
        << "an exclusive table is busy for another session";
    table->EmptyTable();
    EXPECT_EQ(table->RecordCount(), 0);
    table->Close();
    table->SetExclusive(false);
    elsewhere->Open();
    EXPECT_EQ(elsewhere->RecordCount(), 0);
    elsewhere->Close();

    table->DeleteTable();
    EXPECT_FALSE(table->Exists());
    EXPECT_FALSE(std::filesystem::exists(dataDir_ + "/myyntila.db.dat"));
}

// The QDB generation's table and the legacy table of the same name live side by side.
TEST_F(legacydbTable, OneDirectoryHoldsBothGenerationsWithoutAClash) {
    CreateRows();
    qdb::TQDBTable modern;
    modern.SetSessionName(session_->EngineSession().SessionName());
    modern.SetDatabaseName(session_->OpenDatabase(dataAlias_).EngineName());
    modern.SetTableName("MYYNRIVI");
    modern.QDBFieldDefs().Add("MYYNRIVIID", vcl::ftInteger);
    modern.IndexDefs().Add("", "MYYNRIVIID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    modern.CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, "", nullptr, "", "");
    modern.Open();
    modern.AppendRecord({Variant(1)});
    modern.AppendRecord({Variant(2)});

    auto legacy = MakeTable("MYYNRIVI.DB");
    legacy->Open();
    AppendRow(*legacy, 5, 1, "A", 1);
    EXPECT_EQ(legacy->RecordCount(), 1);
    EXPECT_EQ(legacy->FieldCount(), 5);
    EXPECT_EQ(modern.RecordCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(dataDir_ + "/myynrivi.dat"));
    EXPECT_TRUE(std::filesystem::exists(dataDir_ + "/myynrivi.db.dat"));
}

TEST_F(legacydbTable, UnknownAliasAndMissingTableAreClearErrors) {
    auto table = MakeTable("MYYNTILA");
    std::string message;
    EXPECT_NE(ErrorCodeOf([&] { table->Open(); }, &message), -1);
    EXPECT_NE(message.find("myyntila.db"), std::string::npos) << message;
    table->SetDatabaseName("NoSuchAlias");
    EXPECT_EQ(ErrorCodeOf([&] { table->Open(); }), DBIERR_UNKNOWNDB);
    table->SetDatabaseName("Bad-Alias");
    EXPECT_EQ(ErrorCodeOf([&] { table->Open(); }), DBIERR_INVALIDALIAS);
}

}  // namespace
}  // namespace legacydb::test
