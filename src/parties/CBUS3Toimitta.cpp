/*
 * Reads and writes a supplier as one unit although it is spread over its own row, detail rows, two
 * addresses and a print form row. Read fetches the row first and then fills in links, addresses
 * and form. Save draws the ids, then writes addresses, supplier and form inside one InTransaction
 * call. Between the steps the state sits in the DAO's record and in three members: two new address
 * ids and a series number that waits for a successful save. The static number checks open table
 * modules of their own and leave the current record alone.
 */
#include "parties/CBUS3Toimitta.h"

#include <exception>
#include <utility>

#include "common/Ckvl3virhe.h"
#include "data/CDAO3Sidoslaji.h"
#include "data/CDAO3Sidoslomake.h"
#include "data/CDAO3Toimitta.h"
#include "data/CF4DBReadKey.h"
#include "data/CKVL3Oblist.h"
#include "data/DO3Sidoslomake.h"
#include "data/TDB3Toimitta.h"
#include "data/TDV3Toimitta.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "data/WaitKeepingWindows.h"
#include "dbengine/components/TQDBTable.h"
#include "parties/PartyBusinessSupport.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Shared by all objects of the class and stays set until it is switched off again.
bool failToimittaPrintFormForTest = false;

}  // namespace

CBUS3Toimitta::CBUS3Toimitta(TKVL3Table* table) {
    Create(table);
}

CBUS3Toimitta::~CBUS3Toimitta() = default;

void CBUS3Toimitta::FailPrintFormForTest(bool fail) {
    failToimittaPrintFormForTest = fail;
}

std::unique_ptr<CKVL3Dao> CBUS3Toimitta::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Toimitta>(table);
}

DO3Toimitta* CBUS3Toimitta::Supplier() {
    return static_cast<DO3Toimitta*>(Dao()->Obj());
}

void CBUS3Toimitta::CancelEdit() {
    partybusiness::CancelEditOf(Dao()->Table());
}

// ---------------------------------------------------------------------------
// Read

int CBUS3Toimitta::Read() {
    // The details as another workstation may have saved them since this one last looked.
    try {
        TKVL3Table* details = static_cast<CDAO3Toimitta*>(Dao())->Details();
        // A closed details table is left closed here; only an open one can be showing old rows.
        if (details->KVLTable->Active()) details->KVLTable->Refresh();
    } catch (const std::exception&) {
        // The read below reports what it cannot reach.
    }
    const int result = Dao()->Read();
    // A failed read stops here, so links, addresses and form are not looked up for a record that
    // was not filled.
    if (result != 0) return result;
    DO3Toimitta& supplier = *Supplier();
    ReadLinks(supplier);
    partybusiness::ReadAddresses(supplier);
    ReadPrintForm(supplier);
    return 0;
}

// Replaces the bare ids in the record with the full linked records. A link with id 0 is skipped,
// so an unset link costs no lookup and gives no report.
void CBUS3Toimitta::ReadLinks(DO3Toimitta& supplier) {
    using partybusiness::LinkId;
    using partybusiness::TakeLink;
    const uint8_t report = 1;
    if (const int32_t id = LinkId(supplier.Sidoslaji))
        TakeLink(supplier.Sidoslaji, CDAO3Sidoslaji::ReadById(id, true));
    if (const int32_t id = LinkId(supplier.Maksehto))
        TakeLink(supplier.Maksehto, CF4DBReadKey::ReadMaksehto(id, report));
    if (const int32_t id = LinkId(supplier.Toimehto))
        TakeLink(supplier.Toimehto, CF4DBReadKey::ReadToimehto(id, report));
    if (const int32_t id = LinkId(supplier.Toimtapa))
        TakeLink(supplier.Toimtapa, CF4DBReadKey::ReadToimtapa(id, report));
    if (const int32_t id = LinkId(supplier.Valuutta))
        TakeLink(supplier.Valuutta, CF4DBReadKey::ReadValuutta(id, report));
    if (const int32_t id = LinkId(supplier.Huolitsija))
        TakeLink(supplier.Huolitsija, CDAO3Sidosdet::ReadById(id, true));
    if (const int32_t id = LinkId(supplier.Kuljliike))
        TakeLink(supplier.Kuljliike, CDAO3Sidosdet::ReadById(id, true));
}

