#include "data/TO4Kptili.h"

#include "data/CF4DBReadKey.h"
#include "data/DO3Kptili.h"

namespace {

// Only one level deep: an account read here does not read its own VAT account,
// so accounts that refer to each other end.
bool completing = false;

void ReadAccount(std::unique_ptr<DO3Kptili>& account) {
    if (DO3Kptili::IdOf(account.get()) == 0) return;
    CF4DBReadKey::ReadKptili(account->RecordId, account.get(), 0);
}

void Complete(DA3QuorvObj* object) {
    if (!object || completing) return;
    completing = true;
    try {
        [&] {
            auto* account = dynamic_cast<DO3Kptili*>(object);
            if (!account) return;
            ReadAccount(account->AlvTili);
        }();
    } catch (...) {
        completing = false;
        throw;
    }
    completing = false;
}

}  // namespace

TO4Kptili::TO4Kptili(TKVL3Table* table) : TO4Transaction(static_cast<QO4Dao*>(nullptr)) {
    MakeDao(table);
}

TO4Kptili::TO4Kptili(QO4Dao* dao) : TO4Transaction(dao) {}

std::unique_ptr<DA3QuorvObj> TO4Kptili::DaoReadForUpdate() {
    std::unique_ptr<DA3QuorvObj> object = TO4Transaction::DaoReadForUpdate();
    Complete(object.get());
    return object;
}

std::unique_ptr<DA3QuorvObj> TO4Kptili::DaoReadCurrent() {
    std::unique_ptr<DA3QuorvObj> object = TO4Transaction::DaoReadCurrent();
    Complete(object.get());
    return object;
}

int TO4Kptili::DaoReadInto(DA3QuorvObj* object) {
    const int result = TO4Transaction::DaoReadInto(object);
    if (result == 0) Complete(object);
    return result;
}
