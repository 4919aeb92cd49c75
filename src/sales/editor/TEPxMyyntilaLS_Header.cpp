// The order editor's header pickers, contacts and memo windows, the delivery
// week and date, and the delivery costs.
#include <QGridLayout>
#include <QHBoxLayout>
#include <cstdio>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/CF4DBReadKey.h"
#include "data/CKVL3Business.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Sidoshenk.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "forms/AreaWindowKinds.h"
#include "forms/TKVL3Tablelist.h"
#include "forms/TKVL4Tableform.h"
#include "platform/vcl/SysUtils.h"
#include "products/CUIP2Tuotehaku.h"
#include "sales/editor/TEPxMyyntilaLS.h"
#include "settings/CodeTableWindows.h"
#include "settings/TUIL4Alvkoodi.h"

namespace myyntila_header {

// The grid, in the layout or one nested in it, that holds the widget.
QGridLayout* GridHolding(QLayout* layout, QWidget* widget) {
    // Most items of a layout are widgets or spacers, for which itemAt(i)->layout() is null, so the
    // recursion below relies on this test to end quietly.
    if (layout == nullptr) return nullptr;
    // indexOf is -1 unless the widget sits directly in this grid, so a grid that merely contains
    // the right grid fails the test and is searched through its items like any other layout.
    if (auto* grid = qobject_cast<QGridLayout*>(layout); grid && grid->indexOf(widget) >= 0) return grid;
    for (int i = 0; i < layout->count(); ++i)
        if (QGridLayout* found = GridHolding(layout->itemAt(i)->layout(), widget)) return found;
    return nullptr;
}

// A picker button right beside the field, the two in the field's grid cell.
ui::TButton* ButtonBeside(ui::TEntryField* field) {
    QWidget* page = field->parentWidget();
    QGridLayout* grid = GridHolding(page->layout(), field);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // Without a grid there is no cell to share: the button becomes a plain child of the page and
    // the field stays where it is.
    if (grid == nullptr) return new ui::TButton(page, "...");
    const int index = grid->indexOf(field);
    // The position must be read before removeWidget, because the index means nothing once the
    // field has left the grid. The spans are kept too, so the new cell covers exactly the area the
    // field had, for example row 3, column 1, one row by two columns.
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(field);
    auto* cell = new QWidget(page);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    field->setParent(cell);
    auto* button = new ui::TButton(cell, "...");
    button->setFixedWidth(24);
    line->addWidget(field, 1);
    line->addWidget(button);
    grid->addWidget(cell, row, column, rowSpan, columnSpan);
    // Qt hides a widget when its parent changes, so the field would stay invisible in its new cell
    // without this call.
    field->show();
    return button;
}

// Create runs only while the child holds no list, so a second click brings the open list forward
// instead of making another. It is called before this function returns, which lets callers pass
// lambdas that capture their locals by reference. List() is asked again after Hold, so nothing is
// shown if no list is held.
template <class List>
void ShowPicker(LookupChild& child, int32_t lookupId, const std::function<List*()>& create) {
    if (!child.List()) child.Hold(create(), lookupId);
    if (ui::TForm* list = child.List()) list->Show();
}

// The record the code list has under its cursor, as its own type; null when none.
template <class Record>
std::unique_ptr<Record> Chosen(ui::TForm* list) {
    // A list that is not a TKVL4Tableform gives null, the same answer as no selection, so callers
    // need to test only the returned pointer.
    auto* codes = dynamic_cast<TKVL4Tableform*>(list);
    if (codes == nullptr) return nullptr;
    std::unique_ptr<DA3QuorvObj> selected = codes->SelectedObject();
    // The type is tested while selected still owns the record. A record of another type is then
    // freed with selected, and release() runs only when the static_cast is known to hold.
    if (dynamic_cast<Record*>(selected.get()) == nullptr) return nullptr;
    return std::unique_ptr<Record>(static_cast<Record*>(selected.release()));
}

// The number is padded with zeros to four digits, so a YearWeek result of 905 becomes "0905" and
// one of 2431 stays "2431".
std::string WeekText(int32_t date) {
    char week[16];
    std::snprintf(week, sizeof week, "%04li", static_cast<long>(YearWeek(date)));
    return week;
}

}  // namespace myyntila_header