void CBUS3Toimitta::ReadPrintForm(DO3Toimitta& supplier) {
    std::unique_ptr<CKVL3Oblist> rows = CDAO3Sidoslomake::ListBySidos(supplier.RecordId);
    if (!rows) return;
    for (int i = 0; i < rows->Count(); ++i) {
        auto* row = dynamic_cast<DO3Sidoslomake*>(rows->Items(i));
        // Rows of other print types are passed over. If several rows match, the loop runs on and
        // the last form that can be read is the one kept.
        if (!row || row->TULOSTE != kOstotilausPrintType) continue;
        std::unique_ptr<DO3Lomake> form = CF4DBReadKey::ReadLomake(row->LOMAKEID, 1);
        // A missing form must not reach TakeLink: the line after it uses supplier.Lomake without a
        // test.
        if (!form) continue;
        partybusiness::TakeLink(supplier.Lomake, std::move(form));
        supplier.Lomake->TULOSTE = kOstotilausPrintType;
    }
}

// ---------------------------------------------------------------------------
// Save

void CBUS3Toimitta::PrepareIds() {
    DO3Toimitta& supplier = *Supplier();
    TKVL3Database* database = Dao()->Table()->Database();
    if (supplier.RecordId == 0) supplier.RecordId = database->NextId();
    const partybusiness::AddressIds ids = partybusiness::PrepareAddressIds(supplier, *database);
    // Kept in members because the address step of Save needs them later, inside the transaction.
    newPostalId_ = ids.Postal;
    newWarehouseId_ = ids.Delivery;
}

// Writes the supplier row in one of three ways: through the DAO for a new row or one still in edit
// state, through the current table when it finds the id, or through a separate module. The last
// two bypass the DAO's Write, so they write the details themselves.
int CBUS3Toimitta::WriteSupplierRows(bool isNew) {
    TKVL3Table* table = Dao()->Table();
    if (isNew || table->KVLTable->State() == vcl::dsEdit) return Dao()->Write(isNew);
    // Saved again without a Read in between: the stored row is locked now.
    DO3Toimitta* supplier = Supplier();
    auto* dao = static_cast<CDAO3Toimitta*>(Dao());
    if (table->FindById(supplier->RecordId)) {
        if (table->Update(supplier, true) != 0) return 1;
        return dao->WriteDetails(supplier);
    }
    // Used when the current table does not find the supplier. The module is on the same database,
    // so its update belongs to the same transaction.
    TDB3Toimitta own(table->Database(), 1);
    if (!own.FindById(supplier->RecordId) || own.Update(supplier, true) != 0) return 1;
    partybusiness::FlushTableQuietly(&own);
    return dao->WriteDetails(supplier);
}

int CBUS3Toimitta::WritePrintForm() {
    if (failToimittaPrintFormForTest) return 1;
    DO3Toimitta& supplier = *Supplier();
    CKVL3Oblist forms;
    // The list only borrows the supplier's form. If it owned its items, the form would be deleted
    // with the list while the supplier still points to it.
    forms.OwnsItems = false;
    if (supplier.Lomake && supplier.Lomake->RecordId != 0) {
        supplier.Lomake->TULOSTE = kOstotilausPrintType;
        forms.Add(supplier.Lomake.get());
    }
    CDAO3Sidoslomake dao;
    // The rows must be written on the supplier's database to take part in the transaction Save has
    // opened there.
    dao.SetDatabase(Dao()->Table()->Database());
    // Called with an empty list too when the supplier has no form.
    const int result = dao.SaveList(supplier.RecordId, forms);
    partybusiness::FlushTableQuietly(dao.Table());
    return result;
}

void CBUS3Toimitta::FlushAndRefresh() {
    partybusiness::FlushTableQuietly(Dao()->Table());
    partybusiness::FlushTableQuietly(static_cast<CDAO3Toimitta*>(Dao())->Details());
    try {
        // The view is refreshed only in browse state, so a row that is being edited, such as one
        // locked again after a failed save, is not disturbed.
        if (auto* view = dynamic_cast<TDV3Toimitta*>(Dao()->Table());
            view && view->KVLTable->State() == vcl::dsBrowse)
            view->Refresh();
    } catch (const std::exception&) {
        // The list shows the rows again at its next refresh.
    }
}

