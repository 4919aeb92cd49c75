#include "data/TO4Transaction.h"

#include <exception>

#include "data/CKVL3Oblist.h"
#include "data/QO4Dao.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/ui/Prompter.h"

TO4Transaction::TO4Transaction(TKVL3Table* table) {
    MakeDao(table);
}

TO4Transaction::TO4Transaction(QO4Dao* dao) : dao_(dao), ownsDao_(0) {}

TO4Transaction::~TO4Transaction() {
    if (ownsDao_ == 1) {
        delete dao_;
        return;
    }
    if (!dao_) return;
    try {
        dao_->CloseTable();
    } catch (const std::exception&) {
        // A table that will not close has nothing left to keep.
    }
}

void TO4Transaction::MakeDao(TKVL3Table* table) {
    if (ownsDao_ == 1) delete dao_;
    dao_ = CreateDao(table).release();
    ownsDao_ = 1;
}

std::unique_ptr<QO4Dao> TO4Transaction::CreateDao(TKVL3Table* table) {
    return std::make_unique<QO4Dao>(table);
}

void TO4Transaction::Cancel() {
    dao_->Table()->KVLTable->Cancel();
}

std::unique_ptr<DA3QuorvObj> TO4Transaction::ReadForUpdate() {
    return DaoReadForUpdate();
}

int TO4Transaction::Insert(DA3QuorvObj* object) {
    return Written(Write::Insert, object, false);
}

std::unique_ptr<DA3QuorvObj> TO4Transaction::ReadCurrent() {
    return DaoReadCurrent();
}

int TO4Transaction::ReadInto(DA3QuorvObj* object) {
    return DaoReadInto(object);
}

int TO4Transaction::HardDelete() {
    return Written(Write::HardDelete, nullptr, false);
}

int TO4Transaction::SoftDelete() {
    return Written(Write::SoftDelete, nullptr, false);
}

int TO4Transaction::Update(DA3QuorvObj* object, bool editFirst) {
    return Written(Write::Update, object, editFirst);
}

std::unique_ptr<CKVL3Oblist> TO4Transaction::ObjectList() {
    return dao_->ObjectList();
}

void TO4Transaction::EnsureId(DA3QuorvObj* object) {
    auto* record = dynamic_cast<DA3QuorvDbObj*>(object);
    if (record && record->RecordId == 0) record->RecordId = SessionDatabase()->NextId();
}

std::unique_ptr<DA3QuorvObj> TO4Transaction::DaoReadForUpdate() {
    return dao_->ReadForUpdate();
}

int TO4Transaction::DaoInsert(DA3QuorvObj* object) {
    return dao_->Insert(object);
}

std::unique_ptr<DA3QuorvObj> TO4Transaction::DaoReadCurrent() {
    return dao_->ReadCurrent();
}

int TO4Transaction::DaoReadInto(DA3QuorvObj* object) {
    return dao_->ReadInto(object);
}

int TO4Transaction::DaoUpdate(DA3QuorvObj* object, bool editFirst) {
    return dao_->Update(object, editFirst);
}

namespace {

void FlushQuietly(QO4Dao* dao) {
    try {
        if (dao->Table()->KVLTable->Active()) dao->Table()->KVLTable->FlushBuffers();
    } catch (const std::exception&) {
        // The write's own result stands.
    }
}

}  // namespace

int TO4Transaction::Written(Write kind, DA3QuorvObj* object, bool editFirst) {
    TKVL3Database* database = SessionDatabase();
    int result = 1;
    bool started = false;
    try {
        if (kind == Write::Insert || kind == Write::Update) EnsureId(object);
        const auto* record = dynamic_cast<const DA3QuorvDbObj*>(object);
        const bool hasId = kind != Write::Insert || (record && record->RecordId != 0);
        // A transaction that is already open belongs to another writer.
        if (hasId && database->StartTransaction()) {
            started = true;
            switch (kind) {
                case Write::Insert:
                    result = DaoInsert(object);
                    break;
                case Write::Update:
                    result = DaoUpdate(object, editFirst);
                    break;
                case Write::HardDelete:
                    result = dao_->Delete();
                    break;
                case Write::SoftDelete:
                    result = dao_->SoftDelete();
                    break;
            }
            started = false;
            database->EndTransaction(result);
        }
    } catch (const std::exception& error) {
        if (started) {
            try {
                database->EndTransaction(1);
            } catch (const std::exception&) {
                // The rollback's failure adds nothing the box below does not say.
            }
        }
        ui::Message box;
        box.Text = error.what();
        box.Buttons = {ui::Button::Ok};
        box.DefaultButton = ui::Button::Ok;
        ui::CurrentPrompter().ShowMessage(box);
    }
    FlushQuietly(dao_);
    return result;
}
