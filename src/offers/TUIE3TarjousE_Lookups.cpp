// The offer editor's code lookups: handler, contact person, delivery term and
// method, payment term, currency and the row's VAT code. A code typed into its
// field is read when the field is left; an unknown one opens the list, and the
// list's choice fills the field through the offer business object.
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/CF4DBReadKey.h"
#include "data/CKVL3Business.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Sidoshenk.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "data/DO3Valuutta.h"
#include "forms/AreaWindowKinds.h"
#include "forms/TKVL3Tablelist.h"
#include "forms/TKVL4Tableform.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/TUIE3TarjousE.h"
#include "platform/vcl/SysUtils.h"
#include "settings/CodeTableWindows.h"
#include "settings/TUIL4Alvkoodi.h"

namespace tuie3tarjouse_lookups {

// A lookup button right of the field, both in the field's grid cell, so that
// the name shown beside the field keeps its column.
ui::TButton* OfferButtonBeside(ui::TEntryField* field) {
    QWidget* page = field->parentWidget();
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    const int index = grid ? grid->indexOf(field) : -1;
    // A page without a grid layout, or a field that is not itself an item of that grid, gets a
    // button that is only parented to the page and takes no place in a layout.
    if (index < 0) return new ui::TButton(page, "...");
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // The position must be read before removeWidget, because the index means nothing once the
    // field has left the grid. The spans are kept too, so the new cell covers exactly the area the
    // field had.
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(field);
    auto* cell = new QWidget(page);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    field->setParent(cell);
    auto* button = new ui::TButton(cell, "...");
    button->setFixedWidth(24);
    // The stretch of 1 gives the field all the width that the 24 pixel button and the 2 pixel gap
    // leave over.
    line->addWidget(field, 1);
    line->addWidget(button);
    grid->addWidget(cell, row, column, rowSpan, columnSpan);
    // Qt hides a widget when its parent changes, so the field has to be shown again after the move
    // into the cell.
    field->show();
    return button;
}

// Runs create only when the child holds no list. Whatever create reads, such as the code to start
// from, is therefore taken when the list is made and not when an open list is shown again.
void ShowOfferLookup(LookupChild& child, int32_t lookupId, const std::function<ui::TForm*()>& create) {
    if (!child.List()) child.Hold(create(), lookupId);
    // The list is fetched again after Hold, so a create that returned no window ends here without
    // a call through null.
    if (ui::TForm* list = child.List()) list->Show();
}

// The record under the code list's cursor; null when there is none.
template <class Record>
std::unique_ptr<Record> OfferChosenRecord(ui::TForm* list) {
    // The cast also gives null for a null list, so callers need no check of their own.
    auto* codes = dynamic_cast<TKVL4Tableform*>(list);
    if (codes == nullptr) return nullptr;
    std::unique_ptr<DA3QuorvObj> selected = codes->SelectedObject();
    // The type is tested while the unique_ptr still owns the record: one of another type is freed
    // on return, and release happens only when the new owner is certain.
    if (dynamic_cast<Record*>(selected.get()) == nullptr) return nullptr;
    return std::unique_ptr<Record>(static_cast<Record*>(selected.release()));
}

// Strips spaces only, at both ends; tabs and inner spaces stay. For "  AB 1 " the first kept index
// is 2 and the last is 5, so the length is 5 - 2 + 1 = 4 and the result is "AB 1". Text of nothing
// but spaces gives an empty string, which the exit handlers take as a cleared field.
std::string OfferTrimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace tuie3tarjouse_lookups

// Needs the entry fields, SBHenkilo and MenuHaeM to exist already, since it uses them all
// unchecked. It is meant to run once per window: a second call would add the menu items again. A
// button and its menu item call the same click method, so both share one list per code.
void TUIE3TarjousE::WireCodeLookups() {
    using tuie3tarjouse_lookups::OfferButtonBeside;
    SBKasittelija = OfferButtonBeside(EditKasittelija);
    SBToimehto = OfferButtonBeside(EditToimehto);
    SBToimtapa = OfferButtonBeside(EditToimtapa);
    SBMaksehto = OfferButtonBeside(EditMaksehto);
    SBValuutta = OfferButtonBeside(EditValuutta);
    SBAlv = OfferButtonBeside(NumAlvkoodi);
    SBKasittelija->OnClick = [this](QObject*) { SBKasittelijaClick(); };
    SBToimehto->OnClick = [this](QObject*) { SBToimehtoClick(); };
    SBToimtapa->OnClick = [this](QObject*) { SBToimtapaClick(); };
    SBMaksehto->OnClick = [this](QObject*) { SBMaksehtoClick(); };
    SBValuutta->OnClick = [this](QObject*) { SBValuuttaClick(); };
    SBAlv->OnClick = [this](QObject*) { SBAlvClick(); };
    // SBHenkilo is not made here, only connected; the other buttons come from OfferButtonBeside.
    SBHenkilo->OnClick = [this](QObject*) { SBHenkiloClick(); };

    MenuHMHenkilo = MenuHaeM->Add("&Henkilö");
    MenuHMMaksehto = MenuHaeM->Add("&Maksuehto");
    MenuHMToimtapa = MenuHaeM->Add("T&oimitustapa");
    MenuHMToimehto = MenuHaeM->Add("Toimit&usehto");
    MenuHMValuutta = MenuHaeM->Add("&Valuutta");
    MenuHMHenkilo->OnClick = [this](QObject*) { SBHenkiloClick(); };
    MenuHMMaksehto->OnClick = [this](QObject*) { SBMaksehtoClick(); };
    MenuHMToimtapa->OnClick = [this](QObject*) { SBToimtapaClick(); };
    MenuHMToimehto->OnClick = [this](QObject*) { SBToimehtoClick(); };
    MenuHMValuutta->OnClick = [this](QObject*) { SBValuuttaClick(); };
    // The contact item starts disabled because contacts are listed per customer, and
    // SBHenkiloClick does nothing until the offer has one.
    MenuHMHenkilo->SetEnabled(false);
}

// ---------------------------------------------------------------------------
// Opening the lists

void TUIE3TarjousE::SBKasittelijaClick() {
    // This list starts from the text in the field, so an unknown code just typed is handed on to
    // it. The delivery, payment and currency lists start from the code stored in the offer
    // instead.
    tuie3tarjouse_lookups::ShowOfferLookup(HandlerLookup, Ckvl3formfactory::kHenkkuntaLookup, [this] {
        return CreateHenkkuntaLookup(this, tuie3tarjouse_lookups::OfferTrimmed(EditKasittelija->AsString()));
    });
}

void TUIE3TarjousE::SBHenkiloClick() {
    // A customer with RecordId 0 counts as none here, as it does in EditHenkiloExit: there is no
    // record whose contacts could be listed.
    const DO3Asiakas* customer = offer_->Asiakas.get();
    if (customer == nullptr || customer->RecordId == 0) return;
    if (!ContactLookup.List()) {
        ContactLookup.Hold(
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kCustomerContacts, this, *customer),
            Ckvl3formfactory::kAsiahenkLookup);
    }
    if (ui::TForm* list = ContactLookup.List()) list->Show();
}