// Puts the picker buttons beside their fields, builds the header page's menus and ties both to the
// same click methods, then watches the fields for focus changes. The page change at the end gives
// the new menus their first visibility.
void TEPxMyyntilaLS::WireHeaderPickers() {
    using myyntila_header::ButtonBeside;
    SBKasittelija = ButtonBeside(EditKasittelija);
    SBMyyja = ButtonBeside(EditMyyja);
    SBTilmerkki = ButtonBeside(EditTilausmerkki);
    SBToimehto = ButtonBeside(EditToimehto);
    SBToimtapa = ButtonBeside(EditToimtapa);
    SBMaksehto = ButtonBeside(EditMaksehtokd);
    SBAlv = ButtonBeside(NumAlvkoodi);
    SBKasittelija->OnClick = [this](QObject*) { SBKasittelijaClick(); };
    SBMyyja->OnClick = [this](QObject*) { SBMyyjaClick(); };
    SBTilmerkki->OnClick = [this](QObject*) { SBTilmerkkiClick(); };
    SBToimehto->OnClick = [this](QObject*) { SBToimehtoClick(); };
    SBToimtapa->OnClick = [this](QObject*) { SBToimtapaClick(); };
    SBMaksehto->OnClick = [this](QObject*) { SBMaksehtoClick(); };
    SBAlv->OnClick = [this](QObject*) { SBAlvClick(); };

    MenuNaytaM = MainMenu.Add("&Näytä");
    MenuNLaskukomm = MenuNaytaM->Add("&Laskutusasiakkaan kommentti-ikkuna");
    MenuNToimkomm = MenuNaytaM->Add("&Toimitusasiakkaan kommenti-ikkuna");
    MenuNLaskuyht = MenuNaytaM->Add("La&skutusasiakkaan yhteyshenkilöt");
    MenuNToimyht = MenuNaytaM->Add("T&oimitusasiakkaan yhteyshenkilöt");
    MenuHaeM = MainMenu.Add("&Hae");
    MenuAToimitus = MenuHaeM->Add("&Asiakaslista toimitusosoitteelle");
    MenuALasku = MenuHaeM->Add("A&siakaslista laskutusosoitteelle");
    MenuAMyyja = MenuHaeM->Add("M&yyjälista");
    MenuAMaksuehto = MenuHaeM->Add("&Maksuehtolista");
    MenuATapa = MenuHaeM->Add("T&oimitustapalista");
    MenuAEhto = MenuHaeM->Add("Toimit&usehtolista");
    MenuF5 = PopupEdit.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    // The customer is looked up at each click, not at wiring time, since the order's customers can
    // be replaced while the window is open. A null result makes the command do nothing. The menu
    // handlers capture this lambda by copy because it is a local of this method.
    auto customerOf = [this](bool billTo) -> const DO3Asiakas* {
        return billTo ? Order->BillingCustomer.get() : Order->DeliveryCustomer.get();
    };
    MenuNLaskukomm->OnClick = [this, customerOf](QObject*) {
        if (const DO3Asiakas* c = customerOf(true)) ShowCustomerMemo(*c);
    };
    MenuNToimkomm->OnClick = [this, customerOf](QObject*) {
        if (const DO3Asiakas* c = customerOf(false)) ShowCustomerMemo(*c);
    };
    MenuNLaskuyht->OnClick = [this, customerOf](QObject*) {
        if (const DO3Asiakas* c = customerOf(true)) ShowCustomerContacts(*c);
    };
    MenuNToimyht->OnClick = [this, customerOf](QObject*) {
        if (const DO3Asiakas* c = customerOf(false)) ShowCustomerContacts(*c);
    };
    MenuAToimitus->OnClick = [this](QObject*) { SBToimasiakClick(); };
    MenuALasku->OnClick = [this](QObject*) { SBLaskuasiakClick(); };
    MenuAMyyja->OnClick = [this](QObject*) { SBMyyjaClick(); };
    MenuAMaksuehto->OnClick = [this](QObject*) { SBMaksehtoClick(); };
    MenuATapa->OnClick = [this](QObject*) { SBToimtapaClick(); };
    MenuAEhto->OnClick = [this](QObject*) { SBToimehtoClick(); };
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };

    // The first function runs on leaving and the second on entering. The empty first argument
    // means these five fields react only to being entered, which is where their pickers may open
    // by themselves.
    WatchField(EditKasittelija, {}, [this] { EditKasittelijaEnter(); });
    WatchField(EditMyyja, {}, [this] { EditMyyjaEnter(); });
    WatchField(EditMaksehtokd, {}, [this] { EditMaksehtokdEnter(); });
    WatchField(EditToimehto, {}, [this] { EditToimehtoEnter(); });
    WatchField(EditToimtapa, {}, [this] { EditToimtapaEnter(); });
    WatchField(EditToimvko, [this] { EditToimvkoExit(); });
    WatchField(EditToimpv, [this] { EditToimpvExit(); });
    WatchField(
        NumToimkulu, [this] { NumToimkuluExit(); }, [this] { NumToimkuluEnter(); });
    for (ui::TEntryField* date : {EditTilauspv, EditToimpv})
        date->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };
    // PageControlChange marks the editor as having content unless Busy is set. Raising Busy here
    // keeps this first layout of the menus from counting as a page change by the user.
    ++Busy;
    PageControlChange();
    --Busy;
}

