// The order editor's working level: printing and electronic output choose the
// document and the phase before the save; credit notes and copies of invoices;
// recurring invoicing over a product group; the stock of the save.
#include "sales/editor/TEPxMyyntilaLP.h"

#include <QBoxLayout>
#include <QString>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "forms/AreaWindowKinds.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/vcl/SysUtils.h"
#include "products/ProductKeys.h"
#include "sales/editor/TUIP3ImportMyyntuote.h"
#include "sales/editor/TUIP3Toisryhm.h"

namespace myyntila_lp {

constexpr int kLpActionImpossible = 23;
constexpr int kLpCustomerMissing = 15;
constexpr int32_t kLpPeriodicPhase = 50;
constexpr int32_t kLpInvoicingPhase = 40;
constexpr int32_t kLpReceivablesPhase = 200;
constexpr int32_t kLpElectronicMode = 2;
// Bits that survive in Toiminta when MakeNewDocument turns a stored order into a new one: bits 0
// to 4, 8 and 9. A value of 0x121 becomes 0x101, because bit 5 is dropped.
constexpr int16_t kLpNewDocumentKeeps = 0x31F;
// The phase each printed kind takes the order to (kinds 1 to 5).
constexpr int32_t kLpTargetOfKind[] = {0, 30, 200, 210, 10, 10};
constexpr const char* kLpGroupRefusedText = "Laskutettava ryhmä voi sisältää vain kirjaimia ja numeroita.";

int32_t LpToday() {
    return static_cast<int32_t>(std::trunc(vcl::Date()));
}

// A product group code for the filter: letters and digits, at most 4.
bool LpGroupCodeAccepted(const std::string& code) {
    // Decoded first so that the limit of four counts UTF-16 units and not UTF-8 bytes: "ÄÖ12"
    // passes although it takes six bytes.
    const QString text = QString::fromStdString(code);
    if (text.isEmpty() || text.size() > 4) return false;
    for (const QChar c : text)
        if (!c.isLetterOrNumber()) return false;
    return true;
}

// The product number as a customer number: a whole number and nothing else.
bool LpCustomerNumber(const std::string& text, int32_t& number) {
    // Spaces around the number are tolerated, so " 1005 " gives 1005. Blank text is refused here,
    // before the pointers are formed.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(' ');
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    auto [next, error] = std::from_chars(begin, end, number);
    // Both tests are needed: "12a" parses as 12 but stops before the end, and a number too large
    // for int32_t reports an error. A leading minus is accepted, a leading plus is not.
    return error == std::errc() && next == end;
}

}  // namespace myyntila_lp

TEPxMyyntilaLP::TEPxMyyntilaLP(ui::TForm* owner, const std::string& caption, int32_t sourcePhase)
    : TEPxMyyntilaLS(owner, caption, sourcePhase) {
    // These calls extend menus and buttons that the base constructor has to have made already, so
    // they can't move ahead of it.
    WirePrintCommands();
    WireBackOrderCommands();
    WirePaymentBehaviourCommands();
    WireInvoiceListCommands();
}

TEPxMyyntilaLP::~TEPxMyyntilaLP() = default;

void TEPxMyyntilaLP::WirePrintCommands() {
    using namespace myyntila_lp;
    ui::TMenuItem* file = MainMenu.Find("&Tiedosto");
    MenuTulosta = file->Add("T&ulosta");
    MenuTSahkoinen = file->Add("Tulosta sä&hköinen");
    MenuToislasku = file->Add("T&oistuva laskutus");
    NLuemyyntuote = file->AddSeparator();
    MenuMLuemyyntuote = file->Add("Lue &myyntituotteet");
    MenuF8 = PopupEdit.Add("T&ulosta", QKeySequence(Qt::Key_F8));
    BtnTulosta = new ui::TButton(PanelForm, "Tulosta");
    // Relies on the shape of the panel around BtnOK: item 1 of its layout has to be a nested box
    // layout, since the cast is unchecked. A change to that panel must keep this or change the
    // index here.
    static_cast<QBoxLayout*>(BtnOK->parentWidget()->layout()->itemAt(1)->layout())
        ->insertWidget(2, BtnTulosta);
    for (ui::TMenuItem* item : {MenuTulosta, MenuF8}) item->OnClick = [this](QObject*) { MenuF8Click(); };
    BtnTulosta->OnClick = [this](QObject*) { MenuF8Click(); };
    MenuTSahkoinen->OnClick = [this](QObject*) { MenuTSahkoinenClick(); };
    MenuToislasku->OnClick = [this](QObject*) { MenuToislaskuClick(); };
    MenuMLuemyyntuote->OnClick = [this](QObject*) { MenuMLuemyyntuoteClick(); };
    // Orders waiting for periodic invoicing are printed by that run only.
    if (SourcePhase == kLpPeriodicPhase) {
        for (ui::TMenuItem* item : {MenuTalvalinta, MenuTulosta, MenuF8}) item->SetEnabled(false);
        BtnTulosta->hide();
    }
}

