#include "data/TO4Kptili.h"

#include "data/CF4DBReadKey.h"
#include "data/DO3Kptili.h"

TO4Kptili::TO4Kptili(TKVL3Table* table) : TO4LinkedReads(static_cast<QO4Dao*>(nullptr)) {
    MakeDao(table);
}

TO4Kptili::TO4Kptili(QO4Dao* dao) : TO4LinkedReads(dao) {}

void TO4Kptili::ReadLinked(DA3QuorvObj* object) {
    auto* account = dynamic_cast<DO3Kptili*>(object);
    if (!account || DO3Kptili::IdOf(account->AlvTili.get()) == 0) return;
    CF4DBReadKey::ReadKptili(account->AlvTili->RecordId, account->AlvTili.get(), 0);
}
