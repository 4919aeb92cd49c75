/*
 * Reads and writes a customer as one unit: its row, its details, its addresses, its linked code
 * records and its print forms. Read locks the row and then fills the links and form slots of the
 * DAO's record, which Save later writes back. Save reserves ids first, runs its writes in one
 * transaction, and afterwards repairs the in-memory ids and the row lock if the transaction
 * failed. The number and activity methods work beside that cycle, using separate table modules
 * where the list's cursor must not move.
 */
#include "parties/CBUS3Asiakas.h"

#include <exception>
#include <utility>

#include "common/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Sidoslaji.h"
#include "data/CDAO3Sidoslomake.h"
#include "data/CDAO3Sidososoite.h"
#include "data/CF4DBReadKey.h"
#include "data/CKVL3Oblist.h"
#include "data/DO3Sidoslomake.h"
#include "data/TDB3Asiakas.h"
#include "data/TDV3Asiakas.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "data/WaitKeepingWindows.h"
#include "dbengine/components/TQDBTable.h"
#include "parties/PartyBusinessSupport.h"
#include "platform/vcl/SysUtils.h"

using partybusiness::AddressId;
using partybusiness::CancelEditOf;
using partybusiness::FlushTableQuietly;
using partybusiness::LinkId;
using partybusiness::TakeLink;

namespace {

bool failPrintFormsForTest = false;

// The print types of the six slots, in the order they are read and saved.
constexpr int16_t kAsiakasPrintTypes[] = {1, 2, 8, 7, 3, 6};

bool IsAsiakasPrintType(int16_t printType) {
    for (int16_t type : kAsiakasPrintTypes)
        if (type == printType) return true;
    return false;
}

// The ASIAKAS row of this SIDOSID on a module of its own, in edit state; the
// module reaches every row, whatever the list's view shows.
int SetAktiiviOfRow(TDB3Asiakas& module, DO3Asiakas& scratch, int16_t aktiivi) {
    // The whole row is read into scratch before the one field changes, so the update writes the
    // other fields back as stored. Update gets false because the read has already put the row in
    // edit state.
    if (module.ReadIntoForUpdate(&scratch) != 0) return 1;
    scratch.AKTIIVI = aktiivi != 0;
    return module.Update(&scratch, false);
}

}  // namespace

// The default branch takes 6 and also any unknown type, so callers must pass only the six known
// types.
std::unique_ptr<DO3Lomake>& AsiakasFormSlot(DO3Asiakas& customer, int16_t printType) {
    switch (printType) {
        case 1:
            return customer.LomakeLahete;
        case 2:
            return customer.LomakeLasku;
        case 8:
            return customer.LomakeKateislasku;
        case 7:
            return customer.LomakeOsoitekortti;
        case 3:
            return customer.LomakeTilausvahvistus;
        default:
            return customer.LomakeTarjous;
    }
}

CBUS3Asiakas::CBUS3Asiakas() {
    Create();
}

CBUS3Asiakas::CBUS3Asiakas(TKVL3Table* table) {
    Create(table);
}

CBUS3Asiakas::~CBUS3Asiakas() = default;

void CBUS3Asiakas::FailPrintFormsForTest(bool fail) {
    failPrintFormsForTest = fail;
}

std::unique_ptr<CKVL3Dao> CBUS3Asiakas::CreateDao() {
    return std::make_unique<CDAO3Asiakas>();
}

std::unique_ptr<CKVL3Dao> CBUS3Asiakas::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Asiakas>(table);
}

DO3Asiakas* CBUS3Asiakas::Customer() {
    return static_cast<DO3Asiakas*>(Dao()->Obj());
}

void CBUS3Asiakas::CancelEdit() {
    CancelEditOf(Dao()->Table());
}

// ---------------------------------------------------------------------------
// Read

int CBUS3Asiakas::Read() {
    // The details as another workstation may have saved them since this one last looked.
    try {
        // Refreshed before the DAO reads, since a refresh afterwards would come too late for the
        // record. A details table that is not open is left alone.
        TKVL3Table* details = static_cast<CDAO3Asiakas*>(Dao())->Details();
        if (details->KVLTable->Active()) details->KVLTable->Refresh();
    } catch (const std::exception&) {
        // The read below reports what it cannot reach.
    }
    const int result = Dao()->Read();
    // A refused or failed read stops here, so no links or forms are fetched for a row that is not
    // locked.
    if (result != 0) return result;
    DO3Asiakas& customer = *Customer();
    ReadLinks(customer);
    ReadPrintForms(customer);
    return 0;
}