void TEPxMyyntilaLP::MenuF8Click() {
    ChoosePrint(false);
}

void TEPxMyyntilaLP::MenuTSahkoinenClick() {
    ChoosePrint(true);
}

// Shared by the printing and electronic commands. It records kind, mode and target phase in the
// editor and then goes through the ordinary save command, so these three have to be set before
// MenuF9Click.
void TEPxMyyntilaLP::ChoosePrint(bool electronic) {
    using namespace myyntila_lp;
    // Cleared before the window opens, so a cancelled choice leaves no kind behind from an earlier
    // print.
    OutputKind = 0;
    const Ckvl3formfactory::PrintChoice chosen =
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kSalesPrintChoice, this, 5,
                                         electronic ? Ckvl3formfactory::PrintChoiceDestination::Hidden
                                                    : Ckvl3formfactory::PrintChoiceDestination::Shown);
    if (!chosen.Accepted) return;
    const int32_t kind = chosen.Document;
    const int32_t mode = electronic ? kLpElectronicMode : chosen.Destination;
    // Also guards the table lookup below, whose entry 0 is only a filler for the unused kind 0.
    if (kind < 1 || kind > 5) return;
    OutputKind = kind;
    OutputMode = mode;
    // Kind 3 gives phase 210, for example, and kind 2 gives 200, the one target a read-only order
    // may take.
    TargetPhase = kLpTargetOfKind[kind];
    // An interest invoice leaves only as an invoice.
    if (Order->ReadOnly && TargetPhase != kLpReceivablesPhase) {
        ShowError(kLpActionImpossible, "");
        TargetPhase = OutputKind = 0;
        return;
    }
    if (TargetPhase != 0) MenuF9Click();
}

void TEPxMyyntilaLP::MenuMLuemyyntuoteClick() {
    TUIP3ImportMyyntuote dialog(this);
    dialog.ShowModal();
}

void TEPxMyyntilaLP::MakeCreditNote() {
    BC1Myyntila& o = *Order;
    // The row being edited is stored before the signs are turned, so that a quantity just typed is
    // negated with the others.
    StoreCurrentRow();
    for (int i = 0; i < RowCount(); ++i) {
        BC1Myynrivi& row = *o.Row(i);
        // A quantity of 3 becomes -3, and a row that was already negative becomes positive.
        // Comment rows are left alone.
        if (!row.IsComment()) row.Maara = -row.Maara;
    }
    // The fields still hold the old quantity. They are refreshed before any later step stores the
    // current row, or the old sign could come back.
    ShowCurrentRow(false);
    // Built while the order still has its invoice number and date, which are zeroed at the end. A
    // date of 0 is left blank, as it would otherwise print as a day in 1899: invoice 1234 without
    // a date gives "Hyvitys laskuun 1234 / ".
    const std::string heading =
        "Hyvitys laskuun " + std::to_string(o.Laskunumero) + " / " +
        (o.Laskupaiva == 0 ? std::string() : vcl::DateToStr(vcl::TDateTime(o.Laskupaiva)));
    MenuMLisriviClick();
    NumMaara->SetAsFloat(0);
    MenuMKommenttiClick();
    EditKommentti->SetAsString(heading);
    StoreCurrentRow();
    RedrawRows();
    o.Laskupaiva = o.Laskunumero = o.Kassapaiva = o.Nettopaiva = 0;
    o.CreditNote = 1;
}

