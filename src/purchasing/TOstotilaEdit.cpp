/*
 * Builds and drives the purchase-order entry window around one Order object, which holds the
 * header, the rows and the totals. Edits of the current row live in the entry fields until
 * StoreRow copies them into the order's row, and Order reports back through callbacks that lead to
 * ShowRow, ShowTotals or closing. Product, supplier and handler choices arrive as messages from
 * their lookup windows. Unsaved work is tracked in two ways, the fields' own modified state and
 * changed_ for commands, and the close question and goods receipt consult both. The derived window
 * adds receiving goods and copying back-ordered rows to the end of the order.
 */
#include "purchasing/TOstotilaEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/CKVL3Oblist.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Toimitta.h"
#include "forms/AreaLookups.h"
#include "forms/AreaWindowKinds.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL4Tableform.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/WindowMessages.h"
#include "products/CUIP2Tuotehaku.h"
#include "purchasing/CLK1Vastaanotto.h"
#include "purchasing/TUIP3Vastaanotto.h"
#include "reportframework/DO3Raportti.h"
#include "settings/CodeTableWindows.h"

namespace {

constexpr int kOstotilaSaveQuestion = 27;
constexpr int kOstotilaUnsavedWarning = 1;

// Formats with a fixed number of decimals: 12.5 gives "12.50", and with decimals 1 it gives
// "12.5". Text longer than the buffer is cut, not written past it.
std::string OstotilaEditAmount(double value, int decimals = 2) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A caption takes the given grid column and its field the next one, so a pair placed at column 3
// also occupies column 4. A maxLength of 0 sets no limit here.
ui::TEntryField* OstotilaEditField(QWidget* parent, QGridLayout* grid, const ui::TEntryController* controller,
                                   const char* caption, int row, int column, ui::TEntryDataType type,
                                   int maxLength) {
    grid->addWidget(new ui::TLabel(parent, caption), row, column);
    auto* field = new ui::TEntryField(parent, type, controller);
    if (maxLength > 0) field->SetMaxLength(maxLength);
    grid->addWidget(field, row, column + 1);
    return field;
}

// The minimum width keeps room for the value while the label is still empty.
ui::TLabel* OstotilaEditView(QWidget* parent, QGridLayout* grid, const char* caption, int row, int column) {
    grid->addWidget(new ui::TLabel(parent, caption), row, column);
    auto* view = new ui::TLabel(parent, "");
    view->setMinimumWidth(80);
    grid->addWidget(view, row, column + 1);
    return view;
}

}  // namespace

// Unattended is a reference bound to the flag inside Order, so setting either one sets both. Order
// must therefore stay declared before Unattended in the class, since members are initialised in
// declaration order.
TOstotilaEditA::TOstotilaEditA(ui::TForm* owner, const std::string& caption, int phase)
    : TKVL2Tilaus(owner, caption), Order(this), Phase(phase), Unattended(Order.Unattended) {
    SetCaption(caption);
    BuildFields();
    WireMenus();
    WireLookup();
    // The callbacks are set only after the fields and the lookup exist, because ShowRow and
    // ShowTotals write straight into the widgets.
    Order.OnRowChanged = [this] { ShowRow(); };
    Order.OnTotalsChanged = [this] { ShowTotals(); };
    Order.OnStoreRow = [this] { StoreRow(); };
    // The modified state is cleared first so that Close does not raise the unsaved-changes
    // question. When the save was started by that question, the window is already closing and
    // Close must not be called again from inside it.
    Order.OnSavedClose = [this] {
        ClearModified();
        if (!savingOnClose_) Close();
    };
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) {
        ui::PostMessage(Owner(), ui::kMsgChildClosed, kOstotilaEditWindowId, 0);
    };
    ShowRow();
    ShowTotals();
}

// The lookup holds pointers to the entry fields and to Products, so it is released first, while
// they still exist.
TOstotilaEditA::~TOstotilaEditA() {
    Lookup.reset();
}

