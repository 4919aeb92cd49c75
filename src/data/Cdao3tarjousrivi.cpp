/*
 * Splits an offer's mixed row list over two tables and merges it again. SaveRows numbers product
 * and comment rows in one shared sequence through WriteRows, and ReadRows uses the comments'
 * numbers to put them back between the products. Both work on the session database with table
 * modules that live only for the call.
 */
#include "data/Cdao3tarjousrivi.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/CKVL3Oblist.h"
#include "data/DO3Myyntirivi.h"
#include "data/TDB3Tarjouskomm.h"
#include "data/TDB3Tarjousrivi.h"
#include "data/TDQ3Quorvutil.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"

namespace {

using RowList = std::vector<std::unique_ptr<DO3Myyntirivi>>;

// The offer's rows of one table in index order, each read as a new object.
RowList ReadOffersRows(TKVL3Table& table, int32_t tarjousId) {
    RowList rows;
    table.SetRangeTo(tarjousId);
    try {
        for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next()) {
            std::unique_ptr<DA3QuorvObj> read = table.ReadNew();
            auto* row = dynamic_cast<DO3Myyntirivi*>(read.get());
            // A row of another class or another offer is skipped, and read frees its object.
            if (!row || row->RecordId != tarjousId) continue;
            read.release();
            rows.emplace_back(row);
        }
    } catch (...) {
        // The range is lifted on the failure path too, so the caller's table is not left
        // restricted to this offer.
        table.KVLTable->CancelRange();
        throw;
    }
    table.KVLTable->CancelRange();
    return rows;
}

int WriteRows(TKVL3Database* database, int32_t tarjousId, CKVL3Oblist& rows) {
    TDB3Tarjousrivi products(database, 1);
    TDB3Tarjouskomm comments(database, 1);
    TDQ3Quorvutil deletes(database);
    // Both tables are emptied of the offer first, so that rows removed from the list disappear and
    // new row numbers do not meet old ones.
    deletes.PrepareDeleteTarjousrivi(tarjousId);
    if (deletes.Exec() != 0) return 1;
    deletes.PrepareDeleteTarjouskomm(tarjousId);
    if (deletes.Exec() != 0) return 1;
    for (int i = 0; i < rows.Count(); ++i) {
        auto* row = dynamic_cast<DO3Tilausrivi*>(rows.Items(i));
        // A null item or one of another class fails the whole save; the deletes and inserts made
        // so far are undone when the transaction ends with 1.
        if (!row) return 1;
        row->RecordId = tarjousId;
        // One counter serves both tables: product, comment, product is stored as products 0 and 2
        // and comment 1. The caller's objects keep the new numbers.
        row->RIVI = int16_t(i);
        TKVL3Table& table = row->Kommentti ? static_cast<TKVL3Table&>(comments) : products;
        if (table.Insert(row) != 0) return 1;
    }
    return 0;
}

}  // namespace

void ReadRows(int32_t tarjousId, CKVL3Oblist& rows) {
    TKVL3Database* database = SessionDatabase();
    RowList ordered;
    {
        TDB3Tarjousrivi products(database, 1);
        ordered = ReadOffersRows(products, tarjousId);
        for (auto& row : ordered) row->CalcRow();
    }
    {
        TDB3Tarjouskomm comments(database, 1);
        for (auto& comment : ReadOffersRows(comments, tarjousId)) {
            comment->Kommentti = true;
            const size_t at = std::min(size_t(std::max<int16_t>(comment->RIVI, 0)), ordered.size());
            // With products 0 and 2 loaded, comment 1 goes in at index 1, between them. This
            // relies on comments coming in ascending RIVI, since each insertion shifts the later
            // rows into place. A negative number goes to the front and one past the end is
            // appended.
            ordered.insert(ordered.begin() + long(at), std::move(comment));
        }
    }
    // Ownership passes to the list only here, so an exception while reading leaves the caller's
    // list unchanged.
    for (auto& row : ordered) rows.Add(row.release());
}

int SaveRows(int32_t tarjousId, CKVL3Oblist& rows) {
    TKVL3Database* database = SessionDatabase();
    if (database->InTransaction()) return WriteRows(database, tarjousId, rows);
    if (!database->StartTransaction()) return 1;
    int result = 1;
    try {
        result = WriteRows(database, tarjousId, rows);
    } catch (...) {
        database->EndTransaction(1);
        throw;
    }
    // A result of 1 rolls back, which brings back the rows WriteRows had deleted.
    database->EndTransaction(result);
    return result;
}
