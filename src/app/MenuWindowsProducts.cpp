// The products area's menu windows.
#include "app/CKVL3Istunto.h"
#include "app/MenuWindows.h"
#include "products/TLPxTuotteet.h"

void RegisterProductsMenuWindows(MenuWindows& windows) {
    // "&Tuotteet": the product list on the menus' database module.
    windows.Register("MenuVTuotteet", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TLPxTuotteet>(owner, CKVL3Istunto::Current().MenuDatabase());
    });
}
