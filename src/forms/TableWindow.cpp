#include "forms/TableWindow.h"

#include <QHBoxLayout>

#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/TKVL2Listform.h"
#include "forms/TKVL3Editdb.h"
#include "forms/TKVL3Listform.h"
#include "forms/TKVL3Tilaus.h"
#include "forms/TKVL4Listform.h"
#include "platform/ui/TDBGrid.h"

template <class Base>
void TableWindow<Base>::BuildCommands() {
    ToolBarS1 = new ui::TToolBar(this->ControlBar);
    TBLisaa = ToolBarS1->AddButton(2, "Lisää");
    SeparatorS1 = ToolBarS1->AddSeparator();
    TBMuuta = ToolBarS1->AddButton(3, "Muuta");
    TBLisaa->setFocusPolicy(Qt::NoFocus);
    TBMuuta->setFocusPolicy(Qt::NoFocus);
    // After ToolBarB1, before the navigator.
    static_cast<QHBoxLayout*>(this->ControlBar->layout())->insertWidget(1, ToolBarS1);
    MenuMuokkaa = this->MenuForm.Add("&Muokkaa");
    MenuMLisaa = MenuMuokkaa->Add("&Lisää", QKeySequence(Qt::Key_Insert));
    MenuMMuuta = MenuMuokkaa->Add("&Muuta", QKeySequence(Qt::Key_F9));
    MenuMN1 = MenuMuokkaa->AddSeparator();
    MenuMPoista = MenuMuokkaa->Add("&Poista", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MenuHyvaksy = this->MenuForm.Add("H&yväksy");
    MenuHyvaksy->SetVisible(false);
    TBLisaa->OnClick = [this](QObject* s) { MenuMLisaaClick(s); };
    MenuMLisaa->OnClick = [this](QObject* s) { MenuMLisaaClick(s); };
    TBMuuta->OnClick = [this](QObject* s) { MenuMMuutaClick(s); };
    MenuMMuuta->OnClick = [this](QObject* s) { MenuMMuutaClick(s); };
    MenuMPoista->OnClick = [this](QObject* s) { MenuMPoistaClick(s); };
    MenuHyvaksy->OnClick = [this](QObject* s) { MenuHyvaksyClick(s); };
    this->TBHyvaksy->OnClick = [this](QObject* s) { MenuHyvaksyClick(s); };

    this->HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { ChildClosed(m); });
    this->HandleMessage(ui::kMsgSaveRequest, [this](ui::TMessage& m) { OnSaveRequest(m); });
    this->HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { OnLookupAccepted(m); });
    this->HandleMessage(ui::kMsgRecordChanged, [this](ui::TMessage& m) { OnRecordChanged(m); });
    this->HandleMessage(ui::kMsgNextRecord, [this](ui::TMessage& m) { OnNextRequest(m); });
    this->HandleMessage(ui::kMsgPriorRecord, [this](ui::TMessage& m) { OnPriorRequest(m); });
    this->HandleMessage(ui::kMsgRecalculate, [this](ui::TMessage& m) { OnRecalculate(m); });
    this->HandleMessage(ui::kMsgGridDoubleClick, [this](ui::TMessage&) { AddOrModify(0); });
}

template <class Base>
TableWindow<Base>::~TableWindow() = default;

template <class Base>
vcl::TDataSet* TableWindow<Base>::DataSet() {
    TKVL3Table* table = ListTable();
    return table ? table->KVLTable.get() : nullptr;
}

template <class Base>
bool TableWindow<Base>::TableErrorShown() {
    TKVL3Table* table = ListTable();
    return table != nullptr && table->ErrorShown;
}

template <class Base>
void TableWindow<Base>::ClearTableError() {
    if (TKVL3Table* table = ListTable()) table->ErrorShown = false;
}

template <class Base>
void TableWindow<Base>::RefreshMenus() {
    UpdateMenus(ListIsEmpty(DataSet()));
}

template <class Base>
int TableWindow<Base>::RefreshOnActivate() {
    vcl::TDataSet* data = DataSet();
    if (!data) return 0;
    auto* editor = dynamic_cast<TKVL3Editdb*>(editForm_.get());
    auto* order = dynamic_cast<TKVL3Tilaus*>(editForm_.get());
    const bool may = !editForm_ || (editor && editor->AddFlag == 0) || (order && order->AddFlag == 1);
    // A row held for an editor is never refreshed away under it.
    if (may && data->Active() && data->State() == vcl::dsBrowse) {
        data->Refresh();
        ClearTableError();
    }
    return TableErrorShown() ? 1 : 0;
}