// The grid uses six columns: a left pair in 0 and 1 with its button in 2, and a right pair in 3
// and 4 with its button in 5.
void TOstotilaEditA::BuildFields() {
    PageControl->setTabText(0, "Ostotilaus");
    auto* grid = new QGridLayout(TabSivu1);
    const ui::TEntryController* c = &ControllerEdit;
    using T = ui::TEntryDataType;
    EditToimittaja = OstotilaEditField(TabSivu1, grid, c, "Toimittaja", 0, 0, T::String, 30);
    // Typing is blocked because the order needs a party id, not just a name. The supplier changes
    // through SupplierChosen, which is why IsModified does not test this field.
    EditToimittaja->setReadOnly(true);
    SBToimittaja = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBToimittaja, 0, 2);
    EditTilausnumero = OstotilaEditField(TabSivu1, grid, c, "Tilausnumero", 0, 3, T::String, 25);
    EditTilausmerkki = OstotilaEditField(TabSivu1, grid, c, "Tilausmerkki", 1, 0, T::String, 25);
    EditKasittelija = OstotilaEditField(TabSivu1, grid, c, "Käsittelijä", 1, 3, T::String, 15);
    // Lets eventFilter see the focus arriving, which is what can open the handler lookup by
    // itself.
    EditKasittelija->installEventFilter(this);
    ViewRivi = OstotilaEditView(TabSivu1, grid, "Rivi", 2, 0);
    EditRyhma = OstotilaEditField(TabSivu1, grid, c, "Ryhmä", 3, 0, T::String, 4);
    EditTuotenumero = OstotilaEditField(TabSivu1, grid, c, "Tuotenumero", 3, 3, T::String, 0);
    SBTuote = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBTuote, 3, 5);
    EditTuotenimi = OstotilaEditField(TabSivu1, grid, c, "Tuotenimi", 4, 0, T::String, 0);
    NumMaara = OstotilaEditField(TabSivu1, grid, c, "Määrä", 5, 0, T::Numeric, 0);
    // Quantities are entered with two decimals, prices below with four.
    NumMaara->SetPictureMask("#########.##");
    NumHinta = OstotilaEditField(TabSivu1, grid, c, "Hinta", 5, 3, T::Numeric, 0);
    NumHinta->SetPictureMask("#########.####");
    ViewAlvpros = OstotilaEditView(TabSivu1, grid, "Alv %", 6, 0);
    ViewRiviyht = OstotilaEditView(TabSivu1, grid, "Rivi yhteensä", 6, 3);
    EditKommentti = OstotilaEditField(TabSivu1, grid, c, "Kommentti", 7, 0, T::String, 80);
    // The table only mirrors the order's rows. It takes neither edits nor focus, so the keyboard
    // stays in the entry fields above it.
    GridRivit = new QTableWidget(0, 6, TabSivu1);
    GridRivit->setHorizontalHeaderLabels({"Ryhmä", "Tuotenumero", "Tuotenimi", "Määrä", "Hinta", "Yhteensä"});
    GridRivit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRivit->setFocusPolicy(Qt::NoFocus);
    GridRivit->horizontalHeader()->setStretchLastSection(true);
    grid->addWidget(GridRivit, 8, 0, 1, 6);
    ViewVeroton = OstotilaEditView(TabSivu1, grid, "Veroton", 9, 0);
    ViewAlv = OstotilaEditView(TabSivu1, grid, "Alv", 9, 3);
    ViewYhteensa = OstotilaEditView(TabSivu1, grid, "Yhteensä", 10, 3);
    resize(720, 560);
}