void TEPxMyyntilaLP::MakeNewFromInvoice() {
    BC1Myyntila& o = *Order;
    StoreCurrentRow();
    // Source phase 0 and the forgotten stored order go together: the copy must not be saved as a
    // move of the invoice it came from. MenuToislaskuClick saves its new orders from phase 0 too.
    SourcePhase = 0;
    ForgetStoredOrder();
    o.PhaseRecord.Laskulaji = 0;
    o.Myyntilista = o.Lahnumero = o.Laskunumero = 0;
    o.Tila = 0;
    o.Toimkulut = o.Kuljvaksumma = o.Alennus1 = o.Alennus2 = o.Laskutuslisa = o.Perintalisa = o.Pennipyor = 0;
    o.Lahetepaiva = o.Laskupaiva = o.Kassapaiva = o.Nettopaiva = 0;
    o.Alvosuus = o.Eialvyht = o.Tilausyht = 0;
    o.Korkopros = PenaltyInterestPercent;
    // The order and the entry fields are both set, here and for the delivery charge and VAT rate
    // below, so that what is shown agrees with the object.
    o.Tilauspaiva = o.Toimpaiva = myyntila_lp::LpToday();
    EditTilauspv->SetAsDateTime(o.Tilauspaiva);
    EditToimpv->SetAsDateTime(o.Toimpaiva);
    NumToimkulu->SetAsFloat(0);
    if (o.Alvpros > 20.0) {
        o.Alvpros = CompanyVatPercent;
        NumAlvpros->SetAsFloat(o.Alvpros);
    }
    for (int i = 0; i < RowCount(); ++i)
        if (!o.Row(i)->IsComment()) o.Row(i)->Paiva = 0;
    RedrawRows();
}

void TEPxMyyntilaLP::MakeNewDocument(TEPxMyyntilaLS& editor) {
    editor.ForgetStoredOrder();
    MyynkeytRec& phaseRow = editor.Order->PhaseRecord;
    // Changes only the phase row in memory; the stored order is not touched by this line.
    phaseRow.Toiminta = int16_t(phaseRow.Toiminta & myyntila_lp::kLpNewDocumentKeeps);
}

void TEPxMyyntilaLP::CopyBillingToDelivery() {
    BC1Myyntila& o = *Order;
    // The delivery side gets its own customer object, filled from the billing one. Without a
    // billing customer the old delivery customer is dropped, so it can't stay behind under the
    // copied number.
    if (o.BillingCustomer)
        DO3Asiakas::Ensure(o.DeliveryCustomer)->Assign(o.BillingCustomer.get());
    else
        o.DeliveryCustomer.reset();
    o.Toimasnum = o.Laskuasnum;
    const std::pair<ui::TEntryField*, ui::TEntryField*> fields[] = {{EditToimasno, EditLaskuasno},
                                                                    {EditToimasiakas, EditLaskuasiakas},
                                                                    {EditToimosasto, EditLaskuosasto},
                                                                    {EditToimlahios, EditLaskulahios},
                                                                    {EditToimpostios, EditLaskupostios}};
    // Taken from the fields and not from the customer record, so a name or address edited by hand
    // for this order comes along.
    for (const auto& [delivery, billing] : fields) delivery->SetAsString(billing->AsString());
}

