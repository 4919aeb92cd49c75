#include "forms/TKVL3Tablelist.h"

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Editdb.h"
#include "forms/TKVL3Grid.h"
#include "platform/vcl/SysUtils.h"

TKVL3Tablelist::TKVL3Tablelist(ui::TForm* owner) : TableWindow(owner) {}

TKVL3Tablelist::~TKVL3Tablelist() {
    // The edit window goes first: it refers to the business object's record. The grid
    // and the navigator let go of the table before the business object frees it.
    DropEditForm();
    if (Grid) Grid->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void TKVL3Tablelist::ReleaseBusiness() {
    business_.reset();
}

CKVL3Business* TKVL3Tablelist::Business() {
    if (!business_) business_ = CreateBusiness();
    return business_.get();
}

TKVL3Table* TKVL3Tablelist::Table() {
    return Business()->Dao()->Table();
}

ui::TDBGrid* TKVL3Tablelist::ListGrid() {
    return Grid ? Grid->DBGrid : nullptr;
}

void TKVL3Tablelist::OpenList() {
    try {
        Business()->Dao()->SetDatabase(SessionDatabase());
    } catch (const std::exception&) {
        throw vcl::Exception("");
    }
    RefreshMenus();
}

void TKVL3Tablelist::SetIndex(const std::string& indexName) {
    try {
        Table()->SetIndexName(indexName);
    } catch (const std::exception&) {
        throw vcl::Exception("");
    }
    OpenList();
}

int TKVL3Tablelist::StoreEditForm() {
    auto* editor = dynamic_cast<TKVL3Editdb*>(EditForm());
    if (!editor) return 1;
    try {
        editor->ControlsToObject();
        return Business()->Save(editor->AddFlag == 1);
    } catch (const std::exception&) {
        return 1;
    }
}

int TKVL3Tablelist::LoadEditForm() {
    auto* editor = dynamic_cast<TKVL3Editdb*>(EditForm());
    if (!editor) return 1;
    try {
        const int result = Business()->Read();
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

void TKVL3Tablelist::Delete() {
    LastDeleteResult = 1;
    if (!ListIsEmpty(DataSet()) && ShowWarning(kWarningDelete, Table()->Caption()) == IDYES)
        LastDeleteResult = RunConfirmedDelete(*Table(), [this] { return Business()->Delete(); });
    RefreshMenus();
}

void TKVL3Tablelist::UpdateMenus(bool empty) {
    SetListEmpty(empty);
    MenuMMuuta->SetEnabled(!empty);
    MenuMPoista->SetEnabled(!empty);
    TBMuuta->setEnabled(!empty);
    const bool accept = LookupId != 0 && !empty;
    MenuHyvaksy->SetEnabled(accept);
    TBHyvaksy->setEnabled(accept);
}

void TKVL3Tablelist::WithBusyCursor(const std::function<void()>& operation) {
    RunBusy(*DataSet(), operation);
}

void TKVL3Tablelist::AddGridColumn(const std::string& fieldName, uint8_t textColumn, int width,
                                   const std::string& title) {
    if (Grid) Grid->AddColumn(fieldName, textColumn, width, title);
    ColumnsAdded = 1;
}

void TKVL3Tablelist::MenuMPoistaClick(QObject*) {
    Delete();
}
