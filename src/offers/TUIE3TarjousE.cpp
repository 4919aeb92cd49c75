/*
 * Turns the base offer window into an editor for offers and offer templates. Focus watchers carry
 * typed values into the offer when a field is left, and lookup lists answer through window
 * messages that set the customer, the product or a code. The flag navigating_ is raised while the
 * code itself fills fields or moves the focus, and handlers such as EditAsiakasnoExit return at
 * once while it is set. A save from the menu, from printing or from the close question ends in
 * Store, which copies the fields into the offer, saves it through business_ and then prints if
 * PrintChoice is set.
 */
#include "offers/TUIE3TarjousE.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QObject>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Sidoshenk.h"
#include "data/DO3Sidosnimi.h"
#include "data/DO3Valuutta.h"
#include "forms/AreaLookups.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/CUIQ3Tarjoustulo.h"
#include "offers/TUIP3TulvalTarjous.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TDB1ATuottext.h"
#include "platform/ui/FindChildren.h"
#include "products/CUIP2Tuotehaku.h"

namespace tuie3tarjouse {

// Callers compare an answer with these two only, so whatever else a question returns counts as
// cancelling.
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
constexpr int kQuestionSaveOffer = 40;
constexpr int kQuestionPrintOffer = 41;
constexpr int kQuestionSaveTemplate = 43;
constexpr int kInfoNoProductData = 2;
constexpr int kWarningUnsaved = 1;
// These travel as the WParam of kMsgRecalculate, and OnRowCommand tells them apart.
constexpr intptr_t kDeleteRowCommand = 32883;
constexpr intptr_t kDeleteOnlyRowCommand = 32884;

// Calls back when the watched field takes or loses the focus.
class EditorFieldWatch : public QObject {
  public:
    // Either callback may be empty; eventFilter tests each one before calling it.
    EditorFieldWatch(QObject* parent, std::function<void()> left, std::function<void()> entered)
        : QObject(parent), left_(std::move(left)), entered_(std::move(entered)) {}
    // The callback runs before the field handles the focus event itself. The event is then passed
    // on through the base filter, since swallowing it would leave the field unaware of its focus
    // change.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && left_) left_();
        if (event->type() == QEvent::FocusIn && entered_) entered_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> left_, entered_;
};

// The watcher is a child of the owner, not of the field. The editor's destructor relies on this
// when it looks for the watchers among its own children.
void WatchEditorField(QObject* owner, QWidget* field, std::function<void()> left,
                      std::function<void()> entered = {}) {
    field->installEventFilter(new EditorFieldWatch(owner, std::move(left), std::move(entered)));
}

// Strips spaces only, at both ends; tabs stay. For "  12 " the first and last other characters are
// at 2 and 3, so substr(2, 2) gives "12". Text of spaces alone gives an empty string, which the
// callers treat as nothing entered.
std::string TrimmedEntry(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace tuie3tarjouse

TUIE3TarjousE::TUIE3TarjousE(ui::TForm* owner, CBUS3Tarjous* business, uint8_t notifyOwner, int32_t mode,
                             const std::string& caption)
    : TUIE3TarjousA(owner, business, notifyOwner, mode, caption) {
    SetEntryReadOnly(false);
    // The memos are opened one by one because SetEntryReadOnly deals with the header and row entry
    // fields.
    for (ui::TMemo* memo : {MemoAlkuteksti, MemoLopputeksti, MemoMuistio}) memo->setReadOnly(false);
    // The lookup below gets this table as a raw pointer, so the table has to be made before it and
    // outlive it.
    productTable_ = std::make_unique<TDB1ATuotteet>(nullptr, true);
    ProductLookup = std::make_unique<CUIP2Tuotehaku>(this, 0, EditRyhma, EditTuotetunnus, EditTuotenimi,
                                                     SBTuote, NumMaara, productTable_.get(), false);
    ProductLookup->WireFields(this, ProductRowLookup == 2);
    SBTuote->setEnabled(true);
    SBTuote->OnClick = [this](QObject*) { ProductLookup->ShowProductList(); };
    SBHenkilo->setEnabled(false);
    SBAsiakas = new ui::TButton(TabTarjous, "...");
    {
        // The button goes into the cell to the right of the customer name. The cast holds only
        // while the page's layout is a grid, and c + 1 is the free cell only while the name field
        // spans one column.
        auto* grid = static_cast<QGridLayout*>(TabTarjous->layout());
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(EditAsiakas), &r, &c, &rs, &cs);
        grid->addWidget(SBAsiakas, r, c + 1);
    }
    SBAsiakas->OnClick = [this](QObject*) { SBAsiakasClick(); };

    BtnOK->setEnabled(true);
    BtnOK->OnClick = [this](QObject*) { MenuTaltioiClick(); };
    BtnF8->setEnabled(Value != kTarjousTilaPohja);
    BtnF8->OnClick = [this](QObject*) { MenuF8Click(); };
    MenuTaltioi->SetVisible(true);
    MenuTaltioi->SetEnabled(true);
    MenuTaltioi->OnClick = [this](QObject*) { MenuTaltioiClick(); };

    // The file menu's items go above its close item.
    MenuHaetarjousno = MenuTiedosto->Add("&Hae tarjousnumero");
    MenuTTaltioi = MenuTiedosto->Add("&Taltioi");
    MenuTTaltpohja = MenuTiedosto->Add("T&altioi tarjouspohjaksi");
    MenuTTulosta = MenuTiedosto->Add("T&ulosta", QKeySequence(Qt::CTRL | Qt::Key_P));
    MenuTSahkoinen = MenuTiedosto->Add("Tulosta sä&hköinen");
    MenuTTyhjenna = MenuTiedosto->Add("T&yhjennä tarjous");
    MenuMLisrivi = MenuMuokkaa->Add("&Lisää rivi väliin", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    MenuMRivipois = MenuMuokkaa->Add("&Poista rivi", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MenuMKommrivi = MenuMuokkaa->Add("&Kommenttirivi", QKeySequence(Qt::CTRL | Qt::Key_K));
    MenuHaeM = MainMenu.Add("&Hae");
    MenuHMAsiakas = MenuHaeM->Add("&Asiakas");
    MenuHaeT = MainMenu.Add("&Hae");
    MenuHTTuotelista = MenuHaeT->Add("&Tuotelistalta");
    MenuCtrlF = MenuHaeT->Add("&Hae tuote", QKeySequence(Qt::CTRL | Qt::Key_F));
    MenuHTTuoteno = MenuHaeT->Add("T&uotenumerolla");
    MenuHTTuotenimi = MenuHaeT->Add("Tu&otenimellä");
    MenuHTViivakoodi = MenuHaeT->Add("&Viivakoodilla");
    MenuNaytaT = MainMenu.Add("&Näytä");
    MenuNTHintikkuna = MenuNaytaT->Add("&Hintaikkuna");
    MenuF5 = PopupEdit.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    MenuF8 = PopupEdit.Add("T&ulosta", QKeySequence(Qt::Key_F8));
    MenuCtrlEnter = PopupEdit.Add("Ei tuotehakua", QKeySequence(Qt::CTRL | Qt::Key_Return));

    MenuHaetarjousno->OnClick = [this](QObject*) { MenuHaetarjousnoClick(); };
    MenuTTaltioi->OnClick = [this](QObject*) { MenuTaltioiClick(); };
    MenuTTaltpohja->OnClick = [this](QObject*) { MenuTTaltpohjaClick(); };
    MenuTTulosta->OnClick = [this](QObject*) { MenuF8Click(); };
    MenuF8->OnClick = [this](QObject*) { MenuF8Click(); };
    MenuTSahkoinen->OnClick = [this](QObject*) { MenuTSahkoinenClick(); };
    MenuTTyhjenna->OnClick = [this](QObject*) { MenuTTyhjennaClick(); };
    MenuMLisrivi->OnClick = [this](QObject*) { MenuMLisriviClick(); };
    MenuMRivipois->OnClick = [this](QObject*) { MenuMRivipoisClick(); };
    MenuMKommrivi->OnClick = [this](QObject*) { MenuMKommriviClick(); };
    MenuHMAsiakas->OnClick = [this](QObject*) { SBAsiakasClick(); };
    MenuHTTuotelista->OnClick = [this](QObject*) { ProductLookup->ShowProductList(); };
    MenuCtrlF->OnClick = [this](QObject*) { ProductLookup->CtrlF(); };
    MenuHTTuoteno->OnClick = [this](QObject*) { ProductLookup->FindByNumber(); };
    MenuHTTuotenimi->OnClick = [this](QObject*) { ProductLookup->FindByName(); };
    MenuHTViivakoodi->OnClick = [this](QObject*) { ProductLookup->FindByBarcode(); };
    MenuNTHintikkuna->OnClick = [this](QObject*) {
        DO3Tilausrivi* row = offer_->CurrentRow();
        // A row whose product has no record id has nothing to look prices up by, so no price
        // window opens for it.
        if (row && row->Tuote && row->Tuote->RecordId != 0)
            ProductLookup->ShowPriceWindow(row->Tuote->RecordId);
    };
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    WireCodeLookups();
    MenuCtrlEnter->OnClick = [this](QObject*) { MenuCtrlEnterClick(); };

    // A template is only saved as a template; an open offer is never cleared.
    if (Value == kTarjousTilaAvoin || Value == kTarjousTilaPohja) MenuTTyhjenna->SetVisible(false);
    if (Value == kTarjousTilaPohja) {
        for (ui::TMenuItem* item : {MenuHaetarjousno, MenuTTaltpohja, MenuTTulosta, MenuTSahkoinen, MenuF8}) {
            item->SetVisible(false);
            item->SetEnabled(false);
        }
    }

    // These handlers run when the field loses the focus, so a typed value takes effect on leaving
    // the field and not on each key.
    tuie3tarjouse::WatchEditorField(this, EditAsiakasno, [this] { EditAsiakasnoExit(); });
    tuie3tarjouse::WatchEditorField(this, EditToimvko, [this] { EditToimvkoExit(); });
    tuie3tarjouse::WatchEditorField(this, EditKasittelija, [this] { EditKasittelijaExit(); });
    tuie3tarjouse::WatchEditorField(this, EditHenkilo, [this] { EditHenkiloExit(); });
    tuie3tarjouse::WatchEditorField(this, EditValuutta, [this] { EditValuuttaExit(); });
    tuie3tarjouse::WatchEditorField(this, NumAlvkoodi, [this] { NumAlvkoodiExit(); });
    // An empty term field opens its list on entry when the workstation asks for it.
    tuie3tarjouse::WatchEditorField(
        this, EditToimehto, [this] { EditToimehtoExit(); },
        [this] {
            if (AutoShowDeliveryTerms && !navigating_ && EditToimehto->AsString().empty()) SBToimehtoClick();
        });
    tuie3tarjouse::WatchEditorField(
        this, EditToimtapa, [this] { EditToimtapaExit(); },
        [this] {
            if (AutoShowDeliveryMethods && !navigating_ && EditToimtapa->AsString().empty())
                SBToimtapaClick();
        });
    tuie3tarjouse::WatchEditorField(
        this, EditMaksehto, [this] { EditMaksehtoExit(); },
        [this] {
            if (AutoShowPaymentTerms && !navigating_ && EditMaksehto->AsString().empty()) SBMaksehtoClick();
        });
    tuie3tarjouse::WatchEditorField(
        this, NumToimkulu, [this] { NumToimkuluExit(); }, [this] { NumToimkuluEnter(); });
    // Quantity, price and discount share one handler because a change in any of them means
    // recomputing the same row and the offer total.
    for (ui::TEntryField* field : {NumMaara, NumHinta, EditAlennus})
        tuie3tarjouse::WatchEditorField(this, field, [this] { NumMaaraExit(); });
    tuie3tarjouse::WatchEditorField(this, EditKommentti, [this] { RefreshTable(); });
    for (ui::TEntryField* date : {EditTarjouspv, EditSeurantapv, EditToimpv})
        date->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };

    // The sender's id in WParam decides which list the row came from. A message from a sender not
    // known here gets the result 0.
    HandleMessage(ui::kMsgRowTaken, [this](ui::TMessage& m) {
        if (m.WParam == CUIP2Tuotehaku::kLookupId)
            TakeProduct();
        else if (m.WParam == ui::kTakenSearchRow)
            ProductLookup->ProductFromSearch();
        else
            m.Result = 0;
    });
    HandleMessage(ui::kMsgPickRow, [this](ui::TMessage& m) {
        if (m.WParam == CUIP2Tuotehaku::kLookupId) ProductLookup->TakeFromProductList(true);
    });
    // Each lookup is asked in turn whether the message is its own: the product list, the customer
    // list, and then the code lists in CodeLookupAccepted.
    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) {
        if (m.WParam == CUIP2Tuotehaku::kLookupId) {
            ProductLookup->TakeFromProductList(false);
            return;
        }
        if (ui::TForm* list = customerLookup_.Accepted(m)) {
            // The chosen id is read before Free lets the list go. An id of 0 means nothing was
            // chosen, and the offer keeps its customer.
            const int32_t id = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kAsiakasLookup, *list);
            customerLookup_.Free();
            if (id == 0) return;
            business_->SetCustomer(CDAO3Asiakas::ReadById(id, true));
            TakeCustomer(true);
            return;
        }
        CodeLookupAccepted(m);
    });
    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) {
        if (m.WParam == CUIP2Tuotehaku::kLookupId) {
            ProductLookup->CloseProductList();
            return;
        }
        if (customerLookup_.Closed(m)) {
            // The focus returns to the customer number only while the header page is in front,
            // because the user may have changed page with the list open.
            if (PageControl->ActivePage() == TabTarjous) EditAsiakasno->setFocus();
            return;
        }
        CodeLookupClosed(m);
    });
    HandleMessage(ui::kMsgRecalculate, [this](ui::TMessage& m) { OnRowCommand(m); });
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
    QObject::connect(PageControl, &QTabWidget::currentChanged, this, [this](int) { SetMenusForPage(); });
    QObject::connect(TableRivit, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        if (!navigating_) UpdateModified();
    });
    // The product lookup now exists and can be given the offer's currency and rate.
    CurrencyChanged();
    SetMenusForPage();
}

