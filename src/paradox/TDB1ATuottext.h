// Two side tables of the product table: TUOTTEXT, numbered text lines of a
// product for sales documents (kind 1) and purchase orders (kind 2), and
// TUOTTOIM, the suppliers of a product with their own number, name, price and
// factor, primary or backup. Their keys have several fields, so the frame's
// one-field FindKey does not serve them; LocateKey does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvObj.h"
#include "data/TDB3Sidosdet.h"
#include "paradox/TKVL1AFRTable.h"

class COB1Tuottext : public DA3QuorvObj {
  public:
    COB1Tuottext() { Clear(); }
    explicit COB1Tuottext(const COB1Tuottext* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    // A new line is line 1.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t TuoteID = 0;
    int16_t LajiID = 0;  // 1 sales-order text, 2 purchase-order text
    int16_t RiviID = 1;
    std::string Teksti;
};

class COB1Tuottoim : public DA3QuorvObj {
  public:
    COB1Tuottoim() { Clear(); }
    explicit COB1Tuottoim(const COB1Tuottoim* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    // Copies the supplier's name and department too.
    void Assign(const DA3QuorvObj* source) override;

    int32_t TuoteID = 0, ToimittajaID = 0;
    std::string Tuotenumero, Tuotenimi;
    double Hinta = 0, Kerroin = 0;
    int16_t Sija = 0;  // 0 primary, 1 backup supplier
    // Filled by the supplier editor from the party; not stored.
    std::string Toimittaja, Osasto;
};

class TKVL1Database;

class TDB1ATuottext : public TKVL1AFRTable {
  public:
    explicit TDB1ATuottext(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Tuottext; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

// The supplier table. Both this frame and the supplier list make the table with
// the product number and name widths of the settings, so either may create it.
class TDB1ATuottoim : public TKVL1AFRTable {
  public:
    explicit TDB1ATuottoim(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Tuottoim; }
    // The supplier's name and department are neither read nor written.
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

// The supplier list: every column as a field of its own, prices shown with
// the purchase price decimals and factors with five, and the supplier's name
// Toimittaja and department Osasto looked up in the party details of the
// session's QDB database.
class TDV1ATuottoim : public TDB1ATuottoim {
  public:
    explicit TDV1ATuottoim(TKVL1Database* module = nullptr, bool open = false);
    ~TDV1ATuottoim() override;
    // The suppliers, then the party details unless they are open.
    void Open();

    std::unique_ptr<TDB3Sidosdet> DB3SidosdetTuottoim;
};
