/*
 * Works on the one record the DAO holds: AssignNewId gives it an id, and Delete removes the
 * table's current list with its labels.
 */
#include "parties/CBUS3Postlista.h"

#include "data/CDAO3Postlista.h"
#include "data/DO3Postlista.h"
#include "data/TDQ3Quorvutil.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"

CBUS3Postlista::CBUS3Postlista(TKVL3Table* table) {
    Create(table);
}

std::unique_ptr<CKVL3Dao> CBUS3Postlista::CreateDao() {
    return std::make_unique<CDAO3Postlista>(nullptr);
}

std::unique_ptr<CKVL3Dao> CBUS3Postlista::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Postlista>(table);
}

DO3Postlista* CBUS3Postlista::List() {
    return static_cast<DO3Postlista*>(Dao()->Obj());
}

void CBUS3Postlista::AssignNewId() {
    DO3Postlista* list = List();
    if (list->RecordId == 0) list->RecordId = Dao()->Table()->Database()->NextId();
}

int CBUS3Postlista::Delete() {
    TKVL3Table* table = Dao()->Table();
    // Read from the table's current row rather than from List(), and before anything is deleted.
    const int32_t listId = table->GetFieldInt("POSTLISTAID");
    return InTransaction([&] {
        TDQ3Quorvutil labels(table->Database());
        labels.PrepareDeleteSidostarra(listId);
        // A failed label delete leaves here with 1, so the list row is not touched and
        // InTransaction receives the failure.
        if (labels.Exec() != 0) return 1;
        return Dao()->Delete();
    });
}