void TUIE3TarjousE::SBToimehtoClick() {
    // The starting code is the one the offer holds. After an unknown code is typed, the list is
    // thus given the last accepted term and not the typed text.
    tuie3tarjouse_lookups::ShowOfferLookup(DeliveryTermLookup, Ckvl3formfactory::kToimehtoLookup, [this] {
        return CreateToimehtoLookup(this, offer_->Toimehto ? offer_->Toimehto->TOIMEHTOTUNNUS : "");
    });
}

void TUIE3TarjousE::SBToimtapaClick() {
    tuie3tarjouse_lookups::ShowOfferLookup(DeliveryMethodLookup, Ckvl3formfactory::kToimtapaLookup, [this] {
        return CreateToimtapaLookup(this, offer_->Toimtapa ? offer_->Toimtapa->TOIMTAPATUNNUS : "");
    });
}

void TUIE3TarjousE::SBMaksehtoClick() {
    tuie3tarjouse_lookups::ShowOfferLookup(PaymentTermLookup, Ckvl3formfactory::kMaksehtoLookup, [this] {
        return CreateMaksehtoLookup(this, offer_->Maksehto ? offer_->Maksehto->MAKSEHTOTUNNUS : "");
    });
}

void TUIE3TarjousE::SBValuuttaClick() {
    tuie3tarjouse_lookups::ShowOfferLookup(CurrencyLookup, Ckvl3formfactory::kValuuttaLookup, [this] {
        return CreateValuuttaLookup(this, offer_->Valuutta ? offer_->Valuutta->VALUUTTATUNNUS : "");
    });
}

