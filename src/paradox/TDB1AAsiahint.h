// Customer prices ASIAHINT: a unit price, discount, VAT code and currency agreed
// with one customer for one product, at most one per customer and product, in
// the customer directory. The list view joins one customer's prices with the
// product table of the stock directory; CDAO1Asiahint finds the agreed price.
//
// The customer is named by the party id of the customer register (SIDOSID);
// the list takes the customer record and uses its party id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvObj.h"
#include "data/DO3Asiakas.h"
#include "paradox/CKVL1Dao.h"
#include "paradox/TKVL1AFRTable.h"
#include "platform/legacydb/TQuery.h"

class COB1Asiahint : public DA3QuorvObj {
  public:
    COB1Asiahint() { Clear(); }
    explicit COB1Asiahint(const COB1Asiahint* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    // VAT code 1, euros at rate 1, the rest empty.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t AsiakasID = 0;
    int32_t TuoteID = 0;
    double Hinta = 0;
    double Alennus = 0;
    int16_t Alvkoodi = 1;
    std::string Valkoodi;
    double Valkurssi = 1.0;
    int32_t Viimmuutos = 0;
    // Filled by the list view from the product.
    std::string Ryhmaindex, Tuotenumero, Tuotenimi;
};

class TKVL1Database;

class TDB1AAsiahint : public TKVL1AFRTable {
  public:
    explicit TDB1AAsiahint(TKVL1Database* module = nullptr, bool open = false);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Asiahint; }
    void RecordToObject(DA3QuorvObj* object) override;
    // Viimmuutos is stamped with the current time, whatever the object holds.
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    TDB1AAsiahint(int) {}
    void DefineTable() override;
};

// One customer's prices with the product's group, number and name, in
// product-number order. A price whose product is gone does not show.
class TDV1AAsiahint : public TDB1AAsiahint {
  public:
    explicit TDV1AAsiahint(TKVL1Database* module = nullptr);
    ~TDV1AAsiahint() override;
    void SetSession(TKVL1Database* module);
    // 0; 1 with an error shown, and nothing run, when the stock alias setting is
    // not a valid alias name (letters, digits and '_'): it is part of the statement's text.
    int Requery(const DO3Asiakas& customer);
    // Mode 5 also matches a beginning.
    bool LocateInSelect(const std::string& field, const std::string& text, int mode);
    // The price under the list's cursor; mode 2 without a lock. 0, 1 when missing, else the read's result.
    int ReadSelected(COB1Asiahint* price, int mode);
    // A second price for the same product is refused as a key violation.
    int AddPrice(COB1Asiahint* price, const DO3Asiakas& customer);
    // The object's own key; a failed write cancels its edit, so the row is not left locked.
    int UpdatePrice(COB1Asiahint* price, const DO3Asiakas& customer);
    // Deletes the price under the list's cursor, not the object's.
    int DeletePrice(COB1Asiahint* price, const DO3Asiakas& customer);

    std::unique_ptr<legacydb::TQuery> KVLSelect;

  private:
    void Relist(const COB1Asiahint* price, const DO3Asiakas& customer);
};

class CDAO1Asiahint : public CKVL1Dao {
  public:
    // Makes and owns its frame on the module, opened.
    explicit CDAO1Asiahint(TKVL1Database* module);
    DA3QuorvObj* NewObject() override { return new COB1Asiahint; }
    TKVL1AFRTable* CreateTableFrame(TKVL1Database* module) override {
        return new TDB1AAsiahint(module, true);
    }
    std::string SearchField() override { return "TUOTENUMERO"; }

    // The customer's agreed price for the product, read without a lock; null
    // when there is none or the table cannot be read. The caller owns it.
    static COB1Asiahint* FindPrice(int32_t customerId, int32_t productId);
};
