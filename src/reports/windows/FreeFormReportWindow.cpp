/*
 * Shows the rows of a query straight in a grid whose columns the user picks. InitFreeForm stores
 * the query with one callback that reopens it and one that tells whether it is open, so Build
 * works alike for both kinds of query. Build writes the statement from the chosen columns, sets up
 * the grid and reopens. Printing, exporting and rebuilding on changed criteria wait until the
 * query is open.
 */
#include "reports/windows/FreeFormReportWindow.h"

#include <QApplication>
#include <memory>
#include <utility>

#include "common/Ckvl3virhe.h"
#include "data/TKVL3Query.h"
#include "dbengine/components/TQDBQuery.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TUIP3Vapaarap.h"

namespace freeformreportwindow {

// Codes other than right and centre, unknown ones included, fall back to left.
vcl::TAlignment TitleAlignment(uint8_t alignment) {
    if (alignment == kGridKenttaRight) return vcl::TAlignment::taRightJustify;
    if (alignment == kGridKenttaCentre) return vcl::TAlignment::taCenter;
    return vcl::TAlignment::taLeftJustify;
}

}  // namespace freeformreportwindow

FreeFormReportWindow::FreeFormReportWindow(ui::TForm* owner) : TKVL3Rapoform(owner) {
    MenuVKentat = MenuValitse->Add("&Kentät", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVKentat->OnClick = [this](QObject*) { MenuVKentatClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
}

FreeFormReportWindow::~FreeFormReportWindow() {
    // The members of a derived class are already destroyed when this runs, so a derived destructor
    // cannot rely on it to detach a query of its own.
    ReleaseQuery();
}

void FreeFormReportWindow::InitFreeForm(const Settings& settings, TKVL3Query& query,
                                        gridKenttaList catalogue) {
    // Both callbacks hold the query frame by reference, so it must live as long as they may be
    // called. Open here means that the frame reports it and the data set is active as well.
    InitFreeForm(
        settings, *query.KVLQuery, std::move(catalogue),
        [&query](std::string& error) {
            query.Reopen();
            error = query.OpenError();
            return query.Opened();
        },
        [&query] { return query.Opened() && query.KVLQuery->Active(); });
}

void FreeFormReportWindow::InitFreeForm(const Settings& settings, vcl::TDataSet& query,
                                        gridKenttaList catalogue, std::function<bool(std::string&)> reopen,
                                        std::function<bool()> isOpen) {
    settings_ = settings;
    // Just a pointer is kept: the query belongs to the caller.
    query_ = &query;
    reopen_ = std::move(reopen);
    isOpen_ = std::move(isOpen);
    Available = std::move(catalogue);
    Chosen.clear();
    InitQueryReport(settings.WindowId, settings.Title, &query);
}

void FreeFormReportWindow::ReleaseQuery() {
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

bool FreeFormReportWindow::QueryOpen() const {
    // Before InitFreeForm the callback is empty and calling it would throw, so the first test
    // makes the answer false.
    return isOpen_ && isOpen_();
}

void FreeFormReportWindow::SetGridColumns() {
    ui::TDBGrid& grid = *GridForm->DBGrid;
    grid.ClearColumns();
    for (const auto& record : Chosen)
        grid.AddColumn(record->FieldName, record->Title, record->Width,
                       freeformreportwindow::TitleAlignment(record->Alignment));
    grid.LayoutChanged();
}

void FreeFormReportWindow::Build() {
    // With no columns the grid is hidden but the query is not closed. QueryOpen thus stays true
    // after an earlier build, and a later choice of columns can build again.
    if (Chosen.empty()) {
        GridForm->DBGrid->setVisible(false);
    } else {
        std::string error;
        bool opened = false;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The destructor restores the cursor also when a step throws. The inner block ends
            // before ShowError, so the message appears with the normal cursor.
            struct RestoreCursor {
                ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
            } restore;
            BuildStatement();
            SetGridColumns();
            // The reopening comes last because it runs the statement just written and fills the
            // columns just set.
            opened = reopen_(error);
        }
        GridForm->DBGrid->setVisible(opened);
        if (opened)
            SetActiveControl(GridForm->DBGrid);
        else
            ShowError(0, error);
    }
    // The order of the test matters: the query is asked for rows only once it is known to be open.
    EnableOutputs(QueryOpen() && !query_->IsEmpty());
}

void FreeFormReportWindow::MenuVKentatClick() {
    std::unique_ptr<TUIP3Vapaarap> dialog(
        ui::CreateForm<TUIP3Vapaarap>(this, settings_.ChooserCaption, Available, Chosen));
    if (dialog->ShowModal() != ui::mrOk) return;
    // A list not yet built stays unbuilt after "OK". With no columns chosen and
    // RebuildWithoutColumns false, the grid is left as it was.
    if (QueryOpen() && (settings_.RebuildWithoutColumns || !Chosen.empty())) Build();
}

void FreeFormReportWindow::CriteriaChangedRebuild() {
    if (QueryOpen()) Build();
}

void FreeFormReportWindow::MenuTTulostaClick(QObject* sender) {
    if (QueryOpen()) PrintGrid(sender, 1, "");
}

void FreeFormReportWindow::MenuTSahkoinenClick(QObject* sender) {
    if (QueryOpen()) ExportReport(sender, {0, 0, 0, 0, 0, 0}, "", ExportFileName(settings_.ExportName));
}
