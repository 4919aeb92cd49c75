// The product table's data access object: every change of a product's stock
// figures goes through it (reservations, withdrawals, goods on order, arrivals
// with the weighted average price, additions), besides reading and saving a
// whole product. A recipe product is stocked partly as itself and partly as its
// components (one level deep).
//
// Stock operations answer 0 for done and 1 for not done (product missing, a
// row locked elsewhere, an engine error); the locked-record message has been
// shown by the frame. Each changed row is read after its lock is taken, so
// workstations changing one product add up. A recipe change locks the recipe
// row for its whole span and changes the recipe and its components in one
// transaction: a component row locked elsewhere undoes the whole change (1);
// a component product that no longer exists is left out, the change goes on,
// and the left-out ids are reported (error 19) and kept in SkippedComponents.
// A failure never leaves a row in edit state or locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paradox/CKVL1Dao.h"
#include "paradox/TDB1ATuotteet.h"

class COB1Ostorivi;
class TDB1AResetuot;

class CDAO1Tuotteet : public CKVL1Dao {
  public:
    CDAO1Tuotteet();
    explicit CDAO1Tuotteet(TDB1ATuotteet* frame);
    explicit CDAO1Tuotteet(TKVL1Database* module);
    ~CDAO1Tuotteet() override;

    DA3QuorvObj* NewObject() override { return new COB1Tuotteet; }
    TKVL1AFRTable* CreateTableFrame(TKVL1Database* module) override;
    std::string SearchField() override { return "TUOTENIMI"; }
    COB1Tuotteet* Product() { return static_cast<COB1Tuotteet*>(Object()); }
    TDB1ATuotteet* Frame() { return static_cast<TDB1ATuotteet*>(Table()); }

    // Reserved += quantity (never below 0); *cost := the unit cost.
    int AddReserved(int productId, double* cost, double quantity);
    // In stock -= quantity (may go negative), stock value recomputed; *cost := the unit cost.
    int TakeFromStock(int productId, double* cost, double quantity);
    // An arrival of a purchase row; mode 0 (arrival list) also lowers the quantity on order.
    int ReceiveGoods(const COB1Ostorivi* row, char mode, double rate);
    int AddOnOrder(int productId, double quantity);
    int AddToStock(int productId, double quantity);
    // Mode 0 reserve, 1 take: the recipe's own free stock first, the rest on its components.
    int RecipeStockChange(int productId, int mode, double quantity);
    // Each component's reserved (mode 0) or in-stock (mode 1) quantity changes by
    // quantity x its quantity in the recipe.
    int ExplodeToComponents(int recipeId, int mode, double quantity);
    // Lock true: Edit first. The object takes the row's quantities.
    int ReadQuantities(COB1Tuotteet* product, bool lock);
    // The row takes the object's quantities (reserved never below 0) and posts.
    int WriteQuantities(COB1Tuotteet* product, bool lock);
    // which 0: average and purchase price, 1 average only, 2 purchase only. Always 0;
    // an engine error passes to the caller.
    int SetCostPrices(int productId, int which, double price);

    static double CalcStockValue(double ostohinta, double keskihinta, double quantity);
    // Purchase price, or the average price when that is zero at two decimals; 0 when missing.
    double PurchasePrice(int productId);
    COB1Tuotteet* ReadNew();
    double StockQty();
    int DeliveryDays();
    std::string Barcode();
    // Exact lookup into the record object; lock mode 8 locks the row; message mode 7 reports a miss.
    int FindByIndex(const std::string& index, int lockMode, int messageMode);
    int FindByBarcode(const std::string& barcode, int messageMode);

    static COB1Tuotteet* ReadFromTable(legacydb::TTable* table);
    static int SetRecipeFlag(int productId, int16_t value);
    static int SetExtraFlag(int productId, uint16_t mask, bool set);
    static COB1Tuotteet* FindInGroup(const std::string& group, const std::string& index,
                                     TDB1ATuotteet* frame);
    static int LastProductId();

    // The component products the last recipe change left out because they no longer exist.
    const std::vector<int32_t>& SkippedComponents() const { return skipped_; }

  private:
    int ChangeStock(int productId, double* cost, double quantity, int mode);
    // The recipe row is locked and in edit state on the frame; writes it with the components.
    int ChangeRecipe(int productId, int mode, double quantity);
    void ChangeComponents(int recipeId, int mode, double quantity);
    TDB1ATuotteet& Components();
    TDB1AResetuot& RecipeRows();
    void ReportSkipped();

    // A second cursor on the same product table (same session), so the recipe
    // row keeps its lock while its components are changed.
    std::unique_ptr<TDB1ATuotteet> components_;
    std::unique_ptr<TDB1AResetuot> recipeRows_;
    std::vector<int32_t> skipped_;
};