// Runs the base class's page change first, then swaps the header menus for the rows menus and may
// move the focus to the product search.
void TEPxMyyntilaLS::PageControlChange() {
    TEPxMyyntila::PageControlChange();
    // A page change can come before WireHeaderPickers has made the menus; then only the base
    // class's part is done.
    if (!MenuNaytaM) return;
    const bool rows = RowsPageShowing();
    {
        // The pages' own menus trade places on the bar: laid out once, not at each of them.
        ui::TMainMenu::HeldChanges held(MainMenu);
        MenuNaytaM->SetVisible(!rows);
        MenuHaeM->SetVisible(!rows);
        // These items are not made by WireHeaderPickers, which itself calls this method, so each
        // one may still be null.
        for (ui::TMenuItem* item : {MenuNaytaT, MenuHaeT, MenuCtrlEnter})
            if (item) item->SetVisible(rows);
    }
    // A comment row has no product to search for, so the focus is moved only when the current row
    // is a product row.
    if (rows && ProductLookup) {
        const BC1Myynrivi* row = CurrentRowObject();
        if (row && !row->IsComment()) ProductLookup->FocusEntryField();
    }
    // A page change of the user's; the editor's own resets run Busy.
    if (!Busy) ContentPresent = 1;
}

// ---------------------------------------------------------------------------
// Pickers

void TEPxMyyntilaLS::OpenPersonLookup(int32_t target) {
    // Handler and seller share the single PersonLookup, and PersonLookupTarget tells which field
    // the choice is for. A list open for the other field is freed, so the new one starts from the
    // right field's text; a list open for the same field is kept and shown again.
    ui::TEntryField* field = target == 1 ? EditKasittelija : EditMyyja;
    if (PersonLookup.List() && PersonLookupTarget != target) PersonLookup.Free();
    PersonLookupTarget = target;
    myyntila_header::ShowPicker<ui::TForm>(
        PersonLookup, Ckvl3formfactory::kHenkkuntaLookup,
        [&]() -> ui::TForm* { return CreateHenkkuntaLookup(this, field->AsString()); });
}

