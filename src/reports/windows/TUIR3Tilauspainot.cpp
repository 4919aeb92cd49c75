/*
 * Turns the invoice-date period into a filter, lets the data module build the rows and shows them
 * with their totals in the footer. The constructor hands the module to the base window and wires
 * the menu, the period strip and the footer. Build refreshes the title, runs the module and takes
 * over its line total. The order count is read from the module's table each time its text is
 * needed, for the footer, the printout and the export.
 */
#include "reports/windows/TUIR3Tilauspainot.h"

#include <memory>
#include <utility>

#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tilauspainot.h"

TUIR3Tilauspainot::TUIR3Tilauspainot(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Tilauspainot>(nullptr);
    // The raw pointer is taken before the unique_ptr is moved into InitReport, since module no
    // longer holds the object after the move.
    Module = module.get();
    InitReport(kWindowId, "Myyntitilausten toimituspainot", std::move(module));
    Period.Create(PanelRapo, "Myyntitilausten toimituspainot aikavälillä", "Näytä aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("Ai&kaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {5, 6, 0, 0, 0, 0}, OrderCountText(true),
                     ExportFileName("Tilausten_toimituspainot"));
    };
    // The footer is given addresses, not values, so Build can change the totals without calling
    // SetFooter again.
    SetFooter("LISTA", {{"LUKU1", &lineTotal_}, {"SUMMA1", &Module->Total2}});
    SetFooterDecimals("LUKU1", 0);
    // The order count stands under the customer names.
    auto totals = std::move(GridForm->DBGrid->OnGetFooterText);
    GridForm->DBGrid->OnGetFooterText = [this, totals](int column, vcl::TField* field, std::string& text,
                                                       Qt::Alignment& alignment) {
        // The handler found in place runs first, so that it cannot overwrite the count set below;
        // calling an empty std::function would throw.
        if (totals) totals(column, field, text, alignment);
        if (field != nullptr && field->FieldName() == "NIMI" && GridVisible()) {
            text = OrderCountText(false);
            alignment = Qt::AlignLeft | Qt::AlignVCenter;
        }
    };
}

void TUIR3Tilauspainot::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tilauspainot::UpdateTitle() {
    SetCaption(Title);
    Period.Show(StartDate, EndDate);
}

void TUIR3Tilauspainot::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Lista", 50);
        AddGridColumn("LASKUNO", 1, "Laskuno", 55);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("NIMI", 1, "Laskutusasiakas", 217);
        AddGridColumn("LUKU1", 0, "Rivi lkm", 80);
        AddGridColumn("SUMMA1", 0, "Paino kg", 80);
    });
}

std::string TUIR3Tilauspainot::HeaderFilter() const {
    return reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
}

void TUIR3Tilauspainot::Build() {
    UpdateTitle();
    if (StartDate == 0) return;
    RunBuild([this] { Module->Build(HeaderFilter()); });
    lineTotal_ = Module->LineTotal;
}

// An inactive table counts as 0 and gives "Tilauksia 0"; 12 records give "Tilauksia 12". In the
// period part an unset date leaves its side of the dash blank.
std::string TUIR3Tilauspainot::OrderCountText(bool withPeriod) const {
    const int count = Module->KVLTable->Active() ? Module->KVLTable->RecordCount() : 0;
    std::string text = "Tilauksia " + std::to_string(count);
    if (withPeriod && HasPeriod()) {
        text += " aikavälillä : " + (StartDate != 0 ? vcl::DateToStr(StartDate) : std::string()) + " - ";
        if (EndDate != 0) text += vcl::DateToStr(EndDate);
    }
    return text;
}

void TUIR3Tilauspainot::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {5, 6, 0, 0, 0, 0}, OrderCountText(true));
}

void TUIR3Tilauspainot::MenuVAikavaliClick() {
    // Dates chosen while no grid is shown are used by the next Build.
    if (AskDateRange() && GridVisible()) Build();
}
