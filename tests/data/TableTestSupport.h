// What the table tests of the data layer share: a created table's columns and
// index names as text, and the pieces of round-trip case tables.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DA3QuorvObj.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/TField.h"

namespace datatest {

// A table as the tests expect it: "NAME Type[size][!]" per column (! = required)
// and the names of its named indexes.
struct TableShape {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::string> indexes;
};

inline std::string ColumnTypeText(vcl::TFieldType type) {
    switch (type) {
        case vcl::ftInteger:
            return "Integer";
        case vcl::ftSmallint:
            return "Smallint";
        case vcl::ftString:
            return "String";
        case vcl::ftFloat:
            return "Float";
        case vcl::ftDate:
            return "Date";
        case vcl::ftDateTime:
            return "DateTime";
        case vcl::ftMemo:
            return "Memo";
        case vcl::ftAutoInc:
            return "AutoInc";
        default:
            return "other";
    }
}

// Opens each table on the database and compares it with its shape.
inline void ExpectTableShapes(TKVL3Database& database, const std::vector<TableShape>& shapes) {
    for (const TableShape& shape : shapes) {
        SCOPED_TRACE(shape.table);
        qdb::TQDBTable table;
        table.SetSessionName(database.KVLDB->SessionName());
        table.SetDatabaseName(database.KVLDB->DatabaseName());
        table.SetTableName(shape.table);
        table.Open();
        std::vector<std::string> columns;
        for (int i = 0; i < table.FieldCount(); ++i) {
            vcl::TField* field = table.Fields().Fields(i);
            std::string text = field->FieldName() + " " + ColumnTypeText(field->DataType());
            if (field->DataType() == vcl::ftString) text += std::to_string(field->Size());
            if (field->Required) text += "!";
            columns.push_back(text);
        }
        EXPECT_EQ(columns, shape.columns);
        std::vector<std::string> names;
        table.GetIndexNames(names);
        std::vector<std::string> named;
        for (const std::string& name : names)
            if (!name.empty()) named.push_back(name);
        EXPECT_EQ(named, shape.indexes);
        table.Close();
    }
}

// Round-trip cases: a module opened on the database, a record filled, checked.
template <class Module>
std::function<std::unique_ptr<TKVL3Table>(TKVL3Database*)> ModuleOf() {
    return [](TKVL3Database* database) { return std::make_unique<Module>(database, 1); };
}

template <class Record>
std::function<void(DA3QuorvObj&)> Fill(std::function<void(Record&)> body) {
    return [body](DA3QuorvObj& object) { body(dynamic_cast<Record&>(object)); };
}

template <class Record>
std::function<void(const DA3QuorvObj&)> Check(std::function<void(const Record&)> body) {
    return [body](const DA3QuorvObj& object) { body(dynamic_cast<const Record&>(object)); };
}

}  // namespace datatest