// The focus goes first, and entering the empty field may already open the list through
// EditKasittelijaEnter. OpenPersonLookup(1) then finds a list with the same target and only shows
// it.
void TEPxMyyntilaLS::SBKasittelijaClick() {
    EditKasittelija->setFocus();
    OpenPersonLookup(1);
}

void TEPxMyyntilaLS::SBMyyjaClick() {
    EditMyyja->setFocus();
    OpenPersonLookup(2);
}

// Also called by EditMaksehtokdEnter when the field already has the focus. Qt sends no new focus
// event for a repeated setFocus, so the two methods do not call each other in a loop.
void TEPxMyyntilaLS::SBMaksehtoClick() {
    EditMaksehtokd->setFocus();
    myyntila_header::ShowPicker<ui::TForm>(
        PaymentTermLookup, Ckvl3formfactory::kMaksehtoLookup,
        [this]() -> ui::TForm* { return CreateMaksehtoLookup(this, EditMaksehtokd->AsString()); });
}

// The list is started from the code kept in the order, because the field shows the term's text and
// not its code. SBToimtapaClick does the same for the delivery method.
void TEPxMyyntilaLS::SBToimehtoClick() {
    EditToimehto->setFocus();
    myyntila_header::ShowPicker<ui::TForm>(
        DeliveryTermLookup, Ckvl3formfactory::kToimehtoLookup,
        [this]() -> ui::TForm* { return CreateToimehtoLookup(this, Order->Toimehtokod); });
}

void TEPxMyyntilaLS::SBToimtapaClick() {
    EditToimtapa->setFocus();
    myyntila_header::ShowPicker<ui::TForm>(
        DeliveryMethodLookup, Ckvl3formfactory::kToimtapaLookup,
        [this]() -> ui::TForm* { return CreateToimtapaLookup(this, Order->Toimtapakod); });
}

void TEPxMyyntilaLS::SBTilmerkkiClick() {
    if (const DO3Asiakas* customer = Order->DeliveryCustomer.get()) ShowCustomerContacts(*customer);
}

// Only a product row carries a VAT code to choose, so without a row, or on a comment row, no list
// opens.
void TEPxMyyntilaLS::SBAlvClick() {
    const BC1Myynrivi* row = CurrentRowObject();
    if (!row || row->IsComment()) return;
    myyntila_header::ShowPicker<ui::TForm>(
        VatLookup, Ckvl3formfactory::kAlvkoodiLookup,
        [this]() -> ui::TForm* { return CreateAlvkoodiLookup(this, int32_t(NumAlvkoodi->AsInteger())); });
}

// The list opens by itself only for an empty field and while no persons list is open. Since the
// seller uses the same PersonLookup, an open seller list also holds this one back and is not
// replaced just by moving the focus.
void TEPxMyyntilaLS::EditKasittelijaEnter() {
    if (AutomaticPickers && AutoAskHandler && EditKasittelija->AsString().empty() && !PersonLookup.List())
        OpenPersonLookup(1);
}

void TEPxMyyntilaLS::EditMyyjaEnter() {
    if (AutomaticPickers && AutoAskSeller && EditMyyja->AsString().empty() && !PersonLookup.List())
        OpenPersonLookup(2);
}

// Unlike the handler and seller fields, the payment term, delivery term and delivery method depend
// on their own setting alone and do not ask for AutomaticPickers.
void TEPxMyyntilaLS::EditMaksehtokdEnter() {
    if (AutoShowPaymentTerms && EditMaksehtokd->AsString().empty() && !PaymentTermLookup.List())
        SBMaksehtoClick();
}

void TEPxMyyntilaLS::EditToimehtoEnter() {
    if (AutoShowDeliveryTerms && EditToimehto->AsString().empty() && !DeliveryTermLookup.List())
        SBToimehtoClick();
}

void TEPxMyyntilaLS::EditToimtapaEnter() {
    if (AutoShowDeliveryMethods && EditToimtapa->AsString().empty() && !DeliveryMethodLookup.List())
        SBToimtapaClick();
}