void TOstotilaEditA::WireMenus() {
    // The order is saved by the window, which closes after the save (or stays when it failed).
    BtnOK->ModalResult = 0;
    BtnOK->OnClick = [this](QObject* s) { MenuTaltioiClick(s); };
    MenuTaltioi->OnClick = [this](QObject* s) { MenuTaltioiClick(s); };
    PopupEdit.AddSeparator();
    MenuF2 = PopupEdit.Add("S&iirry tuoteriville", QKeySequence(Qt::Key_F2));
    MenuF3 = PopupEdit.Add("&Seuraava tuoterivi", QKeySequence(Qt::Key_F3));
    MenuMViimrivi = PopupEdit.Add("&Viimeiselle tuoteriville");
    MenuMRivipois = PopupEdit.Add("&Poista rivi");
    MenuMKommrivi = PopupEdit.Add("&Kommenttirivi");
    MenuF2->OnClick = [this](QObject*) { GoToProductRow(); };
    MenuF3->OnClick = [this](QObject*) { NextProductRow(); };
    MenuMViimrivi->OnClick = [this](QObject* s) { MenuMViimriviClick(s); };
    MenuMRivipois->OnClick = [this](QObject*) { DeleteRow(); };
    MenuMKommrivi->OnClick = [this](QObject*) { MakeCommentRow(); };
    SBToimittaja->OnClick = [this](QObject*) { OpenSupplierLookup(); };
    // Three lookups answer with the same message. The product list is recognised by its id, then
    // the handler list is asked whether the message is its own, and what remains is offered to the
    // supplier list.
    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) {
        if (m.WParam == CUIP2Tuotehaku::kLookupId) {
            Lookup->TakeFromProductList(false);
            return;
        }
        if (ui::TForm* handlers = handlerList_.Accepted(m)) {
            if (auto* table = dynamic_cast<TKVL4Tableform*>(handlers))
                if (std::unique_ptr<DA3QuorvObj> chosen = table->SelectedObject())
                    if (auto* person = dynamic_cast<DO3Henkkunta*>(chosen.get()))
                        HandlerChosen(person->TUNNUS);
            handlerList_.Free();
            Lookup->FocusEntryField();
            return;
        }
        ui::TForm* list = supplierList_.Accepted(m);
        if (list == nullptr) return;
        // The id is read before Free, since the list window is not to be used after that. An id of
        // 0 means nothing was chosen and leaves the order's supplier as it was.
        const int32_t id = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kToimittaLookup, *list);
        supplierList_.Free();
        if (id != 0) SupplierChosen(id);
    });
    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) {
        if (m.WParam == CUIP2Tuotehaku::kLookupId) Lookup->CloseProductList();
        supplierList_.Closed(m);
        handlerList_.Closed(m);
    });
}

void TOstotilaEditA::WireLookup() {
    // Products is created first because the lookup is given a raw pointer to it.
    Products = std::make_unique<TDB1ATuotteet>(TKVL1Istunto::LookupDatabase(), true);
    Lookup = std::make_unique<CUIP2Tuotehaku>(this, 0, EditRyhma, EditTuotenumero, EditTuotenimi, SBTuote,
                                              NumMaara, Products.get(), false);
    Lookup->WireFields(this, false);
    SBTuote->OnClick = [this](QObject*) { Lookup->ShowProductList(); };
    HandleMessage(ui::kMsgFocusEntry, [this](ui::TMessage&) { Lookup->FocusEntryField(); });
    HandleMessage(ui::kMsgRowTaken, [this](ui::TMessage& m) {
        // A product message without a product in the lookup changes nothing on the row.
        if (m.WParam == ui::kTakenProduct && Lookup->Product) {
            // The quantity typed so far stays with the row.
            if (!showing_) {
                // Skipped while ShowRow is filling the fields, when NumMaara may still hold the
                // quantity of the row shown before.
                NumMaara->Commit();
                Order.CurrentRow()->Maara = NumMaara->AsFloat();
            }
            Order.PutProductOnRow(*Lookup->Product);
            changed_ = true;
        } else if (m.WParam == ui::kTakenSearchRow) {
            Lookup->ProductFromSearch();
        }
    });
}

