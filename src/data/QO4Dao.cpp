/*
 * Forwards record operations to a table frame it does not own, adding soft deletion, closing and
 * lookups by the frame's key field. Reads, writes and searches act on that one frame, so its
 * current row and filter carry over from one call to the next. Callers must position the frame
 * before an operation on the current row.
 */
#include "data/QO4Dao.h"

#include "data/CKVL3Oblist.h"
#include "data/CS4Table.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"

QO4Dao::QO4Dao(TKVL3Table* table) : table_(table) {}

QO4Dao::QO4Dao(int tableId) : table_(CS4Table::Instance().Get(tableId)) {}

std::unique_ptr<DA3QuorvObj> QO4Dao::ReadForUpdate() {
    return table_->ReadForUpdate();
}

int QO4Dao::ReadIntoForUpdate(DA3QuorvObj* object) {
    return table_->ReadIntoForUpdate(object);
}

int QO4Dao::Insert(DA3QuorvObj* object) {
    return table_->Insert(object);
}

std::unique_ptr<DA3QuorvObj> QO4Dao::ReadCurrent() {
    return table_->ReadNew();
}

int QO4Dao::ReadInto(DA3QuorvObj* object) {
    return table_->ReadInto(object);
}

int QO4Dao::Delete() {
    return table_->Delete();
}

int QO4Dao::SoftDelete() {
    try {
        table_->KVLTable->Edit();
        const std::string& ids = table_->IdField();
        // IdField may list several fields separated by semicolons; the first is taken, so "A;B"
        // gives "A". Without a semicolon, find returns npos and the whole name is used.
        table_->SetFieldInt("TILA", table_->GetFieldInt(ids.substr(0, ids.find(';'))));
        table_->KVLTable->Post();
        return 0;
    } catch (const std::exception&) {
        // A failed Post can leave the row in edit state, which must be cancelled before the table
        // is used again. If Edit itself failed, there is nothing to cancel.
        if (table_->KVLTable->State() == vcl::dsEdit) table_->KVLTable->Cancel();
        return 1;
    }
}

int QO4Dao::Update(DA3QuorvObj* object, bool editFirst) {
    return table_->Update(object, editFirst);
}

std::unique_ptr<CKVL3Oblist> QO4Dao::ObjectList() {
    return table_->ReadAll();
}

void QO4Dao::CloseTable() {
    if (!table_->KVLTable->Active()) return;
    table_->KVLTable->FlushBuffers();
    table_->KVLTable->Close();
}

bool QO4Dao::FindById(int32_t id) {
    return table_->FindById(id);
}

bool QO4Dao::LocateActiveKeyText(const std::string& text) {
    return table_->LocateActiveText(table_->KeyField(), text);
}

bool QO4Dao::LocateActiveKeyInt(int32_t value) {
    return table_->LocateActiveInt(table_->KeyField(), value);
}

bool QO4Dao::LocateActiveInt(const std::string& field, int32_t value) {
    return table_->LocateActiveInt(field, value);
}

bool QO4Dao::LocateKeyAndTila(const std::vector<vcl::Variant>& values, int count) {
    // With key field "A" the search runs on "A;TILA", so the values must follow that order.
    return table_->LocateFields(table_->KeyField() + ";TILA", values, count);
}

void QO4Dao::SetFilter(const std::string& filter) {
    table_->SetFilter(filter);
}
