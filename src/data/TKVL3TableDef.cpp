#include "data/TKVL3TableDef.h"

#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBTable.h"

void CreateTableFromDef(qdb::TQDBDatabase& database, const TKVL3TableDef& definition) {
    qdb::TQDBTable table;
    table.SetSessionName(database.SessionName());
    table.SetDatabaseName(database.DatabaseName());
    table.SetTableName(definition.TableName);
    for (const TKVL3ColumnDef& column : definition.Columns)
        table.QDBFieldDefs().Add(column.Name, column.Type, column.Size, column.Required);
    table.IndexDefs().Add("", definition.PrimaryFields, vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    for (const TKVL3IndexDef& index : definition.Indexes) {
        vcl::TIndexOptions options{vcl::ixCaseInsensitive};
        if (index.Unique) options.Include(vcl::ixUnique);
        table.IndexDefs().Add(index.Name, index.Fields, options);
    }
    table.CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, "", nullptr, "", "");
}
