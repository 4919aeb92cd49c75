// The recipe table's data access object: a recipe's own cost from its
// components' cost prices, the own cost of every recipe recomputed and stored,
// and the own costs copied into the recipe products' cost prices.
//
// Results 0 done, 1 not done; nothing here shows a message (a row locked
// elsewhere shows the frame's). RESEPTIT has no transaction: a recomputation
// stopped by a locked recipe leaves the recipes before it updated.
#pragma once

#include <string>

#include "paradox/CKVL1Dao.h"
#include "paradox/TDB1AReseptit.h"

class CDAO1Tuotteet;

class CDAO1Reseptit : public CKVL1Dao {
  public:
    // Works on the recipe list's frame, which it never deletes.
    explicit CDAO1Reseptit(TDB1AReseptit* frame) : CKVL1Dao(frame) {}

    DA3QuorvObj* NewObject() override { return new COB1Reseptit; }
    TKVL1AFRTable* CreateTableFrame(TKVL1Database* module) override;
    std::string SearchField() override { return "TUOTENUMERO"; }

    // Omakustannushinta := the sum of each component's cost price x its quantity
    // (a missing product costs 0). 1 when the last component row could not be
    // read; the object then keeps its cost.
    static int ComponentCost(COB1Reseptit* recipe, TDB1AResetuot* components, CDAO1Tuotteet* products);
    int RecipeCost(COB1Reseptit* recipe);
    // Every recipe's own cost computed and stored; 1 also when there are none.
    int RecalcAllCosts();
    // Every recipe product's average and purchase price := its own cost. An
    // engine error writing a product passes on to the caller.
    int CopyCostsToProducts();
};
