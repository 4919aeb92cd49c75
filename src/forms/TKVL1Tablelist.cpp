#include "forms/TKVL1Tablelist.h"

#include "common/Ckvl3virhe.h"
#include "forms/ListCommands.h"

TKVL1Tablelist::TKVL1Tablelist(ui::TForm* owner) : TableWindow(owner) {
    ToolBarS1->setVisible(false);
    MenuMuokkaa->SetVisible(false);
    MenuMuokkaa->SetEnabled(false);
}

TKVL1Tablelist::~TKVL1Tablelist() {
    DropEditForm();
    DBNavigator->SetDataSource(nullptr);
}

void TKVL1Tablelist::UpdateMenus(bool empty) {
    UpdateOlderListMenus(*this, empty);
}

void TKVL1Tablelist::MenuMPoistaClick(QObject*) {
    LastDeleteResult = 1;
    if (!ListIsEmpty(Dataset)) {
        std::string text;
        DeleteText(text);
        if (ShowWarning(kWarningDelete, text) == IDYES) {
            SetErrorShown(0);
            LastDeleteResult = RunConfirmedDelete(
                *Dataset, [this] { return ErrorShown() != 0; }, [this] { return DeleteRecord(); });
        }
    }
    RefreshMenus();
}

void TKVL1Tablelist::WithBusyCursor(const std::function<void()>& operation) {
    if (Dataset) RunBusy(*Dataset, operation);
}