// A link whose id is 0 is skipped without a lookup. The addresses have a reader of their own,
// shared with other party code.
void CBUS3Asiakas::ReadLinks(DO3Asiakas& customer) {
    const uint8_t report = 1;
    if (const int32_t id = LinkId(customer.Sidoslaji))
        TakeLink(customer.Sidoslaji, CDAO3Sidoslaji::ReadById(id, true));
    if (const int32_t id = LinkId(customer.Myyja))
        TakeLink(customer.Myyja, CF4DBReadKey::ReadHenkkunta(id, report));
    if (const int32_t id = LinkId(customer.Myynpiiri))
        TakeLink(customer.Myynpiiri, CF4DBReadKey::ReadMyynpiiri(id, report));
    partybusiness::ReadAddresses(customer);
    if (const int32_t id = LinkId(customer.LaskuSidos))
        TakeLink(customer.LaskuSidos, CDAO3Sidosdet::ReadById(id, true));
    if (const int32_t id = LinkId(customer.Alvkoodi))
        TakeLink(customer.Alvkoodi, CF4DBReadKey::ReadAlvkoodi(id, report));
    if (const int32_t id = LinkId(customer.Maksehto))
        TakeLink(customer.Maksehto, CF4DBReadKey::ReadMaksehto(id, report));
    if (const int32_t id = LinkId(customer.Toimehto))
        TakeLink(customer.Toimehto, CF4DBReadKey::ReadToimehto(id, report));
    if (const int32_t id = LinkId(customer.Toimtapa))
        TakeLink(customer.Toimtapa, CF4DBReadKey::ReadToimtapa(id, report));
    if (const int32_t id = LinkId(customer.Valuutta))
        TakeLink(customer.Valuutta, CF4DBReadKey::ReadValuutta(id, report));
    if (const int32_t id = LinkId(customer.Kptili))
        TakeLink(customer.Kptili, CF4DBReadKey::ReadKptili(id, report));
}

void CBUS3Asiakas::ReadPrintForms(DO3Asiakas& customer) {
    std::unique_ptr<CKVL3Oblist> rows = CDAO3Sidoslomake::ListBySidos(customer.RecordId);
    if (!rows) return;
    for (int i = 0; i < rows->Count(); ++i) {
        auto* row = dynamic_cast<DO3Sidoslomake*>(rows->Items(i));
        // The type check must come before AsiakasFormSlot: a row with TULOSTE 5 would otherwise
        // fall into its default branch and replace the LomakeTarjous form.
        if (!row || !IsAsiakasPrintType(row->TULOSTE)) continue;
        std::unique_ptr<DO3Lomake> form = CF4DBReadKey::ReadLomake(row->LOMAKEID, 1);
        if (!form) continue;
        std::unique_ptr<DO3Lomake>& slot = AsiakasFormSlot(customer, row->TULOSTE);
        TakeLink(slot, std::move(form));
        // The slot's type comes from the link row, not from the form record just read, so it
        // agrees with the slot the form sits in.
        slot->TULOSTE = row->TULOSTE;
    }
}

// ---------------------------------------------------------------------------
// Save

void CBUS3Asiakas::PrepareIds() {
    DO3Asiakas& customer = *Customer();
    TKVL3Database* database = Dao()->Table()->Database();
    // A customer that already has an id keeps it; only 0 asks the database for a new one.
    if (customer.RecordId == 0) customer.RecordId = database->NextId();
    const partybusiness::AddressIds ids = partybusiness::PrepareAddressIds(customer, *database);
    newPostalId_ = ids.Postal;
    newDeliveryId_ = ids.Delivery;
}

int CBUS3Asiakas::WriteCustomerRows(bool isNew) {
    TKVL3Table* table = Dao()->Table();
    // After Read the row is still in edit state, so the DAO can write it directly. The code below
    // is for an existing customer whose row is no longer locked.
    if (isNew || table->KVLTable->State() == vcl::dsEdit) return Dao()->Write(isNew);
    // Saved again without a Read in between: the stored row is locked now.
    DO3Asiakas* customer = Customer();
    auto* dao = static_cast<CDAO3Asiakas*>(Dao());
    if (table->FindById(customer->RecordId)) {
        if (table->Update(customer, true) != 0) return 1;
        return dao->WriteDetails(customer);
    }
    // The DAO's table may be a view that does not show this row, so a module of its own looks for
    // it. It uses the same database, which keeps the write inside the running transaction. The
    // details go through the DAO in both cases.
    TDB3Asiakas own(table->Database(), 1);
    if (!own.FindById(customer->RecordId) || own.Update(customer, true) != 0) return 1;
    FlushTableQuietly(&own);
    return dao->WriteDetails(customer);
}

