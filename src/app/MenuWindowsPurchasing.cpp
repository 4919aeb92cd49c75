// The purchasing area's menu windows: the purchase-order editor, the purchase
// lists by state, the stock windows of purchasing, and the supplier's old
// purchase orders that the supplier register opens; and the purchase order
// editor that the order terminal's update fills.
#include <functional>

#include "app/MenuWindows.h"
#include "data/CKVL3Istunto.h"
#include "forms/AreaWindowKinds.h"
#include "paradox/TKVL1Istunto.h"
#include "parties/TUIL3Toimitta.h"
#include "platform/ui/TForm.h"
#include "purchasing/PurchaseTerminalOrderEntry.h"
#include "purchasing/TLPxSaaplist.h"
#include "purchasing/TOstokeytView.h"
#include "purchasing/TOstotilaEdit.h"

namespace {

// A list by state made for the main window, its view opened before the first show.
template <class List>
ui::TForm* OpenPurchaseStateList(ui::TForm* owner) {
    // The unique_ptr owns the window until the view is open, so an exception from Reopen frees it
    // instead of leaving a half-opened list behind; release then hands it to the caller as a plain
    // pointer.
    std::unique_ptr<List> list(ui::CreateForm<List>(owner, TKVL1Istunto::MenuDatabase()));
    list->Reopen();
    return list.release();
}

// Unlike OpenPurchaseStateList, this makes the window without a Reopen. The database module is
// asked for inside the factory, when the window is made, not at registration.
template <class Window>
void RegisterPurchaseStockWindow(MenuWindows& windows, const char* item) {
    windows.Register(item, [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<Window>(owner, TKVL1Istunto::MenuDatabase());
    });
}

// The window id picks the class. An id that is neither of the two leaves the pointer empty and
// gives nullptr, so the caller has to be ready for no window.
ui::TForm* CreateSupplierPurchaseList(ui::TForm* owner, int32_t windowId) {
    TKVL1Database* module = TKVL1Istunto::LookupDatabase();
    std::unique_ptr<TOstoToimittajanView> list;
    if (windowId == TOstoToimvelk::kWindowId)
        list.reset(ui::CreateForm<TOstoToimvelk>(owner, module));
    else if (windowId == TOstoToimmaks::kWindowId)
        list.reset(ui::CreateForm<TOstoToimmaks>(owner, module));
    if (!list) return nullptr;
    list->Reopen();
    return list.release();
}

}  // namespace

void RegisterPurchasingMenuWindows(MenuWindows& windows) {
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kPurchaseTerminalOrderEntry,
                                         std::function(NewPurchaseTerminalOrderEntry));
    windows.Register("MenuOUusiosto", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TOstotilaEditE>(owner, std::string("Uusi ostotilaus"), 0);
    });
    // The created flag is ignored, so the setting is made again whenever this step runs, and the
    // returned true keeps the window.
    windows.RegisterShown("MenuOUusiosto", [](ui::TForm& window, bool) {
        if (auto* editor = dynamic_cast<TOstotilaEditE*>(&window)) editor->AutoHandlerLookup = 1;
        return true;
    });
    // The reports area adds an "Lu&e tilauspääte" item to this list under the same item name, so
    // the two names have to stay alike.
    windows.Register("MenuOOdota", &OpenPurchaseStateList<TOstoOdotatoi>);
    windows.Register("MenuOJalktoim", &OpenPurchaseStateList<TOstoOsjalkto>);
    windows.Register("MenuOLasku", &OpenPurchaseStateList<TOstoOstolask>);
    windows.Register("MenuOKastelty", &OpenPurchaseStateList<TOstoOstokast>);
    // Written out instead of using OpenPurchaseStateList because ShowTotals has to follow Reopen.
    windows.Register("MenuSOstovelk", [](ui::TForm* owner) -> ui::TForm* {
        std::unique_ptr<TOstoOstovelk> list(
            ui::CreateForm<TOstoOstovelk>(owner, TKVL1Istunto::MenuDatabase()));
        list->Reopen();
        list->ShowTotals();
        return list.release();
    });
    windows.Register("MenuSOstomaks", &OpenPurchaseStateList<TOstoOstomaks>);

    // The cast goes to the common base TOstoToimittajanView, so one setter serves both windows
    // that CreateSupplierPurchaseList can make.
    RegisterSupplierPurchaseLists(
        {&CreateSupplierPurchaseList, [](ui::TForm& list, const DO3Toimitta& supplier) {
             if (auto* view = dynamic_cast<TOstoToimittajanView*>(&list)) view->SetSupplier(supplier);
         }});

    RegisterPurchaseStockWindow<TLPxTilalistVal>(windows, "MenuVTilalist");
    RegisterPurchaseStockWindow<TLPxSaaplist>(windows, "MenuVSaaplist");
    RegisterPurchaseStockWindow<TLPxSapeihin>(windows, "MenuVSapeihin");
}
