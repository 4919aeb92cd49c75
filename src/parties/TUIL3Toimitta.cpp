/*
 * Shows the suppliers in a searchable list window; the register window derived from it adds the
 * commands that change the current supplier. The memo, mail and key commands work on a detached
 * record read through CurrentSupplier, and the changing ones first ask MayChange. Contact and
 * purchase list windows are kept in followers_: UpdateFollowers hands them the new supplier when
 * the record changes, and OnChildClosed drops the closed one. The purchase list functions sit in
 * one shared static, which must be filled before a register window is built for its menu to
 * appear.
 */
#include "parties/TUIL3Toimitta.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CDAO3Toimitta.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Toimitta.h"
#include "data/TDV3Toimitta.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Grid.h"
#include "parties/CBUS3Toimitta.h"
#include "parties/ContactListWindows.h"
#include "parties/PartyEditSupport.h"
#include "parties/PartyMail.h"
#include "parties/TUIE3Toimitta.h"
#include "parties/TUIM3Toimitta.h"
#include "parties/TUIP3Aakkosno.h"
#include "parties/TUIP3Toimitsuod.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowMessages.h"

namespace {

constexpr int kToimittaNumberExists = 46;

// The register's own key-and-number dialog, for a supplier saved before any
// customer window has installed one.
bool RunToimittaKeyAndNumber(ui::TForm* owner, PartyKeyAndNumber& values) {
    std::unique_ptr<TUIP3Aakkosno> dialog(ui::CreateForm<TUIP3Aakkosno>(
        owner, values.Caption, values.KeyLabel, values.KeyLength, values.NumberLabel, values.Mode));
    dialog->SetKey(values.Key);
    dialog->SetNumber(values.Number);
    // Any result but OK returns before the struct is written, so its key and number stay as they
    // came in.
    if (dialog->ShowModal() != ui::mrOk) return false;
    values.Key = dialog->Key();
    values.Number = dialog->Number();
    return true;
}
constexpr int kToimittaNoRights = 4;

const PartyListTexts kToimittaListTexts = {
    "Toimittajat",
    {
        {"Haetaan toimittajaa aakkostekijällä", "Anna aakkostekijä", 1, 30},
        {"Haetaan toimittajaa toimittajanumerolla", "Anna toimittajanumero", 0, 6},
        {"Haetaan toimittajaa postinumerolla", "Anna postinumero", 0, 5},
        {"Haetaan toimittajaa nimellä tai nimen osalla", "Anna nimi tai nimen osa", 1, 30},
        {"Haetaan toimittajaa postitoimipaikalla", "Anna postitoimipaikka", 1, 30},
        {"Haetaan toimittajaa puhelinnumerolla", "Anna puhelinnumero", 1, 20},
    },
    "&Toimittajanumerolla",
    "T&oimittajanimellä",
    "&Toimittajanumerolla",
    "&Kaikki toimittajat",
    "T&oimittaryhmä",
    "Aktii&viset toimittajat",
    "&Ei aktiiviset toimittajat",
    "TOIMITTANO",
    "Toim.no",
    "Toimittaja",
};

SupplierPurchaseLists& ToimittaPurchaseLists() {
    // Built on first use, so registration works however early it is called. It lives until the
    // program ends, which lets OpenPurchaseList keep a reference to it inside a callback.
    static SupplierPurchaseLists lists;
    return lists;
}

// The class name of an exception as the user is shown it, without namespaces.
std::string ToimittaExceptionClass(const std::exception& error) {
    int status = 0;
    const char* mangled = typeid(error).name();
    // The demangler allocates its result with malloc, so it has to be released with std::free and
    // not delete. On failure it returns null and a non-zero status, and the mangled name is shown
    // instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : mangled;
    // Cuts after the last "::", so "std::runtime_error" becomes "runtime_error"; a name without a
    // namespace is left whole.
    if (const auto colon = text.rfind("::"); colon != std::string::npos) text.erase(0, colon + 2);
    return text;
}

}  // namespace