int CBUS3Asiakas::WritePrintForms() {
    if (failPrintFormsForTest) return 1;
    DO3Asiakas& customer = *Customer();
    CKVL3Oblist forms;
    // The customer's slots own the forms; the list only borrows them and must not free them when
    // it goes out of scope.
    forms.OwnsItems = false;
    for (int16_t type : kAsiakasPrintTypes) {
        std::unique_ptr<DO3Lomake>& slot = AsiakasFormSlot(customer, type);
        // Slots that are empty or hold a form without an id are left out. With forms in slots 1
        // and 8 the list has two entries, in that order; with none, the empty list is still handed
        // to SaveList.
        if (!slot || slot->RecordId == 0) continue;
        slot->TULOSTE = type;
        forms.Add(slot.get());
    }
    CDAO3Sidoslomake dao;
    // The same database as the customer's table, so these rows commit or roll back together with
    // the customer row.
    dao.SetDatabase(Dao()->Table()->Database());
    const int result = dao.SaveList(customer.RecordId, forms);
    FlushTableQuietly(dao.Table());
    return result;
}

void CBUS3Asiakas::RelockAfterFailure(bool isNew) {
    // A new customer has no stored row to lock again after the rollback.
    if (!isNew) partybusiness::RelockRow(Dao()->Table(), Customer()->RecordId);
}

void CBUS3Asiakas::FlushAndRefresh() {
    FlushTableQuietly(Dao()->Table());
    auto* dao = static_cast<CDAO3Asiakas*>(Dao());
    FlushTableQuietly(dao->Details());
    try {
        // Only a view in browse state is refreshed: after a failed save the row may be locked
        // again, and that edit must be left undisturbed.
        if (auto* view = dynamic_cast<TDV3Asiakas*>(Dao()->Table());
            view && view->KVLTable->State() == vcl::dsBrowse)
            view->Refresh();
    } catch (const std::exception&) {
        // The list shows the rows again at its next refresh.
    }
}

int CBUS3Asiakas::Save(bool isNew) {
    newPostalId_ = 0;
    newDeliveryId_ = 0;
    // Taken and cleared before the first possible return, so a blocked or failed save also uses
    // the number up and a later save cannot commit it by accident.
    const int32_t numberToCommit = std::exchange(numberAfterSave_, 0);
    if (SaveBlocked()) return 1;
    DO3Asiakas* customer = Customer();
    PrepareIds();
    // Still 0 after PrepareIds means that no id could be had, so the save ends before a
    // transaction is opened.
    if (customer->RecordId == 0) {
        ShowError(0, kRecordWithoutIdText);
        return 1;
    }
    // Remembered before WriteAddresses can change them. A rollback restores the tables but not
    // these objects in memory, so restoreIds has to put the old ids back.
    const int32_t postalBefore = AddressId(customer->PostiOsoite.get());
    const int32_t deliveryBefore = AddressId(customer->ToimOsoite.get());
    // What this save gave the record goes back when nothing of it stays.
    auto restoreIds = [&] {
        customer->PostiOsoite->RecordId = postalBefore;
        customer->ToimOsoite->RecordId = deliveryBefore;
    };
    int result = 1;
    try {
        // The addresses go first because writing them may change the ids in the customer's address
        // records, and the customer row is written from the same object. The first non-zero step
        // skips the rest and becomes the result.
        result = InTransaction([&] {
            int step = partybusiness::WriteAddresses(*customer, {newPostalId_, newDeliveryId_},
                                                     *Dao()->Table()->Database());
            if (step != 0) return step;
            step = WriteCustomerRows(isNew);
            if (step != 0) return step;
            return WritePrintForms();
        });
    } catch (...) {
        // The same repairs as for a failed result, done before the exception travels on; the
        // number series is not touched on this path.
        restoreIds();
        RelockAfterFailure(isNew);
        FlushAndRefresh();
        throw;
    }
    if (result != 0) {
        restoreIds();
        RelockAfterFailure(isNew);
    }
    FlushAndRefresh();
    // Runs only after the customer is committed, in a transaction of its own. If 1200 was set and
    // the save failed, the series stays where it was. The outcome of this call does not change the
    // save's result.
    if (result == 0 && numberToCommit > 0) SetNumberSeries(numberToCommit);
    return result;
}

