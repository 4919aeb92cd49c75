/*
 * Compares one product's sales over twelve months with the twelve months before, month by month.
 * Build needs both a product and a start date; it has UpdateTitle settle the period, adds the
 * month rows, then calls FillYear once for each year. FillYear draws on two sources, invoiced rows
 * and till sales, and stops when the first fails. The product arrives by message from a lookup
 * window held in productLookup_, and a visible grid is rebuilt as soon as a new product or date is
 * accepted.
 */
#include "reports/windows/TUIR3Tuotemyynti.h"

#include <QHBoxLayout>
#include <QIcon>

#include "common/Ckvl3lib.h"
#include "forms/AreaWindowKinds.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Tuotemyynti.h"
#include "reports/windows/ReportCriterion.h"
#include "reports/windows/TillSales.h"
#include "till/CRP1Kassamyynti.h"

// Product points to an object from the start and ChooseProduct refuses null, so the other methods
// use it without a null check; TuoteID 0 stands for no product.
TUIR3Tuotemyynti::TUIR3Tuotemyynti(ui::TForm* owner)
    : TKVL3Rapoform(owner), Product(std::make_unique<COB1Tuotteet>()) {
    auto module = std::make_unique<TDR3Tuotemyynti>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Tuotteen myynti 12 kk alv 0 % alkaen päivästä ", std::move(module));
    auto* row = qobject_cast<QHBoxLayout*>(PanelRapo->layout());
    // A widget can hold only one layout in Qt, so an existing row is reused and a new one made
    // only when there is none.
    if (row == nullptr) {
        row = new QHBoxLayout(PanelRapo);
        row->setContentsMargins(6, 2, 6, 2);
    }
    LblTuote = new ui::TLabel(PanelRapo, "Tuote");
    SBTuote = reportcriterion::NewChooseButton(PanelRapo, "Tuote");
    SBTuote->setIcon(QIcon());
    ViewTuote = reportcriterion::NewNameField(PanelRapo, 300, 60);
    LblAlku = new ui::TLabel(PanelRapo, "Alkaen päivästä");
    SBAlku = reportcriterion::NewChooseButton(PanelRapo, "Alkupäivä");
    SBAlku->setIcon(QIcon());
    DateAlku = new ui::TEntryField(PanelRapo, ui::TEntryDataType::Date);
    DateAlku->SetMaxLength(10);
    DateAlku->setFixedWidth(96);
    DateAlku->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{LblTuote, SBTuote, ViewTuote})
        row->addWidget(widget);
    row->addSpacing(16);
    for (QWidget* widget : std::initializer_list<QWidget*>{LblAlku, SBAlku, DateAlku}) row->addWidget(widget);
    row->addStretch(1);

    MenuVTuote = MenuValitse->Add("&Tuote", QKeySequence(Qt::Key_F5));
    MenuVAlkupaiva = MenuValitse->Add("&Alkaen päivästä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVTuote->OnClick = [this](QObject*) { MenuVTuoteClick(); };
    SBTuote->OnClick = [this](QObject*) { MenuVTuoteClick(); };
    MenuVAlkupaiva->OnClick = [this](QObject*) { MenuVAlkupaivaClick(); };
    SBAlku->OnClick = [this](QObject*) { MenuVAlkupaivaClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    SetFooter("LISTA", {{"SUMMA1", &Module->Total2},
                        {"SUMMA2", &Module->Total3},
                        {"SUMMA3", &Module->Total4},
                        {"SUMMA4", &Module->Total5},
                        {"SUMMA5", &Module->Total6},
                        {"SUMMA6", &Module->Total7}});
    UpdateTitle();
}

TUIR3Tuotemyynti::~TUIR3Tuotemyynti() {
    productLookup_.Free();
}

void TUIR3Tuotemyynti::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

// More than a caption: it also rewrites StartDate and EndDate as a twelve-month period, which
// Build relies on. With no start date it returns before touching the period.
void TUIR3Tuotemyynti::UpdateTitle() {
    ViewTuote->SetAsString(Product->TuoteID == 0
                               ? std::string()
                               : Product->Ryhmaindex + " " + Product->Tuotenumero + " " + Product->Tuotenimi);
    // Puts the start of a long product name in view instead of its end.
    ViewTuote->setCursorPosition(0);
    if (StartDate == 0) {
        DateAlku->clear();
        return;
    }
    vcl::TDateTime start = StartDate;
    vcl::TDateTime end = EndDate;
    TwelveMonthPeriod(start, end);
    StartDate = start;
    EndDate = end;
    DateAlku->SetAsDateTime(StartDate);
}

void TUIR3Tuotemyynti::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Vuosi", 50);
        AddGridColumn("RIVI", 1, "Kk.", 20);
        AddGridColumn("SUMMA1", 0, "Määrä", 80);
        AddGridColumn("SUMMA2", 0, "Myynti Eur", 80);
        AddGridColumn("SUMMA3", 0, "Kate Eur", 80);
        AddGridColumn("KATEPROS", 0, "Kate %", 50);
        AddGridColumn("SUMMA5", 0, "Ed. vuod. myyn.", 85);
        AddGridColumn("MUUTOSPROS", 0, "Muutos %", 55);
        AddGridColumn("SUMMA6", 0, "Ed.vuod. kate", 80);
        AddGridColumn("SUMMA4", 0, "Ed. vuod. määrä", 85);
    });
}

