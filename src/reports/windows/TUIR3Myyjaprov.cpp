/*
 * Builds a commission report for one salesperson picked from the staff list, with an optional
 * period. A new salesperson or new dates rebuild a report that is already there. Build turns
 * Salesperson, StartDate and EndDate into two filter texts, one for invoices and one for till
 * receipts, and passes them to Module, which gathers the rows and then applies the commission. The
 * footer and the printing read what Module holds. Salesperson has to be filled first, since Build
 * returns at once while its RecordId is 0.
 */
#include "reports/windows/TUIR3Myyjaprov.h"

#include "common/Ckvl4struc.h"
#include "data/DO3Henkkunta.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyjaprov.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Myyjaprov::TUIR3Myyjaprov(ui::TForm* owner)
    : TKVL3Rapoform(owner), Salesperson(std::make_unique<DO3Henkkunta>()) {
    auto module = std::make_unique<TDR3Myyjaprov>(nullptr);
    // The plain pointer is taken before std::move empties the local unique_ptr. InitReport gets
    // the ownership; Module only refers to the object.
    Module = module.get();
    InitReport(kWindowId, "Myyjän provisiolaskenta ", std::move(module));
    Period.Create(PanelRapo, "Provisio aikav.", "Aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblMyyja = new ui::TLabel(PanelRapo, "Myyjä");
    SBMyyja = reportcriterion::NewChooseButton(PanelRapo, "Myyjä");
    SBMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 200);
    reportcriterion::PutFirstOnRow(PanelRapo, LblMyyja, SBMyyja, ViewNimi);
    MenuVMyyja = MenuValitse->Add("&Myyjä", QKeySequence(Qt::Key_F5));
    MenuVMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("&Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // 6 and 7 are the places of Summa and Provisio in SetupColumns counted from 1: Lista is 1,
        // Rivi 2, Laskuno 3, Laskupäivä 4, Asiakas 5. A column added before them shifts both
        // numbers, here and in MenuTTulostaClick.
        if (Module->Built == 1)
            ExportReport(sender, {6, 7, 0, 0, 0, 0}, Subtitle(), ExportFileName("Provisio"));
    };
    // The footer is given the addresses of the totals, not their values, so Module must live as
    // long as the footer reads them. The total's number is one above the field's: SUMMA4 goes with
    // Total5.
    SetFooter("LISTA", {{"SUMMA1", &Module->Total2}, {"SUMMA4", &Module->Total5}});
    UpdateTitle();
}

TUIR3Myyjaprov::~TUIR3Myyjaprov() {
    staffLookup_.Free();
}

void TUIR3Myyjaprov::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myyjaprov::UpdateTitle() {
    SetCaption(reportcriterion::PeriodTitle(Title, HasPeriod(), StartDate, EndDate));
    Period.Show(StartDate, EndDate);
}

void TUIR3Myyjaprov::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Lista", 40);
        // The row number as shown; the key's own second part only keeps rows apart.
        AddGridColumn("LUKU3", 1, "Rivi", 25);
        AddGridColumn("LASKUNO", 1, "Laskuno", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("NIMI", 1, "Asiakas", 207);
        AddGridColumn("SUMMA1", 0, "Summa", 75);
        AddGridColumn("SUMMA4", 0, "Provisio", 75);
        AddGridColumn("TEKSTI1", 1, "Ryhmä", 40);
        AddGridColumn("TEKSTI2", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        AddGridColumn("TEKSTI3", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA6", 0, "Määrä", 75);
    });
}

std::string TUIR3Myyjaprov::InvoiceFilter() const {
    // The calculation method picks the date field: LASKENTATAPA 2 matches the period against
    // Laskupaiva, 3 against Tilapaiva. For RecordId 12 without a period the result is just
    // "(Myyjaid = 12)"; AND is added only when there is a period text to follow it.
    const char* field = Salesperson->LASKENTATAPA >= 3 ? "Tilapaiva" : "Laskupaiva";
    std::string filter = "(Myyjaid = " + std::to_string(Salesperson->RecordId) + ")";
    const std::string period = reportfilters::DayRangeFilter(field, StartDate, EndDate);
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

std::string TUIR3Myyjaprov::ReceiptFilter() const {
    std::string filter = "(MyyjaID = " + std::to_string(Salesperson->RecordId) + ")";
    // The period is matched against a moment of sale here, not a bare day, hence MomentRangeFilter
    // where InvoiceFilter uses DayRangeFilter.
    const std::string period = reportfilters::MomentRangeFilter("Myyntihetki", StartDate, EndDate);
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

void TUIR3Myyjaprov::Build() {
    if (Salesperson->RecordId == 0) return;
    UpdateTitle();
    RunBuild([this] {
        // The order matters: the till rows join the invoice rows first, and ApplyCommission comes
        // last so that both kinds are in place when it runs.
        Module->BuildInvoiceRows(InvoiceFilter(), *Salesperson);
        Module->AddCashSales(ReceiptFilter(), *Salesperson);
        Module->ApplyCommission(*Salesperson);
    });
}

std::string TUIR3Myyjaprov::Subtitle() const {
    // The salesperson is named on paper too; the caption does not name them.
    std::string text = "Myyjä : " + ViewNimi->AsString();
    if (!HasPeriod()) return text;
    text += "   Aikavälillä : ";
    // A date of 0 means that end is open. The dash stays, so a period without a start reads as a
    // dash followed by the end date.
    if (StartDate != 0) text += vcl::DateToStr(StartDate);
    text += " - ";
    if (EndDate != 0) text += vcl::DateToStr(EndDate);
    return text;
}

void TUIR3Myyjaprov::MenuTTulostaClick(QObject* sender) {
    if (Module->Built == 1) PrintReport(sender, {6, 7, 0, 0, 0, 0}, Subtitle());
}

void TUIR3Myyjaprov::MenuVMyyjaClick() {
    reportcriterion::ShowStaffList(staffLookup_, this, Salesperson->TUNNUS);
}

void TUIR3Myyjaprov::MenuVAikavaliClick() {
    // Without a visible grid the dates are just kept for the next Build.
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Myyjaprov::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = staffLookup_.Accepted(message);
    if (list == nullptr) return;
    if (std::unique_ptr<DO3Henkkunta> staff = reportcriterion::ChosenStaff(list))
        reportcriterion::TakeSalesperson(*Salesperson, *staff, *ViewNimi);
    staffLookup_.Free();
    if (Module->Built == 1) Build();
}

void TUIR3Myyjaprov::OnChildClosed(ui::TMessage& message) {
    if (staffLookup_.Closed(message) && Module->Built == 1) SetActiveControl(GridForm->DBGrid);
}
