// The rows of a sales order: product rows (MYYNRIVI) with their arithmetic,
// comment rows (KOMMRIVI, also the purchase comments' record) and the
// waybill number of an order (MYYNRAHTI), all keyed by the order's list number.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TKVL1AFRTable.h"

class DO3Tilausrivi;

class COB1Myynrivi : public DA3QuorvObj {
  public:
    COB1Myynrivi() { Clear(); }
    explicit COB1Myynrivi(const COB1Myynrivi* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    // Stored members 0 or empty, VAT code 1 and multiplier 1; computed ones stay.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // (price - discount) x quantity, to 4 decimals.
    double RowTotal() const;
    // Net of VAT times the multiplier less the purchase cost, signed by the quantity.
    double Margin() const;
    // Fills the computed members, converted from markkas.
    void CalcNet();
    // The stored members from an offer or order line; the row's product group,
    // account and VAT code objects are made empty on it when missing. The ids
    // become 0, so the row gets new ones when written. Null: nothing happens.
    void AssignFromOfferRow(DO3Tilausrivi* row);

    int32_t Lista = 0;
    int16_t Rivi = 0;
    int32_t Tuoteindex = 0;
    int32_t Paiva = 0;
    std::string Ryhma;
    std::string Tuotenumero;
    std::string Tuotenimi;
    double Maara = 0;
    std::string Yksikko;
    double Hinta = 0;
    std::string Alennus;
    double Ostohinta = 0;
    int32_t Kptili = 0;
    int16_t Alvkoodi = 0;
    int16_t Sisalvpros = 0;
    int16_t Maksalvpros = 0;
    double Kerroin = 0;
    double Kiermaksu = 0;
    int32_t MyynriviID = 0;
    int32_t MyynriviIDOrg = 0;
    // Computed by CalcNet, not stored.
    double Nettohinta = 0, Alehinta = 0, Riviyhteialv = 0, Rivialv = 0, Riviyhtalv = 0, Kate = 0,
           Katepros = 0;
};

class COB1Kommrivi : public DA3QuorvObj {
  public:
    COB1Kommrivi() { Clear(); }
    explicit COB1Kommrivi(const COB1Kommrivi* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t Lista = 0;
    int16_t Rivi = 0;
    std::string Teksti;
};

class TKVL1Database;

class TDB1AMyynrivi : public TKVL1AFRTable {
  public:
    explicit TDB1AMyynrivi(TKVL1Database* module = nullptr, bool open = false);
    explicit TDB1AMyynrivi(legacydb::TTable* table);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Myynrivi; }
    void RecordToObject(DA3QuorvObj* object) override;
    // A row without an id takes one from the record-id sequence (and keeps it);
    // when no id can be taken the write fails rather than store id 0.
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

class TDB1AMyynkomm : public TKVL1AFRTable {
  public:
    explicit TDB1AMyynkomm(TKVL1Database* module = nullptr, bool open = false);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Kommrivi; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

class TDB1AMyynrahti : public TKVL1AFRTable {
  public:
    explicit TDB1AMyynrahti(TKVL1Database* module = nullptr, bool open = false);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return nullptr; }
    void RecordToObject(DA3QuorvObj*) override {}
    void ObjectToRecord(DA3QuorvObj*) override {}

    // The current row's waybill number: 0, or 1.
    int GetWaybill(int& waybill);
    // Appends the order's waybill number: 0, or 1 with no row left behind.
    int AddWaybill(int list, int waybill);

  protected:
    void DefineTable() override;
};

// The text of a row id that could not be taken.
inline constexpr const char* kRowIdMissingText = "Rivin tunnistetta ei saatu varattua !!!";
// A new record id from the company database's sequence; raises when none.
int32_t TakeRowId();
// count new record ids taken as one block (one committed step, however many):
// the first of them, the others following it. Raises when none were taken.
int32_t TakeRowIds(int32_t count);
