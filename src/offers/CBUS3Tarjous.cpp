/*
 * Moves one offer between its tables and the DO3Tarjous object held by the DAO, which the methods
 * reach through Offer(). Load locks the stored row and fills in the rows, texts and related
 * records; Save takes new ids first and then writes name version, contact, header, texts and rows
 * in one transaction, because later records use the ids of earlier ones. A customer is either in
 * the register, with a non-zero id, or known only by the offer's name version, and many branches
 * turn on that. The setters change the object in memory only, and SetRowProduct reads the
 * customer, currency and sale type, so those must be set before a row is priced. State changes
 * work straight on the table without loading the offer.
 */
#include "offers/CBUS3Tarjous.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/BC1Hintalaskenta.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/CDAO3Sidosnimi.h"
#include "data/CDAO3Tarjous.h"
#include "data/CDAO3Tarjoustext.h"
#include "data/CF4DBReadKey.h"
#include "data/CKVL3Oblist.h"
#include "data/Cdao3tarjousrivi.h"
#include "data/DO3Myyntirivi.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "data/WaitKeepingWindows.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AAsiahint.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Shared by all instances and stays as set until FailTextWriteForTest changes it.
bool tarjousFailTextWrite = false;

constexpr int32_t kTarjousFollowUpDays = 14;

int32_t TarjousToday() {
    return int32_t(std::trunc(vcl::Date()));
}

// The name version's reference is its own SIDOSNIMIID; its SIDOSID follows it.
int32_t TarjousNameVersionId(const DO3Tarjous& offer) {
    return offer.Sidosnimi ? offer.Sidosnimi->RecordId : 0;
}

// Sets both id fields together so that they cannot disagree. Id 0 detaches the offer from its
// stored version, and the next save for an unregistered customer then inserts a new one.
void TarjousSetNameVersionId(DO3Tarjous& offer, int32_t id) {
    DO3Sidosnimi* version = DO3Sidosnimi::Ensure(offer.Sidosnimi);
    version->RecordId = id;
    version->SIDOSNIMIID = id;
}

// 0 means the customer is not in the register; the offer's name version then holds the name and
// address.
int32_t TarjousCustomerId(const DO3Tarjous& offer) {
    return offer.Asiakas ? offer.Asiakas->RecordId : 0;
}

// Swallows its own errors because it also runs in catch blocks that rethrow: an exception escaping
// here would replace the one that caused the failure. A table that is closed or not in edit state
// is left as it is.
void TarjousCancelEditOf(TKVL3Table* table) {
    try {
        if (table->KVLTable->Active() && table->KVLTable->State() == vcl::dsEdit) table->KVLTable->Cancel();
    } catch (const std::exception&) {
        // Nothing is held any more.
    }
}

// A customer without an address leaves the version's address untouched. The version itself must
// already have an address object.
void TarjousNamesFromCustomer(DO3Sidosnimi& version, const DO3Asiakas& customer) {
    version.NIMI = customer.NIMI;
    version.NIMI2 = customer.NIMI2;
    version.NIMI3 = customer.NIMI3;
    if (customer.Osoite) {
        version.Osoite->LAHIOSOITE = customer.Osoite->LAHIOSOITE;
        version.Osoite->SetPostiosoite(customer.Osoite->POSTIOSOITE);
        version.Osoite->MAA = customer.Osoite->MAA;
    }
}

void TarjousCustomerFromNames(DO3Asiakas& customer, const DO3Sidosnimi& version) {
    customer.NIMI = version.NIMI;
    customer.NIMI2 = version.NIMI2;
    customer.NIMI3 = version.NIMI3;
    customer.Osoite->LAHIOSOITE = version.Osoite->LAHIOSOITE;
    customer.Osoite->SetPostiosoite(version.Osoite->POSTIOSOITE);
    customer.Osoite->MAA = version.Osoite->MAA;
}

// The cast is needed because toupper is undefined for negative char values, which letters outside
// ASCII have where char is signed.
std::string TarjousUpper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool TarjousIsEuro(const std::string& code) {
    return TarjousUpper(code) == "EUR";
}

