#include "forms/TKVL4Tableform.h"

#include "app/Ckvl3virhe.h"
#include "data/FO4Facade.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/SignedInUser.h"
#include "forms/TKVL4Editdb.h"
#include "forms/TKVL4Grid.h"
#include "forms/TKVL4Tilaus.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr int kDeleteWarning = 1;

}  // namespace

TKVL4Tableform::TKVL4Tableform(ui::TForm* owner, uint8_t lookupMode) : TKVL4Listform(owner, lookupMode) {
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
    Rights.Assign(&SignedInRights());

    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { ChildClosed(m); });
    HandleMessage(ui::kMsgSaveRequest, [this](ui::TMessage& m) { OnSaveRequest(m); });
    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { OnLookupAccepted(m); });
    HandleMessage(ui::kMsgRecordChanged, [this](ui::TMessage& m) { OnRecordChanged(m); });
    HandleMessage(ui::kMsgNextRecord, [this](ui::TMessage& m) { OnNextRequest(m); });
    HandleMessage(ui::kMsgPriorRecord, [this](ui::TMessage& m) { OnPriorRequest(m); });
    HandleMessage(ui::kMsgRecalculate, [this](ui::TMessage& m) { OnRecalculate(m); });
    HandleMessage(ui::kMsgGridDoubleClick, [this](ui::TMessage&) { AddOrModify(0); });
}

