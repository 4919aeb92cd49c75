// The recipe tables: RESEPTIT (one row per recipe product) and RESETUOT (one
// row per component and the quantity one recipe product takes), with the list
// views that join them with the product table for display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TKVL1AFRTable.h"
#include "platform/legacydb/TQuery.h"

class COB1Reseptit : public DA3QuorvObj {
  public:
    COB1Reseptit() { Clear(); }
    explicit COB1Reseptit(const COB1Reseptit* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t TuoteID = 0;
    double Omakustannushinta = 0, Katepros = 0, Hintaeialv = 0;
    int16_t Restoim = 0;
    int32_t Viimmuutos = 0;
    // Filled by the list view from the product.
    std::string Ryhmaindex, Tuotenumero, Tuotenimi;
};

class COB1Resetuot : public DA3QuorvObj {
  public:
    COB1Resetuot() { Clear(); }
    explicit COB1Resetuot(const COB1Resetuot* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t ReseptiID = 0, TuoteID = 0;
    double Maara = 0, Hintaeialv = 0;
    int16_t Kaythinta = 0;
    std::string Ryhmaindex, Tuotenumero, Tuotenimi;
};

class TKVL1Database;
namespace ui {
class TForm;
}

class TDB1AReseptit : public TKVL1AFRTable {
  public:
    explicit TDB1AReseptit(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Reseptit; }
    void RecordToObject(DA3QuorvObj* object) override;
    // Hintaeialv is stored whole (truncated); Viimmuutos is stamped.
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

class TDB1AResetuot : public TKVL1AFRTable {
  public:
    explicit TDB1AResetuot(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Resetuot; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

// The recipe list: recipes joined with their products in product-number order.
// Every move of its cursor is told to the owning window with kMsgRecordChanged,
// unless the list's controls are disabled.
class TDV1AReseptit : public TDB1AReseptit {
  public:
    explicit TDV1AReseptit(TKVL1Database* module = nullptr, ui::TForm* owner = nullptr);
    ~TDV1AReseptit() override;
    void SetSession(TKVL1Database* module);
    int Requery();
    // Mode 2 reads without a lock. 0, 1 when the row is missing, else the read's result.
    int ReadSelected(COB1Reseptit* recipe, int mode);
    int AddRecipe(COB1Reseptit* recipe);
    int UpdateRecipe(COB1Reseptit* recipe);
    // Deletes the recipe under the list's cursor.
    int DeleteRecipe(COB1Reseptit* recipe);
    // Mode 5 also matches a beginning.
    bool LocateInSelect(const std::string& field, const std::string& text, int mode);

    std::unique_ptr<legacydb::TQuery> KVLSelect;

  private:
    void KVLSelectAfterScroll(vcl::TDataSet* dataSet);
    ui::TForm* owner_ = nullptr;
};

// The components of one recipe joined with their products.
class TDV1AResetuot : public TDB1AResetuot {
  public:
    explicit TDV1AResetuot(TKVL1Database* module = nullptr);
    ~TDV1AResetuot() override;
    void SetSession(TKVL1Database* module);
    int Requery(const COB1Reseptit* recipe);
    int ReadSelected(COB1Resetuot* component, int mode);
    int AddComponent(COB1Resetuot* component, const COB1Reseptit* recipe);
    int UpdateComponent(COB1Resetuot* component, const COB1Reseptit* recipe);
    int DeleteComponent(COB1Resetuot* component, const COB1Reseptit* recipe);
    bool LocateInSelect(const std::string& field, const std::string& text, int mode);

    std::unique_ptr<legacydb::TQuery> KVLSelect;
};
