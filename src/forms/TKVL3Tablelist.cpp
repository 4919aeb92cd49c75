#include "forms/TKVL3Tablelist.h"

#include "app/CKVL3Business.h"
#include "app/Ckvl3virhe.h"
#include "data/CKVL3Dao.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/TKVL3Editdb.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL3Tilaus.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr int kDeleteWarning = 1;

}  // namespace

TKVL3Tablelist::TKVL3Tablelist(ui::TForm* owner) : TKVL3Listform(owner) {
    const EditingCommands c = AddEditingCommands(*this);
    ToolBarS1 = c.ToolBarS1;
    TBLisaa = c.TBLisaa;
    SeparatorS1 = c.SeparatorS1;
    TBMuuta = c.TBMuuta;
    MenuMuokkaa = c.MenuMuokkaa;
    MenuMLisaa = c.MenuMLisaa;
    MenuMMuuta = c.MenuMMuuta;
    MenuMN1 = c.MenuMN1;
    MenuMPoista = c.MenuMPoista;
    MenuHyvaksy = c.MenuHyvaksy;
    TBLisaa->OnClick = [this](QObject* s) { MenuMLisaaClick(s); };
    MenuMLisaa->OnClick = [this](QObject* s) { MenuMLisaaClick(s); };
    TBMuuta->OnClick = [this](QObject* s) { MenuMMuutaClick(s); };
    MenuMMuuta->OnClick = [this](QObject* s) { MenuMMuutaClick(s); };
    MenuMPoista->OnClick = [this](QObject* s) { MenuMPoistaClick(s); };
    MenuHyvaksy->OnClick = [this](QObject* s) { MenuHyvaksyClick(s); };
    TBHyvaksy->OnClick = [this](QObject* s) { MenuHyvaksyClick(s); };

    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { ChildClosed(m); });
    HandleMessage(ui::kMsgSaveRequest, [this](ui::TMessage& m) { OnSaveRequest(m); });
    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { OnLookupAccepted(m); });
    HandleMessage(ui::kMsgRecordChanged, [this](ui::TMessage& m) { OnRecordChanged(m); });
    HandleMessage(ui::kMsgNextRecord, [this](ui::TMessage& m) { OnNextRequest(m); });
    HandleMessage(ui::kMsgPriorRecord, [this](ui::TMessage& m) { OnPriorRequest(m); });
    HandleMessage(ui::kMsgRecalculate, [this](ui::TMessage& m) { OnRecalculate(m); });
    HandleMessage(ui::kMsgGridDoubleClick, [this](ui::TMessage&) { AddOrModify(0); });
}