TKVL4Tableform::~TKVL4Tableform() {
    editForm_.reset();
    // The grid lets go of the table before the facade (and a table it owns) goes.
    if (Grid) Grid->DBSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

vcl::TDataSet* TKVL4Tableform::DataSet() const {
    return TableFrame ? TableFrame->KVLTable.get() : nullptr;
}

void TKVL4Tableform::PlaceToolButtons() {
    InitWindowState();
}

int TKVL4Tableform::RefreshOnActivate() {
    if (!TableFrame) return 0;
    auto* editor = dynamic_cast<TKVL4Editdb*>(editForm_.get());
    auto* order = dynamic_cast<TKVL4Tilaus*>(editForm_.get());
    const bool may = !editForm_ || (editor && editor->AddFlag == 0) || (order && order->AddFlag == 1);
    if (may && DataSet()->Active() && DataSet()->State() == vcl::dsBrowse) {
        DataSet()->Refresh();
        TableFrame->ErrorShown = false;
    }
    return TableFrame->ErrorShown ? 1 : 0;
}

void TKVL4Tableform::NextRecord() {
    if (DataSet() && DataSet()->Active()) DataSet()->Next();
}

void TKVL4Tableform::PriorRecord() {
    if (DataSet() && DataSet()->Active()) DataSet()->Prior();
}

void TKVL4Tableform::Reopen() {
    try {
        if (!TableFrame) throw vcl::Exception("");
        DataSet()->Close();
        TableFrame->OpenIfClosed();
    } catch (const std::exception&) {
        throw vcl::Exception("");
    }
    UpdateMenus(ListIsEmpty(DataSet()));
}

void TKVL4Tableform::RefreshList() {
    Reopen();
}

void TKVL4Tableform::SetSortIndex(const std::string& indexName) {
    if (TableFrame) TableFrame->SetIndexName(indexName);
    Reopen();
}

void TKVL4Tableform::AddOrModify(uint8_t addFlag) {
    if (editForm_) return;
    editForm_ = CreateEditForm(addFlag);
    if (!editForm_) return;
    if (auto* editor = dynamic_cast<TKVL4Editdb*>(editForm_.get())) {
        try {
            editor->RightsLevel = SignedInRights().EditorLevel;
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
    } else if (auto* order = dynamic_cast<TKVL4Tilaus*>(editForm_.get())) {
        if (order->PrepareWindow() == 0) {
            OrderWindowShown = 0;
            order->AddFlag = addFlag;
            order->Show();
        } else {
            CloseEditForm();
        }
    }
}

int TKVL4Tableform::LoadEditForm() {
    auto* editor = dynamic_cast<TKVL4Editdb*>(editForm_.get());
    if (!editor) return 1;
    try {
        std::unique_ptr<DA3QuorvObj> object = Facade()->ReadForUpdate();
        if (!object) return 1;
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
    auto* editor = dynamic_cast<TKVL4Editdb*>(editForm_.get());
    if (!editor || !editor->Object()) return 1;
    try {
        editor->ControlsToObject();
        if (editor->AddFlag == 1) return Facade()->Insert(editor->Object());
        return Facade()->Update(editor->Object(), false);
    } catch (const std::exception&) {
        return 1;
    }
}

void TKVL4Tableform::OnSaveRequest(ui::TMessage& message) {
    auto* editor = dynamic_cast<TKVL4Editdb*>(editForm_.get());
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
    UpdateMenus(ListIsEmpty(DataSet()));
}

void TKVL4Tableform::Step(ui::TMessage& message, bool forward) {
    if (!dynamic_cast<TKVL4Editdb*>(editForm_.get()) || !DataSet()) {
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

void TKVL4Tableform::OnNextRequest(ui::TMessage& message) {
    Step(message, true);
}

void TKVL4Tableform::OnPriorRequest(ui::TMessage& message) {
    Step(message, false);
}

void TKVL4Tableform::EnableEditing(bool flag) {
    ToolBarS1->setEnabled(flag);
    MenuMuokkaa->SetEnabled(flag);
    MenuTEsikat->SetEnabled(flag);
    MenuTTulosta->SetEnabled(flag);
    ArrangeToolBars();
}

void TKVL4Tableform::DeleteWithWarning() {
    LastDeleteResult = 1;
    if (TableFrame && !ListIsEmpty(DataSet()) &&
        ShowWarning(kDeleteWarning, TableFrame->Caption()) == IDYES) {
        LastDeleteResult = RunConfirmedDelete(*TableFrame, [this] {
            return HardDelete == 1 ? Facade()->HardDelete() : Facade()->SoftDelete();
        });
        // A row deleted softly leaves the list's view at once.
        if (LastDeleteResult == 0) RefreshOnActivate();
    }
    UpdateMenus(ListIsEmpty(DataSet()));
}

void TKVL4Tableform::UpdateMenus(bool empty) {
    const int level = SignedInUserLevel();
    SetListEmpty(empty);
    MenuTEsikat->SetEnabled(!empty);
    MenuTTulosta->SetEnabled(!empty);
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
    if (Grid) Grid->DBSource.SetDataSet(table->KVLTable.get());
}

void TKVL4Tableform::SetLookupMode(int32_t lookupId) {
    LookupId = lookupId;
    const bool empty = ListIsEmpty(DataSet());
    ShowAcceptButton(!empty);
    MenuHyvaksy->SetVisible(true);
    MenuHyvaksy->SetEnabled(!empty);
    AdjustLookupMode(0);
    EnablePrint(false);
}

FO4Facade* TKVL4Tableform::Facade() {
    if (!facade_) facade_ = CreateFacade(TableFrame);
    return facade_.get();
}

std::unique_ptr<DA3QuorvObj> TKVL4Tableform::SelectedObject() {
    if (ListIsEmpty(DataSet())) return nullptr;
    return Facade()->ReadCurrent();
}

void TKVL4Tableform::CloseEditForm() {
    try {
        if (DataSet() && DataSet()->Active()) Facade()->Cancel();
    } catch (const std::exception&) {
        // Nothing was pending that a failed cancel could keep.
    }
    editForm_.reset();
    RefreshOnActivate();
}

void TKVL4Tableform::ChildClosed(ui::TMessage& message) {
    if (message.WParam == kOrderWindowClosed && dynamic_cast<TKVL4Tilaus*>(editForm_.get())) {
        OrderWindowShown = 1;
        editForm_.release()->Release();
        try {
            if (DataSet() && DataSet()->Active()) Facade()->Cancel();
        } catch (const std::exception&) {
        }
        RefreshOnActivate();
    }
    OnChildClosed(message);
}

void TKVL4Tableform::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && LookupId == 0) {
        key = 0;
        AddOrModify(0);
    } else if (key == Qt::Key_Space && LookupId != 0) {
        key = 0;
        MenuHyvaksy->Click();
    }
}

void TKVL4Tableform::MenuMLisaaClick(QObject*) {
    AddOrModify(1);
}

void TKVL4Tableform::MenuMMuutaClick(QObject*) {
    AddOrModify(0);
}

void TKVL4Tableform::MenuMPoistaClick(QObject*) {
    DeleteWithWarning();
}

void TKVL4Tableform::MenuHyvaksyClick(QObject*) {
    if (LookupId != 0) ui::PostMessage(Owner(), ui::kMsgLookupAccepted, LookupId, 0);
}

void TKVL4Tableform::MenuTTulostaClick(QObject* sender) {
    if (!Grid || ListIsEmpty(DataSet())) return;
    std::string title;
    PrintTitle(title);
    PrintGridReport(this, sender, *Grid->DBGrid, *DataSet(), 1, Caption(), title, 0);
}
