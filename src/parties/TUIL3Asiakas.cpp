/*
 * Shows the customers as a plain list or picker and, in the derived class, as the register that
 * changes them. Row actions start from CurrentCustomer, which reads the current row into an object
 * of its own, or gives null when there is none, and the action then stops. A row move or a change
 * arrives as a record-changed message; the register passes it to the base and then hands the
 * current customer to the open followers.
 */
#include "parties/TUIL3Asiakas.h"

#include <QFormLayout>
#include <QLayout>
#include <QString>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/DO3Asiakas.h"
#include "data/TDV3Asiakas.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "parties/CBUS3Asiakas.h"
#include "parties/ContactListWindows.h"
#include "parties/PartyMail.h"
#include "parties/TUIE3Asiakas.h"
#include "parties/TUIM3Asiakas.h"
#include "parties/TUIP3Aakkosno.h"
#include "parties/TUIP3Asiaksuod.h"
#include "platform/ui/WindowMessages.h"

namespace {

constexpr int kAsiakasNumberExists = 9;

// Filled by position, so the texts must stay in the order of the members of PartyListTexts; two
// swapped strings would still compile.
const PartyListTexts kAsiakasListTexts = {
    "Asiakkaat",
    {
        {"Haetaan asiakasta aakkostekijällä", "Anna aakkostekijä", 1, 30},
        {"Haetaan asiakasta asiakasnumerolla", "Anna asiakasnumero", 0, 6},
        {"Haetaan asiakasta postinumerolla", "Anna postinumero", 0, 5},
        {"Haetaan asiakasta nimellä tai nimen osalla", "Anna nimi tai nimen osa", 1, 30},
        {"Haetaan asiakasta postitoimipaikalla", "Anna postitoimipaikka", 1, 30},
        {"Haetaan asiakasta puhelinnumerolla", "Anna puhelinnumero", 1, 20},
    },
    "A&sia&kasnumerolla",
    "Asiakas&nimellä",
    "&Asiakasnumerolla",
    "&Kaikki asiakkaat",
    "&Myyjä / Asiakasryhmä",
    "Aktii&viset asiakkaat",
    "&Ei aktiiviset asiakkaat",
    "ASIAKASNO",
    "Asiak.no",
    "Asiakas",
};

// Values is both input and output: it fills the dialog and is overwritten only after OK. On cancel
// the result is false and the caller's key and number are as they were.
bool RunAsiakasKeyAndNumber(ui::TForm* owner, AsiakasKeyAndNumber& values) {
    std::unique_ptr<TUIP3Aakkosno> dialog(ui::CreateForm<TUIP3Aakkosno>(
        owner, values.Caption, values.KeyLabel, values.KeyLength, values.NumberLabel, values.Mode));
    dialog->SetKey(values.Key);
    dialog->SetNumber(values.Number);
    if (dialog->ShowModal() != ui::mrOk) return false;
    values.Key = dialog->Key();
    values.Number = dialog->Number();
    return true;
}

// The edit window reaches the key-and-number dialog and the customer picker
// through these, so that it needs nothing of the lists.
void InstallAsiakasEditorHooks() {
    TUIE3Asiakas::SetKeyAndNumberDialog(RunAsiakasKeyAndNumber);
    // Mode 1 makes the plain TUIL3Asiakas, so a picker opened from the edit window has none of the
    // register's changing functions.
    TUIE3Asiakas::SetCustomerLookupCreator([](ui::TForm* owner, const std::string& key) -> ui::TForm* {
        return CreateAsiakasLookup(owner, key, 1);
    });
}

}  // namespace

// ---------------------------------------------------------------------------

TUIL3Asiakas::TUIL3Asiakas(ui::TForm* owner) : PartyViewList(owner, kAsiakasListTexts) {
    // Second names for menu items the base already has; both pointers lead to the same item, so a
    // change through one shows through the other.
    MenuHAsnumero = MenuHNumero;
    MenuHAsnimi = MenuHNimi;
    MenuLAsnumero = MenuLNumero;
    MenuLMyyja = MenuLRyhma;
}

void TUIL3Asiakas::InitWindowState() {
    WindowId = kAsiakasWindowId;
    TKVL3Tablelist::InitWindowState();
}