TUIE3TarjousE::~TUIE3TarjousE() {
    // The focus leaving a field as the fields go must reach neither this editor,
    // already being destroyed, nor its freed product lookup.
    const QObjectList children = this->children();
    // The loop walks a copy of the child list, because deleting a child takes it out of the
    // parent's own list. Qt drops a deleted event filter from the field it watched, so later focus
    // events no longer reach this editor.
    for (QObject* child : children)
        if (dynamic_cast<tuie3tarjouse::EditorFieldWatch*>(child) != nullptr) delete child;
    if (ProductLookup) delete ProductLookup->Wiring.data();
    customerLookup_.Free();
    for (LookupChild* child : {&HandlerLookup, &ContactLookup, &DeliveryTermLookup, &DeliveryMethodLookup,
                               &PaymentTermLookup, &CurrencyLookup, &VatLookup})
        child->Free();
    // The lookup goes before the product table, since it holds a raw pointer to that table.
    ProductLookup.reset();
    productTable_.reset();
}

// Resets the editor's own state on top of the base: any pending save, print choice and
// close-after-save belong to the offer just left. The delivery cost is taken from the fresh offer
// so that the next change subtracts the right amount. Field marks are cleared last, so nothing the
// refill marked counts as the user's change.
void TUIE3TarjousE::Clear(bool show) {
    TUIE3TarjousA::Clear(show);
    PendingState = 0;
    PrintChoice = 0;
    Destination = 0;
    CloseAfterSave = false;
    SkipLookupOnce = false;
    deliveryCostsAtEntry_ = offer_->TOIMKULUT;
    ClearFieldMarks();
}

