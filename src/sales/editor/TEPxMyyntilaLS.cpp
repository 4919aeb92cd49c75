/*
 * Keeps an order's entry fields and its Order record in step while the user types, picks from
 * lists or moves between rows. Leaving a field runs an exit handler, which looks the text up and
 * either applies the record found or turns to a picker; a picker's answer comes back as a window
 * message and ends in the same apply methods. On the rows page, AddProductRow fills the current
 * row and shows it, and NumMaaraExit later reads the fields back into the row and corrects the
 * order total. Busy silences the exit handlers while code fills fields, and QuantityOnEntry holds
 * the quantity that the next change is measured against. The billing customer should be settled
 * before products are added, since VAT code, price level and discount come from it.
 */
#include "sales/editor/TEPxMyyntilaLS.h"

#include <QEvent>
#include <QTabBar>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Sidososoite.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Henkkunta.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AAsiahint.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "products/CUIP2Tuotehaku.h"
#include "sales/prices/AgreedPriceStore.h"

namespace myyntila_entry {

// Runs a handler when a field loses the focus.
class FieldExitWatch : public QObject {
  public:
    FieldExitWatch(QObject* parent, std::function<void()> entered, std::function<void()> left)
        : QObject(parent), entered_(std::move(entered)), left_(std::move(left)) {}
    // Passes the event on to QObject's filter and returns its answer, so the field still handles
    // its own focus change after the handler has run.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && entered_) entered_();
        if (event->type() == QEvent::FocusOut && left_) left_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> entered_, left_;
};

QObject* OnExit(QObject* owner, QWidget* field, std::function<void()> left,
                std::function<void()> entered = {}) {
    auto* watch = new FieldExitWatch(owner, std::move(entered), std::move(left));
    field->installEventFilter(watch);
    return watch;
}

// Strips spaces only; tabs and other blanks stay. Text of nothing but spaces gives an empty
// string, which the exit handlers take as a cleared field.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The result is cut at 63 characters. With "%5.2lf", 2.5 becomes " 2.50", padded to five
// characters.
std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace myyntila_entry

std::string ZeroCurrencyRateText(const std::string& code) {
    return "Valuutan " + code + " laskutuskurssi on nolla. Tarkista valuutan kurssi.";
}

TEPxMyyntilaLS::TEPxMyyntilaLS(ui::TForm* owner, const std::string& caption, int32_t sourcePhase)
    : TEPxMyyntila(owner, caption, sourcePhase) {
    // The lookup is made first because the watchers and message handlers wired below reach it
    // through ProductLookup when they run.
    ProductLookup = std::make_unique<CUIP2Tuotehaku>(this, 0, EditRyhma, EditTuotenumero, EditTuotenimi,
                                                     SBTuote, NumMaara, ProductTable.get(), false);
    ProductLookup->WireFields(this, ProductRowLookup == 2);
    SBTuote->OnClick = [this](QObject*) { ProductLookup->ShowProductList(); };
    PassCurrencyToLookup();

    WatchField(EditToimasno, [this] { EditToimnoExit(); });
    WatchField(EditLaskuasno, [this] { EditLaskunoExit(); });
    WatchField(EditLaskuasiakas, [this] { EditLaskuasiakasExit(); });
    WatchField(EditMyyja, [this] { EditMyyjaExit(); });
    WatchField(EditKasittelija, [this] { EditKasittelijaExit(); });
    WatchField(EditMaksehtokd, [this] { EditMaksehtokdExit(); });
    // Quantity, price and discount share one exit handler, since a change in any of them alters
    // the same row totals. Only the quantity also needs an enter handler, to note the value before
    // editing.
    WatchField(
        NumMaara, [this] { NumMaaraExit(); }, [this] { NumMaaraEnter(); });
    WatchField(NumHinta, [this] { NumMaaraExit(); });
    WatchField(EditAlennus, [this] { NumMaaraExit(); });
    auto* deleteRow = PopupEdit.Add("&Poista rivi", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    deleteRow->OnClick = [this](QObject*) { MenuMPoisriviClick(); };
    auto* commentRow = PopupEdit.Add("&Kommenttirvi", QKeySequence(Qt::CTRL | Qt::Key_K));
    commentRow->OnClick = [this](QObject*) { MenuMKommenttiClick(); };
    auto* agreedPrice = PopupEdit.Add("Lisää asiakkaan &hintoihin");
    agreedPrice->OnClick = [this](QObject*) { MenuMAsiakhintaClick(); };
    SBToimasiak->OnClick = [this](QObject*) { SBToimasiakClick(); };
    SBLaskuasiak->OnClick = [this](QObject*) { SBLaskuasiakClick(); };
    // The click signal comes before the page changes, so RowsPageShowing still answers for the
    // page being left. A page change made in code with SetActivePage gives no click and does not
    // come through here.
    QObject::connect(PageControl->tabBar(), &QTabBar::tabBarClicked, this,
                     [this](int) { PageControlChanging(); });

    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { OnLookupAccepted(m); });
    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { OnLookupClosed(m); });
    HandleMessage(ui::kMsgRecalculate, [this](ui::TMessage& m) { OnRowCommand(m); });
    // For a picked row the result goes back to the sender: anything but mrOk from
    // EditQuantityAndPrice refuses the pick.
    HandleMessage(ui::kMsgRowTaken, [this](ui::TMessage& m) {
        if (m.WParam == ui::kTakenProduct && ProductLookup->Product)
            AddProductRow(*ProductLookup->Product);
        else if (m.WParam == ui::kTakenPickedRow)
            m.Result = EditQuantityAndPrice() == ui::mrOk ? 0 : ui::kPickRefused;
        else if (m.WParam == ui::kTakenSearchRow)
            ProductLookup->ProductFromSearch();
    });
    HandleMessage(ui::kMsgFocusEntry, [this](ui::TMessage&) { ProductLookup->FocusEntryField(); });
    WireHeaderPickers();
    WireRowCommands();
    WireSaveCommands();
}