void TEPxMyyntilaLS::MenuF5Click() {
    QWidget* focused = focusWidget();
    auto in = [focused](std::initializer_list<QWidget*> fields) {
        for (QWidget* field : fields)
            if (field == focused) return true;
        return false;
    };
    // On the rows page only the product fields and the VAT code have a picker. The return keeps
    // the header fields' tests from running there, whatever has the focus.
    if (RowsPageShowing()) {
        if (in({EditRyhma, EditTuotenumero, EditTuotenimi}))
            ProductLookup->ShowProductList();
        else if (focused == NumAlvkoodi)
            SBAlvClick();
        return;
    }
    // Each customer's number, name, department and address fields lead to that customer's list,
    // while the two date fields drop down their calendar instead of opening a window. A focused
    // field not named here does nothing.
    if (focused == EditKasittelija)
        SBKasittelijaClick();
    else if (focused == EditMyyja)
        SBMyyjaClick();
    else if (in({EditToimasno, EditToimasiakas, EditToimosasto, EditToimlahios, EditToimpostios}))
        SBToimasiakClick();
    else if (in({EditLaskuasno, EditLaskuasiakas, EditLaskuosasto, EditLaskulahios, EditLaskupostios}))
        SBLaskuasiakClick();
    else if (in({EditTilauspv, EditToimpv}))
        static_cast<ui::TEntryField*>(focused)->DropDownCalendar();
    else if (focused == EditTilausmerkki)
        SBTilmerkkiClick();
    else if (focused == EditToimehto)
        SBToimehtoClick();
    else if (focused == EditToimtapa)
        SBToimtapaClick();
    else if (in({EditMaksehtokd, EditMaksehtotek}))
        SBMaksehtoClick();
}

// Asks each lookup in turn whether the message is its own and returns true once one has taken it,
// even if nothing was chosen. After most choices the focus moves on to the next field, whose enter
// handler may open the next picker, so a user can go through the header by choosing from one list
// after another.
bool TEPxMyyntilaLS::HeaderLookupAccepted(ui::TMessage& message) {
    using myyntila_header::Chosen;
    if (ui::TForm* list = PersonLookup.Accepted(message)) {
        std::unique_ptr<DO3Henkkunta> person = Chosen<DO3Henkkunta>(list);
        // The target is copied and the lookup freed and reset before any focus change.
        // EditMyyjaEnter opens the seller's list only while PersonLookup is empty, and that
        // opening sets PersonLookupTarget to 2, which a later reset to 0 would wipe out.
        const int32_t target = PersonLookupTarget;
        PersonLookup.Free();
        PersonLookupTarget = 0;
        if (!person) return true;
        if (target == 1) {
            // Zero announces that the closing notice of the handler list just freed is still to
            // come. HeaderLookupClosed swallows that one notice and sets the flag back to 1.
            if (AutoAskSeller) SellerQuestionPending = 0;
            SetHandler(std::move(person));
            EditMyyja->setFocus();
        } else {
            SetSeller(std::move(person));
            EditToimasno->setFocus();
        }
        return true;
    }
    if (ui::TForm* list = PaymentTermLookup.Accepted(message)) {
        std::unique_ptr<DO3Maksehto> term = Chosen<DO3Maksehto>(list);
        PaymentTermLookup.Free();
        if (term) ShowPaymentTerm(std::move(term));
        EditKuljvak->setFocus();
        return true;
    }
    if (ui::TForm* list = DeliveryTermLookup.Accepted(message)) {
        // Both the text and the code go into the order: the field shows the text, and
        // SBToimehtoClick starts the list from the code next time. With no choice the old term
        // stays, but the focus still moves on.
        if (std::unique_ptr<DO3Toimehto> term = Chosen<DO3Toimehto>(list)) {
            EditToimehto->SetAsString(term->TOIMEHTOTEXT);
            Order->Toimehto = term->TOIMEHTOTEXT;
            Order->Toimehtokod = term->TOIMEHTOTUNNUS;
        }
        DeliveryTermLookup.Free();
        EditToimtapa->setFocus();
        return true;
    }
    if (ui::TForm* list = DeliveryMethodLookup.Accepted(message)) {
        if (std::unique_ptr<DO3Toimtapa> method = Chosen<DO3Toimtapa>(list)) {
            EditToimtapa->SetAsString(method->TOIMTAPATEXT);
            Order->Toimtapa = method->TOIMTAPATEXT;
            Order->Toimtapakod = method->TOIMTAPATUNNUS;
        }
        DeliveryMethodLookup.Free();
        EditMaksehtokd->setFocus();
        return true;
    }
    if (ui::TForm* list = VatLookup.Accepted(message)) {
        std::unique_ptr<DO3Alvkoodi> vat = Chosen<DO3Alvkoodi>(list);
        VatLookup.Free();
        if (vat) SetRowVatCode(vat->ALVTUNNUS);
        return true;
    }
    if (auto* list = dynamic_cast<TKVL3Tablelist*>(ContactLookup.Accepted(message))) {
        // The contact is read through the list's own data object, so this must happen before
        // ContactLookup.Free() below. Only the name is taken into the field.
        if (auto* dao = dynamic_cast<CDAO3Sidoshenk*>(list->Business()->Dao()))
            if (std::unique_ptr<DO3Sidoshenk> contact = dao->ReadCurrent())
                EditTilausmerkki->SetAsString(contact->NIMI);
        ContactLookup.Free();
        EditTilausmerkki->setFocus();
        return true;
    }
    return false;
}