// Returns the result of Order.LoadOrder. On anything but 0 the header fields, Phase and the
// modified state stay as they were.
int TOstotilaEditA::LoadOrder(const COB1Ostokeyt& phaseRow) {
    const int result = Order.LoadOrder(phaseRow);
    if (result == 0) {
        Phase = Order.LoadedPhase();
        const COV1Ostotila& h = Order.Header();
        EditToimittaja->SetAsString(h.Toimittajanimi);
        EditTilausnumero->SetAsString(h.Tilausnumero);
        EditTilausmerkki->SetAsString(h.Tilausmerkki);
        EditKasittelija->SetAsString(h.Kasittelija);
        // Comes after the fields are filled, so that a freshly loaded order counts as unchanged.
        ClearModified();
    }
    return result;
}

// A refused supplier leaves both the field and the modified state alone. The name is read back
// from the order's header, so the window shows what the order actually holds.
void TOstotilaEditA::SupplierChosen(int32_t sidosId) {
    if (Order.SetSupplier(sidosId) != 0) return;
    EditToimittaja->SetAsString(Order.Header().Toimittajanimi);
    changed_ = true;
}

// Only the field gets the code here; SaveOrder copies it into the header. changed_ is set because
// the value came from a command and not from typing.
void TOstotilaEditA::HandlerChosen(const std::string& code) {
    EditKasittelija->SetAsString(code);
    changed_ = true;
}

// The result of the save is not needed here: closing after a successful save goes through
// Order.OnSavedClose.
void TOstotilaEditA::MenuTaltioiClick(QObject*) {
    if (Unattended == 0 && ShowQuestion(kOstotilaSaveQuestion, "") != IDYES) return;
    SaveOrder();
}

// The field list must match the one in ClearModified. A field tested here but not cleared there
// would bring up the unsaved-changes question right after a save.
bool TOstotilaEditA::IsModified() const {
    if (changed_) return true;
    for (const ui::TEntryField* f : {EditTilausnumero, EditTilausmerkki, EditKasittelija, EditRyhma,
                                     EditTuotenumero, EditTuotenimi, NumMaara, NumHinta, EditKommentti})
        if (f->Modified()) return true;
    return false;
}

void TOstotilaEditA::ClearModified() {
    changed_ = false;
    for (ui::TEntryField* f : {EditTilausnumero, EditTilausmerkki, EditKasittelija, EditRyhma,
                               EditTuotenumero, EditTuotenimi, NumMaara, NumHinta, EditKommentti})
        f->ClearModified();
}

// Closing is allowed unless the user cancels or the requested save fails. Answering No falls to
// the default branch and drops the changes.
void TOstotilaEditA::FormCloseQuery(bool& canClose) {
    canClose = true;
    if (Unattended != 0 || savingOnClose_ || !IsModified()) return;
    switch (ShowWarningYesNoCancel(kOstotilaUnsavedWarning, "")) {
        case IDCANCEL:
            canClose = false;
            break;
        case IDYES:
            // The flag stops OnSavedClose from calling Close during the save, as the close already
            // under way finishes the job. It is reset afterwards so that, if the save fails, a
            // later ordinary save closes the window again.
            savingOnClose_ = true;
            canClose = SaveOrder() == 0;
            savingOnClose_ = false;
            break;
        default:
            break;
    }
}

// Copies just the header fields. The current row's fields are the task of StoreRow, which Order
// can reach through OnStoreRow. Returns the result of Order.Save, where 0 means saved.
int TOstotilaEditA::SaveOrder() {
    COV1Ostotila& h = Order.Header();
    h.Tilausnumero = EditTilausnumero->AsString();
    h.Tilausmerkki = EditTilausmerkki->AsString();
    h.Kasittelija = EditKasittelija->AsString();
    // For a loaded order the source and target phases are equal. With 0 here, a non-zero Phase
    // given when the window was opened decides the target, and awaiting delivery is used only when
    // that is 0 too.
    const int from = Order.LoadedPhase();
    // A new order awaits delivery; a stored one stays in its state.
    const int target = from != 0 ? from : (Phase != 0 ? Phase : kPurchaseAwaitingDelivery);
    return Order.Save(from, target);
}

