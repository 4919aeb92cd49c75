/*
 * Wraps the DAO's writes in a transaction whose outcome follows the result of the work. Create
 * must run first, since the operations here use dao_ without testing it. Save, Delete and
 * SoftDelete hand a lambda to InTransaction, which starts the transaction, runs the lambda, ends
 * with its result and then flushes the table.
 */
#include "data/CKVL3Business.h"

#include <exception>

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Dao.h"
#include "data/DA3QuorvDbObj.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "data/WaitKeepingWindows.h"
#include "dbengine/components/TQDBTable.h"

CKVL3Business::~CKVL3Business() = default;

void CKVL3Business::Create(TKVL3Table* table) {
    dao_ = table ? CreateDao(table) : CreateDao();
}

std::unique_ptr<CKVL3Dao> CKVL3Business::CreateDao() {
    // A class that does not override this has no DAO after Create(nullptr), so it must be created
    // over a table.
    return nullptr;
}

int CKVL3Business::Read() {
    return dao_->Read();
}

int CKVL3Business::InTransaction(const std::function<int()>& work) {
    if (SaveBlocked()) return 1;
    TKVL3Database* database = dao_->Table()->Database();
    if (!database->StartTransaction()) return 1;
    int result = 1;
    try {
        result = work();
    } catch (...) {
        try {
            database->EndTransaction(1);
            dao_->Table()->FlushIfWritten();
        } catch (const std::exception&) {
            // The work's failure is the one to report.
        }
        // Rethrows the work's own exception, since one derived from std::exception raised by the
        // rollback or flush was swallowed above.
        throw;
    }
    try {
        database->EndTransaction(result);
    } catch (...) {
        // A commit that failed leaves nothing written; end it as a rollback.
        database->EndTransaction(1);
        throw;
    }
    dao_->Table()->FlushIfWritten();
    return result;
}

bool CKVL3Business::HasId() {
    if (dao_->Obj()->RecordId != 0) return true;
    ShowError(0, kRecordWithoutIdText);
    return false;
}

int CKVL3Business::Save(bool isNew) {
    return InTransaction([&] {
        AssignNewIds();
        // Runs after AssignNewIds, so an id of 0 here means none was obtained; returning 1 rolls
        // back whatever that step wrote.
        if (isNew && !HasId()) return 1;
        return dao_->Write(isNew);
    });
}

int CKVL3Business::Delete() {
    return InTransaction([&] { return dao_->Delete(); });
}

int CKVL3Business::SoftDelete() {
    // Tested here as well as in InTransaction, because Read locks the row and a blocked save must
    // not get that far.
    if (SaveBlocked()) return 1;
    if (dao_->Read() != 0) return 1;
    const int result = InTransaction([&] {
        DA3QuorvDbObj* record = dao_->Obj();
        // Marks the row with its own id: record 57 gets TILA 57 and so drops out of a "(TILA = 0)"
        // filter.
        record->TILA = record->RecordId;
        return dao_->Write(false);
    });
    // Refused or failed: the row that Read locked is let go.
    if (result != 0 && dao_->Table()->KVLTable->State() == vcl::dsEdit) dao_->Table()->KVLTable->Cancel();
    return result;
}