template <class Base>
void TableWindow<Base>::NextRecord() {
    if (DataSet() && DataSet()->Active()) DataSet()->Next();
}

template <class Base>
void TableWindow<Base>::PriorRecord() {
    if (DataSet() && DataSet()->Active()) DataSet()->Prior();
}

template <class Base>
void TableWindow<Base>::AddOrModify(uint8_t addFlag) {
    if (editForm_) return;
    editForm_ = CreateEditForm(addFlag);
    if (!editForm_) return;
    if (auto* editor = dynamic_cast<TKVL3Editdb*>(editForm_.get())) {
        try {
            PrepareEditor(*editor);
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

template <class Base>
void TableWindow<Base>::CancelRecord() {
    if (DataSet() && DataSet()->Active()) DataSet()->Cancel();
}

template <class Base>
void TableWindow<Base>::ReleaseRecordQuietly() {
    try {
        CancelRecord();
    } catch (const std::exception&) {
        // Nothing was pending that a failed cancel could keep.
    }
}

template <class Base>
void TableWindow<Base>::CloseEditForm() {
    ReleaseRecordQuietly();
    editForm_.reset();
    RefreshOnActivate();
}

template <class Base>
void TableWindow<Base>::ChildClosed(ui::TMessage& message) {
    // An order-style window that closed is freed once its own close has finished.
    if (message.WParam == kOrderWindowClosed && dynamic_cast<TKVL3Tilaus*>(editForm_.get())) {
        OrderWindowShown = 1;
        editForm_.release()->Release();
        ReleaseRecordQuietly();
        RefreshOnActivate();
    }
    OnChildClosed(message);
}

template <class Base>
void TableWindow<Base>::OnSaveRequest(ui::TMessage& message) {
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

template <class Base>
void TableWindow<Base>::Step(ui::TMessage& message, bool forward) {
    if (!dynamic_cast<TKVL3Editdb*>(editForm_.get()) || !DataSet()) {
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

template <class Base>
void TableWindow<Base>::OnNextRequest(ui::TMessage& message) {
    Step(message, true);
}

template <class Base>
void TableWindow<Base>::OnPriorRequest(ui::TMessage& message) {
    Step(message, false);
}

template <class Base>
void TableWindow<Base>::EnableEditing(bool flag) {
    ToolBarS1->setEnabled(flag);
    MenuMuokkaa->SetEnabled(flag);
    this->MenuTEsikat->SetEnabled(flag);
    this->MenuTTulosta->SetEnabled(flag);
    this->ArrangeToolBars();
}

template <class Base>
void TableWindow<Base>::SetLookupMode(int32_t lookupId) {
    this->LookupId = lookupId;
    const bool empty = ListIsEmpty(DataSet());
    this->ShowAcceptButton(!empty);
    MenuHyvaksy->SetVisible(true);
    MenuHyvaksy->SetEnabled(!empty);
    AdjustLookupMode(0);
    this->EnablePrint(false);
}

template <class Base>
void TableWindow<Base>::MenuTTulostaClick(QObject* sender) {
    ui::TDBGrid* grid = ListGrid();
    if (!grid || ListIsEmpty(DataSet())) return;
    std::string title;
    PrintTitle(title);
    PrintGridReport(this, sender, *grid, *DataSet(), 1, this->Caption(), title, 0);
}

template <class Base>
void TableWindow<Base>::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && this->LookupId == 0) {
        key = 0;
        AddOrModify(0);
    } else if (key == Qt::Key_Space && this->LookupId != 0) {
        key = 0;
        // Through the command, which is disabled while the list is empty.
        MenuHyvaksy->Click();
    }
}

template <class Base>
void TableWindow<Base>::MenuMLisaaClick(QObject*) {
    AddOrModify(1);
}

template <class Base>
void TableWindow<Base>::MenuMMuutaClick(QObject*) {
    AddOrModify(0);
}

template <class Base>
void TableWindow<Base>::MenuHyvaksyClick(QObject*) {
    if (this->LookupId != 0) ui::PostMessage(this->Owner(), ui::kMsgLookupAccepted, this->LookupId, 0);
}

template class TableWindow<TKVL2Listform>;
template class TableWindow<TKVL3Listform>;
template class TableWindow<TKVL4Listform>;