void TUIE3TarjousE::SBAlvClick() {
    // The VAT code belongs to a row, so without a current row, or on a comment row, no list opens.
    DO3Tilausrivi* row = offer_->CurrentRow();
    if (!row || row->Kommentti) return;
    tuie3tarjouse_lookups::ShowOfferLookup(VatLookup, Ckvl3formfactory::kAlvkoodiLookup, [this] {
        return CreateAlvkoodiLookup(this, int32_t(NumAlvkoodi->AsInteger()));
    });
}

// ---------------------------------------------------------------------------
// Leaving a field

void TUIE3TarjousE::EditKasittelijaExit() {
    // While navigating_ is set, leaving the field has no effect: the offer stays as it is,
    // modified_ is not raised and no list opens. The other exit handlers here begin with the same
    // test.
    if (navigating_) return;
    const std::string text = tuie3tarjouse_lookups::OfferTrimmed(EditKasittelija->AsString());
    const std::string current = offer_->Kasittelija ? offer_->Kasittelija->TUNNUS : "";
    // An emptied field removes the handler from the offer. When there was none to begin with,
    // nothing is called, so passing through an empty field does not mark the offer as modified.
    if (text.empty()) {
        if (!current.empty()) TakeHandler(nullptr);
        return;
    }
    // An unchanged code ends here, without a database read, a modified mark or a move of focus.
    // The comparison uses the trimmed text, so " AB " equals a stored "AB".
    if (text == current) return;
    // When nothing is found, the offer keeps its earlier handler until the list answers with a
    // choice.
    if (std::unique_ptr<DO3Henkkunta> found = CF4DBReadUnq::ReadHenkkunta(text, 0))
        TakeHandler(std::move(found));
    else
        SBKasittelijaClick();
}

void TUIE3TarjousE::EditHenkiloExit() {
    if (navigating_) return;
    const DO3Asiakas* customer = offer_->Asiakas.get();
    // Without a customer the typed name stays a free contact name.
    if (customer == nullptr || customer->RecordId == 0) return;
    const std::string text = tuie3tarjouse_lookups::OfferTrimmed(EditHenkilo->AsString());
    // Contacts are matched by name, not by a code, and only among those of the offer's customer.
    const std::string current = offer_->Yhteyshenkilo ? offer_->Yhteyshenkilo->NIMI : "";
    if (text.empty()) {
        if (!current.empty()) TakeContact(nullptr);
        return;
    }
    if (text == current) return;
    std::unique_ptr<DO3Sidoshenk> found;
    // A read that throws is treated like a name that was not found: the contact list opens and the
    // user can choose there.
    try {
        found = CDAO3Sidoshenk::ReadByName(customer->RecordId, text, false);
    } catch (const std::exception&) {
        found.reset();
    }
    if (found)
        TakeContact(std::move(found));
    else
        SBHenkiloClick();
}

void TUIE3TarjousE::EditToimehtoExit() {
    if (navigating_) return;
    const std::string text = tuie3tarjouse_lookups::OfferTrimmed(EditToimehto->AsString());
    const std::string current = offer_->Toimehto ? offer_->Toimehto->TOIMEHTOTUNNUS : "";
    if (text.empty()) {
        if (!current.empty()) TakeDeliveryTerm(nullptr);
        return;
    }
    if (text == current) return;
    if (std::unique_ptr<DO3Toimehto> found = CF4DBReadUnq::ReadToimehto(text, 0))
        TakeDeliveryTerm(std::move(found));
    else
        SBToimehtoClick();
}

