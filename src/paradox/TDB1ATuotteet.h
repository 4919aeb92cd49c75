// The product table TUOTTEET: a product's identity, six price levels with
// their codes, stock quantities, purchase pricing and flags, with the values
// computed from them (stock value, free quantity, level prices with and
// without VAT). TUOTESHOP is declared beside it.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TKVL1AFRTable.h"

class DO3Tilaustuote;

class COB1Tuotteet : public DA3QuorvObj {
  public:
    COB1Tuotteet() { Clear(); }
    explicit COB1Tuotteet(const COB1Tuotteet* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    // Stored members only; the level prices stay.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Average (or purchase) price x stock, never below 0, to the purchase decimals.
    double StockValue() const;
    // Stock (+ on order when counted) less reserved and the alarm limit, to 2 decimals.
    double FreeQty() const;
    void RecalcPrices(std::string& discountText, double vatPercent, double inclusionPercent, double factor);
    // The level's prices without and with VAT; level 0 is "Hinta 1".
    void PriceLevel(int level, std::string& discountText, double vatPercent, double inclusionPercent,
                    double factor);
    // A discount level's percentage as "%5.2f"; empty for other levels and level 0.
    std::string PriceLevelText(int level) const;
    // A code that begins with none of " ", "-", "+" is emptied.
    static void CheckPriceCode(std::string& code);
    void SetPriceCode(int level, const std::string& text) { Koodi[level] = text; }

    int32_t TuoteID = 0;
    std::string Tuoteindex;
    std::string Ryhmaindex;
    std::string Tuotenumero;
    std::string Tuotenimi;
    std::string Viivakoodi;
    std::string Yksikko;
    std::string Hyllypaikka;
    double Pyoristys = 0;
    double Varastossa = 0;
    double Halytysraja = 0;
    double Keskihinta = 0;
    double Ostohinta = 0;
    double Tilattuna = 0;
    double Tilausera = 0;
    int16_t Toimitusaikapv = 0;
    double Tehdashinta = 0;
    double Tehdasalennus = 0;
    double Hintakerroin = 0;
    double Valuuttakurssi = 0;
    double Tullipros = 0;
    double Tuonnintasauspros = 0;
    double Kulupros = 0;
    double Katepros = 0;
    double Yksikkopainokg = 0;
    double YksikkotilDM3 = 0;
    int32_t Kollissakpl = 0;
    double Kollipainokg = 0;
    int16_t Resepti = 0;
    int16_t Reseptitoim = 0;
    int16_t Inventaario = 0;
    int16_t ABCluokka = 0;
    std::string Tullinimike;
    std::string Valuuttakoodi;

    double Hinta[6] = {};

    std::string Koodi[6];
    double Raja[5] = {};
    double Varattu = 0;
    int32_t Viimmuutos = 0;
    // Lisakentta: bits 0-3 and the recycling fee code in the high byte.
    bool Myyntiteksti = false, Ostoteksti = false, Toimittajia = false, Lippu8 = false;
    int16_t Kiermaksutunnus = 0;
    // Computed by PriceLevel, not stored.
    double Verotonhinta[6] = {};
    double Verollinenhinta[6] = {};
};

// Id, sort key, number, name, barcode and unit of a register product into a document row's
// product, its fifth text emptied and its group code set.
void AssignFromProduct(DO3Tilaustuote& row, const COB1Tuotteet& product);

class TKVL1Database;

class TDB1ATuotteet : public TKVL1AFRTable {
  public:
    explicit TDB1ATuotteet(TKVL1Database* module = nullptr, bool open = false);
    explicit TDB1ATuotteet(legacydb::TTable* table);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Tuotteet; }
    void RecordToObject(DA3QuorvObj* object) override;
    // A product without an id takes one from the record-id sequence (the
    // object keeps it); reserved stock below 0 is stored as 0; the stock value
    // and the time stamp are written.
    void ObjectToRecord(DA3QuorvObj* object) override;
    // As ObjectToRecord for the record that before was read from: the fields
    // whose values the product no longer has are written, the reserved stock,
    // stock value, flags and time stamp as ObjectToRecord writes them. Then
    // posts; 0 when written, 1 when not.
    int UpdateChangesFromObject(const COB1Tuotteet& before, COB1Tuotteet& product);

  protected:
    void DefineTable() override;

  private:
    // Every field from the product, or with before only those that differ
    // from it (the stock, flags and time stamp fields always).
    void WriteFields(COB1Tuotteet& product, const COB1Tuotteet* before);
};

// TUOTESHOP: declared with its layout; nothing reads or writes it.
class TDB1ATuoteshop : public TKVL1AFRTable {
  public:
    explicit TDB1ATuoteshop(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return nullptr; }
    void RecordToObject(DA3QuorvObj*) override {}
    void ObjectToRecord(DA3QuorvObj*) override {}

  protected:
    void DefineTable() override;
};