int CBUS3Asiakas::Delete() {
    return SoftDelete();
}

// ---------------------------------------------------------------------------
// Key, number and series

int CBUS3Asiakas::UpdateKeyAndNumber(DO3Asiakas* customer) {
    if (!customer) return 1;
    TKVL3Table* table = Dao()->Table();
    // Update rewrites the row the cursor stands on, so the row must be located first; a missing
    // one ends the call before any transaction starts.
    if (!table->LocateInt("SIDOSID", customer->RecordId)) return 1;
    const int result = InTransaction([&] { return table->Update(customer, true); });
    if (result != 0) CancelEditOf(table);
    return result;
}

int32_t CBUS3Asiakas::PeekNextNumber() {
    return partybusiness::PeekSeries(kAsiakasnoSeries);
}

int CBUS3Asiakas::SetNumberSeries(int32_t number) {
    return partybusiness::SetSeries(*Dao()->Table()->Database(), kAsiakasnoSeries, number);
}

bool CBUS3Asiakas::NumberTakenByOther(int32_t number, int32_t sidosId) {
    // A separate module keeps the search from moving the list's cursor. The party's own id is
    // passed along so that its own row does not count as a clash.
    TDB3Asiakas module(SessionDatabase(), 1);
    return partybusiness::NumberTakenByOther(module, "ASIAKASNO", number, sidosId);
}

int32_t CBUS3Asiakas::NextFreeNumber(int32_t from) {
    TDB3Asiakas module(SessionDatabase(), 1);
    return partybusiness::NextFreeNumber(module, "ASIAKASNO", from);
}

// ---------------------------------------------------------------------------
// Activity

int CBUS3Asiakas::SetAllActive(int16_t aktiivi) {
    TKVL3Table* table = Dao()->Table();
    // One scratch record serves the whole loop, refilled from each row before the update. A
    // failure on any row returns 1, which undoes the rows already changed.
    auto scratch = CreateRecord<DO3Asiakas>();
    return InTransaction([&] {
        vcl::TDataSet& data = *table->KVLTable;
        data.First();
        while (!data.Eof()) {
            if (table->ReadIntoForUpdate(scratch.get()) != 0) return 1;
            // Any non-zero value counts as active, so 1 and 2 store the same thing.
            scratch->AKTIIVI = aktiivi != 0;
            if (table->Update(scratch.get(), false) != 0) return 1;
            data.Next();
        }
        return 0;
    });
}

int CBUS3Asiakas::SetActiveByBillTo(int32_t asiakasno, int16_t aktiivi) {
    auto* dao = static_cast<CDAO3Asiakas*>(Dao());
    auto scratch = CreateRecord<DO3Asiakas>();
    const int result = InTransaction([&] {
        if (!dao->LocateAsiakasno(asiakasno)) return 1;
        TKVL3Table* table = dao->Table();
        if (table->ReadIntoForUpdate(scratch.get()) != 0) return 1;
        // Copied out now, because the loop below reads other customers into the same scratch
        // record. If the customer numbered 500 has SIDOSID 42, its own row is switched first and
        // then the customers whose details carry LASKUSIDOSID 42.
        const int32_t billTo = scratch->RecordId;
        scratch->AKTIIVI = aktiivi != 0;
        if (table->Update(scratch.get(), false) != 0) return 1;
        // Every customer invoiced through this one, on modules of their own so
        // that neither the list's view nor its details move.
        TDB3Sidosdet details(table->Database(), 1);
        TDB3Asiakas customers(table->Database(), 1);
        details.FilterEquals("LASKUSIDOSID", billTo);
        int step = 0;
        for (details.KVLTable->First(); step == 0 && !details.KVLTable->Eof(); details.KVLTable->Next()) {
            const int32_t sidosId = details.GetFieldInt("SIDOSID");
            // Details without a matching customer row are passed over and do not fail the run.
            if (!customers.FindById(sidosId)) continue;
            step = SetAktiiviOfRow(customers, *scratch, aktiivi);
        }
        details.ClearFilter();
        return step;
    });
    // Lets go of a row that a failed step may have left in edit state on the DAO's table.
    if (result != 0) CancelEdit();
    return result;
}
