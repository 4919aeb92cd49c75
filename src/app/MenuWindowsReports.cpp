// The reports area's menu windows.
#include "app/MenuWindows.h"
#include "reports/windows/BackOrderReportWindow.h"
#include "reports/windows/TUIR3Asiakjalk.h"
#include "reports/windows/TUIR3Asiaklasku.h"
#include "reports/windows/TUIR3Asiakmyyn12.h"
#include "reports/windows/TUIR3Kassamyynti.h"
#include "reports/windows/TUIR3Kiermaksu.h"
#include "reports/windows/TUIR3Myyjalasku.h"
#include "reports/windows/TUIR3Myynlaskutus.h"
#include "reports/windows/TUIR3Myynmyynti.h"
#include "reports/windows/TUIR3Toimjalktoim.h"
#include "reports/windows/TUIR3Toimosto.h"
#include "reports/windows/TUIR3Toimtilkan.h"
#include "reports/windows/TUIR3Toimtuote.h"
// Free-form lists.
#include "reports/windows/TUIR3Asiakvapaa.h"
#include "reports/windows/TUIR3Myyjavapaa.h"
// Customer sales analysis.
#include "reports/windows/TUIR3Asiakparas.h"
#include "reports/windows/TUIR3Asiaktuote.h"
#include "reports/windows/TUIR3Myyjaasiakas.h"
#include "reports/windows/TUIR3Tuoteparas.h"
// Order stock.
#include "reports/windows/TUIR3Asiaktilkan.h"
#include "reports/windows/TUIR3Myyjaprov.h"
#include "reports/windows/TUIR3Myyjatilkan.h"
#include "reports/windows/TUIR3Myyntlktilaus.h"
#include "reports/windows/TUIR3Myyntlktuote.h"
// Sales-ledger printouts.
#include "reports/windows/TUIR3Myynlaskluet.h"
#include "reports/windows/TUIR3Myynsaatper.h"
#include "reports/windows/TUIR3Myynsuorluet.h"
// Twelve-month sales.
#include "reports/windows/TUIR3Asiakmyynti.h"
#include "reports/windows/TUIR3Myyjamyynti.h"
#include "reports/windows/TUIR3Myynvuosi.h"
#include "reports/windows/TUIR3Tuotemyynti.h"
// Purchase-ledger printouts.
#include "reports/windows/TUIR3Ostolaskluet.h"
#include "reports/windows/TUIR3Ostosuorluet.h"
#include "reports/windows/TUIR3Ostovelkper.h"
// Product reports.
#include "reports/windows/TUIR3Myyjatuote.h"
#include "reports/windows/TUIR3Tuoteasiakas.h"
#include "reports/windows/TUIR3Tuoteepakur.h"
#include "reports/windows/TUIR3Tuoteostohis.h"
#include "reports/windows/TUIR3Tuoteryhmyy.h"
#include "reports/windows/TUIR3Tuoteryhtilkan.h"
#include "reports/windows/TUIR3Tuoteryhtuo.h"
#include "reports/windows/TUIR3Tuotesarjano.h"
#include "reports/windows/TUIR3Tuotetilkan.h"
#include "reports/windows/TUIR3Tuotetilver.h"
#include "reports/windows/TUIR3Tuotevapaa.h"
// Payment behaviour and customer-group sales.
#include <memory>

#include "data/DO3Asiakas.h"
#include "parties/TUIL3Asiakas.h"
#include "reports/windows/TUIR3Asiakmakayt.h"
#include "reports/windows/TUIR3AsiakryhmaA.h"
#include "reports/windows/TUIR3AsiakryhmaR.h"
#include "reports/windows/TUIR3AsiakryhmaT.h"
// Open offers and order weights.
#include "reports/windows/TUIR3Myynpaino.h"
#include "reports/windows/TUIR3TarjousAvoimet.h"
#include "reports/windows/TUIR3Tilauspainot.h"
// The order terminal.
#include <QPointer>

#include "forms/AreaWindowKinds.h"
#include "forms/ListWindowBase.h"
#include "forms/TKVLFormdb.h"
#include "reports/windows/TUIR3Tilauspaate.h"