std::string TarjousShortestText(double value) {
    char text[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

// An empty text is blank too, since the search then finds nothing. Only spaces count as blank; a
// tab does not.
bool TarjousIsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// Each product row's reference and group code from the product register,
// for the products still there.
void TarjousRefillRowProducts(DO3Tarjous& offer) {
    auto hasProduct = [](const std::unique_ptr<DO3Tilausrivi>& row) {
        return !row->Kommentti && DO3Tilaustuote::IdOf(row->Tuote.get()) != 0;
    };
    // Avoids opening the product table for an offer that has only comment rows or rows without a
    // product.
    if (std::none_of(offer.Rows.begin(), offer.Rows.end(), hasProduct)) return;
    TDB1ATuotteet products(nullptr, true);
    for (auto& row : offer.Rows) {
        // A product that is gone from the register is skipped, so its row keeps what was stored
        // with it.
        if (!hasProduct(row) || !products.FindKey(DO3Tilaustuote::IdOf(row->Tuote.get()))) continue;
        std::unique_ptr<DA3QuorvObj> read(products.ReadToObject());
        const auto* product = dynamic_cast<const COB1Tuotteet*>(read.get());
        if (product == nullptr) continue;
        AssignFromProduct(*row->Tuote, *product);
        row->SetRyhmaTunnus(product->Ryhmaindex);
    }
}

template <class T>
void TarjousTakeOver(std::unique_ptr<T>& target, std::unique_ptr<T> source) {
    target = std::move(source);
}

}  // namespace

// Create must come first, since Offer() goes through the DAO. VAT number 1 becomes the offer's
// default, against which SetRowProduct compares a product's VAT number.
CBUS3Tarjous::CBUS3Tarjous(TKVL3Table* table) {
    Create(table);
    Offer()->DefaultRowVat = CF4DBReadUnq::ReadAlvkoodi(1, 1);
}

CBUS3Tarjous::~CBUS3Tarjous() = default;

void CBUS3Tarjous::FailTextWriteForTest(bool fail) {
    tarjousFailTextWrite = fail;
}

std::unique_ptr<CKVL3Dao> CBUS3Tarjous::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Tarjous>(table, false);
}

// The cast is unchecked and relies on CreateDao making a CDAO3Tarjous, whose object is a
// DO3Tarjous.
DO3Tarjous* CBUS3Tarjous::Offer() {
    return static_cast<DO3Tarjous*>(Dao()->Obj());
}

void CBUS3Tarjous::CancelEdit() {
    TarjousCancelEditOf(Dao()->Table());
}