// Must run before any command that moves to another row, since showing the new row overwrites the
// fields. On a comment row only the text is kept.
void TOstotilaEditA::StoreRow() {
    COB1Ostorivi& row = *Order.CurrentRow();
    if (row.Kommenttirivi) {
        row.Teksti = EditKommentti->AsString();
        return;
    }
    // Quantity, price and whether the price was typed are all read before the lookup below, which
    // may put another product on the row and refill these fields.
    NumMaara->Commit();
    NumHinta->Commit();
    const double quantity = NumMaara->AsFloat();
    const double price = NumHinta->AsFloat();
    const bool priceTyped = NumHinta->Modified();
    // A product number typed into its field and the row's key pressed there, before leaving
    // the field looked it up: the lookup runs now, or the row would be stored without its product.
    const std::string typed = EditTuotenumero->AsString();
    // An unchanged or empty product number starts no lookup, so storing the same row again does
    // not fetch its product anew.
    const bool lookedUp = !typed.empty() && typed != row.Tuotenumero;
    if (lookedUp) Lookup->ProductFieldExit();
    // The current row is fetched again because the lookup may have changed the order's rows since
    // the first reference was taken.
    COB1Ostorivi& stored = *Order.CurrentRow();
    stored.Maara = quantity;
    // After a lookup, an untouched price field still carries the earlier product's price, so it is
    // not stored. If the field read 10.00 when the number was changed, the row keeps the price it
    // has after the lookup; a typed 11.00 is stored in either case.
    if (!lookedUp || priceTyped) stored.Hinta = price;
    Order.RecalcCurrentRow();
}

// Fills the fields from the order's current row, so Order must have one. showing_ is set meanwhile
// so that ShowTotals and the product message do not act on half-filled fields.
void TOstotilaEditA::ShowRow() {
    showing_ = true;
    const COB1Ostorivi& row = *Order.CurrentRow();
    // RowIndex counts from zero: index 0 of three rows is shown as "1 / 3".
    ViewRivi->SetCaption(std::to_string(Order.RowIndex() + 1) + " / " + std::to_string(Order.RowCount()));
    EditRyhma->SetAsString(row.Kommenttirivi ? "" : row.Ryhma);
    EditTuotenumero->SetAsString(row.Kommenttirivi ? "" : row.Tuotenumero);
    EditTuotenimi->SetAsString(row.Kommenttirivi ? "" : row.Tuotenimi);
    NumMaara->SetAsFloat(row.Kommenttirivi ? 0 : row.Maara);
    NumHinta->SetAsFloat(row.Kommenttirivi ? 0 : row.Hinta);
    ViewAlvpros->SetCaption(row.Kommenttirivi ? "" : OstotilaEditAmount(row.Hyvalvpros, 1));
    ViewRiviyht->SetCaption(row.Kommenttirivi ? "" : OstotilaEditAmount(row.Riviyhtalv));
    EditKommentti->SetAsString(row.Kommenttirivi ? row.Teksti : "");
    // The comment field and the product fields are enabled in turn, never together, so a row can
    // be typed only as the kind it is.
    EditKommentti->setEnabled(row.Kommenttirivi);
    for (QWidget* w : {static_cast<QWidget*>(EditRyhma), static_cast<QWidget*>(EditTuotenumero),
                       static_cast<QWidget*>(EditTuotenimi), static_cast<QWidget*>(NumMaara),
                       static_cast<QWidget*>(NumHinta), static_cast<QWidget*>(SBTuote)})
        w->setEnabled(!row.Kommenttirivi);
    if (Lookup) {
        // The snapshot is taken once the fields hold the new row, so it has to stay after the
        // assignments above.
        Lookup->SnapshotPending = true;
        Lookup->SnapshotFields();
    }
    ShowRows();
    showing_ = false;
}

