#include "parties/CBUS3Asiakas.h"

#include <exception>
#include <utility>

#include "app/CKVL3Oblist.h"
#include "app/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Sidoslaji.h"
#include "data/CDAO3Sidoslomake.h"
#include "data/CDAO3Sidososoite.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Sidoslomake.h"
#include "data/TDB3Asiakas.h"
#include "data/TDV3Asiakas.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "data/WaitKeepingWindows.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"

namespace {

bool failPrintFormsForTest = false;

// The print types of the six slots, in the order they are read and saved.
constexpr int16_t kAsiakasPrintTypes[] = {1, 2, 8, 7, 3, 6};

bool IsAsiakasPrintType(int16_t printType) {
    for (int16_t type : kAsiakasPrintTypes)
        if (type == printType) return true;
    return false;
}

// A link read by its id becomes the customer's; a missing one stays as it was.
template <class T>
void TakeLink(std::unique_ptr<T>& link, std::unique_ptr<T> read) {
    if (!read) return;
    if (!link) link = CreateRecord<T>();
    link->Assign(read.get());
}

template <class T>
int32_t LinkId(const std::unique_ptr<T>& link) {
    return link ? link->RecordId : 0;
}

int32_t AddressId(const DO3Sidososoite* address) {
    return address ? address->RecordId : 0;
}

bool AddressRowExists(int32_t id) {
    return id != 0 && CDAO3Sidososoite::ReadById(id, false) != nullptr;
}

// An address that needs a new id: none yet, or its row has gone, and something to store.
bool NeedsNewAddressId(const DO3Sidososoite* address) {
    if (!address || address->IsEmpty()) return false;
    return address->RecordId == 0 || !AddressRowExists(address->RecordId);
}

void CancelEditOf(TKVL3Table* table) {
    try {
        if (table->KVLTable->Active() && table->KVLTable->State() == vcl::dsEdit) table->KVLTable->Cancel();
    } catch (const std::exception&) {
        // Nothing is held any more.
    }
}

void FlushTableQuietly(TKVL3Table* table) {
    try {
        if (table) table->FlushIfWritten();
    } catch (const std::exception&) {
        // What a transaction wrote is on disk already or gone with its rollback.
    }
}

// The ASIAKAS row of this SIDOSID on a module of its own, in edit state; the
// module reaches every row, whatever the list's view shows.
int SetAktiiviOfRow(TDB3Asiakas& module, DO3Asiakas& scratch, int16_t aktiivi) {
    if (module.ReadIntoForUpdate(&scratch) != 0) return 1;
    scratch.AKTIIVI = aktiivi != 0;
    return module.Update(&scratch, false);
}

}  // namespace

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
        TKVL3Table* details = static_cast<CDAO3Asiakas*>(Dao())->Details();
        if (details->KVLTable->Active()) details->KVLTable->Refresh();
    } catch (const std::exception&) {
        // The read below reports what it cannot reach.
    }
    const int result = Dao()->Read();
    if (result != 0) return result;
    DO3Asiakas& customer = *Customer();
    ReadLinks(customer);
    ReadPrintForms(customer);
    return 0;
}

