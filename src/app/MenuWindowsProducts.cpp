// The products area's menu windows.
#include <memory>

#include "app/MenuWindows.h"
#include "data/CKVL3Istunto.h"
#include "forms/AreaWindowKinds.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"
#include "products/ProductLookups.h"
#include "products/TLPxFrinventVal.h"
#include "products/TLPxToinventVal.h"
#include "products/TLPxTuotteet.h"
#include "products/TLPxVaraarvo.h"
#include "products/TReseptit.h"
#include "products/TUIE3ImportHinnasto.h"
#include "products/TUIL1Tuoteryhma.h"
#include "products/TUIP3Hinnoit.h"
#include "products/TUIP3Hintaset.h"
#include "settings/CodeTableWindows.h"

void RegisterProductsMenuWindows(MenuWindows& windows) {
    // The product windows other areas open.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kProductLookup,
        std::function([](ui::TForm* owner) -> ui::TForm* { return CreateTuotteetLookup(owner); }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kChosenProduct, std::function([](ui::TForm& list) -> std::unique_ptr<COB1Tuotteet> {
            auto* products = dynamic_cast<TLPxTuotteet*>(&list);
            return products != nullptr ? products->GetSelectedProduct() : nullptr;
        }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kProductGroupLookup,
        std::function([](ui::TForm* owner, TKVL1Database* module) -> ui::TForm* {
            return CreateTuoteryhmaLookup(owner, module);
        }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kChosenProductGroup,
        std::function([](ui::TForm& list) -> std::unique_ptr<COB1Tuoteryhma> {
            auto* groups = dynamic_cast<TUIL1Tuoteryhma*>(&list);
            return groups != nullptr ? groups->GetSelectedGroup() : nullptr;
        }));
    // "&Tuotteet": the product list on the menus' database module.
    windows.Register("MenuVTuotteet", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TLPxTuotteet>(owner, TKVL1Istunto::MenuDatabase());
    });
    // "&Reseptit": the recipes on the menus' database module, their list read at once.
    windows.Register("MenuVReseptit", [](ui::TForm* owner) -> ui::TForm* {
        std::unique_ptr<TReseptitBase> recipes(
            ui::CreateForm<TReseptitBase>(owner, TKVL1Istunto::MenuDatabase()));
        recipes->Reopen();
        return recipes.release();
    });
    // "&Hinnoittelu" and "&Arvojen asetus": the group tools' dialogs, modeless.
    windows.Register("MenuVHinnoit",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIP3Hinnoit>(owner); });
    windows.Register("MenuVArvasetus",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIP3Hintaset>(owner); });
    // "Tuotteet &Excel taulusta": the price-list import.
    windows.Register("MenuVExcel", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TUIE3ImportHinnasto>(owner);
    });
    // "Varastoarvo": computed at every click, from an empty list; a cancelled
    // computation frees the window without a message.
    windows.Register("MenuVVaraarvo", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TLPxVaraarvo>(owner, TKVL1Istunto::MenuDatabase());
    });
    windows.RegisterShown("MenuVVaraarvo", [](ui::TForm& window, bool) {
        auto* list = dynamic_cast<TLPxVaraarvo*>(&window);
        return list == nullptr || !list->Compute();
    });
    // "Inventariolistat": the counting lists, one stock group per run.
    windows.Register("MenuVInvlist", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TLPxToinventVal>(owner, TKVL1Istunto::MenuDatabase());
    });
    // "Inventoitu": the counts of one stock group entered and put into stock.
    windows.Register("MenuVInvtulos", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TLPxFrinventVal>(owner, TKVL1Istunto::MenuDatabase());
    });
    // "&Kierrätysmaksut": the recycling-fee list, not a lookup, sorted as last chosen.
    windows.Register("MenuVKiermaksu", [](ui::TForm* owner) -> ui::TForm* {
        std::unique_ptr<TUIL4Kiermaksu> list(ui::CreateForm<TUIL4Kiermaksu>(owner, uint8_t(0)));
        list->ApplySortOrder();
        return list.release();
    });
}
