#include "paradox/CDAO1Reseptit.h"

#include <memory>

#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TKVL1Database.h"

namespace {

constexpr int kBothCostPrices = 0;

}  // namespace

TKVL1AFRTable* CDAO1Reseptit::CreateTableFrame(TKVL1Database* module) {
    return new TDB1AReseptit(module, true);
}

int CDAO1Reseptit::ComponentCost(COB1Reseptit* recipe, TDB1AResetuot* components, CDAO1Tuotteet* products) {
    COB1Resetuot component;
    components->SetRangeInt(recipe->TuoteID);
    double sum = 0;
    int last = 0;
    try {
        for (components->KVLTable->First(); !components->KVLTable->Eof(); components->KVLTable->Next()) {
            last = components->ReadCurrent(&component);
            if (last != 0) continue;
            sum += products->PurchasePrice(component.TuoteID) * component.Maara;
        }
    } catch (...) {
        components->KVLTable->CancelRange();
        throw;
    }
    components->KVLTable->CancelRange();
    if (last != 0) return 1;
    recipe->Omakustannushinta = sum;
    return 0;
}

int CDAO1Reseptit::RecipeCost(COB1Reseptit* recipe) {
    TDB1AResetuot components(nullptr, true);
    CDAO1Tuotteet products;
    return ComponentCost(recipe, &components, &products);
}

int CDAO1Reseptit::RecalcAllCosts() {
    TKVL1AFRTable* recipes = Table();
    TDB1AResetuot components(nullptr, true);
    CDAO1Tuotteet products;
    COB1Reseptit recipe;
    int result = 1;
    for (recipes->KVLTable->First(); !recipes->KVLTable->Eof(); recipes->KVLTable->Next()) {
        result = recipes->EditAndRead(&recipe);
        if (result == 0) result = ComponentCost(&recipe, &components, &products);
        if (result == 0) result = recipes->UpdateFromObject(&recipe, false);
        if (result != 0) {
            try {
                if (recipes->KVLTable->State() == vcl::dsEdit) recipes->KVLTable->Cancel();
            } catch (...) {
            }
            break;
        }
    }
    recipes->KVLTable->First();
    return result;
}

int CDAO1Reseptit::CopyCostsToProducts() {
    TKVL1AFRTable* recipes = Table();
    CDAO1Tuotteet products;
    COB1Reseptit recipe;
    int result = 1;
    for (recipes->KVLTable->First(); !recipes->KVLTable->Eof(); recipes->KVLTable->Next()) {
        if (recipes->ReadCurrent(&recipe) != 0) continue;
        result = products.SetCostPrices(recipe.TuoteID, kBothCostPrices, recipe.Omakustannushinta);
    }
    recipes->KVLTable->First();
    return result;
}