bool TEPxMyyntilaLS::HeaderLookupClosed(ui::TMessage& message) {
    if (message.Msg != ui::kMsgChildClosed) return false;
    // The focus returns to a picker's field only while the header page is showing. On the rows
    // page a late closing notice must not pull the focus to a field of the other page.
    const bool header = !RowsPageShowing();
    if (message.WParam == Ckvl3formfactory::kHenkkuntaLookup) {
        // The notice of the handler list freed on its choice; the seller's list may be open by now.
        if (SellerQuestionPending == 0) {
            SellerQuestionPending = 1;
            return true;
        }
        // The target is read before it is cleared, since it decides whether the handler or the
        // seller field gets the focus back. The notice counts as handled even if PersonLookup did
        // not recognise it, because this id belongs to the persons list alone.
        const int32_t target = PersonLookupTarget;
        if (PersonLookup.Closed(message)) {
            PersonLookupTarget = 0;
            if (header) (target == 1 ? EditKasittelija : EditMyyja)->setFocus();
        }
        return true;
    }
    struct Closing {
        LookupChild& child;
        ui::TEntryField* field;
    };
    // These lookups differ only in the field that gets the focus back, so they share one loop. The
    // VAT list and the memo window below have no such field on the header page and are just
    // closed.
    for (const Closing& c :
         {Closing{PaymentTermLookup, EditMaksehtokd}, Closing{DeliveryTermLookup, EditToimehto},
          Closing{DeliveryMethodLookup, EditToimtapa}, Closing{ContactLookup, EditTilausmerkki}})
        if (c.child.Closed(message)) {
            if (header) c.field->setFocus();
            return true;
        }
    if (VatLookup.Closed(message)) return true;
    return MemoWindow.Closed(message);
}

// ---------------------------------------------------------------------------
// Contacts and memo

void TEPxMyyntilaLS::ShowCustomerContacts(const DO3Asiakas& customer) {
    // A customer with RecordId 0 has no stored record for contacts to belong to, so no window is
    // opened. ShowCustomerMemo keeps the same rule.
    if (customer.RecordId == 0) return;
    if (!ContactLookup.List()) {
        ContactLookup.Hold(
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kCustomerContacts, this, customer),
            Ckvl3formfactory::kAsiahenkLookup);
    }
    if (ui::TForm* list = ContactLookup.List()) list->Show();
}

