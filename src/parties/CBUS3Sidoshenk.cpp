/*
 * Reads, saves and soft-deletes the contact held in the DAO's record. Read fetches the row first
 * and then its title; Save draws a new contact's id and then hands over to the inherited save.
 */
#include "parties/CBUS3Sidoshenk.h"

#include "data/CDAO3Sidoshenk.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Sidoshenk.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "data/WaitKeepingWindows.h"
#include "parties/PartyBusinessSupport.h"

CBUS3Sidoshenk::CBUS3Sidoshenk(TKVL3Table* table) {
    Create(table);
}

std::unique_ptr<CKVL3Dao> CBUS3Sidoshenk::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Sidoshenk>(table);
}

DO3Sidoshenk* CBUS3Sidoshenk::Contact() {
    return static_cast<DO3Sidoshenk*>(Dao()->Obj());
}

void CBUS3Sidoshenk::CancelEdit() {
    partybusiness::CancelEditOf(Dao()->Table());
}

int CBUS3Sidoshenk::Read() {
    const int result = Dao()->Read();
    if (result != 0) return result;
    DO3Sidoshenk& contact = *Contact();
    // A title link with id 0 means there is nothing to look up, and Read still succeeds.
    if (const int32_t id = partybusiness::LinkId(contact.Titteli))
        partybusiness::TakeLink(contact.Titteli, CF4DBReadKey::ReadTitteli(id, 1));
    return 0;
}

void CBUS3Sidoshenk::PrepareIds() {
    DO3Sidoshenk* contact = Contact();
    if (contact->RecordId == 0) contact->RecordId = Dao()->Table()->Database()->NextId();
}

int CBUS3Sidoshenk::Save(bool isNew) {
    // The block is tested before PrepareIds, so a refused save draws no record id.
    if (SaveBlocked()) return 1;
    if (isNew) PrepareIds();
    return CKVL3Business::Save(isNew);
}

int CBUS3Sidoshenk::Delete() {
    return SoftDelete();
}