// Two registries are filled here: area windows are found by a key and called by other areas, menu
// windows are found by their menu item's name. FindShown sees only the steps registered before
// this call. The sales area registers its "MenuAAsiakas" step without looking for an earlier one,
// so it has to be registered before this function runs for its step to be part of the chain built
// below.
void RegisterReportsMenuWindows(MenuWindows& windows) {
    // The report windows other areas open.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kPaymentBehaviourKeeper,
        std::function([](ui::TForm* owner) -> QObject* { return new PaymentBehaviourChild(owner); }));
    // The keeper travels between the areas as a plain QObject, so the caller needs no report
    // header. It has to be the object made under kPaymentBehaviourKeeper; for an object of another
    // class the call does nothing.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kShowPaymentBehaviour,
        std::function([](QObject& keeper, const DO3Asiakas& customer) {
            if (auto* payments = dynamic_cast<PaymentBehaviourChild*>(&keeper)) payments->Show(customer);
        }));
    // The ids are written twice, in the shared forms header and in the report classes, so that
    // other areas can name the windows without including them. If one side is changed alone, the
    // build stops here.
    static_assert(Ckvl3formfactory::kCustomerBackOrdersWindowId == TUIR3Asiakjalk::kWindowId);
    static_assert(Ckvl3formfactory::kSupplierBackOrdersWindowId == TUIR3Toimjalktoim::kWindowId);
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kCustomerBackOrders,
        std::function([](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiakjalk>(owner); }));
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kSupplierBackOrders,
                                         std::function([](ui::TForm* owner) -> ui::TForm* {
                                             return ui::CreateForm<TUIR3Toimjalktoim>(owner);
                                         }));
    // Works on a window made by one of the two factories above. It is shown and raised before the
    // report runs, and its class decides how the party is read: as a customer for TUIR3Asiakjalk,
    // as a supplier for TUIR3Toimjalktoim. A window of neither class is still shown, but no report
    // is run.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kShowBackOrders, std::function([](ui::TForm& window, const DO3Sidos& party) {
            window.show();
            window.raise();
            if (auto* customers = dynamic_cast<TUIR3Asiakjalk*>(&window))
                customers->RunForCustomer(party);
            else if (auto* suppliers = dynamic_cast<TUIR3Toimjalktoim*>(&window))
                suppliers->RunForDelivery(party);
        }));
    // Both back-order windows are reached through their common base here, so no customer or
    // supplier case is needed. The result is null for a window of another class, and the caller
    // has to test for it.
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kChosenBackOrders,
                                         std::function([](ui::TForm& window) -> CKVL3Oblist* {
                                             auto* list = dynamic_cast<BackOrderReportWindow*>(&window);
                                             return list != nullptr ? list->SelectedRows() : nullptr;
                                         }));
    // Lets the area that took a row have it removed from the list it came from. The row is passed
    // by reference and handed on to the window's own RemoveRow.
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kTakenBackOrder,
                                         std::function([](ui::TForm& window, const DO3Raportti& row) {
                                             if (auto* list = dynamic_cast<BackOrderReportWindow*>(&window))
                                                 list->RemoveRow(row);
                                         }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kProductSerialReport,
        std::function([](ui::TForm* owner, const std::string& serial, const COB1Tuotteet& product) {
            // The report lives only for this call: it is run first, so the rows are there when the
            // modal window opens, and the unique_ptr frees it once ShowModal returns.
            std::unique_ptr<TUIR3Tuotesarjano> report(ui::CreateForm<TUIR3Tuotesarjano>(owner));
            report->RunForProduct(serial, product);
            report->ShowModal();
        }));
    // The caller passes the document's id, its text and whether it is an offer. ShowFor is static
    // and handles the window itself, so nothing is returned or owned here.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kDocumentWeightReport,
        std::function([](ui::TForm* owner, int32_t id, const std::string& text, bool offer) {
            TUIR3Myynpaino::ShowFor(owner, id, text, offer);
        }));
    // The report factories from here on pass only the owner. No database module is handed over,
    // unlike the list windows of the sales and purchasing areas, which get the menus' module as an
    // argument.
    windows.Register("MenuPMKiermaksu",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Kiermaksu>(owner); });
    windows.Register("MenuRKassmyynrap",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Kassamyynti>(owner); });

    // The supplier reports ("T&oimittaja").
    windows.Register("MenuPOOstot",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Toimosto>(owner); });
    windows.Register("MenuPOTuotteet",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Toimtuote>(owner); });
    windows.Register("MenuPOTilkan",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Toimtilkan>(owner); });
    // Sales and invoicing reports.
    windows.Register("MenuPMMyyntilaskutus",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myynlaskutus>(owner); });
    windows.Register("MenuPMMyyntitilaus",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myynmyynti>(owner); });
    windows.Register("MenuPAAslaskut",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiaklasku>(owner); });
    windows.Register("MenuPYMyyjlasku",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyjalasku>(owner); });
    // Free-form lists.
    windows.Register("MenuPAAsvapaa",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiakvapaa>(owner); });
    windows.Register("MenuPYMyyjvapaa",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyjavapaa>(owner); });
    // Customer sales analysis.
    windows.Register("MenuPAParasasiak",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiakparas>(owner); });
    windows.Register("MenuPTParastuote",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuoteparas>(owner); });
    windows.Register("MenuPAAstuote",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiaktuote>(owner); });
    windows.Register("MenuPYMyyjasiak",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyjaasiakas>(owner); });
    // Order stock.
    windows.Register("MenuPMTilkanTilaus", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TUIR3Myyntlktilaus>(owner);
    });
    windows.Register("MenuPMTilkanTuote",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyntlktuote>(owner); });
    windows.Register("MenuPAAstilkan",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiaktilkan>(owner); });
    windows.Register("MenuPYProvlask",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyjaprov>(owner); });
    windows.Register("MenuPYMyyjtilkan",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyjatilkan>(owner); });
    // Sales-ledger printouts.
    windows.Register("MenuRMyynlask",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myynlaskluet>(owner); });
    windows.Register("MenuRMakssuor",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myynsuorluet>(owner); });
    windows.Register("MenuRMyynsaatper",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myynsaatper>(owner); });
    // Twelve-month sales and the two title-only windows.
    windows.Register("MenuPMVuosimyynti",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myynvuosi>(owner); });
    windows.Register("MenuPMVuosinelj",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myynnelj>(owner); });
    windows.Register("MenuPMTilkoht",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyntilkoht>(owner); });
    windows.Register("MenuPAMyynti",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiakmyynti>(owner); });
    windows.Register("MenuPYMyyjmyyn",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyjamyynti>(owner); });
    windows.Register("MenuPTTuotemyyn",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuotemyynti>(owner); });
    // Purchase-ledger printouts.
    windows.Register("MenuSOstolask",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Ostolaskluet>(owner); });
    windows.Register("MenuSSuorluet",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Ostosuorluet>(owner); });
    windows.Register("MenuSOstovelper",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Ostovelkper>(owner); });
    // Product reports.
    windows.Register("MenuPTRyhtuote",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuoteryhtuo>(owner); });
    windows.Register("MenuPTTuotasiak",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuoteasiakas>(owner); });
    windows.Register("MenuPTTilver",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuotetilver>(owner); });
    windows.Register("MenuPTOstohis",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuoteostohis>(owner); });
    windows.Register("MenuPTEpakuran",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuoteepakur>(owner); });
    windows.Register("MenuPTVaapa",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuotevapaa>(owner); });
    windows.Register("MenuPYMyyjtuot",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Myyjatuote>(owner); });
    windows.Register("MenuPTTilkan",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuotetilkan>(owner); });
    windows.Register("MenuPTRyhmaTilauskanta", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TUIR3Tuoteryhtilkan>(owner);
    });
    // Payment behaviour, also for the customer register's current customer.
    windows.Register("MenuPAMakskayt",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Asiakmakayt>(owner); });
    // The customer register may already have a step under this name. It is copied, not kept as the
    // pointer from FindShown, so it stays callable whatever the registration below does to the
    // stored one. With no earlier step registerShown stays empty.
    MenuWindows::Shown registerShown;
    if (const MenuWindows::Shown* before = windows.FindShown("MenuAAsiakas")) registerShown = *before;
    // The earlier step runs first and its refusal is passed on: if it returns false, nothing is
    // added to the menu and the window is not kept. A new step for this item has to keep the same
    // chain, or the items added by the earlier ones are lost.
    windows.RegisterShown("MenuAAsiakas", [registerShown](ui::TForm& window, bool created) {
        if (registerShown && !registerShown(window, created)) return false;
        auto* customers = dynamic_cast<TUIL3AsiakasA*>(&window);
        // The menu items are added only when the window has just been made. Without the created
        // test a register shown three times would carry each item three times. A missing menu is
        // no refusal, so the answer is still true.
        if (!created || customers == nullptr || customers->MenuNayta == nullptr) return true;
        // The thirteen months follow the register's current customer.
        ui::TMenuItem* months = customers->MenuNayta->Add("&Myyntitiedot viim. 12 kk");
        // The handler gives OpenFollower a window id and a factory, not a finished window, so the
        // window is made only on demand. The captured pointer is the register that the menu item
        // belongs to.
        months->OnClick = [customers](QObject*) {
            customers->OpenFollower(TUIR3Asiakmyyn12::kWindowId, [](ui::TForm* owner) -> ui::TForm* {
                return ui::CreateForm<TUIR3Asiakmyyn12>(owner);
            });
        };
        // One keeper is made per register window, with the register as its owner, and the click
        // handler below uses the same one every time. It is separate from the keepers that other
        // areas get through kPaymentBehaviourKeeper.
        auto* payments = new PaymentBehaviourChild(customers);
        ui::TMenuItem* item = customers->MenuNayta->Add("Ma&ksukäyttäytyminen");
        // The customer is read at the click, not when the menu is built, so the window opens for
        // the row that is current then. With no current customer the pointer is null and the click
        // does nothing. The customer object is freed when the if statement ends, so Show can rely
        // on the reference only during the call.
        item->OnClick = [customers, payments](QObject*) {
            if (std::unique_ptr<DO3Asiakas> customer = customers->CurrentCustomer())
                payments->Show(*customer);
        };
        return true;
    });
    // Sales per product group and product of a customer or a customer group.
    windows.Register("MenuPAsiakasTuoteryhma",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3AsiakryhmaA>(owner); });
    windows.Register("MenuPAsryhmaTuoteryhma",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3AsiakryhmaR>(owner); });
    windows.Register("MenuPAsiaryhmTuote",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3AsiakryhmaT>(owner); });
    // Open offers and delivery weights.
    windows.Register("MenuPRAvoimetTarj", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TUIR3TarjousAvoimet>(owner);
    });
    windows.Register("MenuPMTilpaino",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tilauspainot>(owner); });
    // A product group's twelve months.
    windows.Register("MenuPTRyhmamyyn",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Tuoteryhmyy>(owner); });
    // The order lists' "Lu&e tilauspääte": one terminal window per list, shown
    // again while open; a closed one is made anew and reads the file again.
    for (const char* listItem :
         {"MenuMLahetys", "MenuMLasklupa", "MenuMJalktoim", "MenuMLasku", "MenuOOdota"}) {
        // Declared inside the loop, so each of the five lists chains to its own earlier step. A
        // list without one leaves listShown empty, and the test in the handler then skips it.
        MenuWindows::Shown listShown;
        if (const MenuWindows::Shown* before = windows.FindShown(listItem)) listShown = *before;
        // The loop's values are copied into the handler, since it runs long after the loop has
        // ended. As with the customer register, the earlier step comes first and its false ends
        // the chain.
        windows.RegisterShown(listItem, [listShown](ui::TForm& window, bool created) {
            if (listShown && !listShown(window, created)) return false;
            // The sales phase lists and the purchase lists have file menus of their own frames.
            ui::TMenuItem* fileMenu = nullptr;
            // The separator marks the place of the new item and has to come from the same window
            // as fileMenu, so the two are set together in each branch below.
            ui::TMenuItem* closeSeparator = nullptr;
            // The two frames have file menus under the same member names but are reached by
            // separate casts. A window that is neither leaves fileMenu null, gets no item and is
            // still accepted.
            if (auto* grid = dynamic_cast<TKVLFormdb*>(&window)) {
                fileMenu = grid->MenuTiedosto;
                closeSeparator = grid->MenuTN1;
            } else if (auto* table = dynamic_cast<ListWindowBase*>(&window)) {
                fileMenu = table->MenuTiedosto;
                closeSeparator = table->MenuTN1;
            }
            // A window shown again already has the item from its first show, so nothing more is
            // added.
            if (!created || fileMenu == nullptr) return true;
            ui::TForm* list = &window;
            // The click handler needs a window pointer that survives between clicks. A lambda's
            // own copies are const, and copying the handler would split them, so the pointer sits
            // behind a shared_ptr that all copies share. The QPointer turns null by itself when
            // the window is destroyed, for instance together with its list, so no stale pointer is
            // used.
            auto terminal = std::make_shared<QPointer<TUIR3Tilauspaate>>();
            ui::TMenuItem* item = fileMenu->Add("Lu&e tilauspääte");
            // Add puts the item last, after the closing entry, so its action is taken out and
            // inserted again in front of the separator. A menu of Print, separator, Close first
            // becomes Print, separator, Close, new item, and then Print, new item, separator,
            // Close. Only the action moves; the TMenuItem and its OnClick stay the same.
            fileMenu->Menu()->removeAction(item->Action());
            fileMenu->Menu()->insertAction(closeSeparator->Action(), item->Action());
            // Three cases meet here. On the first click the pointer is null and a window is made.
            // While the window is visible neither line acts and it is only brought to the front.
            // After it was closed but not destroyed it is hidden, so the first line deletes it,
            // which makes the QPointer null, and the second line makes a new one. The two tests
            // therefore have to stay in this order.
            item->OnClick = [list, terminal](QObject*) {
                if (!terminal->isNull() && !(*terminal)->isVisible()) delete terminal->data();
                if (terminal->isNull()) *terminal = ui::CreateForm<TUIR3Tilauspaate>(list);
                (*terminal)->show();
                (*terminal)->raise();
                (*terminal)->activateWindow();
            };
            // True also when the item was added: this step never refuses a window by itself, only
            // on behalf of the earlier one.
            return true;
        });
    }
}