// On success the row stays locked for the coming Save; a failing result or an exception releases
// it. Related records arrive as bare ids with the header and are replaced here by full records.
int CBUS3Tarjous::Load() {
    DO3Tarjous* offer = Offer();
    // The default VAT is set by the constructor, not read with the offer, so it is held aside
    // while Read fills the object and put back afterwards, also when Read throws.
    std::unique_ptr<DO3Alvkoodi> documentVat = std::move(offer->DefaultRowVat);
    int result = 1;
    try {
        result = Dao()->Read();
        offer->DefaultRowVat = std::move(documentVat);
        if (result != 0) {
            CancelEdit();
            return result;
        }
        offer->Rows.clear();
        offer->CurrentIndex = 0;
        CKVL3Oblist rows;
        ReadRows(offer->RecordId, rows);
        // The offer's unique_ptrs take the row objects over below, so the list must not delete
        // them when it goes out of scope.
        rows.OwnsItems = false;
        for (int i = 0; i < rows.Count(); ++i) {
            auto* row = dynamic_cast<DO3Tilausrivi*>(rows.Items(i));
            if (row) offer->Rows.emplace_back(row);
        }
        offer->Teksti1 = CDAO3Tarjoustext::ReadFor(offer->RecordId, 1);
        offer->Teksti2 = CDAO3Tarjoustext::ReadFor(offer->RecordId, 2);
        offer->Teksti3 = CDAO3Tarjoustext::ReadFor(offer->RecordId, 3);
        LoadCustomer(offer);
        if (offer->Kasittelija && offer->Kasittelija->RecordId)
            offer->Kasittelija = CF4DBReadKey::ReadHenkkunta(offer->Kasittelija->RecordId, 0);
        if (offer->Maksehto && offer->Maksehto->RecordId)
            offer->Maksehto = CF4DBReadKey::ReadMaksehto(offer->Maksehto->RecordId, 0);
        if (offer->Toimehto && offer->Toimehto->RecordId)
            offer->Toimehto = CF4DBReadKey::ReadToimehto(offer->Toimehto->RecordId, 0);
        if (offer->Toimtapa && offer->Toimtapa->RecordId)
            offer->Toimtapa = CF4DBReadKey::ReadToimtapa(offer->Toimtapa->RecordId, 0);
        if (offer->Valuutta && offer->Valuutta->RecordId) {
            // Unlike the terms above, a currency that cannot be read does not clear the field: the
            // record with its id stays.
            auto currency = CF4DBReadKey::ReadValuutta(offer->Valuutta->RecordId, 0);
            if (currency) offer->Valuutta = std::move(currency);
        }
        DO3Valuutta::Ensure(offer->Valuutta, 1);
        if (offer->Yhteyshenkilo && offer->Yhteyshenkilo->RecordId)
            offer->Yhteyshenkilo = CDAO3Sidoshenk::ReadById(offer->Yhteyshenkilo->RecordId, false);
        TarjousRefillRowProducts(*offer);
        // Neighbouring rows with the same VAT id share one read: ids 5, 5, 7 cost two reads, while
        // 5, 7, 5 cost three. The pointer stays valid because it points to a record owned by a
        // row, and the rows are not moved in this loop.
        const DO3Alvkoodi* previous = nullptr;
        for (auto& row : offer->Rows) {
            const int32_t vatId = row->Alvkoodi ? row->Alvkoodi->RecordId : 0;
            // A row without a VAT id, such as one that never had a code, is neither refilled nor
            // recalculated, and it does not break a run of equal ids.
            if (vatId == 0) continue;
            if (previous && previous->RecordId == vatId) {
                row->Alvkoodi->Assign(previous);
            } else {
                auto vat = CF4DBReadKey::ReadAlvkoodi(vatId, 0);
                if (vat) row->Alvkoodi = std::move(vat);
            }
            previous = row->Alvkoodi.get();
            // Recalculated only after the VAT record is complete, since the bare id carries no
            // percentages.
            row->CalcRow();
        }
    } catch (...) {
        if (!offer->DefaultRowVat) offer->DefaultRowVat = std::move(documentVat);
        CancelEdit();
        throw;
    }
    return 0;
}

// A stored name version wins over the register: its names are copied onto the customer, whose id
// is then cleared, so the offer counts as one for an unregistered customer from here on. Without a
// version the copy goes the other way, from customer to version.
void CBUS3Tarjous::LoadCustomer(DO3Tarjous* offer) {
    if (!offer) return;
    const int32_t customerId = TarjousCustomerId(*offer);
    std::unique_ptr<DO3Asiakas> customer = customerId ? CDAO3Asiakas::ReadById(customerId, false) : nullptr;
    offer->Asiakas = customer ? std::move(customer) : CreateRecord<DO3Asiakas>();
    const int32_t versionId = TarjousNameVersionId(*offer);
    if (versionId != 0) {
        std::unique_ptr<DO3Sidosnimi> version = CDAO3Sidosnimi::ReadById(versionId, true);
        offer->Sidosnimi = version ? std::move(version) : CreateRecord<DO3Sidosnimi>();
        // Set again because the read may have given an empty record; the offer keeps its reference
        // to the version either way.
        TarjousSetNameVersionId(*offer, versionId);
        TarjousCustomerFromNames(*offer->Asiakas, *offer->Sidosnimi);
        offer->Asiakas->RecordId = 0;
    } else {
        TarjousNamesFromCustomer(*DO3Sidosnimi::Ensure(offer->Sidosnimi), *offer->Asiakas);
    }
}

