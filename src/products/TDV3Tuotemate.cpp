/*
 * Handles the links between products and materials: a list query for one product, the data access
 * object over the link table, and the business class that reads and saves a link. CBUS3Tuotemate
 * gets its data access object through CreateDao and reaches the current link through it. Reading a
 * link also brings in its material, and saving a new one first gives it an id.
 */
#include "products/TDV3Tuotemate.h"

#include <string>

#include "data/TDV3Fields.h"
#include "data/TKVL3Database.h"
#include "data/WaitKeepingWindows.h"
#include "dbengine/components/TQDBQuery.h"
#include "products/TDB3Materiaali.h"

TDV3Tuotemate::TDV3Tuotemate(TKVL3Database* database, uint8_t openFlag)
    : TDB3Tuotemate(database, 0), TuotemateQuery(std::make_unique<TKVL3Query>(database)) {
    // The base gets flag 0 and the opening is left to this constructor, after the column fields
    // exist.
    CreateColumnFields(*this, Definition());
    if (openFlag == 1) OpenIfClosed();
}

TDV3Tuotemate::~TDV3Tuotemate() {
    try {
        if (TuotemateQuery->KVLQuery->Active()) TuotemateQuery->KVLQuery->Close();
    } catch (...) {
        // Nothing of a closing query is kept.
    }
}

void TDV3Tuotemate::OpenForProduct(int32_t productId) {
    auto& query = *TuotemateQuery->KVLQuery;
    if (query.Active()) query.Close();
    query.SetSQL(
        "SELECT MATERIAALI.MATERIAALITUNNUS, MATERIAALI.MATERIAALITEXT, TUOTEMATE.TUOTEMATEID "
        "FROM TUOTEMATE JOIN MATERIAALI ON MATERIAALI.MATERIAALIID = TUOTEMATE.MATERIAALIID "
        "WHERE MATERIAALI.TILA = 0 AND TUOTEMATE.TUOTEID = " +
        std::to_string(productId) + " ORDER BY MATERIAALI.MATERIAALITUNNUS");
    query.Open();
}

// ---------------------------------------------------------------------------

std::unique_ptr<TKVL3Table> CDAO3Tuotemate::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Tuotemate>(database, 1);
}

void CDAO3Tuotemate::FilterByTuote(int32_t productId) {
    Table()->SetFilter("(TUOTEID = " + std::to_string(productId) + ")");
}

// ---------------------------------------------------------------------------

CBUS3Tuotemate::CBUS3Tuotemate(TKVL3Table* table) {
    Create(table);
}

std::unique_ptr<CKVL3Dao> CBUS3Tuotemate::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Tuotemate>(table);
}

DO3Tuotemate* CBUS3Tuotemate::Link() {
    // The cast is unchecked and relies on the data access object holding a DO3Tuotemate.
    return static_cast<DO3Tuotemate*>(Dao()->Obj());
}

int CBUS3Tuotemate::Read() {
    const int result = CKVL3Business::Read();
    if (result != 0) return result;
    DO3Tuotemate* link = Link();
    const int32_t materialId = link->Materiaali ? link->Materiaali->RecordId : 0;
    if (materialId != 0) {
        // release() gives up ownership, so the material is AssignFrom's from here on.
        if (auto material = CDAO3Materiaali::ReadById(materialId, true))
            DO3Materiaali::AssignFrom(link->Materiaali, material.release(), 1);
    }
    return 0;
}

void CBUS3Tuotemate::AssignNewId() {
    DO3Tuotemate* link = Link();
    // An id already present is kept, so saving the same link again does not draw another.
    if (link->RecordId == 0) link->RecordId = Dao()->Table()->Database()->NextId();
}

int CBUS3Tuotemate::Save(bool isNew) {
    // Tested before the id is assigned: a blocked save returns 1 without asking the database for a
    // new id.
    if (SaveBlocked()) return 1;
    if (isNew) AssignNewId();
    return CKVL3Business::Save(isNew);
}