// Keeps the pointer as well as the parent link, so that the destructor can remove the watchers
// before anything else goes.
void TEPxMyyntilaLS::WatchField(QWidget* field, std::function<void()> left, std::function<void()> entered) {
    watchers_.push_back(myyntila_entry::OnExit(this, field, std::move(left), std::move(entered)));
}

// The watchers go first: a field losing the focus during teardown would otherwise run an exit
// handler on an editor that is half gone.
TEPxMyyntilaLS::~TEPxMyyntilaLS() {
    for (QObject* watch : watchers_) delete watch;
    watchers_.clear();
    CustomerLookup.Free();
    for (LookupChild* child : {&PersonLookup, &PaymentTermLookup, &DeliveryTermLookup, &DeliveryMethodLookup,
                               &VatLookup, &ContactLookup, &MemoWindow})
        child->Free();
    // The focus leaving a row field as the fields go must not reach the freed lookup.
    if (ProductLookup) delete ProductLookup->Wiring.data();
    ProductLookup.reset();
}

// An order without a currency code counts as euro here. Call it again after the currency or
// CurrencyFactor changes, or the lookup goes on with the old pair.
void TEPxMyyntilaLS::PassCurrencyToLookup() {
    if (ProductLookup)
        ProductLookup->SetCurrency(Order->Valuutta.empty() ? "EUR" : Order->Valuutta, CurrencyFactor);
}

// The base class fills the fields first, because SnapshotFields must record what the new row
// shows. QuantityOnEntry restarts from the row's own quantity, so moving between rows does not
// look like a quantity change; a comment row or no row gives 0.
void TEPxMyyntilaLS::ShowCurrentRow(bool focus) {
    TEPxMyyntila::ShowCurrentRow(focus);
    const BC1Myynrivi* row = CurrentRowObject();
    QuantityOnEntry = row && !row->IsComment() ? row->Maara : 0;
    if (ProductLookup && row && !row->IsComment()) {
        ProductLookup->SnapshotFields();
        if (focus && RowsPageShowing()) ProductLookup->FocusEntryField();
    }
}

// ---------------------------------------------------------------------------
// Header page

void TEPxMyyntilaLS::FindCustomer(ui::TEntryField* field, int32_t current, int32_t target) {
    // Blank text and the number already on the order both end here, so tabbing through an
    // unchanged field neither searches nor applies the customer again.
    const std::string text = myyntila_entry::Trimmed(field->AsString());
    if (text.empty() || text == std::to_string(current)) return;
    std::unique_ptr<DO3Asiakas> found;
    try {
        CDAO3Asiakas customers;
        // The first character decides the search: "1042" is looked up as customer number 1042,
        // "Kauppa" as text. The unsigned cast matters for letters such as Ä, whose bytes lie above
        // 127 and would be negative, and so below 'A', where char is signed.
        const bool located = static_cast<unsigned char>(text[0]) < 'A'
                                 ? customers.LocateAsiakasno(std::atoi(text.c_str()))
                                 : customers.LocateActiveText(text);
        if (located) found = customers.ReadCurrent();
    } catch (const std::exception&) {
        // A database error is treated like no match, and the user gets the lookup window instead.
        found.reset();
    }
    if (!found) {
        OpenCustomerLookup(field, target);
        return;
    }
    if (target == 1)
        SetDeliveryCustomer(*found);
    else
        ApplyBillingCustomer(*found);
}

// Only text that begins with a letter is handed to the list as its starting point; a mistyped
// number opens it with an empty start. A list that is already open is kept and just given the new
// target: 1 for the delivery customer, 2 for the billing customer.
void TEPxMyyntilaLS::OpenCustomerLookup(ui::TEntryField* field, int32_t target) {
    field->setFocus();
    const std::string text = field->AsString();
    const std::string start = !text.empty() && static_cast<unsigned char>(text[0]) >= 'A' ? text : "";
    if (!CustomerLookup.List())
        CustomerLookup.Hold(
            Ckvl3formfactory::CreateAreaLookup(Ckvl3formfactory::kAsiakasLookup, this, start, 1),
            Ckvl3formfactory::kAsiakasLookup);
    CustomerLookupTarget = target;
    if (ui::TForm* list = CustomerLookup.List()) list->Show();
}

void TEPxMyyntilaLS::EditToimnoExit() {
    // Showing the list takes the focus from the field, so this handler can run while the list is
    // up. Without the List check it would start a second search.
    if (Busy || CustomerLookup.List()) return;
    FindCustomer(EditToimasno, Order->Toimasnum, 1);
}

void TEPxMyyntilaLS::SBToimasiakClick() {
    OpenCustomerLookup(EditToimasno, 1);
}