// Adds one year's figures from both sources under the same previousYear flag. The invoiced rows
// are selected by Tuoteindex and Paiva, the till rows by TuoteID and Myyntihetki, both with the
// product's TuoteID as the value. Till sales are skipped unless Module->Built is 1 after the first
// step.
void TUIR3Tuotemyynti::FillYear(double start, double end, int16_t previousYear) {
    const std::string id = std::to_string(Product->TuoteID);
    Module->Build("(Tuoteindex = " + id + ") AND " + reportfilters::DayRangeFilter("Paiva", start, end),
                  previousYear);
    if (Module->Built != 1) return;
    reportwindows::CollectTillSales(Module, reportfilters::MomentRangeFilter("Myyntihetki", start, end),
                                    "(TuoteID=" + id + ")", kReportProductMonths, previousYear);
}

void TUIR3Tuotemyynti::Build() {
    if (StartDate == 0 || Product->TuoteID == 0) return;
    // Must precede the fills, which read StartDate and EndDate as normalised here. With a start of
    // 1 March 2024 the earlier year runs from 1 March 2023 to 29 February 2024, so no day is lost
    // or counted twice.
    UpdateTitle();
    RunBuild([this] {
        Module->AddMonthRows(12, StartDate);
        FillYear(StartDate, EndDate, 0);
        // The start is the first of its month: the year before ends the day before it.
        if (Module->Built == 1) FillYear(YearEarlier(StartDate), StartDate - 1, 1);
        Module->SetMonthDecimals();
    });
}

// Takes ownership and drops the former product. It does not rebuild; OnLookupAccepted does that
// afterwards.
void TUIR3Tuotemyynti::ChooseProduct(std::unique_ptr<COB1Tuotteet> product) {
    if (product == nullptr) return;
    Product = std::move(product);
    UpdateTitle();
}

std::string TUIR3Tuotemyynti::Subtitle() const {
    // The name is read back from the field, so UpdateTitle must have run since the product last
    // changed.
    return "Tuote : " + ViewTuote->AsString() + "      " + PeriodCaption(1);
}

void TUIR3Tuotemyynti::MenuTTulostaClick(QObject* sender) {
    // Counted from 1 in SetupColumns these are the six SUMMA columns. Positions 6 and 8 are
    // percentages and are left out, as a sum of them would mean nothing.
    PrintReport(sender, {3, 4, 5, 7, 9, 10}, Subtitle());
}

void TUIR3Tuotemyynti::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {3, 4, 5, 7, 9, 10}, Subtitle(), ExportFileName("Tuotemyynti"));
}

void TUIR3Tuotemyynti::MenuVTuoteClick() {
    // A lookup already open is shown again, so the window never holds two product lists.
    if (productLookup_.List() == nullptr)
        productLookup_.Hold(Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductLookup, this),
                            Ckvl3formfactory::kTuotteetLookup);
    if (ui::TForm* list = productLookup_.List()) list->show();
}

void TUIR3Tuotemyynti::MenuVAlkupaivaClick() {
    // Without a visible grid the new date is only kept, and the report waits for an explicit
    // build.
    if (AskDate() && GridVisible()) Build();
}

void TUIR3Tuotemyynti::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = productLookup_.Accepted(message);
    if (list == nullptr) return;
    // The chosen product is read out of the list window, so this has to happen before Free lets
    // the list go.
    ChooseProduct(Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenProduct, *list));
    productLookup_.Free();
    if (GridVisible()) Build();
}

void TUIR3Tuotemyynti::OnChildClosed(ui::TMessage& message) {
    // Focus goes back to the grid only when the closed child was the product lookup and there is a
    // grid to focus.
    if (productLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
