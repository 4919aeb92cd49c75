#include "data/TO4Kayttaja.h"

#include "data/CF4DBReadKey.h"
#include "data/DO3Kayttaja.h"

namespace {

bool completing = false;

void Complete(DA3QuorvObj* object) {
    if (!object || completing) return;
    completing = true;
    try {
        [&] {
            auto* user = dynamic_cast<DO3Kayttaja*>(object);
            if (!user || DO3Henkkunta::IdOf(user->Henkilo.get()) == 0) return;
            CF4DBReadKey::ReadHenkkunta(user->Henkilo->RecordId, user->Henkilo.get(), 0);
        }();
    } catch (...) {
        completing = false;
        throw;
    }
    completing = false;
}

}  // namespace

TO4Kayttaja::TO4Kayttaja(TKVL3Table* table) : TO4Transaction(static_cast<QO4Dao*>(nullptr)) {
    MakeDao(table);
}

TO4Kayttaja::TO4Kayttaja(QO4Dao* dao) : TO4Transaction(dao) {}

std::unique_ptr<DA3QuorvObj> TO4Kayttaja::DaoReadForUpdate() {
    std::unique_ptr<DA3QuorvObj> object = TO4Transaction::DaoReadForUpdate();
    Complete(object.get());
    return object;
}

std::unique_ptr<DA3QuorvObj> TO4Kayttaja::DaoReadCurrent() {
    std::unique_ptr<DA3QuorvObj> object = TO4Transaction::DaoReadCurrent();
    Complete(object.get());
    return object;
}

int TO4Kayttaja::DaoReadInto(DA3QuorvObj* object) {
    const int result = TO4Transaction::DaoReadInto(object);
    if (result == 0) Complete(object);
    return result;
}