void TEPxMyyntilaLS::ShowCustomerMemo(const DO3Asiakas& customer) {
    if (customer.RecordId == 0) return;
    if (!MemoWindow.List()) {
        ui::TForm* memo = Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kCustomerMemo, this, customer);
        // Hold is reached only with a real window, so a failed opening leaves MemoWindow empty and
        // the next call tries again.
        if (memo == nullptr) return;
        MemoWindow.Hold(memo, Ckvl3formfactory::kCustomerMemoWindowId);
    }
    if (ui::TForm* memo = MemoWindow.List()) memo->Show();
}

// ---------------------------------------------------------------------------
// Delivery week and date, delivery costs

void TEPxMyyntilaLS::EditToimvkoExit() {
    if (Busy) return;
    const std::string week = EditToimvko->AsString();
    // A blank week leaves the delivery date as it was. To clear both, the user empties the date
    // field, which EditToimpvExit handles.
    if (week.find_first_not_of(' ') == std::string::npos) return;
    int32_t date = 0;
    try {
        date = DeliveryWeekDate(week);
    } catch (const vcl::EConvertError& error) {
        // A week that cannot be converted changes neither the order nor the date field; the user
        // gets the message and is put back into the week field.
        ShowError(0, error.what());
        EditToimvko->setFocus();
        return;
    }
    // With the order's date set here, a later exit from the date field finds the same date and
    // returns early, so the week the user typed is not rewritten.
    Order->Toimpaiva = date;
    EditToimpv->SetAsDateTime(date);
}

void TEPxMyyntilaLS::EditToimpvExit() {
    if (Busy) return;
    int32_t date = 0;
    if (EditToimpv->AsString().find_first_not_of(' ') != std::string::npos) {
        // A text that is no date is refused by the field itself.
        if (!EditToimpv->EntryError().empty()) return;
        // Only a filled field reaches this line. A blank one keeps date at 0, which stores no
        // delivery date and empties the week field below.
        date = static_cast<int32_t>(EditToimpv->AsDateTime());
    }
    if (date == Order->Toimpaiva) return;
    Order->Toimpaiva = date;
    EditToimvko->SetAsString(date == 0 ? std::string() : myyntila_header::WeekText(date));
}

void TEPxMyyntilaLS::NumToimkuluEnter() {
    // Remembers the costs already contained in the order total, so that NumToimkuluExit can take
    // out exactly that amount.
    DeliveryCostsOnEntry = NumToimkulu->AsFloat();
}

void TEPxMyyntilaLS::NumToimkuluExit() {
    if (Busy || !NumToimkulu->Modified()) return;
    double cost = NumToimkulu->AsFloat();
    if (cost == DeliveryCostsOnEntry) return;
    // The costs are in euros and the total in the order's currency: both ways through the factor.
    double total = NumTilausyhtM->AsFloat() - DeliveryCostsOnEntry * CurrencyFactor;
    // The old costs are out of the total by now, and VAT is added to the new ones only if the
    // setting asks for it. With a total of 500, old costs 10, factor 1.1, new costs 20 and 24 %
    // VAT: 500 - 11 = 489, the cost becomes 24.8, and 489 + 27.28 gives 516.28.
    if (VatOnDeliveryCosts) cost *= 1 + 0.01 * NumAlvpros->AsFloat();
    total += cost * CurrencyFactor;
    // The amount with VAT becomes the new starting point, matching what the total now contains.
    // Leaving the field again with the same value then changes nothing, and VAT is not added a
    // second time.
    DeliveryCostsOnEntry = cost;
    NumToimkulu->SetAsFloat(cost);
    Order->Toimkulut = cost;
    // The total is shown on both pages and kept in the order, so all three must be set together to
    // stay equal.
    NumTilausyhtM->SetAsFloat(total);
    NumTilausyhtT->SetAsFloat(total);
    Order->Tilausyht = total;
}
