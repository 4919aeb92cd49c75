/*
 * Passes each record operation to the transaction object that CF4Transaction creates for the kind
 * and table. It stands between FO4Facade and that transaction and adds no checks, so return codes
 * and objects reach the facade as the transaction gave them.
 */
#include "data/SO4Service.h"

#include "data/CF4Transaction.h"
#include "data/TO4Transaction.h"

SO4Service::SO4Service(int kind, TKVL3Table* table) : transaction_(CF4Transaction::Create(kind, table)) {}

SO4Service::~SO4Service() = default;

void SO4Service::Cancel() {
    transaction_->Cancel();
}

std::unique_ptr<DA3QuorvObj> SO4Service::ReadForUpdate() {
    return transaction_->ReadForUpdate();
}

int SO4Service::Insert(DA3QuorvObj* object) {
    return transaction_->Insert(object);
}

std::unique_ptr<DA3QuorvObj> SO4Service::ReadCurrent() {
    return transaction_->ReadCurrent();
}

int SO4Service::HardDelete() {
    return transaction_->HardDelete();
}

int SO4Service::SoftDelete() {
    return transaction_->SoftDelete();
}

int SO4Service::Update(DA3QuorvObj* object, bool editFirst) {
    return transaction_->Update(object, editFirst);
}
