/*
 * Holds the order-date sales report together with the group range and the wide export that the
 * invoicing report also calls. CustomerGroupRange keeps the two bounds, shows them in its strip
 * and turns them into a filter on the report module. The window passes its period to the module,
 * and after each successful build the range is applied and the totals are taken. The wide export
 * walks the same module's table, so the table's position and controls have to be put back
 * afterwards.
 */
#include "reports/windows/TUIR3Myynmyynti.h"

#include <QApplication>
#include <QHBoxLayout>
#include <exception>
#include <memory>

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/AreaWindowKinds.h"
#include "products/TFR3KelforExcel.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myynmyynti.h"

namespace tuir3myynmyynti {

constexpr int kNoRightsMessage = 4;

ui::TEntryField* NewGroupField(ui::TPanel* panel) {
    auto* field = new ui::TEntryField(panel, ui::TEntryDataType::Numeric);
    field->SetPictureMask("iii");
    field->setFixedWidth(44);
    // Display only: the codes change through the range dialog, never by typing here.
    field->setEnabled(false);
    return field;
}

void ShowGroup(ui::TEntryField* field, int32_t code) {
    // Code 0 stands for no bound and shows as an empty field rather than as "0".
    if (code == 0)
        field->clear();
    else
        field->SetAsString(std::to_string(code));
}

// The file menu's first items: the wide export and a separator after it.
void PlaceFirst(ui::TMenuItem* menu, ui::TMenuItem* item, int position) {
    // The item is taken out before the actions are listed, so position counts only the other
    // items. A position past the end appends the item instead.
    QMenu* qmenu = menu->Menu();
    qmenu->removeAction(item->Action());
    const QList<QAction*> actions = qmenu->actions();
    if (position < actions.size())
        qmenu->insertAction(actions[position], item->Action());
    else
        qmenu->addAction(item->Action());
}

}  // namespace tuir3myynmyynti

void CustomerGroupRange::Create(ui::TPanel* panel, const std::string& hint) {
    // The cast is unchecked: the panel must already have a horizontal row layout that ends in a
    // stretch. The windows therefore call Period.Create on the same panel first.
    auto* row = static_cast<QHBoxLayout*>(panel->layout());
    LblAsiakasryhma = new ui::TLabel(panel, "Asiakasryhmät");
    SBAsryhma = new ui::TToolButton(panel, 0, hint);
    SBAsryhma->setText("...");
    SBAsryhma->setToolButtonStyle(Qt::ToolButtonTextOnly);
    NumRyhmasta = tuir3myynmyynti::NewGroupField(panel);
    LblValiAla = new ui::TLabel(panel, "-");
    NumRyhmaan = tuir3myynmyynti::NewGroupField(panel);
    // Before the row's closing stretch.
    int at = row->count() - 1;
    // With 8 items in the row, at starts at 7: the spacing takes place 7, the five widgets take 8
    // to 12, and the stretch moves on to 13.
    row->insertSpacing(at++, 16);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* widget : {static_cast<QWidget*>(LblAsiakasryhma), static_cast<QWidget*>(SBAsryhma),
                            static_cast<QWidget*>(NumRyhmasta), static_cast<QWidget*>(LblValiAla),
                            static_cast<QWidget*>(NumRyhmaan)})
        row->insertWidget(at++, widget);
}

void CustomerGroupRange::Show() {
    tuir3myynmyynti::ShowGroup(NumRyhmasta, From);
    tuir3myynmyynti::ShowGroup(NumRyhmaan, To);
}

bool CustomerGroupRange::Ask(ui::TForm* owner) {
    // The dialog works on copies, so a cancel leaves the stored range and the strip as they were.
    int32_t from = From;
    int32_t to = To;
    if (!Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kCustomerGroupRange, owner, from, to))
        return false;
    // Compared before the members are overwritten. OK on an unchanged range, say 3 - 7 again,
    // returns false and spares the caller a new filter and sum.
    const bool changed = from != From || to != To;
    From = from;
    To = to;
    Show();
    return changed;
}

void CustomerGroupRange::Apply(TKVL3Rapoform& window, TDR3Raportti& report, int32_t sumMask) const {
    // An empty filter text means no narrowing, and a filter left from an earlier range must then
    // be cleared.
    const std::string filter = TKVL3Rapoform::NumberRangeFilter(From, To);
    if (filter.empty())
        report.ClearFilter();
    else
        report.SetFilter(filter);
    // Summed only after the filter is set, since the totals have to cover just the rows shown. The
    // mask is a sum of bits: 5 is 1 + 4, and the invoicing report adds 16 for SUMMA3.
    report.SumColumns(sumMask);
    window.NudgeGridWidth();
}

