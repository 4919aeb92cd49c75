/*
 * Lists one customer's payments with the days each was early or late, and their average in the
 * footer. The window runs either in full, with customer and period criteria, or reduced, for a
 * customer handed to RunForCustomer; both ways end in Build. PaymentBehaviourChild holds at most
 * one reduced window for its owner, fills it again on each Show and lets it go when the owner gets
 * its closing message or the helper itself is destroyed.
 */
#include "reports/windows/TUIR3Asiakmakayt.h"

#include <memory>

#include "data/DO3Asiakas.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/WindowMessages.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Asiakmakayt.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Asiakmakayt::TUIR3Asiakmakayt(ui::TForm* owner, bool full)
    : TKVL3Rapoform(owner), Customer(std::make_unique<DO3Asiakas>()) {
    auto module = std::make_unique<TDR3Asiakmakayt>(nullptr);
    // Must be read before the move below; the footer binds to the module's average through it.
    Module = module.get();
    InitReport(kWindowId, "Asiakkaan maksukäyttäytyminen : ", std::move(module));
    Period.Create(PanelRapo, "Aikaväli", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblAsiakas = new ui::TLabel(PanelRapo, "Asiakas");
    SBAsiakas = reportcriterion::NewChooseButton(PanelRapo, "Näytä asiakkaat");
    SBAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 240, 61);
    reportcriterion::PutFirstOnRow(PanelRapo, LblAsiakas, SBAsiakas, ViewNimi);
    MenuVAsiakas = MenuValitse->Add("&Asiakas", QKeySequence(Qt::Key_F5));
    MenuVAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    MenuVAikavali = MenuValitse->Add("Ai&kaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {0, 0, 0, 0, 0, 0}, "Asiakas : " + CustomerName(),
                     ExportFileName("AsiakMaksuKayt"));
    };
    SetFooter("", {{"LUKU1", &Module->Total3}});
    SetFooterDecimals("LUKU1", 1);
    // Takes over the footer text so that the LASKUNO column can carry the label of the average. A
    // cell without a field, or a footer without a visible grid, is left blank.
    GridForm->DBGrid->OnGetFooterText = [this](int, vcl::TField* field, std::string& text,
                                               Qt::Alignment& alignment) {
        text = field != nullptr && GridVisible() ? FooterCell(field->FieldName()) : std::string();
        // The label keeps the alignment the grid passed in, while the other columns are set to the
        // right like their figures.
        if (field != nullptr && field->FieldName() != "LASKUNO")
            alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    // The criteria controls are created in both modes and merely hidden here, so SBAsiakas,
    // ViewNimi and the menu pointers are valid in the reduced window as well.
    if (!full) {
        MenuTMuodosta->SetVisible(false);
        MenuTN2->SetVisible(false);
        MenuValitse->SetVisible(false);
        SBAsiakas->setVisible(false);
    }
}

TUIR3Asiakmakayt::~TUIR3Asiakmakayt() {
    customerLookup_.Free();
}

void TUIR3Asiakmakayt::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

std::string TUIR3Asiakmakayt::CustomerName() const {
    return Customer->NIMI + " " + Customer->NIMI2;
}

void TUIR3Asiakmakayt::UpdateTitle() {
    // The caption carries the period and not the customer, so code that changes the customer must
    // set ViewNimi itself.
    SetCaption(Title + " " + PeriodCaption(0));
    Period.Show(StartDate, EndDate);
}

void TUIR3Asiakmakayt::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LASKUNO", 0, "Laskuno", 100);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 80);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        AddGridColumn("SUMMA1", 0, "Maksettu", 80);
        AddGridColumn("TEKSTI1", 1, "Val.", 30);
        AddGridColumn("LASKUPAIVA", 1, "Eräpäivä", 64);
        AddGridColumn("PAIVA1", 1, "Maksupäivä", 64);
        AddGridColumn("LUKU1", 0, "+ / -", 50);
    });
}