void TUIE3TarjousE::EditToimtapaExit() {
    if (navigating_) return;
    const std::string text = tuie3tarjouse_lookups::OfferTrimmed(EditToimtapa->AsString());
    const std::string current = offer_->Toimtapa ? offer_->Toimtapa->TOIMTAPATUNNUS : "";
    if (text.empty()) {
        if (!current.empty()) TakeDeliveryMethod(nullptr);
        return;
    }
    if (text == current) return;
    if (std::unique_ptr<DO3Toimtapa> found = CF4DBReadUnq::ReadToimtapa(text, 0))
        TakeDeliveryMethod(std::move(found));
    else
        SBToimtapaClick();
}

void TUIE3TarjousE::EditMaksehtoExit() {
    if (navigating_) return;
    const std::string text = tuie3tarjouse_lookups::OfferTrimmed(EditMaksehto->AsString());
    const std::string current = offer_->Maksehto ? offer_->Maksehto->MAKSEHTOTUNNUS : "";
    if (text.empty()) {
        if (!current.empty()) TakePaymentTerm(nullptr);
        return;
    }
    if (text == current) return;
    if (std::unique_ptr<DO3Maksehto> found = CF4DBReadUnq::ReadMaksehto(text, 0))
        TakePaymentTerm(std::move(found));
    else
        SBMaksehtoClick();
}

void TUIE3TarjousE::EditValuuttaExit() {
    if (navigating_) return;
    const std::string text = tuie3tarjouse_lookups::OfferTrimmed(EditValuutta->AsString());
    const std::string current = offer_->Valuutta ? offer_->Valuutta->VALUUTTATUNNUS : "";
    if (text.empty()) {
        if (!current.empty()) TakeCurrency(nullptr);
        return;
    }
    if (text == current) return;
    if (std::unique_ptr<DO3Valuutta> found = CF4DBReadUnq::ReadValuutta(text, 0))
        TakeCurrency(std::move(found));
    else
        SBValuuttaClick();
}

void TUIE3TarjousE::NumAlvkoodiExit() {
    if (navigating_) return;
    DO3Tilausrivi* row = offer_->CurrentRow();
    // Blank is judged from the text, so a typed 0 still goes on as a code. Unlike the header
    // fields, a blank one does not clear anything: the row keeps the VAT code it has.
    if (!row || row->Kommentti || NumAlvkoodi->AsString().find_first_not_of(' ') == std::string::npos) return;
    const int32_t code = int32_t(NumAlvkoodi->AsInteger());
    // Leaving the field with the row's own code stops here, which spares the read and the
    // recalculation in TakeVatCode. A row that has no code yet always goes on to the read.
    if (row->Alvkoodi && row->Alvkoodi->ALVTUNNUS == code) return;
    if (std::unique_ptr<DO3Alvkoodi> found = CF4DBReadUnq::ReadAlvkoodi(int16_t(code), 0))
        TakeVatCode(std::move(found));
    else
        SBAlvClick();
}

// ---------------------------------------------------------------------------
// Taking a record

void TUIE3TarjousE::TakeHandler(std::unique_ptr<DO3Henkkunta> handler) {
    // Must be noted before the move below, which leaves handler null. Null means the field was
    // cleared.
    const bool chosen = handler != nullptr;
    business_->SetKasittelija(std::move(handler));
    // The fields are filled from the offer after the business object has been called, so they show
    // what the offer now holds and not what was passed in.
    const DO3Henkkunta* h = offer_->Kasittelija.get();
    EditKasittelija->SetAsString(h ? h->TUNNUS : "");
    // The name appears only for a handler with a nonzero RecordId; otherwise the caption is blank
    // while the code stays in the field.
    ViewKasittelija->SetCaption(h && h->RecordId ? h->SUKUNIMI + " " + h->ETUNIMET : "");
    modified_ = true;
    // Focus moves on only after a choice. After a clearing it is left alone, so the user ends up
    // in the field they were heading for.
    if (chosen) EditAsiakasno->setFocus();
}