void CBUS3Tarjous::PrepareIds() {
    DO3Tarjous* offer = Offer();
    // An offer that already has an id keeps it, so a save repeated after a failure does not take
    // another from the series. If the series gives none, the id stays 0 and Save stops with a
    // message.
    if (offer->RecordId == 0) {
        int32_t id = 0;
        if (CDAO3Numesarj::TakeNext(kTarjousIdSeries, id) == 0) offer->RecordId = id;
    }
    if (TarjousCustomerId(*offer) != 0) return;
    TKVL3Database* database = Dao()->Table()->Database();
    // The ids for the name version and contact are only reserved here. The records get them when
    // they are inserted, so a save that stops earlier leaves the records unchanged.
    if (TarjousNameVersionId(*offer) == 0) pendingNameVersionId_ = database->NextId();
    if (DO3Sidoshenk::IdOf(offer->Yhteyshenkilo.get()) == 0) pendingContactId_ = database->NextId();
}

// Does nothing for a registered customer. Otherwise a version without an id is inserted under the
// reserved one, and an existing version must still be found in the table or the save fails.
int CBUS3Tarjous::WriteNameVersion(TKVL3Database* database) {
    DO3Tarjous* offer = Offer();
    if (TarjousCustomerId(*offer) != 0) return 0;
    CDAO3Sidosnimi dao;
    dao.SetDatabase(database);
    DO3Sidosnimi* version = DO3Sidosnimi::Ensure(offer->Sidosnimi);
    if (TarjousNameVersionId(*offer) == 0) {
        if (pendingNameVersionId_ == 0) return 1;
        TarjousSetNameVersionId(*offer, pendingNameVersionId_);
        // Set before the insert, so that Save takes the id back also when the insert itself fails.
        nameVersionAppended_ = true;
        return dao.Table()->Insert(version);
    }
    if (!dao.Table()->FindById(TarjousNameVersionId(*offer))) return 1;
    return dao.Table()->Update(version, true);
}

int CBUS3Tarjous::WriteContact(TKVL3Database* database) {
    DO3Tarjous* offer = Offer();
    DO3Sidoshenk* contact = DO3Sidoshenk::Ensure(offer->Yhteyshenkilo);
    // VERSIO 0 leaves the contact out of the save altogether; MakeFromTemplate raises it so that a
    // copied contact gets written.
    if (contact->VERSIO == 0) return 0;
    CDAO3Sidoshenk dao;
    dao.SetDatabase(database);
    if (TarjousCustomerId(*offer) == 0 && contact->RecordId == 0) {
        // The new contact's SIDOSID is the name version's id, which is why WriteNameVersion has to
        // run first.
        if (TarjousNameVersionId(*offer) == 0) return 0;
        if (pendingContactId_ == 0) return 1;
        if (contact->NIMI.empty()) contact->NIMI = offer->Sidosnimi->NIMI;
        contact->RecordId = pendingContactId_;
        contact->SIDOSID = TarjousNameVersionId(*offer);
        contactAppended_ = true;
        return dao.Table()->Insert(contact);
    }
    // A contact with no id, or whose row is gone, is passed over without failing the save.
    if (contact->RecordId == 0 || !dao.Table()->FindById(contact->RecordId)) return 0;
    return dao.Table()->Update(contact, true);
}

int CBUS3Tarjous::WriteHeader(bool isNew) {
    if (isNew) return Dao()->Write(true);
    TKVL3Table* table = Dao()->Table();
    // Edit state means the lock taken by Load still stands, so the row can be written directly.
    if (table->KVLTable->State() == vcl::dsEdit) return Dao()->Write(false);
    // Not locked by a Load (saved again after a save): lock the stored row now.
    if (!table->FindById(Offer()->RecordId)) return 1;
    return table->Update(Offer(), true);
}

int CBUS3Tarjous::WriteTexts(TKVL3Database* database) {
    if (tarjousFailTextWrite) return 1;
    DO3Tarjous* offer = Offer();
    DO3Tilaustext* texts[] = {offer->Text1(), offer->Text2(), offer->Text3()};
    CDAO3Tarjoustext dao;
    dao.SetDatabase(database);
    for (DO3Tilaustext* text : texts) {
        int result = 0;
        if (text->RecordId == 0) {
            // A text that was never stored and is empty gets no row. A stored text that has been
            // emptied does go to the update below, so clearing it reaches the table.
            if (text->MUISTIO.empty()) continue;
            text->RecordId = offer->RecordId;
            result = dao.Table()->Insert(text);
            if (result != 0) text->RecordId = 0;
        } else if (dao.Locate(text->RecordId, text->TEXTTYPE)) {
            result = dao.Table()->Update(text, true);
        }
        if (result != 0) return result;
    }
    return 0;
}