// The marks are cleared after the base has filled the fields, whatever result it returned, so a
// freshly shown offer does not count as modified.
int TUIE3TarjousE::Load() {
    const int result = TUIE3TarjousA::Load();
    ClearFieldMarks();
    return result;
}

// A Value of 0 means a new offer, which starts blank and cannot fail here; any other Value is
// loaded, and the load's result is passed on.
int TUIE3TarjousE::PrepareWindow() {
    if (Value != 0) return Load();
    Clear(true);
    return 0;
}

// Does nothing until the product lookup has been made. A rate of 0 or below is replaced by 1.0, so
// the lookup is given a positive rate in every case.
void TUIE3TarjousE::CurrencyChanged() {
    if (!ProductLookup) return;
    const DO3Valuutta* currency = DO3Valuutta::Ensure(offer_->Valuutta, 1);
    ProductLookup->SetCurrency(currency->VALUUTTATUNNUS, offer_->VALKURSSI > 0 ? offer_->VALKURSSI : 1.0);
}

// Shows a template's contents as a new offer. modified_ is set at once, so closing asks about
// saving even if nothing has been typed, and CloseAfterSave makes Save close the window where it
// would otherwise clear it for the next offer.
void TUIE3TarjousE::ShowAsFromTemplate() {
    business_->MakeFromTemplate();
    CaptionText = "Tarjous : ";
    SetCaption(CaptionText + DO3Sidosnimi::Ensure(offer_->Sidosnimi)->NIMI);
    ShowHeader();
    ShowRow(false);
    CloseAfterSave = true;
    modified_ = true;
}

