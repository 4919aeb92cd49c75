/*
 * Passes a window's record operations to the service that CF4Service creates for the given kind
 * and table. Results and return codes come back unchanged.
 */
#include "data/FO4Facade.h"

#include "data/CF4Service.h"
#include "data/SO4Service.h"
#include "data/TKVL3Table.h"

FO4Facade::FO4Facade(int kind, TKVL3Table* table, vcl::TComponent* /*owner*/) {
    if (!table) {
        table = DefaultTable();
        // Only a table from DefaultTable is stored here; one given by the caller stays the
        // caller's and must outlive the facade.
        ownTable_.reset(table);
    }
    service_ = CF4Service::Create(kind, table);
}

FO4Facade::~FO4Facade() {
    // The service's transaction and DAO go before the frame they work on.
    service_.reset();
    // Without these explicit resets the table would go first, because members are destroyed in
    // reverse order of declaration.
    ownTable_.reset();
}

TKVL3Table* FO4Facade::DefaultTable() {
    return nullptr;
}

void FO4Facade::Cancel() {
    service_->Cancel();
}

std::unique_ptr<DA3QuorvObj> FO4Facade::ReadForUpdate() {
    return service_->ReadForUpdate();
}

int FO4Facade::Insert(DA3QuorvObj* object) {
    return service_->Insert(object);
}

std::unique_ptr<DA3QuorvObj> FO4Facade::ReadCurrent() {
    return service_->ReadCurrent();
}

int FO4Facade::HardDelete() {
    return service_->HardDelete();
}

int FO4Facade::SoftDelete() {
    return service_->SoftDelete();
}

int FO4Facade::Update(DA3QuorvObj* object, bool editFirst) {
    return service_->Update(object, editFirst);
}

std::unique_ptr<DA3QuorvObj> FO4Facade::ReadByCode(int32_t, int32_t, uint8_t) {
    return nullptr;
}
