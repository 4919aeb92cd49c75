/*
 * Keeps one product and one period as the criteria of a report window. AddProductCriteria puts the
 * product controls ahead of the period controls, and buttons and menu items share the same
 * handlers. The product list is a child window held by productLookup_: its accept message leads
 * through OnLookupAccepted to ChooseProduct, while its closing only returns the focus to the grid.
 */
#include "reports/windows/ProductPeriodReportWindow.h"

#include <QHBoxLayout>
#include <QIcon>

#include "forms/AreaWindowKinds.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/TDBGrid.h"

// An empty product stands for no choice, with TuoteID 0, so the methods that read Product need no
// null test.
ProductPeriodReportWindow::ProductPeriodReportWindow(ui::TForm* owner)
    : TKVL3Rapoform(owner), Product(std::make_unique<COB1Tuotteet>()) {}

ProductPeriodReportWindow::~ProductPeriodReportWindow() {
    productLookup_.Free();
}

void ProductPeriodReportWindow::AddProductCriteria(const std::string& periodLabel,
                                                   const std::string& periodItem) {
    Period.Create(PanelRapo, periodLabel, "Aikaväli");
    // Period.Create must come first, since it gives the panel the layout fetched here; without it
    // the pointer would be null.
    auto* row = qobject_cast<QHBoxLayout*>(PanelRapo->layout());
    LblTuote = new ui::TLabel(PanelRapo, "Tuote");
    SBTuote = new ui::TToolButton(PanelRapo, 0, "Tuotteet");
    SBTuote->setIcon(QIcon());
    SBTuote->setText("...");
    SBTuote->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ViewTuote = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    ViewTuote->SetMaxLength(60);
    ViewTuote->setFixedWidth(300);
    ViewTuote->setReadOnly(true);
    ViewTuote->setFocusPolicy(Qt::NoFocus);
    row->insertWidget(0, LblTuote);
    row->insertWidget(1, SBTuote);
    row->insertWidget(2, ViewTuote);
    // Each insertion pushes the period controls to the right. The row ends up as label, button,
    // name, a gap of 16 pixels, then the period.
    row->insertSpacing(3, 16);
    SBTuote->OnClick = [this](QObject*) { MenuVTuoteClick(); };
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVTuote = MenuValitse->Add("&Tuote", QKeySequence(Qt::Key_F5));
    MenuVTuote->OnClick = [this](QObject*) { MenuVTuoteClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add(periodItem, QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
}

void ProductPeriodReportWindow::UpdateTitle() {
    // The field is null until AddProductCriteria has run, so an earlier call does nothing.
    if (ViewTuote == nullptr) return;
    // Group "12", number "100" and name "Ruuvi" show as "12 100 Ruuvi"; TuoteID 0 gives a blank
    // field.
    ViewTuote->SetAsString(Product->TuoteID == 0
                               ? std::string()
                               : Product->Ryhmaindex + " " + Product->Tuotenumero + " " + Product->Tuotenimi);
    ViewTuote->setCursorPosition(0);
    Period.Show(StartDate, EndDate);
}

int32_t ProductPeriodReportWindow::ProductId() const {
    return Product->TuoteID;
}

std::string ProductPeriodReportWindow::Subtitle() const {
    // The product text comes from the field, not from Product, so UpdateTitle must have run since
    // the last change.
    return "Tuote : " + ViewTuote->AsString() + "      " + PeriodCaption(1);
}

void ProductPeriodReportWindow::ChooseProduct(std::unique_ptr<COB1Tuotteet> product) {
    // A null choice keeps the present product, which also preserves the rule that Product is not
    // null.
    if (product == nullptr) return;
    Product = std::move(product);
    CriteriaChanged();
}

void ProductPeriodReportWindow::MenuVTuoteClick() {
    // A list still held is shown again instead of opening a second one.
    if (productLookup_.List() == nullptr)
        productLookup_.Hold(Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductLookup, this),
                            Ckvl3formfactory::kTuotteetLookup);
    if (ui::TForm* list = productLookup_.List()) list->show();
}

void ProductPeriodReportWindow::MenuVAikavaliClick() {
    // A new period rebuilds only a visible report.
    if (AskDateRange() && GridVisible()) Build();
}

void ProductPeriodReportWindow::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = productLookup_.Accepted(message);
    if (list == nullptr) return;
    // The chosen product is taken while the list still exists. The list is then freed before
    // ChooseProduct, so it is gone by the time any rebuild starts.
    std::unique_ptr<COB1Tuotteet> chosen =
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenProduct, *list);
    productLookup_.Free();
    ChooseProduct(std::move(chosen));
}

void ProductPeriodReportWindow::OnChildClosed(ui::TMessage& message) {
    // Closed is asked first so that the lookup sees the message even when the grid is hidden;
    // swapping the tests would skip it.
    if (productLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
