// The windows of the customer and supplier registers: their menu items and
// the lookups other areas pick from.
#include <memory>

#include "app/MenuWindows.h"
#include "app/TKVL3Asetmenu.h"
#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Business.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Toimitta.h"
#include "data/TKVL3Table.h"
#include "forms/AreaLookups.h"
#include "forms/AreaWindowKinds.h"
#include "forms/Ckvl3formfactory.h"
#include "parties/ContactListWindows.h"
#include "parties/PartyGroupWindows.h"
#include "parties/TUIL3Asiakas.h"
#include "parties/TUIL3Postlista.h"
#include "parties/TUIL3Sidostarra.h"
#include "parties/TUIL3Toimitta.h"
#include "parties/TUIM3Asiakas.h"
#include "parties/TUIP3AsiahintKop.h"
#include "parties/TUIP3Asiaryhm.h"
#include "settings/CodeTableWindows.h"

namespace {

// The list made for the main window, on its index; a list that cannot be opened
// is freed and its error passes to the menu.
template <class List>
ui::TForm* OpenPartiesMenuList(ui::TForm* owner, const char* indexName) {
    std::unique_ptr<List> list(ui::CreateForm<List>(owner));
    list->SetIndex(indexName);
    return list.release();
}

}  // namespace

// Fills two registers: menu items go into the given windows, while windows and lookups for other
// areas go to Ckvl3formfactory under its own keys. A window missing from the first gets no menu
// item; the second has no effect on the menus.
void RegisterPartiesMenuWindows(MenuWindows& windows) {
    // The party windows other areas open.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kCustomerContacts,
        std::function([](ui::TForm* owner, const DO3Asiakas& customer) -> ui::TForm* {
            // A null from the lookup's creator is handed on unchanged, so the customer is set just
            // on a list that exists and the caller has to expect null.
            TUIL3Asiahenk* list = CreateAsiahenkLookup(owner, true);
            if (list) list->SetCustomer(customer);
            return list;
        }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kCustomerMemo,
        std::function([](ui::TForm* owner, const DO3Asiakas& customer) -> ui::TForm* {
            std::unique_ptr<TUIM3Asiakas> memo(ui::CreateForm<TUIM3Asiakas>(owner));
            // Any result but 0 means the memo cannot be shown for this customer: the unique_ptr
            // frees the form on return and the caller gets null.
            if (memo->SetCustomer(&customer) != 0) return nullptr;
            return memo.release();
        }));
    // Runs to its end inside the call, so the source must stay alive until the dialog closes. The
    // caller is not told how the dialog ended.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kAgreedPriceCopy, std::function([](ui::TForm* owner, TDV1AAsiahint* source) {
            std::unique_ptr<TUIP3AsiahintKop> dialog(ui::CreateForm<TUIP3AsiahintKop>(owner, source));
            dialog->ShowModal();
        }));
    // The two codes are both input and result. Given 3 and 0, the first field shows 3 and the
    // second is left as the dialog made it; after OK both variables take whatever the fields then
    // hold.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kCustomerGroupRange,
        std::function([](ui::TForm* owner, int32_t& fromGroup, int32_t& toGroup) {
            TUIP3Asiaryhm dialog(owner);
            // The codes given are shown; 0 leaves its field empty.
            if (fromGroup != 0) dialog.NumRyhmasta->SetAsString(std::to_string(fromGroup));
            if (toGroup != 0) dialog.NumRyhmaan->SetAsString(std::to_string(toGroup));
            // Leaving here on anything but OK comes before the codes are written, so a cancelled
            // dialog keeps the caller's range as it was.
            if (dialog.ShowModal() != ui::mrOk) return false;
            fromGroup = dialog.NumRyhmasta->AsInteger();
            toGroup = dialog.NumRyhmaan->AsInteger();
            return true;
        }));
    windows.Register("MenuAAsiakas", [](ui::TForm* owner) -> ui::TForm* {
        return OpenPartiesMenuList<TUIL3AsiakasA>(owner, "UNQ_ASIAKAS_NIMI");
    });
    windows.Register("MenuAAsiaryhm", [](ui::TForm* owner) -> ui::TForm* {
        return OpenPartiesMenuList<TUIL3Asiaryhm>(owner, "UNQ_SIDOSLAJI");
    });
    windows.Register("MenuIToimit", [](ui::TForm* owner) -> ui::TForm* {
        return OpenPartiesMenuList<TUIL3ToimittaA>(owner, "UNQ_TOIMITTA_NIMI");
    });
    windows.Register("MenuNPosttarr", [](ui::TForm* owner) -> ui::TForm* {
        std::unique_ptr<TUIL3Sidostarra> list(ui::CreateForm<TUIL3Sidostarra>(owner));
        // The label print settings ask for the same rights as from the settings menu.
        list->SettingsRightCheck = [owner](int level) {
            // The check runs later, when the list asks for it, so the captured owner must still
            // exist then. An owner that is not a TKVL3Asetmenu has no rights to ask about, and the
            // answer is no.
            auto* menu = dynamic_cast<TKVL3Asetmenu*>(owner);
            return menu != nullptr && menu->CheckRight(level);
        };
        return list.release();
    });
    windows.Register("MenuNPostlista", [](ui::TForm* owner) -> ui::TForm* {
        return OpenPartiesMenuList<TUIL3Postlista>(owner, "UNQ_POSTLISTA");
    });
    windows.Register("MenuIToimryhm", [](ui::TForm* owner) -> ui::TForm* {
        return OpenPartiesMenuList<TUIL3Toimryhm>(owner, "UNQ_SIDOSLAJI");
    });

    // A lookup is registered as a pair: the first function opens the list, the second reads the
    // record id of the row chosen in it. The second gets a plain form and must cast it back; 0
    // stands for nothing chosen, which also covers a form of another class.
    Ckvl3formfactory::RegisterAreaLookup(
        Ckvl3formfactory::kAsiakasLookup,
        [](ui::TForm* owner, const std::string& start, int mode) -> ui::TForm* {
            return CreateAsiakasLookup(owner, start, mode);
        },
        [](ui::TForm& list) -> int32_t {
            auto* customers = dynamic_cast<TUIL3Asiakas*>(&list);
            if (customers == nullptr) return 0;
            auto* dao = dynamic_cast<CDAO3Asiakas*>(customers->Business()->Dao());
            if (dao == nullptr) return 0;
            // ReadCurrent hands over a record object of its own, freed when the function returns;
            // just its id goes out. A null record gives 0.
            const std::unique_ptr<DO3Asiakas> chosen = dao->ReadCurrent();
            return chosen ? chosen->RecordId : 0;
        });
    // This list has no modes, so the mode every lookup opener receives is left unnamed and
    // dropped.
    Ckvl3formfactory::RegisterAreaLookup(
        Ckvl3formfactory::kPostlistaLookup,
        [](ui::TForm* owner, const std::string& start, int) -> ui::TForm* {
            return CreatePostlistaLookup(owner, start);
        },
        [](ui::TForm& list) -> int32_t {
            auto* lists = dynamic_cast<TUIL3Postlista*>(&list);
            if (lists == nullptr) return 0;
            // The id is read straight from the table's current row, without a record object in
            // between as for customers and suppliers.
            return lists->Table()->GetFieldInt("POSTLISTAID");
        });
    Ckvl3formfactory::RegisterAreaLookup(
        Ckvl3formfactory::kToimittaLookup,
        [](ui::TForm* owner, const std::string& start, int mode) -> ui::TForm* {
            return CreateToimittaLookup(owner, start, mode);
        },
        [](ui::TForm& list) -> int32_t {
            auto* suppliers = dynamic_cast<TUIL3Toimitta*>(&list);
            if (suppliers == nullptr) return 0;
            // The list itself supplies the current supplier here, so no data object has to be cast
            // as in the customer lookup.
            const std::unique_ptr<DO3Toimitta> chosen = suppliers->CurrentSupplier();
            return chosen ? chosen->RecordId : 0;
        });
    // The code lists of the party menus: not lookups, sorted as last chosen.
    windows.Register("MenuAMyynpiiri", [](ui::TForm* owner) -> ui::TForm* {
        // The list stays with the unique_ptr while the sort order is applied, so a failure there
        // frees it and the error goes on to the caller. The two code lists below follow the same
        // steps.
        std::unique_ptr<TUIL4Myynpiiri> list(ui::CreateForm<TUIL4Myynpiiri>(owner, uint8_t(0)));
        list->ApplySortOrder();
        return list.release();
    });
    windows.Register("MenuNMyynhenk", [](ui::TForm* owner) -> ui::TForm* {
        std::unique_ptr<TUIL4Henkkunta> list(ui::CreateForm<TUIL4Henkkunta>(owner, uint8_t(0)));
        list->ApplySortOrder();
        return list.release();
    });
    windows.Register("MenuNTittelit", [](ui::TForm* owner) -> ui::TForm* {
        std::unique_ptr<TUIL4Titteli> list(ui::CreateForm<TUIL4Titteli>(owner, uint8_t(0)));
        list->ApplySortOrder();
        return list.release();
    });
    // The signature is written out as the template argument, which lets the bare lambda convert.
    // The other registrations wrap theirs in std::function, and the signature is deduced from
    // that.
    Ckvl3formfactory::RegisterAreaWindow<ui::TForm*(ui::TForm*, int16_t)>(
        Ckvl3formfactory::kCustomerGroupLookup,
        [](ui::TForm* owner, int16_t code) -> ui::TForm* { return CreateAsiaryhmLookup(owner, code); });
}
