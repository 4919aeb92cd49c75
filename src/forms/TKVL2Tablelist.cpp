#include "forms/TKVL2Tablelist.h"

#include "common/Ckvl3virhe.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL3Editdb.h"
#include "paradox/CKVL1Dao.h"
#include "paradox/TKVL1AFRTable.h"
#include "platform/vcl/SysUtils.h"

void UpdateOlderListMenus(TableWindow<TKVL2Listform>& list, bool empty) {
    list.SetListEmpty(empty);
    list.MenuMMuuta->SetEnabled(!empty);
    list.MenuMPoista->SetEnabled(!empty);
    list.TBMuuta->setEnabled(!empty);
    const bool accept = list.LookupId != 0 && !empty;
    list.MenuHyvaksy->SetEnabled(accept);
    list.TBHyvaksy->setEnabled(accept);
}

void ShowEditing(TableWindow<TKVL2Listform>& list) {
    list.ToolBarS1->setVisible(true);
    list.MenuMuokkaa->SetVisible(true);
    list.MenuMuokkaa->SetEnabled(true);
}

TKVL2Tablelist::TKVL2Tablelist(ui::TForm* owner, TKVL1Database* module)
    : TableWindow(owner), DatabaseModule(module) {
    ToolBarS1->setVisible(false);
    MenuMuokkaa->SetVisible(false);
    MenuMuokkaa->SetEnabled(false);
}

TKVL2Tablelist::~TKVL2Tablelist() {
    DropEditForm();
    if (Grid) Grid->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

CKVL1Dao* TKVL2Tablelist::Dao() {
    if (!dao_) dao_ = CreateDao();
    return dao_.get();
}

TKVL1AFRTable* TKVL2Tablelist::Table() {
    return Dao()->Table();
}

ui::TDBGrid* TKVL2Tablelist::ListGrid() {
    return Grid ? Grid->DBGrid : nullptr;
}

vcl::TDataSet* TKVL2Tablelist::DataSet() {
    return Table()->KVLTable;
}

bool TKVL2Tablelist::TableErrorShown() {
    return Table()->ErrorFlag();
}

void TKVL2Tablelist::ClearTableError() {
    Table()->ClearErrorFlag();
}

void TKVL2Tablelist::OpenList() {
    try {
        Dao()->OpenOn(DatabaseModule);
    } catch (const std::exception&) {
        throw vcl::Exception("");
    }
    RefreshMenus();
}

int TKVL2Tablelist::StoreEditForm() {
    auto* editor = dynamic_cast<TKVL3Editdb*>(EditForm());
    if (!editor) return 1;
    try {
        editor->ControlsToObject();
        return Dao()->Save(editor->AddFlag == 1);
    } catch (const std::exception&) {
        return 1;
    }
}

int TKVL2Tablelist::LoadEditForm() {
    auto* editor = dynamic_cast<TKVL3Editdb*>(EditForm());
    if (!editor) return 1;
    try {
        const int result = Dao()->Read();
        if (result == 0) {
            editor->ObjectToControls();
            editor->ClearIf(0);
            editor->ClearModified();
            editor->UpdateCaption();
        }
        return result;
    } catch (const std::exception&) {
        return 1;
    }
}

void TKVL2Tablelist::Delete() {
    LastDeleteResult = 1;
    TKVL1AFRTable* table = Table();
    if (!ListIsEmpty(DataSet()) && ShowWarning(kWarningDelete, table->EntityCaption()) == IDYES) {
        table->ClearErrorFlag();
        LastDeleteResult = RunConfirmedDelete(
            *table->KVLTable, [table] { return table->ErrorFlag(); },
            [table] { return table->DeleteCurrent(); });
    }
    RefreshMenus();
}

void TKVL2Tablelist::UpdateMenus(bool empty) {
    UpdateOlderListMenus(*this, empty);
}

void TKVL2Tablelist::MenuMPoistaClick(QObject*) {
    Delete();
}
