/*
 * Fills the report table with one row for each open offer that reads. Build walks the offer table
 * under a list filter, looks up the customer, contact person and handler behind each offer's
 * references, and adds the net sums of the stored rows into Total1. Built becomes 1 only when the
 * walk ends without an exception, so it tells a complete report from a broken one.
 */
#include "reportframework/TDR3TarjousAvoimet.h"

#include <exception>
#include <map>
#include <memory>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/CDAO3Sidosnimi.h"
#include "data/CDAO3Tarjous.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Tarjous.h"
#include "data/RecordRefs.h"
#include "dbengine/components/TQDBTable.h"

namespace {
constexpr int32_t kTarjousAvoimetOpenState = 20;
}  // namespace

TDR3TarjousAvoimet::TDR3TarjousAvoimet(vcl::TComponent* owner) : TDR3Raportti(owner) {}

// The rate divides, so it counts currency units per euro: total 124, VAT 24 and rate 2 give 100 /
// 2 = 50. A rate that is zero at six decimals means no conversion, which also keeps zero out of
// the division.
double TDR3TarjousAvoimet::NetInEuros(double total, double vat, double rate) {
    const double net = total - vat;
    return IsZeroAtDecimals(rate, 6) ? net : net / rate;
}

void TDR3TarjousAvoimet::Build(int32_t handlerId, double offerFrom, double offerTo, double stateFrom,
                               double stateTo) {
    Built = 0;
    Total1 = 0;
    CDAO3Tarjous offers;
    TKVL3Table* table = offers.Table();
    DO3Tarjous offer;
    // Names of the handlers found so far; a missing one is asked again (and
    // reported) for each of its offers.
    std::map<int32_t, std::string> handlers;
    try {
        OpenIfClosed();
        table->OpenIfClosed();
        // The filter stays on the offer table until ClearFilter after the catch block, which is
        // reached after an exception too.
        offers.SetListFilter(kTarjousAvoimetOpenState, 0, 0, handlerId, offerFrom, offerTo, stateFrom,
                             stateTo);
        BuildScope scope(*this);
        DO3Raportti& row = *RowObject;
        for (table->KVLTable->First(); !table->KVLTable->Eof(); table->KVLTable->Next()) {
            offer.Clear();
            if (table->ReadInto(&offer) != 0) continue;
            // One row object serves all offers, so without this an offer lacking a contact person
            // would show the one before it.
            row.Clear();
            row.LISTA = offer.RecordId;
            row.TEKSTI4 = offer.TARJOUSNO;
            row.LASKUPAIVA = offer.TARJOUSPAIVA;
            row.PAIVA1 = offer.TILAPAIVA;
            const int32_t customerId = RecordIdOf(offer.Asiakas.get());
            // The name version is read only when the offer has no customer id, not when the
            // customer's record is missing.
            if (customerId != 0) {
                if (std::unique_ptr<DO3Asiakas> customer = CDAO3Asiakas::ReadById(customerId, false)) {
                    row.NIMI = customer->NIMI;
                    row.TEKSTI1 = customer->NIMI2;
                }
            } else if (const int32_t versionId = RecordIdOf(offer.Sidosnimi.get()); versionId != 0) {
                if (std::unique_ptr<DO3Sidosnimi> version = CDAO3Sidosnimi::ReadById(versionId, false)) {
                    row.NIMI = version->NIMI;
                    row.TEKSTI1 = version->NIMI2;
                }
            }
            if (const int32_t contactId = RecordIdOf(offer.Yhteyshenkilo.get()); contactId != 0)
                if (std::unique_ptr<DO3Sidoshenk> contact = CDAO3Sidoshenk::ReadById(contactId, false))
                    row.TEKSTI2 = contact->NIMI;
            row.LASKUSUMMA = NetInEuros(offer.TARJOUSYHT, offer.ALVSUMMA, offer.VALKURSSI);
            row.VALUUTTA = "EUR";
            if (const int32_t staffId = RecordIdOf(offer.Kasittelija.get()); staffId != 0) {
                auto known = handlers.find(staffId);
                if (known == handlers.end())
                    if (std::unique_ptr<DO3Henkkunta> staff = CF4DBReadKey::ReadHenkkunta(staffId, 1))
                        known = handlers.emplace(staffId, StaffFullName(*staff)).first;
                if (known != handlers.end()) row.TEKSTI3 = known->second;
            }
            // A row that was not stored stays out of the total, so Total1 matches the rows this
            // build added.
            if (Insert(&row) == 0) Total1 += row.LASKUSUMMA;
        }
        Built = 1;
    } catch (const std::exception& error) {
        if (*error.what() != '\0') ShowError(0, error.what());
    }
    table->ClearFilter();
    SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA1", 2}});
    // The table can still be closed here when opening it was what failed.
    if (KVLTable->Active()) KVLTable->First();
}
