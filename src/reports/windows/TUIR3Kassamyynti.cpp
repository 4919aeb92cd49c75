/*
 * Shows the till receipts of a period with their payment split, and can open the same receipts in
 * a modal VAT view. Build filters the receipts by their moment of sale and Module holds the
 * resulting table and totals. The VAT view does not query again: it gets copies of the rows now in
 * that table, so it matches the last build even if the criteria have changed since.
 */
#include "reports/windows/TUIR3Kassamyynti.h"

#include <QApplication>
#include <memory>

#include "common/Ckvl4struc.h"
#include "data/CKVL3Oblist.h"
#include "dbengine/components/TQDBTable.h"
#include "reportframework/TDR3Kassamyynti.h"
#include "reportframework/ReportFilters.h"
#include "reports/windows/TUIR3Alveritkassa.h"

TUIR3Kassamyynti::TUIR3Kassamyynti(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Kassamyynti>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Kassamyyntiraportti ", std::move(module));
    Period.Create(PanelRapo, "Kassamyynti aikavälillä", "Aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("Ai&kaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuK = MenuForm.Add("&Kirjanpito");
    MenuKAlverittely = MenuK->Add("&Kassamyynti alv-erittelyllä");
    MenuKAlverittely->OnClick = [this](QObject*) { MenuKAlverittelyClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, PrintedTotals(), PeriodCaption(1), ExportFileName("Kassamyyntiraportti"));
    };
    // The footer gets the addresses of the totals, not their values, so it can show what a later
    // build puts there. Module must therefore live as long as the footer uses them.
    SetFooter("LASKUNO", {{"LASKUSUMMA", &Module->Total7},
                          {"SUMMA1", &Module->Total2},
                          {"SUMMA2", &Module->Total3},
                          {"SUMMA3", &Module->Total4},
                          {"SUMMA4", &Module->Total5}});
}

void TUIR3Kassamyynti::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Kassamyynti::UpdateTitle() {
    Period.Show(StartDate, EndDate);
}

void TUIR3Kassamyynti::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LASKUNO", 1, "Kuittino", 64);
        AddGridColumn("TEKSTI1", 1, "Aikaleima", 130);
        AddGridColumn("LASKUSUMMA", 0, "Myynti", 80);
        AddGridColumn("SUMMA1", 0, "Käteismaksu", 80);
        AddGridColumn("SUMMA2", 0, "Pankkik.maksu", 80);
        AddGridColumn("SUMMA3", 0, "Luottok.maksu", 80);
        AddGridColumn("SUMMA4", 0, "Lounasseteli", 80);
    });
}

void TUIR3Kassamyynti::Build() {
    if (StartDate == 0) return;
    RunBuild([this] { Module->Build(reportfilters::MomentRangeFilter("Myyntihetki", StartDate, EndDate)); });
}

std::array<int, 6> TUIR3Kassamyynti::PrintedTotals() const {
    // Positions count from 1 in the order of SetupColumns, so 3 is LASKUSUMMA and 7 is SUMMA4, the
    // lunch vouchers. Without LunchVoucherPayment the result is {3, 4, 5, 6, 0, 0}, where the
    // zeros fill unused places.
    return {3, 4, 5, 6, LunchVoucherPayment ? 7 : 0, 0};
}

void TUIR3Kassamyynti::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, PrintedTotals(), PeriodCaption(1));
}

void TUIR3Kassamyynti::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Kassamyynti::MenuKAlverittelyClick() {
    if (!GridVisible()) return;
    vcl::TDataSet& table = *Module->KVLTable;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    table.DisableControls();
    // Undoes the cursor and control changes on every way out from here, an exception included. The
    // loop below leaves the table at its end, so First also brings it back to the first row.
    struct Restore {
        vcl::TDataSet& table;
        ~Restore() {
            table.First();
            table.EnableControls();
            QApplication::restoreOverrideCursor();
        }
    } restore{table};
    CKVL3Oblist rows;
    // The list deletes its rows, which is why the loop hands each one over with release().
    rows.OwnsItems = true;
    for (table.First(); !table.Eof(); table.Next()) {
        auto row = std::make_unique<DO3Raportti>();
        // Only a row read with result 0 reaches the view; any other is deleted by its unique_ptr.
        if (Module->ReadInto(row.get()) == 0) rows.Add(row.release());
    }
    // Declared after rows and therefore destroyed before it, so the view never outlives the list
    // it was filled from.
    std::unique_ptr<TUIR3Alveritkassa> view(ui::CreateForm<TUIR3Alveritkassa>(this));
    view->SetPeriod(Caption(), PeriodCaption(1));
    view->Fill(rows);
    view->ExpandAll();
    view->ShowModal();
}