int CBUS3Tarjous::Save(bool isNew) {
    // Cleared on each save, so that ids and flags left by an earlier attempt cannot affect this
    // one.
    pendingNameVersionId_ = 0;
    pendingContactId_ = 0;
    nameVersionAppended_ = false;
    contactAppended_ = false;
    if (SaveBlocked()) return 1;
    // Runs before the checks below, which catch an id that could not be taken, and before the
    // transaction opens.
    PrepareIds();
    DO3Tarjous* offer = Offer();
    if (offer->TARJOUSNO.empty()) {
        ShowError(0, kTarjousnoMissingText);
        return 1;
    }
    if (offer->RecordId == 0) {
        ShowError(0, kRecordWithoutIdText);
        return 1;
    }
    TKVL3Database* database = Dao()->Table()->Database();
    // Texts stored by this save: their owner goes back to 0 when it fails.
    bool textOwned[3] = {offer->Text1()->RecordId != 0, offer->Text2()->RecordId != 0,
                         offer->Text3()->RecordId != 0};
    int result = 1;
    try {
        // Each step runs only if the ones before it returned 0; the first other value becomes the
        // result of the transaction.
        result = InTransaction([&] {
            int step = WriteNameVersion(database);
            if (step == 0) step = WriteContact(database);
            if (step == 0) step = WriteHeader(isNew);
            if (step == 0) step = WriteTexts(database);
            if (step == 0) {
                CKVL3Oblist rows;
                // The rows belong to the offer; an owning list would delete them at the end of
                // this block.
                rows.OwnsItems = false;
                for (auto& row : offer->Rows) rows.Add(row.get());
                step = SaveRows(offer->RecordId, rows);
            }
            return step;
        });
    } catch (...) {
        result = 1;
        CancelEdit();
        // Rolled back: what this save gave the records must not point at missing rows.
        if (nameVersionAppended_) TarjousSetNameVersionId(*offer, 0);
        if (contactAppended_) offer->Yhteyshenkilo->RecordId = 0;
        throw;
    }
    if (result != 0) {
        CancelEdit();
        // After this the records look as unstored as before the save, so another attempt inserts
        // them instead of looking for rows that were rolled back.
        if (nameVersionAppended_) TarjousSetNameVersionId(*offer, 0);
        if (contactAppended_) offer->Yhteyshenkilo->RecordId = 0;
        DO3Tilaustext* texts[] = {offer->Text1(), offer->Text2(), offer->Text3()};
        for (int i = 0; i < 3; ++i)
            if (!textOwned[i]) texts[i]->RecordId = 0;
    }
    return result;
}

int CBUS3Tarjous::Delete() {
    return SoftDelete();
}

// When the series gives no number, the present TARJOUSNO is left as it was.
void CBUS3Tarjous::TakeOfferNumber() {
    int32_t number = 0;
    if (CDAO3Numesarj::TakeNext(kTarjousNoSeries, number) == 0) Offer()->TARJOUSNO = std::to_string(number);
}

// The id is the given one if non-zero, else the offer's own, else the next of the series. An offer
// number already present is kept. Id and state are set even when 1 is returned for a missing
// number.
int CBUS3Tarjous::PrepareNew(int32_t existingId, int32_t state) {
    DO3Tarjous* offer = Offer();
    int32_t id = existingId != 0 ? existingId : offer->RecordId;
    if (id == 0) {
        const int result = CDAO3Numesarj::TakeNext(kTarjousIdSeries, id);
        if (result != 0) return result;
    }
    if (offer->TARJOUSNO.empty()) TakeOfferNumber();
    offer->RecordId = id;
    offer->TILA = state;
    // Without a number the offer cannot be stored.
    return offer->TARJOUSNO.empty() ? 1 : 0;
}