void CBUS3Asiakas::ReadLinks(DO3Asiakas& customer) {
    const uint8_t report = 1;
    if (const int32_t id = LinkId(customer.Sidoslaji))
        TakeLink(customer.Sidoslaji, CDAO3Sidoslaji::ReadById(id, true));
    if (const int32_t id = LinkId(customer.Myyja))
        TakeLink(customer.Myyja, CF4DBReadKey::ReadHenkkunta(id, report));
    if (const int32_t id = LinkId(customer.Myynpiiri))
        TakeLink(customer.Myynpiiri, CF4DBReadKey::ReadMyynpiiri(id, report));
    if (const int32_t id = LinkId(customer.PostiOsoite))
        TakeLink(customer.PostiOsoite, CDAO3Sidososoite::ReadById(id, true));
    if (const int32_t id = LinkId(customer.ToimOsoite)) {
        std::unique_ptr<DO3Sidososoite> delivery = CDAO3Sidososoite::ReadById(id, true);
        // A vanished delivery address is entered again as a new one.
        if (!delivery) customer.ToimOsoite->RecordId = 0;
        TakeLink(customer.ToimOsoite, std::move(delivery));
    }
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
        if (!row || !IsAsiakasPrintType(row->TULOSTE)) continue;
        std::unique_ptr<DO3Lomake> form = CF4DBReadKey::ReadLomake(row->LOMAKEID, 1);
        if (!form) continue;
        std::unique_ptr<DO3Lomake>& slot = AsiakasFormSlot(customer, row->TULOSTE);
        TakeLink(slot, std::move(form));
        slot->TULOSTE = row->TULOSTE;
    }
}

// ---------------------------------------------------------------------------
// Save

void CBUS3Asiakas::PrepareIds() {
    DO3Asiakas& customer = *Customer();
    TKVL3Database* database = Dao()->Table()->Database();
    if (customer.RecordId == 0) customer.RecordId = database->NextId();
    DO3Sidososoite::Ensure(customer.PostiOsoite);
    DO3Sidososoite::Ensure(customer.ToimOsoite);
    if (NeedsNewAddressId(customer.PostiOsoite.get())) newPostalId_ = database->NextId();
    if (NeedsNewAddressId(customer.ToimOsoite.get())) newDeliveryId_ = database->NextId();
}

// An address keeps its id for life and is rewritten in place; one without an
// id, or whose row has gone, is inserted under the id taken for it.
int CBUS3Asiakas::WriteAddress(CDAO3Sidososoite& dao, DO3Sidososoite* address, int32_t newId) {
    if (address->RecordId != 0 && dao.Table()->FindById(address->RecordId))
        return dao.Table()->Update(address, true);
    if (address->IsEmpty()) {
        address->RecordId = 0;
        return 0;
    }
    if (newId == 0) {
        ShowError(0, kRecordWithoutIdText);
        return 1;
    }
    address->RecordId = newId;
    return dao.Table()->Insert(address);
}

int CBUS3Asiakas::WriteCustomerRows(bool isNew) {
    TKVL3Table* table = Dao()->Table();
    if (isNew || table->KVLTable->State() == vcl::dsEdit) return Dao()->Write(isNew);
    // Saved again without a Read in between: the stored row is locked now.
    DO3Asiakas* customer = Customer();
    auto* dao = static_cast<CDAO3Asiakas*>(Dao());
    if (table->FindById(customer->RecordId)) {
        if (table->Update(customer, true) != 0) return 1;
        return dao->WriteDetails(customer);
    }
    TDB3Asiakas own(table->Database(), 1);
    if (!own.FindById(customer->RecordId) || own.Update(customer, true) != 0) return 1;
    FlushTableQuietly(&own);
    return dao->WriteDetails(customer);
}

int CBUS3Asiakas::WritePrintForms() {
    if (failPrintFormsForTest) return 1;
    DO3Asiakas& customer = *Customer();
    CKVL3Oblist forms;
    forms.OwnsItems = false;
    for (int16_t type : kAsiakasPrintTypes) {
        std::unique_ptr<DO3Lomake>& slot = AsiakasFormSlot(customer, type);
        if (!slot || slot->RecordId == 0) continue;
        slot->TULOSTE = type;
        forms.Add(slot.get());
    }
    CDAO3Sidoslomake dao;
    dao.SetDatabase(Dao()->Table()->Database());
    const int result = dao.SaveList(customer.RecordId, forms);
    FlushTableQuietly(dao.Table());
    return result;
}

void CBUS3Asiakas::RelockAfterFailure(bool isNew) {
    if (isNew) return;
    TKVL3Table* table = Dao()->Table();
    try {
        // The row stays held as Read left it.
        if (table->KVLTable->State() != vcl::dsEdit && table->FindById(Customer()->RecordId))
            table->KVLTable->Edit();
    } catch (const std::exception&) {
        // Another workstation has it now; the next save locks it again.
    }
}