void RegisterSupplierPurchaseLists(SupplierPurchaseLists lists) {
    ToimittaPurchaseLists() = std::move(lists);
}

TUIL3Toimitta::TUIL3Toimitta(ui::TForm* owner) : PartyViewList(owner, kToimittaListTexts) {
    TableForm->SetListFilter(0, 0, 0);
}

void TUIL3Toimitta::InitWindowState() {
    // Set ahead of the base call, so that the base initialisation already sees window id 91.
    WindowId = kToimittaWindowId;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<DO3Toimitta> TUIL3Toimitta::CurrentSupplier() {
    auto* dao = dynamic_cast<CDAO3Toimitta*>(Business()->Dao());
    // Null covers both an empty list and a business object with another kind of DAO. Callers have
    // to test for it before using the record.
    if (!dao || ListEmpty()) return nullptr;
    return dao->ReadCurrent();
}

int TUIL3Toimitta::SetListFilter() {
    // Applies the range last stored by ChooseGroups together with the activity choice.
    return TableForm->SetListFilter(GroupFrom, GroupTo, Activity);
}

bool TUIL3Toimitta::ChooseGroups() {
    std::unique_ptr<TUIP3Toimitsuod> dialog(ui::CreateForm<TUIP3Toimitsuod>(this));
    // Leaving the dialog without OK keeps the previous group range; the fields are overwritten
    // only after this test.
    if (RunModal(*dialog) != ui::mrOk) return false;
    GroupFrom = dialog->GroupFrom();
    GroupTo = dialog->GroupTo();
    return true;
}

// ---------------------------------------------------------------------------

TUIL3ToimittaA::TUIL3ToimittaA(ui::TForm* owner) : TUIL3Toimitta(owner) {
    // A dialog that is already installed stays in place; this one only fills the gap.
    if (!HasPartyKeyAndNumberDialog()) SetPartyKeyAndNumberDialog(RunToimittaKeyAndNumber);
    AddRegisterMenus("Näytä", "&Muistio", "Lähetä sähköpostia");
    // Only where purchasing has registered its lists (always in the program).
    if (ToimittaPurchaseLists().create) {
        // All four menu pointers are set here or stay null together. A registration made after
        // this constructor has run does not add the menu to the window.
        MenuNN1 = MenuNayta->AddSeparator();
        MenuNVanhat = MenuNayta->Add("&Vanhat ostotilaukset");
        MenuNOstovelat = MenuNVanhat->Add("&Ostoveloista");
        MenuNMaksetut = MenuNVanhat->Add("&Maksetuista");
        MenuNOstovelat->OnClick = [this](QObject*) { MenuNOstovelatClick(); };
        MenuNMaksetut->OnClick = [this](QObject*) { MenuNMaksetutClick(); };
    }
}

TUIL3ToimittaA::~TUIL3ToimittaA() = default;

bool TUIL3ToimittaA::MayChange() {
    // A smaller level means wider rights: level 2 passes and level 3 is refused. A register that
    // is not open as a lookup has LookupId 0 and passes at any level.
    if (LookupId == 0 || CKVL3Istunto::Current().UserLevel() <= kToimittaRightsLevel) return true;
    ShowInfo(kToimittaNoRights, "");
    return false;
}

std::unique_ptr<ui::TForm> TUIL3ToimittaA::CreateEditForm(uint8_t addFlag) {
    // The editor works on the DAO's own current object, not on a copy from CurrentSupplier. The
    // static_cast relies on the list having been built with CBUS3Toimitta as its business class.
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE3Toimitta>(this, Business()->Dao()->Obj(), addFlag,
                                                                    static_cast<CBUS3Toimitta*>(Business())));
}

int TUIL3ToimittaA::StoreEditForm() {
    auto* editor = dynamic_cast<TUIE3Toimitta*>(EditForm());
    // The key and number are confirmed before the base class stores anything. A non-zero answer
    // ends with 1 and leaves the record unstored, as does an edit form of another type.
    if (!editor || editor->ConfirmKeyAndNumber() != 0) return 1;
    return TUIL3Toimitta::StoreEditForm();
}