void TEPxMyyntilaLS::EditLaskunoExit() {
    if (Busy || CustomerLookup.List()) return;
    FindCustomer(EditLaskuasno, Order->Laskuasnum, 2);
}

void TEPxMyyntilaLS::SBLaskuasiakClick() {
    OpenCustomerLookup(EditLaskuasno, 2);
}

// Copies the delivery customer only when both the number and the name are empty; a name typed
// without a number is left as it is.
void TEPxMyyntilaLS::EditLaskuasiakasExit() {
    if (Busy) return;
    if (!EditLaskuasno->AsString().empty() || !EditLaskuasiakas->AsString().empty()) return;
    ApplyBillingCustomer(*DO3Asiakas::Ensure(Order->DeliveryCustomer));
}

// Leaving the rows page takes the edited row in. Leaving the header page fills in a missing
// billing customer from the delivery customer, so that the rows have one to price by.
void TEPxMyyntilaLS::PageControlChanging() {
    if (RowsPageShowing()) {
        NumMaaraExit();
        return;
    }
    const DO3Asiakas* billTo = Order->BillingCustomer.get();
    if ((!billTo || billTo->RecordId == 0) && EditLaskuasiakas->AsString().empty() && Order->DeliveryCustomer)
        ApplyBillingCustomer(*Order->DeliveryCustomer);
}

// Copies the customer into the order's own object, fills the fields and the order from it, and
// then settles the billing customer too. The caller's object is not kept.
void TEPxMyyntilaLS::SetDeliveryCustomer(const DO3Asiakas& customer) {
    DO3Asiakas& own = *DO3Asiakas::Ensure(Order->DeliveryCustomer);
    own.Assign(&customer);
    if (own.ASIAKASNO != 0) EditToimasno->SetAsString(std::to_string(own.ASIAKASNO));
    EditToimasiakas->SetAsString(own.NIMI);
    EditToimosasto->SetAsString(own.NIMI2);
    // The customer record may carry just the address id, so the full address is read here. If that
    // read finds nothing, the address already held stays in use.
    if (own.ToimOsoite && own.ToimOsoite->RecordId != 0) {
        std::unique_ptr<DO3Sidososoite> address = CDAO3Sidososoite::ReadById(own.ToimOsoite->RecordId, true);
        if (address) own.ToimOsoite = std::move(address);
    }
    DO3Sidososoite* address = own.DeliveryAddress();
    EditToimlahios->SetAsString(address->LAHIOSOITE);
    EditToimpostios->SetAsString(address->POSTIOSOITE);
    ViewToimpuh->SetCaption(own.PUHELIN);
    Order->Toimasnum = own.ASIAKASNO;
    Order->Toimnimi = own.NIMI;
    Order->Toimosasto = own.NIMI2;
    Order->Toimkatuos = address->LAHIOSOITE;
    Order->Toimpostios = address->POSTIOSOITE;
    std::string caption = SourcePhase == 0 ? CaptionText + " : " : Caption();
    SetCaption(caption + own.NIMI);

    // Three cases in order. With own record 20, a billing link to 50 bills party 50; a link of 0
    // or 20 bills the customer itself if its main address has any text; otherwise the focus goes
    // to the billing number for the user to fill.
    const int32_t billToId = own.LaskuSidos ? own.LaskuSidos->RecordId : 0;
    const DO3Sidososoite* main = own.Osoite.get();
    if (billToId != 0 && billToId != own.RecordId) {
        SetBillingCustomerByNumber(billToId);
    } else if (main && (!main->LAHIOSOITE.empty() || !main->POSTIOSOITE.empty())) {
        ApplyBillingCustomer(own);
    } else {
        EditLaskuasno->setFocus();
    }
}

// Takes a record id, not the customer number shown in the field. If no such party is found, the
// billing customer stays unchanged.
void TEPxMyyntilaLS::SetBillingCustomerByNumber(int32_t partyId) {
    std::unique_ptr<DO3Asiakas> billTo = CDAO3Asiakas::ReadById(partyId, true);
    if (billTo) ApplyBillingCustomer(*billTo);
}

