/*
 * Adds multiple row selection and an accept action to a report window whose rows its owner
 * collects. CreateParts makes the panel, menu items and handlers, which work on the one selection
 * kept by GridForm, so it has to run before the methods that use those controls. Accepting only
 * notifies the owner; SelectedRows and RemoveRow are then there for reading the choice and taking
 * used rows out of the report.
 */
#include "reports/windows/BackOrderReportWindow.h"

#include <QHBoxLayout>
#include <QIcon>
#include <array>

#include "data/CDAO3Raportti.h"
#include "data/CKVL3Oblist.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/WindowMessages.h"
#include "reportframework/TDR3Raportti.h"

BackOrderReportWindow::BackOrderReportWindow(ui::TForm* owner) : TKVL3Rapoform(owner) {}

void BackOrderReportWindow::CreateParts(const std::string& partyLabel, const std::string& subtitlePrefix,
                                        const std::string& exportName) {
    subtitlePrefix_ = subtitlePrefix;
    exportName_ = exportName;
    GridForm->EnableMultiSelect();

    // Constructed with the panel as parent, the layout installs itself there; the stretch at its
    // end keeps both labels at the left.
    auto* row = new QHBoxLayout(PanelRapo);
    row->setContentsMargins(6, 2, 6, 2);
    LblOsapuoli = new ui::TLabel(PanelRapo, partyLabel);
    ViewOsapuoli = new ui::TLabel(PanelRapo, "");
    ViewOsapuoli->setMinimumWidth(250);
    ViewOsapuoli->setFrameShape(QFrame::Panel);
    ViewOsapuoli->setFrameShadow(QFrame::Sunken);
    row->addWidget(LblOsapuoli);
    row->addWidget(ViewOsapuoli);
    row->addStretch(1);

    MenuVValitse = MenuValitse->Add("&Valitse");
    MenuVValitse->OnClick = [this](QObject*) { GridForm->SelectRowIfNot(); };
    MenuVValkaikki = MenuValitse->Add("V&alitse kaikki");
    MenuVValkaikki->OnClick = [this](QObject*) { GridForm->SelectAll(); };
    MenuValitse->AddSeparator();
    MenuVValpois = MenuValitse->Add("&Poista valinta");
    MenuVValpois->OnClick = [this](QObject*) {
        // The test limits the call to a current row that is selected, so the command leaves an
        // unselected one as it is.
        if (GridForm->IsRowSelected()) GridForm->UnselectRow();
    };
    MenuVPoiskaikki = MenuValitse->Add("P&oista kaikki valinnat");
    MenuVPoiskaikki->OnClick = [this](QObject*) { GridForm->UnselectAll(); };
    MenuHyvaksy = MenuForm.Add("H&yväksy");
    MenuHyvaksy->OnClick = [this](QObject*) { MenuHyvaksyClick(); };

    // No picture of their own: the buttons say what they do.
    for (ui::TToolButton* button : {TBCustom1, TBCustom2}) {
        button->setIcon(QIcon());
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    TBCustom1->setText("Valitse");
    TBCustom2->setText("Kaikki");
    TBCustom1->setToolTip("Valitse");
    TBCustom1->OnClick = [this](QObject*) { GridForm->SelectRowIfNot(); };
    TBCustom2->setToolTip("Valitse kaikki");
    TBCustom2->OnClick = [this](QObject*) { GridForm->SelectAll(); };
    TBHyvaksy->setToolTip("Hyväksy");
    TBHyvaksy->OnClick = [this](QObject*) { MenuHyvaksyClick(); };
    ToolBarB3->SetButtonVisible(TBCustom1, true);
    ToolBarB3->SetButtonVisible(TBCustom2, true);
    ToolBarB3->SetButtonVisible(TBHyvaksy, true);

    // The subtitle and file name are worked out at the click, so an export carries the party shown
    // at that moment.
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {0, 0, 0, 0, 0, 0}, Subtitle(), ExportFileName(exportName_));
    };
}

void BackOrderReportWindow::UpdateTitle() {
    SetCaption(Title);
}

std::string BackOrderReportWindow::Subtitle() const {
    // The party is read back from its label, which must be filled before printing or exporting. No
    // separator is added, so the prefix has to bring its own.
    return subtitlePrefix_ + ViewOsapuoli->Caption();
}

void BackOrderReportWindow::MenuTTulostaClick(QObject* sender) {
    PrintGrid(sender, 1, Subtitle());
}

void BackOrderReportWindow::EnableSelection(bool enabled) {
    for (ui::TMenuItem* item : {MenuVValitse, MenuVValkaikki, MenuVValpois, MenuVPoiskaikki})
        item->SetEnabled(enabled);
    TBCustom2->setEnabled(enabled);
    TBHyvaksy->setEnabled(enabled);
}

void BackOrderReportWindow::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Only a plain space is taken, and only while the grid shows; Shift+Space, for one, goes on to
    // the base class. Zeroing the key marks it as handled.
    if (key == Qt::Key_Space && shift == Qt::NoModifier && GridVisible()) {
        GridForm->ToggleRow();
        key = 0;
        return;
    }
    TKVL3Rapoform::FormKeyDown(key, shift);
}

CKVL3Oblist* BackOrderReportWindow::SelectedRows() {
    // This data object lives for the call alone and serves the collecting; the returned list is
    // the grid's, so the caller must not delete it.
    CDAO3Raportti rows(TableForm);
    return GridForm->CollectSelected(rows);
}

void BackOrderReportWindow::RemoveRow(const DO3Raportti& row) {
    // A closed table or a row already gone ends the call quietly, so removing the same row twice
    // does nothing the second time.
    if (!TableForm->KVLTable->Active() || !TableForm->LocateKeys({row.LISTA, row.RIVI}, 2)) return;
    // Delete acts on the current row, so the keys are compared once more after the search; unless
    // both match, nothing is removed.
    if (TableForm->GetFieldInt("LISTA") != row.LISTA || TableForm->GetFieldInt("RIVI") != row.RIVI) return;
    // The selection is dropped while the row still exists, because the grid's test and unselect
    // work on the current row. After the delete the cursor would stand elsewhere.
    if (GridForm->IsRowSelected()) GridForm->UnselectRow();
    TableForm->Delete();
}

void BackOrderReportWindow::MenuHyvaksyClick() {
    // WindowId tells the owner which window accepted. Without an owner nothing happens, and this
    // method itself neither closes the window nor clears the selection.
    if (Owner() != nullptr) ui::SendMessage(Owner(), ui::kMsgLookupAccepted, WindowId, 0);
}