void RunWideSalesExport(ui::TForm* window, TDR3Raportti& report) {
    // A higher number means fewer rights: with the limit at 0, a user of level 1 is refused before
    // the cursor or the table is touched.
    if (CKVL3Istunto::Current().UserLevel() > TUIR3Myynmyynti::kWideExportLevel) {
        ShowInfo(tuir3myynmyynti::kNoRightsMessage, "");
        return;
    }
    vcl::TDataSet& table = *report.KVLTable;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    table.DisableControls();
    // Its destructor undoes the wait cursor and the disabled controls on every way out, exceptions
    // included. The table goes back to its first row while the controls are still off, and only if
    // it is still open.
    struct Restore {
        vcl::TDataSet& table;
        ~Restore() {
            if (table.Active()) table.First();
            table.EnableControls();
            QApplication::restoreOverrideCursor();
        }
    } restore{table};
    try {
        TFR3KelforExcel frame(window);
        // Gets the report itself, so it works on the table with the filter and order then in
        // force.
        frame.ExportSales(report);
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
}

TUIR3Myynmyynti::TUIR3Myynmyynti(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Myynmyynti>(nullptr);
    // Kept as a plain pointer because the base class takes over the module in InitReport.
    Module = module.get();
    InitReport(kWindowId, "Myyntiraportti : ", std::move(module));
    Period.Create(PanelRapo, "Myynti aikavälillä", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    Groups.Create(PanelRapo, "Asiakasryhmät");
    Groups.SBAsryhma->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };
    MenuTLaaja = MenuTiedosto->Add("&Laaja myyntiraportti");
    MenuTN3 = MenuTiedosto->AddSeparator();
    // The order of these two calls matters: the export goes to place 0 first, so that place 1 for
    // the separator is directly below it. The other way round, an older item would stand between
    // them.
    tuir3myynmyynti::PlaceFirst(MenuTiedosto, MenuTLaaja, 0);
    tuir3myynmyynti::PlaceFirst(MenuTiedosto, MenuTN3, 1);
    MenuTLaaja->OnClick = [this](QObject*) { MenuTLaajaClick(); };
    MenuVAsiaryhm = MenuValitse->Add("A&siakasryhmät", QKeySequence(Qt::Key_F5));
    MenuVAsiaryhm->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("&Aikavälillä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // One-based column places in SetupColumns: 6 is LASKUSUMMA, 7 is SUMMA1, and the zeros
        // fill unused places.
        ExportReport(sender, {6, 7, 0, 0, 0, 0}, PeriodCaption(1), ExportFileName("Myyntiraportti"));
    };
    SetFooter("LISTA", {{"LASKUSUMMA", &Module->Total1}, {"SUMMA1", &Module->Total2}});
}

void TUIR3Myynmyynti::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myynmyynti::UpdateTitle() {
    SetCaption(Title + " " + PeriodCaption(0));
    Period.Show(StartDate, EndDate);
}

void TUIR3Myynmyynti::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 0, "Lista", 50);
        AddGridColumn("LASKUPAIVA", 1, "Tilauspäivä", 64);
        AddGridColumn("TEKSTI1", 1, "Myyjä", 80);
        AddGridColumn("LUKU2", 0, "Asiak.no", 50);
        AddGridColumn("NIMI", 1, "Asiakas", 217);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 80);
        AddGridColumn("SUMMA1", 0, "Katesumma", 80);
        AddGridColumn("SUMMA2", 0, "Kate %", 40);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
    });
}

void TUIR3Myynmyynti::Build() {
    if (!HasPeriod()) return;
    RunBuild([this] {
        Module->Build(reportfilters::DayRangeFilter("Tilauspaiva", StartDate, EndDate));
        // Runs inside the build step, so a range chosen earlier also narrows the new rows.
        if (Module->Built == 1) ApplyGroupFilter();
    });
}

void TUIR3Myynmyynti::ApplyGroupFilter() {
    // 5 is 1 + 4: LASKUSUMMA into Total1 and SUMMA1 into Total2, the two totals in the footer.
    Groups.Apply(*this, *Module, 5);
}

void TUIR3Myynmyynti::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {6, 7, 0, 0, 0, 0}, PeriodCaption(1));
}

void TUIR3Myynmyynti::MenuVAikavaliClick() {
    // A cancelled dialog stops here. With no grid on screen the new dates are only kept, and no
    // report is built yet.
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Myynmyynti::MenuVAsiaryhmClick() {
    if (Groups.Ask(this) && Module->Built == 1) ApplyGroupFilter();
}

void TUIR3Myynmyynti::MenuTLaajaClick() {
    RunWideSalesExport(this, *Module);
}