void CBUS3Tarjous::MakeFromTemplate() {
    DO3Tarjous* offer = Offer();
    // Releases the template's row, since the copy will be stored as a row of its own.
    CancelEdit();
    const int32_t today = TarjousToday();
    offer->RecordId = 0;
    offer->TILA = 0;
    offer->TARJOUSNO.clear();
    offer->TARJOUSPAIVA = today;
    offer->TOIMPAIVA = today;
    // Follow-up falls 14 days after today: day 45000 gives 45014.
    offer->TILAPAIVA = today + kTarjousFollowUpDays;
    // Owner id 0 makes WriteTexts insert the texts anew for the copy instead of updating the
    // template's rows.
    offer->Text1()->RecordId = 0;
    offer->Text2()->RecordId = 0;
    offer->Text3()->RecordId = 0;
    // A registered customer can be shared by both offers. A name version and its contact belong to
    // a single offer, so the copy needs its own; with the old ids, saving it would overwrite the
    // template's.
    if (TarjousCustomerId(*offer) == 0) {
        TarjousSetNameVersionId(*offer, 0);
        if (offer->Yhteyshenkilo) {
            offer->Yhteyshenkilo->RecordId = 0;
            // Keeps VERSIO from being 0, which would make WriteContact skip the contact.
            offer->Yhteyshenkilo->VERSIO += 1;
        }
    }
}

// Must run inside a transaction, which SetState and SetStateMany provide. Id 0, an unknown offer
// or a row that cannot be read for update gives 1, and the callers then release any row left in
// edit.
int CBUS3Tarjous::ChangeState(int32_t state, int32_t tarjousId) {
    TKVL3Table* table = Dao()->Table();
    // Found by value: the lists keep their table on the state index, where the id is no key.
    if (tarjousId == 0 || !table->LocateInt("TARJOUSID", tarjousId)) return 1;
    std::unique_ptr<DA3QuorvObj> record = table->ReadForUpdate();
    if (!record) return 1;
    record->TILA = state;
    return table->Update(record.get(), false);
}

int CBUS3Tarjous::SetState(int32_t state, int32_t tarjousId) {
    const int result = InTransaction([&] { return ChangeState(state, tarjousId); });
    if (result != 0) CancelEdit();
    return result;
}

// An empty list counts as a failure. With ids 4, 9 and 12, where 9 is not found, the change to 4
// is rolled back and 12 is not tried.
int CBUS3Tarjous::SetStateMany(int32_t state, const std::vector<int32_t>& tarjousIds) {
    if (tarjousIds.empty()) return 1;
    const int result = InTransaction([&] {
        for (int32_t id : tarjousIds) {
            const int step = ChangeState(state, id);
            if (step != 0) return step;
        }
        return 0;
    });
    if (result != 0) CancelEdit();
    return result;
}

void CBUS3Tarjous::SetCustomer(std::unique_ptr<DO3Asiakas> customer) {
    DO3Tarjous* offer = Offer();
    offer->Asiakas = customer ? std::move(customer) : CreateRecord<DO3Asiakas>();
    DO3Asiakas& c = *offer->Asiakas;
    // A name version id left here would make the next LoadCustomer take the version's names and
    // clear the customer's id.
    if (c.RecordId != 0) TarjousSetNameVersionId(*offer, 0);
    TarjousNamesFromCustomer(*DO3Sidosnimi::Ensure(offer->Sidosnimi), c);
    // A customer without a payment term gets the term with code "1"; missing delivery terms are
    // simply cleared.
    if (!c.Maksehto || c.Maksehto->RecordId == 0)
        SetMaksehto(CF4DBReadUnq::ReadMaksehto("1", 1));
    else
        SetMaksehto(CF4DBReadKey::ReadMaksehto(c.Maksehto->RecordId, 1));
    SetToimtapa(c.Toimtapa && c.Toimtapa->RecordId ? CF4DBReadKey::ReadToimtapa(c.Toimtapa->RecordId, 1)
                                                   : nullptr);
    SetToimehto(c.Toimehto && c.Toimehto->RecordId ? CF4DBReadKey::ReadToimehto(c.Toimehto->RecordId, 1)
                                                   : nullptr);
    std::unique_ptr<DO3Valuutta> currency;
    if (c.Valuutta && c.Valuutta->RecordId) currency = CF4DBReadKey::ReadValuutta(c.Valuutta->RecordId, 1);
    // Euro is passed on as no currency, which makes SetValuutta fall back to the default record.
    if (currency && TarjousIsEuro(currency->VALUUTTATUNNUS)) currency.reset();
    SetValuutta(std::move(currency));
    offer->MYYNTYYPPI = c.MYYNTYYPPI;
}

