/*
 * Saves and soft-deletes the group held in the DAO's record; a new group passes through PrepareIds
 * before the inherited save starts.
 */
#include "parties/CBUS3Sidoslaji.h"

#include "data/CDAO3Sidoslaji.h"
#include "data/DO3Sidoslaji.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "data/WaitKeepingWindows.h"

CBUS3Sidoslaji::CBUS3Sidoslaji(TKVL3Table* table) {
    Create(table);
}

std::unique_ptr<CKVL3Dao> CBUS3Sidoslaji::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Sidoslaji>(table);
}

DO3Sidoslaji* CBUS3Sidoslaji::Group() {
    return static_cast<DO3Sidoslaji*>(Dao()->Obj());
}

void CBUS3Sidoslaji::PrepareIds() {
    DO3Sidoslaji* group = Group();
    // An id that is already set is kept, so saving the same new record again after a failure does
    // not draw another.
    if (group->RecordId == 0) group->RecordId = Dao()->Table()->Database()->NextId();
}

int CBUS3Sidoslaji::Save(bool isNew) {
    if (SaveBlocked()) return 1;
    if (isNew) PrepareIds();
    return CKVL3Business::Save(isNew);
}

int CBUS3Sidoslaji::Delete() {
    return SoftDelete();
}
