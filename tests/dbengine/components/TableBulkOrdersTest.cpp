// Bulk inserts in one transaction through a table component and through a
// prepared INSERT, with keys at random places of a tree several levels deep
// and names repeated on the non-unique index, then ascending runs after
// another database's rows landed at their end, and a rolled-back run: the
// table reopened reads every row once in the order of each index, and the
// table verifier finds its files sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/cursor/TTableOperations.h"

namespace qdb::componenttest {
namespace {

using vcl::Variant;

// Names repeat every 37 rows, so the name index holds runs of equal keys.
std::string RepeatedName(int id) {
    char text[32];
    std::snprintf(text, sizeof text, "Asiakas %03d Oy", id % 37);
    return text;
}

class BulkOrders : public DatabaseTest {
  protected:
    BulkOrders() : DatabaseTest("BulkOrders") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        CreatePeopleTable(*database_, "people");
    }
    static void Post(TQDBTable& table, int id) {
        table.Append();
        table.FieldByName("ID")->SetAsInteger(id);
        table.FieldByName("NAME")->SetAsString(RepeatedName(id));
        table.FieldByName("CITY")->SetAsString(Cities()[size_t(id) % Cities().size()]);
        table.Post();
    }
    // Every row in the order of the index, checked as it goes; the IDs read.
    std::vector<int> ReadInOrder(const std::string& index) {
        TQDBTable table;
        table.SetDatabaseName(name_);
        table.SetTableName("people");
        table.SetIndexName(index);
        table.Open();
        std::vector<int> ids;
        std::string lastName, lastCity;
        for (table.First(); !table.Eof(); table.Next()) {
            const int id = table.FieldByName("ID")->AsInteger();
            const std::string name = table.FieldByName("NAME")->AsString();
            const std::string city = table.FieldByName("CITY")->AsString();
            EXPECT_EQ(name, RepeatedName(id));
            if (index.empty() && !ids.empty()) EXPECT_LT(ids.back(), id);
            if (index == "ByName" && !ids.empty()) EXPECT_LE(lastName, name) << id;
            if (index == "ByCity" && !ids.empty())
                EXPECT_TRUE(lastCity < city || (lastCity == city && lastName <= name)) << id;
            ids.push_back(id);
            lastName = name;
            lastCity = city;
        }
        table.Close();
        return ids;
    }
};

TEST_F(BulkOrders, RandomAscendingAndRolledBackRunsReadBackInEveryIndexOrder) {
    std::vector<int> shuffled(3000);
    for (int i = 0; i < 3000; ++i) shuffled[size_t(i)] = i + 1;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(2026));
    std::set<int> expected(shuffled.begin(), shuffled.end());
    {
        TQDBTable table;
        table.SetDatabaseName(name_);
        table.SetTableName("people");
        table.Open();
        database_->StartTransaction();
        for (int id : shuffled) Post(table, id);
        // Falling keys, each one in front of the index.
        for (int id = -1; id >= -200; --id) {
            Post(table, id);
            expected.insert(id);
        }
        database_->Commit();

        // Another database puts rows at the end of both unique and
        // non-unique keys between two of this table's runs.
        {
            TQDBDatabase other;
            other.SetDatabaseName(name_ + "Other");
            other.SetDirectory(dir_.Path());
            other.Open();
            TQDBTable writer;
            writer.SetDatabaseName(other.DatabaseName());
            writer.SetTableName("people");
            writer.Open();
            Post(writer, 3001);
            Post(writer, 9000);
            writer.Close();
            expected.insert(3001);
            expected.insert(9000);
        }
        database_->StartTransaction();
        for (int id = 3002; id <= 3600; ++id) {
            Post(table, id);
            expected.insert(id);
        }
        // A key another database already has is refused, and the run goes on.
        table.Append();
        table.FieldByName("ID")->SetAsInteger(3001);
        table.FieldByName("NAME")->SetAsString(RepeatedName(3001));
        EXPECT_THROW(table.Post(), std::exception);
        table.Cancel();
        for (int id = 9001; id <= 9100; ++id) {
            Post(table, id);
            expected.insert(id);
        }
        database_->Commit();

        database_->StartTransaction();
        for (int id = 9101; id <= 9500; ++id) Post(table, id);
        database_->Rollback();
        table.Close();
    }

    const std::vector<int> byKey = ReadInOrder("");
    EXPECT_EQ(std::vector<int>(expected.begin(), expected.end()), byKey);
    for (const char* index : {"ByName", "ByCity"}) {
        std::vector<int> ids = ReadInOrder(index);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, byKey) << index;
    }
    TQDBTable verified;
    verified.SetDatabaseName(name_);
    verified.SetTableName("people");
    EXPECT_TRUE(verified.VerifyTable());
}

