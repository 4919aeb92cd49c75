/*
 * Pairs one table module with one scratch record, both made on first use through Table() and
 * Obj(). Read fills the record from the current row and leaves that row in edit state, Write posts
 * the record back, and the search methods only move the table's cursor. An update therefore needs
 * a Read before it on the same row.
 */
#include "data/CKVL3Dao.h"

#include "data/DA3QuorvDbObj.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"

CKVL3Dao::CKVL3Dao() = default;

CKVL3Dao::CKVL3Dao(TKVL3Table* table) : table_(table) {}

CKVL3Dao::CKVL3Dao(TKVL3Database* database) : database_(database) {}

CKVL3Dao::~CKVL3Dao() {
    obj_.reset();
    // Tests the pointer rather than calling Table(), which would create a module just to destroy
    // it and would need the derived class's CreateTable, already out of reach in a base
    // destructor.
    if (!table_) return;
    try {
        table_->FlushIfWritten();
    } catch (const std::exception&) {
        // A destructor cannot raise; the writes were committed or rolled back already.
    }
    if (ownsTable_) delete table_;
}

TKVL3Table* CKVL3Dao::Table() {
    // Held as a raw pointer because ownsTable_ decides at destruction whether the DAO deletes it;
    // a DAO that borrows its table clears that flag.
    if (!table_) table_ = CreateTable(database_ ? database_ : SessionDatabase()).release();
    return table_;
}

DA3QuorvDbObj* CKVL3Dao::Obj() {
    if (!obj_) {
        std::unique_ptr<DA3QuorvObj> made = Table()->CreateObject();
        // If the table's object is not a DA3QuorvDbObj, made still owns and frees it, Obj()
        // returns null, and the next call tries again.
        auto* db = dynamic_cast<DA3QuorvDbObj*>(made.get());
        if (db) {
            made.release();
            obj_.reset(db);
        }
    }
    return obj_.get();
}

void CKVL3Dao::SetDatabase(TKVL3Database* database) {
    Table()->SetDatabase(database);
    Table()->OpenIfClosed();
}

int CKVL3Dao::Read() {
    // Cleared first so that nothing of the previously read record remains in the scratch object.
    Obj()->Clear();
    return Table()->ReadIntoForUpdate(Obj());
}

int CKVL3Dao::Write(bool isNew) {
    if (isNew) return Table()->Insert(Obj());
    return Table()->Update(Obj(), false);
}

int CKVL3Dao::Delete() {
    return Table()->Delete();
}

std::string CKVL3Dao::KeyField() {
    return Table()->KeyField();
}

std::string CKVL3Dao::LocateField() {
    // Virtual apart from KeyField, so a derived class can change the field LocateActiveText
    // searches without affecting the other key searches.
    return Table()->KeyField();
}

void CKVL3Dao::GotoNearestKey(const std::string& text) {
    Table()->GotoNearestText(KeyField(), text);
}

void CKVL3Dao::GotoNearestKeyInt(int32_t value) {
    Table()->GotoNearestInt(KeyField(), value);
}

bool CKVL3Dao::LocateKeyText(const std::string& text) {
    return Table()->LocateText(KeyField(), text);
}

bool CKVL3Dao::LocateKeyInt(int32_t value) {
    return Table()->LocateInt(KeyField(), value);
}

bool CKVL3Dao::LocateKeys2(int32_t value1, int32_t value2) {
    return Table()->LocateKeys({vcl::Variant(value1), vcl::Variant(value2)}, 2);
}

bool CKVL3Dao::LocateActiveText(const std::string& text) {
    return Table()->LocateActiveText(LocateField(), text);
}

bool CKVL3Dao::LocateInt(const std::string& field, int32_t value) {
    return Table()->LocateInt(field, value);
}

int CKVL3Dao::UpdateFieldInt(const std::string& field, int32_t value) {
    try {
        Table()->KVLTable->Edit();
        Table()->SetFieldInt(field, value);
        Table()->KVLTable->Post();
        return 0;
    } catch (const vcl::Exception&) {
        // Only vcl::Exception becomes a result of 1; other exceptions pass to the caller.
        return 1;
    }
}

std::string CKVL3Dao::TilaFilterText(int32_t state) {
    // State 0 gives "(TILA = 0)"; the parentheses let the text be joined to other conditions with
    // AND or OR.
    return "(TILA = " + std::to_string(state) + ")";
}