std::string TUIR3Asiakmakayt::FooterCell(const std::string& fieldName) const {
    // Answered before FooterText is asked: the average stands under LUKU1, and this cell tells
    // what that number is.
    if (fieldName == "LASKUNO") return kAverageLabel;
    return FooterText(fieldName);
}

std::string TUIR3Asiakmakayt::PaymentFilter() const {
    // Numbers and dates only: nothing typed reaches the filter.
    std::string filter = "(AsiakasID = " + std::to_string(Customer->RecordId) + ")";
    // The period limits the payment date, not the invoice date. Customer 12 without a period gives
    // (AsiakasID = 12) alone.
    const std::string period = reportfilters::DayRangeFilter("Maksupaiva", StartDate, EndDate);
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

void TUIR3Asiakmakayt::Build() {
    RunBuild([this] { Module->Build(PaymentFilter()); });
}

void TUIR3Asiakmakayt::MenuTTulostaClick(QObject* sender) {
    PrintGrid(sender, 1, "Asiakas : " + CustomerName());
}

void TUIR3Asiakmakayt::RunForCustomer(const DO3Asiakas& customer) {
    // Later rebuilds, for instance after a new period, read this copy, so the caller's record need
    // not outlive the call.
    Customer->Assign(&customer);
    ViewNimi->SetAsString(CustomerName());
    ViewNimi->setCursorPosition(0);
    Build();
}

void TUIR3Asiakmakayt::MenuVAsiakasClick() {
    reportcriterion::ShowCustomerList(customerLookup_, this, Customer->AAKKOSID);
}

void TUIR3Asiakmakayt::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Asiakmakayt::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = customerLookup_.Accepted(message);
    if (list == nullptr) return;
    // The choice has to be read while the list still exists; it is freed just below. Without a
    // choice the old customer stays, and a visible report is built again for it.
    if (std::unique_ptr<DO3Asiakas> chosen = reportcriterion::ChosenCustomer(list)) {
        Customer = std::move(chosen);
        ViewNimi->SetAsString(CustomerName());
        ViewNimi->setCursorPosition(0);
    }
    customerLookup_.Free();
    if (GridVisible()) Build();
}

void TUIR3Asiakmakayt::OnChildClosed(ui::TMessage& message) {
    if (customerLookup_.Closed(message)) SetActiveControl(GridForm->DBGrid);
}

// ---------------------------------------------------------------------------

PaymentBehaviourChild::PaymentBehaviourChild(ui::TForm* owner) : QObject(owner), owner_(owner) {
    // Routes the owner's events through eventFilter first, which is how the closing message of the
    // window is noticed.
    owner_->installEventFilter(this);
}

PaymentBehaviourChild::~PaymentBehaviourChild() {
    Free();
}

TUIR3Asiakmakayt* PaymentBehaviourChild::Show(const DO3Asiakas& customer) {
    // The false asks for the reduced window. One that is still held is filled again for the new
    // customer instead of opening a second.
    if (window_.isNull()) window_ = ui::CreateForm<TUIR3Asiakmakayt>(owner_, false);
    window_->RunForCustomer(customer);
    window_->show();
    window_->raise();
    return window_.data();
}

void PaymentBehaviourChild::Free() {
    // The QPointer turns null by itself if the window has been destroyed some other way, and then
    // nothing is left to release.
    if (window_.isNull()) return;
    TUIR3Asiakmakayt* window = window_.data();
    // Cleared before the window is hidden and released, so that Window() and a repeated Free
    // already find none.
    window_.clear();
    window->hide();
    window->Release();
}

bool PaymentBehaviourChild::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && event->type() == ui::TMessageEvent::EventType()) {
        const ui::TMessage& message = static_cast<ui::TMessageEvent*>(event)->Message();
        // All three conditions must hold: the closing message, this window's id and a window still
        // held. Other events go on to the owner.
        if (message.Msg == ui::kMsgChildClosed && message.WParam == TUIR3Asiakmakayt::kWindowId &&
            !window_.isNull()) {
            Free();
            // True ends the delivery here, so the owner's own handling does not see this message.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