void TEPxMyyntilaLS::ApplyBillingCustomer(const DO3Asiakas& customer) {
    DO3Asiakas& own = *DO3Asiakas::Ensure(Order->BillingCustomer);
    // A caller may pass the order's own billing object, and that must not be assigned onto itself.
    if (&own != &customer) own.Assign(&customer);
    // A customer without a record has no card to read from, so the billing fields repeat the
    // delivery fields and the payment term falls back to code "1". Returning here skips seller,
    // delivery terms, VAT and currency, which come from a stored card.
    if (own.RecordId == 0) {
        if (SourcePhase == 0) SetCaption(CaptionText + " : " + EditToimasiakas->AsString());
        EditLaskuasiakas->SetAsString(EditToimasiakas->AsString());
        EditLaskuosasto->SetAsString(EditToimosasto->AsString());
        EditLaskulahios->SetAsString(EditToimlahios->AsString());
        EditLaskupostios->SetAsString(EditToimpostios->AsString());
        const std::string code = own.Maksehto && !own.Maksehto->MAKSEHTOTUNNUS.empty()
                                     ? own.Maksehto->MAKSEHTOTUNNUS
                                     : std::string("1");
        if (auto term = CF4DBReadUnq::ReadMaksehto(code, 0)) ShowPaymentTerm(std::move(term));
        return;
    }
    const DO3Sidososoite* main = DO3Sidososoite::Ensure(own.Osoite);
    EditLaskuasno->SetAsString(std::to_string(own.ASIAKASNO));
    EditLaskuasiakas->SetAsString(own.NIMI);
    EditLaskuosasto->SetAsString(own.NIMI2);
    EditLaskulahios->SetAsString(main->LAHIOSOITE);
    EditLaskupostios->SetAsString(main->POSTIOSOITE);
    ViewLaskupuh->SetCaption(own.PUHELIN);
    Order->Laskuasnum = own.ASIAKASNO;
    Order->Laskunimi = own.NIMI;
    Order->Laskuosasto = own.NIMI2;
    Order->Laskukatuos = main->LAHIOSOITE;
    Order->Laskupostios = main->POSTIOSOITE;

    // A seller already entered is never replaced. Otherwise the delivery customer's seller goes
    // before the billing customer's.
    if (EditMyyja->AsString().empty()) {
        const DO3Asiakas* delivery = Order->DeliveryCustomer.get();
        int32_t sellerId = delivery && delivery->Myyja ? delivery->Myyja->RecordId : 0;
        if (sellerId == 0 && own.Myyja) sellerId = own.Myyja->RecordId;
        if (sellerId != 0)
            if (auto seller = CF4DBReadKey::ReadHenkkunta(sellerId, 1)) SetSeller(std::move(seller));
    }
    std::unique_ptr<DO3Maksehto> term = own.Maksehto && own.Maksehto->RecordId != 0
                                            ? CF4DBReadKey::ReadMaksehto(own.Maksehto->RecordId, 1)
                                            : CF4DBReadUnq::ReadMaksehto("1", 0);
    if (term) ShowPaymentTerm(std::move(term));
    if (own.Toimtapa && own.Toimtapa->RecordId != 0)
        if (auto method = CF4DBReadKey::ReadToimtapa(own.Toimtapa->RecordId, 1)) {
            EditToimtapa->SetAsString(method->TOIMTAPATEXT);
            Order->Toimtapa = method->TOIMTAPATEXT;
            Order->Toimtapakod = method->TOIMTAPATUNNUS;
        }
    if (own.Toimehto && own.Toimehto->RecordId != 0)
        if (auto term2 = CF4DBReadKey::ReadToimehto(own.Toimehto->RecordId, 1)) {
            EditToimehto->SetAsString(term2->TOIMEHTOTEXT);
            Order->Toimehto = term2->TOIMEHTOTEXT;
            Order->Toimehtokod = term2->TOIMEHTOTUNNUS;
        }
    // The invoice type comes from the customer and decides the VAT: type 0 gets the company's
    // percentage, any other type 0. AddProductRow reads the type again for the row's VAT code and
    // recycling fee, so it has to be set before products are added.
    Order->PhaseRecord.Laskutyyppi = own.MYYNTYYPPI;
    Order->Alvpros = own.MYYNTYYPPI == 0 ? CompanyVatPercent : 0;
    NumAlvpros->SetAsFloat(Order->Alvpros);
    if (own.Valuutta && own.Valuutta->RecordId != 0)
        if (auto currency = CF4DBReadKey::ReadValuutta(own.Valuutta->RecordId, 1)) ApplyCurrency(*currency);
    ShowCurrencyLabels();
    if (own.Muistio) ShowCustomerMemo(own);
    EditMyyja->setFocus();
}

// Writes the field and Order->Myyja together, so the next EditMyyjaExit finds them equal and does
// not search again. A null person changes nothing, while an empty one clears the seller;
// SetHandler follows the same rule.
void TEPxMyyntilaLS::SetSeller(std::unique_ptr<DO3Henkkunta> person) {
    if (!person) return;
    EditMyyja->SetAsString(person->TUNNUS);
    Order->Myyja = person->TUNNUS;
    DO3Henkkunta::AssignFrom(Order->Seller, person.get(), 0);
    ViewMyyja->SetCaption(person->TUNNUS.empty() ? "" : StaffFullName(*person));
}

void TEPxMyyntilaLS::SetHandler(std::unique_ptr<DO3Henkkunta> person) {
    if (!person) return;
    EditKasittelija->SetAsString(person->TUNNUS);
    Order->Kasittelija = person->TUNNUS;
    DO3Henkkunta::AssignFrom(Order->Handler, person.get(), 0);
    ViewKasittelija->SetCaption(person->TUNNUS.empty() ? "" : StaffFullName(*person));
}

void TEPxMyyntilaLS::EditMyyjaExit() {
    if (Busy) return;
    const std::string text = myyntila_entry::Trimmed(EditMyyja->AsString());
    if (text.empty()) {
        if (!Order->Myyja.empty()) SetSeller(std::make_unique<DO3Henkkunta>());
        return;
    }
    // Codes are compared without regard to case, so "ab" typed over "AB" is no change. An unknown
    // code leaves the order as it was and turns to the picker.
    if (UpperText(text) == UpperText(Order->Myyja)) return;
    if (auto person = CF4DBReadUnq::ReadHenkkunta(text, 0))
        SetSeller(std::move(person));
    else
        SBMyyjaClick();
}

