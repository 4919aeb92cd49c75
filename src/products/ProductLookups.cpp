/*
 * Builds the pick list through two callbacks given to MakeLookup: one creates the form on the
 * chosen database, the other switches it to pick mode.
 */
#include "products/ProductLookups.h"

#include "data/CKVL3Istunto.h"
#include "forms/Ckvl3formfactory.h"
#include "paradox/TKVL1Istunto.h"

TLPxTuotteet* CreateTuotteetLookup(ui::TForm* owner, TKVL1Database* module) {
    TKVL1Database* database = module != nullptr ? module : TKVL1Istunto::LookupDatabase();
    return Ckvl3formfactory::MakeLookup<TLPxTuotteet>(
        [&] { return std::unique_ptr<TLPxTuotteet>(ui::CreateForm<TLPxTuotteet>(owner, database)); },
        [](TLPxTuotteet& list) { list.SetPickMode(true, Ckvl3formfactory::kTuotteetLookup, true); });
}