// ---------------------------------------------------------------------------
// Modified flag

void TUIE3TarjousE::ClearFieldMarks() {
    for (QWidget* page : {TabTarjous, TabTuote})
        for (ui::TEntryField* field : ui::FindChildren<ui::TEntryField>(page)) field->ClearModified();
    modified_ = false;
}

// Works as a latch: once a changed field is found, modified_ stays true until ClearFieldMarks, and
// later calls skip the search. Both methods look through the same two pages, so a field added to
// either page is covered without further work.
void TUIE3TarjousE::UpdateModified() {
    if (modified_) return;
    for (QWidget* page : {TabTarjous, TabTuote})
        for (ui::TEntryField* field : ui::FindChildren<ui::TEntryField>(page))
            if (field->Modified()) {
                modified_ = true;
                return;
            }
}

// The header page and the product page each have their own total field, and both must show the
// same amount.
void TUIE3TarjousE::ShowTotals() {
    NumTarjousyhtM->SetAsFloat(offer_->TARJOUSYHT);
    NumTarjousyhtT->SetAsFloat(offer_->TARJOUSYHT);
}

void TUIE3TarjousE::SetMenusForPage() {
    const bool rows = PageControl->ActivePage() == TabTuote;
    const bool header = PageControl->ActivePage() == TabTarjous;
    // The two search menus have the same caption, so at most one may show at a time. On the text
    // and memo pages both are hidden.
    for (ui::TMenuItem* item : {MenuHaeM}) {
        item->SetVisible(header);
        item->SetEnabled(header);
    }
    for (ui::TMenuItem* item : {MenuHaeT, MenuNaytaT, MenuCtrlEnter}) {
        item->SetVisible(rows);
        item->SetEnabled(rows);
    }
    // The menus follow the page in every case, but a page change made by the code itself must not
    // read fields or move the focus.
    if (navigating_) return;
    if (rows) {
        // Recomputes the current row on arrival, so its sums and the offer total agree with what
        // the fields show. A comment row has no product to enter, so the focus is left alone.
        NumMaaraExit();
        DO3Tilausrivi* row = offer_->CurrentRow();
        if (row && !row->Kommentti) ProductLookup->FocusEntryField();
    }
    UpdateModified();
    rowsSeen_ = true;
}

// ---------------------------------------------------------------------------
// Header

void TUIE3TarjousE::SBAsiakasClick() {
    if (!customerLookup_.List()) {
        const std::string text = EditAsiakasno->AsString();
        const std::string start =
            !text.empty() && static_cast<unsigned char>(text[0]) >= 'A' ? text : std::string();
        customerLookup_.Hold(
            Ckvl3formfactory::CreateAreaLookup(Ckvl3formfactory::kAsiakasLookup, this, start, 1),
            Ckvl3formfactory::kAsiakasLookup);
    }
    if (ui::TForm* list = customerLookup_.List()) list->Show();
}