// Null means an empty list or a DAO of another type. The emptiness test comes before the read,
// because an empty list has no current row to read.
std::unique_ptr<DO3Asiakas> TUIL3Asiakas::CurrentCustomer() {
    auto* dao = dynamic_cast<CDAO3Asiakas*>(Business()->Dao());
    if (!dao || ListEmpty()) return nullptr;
    return dao->ReadCurrent();
}

// The seller and the group range come from ChooseGroups, Activity from the base; all four go to
// the view together, so changing one keeps the others in force.
int TUIL3Asiakas::SetListFilter() {
    return TableForm->SetListFilter(SellerId, GroupFrom, GroupTo, Activity);
}

// Only stores the choice; SetListFilter is what applies it. The fields are written after OK alone,
// so a cancelled dialog keeps the earlier seller and groups.
bool TUIL3Asiakas::ChooseGroups() {
    std::unique_ptr<TUIP3Asiaksuod> dialog(ui::CreateForm<TUIP3Asiaksuod>(this));
    if (RunModal(*dialog) != ui::mrOk) return false;
    SellerId = dialog->SellerId();
    GroupFrom = dialog->GroupFrom();
    GroupTo = dialog->GroupTo();
    return true;
}

// ---------------------------------------------------------------------------

TUIL3AsiakasA::TUIL3AsiakasA(ui::TForm* owner) : TUIL3Asiakas(owner) {
    // The hooks are static in the edit window and must be in place before this register opens an
    // editor.
    InstallAsiakasEditorHooks();
    AddRegisterMenus("&Näytä", "M&uistio", "Sähköposti");
    MenuMAktiivi = MenuMuokkaa->Add("&Kaikki aktiiviseksi");
    MenuMAktiivi->OnClick = [this](QObject*) { MenuMAktiiviClick(); };
}

TUIL3AsiakasA::~TUIL3AsiakasA() = default;

std::unique_ptr<ui::TForm> TUIL3AsiakasA::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE3Asiakas>(this, Business()->Dao()->Obj(), addFlag,
                                                                   static_cast<CBUS3Asiakas*>(Business())));
}

// A non-zero result stops the save. The base stores the fields only after ConfirmKeyAndNumber has
// returned 0, so a refused key or number never reaches the record.
int TUIL3AsiakasA::StoreEditForm() {
    auto* editor = dynamic_cast<TUIE3Asiakas*>(EditForm());
    if (!editor || editor->ConfirmKeyAndNumber() != 0) return 1;
    return TUIL3Asiakas::StoreEditForm();
}