void TEPxMyyntilaLS::EditKasittelijaExit() {
    if (Busy) return;
    const std::string text = myyntila_entry::Trimmed(EditKasittelija->AsString());
    if (text.empty()) {
        if (!Order->Kasittelija.empty()) SetHandler(std::make_unique<DO3Henkkunta>());
        return;
    }
    if (UpperText(text) == UpperText(Order->Kasittelija)) return;
    if (auto person = CF4DBReadUnq::ReadHenkkunta(text, 0))
        SetHandler(std::move(person));
    else
        SBKasittelijaClick();
}

void TEPxMyyntilaLS::EditMaksehtokdExit() {
    if (Busy) return;
    const std::string text = myyntila_entry::Trimmed(EditMaksehtokd->AsString());
    if (text.empty()) {
        if (!Order->Maksuehto.empty()) ShowPaymentTerm(std::make_unique<DO3Maksehto>());
        return;
    }
    // Unlike the seller and handler codes, a payment term code is compared with its case.
    if (text == Order->Maksuehto) return;
    if (auto term = CF4DBReadUnq::ReadMaksehto(text, 1))
        ShowPaymentTerm(std::move(term));
    else
        SBMaksehtoClick();
}

void TEPxMyyntilaLS::ShowPaymentTerm(std::unique_ptr<DO3Maksehto> term) {
    if (!term) return;
    EditMaksehtokd->SetAsString(term->MAKSEHTOTUNNUS);
    EditMaksehtotek->SetAsString(term->MAKSEHTOTEXT);
    Order->Maksuehto = term->MAKSEHTOTUNNUS;
    Order->Mkehtoteksti = term->MAKSEHTOTEXT;
    DO3Maksehto::AssignFrom(Order->PaymentTerm, term.get(), 0);
}

// Returns false and leaves the order's currency and rates untouched if a foreign rate is zero to
// five decimals, since the rate is a divisor below.
bool TEPxMyyntilaLS::ApplyCurrency(const DO3Valuutta& currency) {
    const bool euro = UpperText(currency.VALUUTTATUNNUS) == "EUR";
    if (!euro && IsZeroAtDecimals(currency.LASKUKURSSI, 5)) {
        ShowError(0, ZeroCurrencyRateText(currency.VALUUTTATUNNUS));
        return false;
    }
    Order->Valuutta = currency.VALUUTTATUNNUS;
    // The order stores markka per currency unit, while LASKUKURSSI is units per euro. A
    // LASKUKURSSI of 2 therefore stores half of kMarkkaPerEuro, and euro stores kMarkkaPerEuro
    // itself.
    const double rate = euro ? kMarkkaPerEuro : kMarkkaPerEuro / currency.LASKUKURSSI;
    Order->Myyntikurssi = Order->Laskutuskurssi = Order->Maksukurssi = rate;
    ShowCurrencyLabels();
    return true;
}

// Each message is offered in turn to the header pickers, the product list and the customer list,
// and the first that owns it ends the search.
void TEPxMyyntilaLS::OnLookupAccepted(ui::TMessage& message) {
    if (HeaderLookupAccepted(message)) return;
    if (message.WParam == CUIP2Tuotehaku::kLookupId) {
        ProductLookup->TakeFromProductList(false);
        return;
    }
    ui::TForm* list = CustomerLookup.Accepted(message);
    if (!list) return;
    // The chosen id has to be read before Free, as it comes from the list window. The target is
    // saved and cleared before the customer is applied, because applying moves the focus and the
    // exit handlers ignore focus changes while a list is open.
    const int32_t id = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kAsiakasLookup, *list);
    std::unique_ptr<DO3Asiakas> chosen = id != 0 ? CDAO3Asiakas::ReadById(id, true) : nullptr;
    const int32_t target = CustomerLookupTarget;
    CustomerLookupTarget = 0;
    CustomerLookup.Free();
    if (!chosen) return;
    if (target == 1)
        SetDeliveryCustomer(*chosen);
    else if (target == 2)
        ApplyBillingCustomer(*chosen);
}

void TEPxMyyntilaLS::OnLookupClosed(ui::TMessage& message) {
    if (HeaderLookupClosed(message)) return;
    if (message.WParam == CUIP2Tuotehaku::kLookupId) {
        ProductLookup->CloseProductList();
        return;
    }
    if (!CustomerLookup.Closed(message)) return;
    // Closing without a choice puts the focus back in the field the list was opened for, unless
    // the user is on the rows page.
    if (!RowsPageShowing()) (CustomerLookupTarget == 2 ? EditLaskuasno : EditToimasno)->setFocus();
    CustomerLookupTarget = 0;
}

// ---------------------------------------------------------------------------
// Rows page

void TEPxMyyntilaLS::SetRowVat(BC1Myynrivi& row, int16_t code) const {
    // Percentages are kept on the row as whole tenths: 25.5 becomes 255, and readers multiply by
    // 0.1 to get 25.5 back. Digits beyond the first decimal are dropped, not rounded.
    row.Alvkoodi = code;
    const VatRate& rate = VatRateOfCode(code);
    row.Sisalvpros = static_cast<int16_t>(std::trunc(10 * rate.Included));
    row.Maksalvpros = static_cast<int16_t>(std::trunc(10 * rate.Payable));
}