// Takes the typed customer number or name into the offer. An emptied field removes the customer,
// and a number equal to the current one changes nothing: with no customer, current is 0 and typing
// "0" ends here. Otherwise the customer is read by name or number, and if none is found the list
// opens for choosing.
void TUIE3TarjousE::EditAsiakasnoExit() {
    if (navigating_) return;
    const std::string text = tuie3tarjouse::TrimmedEntry(EditAsiakasno->AsString());
    const int32_t current = offer_->Asiakas ? offer_->Asiakas->ASIAKASNO : 0;
    if (text.empty()) {
        if (current == 0) return;
        business_->SetCustomer(nullptr);
        TakeCustomer(false);
        return;
    }
    if (text == std::to_string(current)) return;
    std::unique_ptr<DO3Asiakas> found;
    const bool byName = static_cast<unsigned char>(text[0]) >= 'A';
    int32_t number = 0;
    if (!byName) {
        // Text that begins below 'A' but is no whole number, such as "12x", is reported, and the
        // offer keeps its customer.
        try {
            number = vcl::StrToInt(text);
        } catch (const vcl::EConvertError& error) {
            ShowError(0, error.what());
            return;
        }
    }
    try {
        CDAO3Asiakas customers;
        const bool located = byName ? customers.LocateActiveText(text) : customers.LocateAsiakasno(number);
        if (located) found = customers.ReadCurrent();
    } catch (const std::exception&) {
        // A failed read is treated like a customer that was not found, so the user gets the list
        // and not an error.
        found.reset();
    }
    if (!found) {
        SBAsiakasClick();
        return;
    }
    business_->SetCustomer(std::move(found));
    TakeCustomer(true);
}

// Brings the header in line after SetCustomer has changed the offer. The earlier value of
// navigating_ is put back at the end, so a caller that had raised it still finds it raised.
void TUIE3TarjousE::TakeCustomer(bool focus) {
    const bool wasNavigating = navigating_;
    navigating_ = true;
    DO3Tarjous& o = *offer_;
    const bool hasCustomer = o.Asiakas && o.Asiakas->RecordId != 0;
    const std::string name = DO3Sidosnimi::Ensure(o.Sidosnimi)->NIMI;
    SetCaption(Value == 0 ? CaptionText + " : " + name : CaptionText + name);
    NumAlvpros->SetAsFloat(o.MYYNTYYPPI == 0 ? CompanyVatPercent : 0);
    // The percent is read back from the field, so the offer holds the same value the field gives.
    o.ALVPROS = NumAlvpros->AsFloat();
    // The contact person belonged to the earlier customer, so it is dropped before ShowHeader
    // fills the fields. For the same reason ContactLookup is freed below, and its next use starts
    // afresh for the new customer.
    business_->SetSidoshenk(nullptr);
    ShowHeader();
    SBHenkilo->setEnabled(hasCustomer);
    MenuHMHenkilo->SetEnabled(hasCustomer);
    ContactLookup.Free();
    modified_ = true;
    // The focus moves while navigating_ is still raised; otherwise leaving the customer field here
    // would run its leave handler in the middle of this change.
    if (focus && hasCustomer) EditHenkilo->setFocus();
    navigating_ = wasNavigating;
}

// Fills the delivery date from the delivery week. An empty week, or one for which DeliveryWeekDate
// returns 0, leaves the date as it was.
void TUIE3TarjousE::EditToimvkoExit() {
    if (navigating_) return;
    const std::string week = tuie3tarjouse::TrimmedEntry(EditToimvko->AsString());
    if (week.empty()) return;
    const int32_t date = DeliveryWeekDate(week);
    if (date == 0) return;
    EditToimpv->SetAsDateTime(date);
    modified_ = true;
}

// Remembers the cost already contained in the shown total, so that NumToimkuluExit can take out
// exactly that amount.
void TUIE3TarjousE::NumToimkuluEnter() {
    deliveryCostsAtEntry_ = NumToimkulu->AsFloat();
}

// Swaps the old delivery cost in the total for the new one without recomputing the rows. With a
// total of 110, an old cost of 10 and 20 typed, base is 100. At 25 percent VAT on delivery costs
// the field becomes 25 and the total 125; with VatOnDeliveryCosts off they are 20 and 120.
void TUIE3TarjousE::NumToimkuluExit() {
    if (navigating_ || !NumToimkulu->Modified()) return;
    double value = NumToimkulu->AsFloat();
    if (value == deliveryCostsAtEntry_) return;
    const double base = NumTarjousyhtM->AsFloat() - deliveryCostsAtEntry_;
    if (VatOnDeliveryCosts) {
        value = value * (1 + 0.01 * NumAlvpros->AsFloat());
        NumToimkulu->SetAsFloat(value);
    }
    // The field now holds the cost as it stands in the total. Keeping the same figure here makes a
    // second leave without a change stop at the comparison above, so VAT is not added twice.
    deliveryCostsAtEntry_ = value;
    offer_->TOIMKULUT = value;
    offer_->TARJOUSYHT = RoundTo(base + value, 4);
    ShowTotals();
    modified_ = true;
}

void TUIE3TarjousE::MenuHaetarjousnoClick() {
    // An offer that already has a number keeps it; asking again does not use up another.
    if (!offer_->TARJOUSNO.empty()) return;
    business_->TakeOfferNumber();
    EditTarjousno->SetAsString(offer_->TARJOUSNO);
    modified_ = true;
}

