// The sales phase tables: one table per phase (LAHELUPA, JALKTOIM, LASKLUPA,
// LASKUTUS, KAUSLASK, NAYTTEET, KASTELTY, MYYNSAAT, MAKSETUT), all of one
// layout, one short row per order under the key Index;Tilapaiva;Lista, and the
// packed 143-byte phase record the sales code reads and writes them through.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TKVL1AFRTable.h"

#pragma pack(push, 1)
struct MyynkeytRec {
    int32_t Index;
    int32_t Tilapaiva;
    int32_t Lista;
    int32_t Lahete;
    int32_t Lasku;
    int32_t LaskuasID;
    int32_t ToimasID;
    char Laskunimi[31];
    char Toimnimi[31];
    int32_t Laskupaiva;
    double Laskusumma;
    int16_t Laskulaji;
    int16_t Laskutyyppi;
    int32_t Laskuasnum;
    int32_t Toimasnum;
    int32_t MyyjaID;
    char Pankkiviite[21];
    int16_t Huomautuksia;
    int16_t Toiminta;
};
#pragma pack(pop)
static_assert(sizeof(MyynkeytRec) == 143, "the phase record is 143 bytes");

// Phase codes of the sales order header's Tila.
inline constexpr int kPhaseDeliveryApproval = 10;  // LAHELUPA
inline constexpr int kPhaseBackorder = 20;         // JALKTOIM
inline constexpr int kPhaseInvoiceApproval = 30;   // LASKLUPA
inline constexpr int kPhaseInvoicing = 40;         // LASKUTUS
inline constexpr int kPhasePeriodic = 50;          // KAUSLASK
inline constexpr int kPhaseSamples = 70;           // NAYTTEET
inline constexpr int kPhaseCashDone = 100;         // KASTELTY
inline constexpr int kPhaseReceivable = 200;       // MYYNSAAT
inline constexpr int kPhasePaid = 210;             // MAKSETUT
// The table of a phase code; empty for an unknown code.
std::string SalesPhaseTable(int phase);

class COB1Myynkeyt : public DA3QuorvObj {
  public:
    COB1Myynkeyt() { Clear(); }
    explicit COB1Myynkeyt(const COB1Myynkeyt* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t Index, Tilapaiva, Lista, Lahete, Lasku, LaskuasID, ToimasID;
    std::string Laskunimi, Toimnimi;
    int32_t Laskupaiva;
    double Laskusumma;
    int16_t Laskulaji, Laskutyyppi;
    int32_t Laskuasnum, Toimasnum, MyyjaID;
    std::string Pankkiviite;
    int16_t Huomautuksia, Toiminta;
};

class TKVL1Database;

class TDB1AMyynkeyt : public TKVL1AFRTable {
  public:
    // A phase table by name on the module (null: the data module); open opens
    // it with the table's own Open, so a failure passes as the engine's error.
    TDB1AMyynkeyt(TKVL1Database* module, bool open, const std::string& tableName);
    explicit TDB1AMyynkeyt(legacydb::TTable* table);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Myynkeyt; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

    // Mode 1 locks the row first. 0, or 1.
    int ReadRec(MyynkeytRec* rec, int mode);
    // Mode 0 appends; others write the current row (in edit state); mode 3 does not post.
    int WriteRec(const MyynkeytRec* rec, int mode);
    bool HasFlag200();

  protected:
    // For subclasses: the frame is finished by Finish once they are whole.
    TDB1AMyynkeyt() = default;
    void Finish(TKVL1Database* module, bool open, const std::string& tableName);
    void DefineTable() override;
};

class TDB1AMyynsaat : public TDB1AMyynkeyt {
  public:
    TDB1AMyynsaat(TKVL1Database* module, bool open);

  protected:
    void DefineTable() override;
};

class TDB1AMyynmaks : public TDB1AMyynkeyt {
  public:
    TDB1AMyynmaks(TKVL1Database* module, bool open);

  protected:
    void DefineTable() override;
};
