#include "data/TO4Alvkoodi.h"

#include "data/CF4DBReadKey.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Kptili.h"

namespace {

void ReadAccount(std::unique_ptr<DO3Kptili>& account) {
    if (DO3Kptili::IdOf(account.get()) == 0) return;
    CF4DBReadKey::ReadKptili(account->RecordId, account.get(), 0);
}

}  // namespace

TO4Alvkoodi::TO4Alvkoodi(TKVL3Table* table) : TO4LinkedReads(static_cast<QO4Dao*>(nullptr)) {
    MakeDao(table);
}

TO4Alvkoodi::TO4Alvkoodi(QO4Dao* dao) : TO4LinkedReads(dao) {}

void TO4Alvkoodi::ReadLinked(DA3QuorvObj* object) {
    auto* code = dynamic_cast<DO3Alvkoodi*>(object);
    if (!code) return;
    ReadAccount(code->MyyntiTili);
    ReadAccount(code->OstoTili);
}