// Opens the list that suits the focused field. Fields filled from one record share a list, so F5
// in any of the customer's name or address fields opens the customer list. In a field not named
// here it does nothing.
void TUIE3TarjousE::MenuF5Click() {
    QWidget* focus = QApplication::focusWidget();
    auto in = [focus](std::initializer_list<QWidget*> fields) {
        for (QWidget* field : fields)
            if (field == focus) return true;
        return false;
    };
    if (in({EditAsiakasno, EditAsiakas, EditOsasto, EditLahiosoite, EditPostiosoite}))
        SBAsiakasClick();
    else if (in({EditRyhma, EditTuotetunnus, EditTuotenimi}))
        ProductLookup->ShowProductList();
    else if (focus == EditKasittelija)
        SBKasittelijaClick();
    else if (in({EditHenkilo, EditPuhelin, EditMatkapuhelin, EditSahkoposti}))
        SBHenkiloClick();
    else if (focus == EditToimehto)
        SBToimehtoClick();
    else if (focus == EditToimtapa)
        SBToimtapaClick();
    else if (focus == EditMaksehto)
        SBMaksehtoClick();
    else if (focus == EditValuutta)
        SBValuuttaClick();
    else if (focus == NumAlvkoodi)
        SBAlvClick();
    else if (in({EditTarjouspv, EditSeurantapv, EditToimpv}))
        static_cast<ui::TEntryField*>(focus)->DropDownCalendar();
}

// ---------------------------------------------------------------------------
// Rows

void TUIE3TarjousE::NumMaaraExit() {
    if (navigating_) return;
    DO3Tilausrivi* row = offer_->CurrentRow();
    // A comment row has no sums, so there is nothing to add to the total.
    if (!row || row->Kommentti) return;
    row->CalcRow();
    const double oldTotal = row->RiviVerollinen;
    row->MAARA = NumMaara->AsFloat();
    row->HINTA = NumHinta->AsFloat();
    row->ALENNUS = EditAlennus->AsString();
    row->CalcRow();
    offer_->TARJOUSYHT = RoundTo(offer_->TARJOUSYHT - oldTotal + row->RiviVerollinen, 4);
    NumNettohinta->SetAsFloat(row->YksVeroton);
    NumRiviyhteialv->SetAsFloat(row->RiviVeroton);
    NumAlvyht->SetAsFloat(row->RiviAlv);
    NumRiviyht->SetAsFloat(row->RiviVerollinen);
    ShowTotals();
    // A VAT code whose percent is zero at two decimals gets the same label as a row with no VAT
    // code.
    const bool withVat = row->Alvkoodi && !IsZeroAtDecimals(row->Alvkoodi->ALVSISPROS, 2);
    LblHinta->SetCaption(withVat ? "Tarjoushinta sis alv" : "Tarjoushinta ei alv");
    RefreshTable();
}

void TUIE3TarjousE::TakeProduct() {
    if (!ProductLookup->Product) return;
    DO3Tilausrivi* row = offer_->CurrentRow();
    if (!row) return;
    // The row's old total leaves the offer total; the priced row's total joins it below.
    row->CalcRow();
    // A comment row adds nothing to the total, so nothing is taken out when a product replaces it.
    const double oldTotal = row->Kommentti ? 0 : row->RiviVerollinen;
    business_->SetRowProduct(*ProductLookup->Product, ProductLookup->PriceLevel);
    // The row is fetched again after SetRowProduct, so the code below does not depend on the
    // earlier pointer still being the current row.
    row = offer_->CurrentRow();
    row->CalcRow();
    offer_->TARJOUSYHT = RoundTo(offer_->TARJOUSYHT - oldTotal + row->RiviVerollinen, 4);
    navigating_ = true;
    ShowRow(false);
    navigating_ = false;
    ShowTotals();
    modified_ = true;
    // The sales texts are added only when the row's product really changed; choosing the same
    // product again would otherwise repeat them.
    if (ProductLookup->Product->Myyntiteksti && business_->ProductChanged) AddProductTexts();
    NumMaara->setFocus();
}

// Puts the product's sales texts on rows of their own after the product row. The texts are all
// read before any row is touched, so a product without texts leaves the rows alone.
void TUIE3TarjousE::AddProductTexts() {
    DO3Tilausrivi* row = offer_->CurrentRow();
    if (!row || !row->Tuote || row->Tuote->RecordId == 0) return;
    std::vector<std::string> texts;
    {
        // The product's own lines by its key, never by a filter text.
        TDB1ATuottext lines(nullptr, true);
        lines.SetRangeInt(row->Tuote->RecordId);
        for (lines.KVLTable->First(); !lines.KVLTable->Eof(); lines.KVLTable->Next()) {
            COB1Tuottext line;
            // A line that cannot be read ends the reading, and the texts gathered so far are still
            // used.
            if (lines.ReadCurrent(&line) != 0) break;
            if (line.TuoteID == row->Tuote->RecordId && line.LajiID == 1) texts.push_back(line.Teksti);
        }
    }
    if (texts.empty()) return;
    const int productIndex = offer_->CurrentIndex;
    // Decided before the loop, because the loop itself adds rows. At index 2 of 3 rows the product
    // is last and NextRow alone leads to the row for each text; at index 2 of 5, InsertRow also
    // opens a place ahead of the row that follows.
    const bool last = productIndex + 1 >= offer_->RowCount();
    navigating_ = true;
    for (const std::string& text : texts) {
        offer_->NextRow();
        if (!last) offer_->InsertRow();
        offer_->DeleteCurrentIfEmpty();
        offer_->CurrentRow()->TEKSTI = text;
    }
    // The loop has moved the current row along with the texts, so the product row is made current
    // again before it is shown.
    offer_->CurrentIndex = productIndex;
    ShowRow(false);
    navigating_ = false;
}

