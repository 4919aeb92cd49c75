/*
 * Packs the switches that make form fields mandatory into four integers, one bit per field, and
 * unpacks them again. One table links a key and bit to its global flag, and MandatoryFields hands
 * out the same table, so loading, saving and other users share one definition. Saving builds all
 * four integers in memory before SaveGroup writes them.
 */
#include <map>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "settings/CBUS3Setup.h"
#include "settings/MandatoryFields.h"
#include "settings/SetupGroupHelpers.h"

namespace {

// Each pair of key and bit must be unique, or two flags would load and save as one. A stored 9 in
// key 119 (1 + 8) makes the product name and price 1 mandatory.
const MandatoryField kMandatoryFields[] = {
    {118, 1, &MandatorySalesSeller, "CBMyyntiMyyja", "Myyjä"},
    {118, 2, &MandatorySalesOrderMark, "CBMyyntiMerkki", "Tilausnumero tai tilausmerkki"},
    {118, 4, &MandatorySalesDeliveryMethod, "CBMyyntiTapa", "Toimitustapa"},
    {118, 8, &MandatorySalesDeliveryTerms, "CBMyyntiEhto", "Toimitusehto"},
    {118, 16, &MandatorySalesDeliveryCosts, "CBMyyntiKulut", "Toimituskulut"},
    {119, 1, &MandatoryProductName, "CBTuoteNimi", "Tuotenimi"},
    {119, 2, &MandatoryProductUnit, "CBTuoteYks", "Yksikkö"},
    {119, 4, &MandatoryProductAlarmLimit, "CBTuoteHaly", "Hälytysraja"},
    {119, 8, &MandatoryProductPrice1, "CBTuoteHinta1", "Hinta 1"},
    {119, 16, &MandatoryProductShelf, "CBTuoteHylly", "Hyllypaikka"},
    {119, 32, &MandatoryProductWeight, "CBTuotePaino", "Paino"},
    {119, 64, &MandatoryProductVolume, "CBTuoteTilavuus", "Tilavuus"},
    {120, 1, &MandatoryCustomerName, "CBAsiakasNimi", "Asiakasnimi"},
    {120, 2, &MandatoryCustomerStreet, "CBAsiakasLahiosoite", "Laskutus lähiosoite"},
    {120, 4, &MandatoryCustomerPostal, "CBAsiakasPostiosoite", "Laskutus postiosoite"},
    {120, 8, &MandatoryCustomerPhone, "CBAsiakasPuhelin", "Puhelin"},
    {120, 16, &MandatoryCustomerPaymentTerms, "CBAsiakasMaksuehto", "Maksuehto"},
    {120, 32, &MandatoryCustomerCreditLimit, "CBAsiakasLuotto", "Luottoraja"},
    {120, 64, &MandatoryCustomerBusinessId, "CBAsiakasYtunnus", "Asiakkaan Y-tunnnus"},
    {120, 128, &MandatoryCustomerContact, "CBAsiakasHenkilo", "Yhteyshenkilö"},
    {121, 1, &MandatorySellerSurname, "CBMyyjaSukunimi", "Sukunimi"},
    {121, 2, &MandatorySellerFirstNames, "CBMyyjaEtunimet", "Etunimet"},
    {121, 4, &MandatorySellerPhone, "CBMyyjaPuhelin", "Puhelin"},
    {121, 8, &MandatorySellerCommission, "CBMyyjaProvisio", "Provisioprosentti"},
};

// The range must cover the keys used in the table. A flag with a key outside it would load as off,
// because its row is never read.
constexpr int32_t kFirstKey = 118;
constexpr int32_t kLastKey = 121;

}  // namespace

std::span<const MandatoryField> MandatoryFields() {
    // The span refers to a static array, so it stays valid for the whole run.
    return kMandatoryFields;
}

void CBUS3Setup::LoadMandatoryFields() {
    dao_->Open();
    std::map<int32_t, int32_t> stored;
    // Each row is read once, however many flags share it.
    for (int32_t key = kFirstKey; key <= kLastKey; ++key) stored[key] = dao_->GetInt(key);
    for (const MandatoryField& field : kMandatoryFields)
        *field.Setting = (stored[field.Key] & field.Bit) != 0;
}

int CBUS3Setup::SaveMandatoryFields() {
    // Bits that no switch owns are dropped.
    std::map<int32_t, int32_t> packed;
    // Starting from 0 gives each key an entry even when all its flags are off; without it the old
    // row would stay and the flags would come back on.
    for (int32_t key = kFirstKey; key <= kLastKey; ++key) packed[key] = 0;
    for (const MandatoryField& field : kMandatoryFields)
        if (*field.Setting) packed[field.Key] |= field.Bit;
    return SaveGroup([&](CDAO3Setup& dao) {
        setupgroup::Writes writes(dao);
        // The map is ordered, so the rows are written from 118 up to 121.
        for (const auto& [key, value] : packed) writes.Int(key, value);
        return writes.Then([&] { return WriteChangeStamp(); }).Result();
    });
}