void TUIE3TarjousE::TakeContact(std::unique_ptr<DO3Sidoshenk> contact) {
    const bool chosen = contact != nullptr;
    business_->SetSidoshenk(std::move(contact));
    const DO3Sidoshenk* c = offer_->Yhteyshenkilo.get();
    EditHenkilo->SetAsString(c ? c->NIMI : "");
    // Phone, mobile and e-mail follow the contact: a new one overwrites what was typed in them,
    // and clearing the contact empties all three.
    EditPuhelin->SetAsString(c ? c->PUHELIN : "");
    EditMatkapuhelin->SetAsString(c ? c->MATKAPUH : "");
    EditSahkoposti->SetAsString(c ? c->EMAIL : "");
    modified_ = true;
    if (chosen) EditTarjousno->setFocus();
}

void TUIE3TarjousE::TakeDeliveryTerm(std::unique_ptr<DO3Toimehto> term) {
    const bool chosen = term != nullptr;
    business_->SetToimehto(std::move(term));
    const DO3Toimehto* t = offer_->Toimehto.get();
    EditToimehto->SetAsString(t ? t->TOIMEHTOTUNNUS : "");
    ViewToimehto->SetCaption(t ? t->TOIMEHTOTEXT : "");
    modified_ = true;
    // The takers lead the user through the header: delivery term, delivery method, payment term,
    // currency, then delivery costs.
    if (chosen) EditToimtapa->setFocus();
}

void TUIE3TarjousE::TakeDeliveryMethod(std::unique_ptr<DO3Toimtapa> method) {
    const bool chosen = method != nullptr;
    business_->SetToimtapa(std::move(method));
    const DO3Toimtapa* t = offer_->Toimtapa.get();
    EditToimtapa->SetAsString(t ? t->TOIMTAPATUNNUS : "");
    ViewToimtapa->SetCaption(t ? t->TOIMTAPATEXT : "");
    modified_ = true;
    if (chosen) EditMaksehto->setFocus();
}

void TUIE3TarjousE::TakePaymentTerm(std::unique_ptr<DO3Maksehto> term) {
    const bool chosen = term != nullptr;
    business_->SetMaksehto(std::move(term));
    const DO3Maksehto* t = offer_->Maksehto.get();
    EditMaksehto->SetAsString(t ? t->MAKSEHTOTUNNUS : "");
    ViewMaksehto->SetCaption(t ? t->MAKSEHTOTEXT : "");
    modified_ = true;
    if (chosen) EditValuutta->setFocus();
}

void TUIE3TarjousE::TakeCurrency(std::unique_ptr<DO3Valuutta> currency) {
    const bool chosen = currency != nullptr;
    business_->SetValuutta(std::move(currency));
    // Called after SetValuutta, so that it works from the new currency, or from none when the
    // field was cleared.
    ShowCurrency();
    modified_ = true;
    if (chosen) NumToimkulu->setFocus();
}

void TUIE3TarjousE::TakeVatCode(std::unique_ptr<DO3Alvkoodi> vat) {
    business_->SetRowAlvkoodi(std::move(vat));
    DO3Tilausrivi* row = offer_->CurrentRow();
    // Without a current row, or when the row has no VAT code after the call, the fields and
    // modified_ are left untouched.
    if (!row || !row->Alvkoodi) return;
    NumAlvkoodi->SetAsFloat(row->Alvkoodi->ALVTUNNUS);
    NumAlvprosrivi->SetAsFloat(row->Alvkoodi->ALVSISPROS);
    modified_ = true;
    // Runs the same step as leaving NumMaara. It has to come after the new percentage is in
    // NumAlvprosrivi, so that the row is worked out with the fields up to date.
    NumMaaraExit();
    // Focus stays on the VAT field here, where the header takers move on to the next one.
    NumAlvkoodi->setFocus();
}

// ---------------------------------------------------------------------------
// The lists' answers