// Fills the current row from a product: group and VAT first, then the price, then the recycling
// fee on top of it. Without a current row or a product group it returns before changing anything.
void TEPxMyyntilaLS::AddProductRow(const COB1Tuotteet& product) {
    using myyntila_entry::Printed;
    using myyntila_entry::Trimmed;
    BC1Myynrivi* rowPointer = CurrentRowObject();
    if (!rowPointer) return;
    std::unique_ptr<COB1Tuoteryhma> group(CDAO1Tuoteryhma::FindGroup(product.Ryhmaindex));
    if (!group) return;
    BC1Myynrivi& row = *rowPointer;
    const int16_t vatCode = Order->PhaseRecord.Laskutyyppi != 0 ? int16_t(3) : group->Alvkoodi;
    row.Ryhma = group->Ryhma;
    SetRowVat(row, vatCode);
    row.Kptili = group->Myyntitili;
    row.Tuotenumero = product.Tuotenumero;
    row.Tuotenimi = product.Tuotenimi;
    row.Yksikko = product.Yksikko;
    // The average purchase price is preferred; the product's plain purchase price is used when the
    // average is zero.
    row.Ostohinta =
        IsZeroAtDecimals(product.Keskihinta, PurchasePriceDecimals) ? product.Ostohinta : product.Keskihinta;
    // Must be compared before Tuoteindex is overwritten on the next line. It keeps the product's
    // sales texts from being added again when the same product is taken twice.
    const bool newProduct = product.TuoteID != row.Tuoteindex;
    row.Tuoteindex = product.TuoteID;
    row.WeekText.clear();
    row.Alennus.clear();
    row.SetProduct(&product);

    const DO3Asiakas* billTo = Order->BillingCustomer.get();
    int level = billTo ? billTo->HINTARYHMA : 0;
    row.LevelChosen = 0;
    // A level chosen in the lookup replaces the customer's own and sets LevelChosen, which stops
    // NumMaaraExit from working the price out again. Levels are then held to 0..5, so 7 becomes 5
    // and -1 becomes 0.
    if (ProductLookup && ProductLookup->PriceLevel != CUIP2Tuotehaku::kNoPriceLevel) {
        level = ProductLookup->PriceLevel;
        row.LevelChosen = 1;
    }
    level = level < 0 ? 0 : level > 5 ? 5 : level;
    const std::string customerDiscount = billTo ? Trimmed(billTo->RIVIALENNUS) : std::string();
    // Needs the row's VAT percentages and purchase price, so it comes after both have been set.
    BC1Hintalaskenta calculator(row.Sisalvpros * 0.1, row.PayableRate(), product.Hinta[0], row.Ostohinta);
    bool vatIncluded = false;
    std::unique_ptr<COB1Asiahint> agreed;
    if (billTo && billTo->RecordId != 0 && billTo->Asiakashinnat)
        agreed.reset(CDAO1Asiahint::FindPrice(billTo->RecordId, product.TuoteID));
    if (agreed) {
        row.AgreedPrice = 1;
        SetRowVat(row, vatCode);
        vatIncluded = row.Sisalvpros != 0;
        // An agreed price in the order's currency is used as it stands; in any other it is
        // multiplied by CurrencyFactor.
        row.Hinta = UpperText(agreed->Valkoodi) == UpperText(Order->Valuutta)
                        ? agreed->Hinta
                        : agreed->Hinta * CurrencyFactor;
        // An agreement may hold just a discount. Its zero price is then replaced by one calculated
        // from the first list price, with VAT included when the row has a VAT percentage.
        if (IsZeroAtDecimals(row.Hinta, 2)) {
            calculator.Calculate(product.Hinta[0], product.Koodi[0], CurrencyFactor);
            row.Hinta = vatIncluded ? calculator.Gross : calculator.Net;
        }
        // The agreement's discount goes before the customer's general row discount; the two are
        // not added together.
        if (!IsZeroAtDecimals(agreed->Alennus, 2))
            row.Alennus = Printed("%5.2lf", agreed->Alennus);
        else if (!customerDiscount.empty())
            row.Alennus = billTo->RIVIALENNUS;
        if (AutoNotifyContractPrice) ShowInfo(1, "");
    } else {
        vatIncluded = row.Sisalvpros != 0;
        row.AgreedPrice = 0;
        row.PriceFromLevel(level, customerDiscount.empty() ? std::string() : billTo->RIVIALENNUS,
                           CurrencyFactor);
    }

    if (product.Kiermaksutunnus != 0) {
        const bool domestic = Order->PhaseRecord.Laskutyyppi == 0;
        // The fee is added for invoice type 0 when sales prices are to contain it, and taken off
        // for other types when they are not. The two remaining combinations leave the price alone.
        if ((domestic && RecyclingFeeInSalesPrice) || (!domestic && !RecyclingFeeInSalesPrice)) {
            if (auto fee = CF4DBReadUnq::ReadKiermaksu(product.Kiermaksutunnus, 1)) {
                double amount = fee->KIERMAKSU;
                if (UpperText(Order->Valuutta) != "EUR" && !Order->Valuutta.empty()) amount *= CurrencyFactor;
                if (domestic) {
                    row.Kiermaksu = fee->KIERMAKSU;
                    // With a fee of 2.00 and Maksalvpros 255 this adds 0.51, so the price rises by
                    // 2.51. Kiermaksu keeps the fee as read, before conversion and VAT.
                    if (vatIncluded) amount += amount * row.Maksalvpros * 0.1 * 0.01;
                    row.Hinta += amount;
                } else {
                    row.Hinta -= amount;
                }
            }
        }
    }
    // The fields must show the new values now, because NumMaaraExit reads price, discount and VAT
    // code from them and would otherwise write the old ones back.
    ShowCurrentRow(false);
    RowsToAdvance = 1;
    if (product.Myyntiteksti && newProduct) AddProductTexts();
    RedrawRows();
}