// Redraws the whole table from the order. A comment row shows its text in the product name column
// and leaves the others blank. Amounts are rounded to two decimals, so a price of 1.2345 appears
// as 1.23. The table owns the items and deletes those it replaces.
void TOstotilaEditA::ShowRows() {
    GridRivit->setRowCount(Order.RowCount());
    for (int i = 0; i < Order.RowCount(); ++i) {
        const COB1Ostorivi& row = *Order.Row(i);
        const std::string cells[6] = {row.Kommenttirivi ? "" : row.Ryhma,
                                      row.Kommenttirivi ? "" : row.Tuotenumero,
                                      row.Kommenttirivi ? row.Teksti : row.Tuotenimi,
                                      row.Kommenttirivi ? "" : OstotilaEditAmount(row.Maara),
                                      row.Kommenttirivi ? "" : OstotilaEditAmount(row.Hinta),
                                      row.Kommenttirivi ? "" : OstotilaEditAmount(row.Riviyhtalv)};
        for (int k = 0; k < 6; ++k)
            GridRivit->setItem(i, k, new QTableWidgetItem(QString::fromStdString(cells[k])));
    }
    if (Order.RowCount() > 0) GridRivit->selectRow(Order.RowIndex());
}

void TOstotilaEditA::ShowTotals() {
    const COV1Ostotila& h = Order.Header();
    ViewVeroton->SetCaption(OstotilaEditAmount(h.Eialvyht));
    ViewAlv->SetCaption(OstotilaEditAmount(h.Alvosuus));
    ViewYhteensa->SetCaption(OstotilaEditAmount(h.Tilausyht));
    // Skipped while ShowRow is running, as it draws the rows itself. Otherwise only the row total
    // and the table are refreshed, not the entry fields, so what is being typed is not
    // overwritten.
    if (Order.RowCount() > 0 && Order.RowIndex() < Order.RowCount() && !showing_) {
        const COB1Ostorivi& row = *Order.CurrentRow();
        if (!row.Kommenttirivi) ViewRiviyht->SetCaption(OstotilaEditAmount(row.Riviyhtalv));
        ShowRows();
    }
}

// The lookup is opened with the order's present supplier name. The choice comes back later through
// the lookup message, not from here.
void TOstotilaEditA::OpenSupplierLookup() {
    ui::TForm* list = Ckvl3formfactory::CreateAreaLookup(Ckvl3formfactory::kToimittaLookup, this,
                                                         Order.Header().Toimittajanimi, 0);
    supplierList_.Hold(list, Ckvl3formfactory::kToimittaLookup);
    if (list != nullptr) list->Show();
}

void TOstotilaEditA::OpenHandlerLookup() {
    // One at a time: the field is entered again while the list is open.
    if (handlerList_.List() != nullptr) return;
    ui::TForm* list = CreateHenkkuntaLookup(this, EditKasittelija->AsString());
    handlerList_.Hold(list, Ckvl3formfactory::kHenkkuntaLookup);
    if (list != nullptr) list->Show();
}

// The lookup opens only when both switches are on and the field is empty, so an entered handler is
// never asked for again. The event still goes on to the base class, and the field gets its focus
// as usual.
bool TOstotilaEditA::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditKasittelija && event->type() == QEvent::FocusIn && AutoHandlerLookup == 1 &&
        AutoAskHandler && EditKasittelija->AsString().empty())
        OpenHandlerLookup();
    return TKVL2Tilaus::eventFilter(watched, event);
}

void TOstotilaEditA::MenuMViimriviClick(QObject*) {
    // Saves the typed values into the row before the current row changes.
    StoreRow();
    Order.LastRow();
    Lookup->FocusEntryField();
}

