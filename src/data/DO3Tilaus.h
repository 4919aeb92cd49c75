// A sales document in memory (the base of the offer): header fields, terms,
// currency, texts, the rows in display order with a current row, and the VAT
// breakdown that CalcTotals rebuilds.
//
// The breakdown has ten slots: slot 0 holds the document's own rate, the
// others take the rows' other rates in the order the rows bring them. A rate
// that finds no slot is refused with an error, so no VAT goes unreported.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Sidoshenk.h"
#include "data/DO3Tilausrivi.h"
#include "data/DO3Tilaustext.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "data/DO3Valuutta.h"

// The text of a document with more VAT rates than its breakdown holds.
std::string TooManyDocumentVatRatesText(double percent);

class DO3Tilaus : public DA3QuorvDbObj {
  public:
    static constexpr int kVatSlots = 10;
    struct VatSlot {
        // The VAT percent x 10; -1: free.
        int16_t Key = -1;
        double Net = 0;
        double Vat = 0;
    };

    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;
    // The row factory.
    virtual std::unique_ptr<DO3Tilausrivi> CreateRow();

    // Rows; indexes are 0-based, row numbers 1-based.
    int RowCount() const { return int(Rows.size()); }
    DO3Tilausrivi* RowAt(int index) const;
    DO3Tilausrivi* CurrentRow() const { return RowAt(CurrentIndex); }
    void NextRow();
    void PrevRow();
    void FirstRow();
    void LastRow();
    void SetCurrentRow(int n);
    void GotoRow(int n);
    void InsertRow();
    void DeleteCurrentRow();
    // A product row without quantity becomes an empty comment row.
    void DeleteCurrentIfEmpty();

    // The text of type 1, made when missing.
    DO3Tilaustext* Text1();

    // Rows, totals and breakdown; with recompute 0 TARJOUSYHT stays as it is.
    // Raises vcl::Exception when the rows bring more rates than there are slots.
    void CalcTotals(uint8_t recompute);
    // "24.0% = 2.40" per listed slot: the VAT, or the net, of each rate.
    void VatAmountText(std::string& text) const;
    void VatBreakdownLine(std::string& text) const;
    const std::array<VatSlot, kVatSlots>& VatSlots() const { return vatSlots_; }

    int32_t TILAPAIVA = 0;
    std::string PROJEKTI;
    std::string KUSTPAIKKA;
    std::string KULJVAK;
    double ALVPROS = 0;
    double TOIMKULUT = 0;
    double ALVSUMMA = 0;
    double VEROTONSUMMA = 0;
    double TARJOUSYHT = 0;
    double VALKURSSI = 0;
    double VAIHTELURAJA = 0;
    double HYVITYSPROS = 0;
    int16_t MYYNTYYPPI = 0;
    // KASITTELIJAID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, SIDOSHENKID; null: none.
    std::unique_ptr<DO3Henkkunta> Kasittelija;
    std::unique_ptr<DO3Maksehto> Maksehto;
    std::unique_ptr<DO3Toimehto> Toimehto;
    std::unique_ptr<DO3Toimtapa> Toimtapa;
    std::unique_ptr<DO3Sidoshenk> Yhteyshenkilo;
    // VALUUTTAID; always present, the default currency after Clear.
    std::unique_ptr<DO3Valuutta> Valuutta;
    std::unique_ptr<DO3Tilaustext> Teksti1;
    std::vector<std::unique_ptr<DO3Tilausrivi>> Rows;
    int32_t CurrentIndex = 0;
    // Copied into each new row as its VAT code.
    std::unique_ptr<DO3Alvkoodi> DefaultRowVat;

  protected:
    // The text object of a type, made when missing, its type set when still 0.
    static DO3Tilaustext* TextOf(std::unique_ptr<DO3Tilaustext>& text, int16_t type);

  private:
    void ListSlots(std::string& text, bool net) const;

    std::array<VatSlot, kVatSlots> vatSlots_{};
};