// The same through a prepared parameterised INSERT, random and repeated keys.
TEST_F(BulkOrders, APreparedInsertInOneTransactionReadsBackInEveryIndexOrder) {
    std::vector<int> shuffled(2500);
    for (int i = 0; i < 2500; ++i) shuffled[size_t(i)] = (i + 1) * 3;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    {
        TQDBQuery insert;
        insert.SetDatabaseName(name_);
        insert.SetSQL("INSERT INTO people (ID, NAME, CITY) VALUES (:id, :name, :city)");
        insert.Prepare();
        database_->StartTransaction();
        for (int id : shuffled) {
            insert.ParamByName("id")->SetAsInteger(id);
            insert.ParamByName("name")->SetAsString(RepeatedName(id));
            insert.ParamByName("city")->SetAsString(Cities()[size_t(id) % Cities().size()]);
            insert.ExecSQL();
        }
        database_->Commit();
    }
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(ReadInOrder(""), shuffled);
    for (const char* index : {"ByName", "ByCity"}) {
        std::vector<int> ids = ReadInOrder(index);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, shuffled) << index;
    }
    TQDBTable verified;
    verified.SetDatabaseName(name_);
    verified.SetTableName("people");
    EXPECT_TRUE(verified.VerifyTable());
}

// A second unique index: each append checks both keys before it writes any,
// and a code already taken refuses the whole row, in neither index after it.
TEST_F(BulkOrders, TwoUniqueIndexesTakeEveryRowOnceAndRefuseATakenCode) {
    {
        std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer),
                                                Field(2, "CODE", NativeType::String, 12),
                                                Field(3, "NAME", NativeType::String, 30)};
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = Index("", {1}, true);
        indexes[1] = Index("ByCode", {2}, true);
        indexes[2] = Index("ByName", {3}, false);
        TDataCursor cursor(*database_->Handle());
        cursor.SetTableName("codes");
        cursor.Exclusive = true;
        TTableOperations(cursor).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false,
                                             uint16_t(fields.size()), fields.data(), 2, indexes.data(),
                                             false);
    }
    auto codeOf = [](int id) { return "K" + std::to_string(100000 - id); };
    std::vector<int> shuffled(1500);
    for (int i = 0; i < 1500; ++i) shuffled[size_t(i)] = i + 1;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(99));
    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("codes");
    table.Open();
    auto post = [&](int id, const std::string& code) {
        table.Append();
        table.FieldByName("ID")->SetAsInteger(id);
        table.FieldByName("CODE")->SetAsString(code);
        table.FieldByName("NAME")->SetAsString(RepeatedName(id));
        table.Post();
    };
    database_->StartTransaction();
    for (int id : shuffled) post(id, codeOf(id));
    // A new ID with a code another row has: nothing of it is written.
    EXPECT_THROW(post(5000, codeOf(700)), std::exception);
    table.Cancel();
    for (int id = 1501; id <= 1600; ++id) post(id, codeOf(id));
    database_->Commit();
    table.Close();

    for (const char* index : {"", "ByCode", "ByName"}) {
        TQDBTable reader;
        reader.SetDatabaseName(name_);
        reader.SetTableName("codes");
        reader.SetIndexName(index);
        reader.Open();
        std::vector<int> ids;
        std::string lastCode;
        for (reader.First(); !reader.Eof(); reader.Next()) {
            const int id = reader.FieldByName("ID")->AsInteger();
            const std::string code = reader.FieldByName("CODE")->AsString();
            EXPECT_EQ(code, codeOf(id));
            if (std::string(index) == "ByCode" && !ids.empty()) EXPECT_LT(lastCode, code);
            ids.push_back(id);
            lastCode = code;
        }
        std::vector<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted.size(), size_t(1600)) << index;
        for (int i = 0; i < 1600; ++i) EXPECT_EQ(sorted[size_t(i)], i + 1) << index;
        if (std::string(index).empty()) EXPECT_EQ(ids, sorted);
        EXPECT_FALSE(reader.FindKey({Variant(int32_t(5000))})) << index;
        reader.Close();
    }
    TQDBTable verified;
    verified.SetDatabaseName(name_);
    verified.SetTableName("codes");
    EXPECT_TRUE(verified.VerifyTable());
}

}  // namespace
}  // namespace qdb::componenttest