void TEPxMyyntilaLS::NumMaaraEnter() {
    QuantityOnEntry = NumMaara->AsFloat();
}

// Takes the fields into the row, recalculates it, and moves the order total by the difference.
// After that it checks the margin and, if the quantity changed, back order or stock.
void TEPxMyyntilaLS::NumMaaraExit() {
    BC1Myynrivi* rowPointer = CurrentRowObject();
    if (Busy || !rowPointer || rowPointer->IsComment()) return;
    BC1Myynrivi& row = *rowPointer;
    const double quantity = NumMaara->AsFloat();
    row.Maara = quantity;
    row.Hinta = NumHinta->AsFloat();
    row.Alennus = EditAlennus->AsString();
    SetRowVat(row, int16_t(NumAlvkoodi->AsInteger()));
    // These three are read before CalcRowTotals replaces them. With 500 shown and a row going from
    // 100 to 150, the new total is 500 - 100 + 150 = 550, with no need to add up the other rows.
    const double shownTotal = NumTilausyhtT->AsFloat();
    const double oldUnitNet = row.UnitNet;
    const double oldRowTotal = row.RowGross;
    // An agreed price or a chosen level is fixed and stays as it is. Other rows are priced again
    // here if the product's first Raja is above zero.
    if (!row.AgreedPrice && !row.LevelChosen && row.Product && row.Product->Raja[0] > 0) {
        const DO3Asiakas* billTo = Order->BillingCustomer.get();
        const std::string discount = billTo ? billTo->RIVIALENNUS : std::string();
        const double price = row.PriceFromProduct(discount, CurrencyFactor);
        NumHinta->SetAsFloat(price);
    }
    row.CalcRowTotals();
    const double total = shownTotal - oldRowTotal + row.RowGross;
    NumAlvprosrivi->SetAsFloat(row.Sisalvpros * 0.1);
    NumNettohinta->SetAsFloat(row.UnitNet);
    NumRiviyhteialv->SetAsFloat(row.RowNet);
    NumAlvyht->SetAsFloat(row.RowVat);
    NumRiviyht->SetAsFloat(row.RowGross);
    NumTilausyhtT->SetAsFloat(total);
    NumTilausyhtM->SetAsFloat(total);
    Order->Tilausyht = total;
    LblBrhinta->SetCaption(row.Sisalvpros == 0 ? "Bruttohinta ei alv" : "Bruttohinta sis alv");
    RedrawRows();

    // Warns only when the unit price has changed, so passing through the fields does not repeat
    // the message. A limit of zero turns the check off, and a zero price is not tested.
    if (!IsZeroAtDecimals(MarginLimitPercent, 2) && !IsZeroAtDecimals(row.UnitNet, SalesPriceDecimals) &&
        row.UnitNet != oldUnitNet && row.MarginPercent(CurrencyFactor) < MarginLimitPercent)
        ShowError(11, "");

    if (!IsZeroAtDecimals(quantity - QuantityOnEntry, 2) && SourcePhase != 50) {
        const bool stored = row.MyynriviID != 0 && SourcePhase != 0 && !CreditNoteOpened;
        // Lowering a stored row from 10 to 7 leaves 3 to account for. A yes makes it back order, a
        // no cancels it, and when the question is turned off it is cancelled without asking. A row
        // not yet stored records neither.
        if (quantity < QuantityOnEntry || quantity < row.StoredQuantity) {
            const double rest = row.StoredQuantity - quantity;
            if (stored && AutoAskSalesBackorder) {
                const std::string text = FormatDecimalComma("%.2f", rest);
                if (ShowQuestion(4, text + " " + row.Yksikko) == IDYES) {
                    row.BackOrderQuantity = rest;
                    row.CancelledQuantity = 0;
                } else {
                    row.BackOrderQuantity = 0;
                    row.CancelledQuantity = rest;
                }
            } else if (stored) {
                row.BackOrderQuantity = 0;
                row.CancelledQuantity = rest;
            }
        } else if (row.Tuoteindex != 0 && row.Product) {
            // With 12 in stock and 5 reserved, 7 are free, so a quantity of 8 leads to the back
            // order step or the notice.
            FreeStock = RoundTo(row.Product->Varastossa - row.Product->Varattu, 2);
            if (CheckStockBalance && !CreditNoteOpened && quantity > FreeStock) {
                if (AutoAskSalesBackorder)
                    MenuLJalktoimClick(false);
                else
                    ShowInfo(3, "");
            }
        }
    }
    // The new quantity becomes the baseline, so a second call, such as the one from MenuF3Click
    // after the field has lost the focus, does not ask again.
    QuantityOnEntry = NumMaara->AsFloat();
}