TKVL3Tablelist::~TKVL3Tablelist() {
    // The edit window goes first: it refers to the business object's record. The grid
    // and the navigator let go of the table before the business object frees it.
    editForm_.reset();
    if (Grid) Grid->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

CKVL3Business* TKVL3Tablelist::Business() {
    if (!business_) business_ = CreateBusiness();
    return business_.get();
}

TKVL3Table* TKVL3Tablelist::Table() {
    return Business()->Dao()->Table();
}

vcl::TDataSet* TKVL3Tablelist::DataSet() {
    return Table()->KVLTable.get();
}

void TKVL3Tablelist::InitWindowState() {
    TKVL3Listform::InitWindowState();
}

int TKVL3Tablelist::RefreshOnActivate() {
    auto* editor = dynamic_cast<TKVL3Editdb*>(editForm_.get());
    auto* order = dynamic_cast<TKVL3Tilaus*>(editForm_.get());
    const bool may = !editForm_ || (editor && editor->AddFlag == 0) || (order && order->AddFlag == 1);
    TKVL3Table* table = Table();
    // A row held for an editor is never refreshed away under it.
    if (may && table->KVLTable->Active() && table->KVLTable->State() == vcl::dsBrowse) {
        table->KVLTable->Refresh();
        table->ErrorShown = false;
    }
    return table->ErrorShown ? 1 : 0;
}

void TKVL3Tablelist::NextRecord() {
    if (DataSet()->Active()) DataSet()->Next();
}

void TKVL3Tablelist::PriorRecord() {
    if (DataSet()->Active()) DataSet()->Prior();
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

void TKVL3Tablelist::RefreshMenus() {
    UpdateMenus(ListIsEmpty(DataSet()));
}

int TKVL3Tablelist::StoreEditForm() {
    auto* editor = dynamic_cast<TKVL3Editdb*>(editForm_.get());
    if (!editor) return 1;
    try {
        editor->ControlsToObject();
        return Business()->Save(editor->AddFlag == 1);
    } catch (const std::exception&) {
        return 1;
    }
}

int TKVL3Tablelist::LoadEditForm() {
    auto* editor = dynamic_cast<TKVL3Editdb*>(editForm_.get());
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
    if (!ListIsEmpty(DataSet()) && ShowWarning(kDeleteWarning, Table()->Caption()) == IDYES)
        LastDeleteResult = RunConfirmedDelete(*Table(), [this] { return Business()->Delete(); });
    RefreshMenus();
}

void TKVL3Tablelist::AddOrModify(uint8_t addFlag) {
    if (editForm_) return;
    editForm_ = CreateEditForm(addFlag);
    if (!editForm_) return;
    if (auto* editor = dynamic_cast<TKVL3Editdb*>(editForm_.get())) {
        try {
            int result = 0;
            if (addFlag == 1)
                editor->PrepareNew();
            else
                result = LoadEditForm();
            if (result == 0) editor->ShowModal();
        } catch (...) {
            CloseEditForm();
            throw;
        }
        CloseEditForm();
    } else if (auto* order = dynamic_cast<TKVL3Tilaus*>(editForm_.get())) {
        if (order->PrepareWindow() == 0) {
            OrderWindowShown = 0;
            order->AddFlag = addFlag;
            order->Show();
        } else {
            CloseEditForm();
        }
    }
}

void TKVL3Tablelist::CloseEditForm() {
    try {
        if (DataSet()->Active()) DataSet()->Cancel();
    } catch (const std::exception&) {
        // Nothing was pending that a failed cancel could keep.
    }
    editForm_.reset();
    RefreshOnActivate();
}

void TKVL3Tablelist::ChildClosed(ui::TMessage& message) {
    // An order-style window that closed is freed once its own close has finished.
    if (message.WParam == kOrderWindowClosed && dynamic_cast<TKVL3Tilaus*>(editForm_.get())) {
        OrderWindowShown = 1;
        editForm_.release()->Release();
        try {
            if (DataSet()->Active()) DataSet()->Cancel();
        } catch (const std::exception&) {
        }
        RefreshOnActivate();
    }
    OnChildClosed(message);
}

void TKVL3Tablelist::OnSaveRequest(ui::TMessage& message) {
    auto* editor = dynamic_cast<TKVL3Editdb*>(editForm_.get());
    if (!editor) {
        message.Result = 1;
        return;
    }
    const int result = StoreEditForm();
    message.Result = result;
    if (result == 0) {
        if (editor->AddFlag == 1) editor->PrepareNew();
        editor->FocusFirstField();
    }
    RefreshMenus();
}

void TKVL3Tablelist::Step(ui::TMessage& message, bool forward) {
    if (!dynamic_cast<TKVL3Editdb*>(editForm_.get())) {
        message.Result = 1;
        return;
    }
    try {
        vcl::TDataSet& data = *DataSet();
        data.Cancel();
        if (forward)
            NextRecord();
        else
            PriorRecord();
        // At either end the cursor stays on the row the editor shows: lock it again.
        const bool atEnd = forward ? data.Eof() : data.Bof();
        const int loaded = LoadEditForm();
        message.Result = atEnd ? (loaded == 0 ? 0 : 1) : loaded;
    } catch (const std::exception&) {
        message.Result = 1;
    }
}

void TKVL3Tablelist::OnNextRequest(ui::TMessage& message) {
    Step(message, true);
}

void TKVL3Tablelist::OnPriorRequest(ui::TMessage& message) {
    Step(message, false);
}

void TKVL3Tablelist::EnableEditing(bool flag) {
    ToolBarS1->setEnabled(flag);
    MenuMuokkaa->SetEnabled(flag);
    MenuTEsikat->SetEnabled(flag);
    MenuTTulosta->SetEnabled(flag);
    ArrangeToolBars();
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

void TKVL3Tablelist::SetLookupMode(int32_t lookupId) {
    LookupId = lookupId;
    const bool empty = ListIsEmpty(DataSet());
    ShowAcceptButton(!empty);
    MenuHyvaksy->SetVisible(true);
    MenuHyvaksy->SetEnabled(!empty);
    AdjustLookupMode(0);
    EnablePrint(false);
}

void TKVL3Tablelist::WithBusyCursor(const std::function<void()>& operation) {
    RunBusy(*DataSet(), operation);
}

void TKVL3Tablelist::AddGridColumn(const std::string& fieldName, uint8_t textColumn, int width,
                                   const std::string& title) {
    if (Grid) Grid->AddColumn(fieldName, textColumn, width, title);
    ColumnsAdded = 1;
}

void TKVL3Tablelist::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && LookupId == 0) {
        key = 0;
        AddOrModify(0);
    } else if (key == Qt::Key_Space && LookupId != 0) {
        key = 0;
        // Through the command, which is disabled while the list is empty.
        MenuHyvaksy->Click();
    }
}

void TKVL3Tablelist::MenuMLisaaClick(QObject*) {
    AddOrModify(1);
}

void TKVL3Tablelist::MenuMMuutaClick(QObject*) {
    AddOrModify(0);
}

void TKVL3Tablelist::MenuMPoistaClick(QObject*) {
    Delete();
}

void TKVL3Tablelist::MenuHyvaksyClick(QObject*) {
    if (LookupId != 0) ui::PostMessage(Owner(), ui::kMsgLookupAccepted, LookupId, 0);
}

void TKVL3Tablelist::MenuTTulostaClick(QObject* sender) {
    if (!Grid || ListIsEmpty(DataSet())) return;
    std::string title;
    PrintTitle(title);
    PrintGridReport(this, sender, *Grid->DBGrid, *DataSet(), 1, Caption(), title, 0);
}
