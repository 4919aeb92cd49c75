// The till's tables: KASSMYYN (one row per receipt), KASSRIVI (its product
// rows) and KASSVERO (its VAT per percentage), with the till's row arithmetic
// and VAT breakdown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DA3QuorvObj.h"
#include "data/TDB3Henkkunta.h"
#include "paradox/TKVL1AFRTable.h"

class COB1Kassrivi : public DA3QuorvObj {
  public:
    COB1Kassrivi() { Clear(); }
    explicit COB1Kassrivi(const COB1Kassrivi* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    // Quantity and multiplier 1, the rest 0 or empty.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;
    // Quantity x price less the discount, to 2 decimals; kept in Riviyht.
    double RowTotal();
    // The price less its discount, to the sales price decimals.
    double UnitNet() const;

    int32_t Kasslist = 0;
    int32_t Kassrivi = 0;
    int32_t TuoteID = 0;
    std::string Ryhma;
    std::string Tuotenumero;
    std::string Tuotenimi;
    std::string Lisakoodi;
    double Maara = 0;
    std::string Yksikko;
    double Hinta = 0;
    std::string Alennus;
    int32_t Kptili = 0;
    int16_t Alvkoodi = 0;
    double Alvpros = 0;
    double Kerroin = 0;
    double Ostohinta = 0;
    int32_t Viimmuutos = 0;
    bool Asiakashinta = false;  // the price came from the customer's prices
    double Riviyht = 0;         // the last RowTotal
};

class COB1Kassmyyn : public DA3QuorvObj {
  public:
    COB1Kassmyyn() { Clear(); }
    explicit COB1Kassmyyn(const COB1Kassmyyn* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;
    // As many VAT classes as the VAT code table has codes: one sale may use
    // every rate in force, and no rate is ever merged into another.
    static constexpr int kVatClasses = 10;
    // The entry of the arrays that holds the totals.
    static constexpr int kVatTotal = kVatClasses;

    // The VAT breakdown of the rows with a quantity: one class per rate (0 %
    // included) in the order the rates first occur, totals in kVatTotal. A rate
    // beyond kVatClasses raises an error naming it, so no VAT goes unreported.
    void CalcVat(std::vector<COB1Kassrivi*>& rows);

    int32_t Kasslist = 0;
    int32_t MyyjaID = 0;
    double Myyntiyht = 0;
    double Kateinen = 0;
    double Pankkikortti = 0;
    double Luottokortti = 0;
    double Saatukat = 0;
    double Myyntihetki = 0;
    int32_t Myynlist = 0;
    double Lounasseteli = 0;
    double Pyoristys = 0;  // the cash rounding, set by the till
    std::string Teksti;
    // Classes in use: 0 .. VatClassCount - 1 (a 0 % class has Alvluokka 0).
    int VatClassCount = 0;
    int16_t Alvluokka[kVatClasses + 1] = {};
    double Veroton[kVatClasses + 1] = {}, Vero[kVatClasses + 1] = {}, Verollinen[kVatClasses + 1] = {};
};

class COB1Kassvero : public DA3QuorvObj {
  public:
    COB1Kassvero() { Clear(); }
    explicit COB1Kassvero(const COB1Kassvero* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t Kasslist = 0;
    int16_t Alvpros = 0;
    double Alvsumma = 1.0;
};

// The text of a receipt with more VAT rates than its breakdown holds.
std::string TooManyVatRatesText(double percent);

class TKVL1Database;

class TDB1AKassmyyn : public TKVL1AFRTable {
  public:
    explicit TDB1AKassmyyn(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Kassmyyn; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

class TDB1AKassrivi : public TKVL1AFRTable {
  public:
    explicit TDB1AKassrivi(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Kassrivi; }
    void RecordToObject(DA3QuorvObj* object) override;
    // Stamps Viimmuutos with the current time.
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

class TDB1AKassvero : public TKVL1AFRTable {
  public:
    explicit TDB1AKassvero(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Kassvero; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

// The receipt list: every column as a field of its own, the amounts with two
// decimals, and the seller's TUNNUS looked up from the persons table as Myyja.
// Receipts are never deleted through it. Needs the session's QDB database.
class TDV1AKassmyyn : public TDB1AKassmyyn {
  public:
    explicit TDV1AKassmyyn(TKVL1Database* module = nullptr, bool open = false);
    ~TDV1AKassmyyn() override;
    // The receipts, then the persons table unless it is open.
    void Open();
    int DeleteCurrent() override { return 0; }

    std::unique_ptr<TDB3Henkkunta> DB3HenkkuntaKassmyyn;
};

// The rows of the printed receipt: every column as a field of its own and the
// calculated row total Riviyht, with the receipt's display formats.
class TDV1AKassrivi : public TDB1AKassrivi {
  public:
    explicit TDV1AKassrivi(TKVL1Database* module = nullptr, bool open = false);
};