// The current row is taken in before the base class moves on, or the last edits would be lost.
// MenuF4Click does the same.
void TEPxMyyntilaLS::MenuF3Click() {
    if (RowsPageShowing()) NumMaaraExit();
    if (ProductLookup) ProductLookup->SnapshotPending = true;
    TEPxMyyntila::MenuF3Click();
}

void TEPxMyyntilaLS::MenuF4Click() {
    if (RowsPageShowing()) NumMaaraExit();
    if (ProductLookup) ProductLookup->SnapshotPending = true;
    TEPxMyyntila::MenuF4Click();
}

void TEPxMyyntilaLS::MenuMPoisriviClick() {
    // The last row cannot simply be deleted, as the editor needs a current row. The posted command
    // runs later in OnRowCommand, which moves on to a new row, steps back and deletes the old one.
    if (RowCount() < 2) {
        ui::PostMessage(this, ui::kMsgRecalculate, kMyyntilaNextPreviousDelete, 0);
        return;
    }
    BC1Myynrivi* row = CurrentRowObject();
    if (!row) return;
    if (!row->IsComment()) {
        const double total = NumTilausyhtT->AsFloat() - row->RowGross;
        NumTilausyhtT->SetAsFloat(total);
        NumTilausyhtM->SetAsFloat(total);
        Order->Tilausyht = total;
        // A stored product row is copied to RemovedRows before Rows.Delete, so that its removal is
        // still known once the row has left the list.
        if (Order->Tila >= 1 && row->MyynriviID != 0 && row->Tuoteindex != 0)
            Order->RemovedRows.Add(new BC1Myynrivi(row));
    }
    Order->Rows.Delete(CurrentRow);
    // Deleting the last of four rows leaves index 3 out of range, so it drops to 2. Elsewhere the
    // index stays and points to the row that followed.
    if (CurrentRow >= RowCount()) CurrentRow = RowCount() - 1;
    ShowCurrentRow(true);
    RedrawRows();
}

void TEPxMyyntilaLS::MenuMKommenttiClick() {
    BC1Myynrivi* row = CurrentRowObject();
    // A row that has a quantity is not turned into a comment, which would wipe its product and
    // price while its amount stayed in the order total.
    if (!row || !IsZeroAtDecimals(NumMaara->AsFloat(), 2)) return;
    auto* comment = new BC1Myynrivi(Order->Tila != 0);
    comment->RowKind = 1;
    // Assigning a fresh comment row, instead of just changing RowKind, also clears what the row
    // held before.
    row->Assign(comment);
    delete comment;
    ShowCurrentRow(true);
    RedrawRows();
}

void TEPxMyyntilaLS::OnRowCommand(ui::TMessage& message) {
    if (message.WParam == ui::kUndoPick || message.WParam == kMyyntilaDeleteThenNext) {
        MenuMPoisriviClick();
        if (RowCount() > 1) MenuF3Click();
    } else if (message.WParam == kMyyntilaNextPreviousDelete) {
        // The steps work on the rows page, so it is brought up for them and the header page
        // restored afterwards if that was showing.
        const bool onRows = RowsPageShowing();
        if (!onRows) PageControl->SetActivePage(TabSivu2);
        MenuF3Click();
        MenuF4Click();
        MenuMPoisriviClick();
        if (!onRows) PageControl->SetActivePage(TabSivu1);
    }
}

void TEPxMyyntilaLS::MenuMAsiakhintaClick() {
    BC1Myynrivi* row = CurrentRowObject();
    DO3Asiakas* billTo = Order->BillingCustomer.get();
    // An agreed price joins a stored customer to a product, so both ids must exist; comment rows
    // and free-text rows have no product.
    if (!row || row->IsComment() || row->Tuoteindex == 0 || !billTo || billTo->RecordId == 0) return;
    COB1Asiahint price;
    price.AsiakasID = billTo->RecordId;
    price.TuoteID = row->Tuoteindex;
    price.Hinta = NumHinta->AsFloat();
    std::string discount = myyntila_entry::Trimmed(EditAlennus->AsString());
    if (!discount.empty()) {
        // strtod reads a decimal point in the C locale, so "3,5" is turned into "3.5" first;
        // otherwise reading would stop at the comma and give 3.
        for (char& c : discount)
            if (c == ',') c = '.';
        price.Alennus = std::strtod(discount.c_str(), nullptr);
    }
    price.Alvkoodi = int16_t(NumAlvkoodi->AsInteger());
    price.Valkoodi = EditValuutta->AsString();
    // Turns the order's markka rate back into units per euro, the reverse of ApplyCurrency. A zero
    // rate is skipped because it would be the divisor.
    if (!IsZeroAtDecimals(Order->Myyntikurssi, 5))
        price.Valkurssi = RoundTo(kMarkkaPerEuro / Order->Myyntikurssi, 5);
    std::unique_ptr<COB1Asiahint> existing(CDAO1Asiahint::FindPrice(price.AsiakasID, price.TuoteID));
    // An existing agreement is replaced only after a yes; any other answer leaves it as it was.
    if (existing && ShowQuestion(29, "") != IDYES) return;
    AgreedPriceStore store(*billTo);
    if (store.SavePrice(price, !existing) != 0) return;
    // Copied back to the order's customer because AddProductRow looks for agreed prices only when
    // this field is set. Without it, the first price saved for a customer would not be found while
    // this order is open.
    billTo->Asiakashinnat = store.Customer().Asiakashinnat;
    ShowInfo(7, "");
}