void CBUS3Asiakas::FlushAndRefresh() {
    FlushTableQuietly(Dao()->Table());
    auto* dao = static_cast<CDAO3Asiakas*>(Dao());
    FlushTableQuietly(dao->Details());
    try {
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
    const int32_t numberToCommit = std::exchange(numberAfterSave_, 0);
    if (SaveBlocked()) return 1;
    DO3Asiakas* customer = Customer();
    PrepareIds();
    if (customer->RecordId == 0) {
        ShowError(0, kRecordWithoutIdText);
        return 1;
    }
    const int32_t postalBefore = AddressId(customer->PostiOsoite.get());
    const int32_t deliveryBefore = AddressId(customer->ToimOsoite.get());
    // What this save gave the record goes back when nothing of it stays.
    auto restoreIds = [&] {
        customer->PostiOsoite->RecordId = postalBefore;
        customer->ToimOsoite->RecordId = deliveryBefore;
    };
    int result = 1;
    try {
        result = InTransaction([&] {
            CDAO3Sidososoite addresses;
            addresses.SetDatabase(Dao()->Table()->Database());
            int step = WriteAddress(addresses, customer->PostiOsoite.get(), newPostalId_);
            if (step == 0) step = WriteAddress(addresses, customer->ToimOsoite.get(), newDeliveryId_);
            FlushTableQuietly(addresses.Table());
            if (step != 0) return step;
            step = WriteCustomerRows(isNew);
            if (step != 0) return step;
            return WritePrintForms();
        });
    } catch (...) {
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
    if (!table->LocateInt("SIDOSID", customer->RecordId)) return 1;
    const int result = InTransaction([&] { return table->Update(customer, true); });
    if (result != 0) CancelEditOf(table);
    return result;
}

int32_t CBUS3Asiakas::PeekNextNumber() {
    try {
        return CDAO3Numesarj::PeekValue(kAsiakasnoSeries);
    } catch (const std::exception&) {
        return 0;
    }
}

int CBUS3Asiakas::SetNumberSeries(int32_t number) {
    TKVL3Database* database = Dao()->Table()->Database();
    if (!database->StartTransaction()) return 1;
    int result = 1;
    try {
        result = CDAO3Numesarj::SetValue(kAsiakasnoSeries, number);
    } catch (...) {
        database->EndTransaction(1);
        throw;
    }
    database->EndTransaction(result);
    return result;
}

bool CBUS3Asiakas::NumberTakenByOther(int32_t number, int32_t sidosId) {
    TDB3Asiakas module(SessionDatabase(), 1);
    module.KVLTable->Refresh();
    if (!module.LocateInt("ASIAKASNO", number)) return false;
    return module.GetFieldInt("SIDOSID") != sidosId;
}

int32_t CBUS3Asiakas::NextFreeNumber(int32_t from) {
    TDB3Asiakas module(SessionDatabase(), 1);
    module.KVLTable->Refresh();
    int32_t number = from < 1 ? 1 : from;
    while (module.LocateInt("ASIAKASNO", number)) ++number;
    return number;
}

// ---------------------------------------------------------------------------
// Activity

int CBUS3Asiakas::SetAllActive(int16_t aktiivi) {
    TKVL3Table* table = Dao()->Table();
    auto scratch = CreateRecord<DO3Asiakas>();
    return InTransaction([&] {
        vcl::TDataSet& data = *table->KVLTable;
        data.First();
        while (!data.Eof()) {
            if (table->ReadIntoForUpdate(scratch.get()) != 0) return 1;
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
            if (!customers.FindById(sidosId)) continue;
            step = SetAktiiviOfRow(customers, *scratch, aktiivi);
        }
        details.ClearFilter();
        return step;
    });
    if (result != 0) CancelEdit();
    return result;
}