// The base constructor has already filled the popup menu, so these two commands come after the
// common ones.
TOstotilaEditE::TOstotilaEditE(ui::TForm* owner, const std::string& caption, int phase)
    : TOstotilaEditA(owner, caption, phase) {
    PopupEdit.AddSeparator();
    MenuNJalktuot = PopupEdit.Add("&Jälkitoimituksessa olevat tuotteet");
    MenuNJalktuot->OnClick = [this](QObject* s) { MenuNJalktuotClick(s); };
    MenuNVastaanota = PopupEdit.Add("&Vastaanota tavara...");
    MenuNVastaanota->OnClick = [this](QObject* s) { MenuNVastaanotaClick(s); };
}

void TOstotilaEditE::MenuNVastaanotaClick(QObject*) {
    // A list number of 0 means the order has not been stored yet, so there is nothing to receive
    // against.
    const int32_t list = Order.Header().Ostolista;
    if (list == 0 || (Phase != kPurchaseAwaitingDelivery && Phase != kPurchaseBackorder)) {
        ShowError(0, "Vain toimitusta odottavan ostotilauksen tavaran voi vastaanottaa");
        return;
    }
    // Receive gets just the list number and the arrivals, so edits still waiting in this window
    // would not reach it.
    if (IsModified()) {
        ShowError(0, "Taltioi ostotilauksen muutokset ennen tavaran vastaanottoa");
        return;
    }
    TUIP3Vastaanotto dialog(this, Order);
    std::vector<CLK1Vastaanotto::Arrival> arrivals;
    // The same dialog comes up again when the arrivals cannot be read or the receipt fails. Any
    // answer other than OK ends the loop and leaves the order in the editor.
    while (dialog.ShowModal() == ui::mrOk) {
        if (!dialog.ReadArrivals(arrivals)) continue;
        if (CLK1Vastaanotto::Receive(list, arrivals) != 0) continue;
        // The order has moved on: the editor shows it no more.
        ClearModified();
        Close();
        return;
    }
}

void TOstotilaEditE::MenuNJalktuotClick(QObject*) {
    COV1Ostotila& header = Order.Header();
    // The delivery party counts only when it has a record id; otherwise the supplier is used. The
    // casts give both branches the common base type that the conditional needs.
    const DO3Sidos* party = header.DeliveryParty && header.DeliveryParty->RecordId != 0
                                ? static_cast<const DO3Sidos*>(header.DeliveryParty.get())
                                : static_cast<const DO3Sidos*>(header.Supplier.get());
    if (party == nullptr || party->RecordId == 0) return;
    using namespace Ckvl3formfactory;
    // The window is made on the first call and reused until its close message resets the pointer
    // in Dispatch.
    if (BackOrderWindow == nullptr) BackOrderWindow = OpenAreaWindow(kSupplierBackOrders, this);
    OpenAreaWindow(kShowBackOrders, *BackOrderWindow, *party);
}

// Messages from the back-order window are used up here and do not reach the base handlers;
// everything else is passed on.
void TOstotilaEditE::Dispatch(ui::TMessage& message) {
    const bool fromBackOrders =
        BackOrderWindow != nullptr && message.WParam == Ckvl3formfactory::kSupplierBackOrdersWindowId;
    if (fromBackOrders && message.Msg == ui::kMsgLookupAccepted) {
        CKVL3Oblist* rows =
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenBackOrders, *BackOrderWindow);
        if (rows != nullptr && rows->Count() > 0) TakeBackOrderRows(*rows);
        return;
    }
    if (fromBackOrders && message.Msg == ui::kMsgChildClosed) {
        // Deletion is postponed to the event loop because the window may still be in the middle of
        // its own closing. The pointer is cleared at once so that the next command makes a new
        // window.
        BackOrderWindow->deleteLater();
        BackOrderWindow = nullptr;
        return;
    }
    TOstotilaEditA::Dispatch(message);
}