// Moves from the product group or number to the name without a search. The lookup is inactive just
// while the focus moves, because setFocus delivers the focus events before it returns;
// SkipLookupOnce is left set as well.
void TUIE3TarjousE::MenuCtrlEnterClick() {
    QWidget* focus = QApplication::focusWidget();
    if (focus != EditRyhma && focus != EditTuotetunnus) return;
    SkipLookupOnce = true;
    ProductLookup->Active = false;
    EditTuotenimi->setFocus();
    ProductLookup->Active = true;
}

void TUIE3TarjousE::MenuMLisriviClick() {
    if (PageControl->ActivePage() != TabTuote) return;
    navigating_ = true;
    // The typed values must be stored before InsertRow, while the row they belong to is still the
    // current one.
    StoreRow();
    offer_->InsertRow();
    ShowRow(true);
    navigating_ = false;
    modified_ = true;
}

void TUIE3TarjousE::MenuMRivipoisClick() {
    if (PageControl->ActivePage() != TabTuote) return;
    if (offer_->RowCount() < 2) {
        // Deleting the only row is posted as a message, so it is carried out by OnRowCommand after
        // this menu handler has returned.
        ui::PostMessage(this, ui::kMsgRecalculate, tuie3tarjouse::kDeleteOnlyRowCommand, 0);
        return;
    }
    DeleteCurrentRow();
}

// Takes the row's amount out of the offer total and then removes the row. The total has to come
// first, since the row's sums are not to be read after it is deleted.
void TUIE3TarjousE::DeleteCurrentRow() {
    DO3Tilausrivi* row = offer_->CurrentRow();
    if (!row) return;
    if (!row->Kommentti) {
        row->CalcRow();
        offer_->TARJOUSYHT = RoundTo(offer_->TARJOUSYHT - row->RiviVerollinen, 4);
        ShowTotals();
    }
    navigating_ = true;
    offer_->DeleteCurrentRow();
    ShowRow(true);
    navigating_ = false;
    modified_ = true;
}

void TUIE3TarjousE::OnRowCommand(ui::TMessage& message) {
    if (message.WParam == tuie3tarjouse::kDeleteRowCommand) {
        DeleteCurrentRow();
    } else if (message.WParam == tuie3tarjouse::kDeleteOnlyRowCommand) {
        navigating_ = true;
        StoreRow();
        offer_->NextRow();
        offer_->PrevRow();
        navigating_ = false;
        DeleteCurrentRow();
    }
}

void TUIE3TarjousE::MenuMKommriviClick() {
    if (PageControl->ActivePage() != TabTuote) return;
    navigating_ = true;
    StoreRow();
    // The row is stored first, so whether it is empty is judged by what the user has typed and not
    // by older contents.
    offer_->DeleteCurrentIfEmpty();
    ShowRow(true);
    navigating_ = false;
}

void TUIE3TarjousE::MenuTTyhjennaClick() {
    // Only a new offer can be emptied; a stored one keeps its contents even if this is called.
    if (Value != 0) return;
    Clear(true);
}

// ---------------------------------------------------------------------------
// Saving and printing

void TUIE3TarjousE::MenuTaltioiClick() {
    RequestSave(kTarjousTilaAvoin);
}

void TUIE3TarjousE::MenuTTaltpohjaClick() {
    RequestSave(kTarjousTilaPohja);
}

// Settles the state to save in, asks the user and saves. The stored state comes first, a higher
// PendingState raises it, and the requested state counts only if the result is still 0. A new
// offer with nothing pending therefore follows the menu item chosen, while an offer already open
// stays open.
void TUIE3TarjousE::RequestSave(int32_t requested) {
    navigating_ = true;
    if (!rowsSeen_) {
        ShowInfo(tuie3tarjouse::kInfoNoProductData, "");
        navigating_ = false;
        return;
    }
    int32_t state = Value;
    if (PendingState != 0 && state < PendingState) state = PendingState;
    if (state == 0) state = requested;
    // A waiting print choice decides the question before the state does, since the user asked for
    // printing and the save is only a part of it.
    const int code = PrintChoice != 0             ? tuie3tarjouse::kQuestionPrintOffer
                     : state == kTarjousTilaAvoin ? tuie3tarjouse::kQuestionSaveOffer
                                                  : tuie3tarjouse::kQuestionSaveTemplate;
    navigating_ = false;
    if (ShowQuestion(code, "") != tuie3tarjouse::kAnswerYes) {
        // Declining drops the print request too; otherwise the next ordinary save would print.
        PendingState = 0;
        PrintChoice = 0;
        return;
    }
    navigating_ = true;
    Save(Value, state);
    navigating_ = false;
}

void TUIE3TarjousE::MenuF8Click() {
    if (Value == kTarjousTilaPohja) return;
    AskPrint(false);
}

void TUIE3TarjousE::MenuTSahkoinenClick() {
    if (Value == kTarjousTilaPohja) return;
    AskPrint(true);
}