void CBUS3Tarjous::SetKasittelija(std::unique_ptr<DO3Henkkunta> record) {
    TarjousTakeOver(Offer()->Kasittelija, std::move(record));
}

void CBUS3Tarjous::SetMaksehto(std::unique_ptr<DO3Maksehto> record) {
    TarjousTakeOver(Offer()->Maksehto, std::move(record));
}

void CBUS3Tarjous::SetToimtapa(std::unique_ptr<DO3Toimtapa> record) {
    TarjousTakeOver(Offer()->Toimtapa, std::move(record));
}

void CBUS3Tarjous::SetToimehto(std::unique_ptr<DO3Toimehto> record) {
    TarjousTakeOver(Offer()->Toimehto, std::move(record));
}

void CBUS3Tarjous::SetSidoshenk(std::unique_ptr<DO3Sidoshenk> record) {
    TarjousTakeOver(Offer()->Yhteyshenkilo, std::move(record));
}

void CBUS3Tarjous::SetValuutta(std::unique_ptr<DO3Valuutta> record) {
    DO3Tarjous* offer = Offer();
    offer->Valuutta = std::move(record);
    // The rate is copied onto the offer whenever the currency changes, so VALKURSSI always follows
    // the currency set here.
    offer->VALKURSSI = DO3Valuutta::Ensure(offer->Valuutta, 1)->LASKUKURSSI;
}

void CBUS3Tarjous::SetRowAlvkoodi(std::unique_ptr<DO3Alvkoodi> record) {
    DO3Tilausrivi* row = Offer()->CurrentRow();
    if (!row || !record) return;
    row->Alvkoodi = std::move(record);
}

