// The sales area's menu windows, and the sales order editor that the order
// terminal's update fills.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "app/MenuWindows.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "forms/AreaWindowKinds.h"
#include "paradox/TKVL1Istunto.h"
#include "parties/TUIL3Asiakas.h"
#include "printing/TUIP3Inexoletus.h"
#include "printing/TUIP3Rahtikirja.h"
#include "sales/TUIP3RiviToimaika.h"
#include "sales/TUIP3Tarjousostohinta.h"
#include "sales/TUIP3TilausProjekti.h"
#include "sales/editor/SalesTerminalOrderEntry.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/editor/TEPxMyyntilaTarj.h"
#include "sales/editor/TUIP3Henkvalinta.h"
#include "sales/editor/TillSaleOrder.h"
#include "sales/ledger/TLPxMyynmaks.h"
#include "sales/lists/TLPxAsvalask.h"
#include "sales/lists/TLPxKausrivi.h"
#include "sales/lists/TLPxLaskutus.h"
#include "sales/lists/TLPxMyynsaat.h"
#include "sales/lists/TLPxMyynsaatPicker.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "sales/prices/TAsiahint.h"
#include "settings/TUIA4Tulostus.h"

// The handlers stored here run long after this function has returned, so they may keep only copies
// of its local values. Dialogs opened for other areas are local objects that end with the call, so
// results leave through reference parameters.
void RegisterSalesMenuWindows(MenuWindows& windows) {
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kSalesTerminalOrderEntry,
                                         std::function(NewSalesTerminalOrderEntry));
    // The sales dialogs other areas open.
    static_assert(Ckvl3formfactory::kOrderEditorWindowId == kMyyntilaWindowNumber);
    // The first of three calls that belong together: the editor made here is filled through
    // kFillOrderFromOffer and then asked through kOrderFromOfferSaved whether an order came of it.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kOrderForOffer,
        std::function([](ui::TForm* owner) -> ui::TForm* { return new TEPxMyyntilaTarj(owner); }));
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kFillOrderFromOffer,
                                         std::function([](ui::TForm& editor, DO3Tarjous& offer) {
                                             // The cast is to a reference, so an editor of another
                                             // class throws std::bad_cast instead of being passed
                                             // over. The editor has to be the one made under
                                             // kOrderForOffer.
                                             dynamic_cast<TEPxMyyntilaTarj&>(editor).FillFromOffer(offer);
                                         }));
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kOrderFromOfferSaved,
                                         std::function([](ui::TForm& editor) {
                                             // Here another class of window simply counts as not
                                             // saved.
                                             auto* order = dynamic_cast<TEPxMyyntilaTarj*>(&editor);
                                             return order != nullptr && order->OrderSaved();
                                         }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kTillSaleOrder,
        std::function(
            [](ui::TForm* owner, DO3Asiakas& customer, const std::vector<COB1Kassrivi*>& rows,
               int32_t& orderNumber) { return SaveTillSaleAsOrder(owner, customer, rows, orderNumber); }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kOfferRowDeliveryDate,
        std::function([](ui::TForm* owner, const DO3Tilausrivi& row, int32_t& date) {
            // The date is written only after OK. On a cancel the caller's value stays as it was
            // and false tells that nothing was chosen.
            TUIP3RiviToimaika dialog(owner, row);
            if (dialog.ShowModal() != ui::mrOk) return false;
            date = dialog.Date();
            return true;
        }));
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kOfferRowPurchasePrice,
                                         std::function([](ui::TForm* owner, DO3Myyntirivi& row) {
                                             // The dialog gets the caller's own row by a non-const
                                             // reference and the modal result is not looked at, so
                                             // the caller learns of a change only from the row
                                             // itself.
                                             TUIP3Tarjousostohinta dialog(owner, row);
                                             dialog.ShowModal();
                                         }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kProjectAndCostCentre,
        std::function([](ui::TForm* owner, std::string& project, std::string& costCentre) {
            // The two texts are both the starting values and the results. They are replaced
            // together after OK, so a cancel leaves both untouched.
            TUIP3TilausProjekti dialog(owner, project, costCentre);
            if (dialog.ShowModal() != ui::mrOk) return false;
            project = dialog.EditProjekti->AsString();
            costCentre = dialog.EditKustpaikka->AsString();
            return true;
        }));
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kStaffChoice,
                                         std::function([](ui::TForm* owner, const DO3Henkkunta* primed,
                                                          std::unique_ptr<DO3Henkkunta>& chosen) {
                                             TUIP3Henkvalinta dialog(owner);
                                             // A null primed means that no person is set
                                             // beforehand.
                                             if (primed != nullptr) dialog.SetPerson(*primed);
                                             if (dialog.ShowModal() != ui::mrOk) return false;
                                             // The person is moved out because the dialog is
                                             // destroyed on return. From then on the caller owns
                                             // it; on a cancel chosen keeps what it held.
                                             chosen = std::move(dialog.Person);
                                             return true;
                                         }));
    windows.Register("MenuMUusi", [](ui::TForm* owner) -> ui::TForm* {
        // Held by the unique_ptr while it is set up, so an exception on the way frees the editor.
        std::unique_ptr<TEPxMyyntilaLA> editor(ui::CreateForm<TEPxMyyntilaLA>(owner, "Uusi tilaus", 0));
        editor->AutomaticPickers = 1;
        // The bank-account refusal is the menu item's own (a banked item).
        if (AutoAskHandler) editor->EditKasittelija->setFocus();
        return editor.release();
    });
    // The customer register's statement, invoice lists and "&Sopimushinnat"
    // follow its current customer.
    windows.RegisterShown("MenuAAsiakas", [](ui::TForm& window, bool created) {
        auto* customers = dynamic_cast<TUIL3AsiakasA*>(&window);
        // The items are added once, when the register is made; later shows would repeat them. The
        // reports area chains its own items after these.
        if (!created || customers == nullptr || customers->MenuNayta == nullptr) return true;
        ui::TMenuItem* statement = customers->MenuNayta->Add("&Tiliote");
        statement->OnClick = [customers](QObject*) {
            // The followers opened from the register use the report database module, not the
            // menus' module that the lists further down get.
            customers->OpenFollower(TLPxAstiliot::kWindowId, [](ui::TForm* owner) -> ui::TForm* {
                return ui::CreateForm<TLPxAstiliot>(owner, TKVL1Istunto::ReportDatabase());
            });
        };
        ui::TMenuItem* oldInvoices = customers->MenuNayta->Add("&Vanhat laskut");
        // The mode serves twice: as the window id given to OpenFollower and as the list's own
        // argument. The open and the paid invoices therefore go under different ids, as two
        // separate followers.
        for (const auto& [caption, mode] :
             {std::pair<const char*, int32_t>{"&Myyntisaatavista", TLPxAsvalask::kOpenInvoices},
              std::pair<const char*, int32_t>{"M&aksetuista", TLPxAsvalask::kPaidInvoices}}) {
            ui::TMenuItem* item = oldInvoices->Add(caption);
            // The init-capture copies the value under its own name, because a structured binding
            // cannot be captured directly before C++20. The copy also outlives the loop.
            item->OnClick = [customers, mode = mode](QObject*) {
                customers->OpenFollower(mode, [mode](ui::TForm* owner) -> ui::TForm* {
                    return ui::CreateForm<TLPxAsvalask>(owner, TKVL1Istunto::ReportDatabase(), mode);
                });
            };
        }
        ui::TMenuItem* item = customers->MenuNayta->Add("&Sopimushinnat");
        item->OnClick = [customers](QObject*) {
            customers->OpenFollower(kAsiahintWindowId, [](ui::TForm* owner) -> ui::TForm* {
                return ui::CreateForm<TAsiahintBase>(owner, TKVL1Istunto::ReportDatabase());
            });
        };
        return true;
    });
    // The payment form's receivables button picks its invoice from window 20.
    TLPxMyynsaatPicker::Register();
    // The printing settings' "Oletustiedot" buttons: the waybill and terminal-label defaults.
    TUIA4Tulostus::SetDefaultsDialogs(
        [](ui::TForm* owner) {
            TUIP3Rahtikirja dialog(owner);
            // The defaults are saved only after OK; otherwise the entries vanish with the local
            // dialog.
            if (dialog.ShowModal() == ui::mrOk) dialog.SaveDefaults();
        },
        [](ui::TForm* owner) {
            TUIP3Inexoletus dialog(owner);
            if (dialog.ShowModal() == ui::mrOk) dialog.SaveDefaults();
        });

    // The phase lists of the order flow.
    const auto phaseList = [&windows](const char* item, auto make) {
        // The maker is copied into the stored factory, which outlives this call, while windows is
        // used only during registration. The module is fetched when the window is made. Each maker
        // returns its own window type, and the conversion to TForm* happens here.
        windows.Register(item, [make](ui::TForm* owner) -> ui::TForm* {
            return make(owner, TKVL1Istunto::MenuDatabase());
        });
    };
    // This list and the next three get their "Lu&e tilauspääte" item from the reports area, which
    // finds them by these same names.
    phaseList("MenuMLahetys",
              [](ui::TForm* o, TKVL1Database* m) { return ui::CreateForm<TLPxLahelupa>(o, m); });
    phaseList("MenuMLasklupa",
              [](ui::TForm* o, TKVL1Database* m) { return ui::CreateForm<TLPxLasklupa>(o, m); });
    phaseList("MenuMJalktoim",
              [](ui::TForm* o, TKVL1Database* m) { return ui::CreateForm<TLPxJalktoim>(o, m); });
    phaseList("MenuMLasku",
              [](ui::TForm* o, TKVL1Database* m) { return ui::CreateForm<TLPxLaskutus>(o, m); });
    phaseList("MenuMNaytteet",
              [](ui::TForm* o, TKVL1Database* m) { return ui::CreateForm<TLPxNaytteet>(o, m); });
    phaseList("MenuMKastelty",
              [](ui::TForm* o, TKVL1Database* m) { return ui::CreateForm<TLPxKastelty>(o, m); });
    phaseList("MenuMKauslask",
              [](ui::TForm* o, TKVL1Database* m) { return ui::CreateForm<TLPxKausrivi>(o, m); });
    phaseList("MenuRMaksetut",
              [](ui::TForm* o, TKVL1Database* m) { return ui::CreateForm<TLPxMaksetut>(o, m); });

    // Receivables.
    phaseList("MenuRMyynsaat",
              [](ui::TForm* o, TKVL1Database* m) { return ui::CreateForm<TLPxMyynsaat>(o, m); });

    // Incoming payments: the batch and its posting.
    windows.Register("MenuRSuoritus", [](ui::TForm* owner) -> ui::TForm* {
        // Not made through phaseList, because UpdateTotals has to be called on the new window
        // before it is handed over for showing.
        auto* window = ui::CreateForm<TLPxMyynmaks>(owner, TKVL1Istunto::MenuDatabase());
        window->UpdateTotals();
        return window;
    });
}