int CBUS3Toimitta::Save(bool isNew) {
    newPostalId_ = 0;
    newWarehouseId_ = 0;
    // Taken out before the first return, so that a blocked or failed save cannot leave the number
    // behind for a later one.
    const int32_t numberToCommit = std::exchange(numberAfterSave_, 0);
    if (SaveBlocked()) return 1;
    DO3Toimitta* supplier = Supplier();
    PrepareIds();
    if (supplier->RecordId == 0) {
        ShowError(0, kRecordWithoutIdText);
        return 1;
    }
    // Read before the address step, which can give the record new address ids; restoreIds puts
    // these values back.
    const int32_t postalBefore = partybusiness::AddressId(supplier->PostiOsoite.get());
    const int32_t warehouseBefore = partybusiness::AddressId(supplier->ToimOsoite.get());
    // What this save gave the record goes back when nothing of it stays.
    auto restoreIds = [&] {
        supplier->PostiOsoite->RecordId = postalBefore;
        supplier->ToimOsoite->RecordId = warehouseBefore;
        // A failed rewrite takes the row's lock again so that editing can go on. A new supplier
        // has no stored row to lock.
        if (!isNew) partybusiness::RelockRow(Dao()->Table(), supplier->RecordId);
    };
    int result = 1;
    try {
        // The addresses come first, so the supplier row is written with their final ids. The first
        // non-zero step ends the work and becomes the result.
        result = InTransaction([&] {
            int step = partybusiness::WriteAddresses(*supplier, {newPostalId_, newWarehouseId_},
                                                     *Dao()->Table()->Database());
            if (step != 0) return step;
            step = WriteSupplierRows(isNew);
            if (step != 0) return step;
            return WritePrintForm();
        });
    } catch (...) {
        // The ids go back before the flush and before the exception leaves, so the caller gets the
        // record with its former address ids.
        restoreIds();
        FlushAndRefresh();
        throw;
    }
    if (result != 0) restoreIds();
    FlushAndRefresh();
    // Waits until the save has succeeded, because SetNumberSeries runs in a transaction of its
    // own. The save's result does not depend on how the series update ends.
    if (result == 0 && numberToCommit > 0) SetNumberSeries(numberToCommit);
    return result;
}

int CBUS3Toimitta::Delete() {
    return SoftDelete();
}

// ---------------------------------------------------------------------------
// Key, number and series

int CBUS3Toimitta::UpdateKeyAndNumber(DO3Toimitta* supplier) {
    if (!supplier) return 1;
    TKVL3Table* table = Dao()->Table();
    // The update applies to the row the table stands on, so the supplier's row must be found
    // first.
    if (!table->LocateInt("SIDOSID", supplier->RecordId)) return 1;
    const int result = InTransaction([&] { return table->Update(supplier, true); });
    // A failed update may leave the row in edit state; this lets it go.
    if (result != 0) partybusiness::CancelEditOf(table);
    return result;
}

int32_t CBUS3Toimitta::PeekNextNumber() {
    return partybusiness::PeekSeries(kToimittanoSeries);
}

int CBUS3Toimitta::SetNumberSeries(int32_t number) {
    return partybusiness::SetSeries(*Dao()->Table()->Database(), kToimittanoSeries, number);
}

bool CBUS3Toimitta::NumberTakenByOther(int32_t number, int32_t sidosId) {
    // A module of its own keeps the search from moving the row position in the supplier list.
    TDB3Toimitta module(SessionDatabase(), 1);
    return partybusiness::NumberTakenByOther(module, "TOIMITTANO", number, sidosId);
}

int32_t CBUS3Toimitta::NextFreeNumber(int32_t from) {
    TDB3Toimitta module(SessionDatabase(), 1);
    return partybusiness::NextFreeNumber(module, "TOIMITTANO", from);
}
