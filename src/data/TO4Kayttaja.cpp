#include "data/TO4Kayttaja.h"

#include "data/CF4DBReadKey.h"
#include "data/DO3Kayttaja.h"

TO4Kayttaja::TO4Kayttaja(TKVL3Table* table) : TO4LinkedReads(static_cast<QO4Dao*>(nullptr)) {
    MakeDao(table);
}

TO4Kayttaja::TO4Kayttaja(QO4Dao* dao) : TO4LinkedReads(dao) {}

void TO4Kayttaja::ReadLinked(DA3QuorvObj* object) {
    auto* user = dynamic_cast<DO3Kayttaja*>(object);
    if (!user || DO3Henkkunta::IdOf(user->Henkilo.get()) == 0) return;
    CF4DBReadKey::ReadHenkkunta(user->Henkilo->RecordId, user->Henkilo.get(), 0);
}