// Asks how to print and leaves the choice for Store, which prints after saving. An open offer, or
// a new one with choice 1, goes straight on to RequestSave. For a new offer with another choice
// and nothing pending, the choice waits for the next save.
void TUIE3TarjousE::AskPrint(bool electronic) {
    PrintChoice = 0;
    int32_t choice = 0, destination = 0;
    if (!TUIP3TulvalTarjous::Ask(this, electronic, choice, destination)) return;
    PrintChoice = choice;
    // Electronic printing goes to a file whatever destination the dialog returned.
    Destination = electronic ? kTarjousToFile : destination;
    if ((PrintChoice == 1 && Value == 0) || Value == kTarjousTilaAvoin) PendingState = kTarjousTilaAvoin;
    if (PendingState != 0) RequestSave(kTarjousTilaAvoin);
}

// A failed Store leaves the window open with its contents. After a new offer is saved the window
// is emptied for the next one, unless CloseAfterSave is set; in other cases it closes.
int TUIE3TarjousE::Save(int32_t mode, int32_t state) {
    const int result = Store(mode, state);
    if (result != 0) return result;
    if (mode == 0 && !CloseAfterSave) {
        Clear(true);
        return 0;
    }
    // The offer has just been stored, so FormCloseQuery must not ask about unsaved changes.
    AskOnClose = false;
    Close();
    return 0;
}

// Copies the window into the offer, saves it and prints if that was asked for. The current row is
// stored first, so a value typed just before saving is in the row when the totals are computed.
// The result is 0 on success; any other value comes from PrepareNew or Save.
int TUIE3TarjousE::Store(int32_t mode, int32_t state) {
    StoreRow();
    DO3Tarjous& o = *offer_;
    DO3Sidosnimi& version = *DO3Sidosnimi::Ensure(o.Sidosnimi);
    version.NIMI = EditAsiakas->AsString();
    version.NIMI2 = EditOsasto->AsString();
    version.Osoite->LAHIOSOITE = EditLahiosoite->AsString();
    version.Osoite->SetPostiosoite(EditPostiosoite->AsString());
    o.TARJOUSNO = EditTarjousno->AsString();
    // The cast drops any time of day from the date: 45000.75 becomes 45000.
    o.TARJOUSPAIVA = int32_t(EditTarjouspv->AsDateTime());
    o.TILAPAIVA = int32_t(EditSeurantapv->AsDateTime());
    o.TOIMPAIVA = int32_t(EditToimpv->AsDateTime());
    o.TOIMKULUT = NumToimkulu->AsFloat();
    o.KULJVAK = EditKuljvak->AsString();
    o.ALVPROS = NumAlvpros->AsFloat();
    o.Text2()->MUISTIO = MemoAlkuteksti->Text();
    o.Text3()->MUISTIO = MemoLopputeksti->Text();
    o.Text1()->MUISTIO = MemoMuistio->Text();
    DO3Sidoshenk* contact = DO3Sidoshenk::Ensure(o.Yhteyshenkilo);
    // The contact's version rises only when at least one of its four fields differs, and by one
    // however many do. Saving an unchanged contact leaves the version alone.
    if (contact->NIMI != EditHenkilo->AsString() || contact->PUHELIN != EditPuhelin->AsString() ||
        contact->MATKAPUH != EditMatkapuhelin->AsString() || contact->EMAIL != EditSahkoposti->AsString()) {
        contact->NIMI = EditHenkilo->AsString();
        contact->PUHELIN = EditPuhelin->AsString();
        contact->MATKAPUH = EditMatkapuhelin->AsString();
        contact->EMAIL = EditSahkoposti->AsString();
        ++contact->VERSIO;
    }
    // The totals are computed once all rows and header values are in the offer, and must be ready
    // before the save below.
    o.CalcTotals(1);
    ShowTotals();
    int result = business_->PrepareNew(0, state);
    if (result == 0) result = business_->Save(mode == 0);
    if (result != 0) return result;
    // Printing waits until the save has succeeded. After a failure the method has already returned
    // with PendingState and PrintChoice still set, so a new attempt can print.
    if (PrintChoice != 0) CUIQ3Tarjoustulo::Output(this, *business_, PrintChoice, Destination);
    PendingState = 0;
    PrintChoice = 0;
    return 0;
}

// Decides whether the window may close, asking only when there are unsaved changes. No closes
// without saving, Yes closes if Store succeeds, and any other answer keeps the window open.
void TUIE3TarjousE::FormCloseQuery(bool& canClose) {
    canClose = true;
    if (!AskOnClose) return;
    // Changes still marked only on the fields are gathered here before modified_ is tested.
    UpdateModified();
    if (!modified_) return;
    const int answer = ShowWarningYesNoCancel(tuie3tarjouse::kWarningUnsaved, "");
    if (answer == tuie3tarjouse::kAnswerNo) return;
    if (answer != tuie3tarjouse::kAnswerYes) {
        canClose = false;
        return;
    }
    if (!rowsSeen_) {
        ShowInfo(tuie3tarjouse::kInfoNoProductData, "");
        canClose = false;
        return;
    }
    // A new offer saved on closing becomes an open offer; a stored offer or template keeps its
    // state.
    const int32_t state = Value == 0 ? kTarjousTilaAvoin : Value;
    navigating_ = true;
    // Store is called directly, because Save would clear or close a window that is already
    // closing.
    const int result = Store(Value, state);
    navigating_ = false;
    // Closing goes on only after a stored offer.
    canClose = result == 0;
}