bool TUIE3TarjousE::CodeLookupAccepted(ui::TMessage& message) {
    using tuie3tarjouse_lookups::OfferChosenRecord;
    // Each lookup is asked in turn whether the message is its answer; the first that says so
    // handles it, and true tells the caller that the message is used up. The chosen record is
    // taken out before Free, because the list is gone afterwards. An answer without a usable
    // record still frees the list but leaves the offer unchanged.
    if (ui::TForm* list = HandlerLookup.Accepted(message)) {
        std::unique_ptr<DO3Henkkunta> handler = OfferChosenRecord<DO3Henkkunta>(list);
        HandlerLookup.Free();
        if (handler) TakeHandler(std::move(handler));
        return true;
    }
    // The contact list is a table list, not a code table form, so its record is read through the
    // list's data access object. That must also happen before Free. A null from Accepted passes
    // through the cast as null, and the next lookup is tried.
    if (auto* list = dynamic_cast<TKVL3Tablelist*>(ContactLookup.Accepted(message))) {
        std::unique_ptr<DO3Sidoshenk> contact;
        if (auto* dao = dynamic_cast<CDAO3Sidoshenk*>(list->Business()->Dao())) contact = dao->ReadCurrent();
        ContactLookup.Free();
        if (contact) TakeContact(std::move(contact));
        return true;
    }
    if (ui::TForm* list = DeliveryTermLookup.Accepted(message)) {
        std::unique_ptr<DO3Toimehto> term = OfferChosenRecord<DO3Toimehto>(list);
        DeliveryTermLookup.Free();
        if (term) TakeDeliveryTerm(std::move(term));
        return true;
    }
    if (ui::TForm* list = DeliveryMethodLookup.Accepted(message)) {
        std::unique_ptr<DO3Toimtapa> method = OfferChosenRecord<DO3Toimtapa>(list);
        DeliveryMethodLookup.Free();
        if (method) TakeDeliveryMethod(std::move(method));
        return true;
    }
    if (ui::TForm* list = PaymentTermLookup.Accepted(message)) {
        std::unique_ptr<DO3Maksehto> term = OfferChosenRecord<DO3Maksehto>(list);
        PaymentTermLookup.Free();
        if (term) TakePaymentTerm(std::move(term));
        return true;
    }
    if (ui::TForm* list = CurrencyLookup.Accepted(message)) {
        std::unique_ptr<DO3Valuutta> currency = OfferChosenRecord<DO3Valuutta>(list);
        CurrencyLookup.Free();
        if (currency) TakeCurrency(std::move(currency));
        return true;
    }
    if (ui::TForm* list = VatLookup.Accepted(message)) {
        std::unique_ptr<DO3Alvkoodi> vat = OfferChosenRecord<DO3Alvkoodi>(list);
        VatLookup.Free();
        if (vat) TakeVatCode(std::move(vat));
        return true;
    }
    // No code lookup owns the message, so the caller can go on to its other handling.
    return false;
}

bool TUIE3TarjousE::CodeLookupClosed(ui::TMessage& message) {
    // Holds a reference to the child, so Closed acts on the window's own lookup and not on a copy.
    struct Closing {
        LookupChild& child;
        ui::TEntryField* field;
    };
    // The six fields in the table are header fields. Focus returns to one only while the header
    // page is showing; on another page it stays where it is, but the message still counts as
    // handled.
    const bool header = PageControl->ActivePage() == TabTarjous;
    for (const Closing& c :
         {Closing{HandlerLookup, EditKasittelija}, Closing{ContactLookup, EditHenkilo},
          Closing{DeliveryTermLookup, EditToimehto}, Closing{DeliveryMethodLookup, EditToimtapa},
          Closing{PaymentTermLookup, EditMaksehto}, Closing{CurrencyLookup, EditValuutta}})
        if (c.child.Closed(message)) {
            if (header) c.field->setFocus();
            return true;
        }
    // The VAT field sits on a row and not in the header, so its list closes without any move of
    // focus.
    return VatLookup.Closed(message);
}
