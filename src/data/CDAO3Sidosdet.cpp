/*
 * Carries one party object across two rows: the base class handles the main row through Table(),
 * and details_ handles the SIDOSDET row. Read and Write take the main row first and go on to the
 * details only when that gave 0. AddToSaldo uses neither, but a module of its own.
 */
#include "data/CDAO3Sidosdet.h"

#include "data/PartyDaoSupport.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"

CDAO3Sidosdet::CDAO3Sidosdet() : details_(std::make_unique<TDB3Sidosdet>(SessionDatabase(), 1)) {}

CDAO3Sidosdet::CDAO3Sidosdet(TKVL3Table* table)
    : CKVL3Dao(table), details_(std::make_unique<TDB3Sidosdet>(SessionDatabase(), 1)) {}

CDAO3Sidosdet::~CDAO3Sidosdet() {
    try {
        details_->FlushIfWritten();
    } catch (const std::exception&) {
        // A destructor cannot raise; the writes were committed or rolled back already.
    }
}

int CDAO3Sidosdet::Read() {
    const int result = CKVL3Dao::Read();
    if (result != 0) return result;
    auto* party = dynamic_cast<DO3Sidosdet*>(Obj());
    if (party && ReadDetailsInto(party) == 0) return 0;
    try {
        // The main row may still be in edit and hold its lock, so the edit is cancelled. A cancel
        // that raises is swallowed, so that the object is still cleared and 1 returned.
        if (Table()->KVLTable->State() == vcl::dsEdit) Table()->KVLTable->Cancel();
    } catch (const vcl::Exception&) {
    }
    Obj()->Clear();
    return 1;
}

int CDAO3Sidosdet::Write(bool isNew) {
    const int result = CKVL3Dao::Write(isNew);
    if (result != 0) return result;
    // By now the main row is written, so a nonzero result from here concerns the details alone.
    return WriteDetails(dynamic_cast<DO3Sidosdet*>(Obj()));
}

std::unique_ptr<DO3Sidosdet> CDAO3Sidosdet::ReadDetailsOf(std::unique_ptr<DO3Sidosdet> party) {
    return MergeDetails(std::move(party), *details_);
}

int CDAO3Sidosdet::ReadDetailsInto(DO3Sidosdet* party) {
    if (!party) return 1;
    try {
        if (!details_->FindById(party->RecordId)) return 1;
    } catch (const vcl::Exception&) {
        return 1;
    }
    return details_->ReadInto(party);
}

int CDAO3Sidosdet::WriteDetails(DO3Sidosdet* party) {
    if (!party) return 1;
    try {
        // A lookup that raises returns 1 instead of going on to Insert, because the row may well
        // exist.
        if (details_->FindById(party->RecordId)) return details_->Update(party, true);
    } catch (const vcl::Exception&) {
        return 1;
    }
    return details_->Insert(party);
}

// The party is taken by value: it comes back only when complete, and on each null return it is
// destroyed, so no raw pointer to it may be used afterwards.
std::unique_ptr<DO3Sidosdet> CDAO3Sidosdet::MergeDetails(std::unique_ptr<DO3Sidosdet> party,
                                                         TDB3Sidosdet& details) {
    if (!party) return nullptr;
    try {
        if (details.FindById(party->RecordId) && details.ReadInto(party.get()) == 0) return party;
    } catch (const vcl::Exception&) {
    }
    return nullptr;
}

std::unique_ptr<DO3Sidosdet> CDAO3Sidosdet::ReadById(int32_t sidosId, bool report) {
    return ReadRecordById<TDB3Sidosdet, DO3Sidosdet>(sidosId, report, 0, kSidosdetMissingText);
}

int CDAO3Sidosdet::AddToSaldo(int32_t sidosId, double amount) {
    try {
        TDB3Sidosdet module(SessionDatabase(), 1);
        auto party = CreateRecord<DO3Sidosdet>();
        // The balance is read inside the callback, so the amount is added to the stored value and
        // not to an older copy: 100.0 stored and an amount of -25.5 give 74.5.
        return WriteRowAlone(module, sidosId, [&] {
            module.ReadSaldo(party.get());
            party->SALDO += amount;
            module.WriteSaldo(party.get());
        });
    } catch (const vcl::Exception&) {
        return 1;
    }
}
