#include "products/ProductLookups.h"

#include "app/CKVL3Istunto.h"
#include "forms/Ckvl3formfactory.h"

TLPxTuotteet* CreateTuotteetLookup(ui::TForm* owner, TKVL1Database* module) {
    TKVL1Database* database = module != nullptr ? module : CKVL3Istunto::Current().LookupDatabase();
    return Ckvl3formfactory::MakeLookup<TLPxTuotteet>(
        [&] { return std::unique_ptr<TLPxTuotteet>(ui::CreateForm<TLPxTuotteet>(owner, database)); },
        [](TLPxTuotteet& list) { list.SetPickMode(true, Ckvl3formfactory::kTuotteetLookup, true); });
}