void TUIL3AsiakasA::MenuMAakkostusClick() {
    auto* dao = dynamic_cast<CDAO3Asiakas*>(Business()->Dao());
    std::unique_ptr<DO3Asiakas> customer = CurrentCustomer();
    if (!dao || !customer) return;
    std::unique_ptr<TUIP3Aakkosno> dialog(ui::CreateForm<TUIP3Aakkosno>(
        this, "Asiakkaan aakkostustekijä ja asiakasnumero", "Aakkostustekijä", 30, "Asiakasnumero", 0));
    dialog->SetKey(customer->AAKKOSID);
    dialog->SetNumber(customer->ASIAKASNO);
    if (RunModal(*dialog) == ui::mrOk) {
        const int32_t number = dialog->Number();
        const bool numberChanged = number != customer->ASIAKASNO;
        customer->AAKKOSID = UpperText(dialog->Key());
        customer->ASIAKASNO = number;
        // The search is made only for a changed number. Changing 100 to 200 looks for 200 and
        // refuses it if found; keeping 100 and changing just the key skips the search, which would
        // otherwise find this customer's own row and report it as taken.
        if (numberChanged && dao->LocateAsiakasno(number)) {
            ShowError(kAsiakasNumberExists, std::to_string(number));
        } else {
            try {
                static_cast<CBUS3Asiakas*>(Business())->UpdateKeyAndNumber(customer.get());
            } catch (const std::exception&) {
                // The table module has shown the engine's refusal (a number an
                // inactive customer has, say); nothing was written.
            }
            // An edit still open on the table is dropped before the refresh. The row is then found
            // again by its record id, which stays the same although the key and number may have
            // changed.
            if (TableForm->KVLTable->State() == vcl::dsEdit) TableForm->KVLTable->Cancel();
            TableForm->Refresh();
            TableForm->LocateInt("SIDOSID", customer->RecordId);
        }
    }
    if (TableForm->KVLTable->State() == vcl::dsEdit) TableForm->KVLTable->Cancel();
    // The row may be the same while its contents are new, so the message is posted here to make
    // the followers read the customer again.
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

// The change runs through a separate business object, which the inner block destroys before the
// list is refreshed. The list's own rows show the new state only after that refresh.
void TUIL3AsiakasA::MenuMAktiiviClick() {
    {
        CBUS3Asiakas all;
        all.SetAllActive(0);
    }
    TableForm->Refresh();
    TableForm->KVLTable->First();
    RefreshMenus();
    ui::PostMessage(this, ui::kMsgRecordChanged, 0, 0);
}

void TUIL3AsiakasA::MenuNYhteyshenkClick() {
    OpenFollower(Ckvl3formfactory::kAsiahenkLookup,
                 [](ui::TForm* owner) -> ui::TForm* { return CreateAsiahenkLookup(owner, false); });
}

void TUIL3AsiakasA::MenuNMuistioClick() {
    std::unique_ptr<DO3Asiakas> customer = CurrentCustomer();
    if (!customer) return;
    std::unique_ptr<TUIM3Asiakas> memo(ui::CreateForm<TUIM3Asiakas>(this));
    // A non-zero result from SetCustomer skips the dialog. The memo is given a bare pointer, so
    // the customer is declared before it and outlives it.
    if (memo->SetCustomer(customer.get()) == 0) RunModal(*memo);
    // The memo flag was written through a module of its own.
    memo.reset();
    TableForm->Refresh();
}

void TUIL3AsiakasA::MenuSahkopostiClick() {
    std::unique_ptr<DO3Asiakas> customer = CurrentCustomer();
    if (!customer) return;
    SendPartyMail(customer->EMAIL);
}

ui::TForm* TUIL3AsiakasA::OpenFollower(int32_t windowId,
                                       const std::function<ui::TForm*(ui::TForm* owner)>& create) {
    // The first callback creates the window with the register as owner, the second hands out the
    // current customer. Create is captured by reference and is valid only during this call, so it
    // must not be kept for later use.
    return followers_.Open(
        windowId, [&] { return create(this); }, [this] { UpdateFollowers(); });
}

void TUIL3AsiakasA::UpdateFollowers() {
    // Leaves early so that moving in the list costs no customer read while no follower is open.
    if (!followers_.AnyOpen()) return;
    std::unique_ptr<DO3Asiakas> customer = CurrentCustomer();
    // With false there is no customer, and the callback, which dereferences it, must not run.
    // Windows that are not a CustomerFollower are passed over.
    followers_.Update(customer != nullptr, [&](ui::TForm& follower) {
        if (auto* target = dynamic_cast<CustomerFollower*>(&follower)) target->FollowCustomer(*customer);
    });
}

void TUIL3AsiakasA::OnRecordChanged(ui::TMessage& message) {
    TUIL3Asiakas::OnRecordChanged(message);
    UpdateFollowers();
}

void TUIL3AsiakasA::OnChildClosed(ui::TMessage& message) {
    TUIL3Asiakas::OnChildClosed(message);
    // WParam carries the window id of the closed child; once it is forgotten, the next
    // OpenFollower for that id creates a new window.
    followers_.Closed(static_cast<int32_t>(message.WParam));
}

// ---------------------------------------------------------------------------

TUIL3Asiakas* CreateAsiakasLookup(ui::TForm* owner, const std::string& text, int mode) {
    // Takes the base type so that one callable serves both kinds of list, and holds its own copy
    // of the text, independent of the caller's string.
    const auto position = [text](TUIL3Asiakas& list) {
        if (!text.empty()) list.SelectFound(text);
    };
    if (mode == 1)
        return Ckvl3formfactory::CreateTableListLookup<TUIL3Asiakas>(owner, Ckvl3formfactory::kAsiakasLookup,
                                                                     "UNQ_ASIAKAS_NIMI", position);
    return Ckvl3formfactory::CreateTableListLookup<TUIL3AsiakasA>(owner, Ckvl3formfactory::kAsiakasLookup,
                                                                  "UNQ_ASIAKAS_NIMI", position);
}