void TOstotilaEditE::TakeBackOrderRows(CKVL3Oblist& rows) {
    // The row being typed is stored first, or moving to the last row would lose it.
    StoreRow();
    for (int i = 0; i < rows.Count(); ++i) {
        const auto& chosen = *static_cast<const DO3Raportti*>(rows.Items(i));
        Order.LastRow();
        // An empty last row is filled instead of leaving a gap. It counts as empty only if it is
        // no comment and has no product id, number or name, and its quantity is zero at two
        // decimals.
        const COB1Ostorivi& last = *Order.CurrentRow();
        if (last.Kommenttirivi || last.TuoteID != 0 || !last.Tuotenumero.empty() || !last.Tuotenimi.empty() ||
            !IsZeroAtDecimals(last.Maara, 2))
            Order.NextRow();
        COB1Ostorivi& row = *Order.CurrentRow();
        COB1Tuotteet product;
        // The product record is preferred. If the id is 0 or the record cannot be found or read,
        // the row is filled from the texts carried by the back-order row.
        if (chosen.LUKU1 != 0 && Products->FindKey(chosen.LUKU1) && Products->ReadCurrent(&product) == 0) {
            Order.PutProductOnRow(product);
        } else {
            row.TuoteID = chosen.LUKU1;
            row.Ryhma = chosen.NIMI;
            row.Tuotenumero = chosen.TEKSTI1;
            row.Tuotenimi = chosen.TEKSTI2;
            row.Yksikko = chosen.TEKSTI3;
        }
        // Quantity and price come from the back order, so they are set after PutProductOnRow to
        // override what the product put there. The recalculation then uses these final values.
        row.Maara = chosen.SUMMA1;
        row.Hinta = chosen.SUMMA2;
        Order.RecalcCurrentRow();
        ShowRow();
        MarkChanged();
        // Only a row that is on the order leaves the list.
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kTakenBackOrder, *BackOrderWindow, chosen);
    }
    ShowRows();
    ShowTotals();
}

// A thin entry, like the three handlers after it, into the same operation that the base window's
// menu item calls directly. Changes in behaviour belong in the shared operation.
void TOstotilaEditE::MenuF2Click(QObject*) {
    GoToProductRow();
}

void TOstotilaEditE::MenuF3Click(QObject*) {
    NextProductRow();
}

void TOstotilaEditE::MenuMRivipoisClick(QObject*) {
    DeleteRow();
}

void TOstotilaEditE::MenuMKommriviClick(QObject*) {
    MakeCommentRow();
}

void TOstotilaEditA::GoToProductRow() {
    Lookup->FocusEntryField();
}

// StoreRow has to come first: once NextRow has moved on, the fields no longer belong to the row
// that was typed.
void TOstotilaEditA::NextProductRow() {
    StoreRow();
    Order.NextRow();
    Lookup->FocusEntryField();
}

// No StoreRow here, since the typed values go away with the row.
void TOstotilaEditA::DeleteRow() {
    Order.DeleteCurrentRow();
    changed_ = true;
}

// StoreRow may run a product lookup, so the row is examined only after it. A number just typed
// thus makes the row a product row before the choice between inserting and converting.
void TOstotilaEditA::MakeCommentRow() {
    StoreRow();
    changed_ = true;
    COB1Ostorivi& row = *Order.CurrentRow();
    // A row without product id and number is converted in place, even if it has a quantity. On a
    // row that is already a comment this only shows it again and moves the focus.
    if (!row.Kommenttirivi && (row.TuoteID != 0 || !row.Tuotenumero.empty())) {
        // A product row stays: the comment goes in before it.
        Order.InsertCommentRow("");
    } else {
        row.Kommenttirivi = true;
        // ShowRow enables EditKommentti for the comment row; while disabled it could not take the
        // focus set below.
        ShowRow();
    }
    EditKommentti->setFocus();
}
