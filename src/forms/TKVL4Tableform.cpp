/*
 * Carries a code-table row between the list, its facade and the record editor, and sets the
 * commands by the user's level. SetNavigatorSource and then BindTable must run before the list is
 * used; the facade is made at first need from the bound table. Opening a row reads its record into
 * the editor, and storing sends it back through insert or update. Loading and deleting report 0
 * for success.
 */
#include "forms/TKVL4Tableform.h"

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "data/FO4Facade.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL4Editdb.h"
#include "forms/TKVL4Grid.h"
#include "platform/vcl/SysUtils.h"

TKVL4Tableform::TKVL4Tableform(ui::TForm* owner, uint8_t lookupMode) : TableWindow(owner, lookupMode) {
    Rights.Assign(&CKVL3Istunto::Current().Rights());
}

TKVL4Tableform::~TKVL4Tableform() {
    // Done in this body, where the overrides of this class still answer virtual calls and the
    // facade still exists.
    DropEditForm();
    // The grid lets go of the table before the facade (and a table it owns) goes.
    if (Grid) Grid->DBSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

ui::TDBGrid* TKVL4Tableform::ListGrid() {
    return Grid ? Grid->DBGrid : nullptr;
}

void TKVL4Tableform::PlaceToolButtons() {
    InitWindowState();
}

void TKVL4Tableform::Reopen() {
    // A missing table, or a std::exception from closing or opening, leaves as a vcl::Exception
    // with an empty text; the menus are then not refreshed.
    try {
        if (!TableFrame) throw vcl::Exception("");
        DataSet()->Close();
        TableFrame->OpenIfClosed();
    } catch (const std::exception&) {
        throw vcl::Exception("");
    }
    RefreshMenus();
}

void TKVL4Tableform::RefreshList() {
    Reopen();
}

void TKVL4Tableform::SetSortIndex(const std::string& indexName) {
    if (TableFrame) TableFrame->SetIndexName(indexName);
    Reopen();
}

void TKVL4Tableform::PrepareEditor(ui::TForm& editor) {
    if (auto* e = dynamic_cast<TKVL4Editdb*>(&editor))
        e->RightsLevel = CKVL3Istunto::Current().Rights().EditorLevel;
}

void TKVL4Tableform::CancelRecord() {
    if (DataSet() && DataSet()->Active()) Facade()->Cancel();
}

int TKVL4Tableform::LoadEditForm() {
    auto* editor = dynamic_cast<TKVL4Editdb*>(EditForm());
    if (!editor) return 1;
    try {
        std::unique_ptr<DA3QuorvObj> object = Facade()->ReadForUpdate();
        if (!object) return 1;
        // The editor must own the record before its fields are filled from it. ClearModified comes
        // after the filling so that loading does not count as an edit, and the rights are applied
        // last, on the finished controls.
        editor->SetRecordObject(std::move(object));
        editor->BeforeObjectToControls();
        editor->ObjectToControls();
        editor->ClearIf(0);
        editor->ClearModified();
        editor->UpdateCaption();
        editor->ApplyRights();
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

int TKVL4Tableform::StoreEditForm() {
    auto* editor = dynamic_cast<TKVL4Editdb*>(EditForm());
    if (!editor || !editor->Object()) return 1;
    try {
        editor->ControlsToObject();
        if (editor->AddFlag == 1) return Facade()->Insert(editor->Object());
        return Facade()->Update(editor->Object(), false);
    } catch (const std::exception&) {
        return 1;
    }
}

void TKVL4Tableform::DeleteWithWarning() {
    // Starts as failed, so an empty list or a refused warning also reads as not deleted.
    LastDeleteResult = 1;
    if (TableFrame && !ListIsEmpty(DataSet()) &&
        ShowWarning(kWarningDelete, TableFrame->Caption()) == IDYES) {
        LastDeleteResult = RunConfirmedDelete(*TableFrame, [this] {
            return HardDelete == 1 ? Facade()->HardDelete() : Facade()->SoftDelete();
        });
        // A row deleted softly leaves the list's view at once.
        if (LastDeleteResult == 0) RefreshOnActivate();
    }
    RefreshMenus();
}

void TKVL4Tableform::UpdateMenus(bool empty) {
    const int level = CKVL3Istunto::Current().UserLevel();
    SetListEmpty(empty);
    MenuTEsikat->SetEnabled(!empty);
    MenuTTulosta->SetEnabled(!empty);
    // A lower level number means more rights. With AddLevel 3 and ModifyLevel 5, a user of level 4
    // cannot add but can open a row under "Näytä"; a user of level 6 can do neither.
    const bool mayAdd = level <= Rights.AddLevel;
    MenuMLisaa->SetEnabled(mayAdd);
    TBLisaa->setEnabled(mayAdd);
    MenuMMuuta->SetCaption(mayAdd ? "&Muuta" : "&Näytä");
    TBMuuta->setToolTip(ui::ToQ(mayAdd ? "Muuta" : "Näytä"));
    const bool mayOpen = !empty && level <= Rights.ModifyLevel;
    MenuMMuuta->SetEnabled(mayOpen);
    TBMuuta->setEnabled(mayOpen);
    MenuMPoista->SetEnabled(!empty && level <= Rights.DeleteLevel);
    const bool accept = LookupId != 0 && !empty;
    MenuHyvaksy->SetEnabled(accept);
    TBHyvaksy->setEnabled(accept);
}

void TKVL4Tableform::SetNavigatorSource(TKVL4Grid* grid) {
    Grid = grid;
    DBNavigator->SetDataSource(grid ? &grid->DBSource : nullptr);
}

void TKVL4Tableform::BindTable(TKVL3Table* table) {
    TableFrame = table;
    table->SetDatabase(SessionDatabase());
    // The grid gets its data here only if SetNavigatorSource has set it before.
    if (Grid) Grid->DBSource.SetDataSet(table->KVLTable.get());
}

FO4Facade* TKVL4Tableform::Facade() {
    // Created once and kept: binding another table later does not replace the facade.
    if (!facade_) facade_ = CreateFacade(TableFrame);
    return facade_.get();
}

std::unique_ptr<DA3QuorvObj> TKVL4Tableform::SelectedObject() {
    if (ListIsEmpty(DataSet())) return nullptr;
    return Facade()->ReadCurrent();
}

void TKVL4Tableform::MenuMPoistaClick(QObject*) {
    DeleteWithWarning();
}
