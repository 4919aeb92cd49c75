// The offer business class: loads one offer with its rows, texts and related
// records, and writes it back in one transaction over TARJOUS, TARJOUSRIVI,
// TARJOUSKOMM, TARJOUSTEXT and, for a customer outside the register, its
// SIDOSNIMI name version and SIDOSHENK contact. Numbers, template copies and
// state moves of the offer lists go through here too.
//
// Results 0 success, non-zero failure. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/CKVL3Business.h"
#include "data/DO3Tarjous.h"

class COB1Tuotteet;
class DO3Alvkoodi;
class DO3Asiakas;
class DO3Henkkunta;
class DO3Maksehto;
class DO3Sidoshenk;
class DO3Toimehto;
class DO3Toimtapa;
class DO3Valuutta;
class TKVL3Database;
class TKVL3Table;

inline constexpr int32_t kTarjousTilaPohja = 10;
inline constexpr int32_t kTarjousTilaAvoin = 20;
inline constexpr int32_t kTarjousTilaKasitelty = 100;
inline constexpr int32_t kTarjousTilaPoistettu = 999;
inline constexpr int32_t kTarjousIdSeries = 17;
inline constexpr int32_t kTarjousNoSeries = 18;

inline constexpr const char* kTarjousnoMissingText =
    "Tarjoukselle ei saatu tarjousnumeroa.\nTarjousta ei taltioitu.";

class CBUS3Tarjous : public CKVL3Business {
  public:
    // On the given TDB3Tarjous or TDV3Tarjous module, which the caller keeps.
    explicit CBUS3Tarjous(TKVL3Table* table);
    ~CBUS3Tarjous() override;

    // The offer at the module's current row, locked for update until the
    // next save or CancelEdit; nothing stays locked when it fails.
    virtual int Load();
    // isNew: append the offer; else rewrite the loaded one.
    int Save(bool isNew) override;
    // TILA := the offer's own id.
    int Delete() override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
    // Ids for a new offer, name version and contact, taken before the save's transaction.
    virtual void PrepareIds();

    // Lets go of the row Load locked.
    void CancelEdit();

    int PrepareNew(int32_t existingId, int32_t state);
    void TakeOfferNumber();
    void MakeFromTemplate();
    int SetState(int32_t state, int32_t tarjousId);
    // Every listed offer or none.
    int SetStateMany(int32_t state, const std::vector<int32_t>& tarjousIds);

    void LoadCustomer(DO3Tarjous* offer);
    // The setters take the record over (null clears, the currency falls back
    // to the default one).
    void SetCustomer(std::unique_ptr<DO3Asiakas> customer);
    void SetKasittelija(std::unique_ptr<DO3Henkkunta> record);
    void SetMaksehto(std::unique_ptr<DO3Maksehto> record);
    void SetToimtapa(std::unique_ptr<DO3Toimtapa> record);
    void SetToimehto(std::unique_ptr<DO3Toimehto> record);
    void SetSidoshenk(std::unique_ptr<DO3Sidoshenk> record);
    void SetValuutta(std::unique_ptr<DO3Valuutta> record);
    void SetRowAlvkoodi(std::unique_ptr<DO3Alvkoodi> record);
    // Fills and prices the current row from the product at the price level
    // (99: the customer's price group); a product without its group changes nothing.
    void SetRowProduct(const COB1Tuotteet& product, int priceLevel);

    DO3Tarjous* Offer();

    // Set by the product pricing: false when the row already held that product.
    bool ProductChanged = false;

    // Test hook: the save fails at its text write.
    static void FailTextWriteForTest(bool fail);

  private:
    int WriteNameVersion(TKVL3Database* database);
    int WriteContact(TKVL3Database* database);
    int WriteTexts(TKVL3Database* database);
    int WriteHeader(bool isNew);
    int ChangeState(int32_t state, int32_t tarjousId);

    int32_t pendingNameVersionId_ = 0;
    int32_t pendingContactId_ = 0;
    // Ids given to new rows of this save, taken back when it fails.
    bool nameVersionAppended_ = false;
    bool contactAppended_ = false;
};