void TUIL3ToimittaA::AddOrModify(uint8_t addFlag) {
    // Asked before the base call, so a refused user never gets the edit window.
    if (!MayChange()) return;
    TUIL3Toimitta::AddOrModify(addFlag);
}

void TUIL3ToimittaA::Delete() {
    if (!MayChange()) return;
    TUIL3Toimitta::Delete();
}

// Rewrites the key and number without the edit window. The dialog's values go into the detached
// record, which is handed to the business object only when the number is free.
void TUIL3ToimittaA::MenuMAakkostusClick() {
    if (!MayChange()) return;
    auto* dao = dynamic_cast<CDAO3Toimitta*>(Business()->Dao());
    std::unique_ptr<DO3Toimitta> supplier = CurrentSupplier();
    if (!dao || !supplier) return;
    std::unique_ptr<TUIP3Aakkosno> dialog(
        ui::CreateForm<TUIP3Aakkosno>(this, "Toimittajan aakkostustekijä ja toimittajanumero",
                                      "Aakkostustekijä", 30, "Toimittajanumero", 0));
    dialog->SetKey(supplier->AAKKOSID);
    dialog->SetNumber(supplier->TOIMITTANO);
    if (RunModal(*dialog) == ui::mrOk) {
        const int32_t number = dialog->Number();
        // Compared before TOIMITTANO is overwritten below. If only the key changes, the search for
        // another holder of the number is skipped.
        const bool numberChanged = number != supplier->TOIMITTANO;
        supplier->AAKKOSID = UpperText(dialog->Key());
        supplier->TOIMITTANO = number;
        // Another workstation's suppliers count too, deleted ones included.
        if (numberChanged && CBUS3Toimitta::NumberTakenByOther(number, supplier->RecordId)) {
            // Nothing is written here, not even a key changed in the same dialog. Changing 120 to
            // 135 when another supplier has 135 shows error 46 with "135", and the edited copy is
            // then thrown away.
            ShowError(kToimittaNumberExists, std::to_string(number));
        } else {
            try {
                static_cast<CBUS3Toimitta*>(Business())->UpdateKeyAndNumber(supplier.get());
            } catch (const std::exception&) {
                // The table module has shown the engine's refusal; nothing was written.
            }
            // Runs after a successful update and after a refused one. A pending edit is cancelled
            // first, so that the refresh starts from a table that is not being edited.
            if (TableForm->KVLTable->State() == vcl::dsEdit) TableForm->KVLTable->Cancel();
            TableForm->Refresh();
            // A new key can move the row elsewhere in the sort order, so the supplier is found
            // again by its record id, which this command does not change.
            TableForm->LocateInt("SIDOSID", supplier->RecordId);
        }
    }
    // Does the same for the paths that skipped the update: a cancelled dialog and a number already
    // taken.
    if (TableForm->KVLTable->State() == vcl::dsEdit) TableForm->KVLTable->Cancel();
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void TUIL3ToimittaA::MenuNYhteyshenkClick() {
    // The first callback makes the contact window, the second passes the current supplier on to
    // the followers.
    followers_.Open(
        Ckvl3formfactory::kToimhenkLookup,
        [this]() -> ui::TForm* { return CreateToimhenkLookup(this, false); }, [this] { UpdateFollowers(); });
}

void TUIL3ToimittaA::MenuNMuistioClick() {
    std::unique_ptr<DO3Toimitta> supplier = CurrentSupplier();
    if (!supplier) return;
    std::unique_ptr<TUIM3Toimitta> memo(ui::CreateForm<TUIM3Toimitta>(this));
    // The memo opens only when SetSupplier returned 0, but the list is refreshed below in either
    // case.
    if (memo->SetSupplier(supplier.get()) == 0) RunModal(*memo);
    // The memo flag was written through a module of its own.
    memo.reset();
    TableForm->Refresh();
}

void TUIL3ToimittaA::MenuSahkopostiClick() {
    std::unique_ptr<DO3Toimitta> supplier = CurrentSupplier();
    if (!supplier) return;
    SendPartyMail(supplier->EMAIL);
}

void TUIL3ToimittaA::MenuNOstovelatClick() {
    OpenPurchaseList(kToimittaPayablesWindowId);
}

void TUIL3ToimittaA::MenuNMaksetutClick() {
    OpenPurchaseList(kToimittaPaidWindowId);
}

void TUIL3ToimittaA::OpenPurchaseList(int32_t windowId) {
    const SupplierPurchaseLists& lists = ToimittaPurchaseLists();
    // Calling an empty std::function would throw, so without a registration the command does
    // nothing.
    if (!lists.create) return;
    followers_.Open(
        windowId,
        [this, windowId, &lists]() -> ui::TForm* {
            // An exception from the purchasing side is caught here, shown with its short class
            // name and text, and turned into a null window.
            try {
                return lists.create(this, windowId);
            } catch (const std::exception& error) {
                ui::MessageBox(ToimittaExceptionClass(error) + " " + error.what(), ui::kApplicationTitle,
                               ui::MessageIcon::Error, {ui::Button::Ok}, ui::Button::Ok);
                return nullptr;
            }
        },
        [this] { UpdateFollowers(); });
}

void TUIL3ToimittaA::AdjustLookupMode(uint8_t flag) {
    TUIL3Toimitta::AdjustLookupMode(flag);
    // The separator and the submenu are created together, so testing one pointer is enough for
    // both.
    if (MenuNVanhat == nullptr) return;
    MenuNN1->SetVisible(flag != 0);
    MenuNVanhat->SetVisible(flag != 0);
}

void TUIL3ToimittaA::UpdateFollowers() {
    // Avoids reading the supplier on every record change while no follower window is open.
    if (!followers_.AnyOpen()) return;
    std::unique_ptr<DO3Toimitta> supplier = CurrentSupplier();
    const SupplierPurchaseLists& lists = ToimittaPurchaseLists();
    followers_.Update(supplier != nullptr, [&](ui::TForm& follower) {
        // Contact windows are recognised by their type. The only other followers opened here are
        // purchase lists, which take the supplier through the registered function.
        if (auto* contacts = dynamic_cast<TUIL3Toimhenk*>(&follower))
            contacts->SetSupplier(supplier.get());
        else if (lists.setSupplier)
            lists.setSupplier(follower, *supplier);
    });
}

void TUIL3ToimittaA::OnRecordChanged(ui::TMessage& message) {
    // The base class handles the move first; the followers then read the supplier that has become
    // current.
    TUIL3Toimitta::OnRecordChanged(message);
    UpdateFollowers();
}

void TUIL3ToimittaA::OnChildClosed(ui::TMessage& message) {
    TUIL3Toimitta::OnChildClosed(message);
    // WParam carries the id of the closed window, the same kind of id that followers_.Open was
    // given.
    followers_.Closed(static_cast<int32_t>(message.WParam));
}

// ---------------------------------------------------------------------------

TUIL3Toimitta* CreateToimittaLookup(ui::TForm* owner, const std::string& text, int mode) {
    // The text is captured by value, so the function does not depend on the caller's string.
    // Without a text no row is searched for.
    const auto position = [text](TUIL3Toimitta& list) {
        if (!text.empty()) list.SelectFound(text);
    };
    // Both modes use the same lookup id and sort index; only the class differs, and with it the
    // editing commands.
    if (mode == 1)
        return Ckvl3formfactory::CreateTableListLookup<TUIL3Toimitta>(
            owner, Ckvl3formfactory::kToimittaLookup, "UNQ_TOIMITTA_NIMI", position);
    return Ckvl3formfactory::CreateTableListLookup<TUIL3ToimittaA>(owner, Ckvl3formfactory::kToimittaLookup,
                                                                   "UNQ_TOIMITTA_NIMI", position);
}