// Works on the current row, which must be a DO3Myyntirivi. The steps build on each other: VAT and
// cost price first, then the price and discount, then the recycling fee, and the row totals last.
void CBUS3Tarjous::SetRowProduct(const COB1Tuotteet& product, int priceLevel) {
    ProductChanged = true;
    DO3Tarjous* offer = Offer();
    DO3Tilausrivi* current = offer->CurrentRow();
    auto* row = dynamic_cast<DO3Myyntirivi*>(current);
    if (!row) return;
    std::unique_ptr<COB1Tuoteryhma> group(CDAO1Tuoteryhma::FindGroup(product.Ryhmaindex));
    if (!group) return;
    row->SetRyhmaTunnus(group->Ryhma);

    // Any sale type other than 0 uses VAT number 3 in place of the product group's own.
    const int16_t vatNumber = offer->MYYNTYYPPI != 0 ? int16_t(3) : group->Alvkoodi;
    if (vatNumber != DO3Alvkoodi::Ensure(offer->DefaultRowVat)->ALVTUNNUS) {
        std::unique_ptr<DO3Alvkoodi> vat = CF4DBReadUnq::ReadAlvkoodi(vatNumber, 1);
        // An unknown VAT number is passed as an empty record, because SetRowAlvkoodi ignores null
        // and the row would keep its former code.
        SetRowAlvkoodi(vat ? std::move(vat) : CreateRecord<DO3Alvkoodi>());
    }
    row->TUOTETUNNUS = product.Tuotenumero;
    row->TUOTENIMI = product.Tuotenimi;
    row->YKSIKKO = product.Yksikko;
    row->Lajittelu = product.Tuoteindex;
    row->Viivakoodi = product.Viivakoodi;
    // The cost price is the average price, or the purchase price when the average is zero at the
    // decimals in use.
    row->KATEHINTA =
        IsZeroAtDecimals(product.Keskihinta, PurchasePriceDecimals) ? product.Ostohinta : product.Keskihinta;
    // Compared before the next line overwrites the row's product; afterwards the ids would always
    // match.
    if (DO3Tilaustuote::IdOf(row->Tuote.get()) == product.TuoteID) ProductChanged = false;
    AssignFromProduct(*DO3Tilaustuote::Ensure(row->Tuote), product);

    const DO3Alvkoodi& vat = *DO3Alvkoodi::Ensure(row->Alvkoodi);
    const bool includesVat = !IsZeroAtDecimals(vat.ALVSISPROS, 2);
    const DO3Asiakas& customer = *DO3Asiakas::Ensure(offer->Asiakas);
    const DO3Valuutta& currency = *DO3Valuutta::Ensure(offer->Valuutta, 1);
    const double rate = currency.LASKUKURSSI;
    // 99 is resolved before the clamp, which would otherwise turn it into level 5. The clamp keeps
    // the array index valid: a price group of 7 becomes 5, and -1 becomes 0.
    int level = priceLevel == 99 ? customer.HINTARYHMA : priceLevel;
    level = std::clamp(level, 0, 5);
    // Prices the product at one level from that level's figure and code, with level 0 as the base
    // price. The result includes VAT when the row's VAT code does.
    auto calculate = [&](int at) {
        BC1Hintalaskenta calculator(vat.ALVSISPROS, vat.ALVPROS, product.Hinta[0], row->KATEHINTA);
        calculator.Calculate(product.Hinta[at], product.Koodi[at], rate);
        return includesVat ? calculator.Gross : calculator.Net;
    };

    std::unique_ptr<COB1Asiahint> agreed;
    if (customer.Asiakashinnat) agreed.reset(CDAO1Asiahint::FindPrice(customer.RecordId, product.TuoteID));
    if (agreed) {
        // A contract price in the offer's currency is used as it is; any other is multiplied by
        // the rate: 20.00 at rate 1.1 gives 22.00.
        row->HINTA = TarjousUpper(agreed->Valkoodi) == TarjousUpper(currency.VALUUTTATUNNUS)
                         ? agreed->Hinta
                         : rate * agreed->Hinta;
        // The contract's own discount comes before the customer's general row discount.
        if (!IsZeroAtDecimals(agreed->Alennus, 2))
            row->ALENNUS = TarjousShortestText(agreed->Alennus);
        else if (!TarjousIsBlank(customer.RIVIALENNUS))
            row->ALENNUS = customer.RIVIALENNUS;
        if (AutoNotifyContractPrice) ShowInfo(1, "Asiakkaan sopimushinta.");
    } else {
        const std::string& code = product.Koodi[level];
        if (HideDiscount || code.rfind("+", 0) == 0) {
            row->HINTA = calculate(level);
        } else if (code.rfind("-", 0) == 0) {
            // With a "-" code the level's figure is a discount percent, so the row shows the base
            // price and the percent separately: a figure of 15 gives the discount "15.00". The
            // customer's own row discount, if there is one, replaces it.
            row->HINTA = calculate(0);
            char percent[32];
            std::snprintf(percent, sizeof percent, "%5.2lf", product.Hinta[level]);
            row->ALENNUS = TarjousIsBlank(customer.RIVIALENNUS) ? std::string(percent) : customer.RIVIALENNUS;
        } else {
            if (!TarjousIsBlank(customer.RIVIALENNUS)) row->ALENNUS = customer.RIVIALENNUS;
            row->HINTA = calculate(level);
        }
    }

    if (product.Kiermaksutunnus != 0) {
        std::unique_ptr<DO3Kiermaksu> fee = CF4DBReadUnq::ReadKiermaksu(product.Kiermaksutunnus, 1);
        if (fee) {
            double amount = fee->KIERMAKSU;
            // The fee is held in euros, so it is converted for an offer in another currency.
            if (!TarjousIsEuro(currency.VALUUTTATUNNUS)) amount *= rate;
            // Sale type 0 adds the fee when sales prices are to include it; other types subtract
            // it when they are not. The remaining two combinations leave the price alone.
            if (offer->MYYNTYYPPI == 0 && RecyclingFeeInSalesPrice) {
                row->KIERMAKSU = fee->KIERMAKSU;
                // A price that includes VAT needs the fee with VAT as well: 2.00 at 24 percent
                // adds 2.48.
                if (includesVat) amount += amount * vat.ALVPROS * 0.01;
                row->HINTA += amount;
            } else if (offer->MYYNTYYPPI != 0 && !RecyclingFeeInSalesPrice) {
                row->HINTA -= amount;
            }
        }
    }
    // Comes last because price, discount and VAT may all have changed above.
    row->CalcRow();
}
