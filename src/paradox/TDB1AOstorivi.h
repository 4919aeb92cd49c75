// The rows of a purchase order: product rows in OSTORIVI (and in SAPEIHIN and
// TILATRIV of the same layout) with their arithmetic and the packed 154-byte
// row record of the arrival windows, and comment rows in OSKORIVI.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TKVL1AFRTable.h"

#pragma pack(push, 1)
struct OstoriviRecord {
    int32_t Ostolista;
    int16_t Ostorivi;
    int32_t TuoteID;
    int32_t Tilauspaiva;
    char Ryhma[5];
    char Tuotenumero[25];
    char Tuotenimi[37];
    double Maara;
    char Yksikko[5];
    double Hinta;
    char Alennus[6];
    int32_t Kptili;
    int32_t Kpalvtili;
    int16_t Alvkoodi;
    int16_t Sisalvpros;  // tenths, as stored
    int16_t Hyvalvpros;  // tenths, as stored
    double Kerroin;
    int32_t ToimID;
    int32_t Toimpaiva;
    double Luku1;
    double Luku2;
};
#pragma pack(pop)
static_assert(sizeof(OstoriviRecord) == 154, "the purchase row record is 154 bytes");

class COB1Ostorivi : public DA3QuorvObj {
  public:
    COB1Ostorivi() { Clear(); }
    explicit COB1Ostorivi(const COB1Ostorivi* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    // Everything 0, false or empty, except VAT code 1 and multiplier 1.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Net, VAT and gross of the row after its discount, and the net unit price.
    void CalcTotals();
    // The unit price without and with VAT.
    void CalcVatPrices();
    // The delivery week as YYWW; nothing without a delivery date.
    void WeekText();
    void FromComment(const COB1Kommrivi& comment);
    // A new comment object; the caller owns it.
    COB1Kommrivi* ToComment() const;

    int32_t Ostolista = 0;
    int16_t Ostorivi = 0;
    int32_t TuoteID = 0;
    int32_t Tilauspaiva = 0;
    std::string Ryhma;
    std::string Tuotenumero;
    std::string Tuotenimi;
    double Maara = 0;
    std::string Yksikko;
    double Hinta = 0;
    std::string Alennus;
    int32_t Kptili = 0;
    int32_t Kpalvtili = 0;
    int16_t Alvkoodi = 0;
    double Sisalvpros = 0;
    double Hyvalvpros = 0;
    double Kerroin = 0;
    int32_t ToimID = 0;
    int32_t Toimpaiva = 0;
    double Luku1 = 0;
    double Luku2 = 0;
    double Riviyht = 0, Rivialv = 0, Riviyhtalv = 0, Alehinta = 0;
    std::string Teksti;
    bool Kommenttirivi = false;
    std::string Toimviikko;
    double Maaramuutos = 0, Eialvhinta = 0, Hintaalv = 0;
};

class TKVL1Database;

class TDB1AOstorivi : public TKVL1AFRTable {
  public:
    explicit TDB1AOstorivi(TKVL1Database* module = nullptr, bool open = false);
    explicit TDB1AOstorivi(legacydb::TTable* table);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Ostorivi; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

    // editFlag 1 locks the row first. 0, or 1.
    int ReadRec(OstoriviRecord& record, int editFlag);
    // Mode 0 appends; others write the current row (in edit state); mode 3 does not post.
    int WriteRec(const OstoriviRecord& record, int mode);

  protected:
    // For the tables of the same layout: finished once they are whole.
    TDB1AOstorivi(int) {}
    void Finish(TKVL1Database* module, bool open, const std::string& tableName);
    void DefineTable() override;
};

// Arrivals still without a price.
class TDB1ASapeihin : public TDB1AOstorivi {
  public:
    explicit TDB1ASapeihin(TKVL1Database* module = nullptr, bool open = false);
    explicit TDB1ASapeihin(legacydb::TTable* table) : TDB1AOstorivi(table) {}
};

// The rows of the goods-arrival list.
class TDB1ATilatriv : public TDB1AOstorivi {
  public:
    explicit TDB1ATilatriv(TKVL1Database* module = nullptr, bool open = false);
    explicit TDB1ATilatriv(legacydb::TTable* table) : TDB1AOstorivi(table) {}
};

class TDB1AOstokomm : public TKVL1AFRTable {
  public:
    explicit TDB1AOstokomm(TKVL1Database* module = nullptr, bool open = false);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Kommrivi; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

// The purchase rows for display: every column as a field of its own, with the
// product widths and the quantity and purchase price formats.
class TDV1AOstorivi : public TDB1AOstorivi {
  public:
    explicit TDV1AOstorivi(TKVL1Database* module = nullptr, bool open = false);
};
