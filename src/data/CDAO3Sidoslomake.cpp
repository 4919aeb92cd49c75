/*
 * Reads and replaces the print forms a party has chosen. The static reads open a module of their
 * own on the session's database and turn a VCL exception into null, so in ReadFor a failure looks
 * the same as a missing row. SaveList instead works on the object's own table, deleting the old
 * rows before it inserts the new ones. It can stop halfway with 1, so the caller must roll back.
 */
#include "data/CDAO3Sidoslomake.h"

#include "data/CKVL3Oblist.h"
#include "data/DO3Lomake.h"
#include "data/TDB3Sidoslomake.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"

std::unique_ptr<TKVL3Table> CDAO3Sidoslomake::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Sidoslomake>(database, 1);
}

std::unique_ptr<CKVL3Oblist> CDAO3Sidoslomake::ListBySidos(int32_t sidosId) {
    try {
        TDB3Sidoslomake module(SessionDatabase(), 1);
        module.SetRangeTo(sidosId);
        std::unique_ptr<CKVL3Oblist> list = module.ReadAll();
        module.KVLTable->CancelRange();
        return list;
    } catch (const vcl::Exception&) {
        return nullptr;
    }
}

std::unique_ptr<DO3Sidoslomake> CDAO3Sidoslomake::ReadFor(int32_t sidosId, int16_t printType) {
    try {
        TDB3Sidoslomake module(SessionDatabase(), 1);
        if (!module.LocateKeys({vcl::Variant(sidosId), vcl::Variant(int32_t(printType))}, 2)) return nullptr;
        std::unique_ptr<DA3QuorvObj> read = module.ReadNew();
        auto* choice = dynamic_cast<DO3Sidoslomake*>(read.get());
        if (!choice) return nullptr;
        // Ownership moves only after the cast has succeeded; until then read still frees a record
        // of another type on the early return.
        read.release();
        return std::unique_ptr<DO3Sidoslomake>(choice);
    } catch (const vcl::Exception&) {
        return nullptr;
    }
}

int CDAO3Sidoslomake::SaveList(int32_t sidosId, const CKVL3Oblist& forms) {
    try {
        TKVL3Table& table = *Table();
        table.SetRangeTo(sidosId);
        // Each round deletes the row that is then first in the range, until none is left for the
        // party.
        while (!table.KVLTable->IsEmpty()) {
            table.KVLTable->First();
            if (table.Delete() != 0) {
                table.KVLTable->CancelRange();
                return 1;
            }
        }
        table.KVLTable->CancelRange();
        auto choice = CreateRecord<DO3Sidoslomake>();
        for (int i = 0; i < forms.Count(); ++i) {
            const auto* form = dynamic_cast<const DO3Lomake*>(forms.Items(i));
            if (!form) continue;
            // One record object serves all the inserts, so it is cleared to keep values of the
            // previous form out of the next row. An empty list inserts nothing and leaves the
            // party without choices.
            choice->Clear();
            choice->RecordId = sidosId;
            choice->TULOSTE = form->TULOSTE;
            choice->LOMAKEID = form->RecordId;
            if (table.Insert(choice.get()) != 0) return 1;
        }
        return 0;
    } catch (const vcl::Exception&) {
        return 1;
    }
}