// Collects the number and first price of each readable product in the group, then saves the order
// on screen once per matching customer. An unknown customer is reported and skipped, whereas a
// failed save ends the run; orders saved before it are not undone here.
void TEPxMyyntilaLP::MenuToislaskuClick() {
    using namespace myyntila_lp;
    std::string group;
    {
        TUIP3Toisryhm dialog(this);
        if (dialog.ShowModal() != ui::mrOk) return;
        group = dialog.EditRyhma->AsString();
    }
    while (!group.empty() && group.back() == ' ') group.pop_back();
    while (!group.empty() && group.front() == ' ') group.erase(0, 1);
    if (group.empty()) return;
    // The code goes into a filter text: only a plain group code is taken.
    if (!LpGroupCodeAccepted(group)) {
        ShowError(0, kLpGroupRefusedText);
        return;
    }
    PageControl->SetActivePage(TabSivu1);
    ProductTable->SetFilter(productkeys::GroupFilterText(group));
    // Read before the saves: their stock booking needs the whole table.
    std::vector<std::pair<std::string, double>> products;
    for (ProductTable->KVLTable->First(); !ProductTable->KVLTable->Eof(); ProductTable->KVLTable->Next()) {
        COB1Tuotteet product;
        if (ProductTable->ReadCurrent(&product) == 0)
            products.emplace_back(product.Tuotenumero, product.Hinta[0]);
    }
    // Lifted before the first save, since the stock booking works through this same ProductTable.
    ProductTable->ClearFilter();
    // Switched off for the run because each round reuses the order left on screen by the previous
    // save. The old value is put back below on both the failed and the completed path.
    const uint8_t clearAfterSave = ClearAfterSave;
    ClearAfterSave = 0;
    bool failed = false;
    for (const auto& [number, price] : products) {
        int32_t customerNumber = 0;
        std::unique_ptr<DO3Asiakas> customer;
        // Product number "1005" looks up customer 1005. A number with letters leaves the customer
        // empty and ends in the same error as an unknown one.
        if (LpCustomerNumber(number, customerNumber)) {
            CDAO3Asiakas customers;
            if (customers.LocateAsiakasno(customerNumber)) customer = customers.ReadCurrent();
        }
        if (!customer) {
            ShowError(kLpCustomerMissing, "\nAsiakasnumero " + number);
            continue;
        }
        SetDeliveryCustomer(*customer);
        ApplyBillingCustomer(*customer);
        // The row being edited is stored before CurrentRow changes. The quantity and price that
        // follow are for the first row, whichever row was open.
        StoreCurrentRow();
        CurrentRow = 0;
        ShowCurrentRow(false);
        NumMaara->SetAsFloat(1.0);
        if (!IsZeroAtDecimals(price, SalesPriceDecimals)) NumHinta->SetAsFloat(price);
        // Needed on every round: the save before has made this a stored order, and the next
        // customer's must become a new one instead of replacing it.
        ForgetStoredOrder();
        if (SaveOrder(0, kLpInvoicingPhase) != 0) {
            failed = true;
            break;
        }
    }
    ClearAfterSave = clearAfterSave;
    // A run stopped by a failed save stays open on the order that was not stored.
    if (failed) return;
    AskOnCloseFlag = 0;
    Close();
}

// Stock of the save

int TEPxMyyntilaLP::LeaveSourcePhase(int32_t sourcePhase) {
    // The four stock steps below share the editor's ProductTable. This one reverses the stock
    // effect of the phase being left, and RestoreStoredRows can cancel it.
    return Order->ReverseStock(sourcePhase, nullptr, ProductTable.get());
}

int TEPxMyyntilaLP::WriteRows(int32_t sourcePhase, int32_t targetPhase) {
    return Order->BookStockAndSaveRows(sourcePhase, targetPhase, ProductTable.get(), nullptr);
}

int TEPxMyyntilaLP::ReleaseStoredRows(int32_t phase) {
    // Takes back the booking of the rows as stored under the phase, which may differ from the rows
    // now on screen.
    return Order->MoveStoredStock(phase, BC1Myyntila::StockMove::UndoBook, nullptr, ProductTable.get());
}

void TEPxMyyntilaLP::RestoreStoredRows(int32_t phase, bool booked) {
    using Move = BC1Myyntila::StockMove;
    // The opposite of one of the two steps above: booked true books again what ReleaseStoredRows
    // undid, false cancels the reversal made by LeaveSourcePhase. The flag has to match the step
    // that was taken, or stock is moved twice. No result is passed on to the caller.
    Order->MoveStoredStock(phase, booked ? Move::Book : Move::UndoReverse, nullptr, ProductTable.get());
}
