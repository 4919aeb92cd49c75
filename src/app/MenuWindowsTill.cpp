// The till area's menu windows.
#include <memory>

#include "app/MenuWindows.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TKVL1Istunto.h"
#include "till/TUIE1Kassamyynti.h"
#include "till/TUIL1Kassamyynti.h"
#include "till/terminal/TUIE3Maksupaatemaksu.h"

// The lambdas run later, when a window is asked for, so registering creates no form. Flags such as
// Opened are set before the form is handed back.
void RegisterTillMenuWindows(MenuWindows& windows) {
    windows.Register("MenuRMaksupaatemaksu", [](ui::TForm* owner) -> ui::TForm* {
        auto* window = ui::CreateForm<TUIE3Maksupaatemaksu>(owner);
        window->Opened = 1;
        return window;
    });
    windows.Register("MenuMKassmyyn", [](ui::TForm* owner) -> ui::TForm* {
        auto* window = ui::CreateForm<TUIE1Kassamyynti>(owner);
        window->OpenedFromMenu = 1;
        return window;
    });
    // A window that was already there comes with created false, so the seller is not asked for
    // again; the answer is true in either case.
    windows.RegisterShown("MenuMKassmyyn", [](ui::TForm& window, bool created) {
        if (created && AutoAskSeller)
            if (auto* till = dynamic_cast<TUIE1Kassamyynti*>(&window)) till->SBMyyjaClick();
        return true;
    });
    windows.Register("MenuRKassmyynkuit", [](ui::TForm* owner) -> ui::TForm* {
        // The unique_ptr frees the list if OpenView throws; release hands it over only once the
        // view is open.
        std::unique_ptr<TUIL1Kassamyynti> list(
            ui::CreateForm<TUIL1Kassamyynti>(owner, TKVL1Istunto::MenuDatabase()));
        list->OpenView();
        return list.release();
    });
}
