// A database directory for the component tests and a people table made
// through a cursor: ID (unique primary index), NAME (index "ByName", any
// case) and CITY (index "ByCity" over CITY;NAME).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/util/NativeTypes.h"
#include "support/TempDir.h"

namespace qdb::componenttest {

// A database component of that name on the directory, opened.
inline std::unique_ptr<TQDBDatabase> OpenDatabase(const std::string& directory, const std::string& name) {
    auto database = std::make_unique<TQDBDatabase>();
    database->SetDatabaseName(name);
    database->SetDirectory(directory);
    database->Open();
    return database;
}

// A table component on the database's table of that name, opened.
inline std::unique_ptr<TQDBTable> OpenTable(const std::string& database, const std::string& name) {
    auto table = std::make_unique<TQDBTable>();
    table->SetDatabaseName(database);
    table->SetTableName(name);
    table->Open();
    return table;
}

// A fixture with an open database component of its own name on a fresh
// temporary directory; the fixture's own members go before the database.
class DatabaseTest : public ::testing::Test {
  protected:
    explicit DatabaseTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        static int counter = 0;
        name_ = prefix_ + std::to_string(++counter);
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName(name_);
        database_->SetDirectory(dir_.Path());
        database_->Open();
    }

    testsupport::TempDir dir_;
    std::string name_;
    std::unique_ptr<TQDBDatabase> database_;

  private:
    std::string prefix_;
};

inline TFieldDefinition Field(uint16_t number, const std::string& name, uint8_t type, uint16_t size = 0) {
    TFieldDefinition field;
    field.FieldNo = number;
    field.Name = name;
    field.DataType = type;
    field.Size = size;
    UpdateFieldSize(field);
    return field;
}

inline TIndexDefinition Index(const std::string& name, std::vector<uint16_t> fields, bool unique,
                              bool caseInsensitive = false) {
    TIndexDefinition index;
    index.Name = name;
    index.Unique = unique;
    index.CaseInsensitive = caseInsensitive;
    index.FieldCount = uint8_t(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) index.FieldNumbers[i] = fields[i];
    return index;
}

// Creates the people table in the database's directory.
inline void CreatePeopleTable(TQDBDatabase& database, const std::string& name) {
    std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer),
                                            Field(2, "NAME", NativeType::String, 30),
                                            Field(3, "CITY", NativeType::String, 20)};
    std::vector<TIndexDefinition> indexes(32);
    indexes[0] = Index("", {1}, true);
    indexes[1] = Index("ByName", {2}, false, true);
    indexes[2] = Index("ByCity", {3, 2}, false);
    TDataCursor cursor(*database.Handle());
    cursor.SetTableName(name);
    cursor.Exclusive = true;
    TTableOperations(cursor).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false,
                                         uint16_t(fields.size()), fields.data(), 2, indexes.data(), false);
}

// Creates the people table and points a table component at it through the
// given index, not opened yet.
inline void PreparePeopleTable(TQDBDatabase& database, TQDBTable& table, const std::string& index) {
    CreatePeopleTable(database, "people");
    table.SetDatabaseName(database.DatabaseName());
    table.SetTableName("people");
    table.SetIndexName(index);
}

inline const std::vector<std::string>& Cities() {
    static const std::vector<std::string> cities = {"Helsinki", "Espoo", "Tampere", "Oulu", "Turku"};
    return cities;
}

// Surname of row i: every tenth one is a Smith, the rest are numbered.
inline std::string NameOf(int i) {
    if (i % 10 == 0) return "Smith " + std::to_string(i);
    return "Person " + std::to_string(i);
}

// Appends rows 1..count through the table component.
inline void FillPeople(TQDBTable& table, int count) {
    for (int i = 1; i <= count; ++i) {
        table.Append();
        table.FieldByName("ID")->SetAsInteger(i);
        table.FieldByName("NAME")->SetAsString(NameOf(i));
        table.FieldByName("CITY")->SetAsString(Cities()[size_t(i) % Cities().size()]);
        table.Post();
    }
}

// "ID NAME CITY" of every row of a people table, in the table's order.
inline std::vector<std::string> PeopleRows(const std::string& database, const std::string& tableName) {
    TQDBTable table;
    table.SetDatabaseName(database);
    table.SetTableName(tableName);
    table.Open();
    std::vector<std::string> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back(table.FieldByName("ID")->AsString() + " " + table.FieldByName("NAME")->AsString() +
                       " " + table.FieldByName("CITY")->AsString());
    return rows;
}

// A database fixture whose PEOPLE table holds the given number of people.
class PeopleDatabaseTest : public DatabaseTest {
  protected:
    PeopleDatabaseTest(std::string prefix, int people) : DatabaseTest(std::move(prefix)), people_(people) {}
    void SetUp() override {
        DatabaseTest::SetUp();
        CreatePeopleTable(*database_, "PEOPLE");
        TQDBTable table;
        table.SetDatabaseName(name_);
        table.SetTableName("PEOPLE");
        table.Open();
        FillPeople(table, people_);
    }
    void TearDown() override { database_.reset(); }

  private:
    int people_;
};

}  // namespace qdb::componenttest
