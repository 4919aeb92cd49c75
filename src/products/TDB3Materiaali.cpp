/*
 * Moves materials between the MATERIAALI table and DO3Materiaali objects. The table classes map
 * fields and limit the list view to active rows, the data access class finds and reads records,
 * and the business class puts id assignment and soft deletion on top of it. The lookups by code
 * and by id are static and need no DAO instance.
 */
#include "products/TDB3Materiaali.h"

#include "common/Ckvl3virhe.h"
#include "data/PartyDaoSupport.h"
#include "data/TDB3Fields.h"
#include "data/TDV3Fields.h"
#include "data/TKVL3Database.h"
#include "data/WaitKeepingWindows.h"
#include "platform/vcl/SysUtils.h"

namespace tdb3materiaali {

constexpr const char* kMaterialMissingText = "Materiaalia ei löydy";

}  // namespace tdb3materiaali

const TKVL3TableDef& TDB3Materiaali::Definition() {
    // Built once, on the first call, and shared by later callers. The unique index covers code and
    // TILA together: deleted materials 7 and 9 may carry the same code, because their TILA values
    // are 7 and 9.
    static const TKVL3TableDef definition{"MATERIAALI",
                                          {{"MATERIAALIID", vcl::ftInteger, 0, true},
                                           {"MATERIAALITUNNUS", vcl::ftString, 12, true},
                                           {"MATERIAALITEXT", vcl::ftString, 30, false},
                                           {"TILA", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "MATERIAALIID",
                                          // A code is unique among the active materials.
                                          {{"UNQ_MATERIAALI", "MATERIAALITUNNUS;TILA", true}}};
    return definition;
}

void TDB3Materiaali::RecordToObject(DA3QuorvObj* object) {
    // The reference cast throws std::bad_cast when the object is not a material.
    auto& o = dynamic_cast<DO3Materiaali&>(*object);
    o.RecordId = GetFieldInt("MATERIAALIID");
    o.MATERIAALITUNNUS = GetText(*this, "MATERIAALITUNNUS");
    o.MATERIAALITEXT = GetText(*this, "MATERIAALITEXT");
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Materiaali::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Materiaali&>(*object);
    SetFieldInt("MATERIAALIID", o.RecordId);
    SetText(*this, "MATERIAALITUNNUS", o.MATERIAALITUNNUS);
    SetText(*this, "MATERIAALITEXT", o.MATERIAALITEXT);
    SetFieldInt("TILA", o.TILA);
    // The object's own TAPAHTUMA is not written; each save stamps the current number instead.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}

// ---------------------------------------------------------------------------

TDV3Materiaali::TDV3Materiaali(vcl::TComponent* owner) : TDB3Materiaali(owner) {
    AddViewFields();
}

// The base gets 0 so that it does not open the table yet: the column fields and the filter must be
// in place first.
TDV3Materiaali::TDV3Materiaali(TKVL3Database* database, uint8_t openFlag) : TDB3Materiaali(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Materiaali::AddViewFields() {
    CreateColumnFields(*this, Definition());
    SetFilter(kActiveRowsFilter);
}

// ---------------------------------------------------------------------------

std::unique_ptr<TKVL3Table> CDAO3Materiaali::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Materiaali>(database, 1);
}

std::string CDAO3Materiaali::KeyField() {
    return "MATERIAALITUNNUS";
}

std::unique_ptr<DO3Materiaali> CDAO3Materiaali::ReadCurrent() {
    // Ownership moves from the base pointer to the typed one. The release comes only after the
    // cast has succeeded, so an object of another type is still freed by the first pointer.
    std::unique_ptr<DA3QuorvObj> read = Table()->ReadNew();
    auto* material = dynamic_cast<DO3Materiaali*>(read.get());
    if (!material) return nullptr;
    read.release();
    return std::unique_ptr<DO3Materiaali>(material);
}

std::unique_ptr<DO3Materiaali> CDAO3Materiaali::ReadByTunnus(const std::string& code, bool report) {
    std::unique_ptr<DO3Materiaali> material;
    try {
        // Uses a module of its own, so the position of a list that is open elsewhere does not
        // move.
        TDB3Materiaali module(SessionDatabase(), 1);
        // The code is searched as given; no upper-casing is done here.
        if (module.LocateActiveText(module.KeyField(), code)) {
            std::unique_ptr<DA3QuorvObj> read = module.ReadNew();
            if (auto* typed = dynamic_cast<DO3Materiaali*>(read.get())) {
                read.release();
                material.reset(typed);
            }
        }
    } catch (const vcl::Exception&) {
        // A database error ends the same way as a missing code: null, with the message only when
        // it was asked for.
        material.reset();
    }
    if (!material && report) ShowError(0, "Materiaalia " + code + " ei löydy");
    return material;
}

std::unique_ptr<DO3Materiaali> CDAO3Materiaali::ReadById(int32_t id, bool report) {
    return ReadRecordById<TDB3Materiaali, DO3Materiaali>(id, report, 0, tdb3materiaali::kMaterialMissingText);
}

// ---------------------------------------------------------------------------

CBUS3Materiaali::CBUS3Materiaali(TKVL3Table* table) {
    Create(table);
}

std::unique_ptr<CKVL3Dao> CBUS3Materiaali::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Materiaali>(table);
}

DO3Materiaali* CBUS3Materiaali::Material() {
    // Unchecked cast: it relies on the DAO holding a material. The DAO keeps the object, so the
    // caller must not free it.
    return static_cast<DO3Materiaali*>(Dao()->Obj());
}

void CBUS3Materiaali::AssignNewId() {
    DO3Materiaali* material = Material();
    // An id that is already set is kept, so saving the same new record again does not draw
    // another.
    if (material->RecordId == 0) material->RecordId = Dao()->Table()->Database()->NextId();
}

int CBUS3Materiaali::Save(bool isNew) {
    // The check comes first, so a blocked save uses up no id and returns 1.
    if (SaveBlocked()) return 1;
    if (isNew) AssignNewId();
    return CKVL3Business::Save(isNew);
}

int CBUS3Materiaali::Delete() {
    return SoftDelete();
}
