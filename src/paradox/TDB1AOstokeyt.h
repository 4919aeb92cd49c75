// The purchase phase tables: one table per purchase order state (ODOTATOI,
// OSJALKTO, OSTOLASK, OSTOKAST, OSTOVELK, OSTOMAKS), all of one layout, one
// short row per order under the key OstotilaID;Tilapaiva;Lista. The frame is
// told its table when it is built; the view adds columns looked up in the
// order header and the order's own rows as a detail table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TKVL1AFRTable.h"
#include "platform/vcl/TDataSource.h"

// State codes of the purchase order header's Tila.
inline constexpr int kPurchaseAwaitingDelivery = 10;  // ODOTATOI
inline constexpr int kPurchaseBackorder = 20;         // OSJALKTO
inline constexpr int kPurchaseAwaitingInvoice = 40;   // OSTOLASK
inline constexpr int kPurchaseProcessed = 100;        // OSTOKAST
inline constexpr int kPurchasePayable = 200;          // OSTOVELK
inline constexpr int kPurchasePaid = 210;             // OSTOMAKS
// The table of a state code; empty for an unknown code.
std::string PurchasePhaseTable(int state);

class COB1Ostokeyt : public DA3QuorvObj {
  public:
    COB1Ostokeyt() { Clear(); }
    explicit COB1Ostokeyt(const COB1Ostokeyt* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t OstotilaID = 0;
    int32_t Tilapaiva = 0;
    int32_t Lista = 0;
    int32_t Lahete = 0;
    std::string Lasku;
    int32_t ToimittajaID = 0;
    int32_t ToimitusID = 0;
    std::string Toimittaja;
    std::string Toimitus;
    int32_t Laskupaiva = 0;
    double Laskusumma = 0;
    int16_t Laskulaji = 0;
    int16_t Laskutyyppi = 0;
    int32_t Toimittajanum = 0;
    int32_t Toimitusnum = 0;
    std::string Pankkiviite;
    int32_t Sisainenlasku = 0;
    int16_t Toiminta = 0;
};

class TKVL1Database;
namespace ui {
class TForm;
}

class TDB1AOstokeyt : public TKVL1AFRTable {
  public:
    // The layout's own table, Ostovelk.
    explicit TDB1AOstokeyt(TKVL1Database* module = nullptr);
    // The named phase table on the module; open opens it now.
    TDB1AOstokeyt(TKVL1Database* module, bool open, const std::string& tableName);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Ostokeyt; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

    // Positions on the row of the object's key; false leaves the table where it was.
    bool LocateObject(const COB1Ostokeyt& row);
    bool HasFlag200();

  protected:
    TDB1AOstokeyt(int) {}
    void DefineTable() override;
};

// A phase table for the purchase lists: the header's order number, supplier and
// delivery departments, order total, currency and cash-discount date looked up
// by Lista, the days from today to the phase date (Eropaiva), and the rows of
// the current order in TBLOstorivi with their included VAT percent (Alvpros).
class TDV1AOstokeyt : public TDB1AOstokeyt {
  public:
    explicit TDV1AOstokeyt(TKVL1Database* module = nullptr, ui::TForm* owner = nullptr);
    ~TDV1AOstokeyt() override;

    void InitNames(bool useAlias) override;
    void SetSession(TKVL1Database* module);
    // The headers, the phase table, then the rows.
    void Open();
    void SortByDate() { SetIndexName("idxTilapaiva"); }
    void SortBySupplier() { SetIndexName("idxToimittaja"); }

    // Lists that want to hear of every move of the cursor set it.
    bool NotifyOnScroll = false;
    legacydb::TTable* TBLOstotila = nullptr;
    legacydb::TTable* TBLOstorivi = nullptr;
    std::unique_ptr<vcl::TDataSource> DSMaster;
    std::unique_ptr<vcl::TDataSource> DSOstorivi;

  private:
    void BuildFields();
    void KVLTableCalcFields(vcl::TDataSet* dataSet);
    void KVLTableAfterScroll(vcl::TDataSet* dataSet);

    // The header and row tables are those of frames of their own, for their definitions.
    std::unique_ptr<TDB1AOstotila> headers_;
    std::unique_ptr<TDB1AOstorivi> rows_;
    ui::TForm* owner_ = nullptr;
};
