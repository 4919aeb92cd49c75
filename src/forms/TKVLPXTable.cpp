#include "forms/TKVLPXTable.h"

#include <QApplication>
#include <QString>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "forms/ListCommands.h"
#include "paradox/TKVL1AFRTable.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/TField.h"

namespace {

constexpr int kNotFoundError = 10;
constexpr int kPartialKeyMode = 5;

}  // namespace

TKVLPXTable::TKVLPXTable(ui::TForm* owner, int32_t windowId, TKVL1Database* module, std::string databaseName)
    : TKVLFormdb(owner, windowId, "Tieto"),
      TableForm(std::make_unique<legacydb::TTable>()),
      DatabaseModule(module),
      databaseName_(std::move(databaseName)) {
    DtsrcForm.SetDataSet(TableForm.get());
    TableForm->AfterOpen = [this](vcl::TDataSet*) { TableFormAfterOpen(); };
    TableForm->OnEditError = [this](vcl::TDataSet*, vcl::EDatabaseError& error, vcl::TDataAction&) {
        if (auto* engine = dynamic_cast<legacydb::EDBEngineError*>(&error);
            engine && engine->ErrorCount() > 0) {
            TKVL1AFRTable::ShowEngineError(engine->Errors(0).ErrorCode, engine->Message());
            ErrorShown = 1;
        }
    };
    TableForm->OnPostError = [this](vcl::TDataSet*, vcl::EDatabaseError& error, vcl::TDataAction&) {
        if (auto* engine = dynamic_cast<legacydb::EDBEngineError*>(&error);
            engine && engine->ErrorCount() > 0) {
            TKVL1AFRTable::ShowEngineError(engine->Errors(0).ErrorCode, NameWord);
            ErrorShown = 1;
        }
    };
    OnActivate = [this](ui::TForm*) { FormActivate(); };
    OnMouseWheelDown = [this](ui::TForm*, bool& handled) {
        if (TableForm->Active()) TableForm->Next();
        handled = true;
    };
    OnMouseWheelUp = [this](ui::TForm*, bool& handled) {
        if (TableForm->Active()) TableForm->Prior();
        handled = true;
    };
    NavigatorForm->OnClick = [this](ui::TDBNavigator*, ui::TNavigateBtn button) {
        if (button == ui::nbRefresh) ReopenIfIdle();
    };
    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { OnChildClosed(m); });
    HandleMessage(ui::kMsgSaveRequest, [this](ui::TMessage& m) { OnSaveRequest(m); });
    HandleMessage(ui::kMsgNextRecord, [this](ui::TMessage& m) { OnNextRequest(m); });
    HandleMessage(ui::kMsgPriorRecord, [this](ui::TMessage& m) { OnPriorRequest(m); });
}

TKVLPXTable::~TKVLPXTable() {
    editForm_.reset();
    DtsrcForm.SetDataSet(nullptr);
    try {
        if (TableForm->Active()) TableForm->Close();
    } catch (const std::exception&) {
        // A table that cannot close cleanly is dropped with the window.
    }
}

void TKVLPXTable::FormCreate() {
    TKVLFormdb::FormCreate();
    PrepareTable(databaseName_);
    TKVL1Database* module = DatabaseModule != nullptr ? DatabaseModule : DataModule();
    TableForm->SetSessionName(module->Session().SessionName());
    if (!databaseName_.empty()) TableForm->SetDatabaseName(databaseName_);
    TableForm->Open();
}

void TKVLPXTable::TableFormAfterOpen() {
    UpdateMenus();
}

bool TKVLPXTable::IsAdding() {
    return editForm_ != nullptr && editForm_->AddFlag == 1;
}

void TKVLPXTable::PrepareNextNew() {
    if (editForm_) editForm_->PrepareNew();
}

void TKVLPXTable::AfterSave() {
    if (editForm_) editForm_->FocusFirstField();
}

bool TKVLPXTable::IsEditFormOpen() {
    return editForm_ != nullptr;
}

void TKVLPXTable::ShowEditor(std::unique_ptr<TKVLEditdb> editor) {
    if (editForm_ || !editor) return;
    editForm_ = std::move(editor);
    int result = 1;
    try {
        if (editForm_->AddFlag == 1) {
            editForm_->PrepareNew();
            result = 0;
        } else if (!TableForm->IsEmpty()) {
            TableForm->Edit();
            result = LoadEditForm();
        }
    } catch (const std::exception&) {
        result = 1;
    }
    if (result == 0) editForm_->ShowModal();
    try {
        TableForm->Cancel();
    } catch (const std::exception&) {
        // Nothing was pending that a failed cancel could keep.
    }
    editForm_.reset();
    ReopenIfIdle();
    UpdateMenus();
}

void TKVLPXTable::ReopenIfIdle() {
    if (TableForm->Active() && !IsEditFormOpen() && TableForm->State() == vcl::dsBrowse) {
        TableForm->Refresh();
        ErrorShown = 0;
    }
}

void TKVLPXTable::FormActivate() {
    ReopenIfIdle();
}

void TKVLPXTable::DropAppended(bool posted) {
    try {
        if (TableForm->State() == vcl::dsInsert)
            TableForm->Cancel();
        else if (posted)
            TableForm->Delete();
    } catch (const std::exception&) {
        // The record stays as the engine left it; the save already reports the failure.
    }
}

void TKVLPXTable::OnSaveRequest(ui::TMessage& message) {
    if (!IsEditFormOpen()) {
        message.Result = 1;
        return;
    }
    const bool adding = IsAdding();
    if (adding) {
        try {
            TableForm->Append();
        } catch (const std::exception&) {
            message.Result = 1;
            return;
        }
    }
    bool posted = false;
    try {
        message.Result = StoreEditForm();
        if (message.Result == 0) {
            TableForm->Post();
            posted = true;
            if (adding) PrepareNextNew();
            AfterSave();
        } else if (adding) {
            // A refused store must not leave the appended record half made.
            DropAppended(false);
        }
    } catch (const std::exception&) {
        message.Result = 1;
        if (adding) DropAppended(posted);
    }
    UpdateMenus();
}

void TKVLPXTable::Step(ui::TMessage& message, bool forward) {
    if (!IsEditFormOpen()) {
        message.Result = 1;
        return;
    }
    try {
        TableForm->Cancel();
        if (forward)
            TableForm->Next();
        else
            TableForm->Prior();
        // At either end the cursor stays on the row the editor shows: lock it again.
        const bool atEnd = forward ? TableForm->Eof() : TableForm->Bof();
        TableForm->Edit();
        const int loaded = LoadEditForm();
        message.Result = atEnd ? (loaded == 0 ? 0 : 1) : loaded;
    } catch (const std::exception&) {
        message.Result = 1;
    }
}

void TKVLPXTable::OnNextRequest(ui::TMessage& message) {
    Step(message, true);
}

void TKVLPXTable::OnPriorRequest(ui::TMessage& message) {
    Step(message, false);
}

void TKVLPXTable::UpdateMenus() {
    const bool empty = ListIsEmpty(TableForm.get());
    for (ui::TMenuItem* item : {MenuTEsikatselu, MenuTTulosta, MenuMMuuta, MenuMPoista, MenuHHae})
        item->SetEnabled(!empty);
    for (ui::TToolButton* button : {TBMuuta, TBTulosta, TBHae}) button->setEnabled(!empty);
    const bool accept = !empty && LookupId != 0;
    MenuHyvaksy->SetEnabled(accept);
    TBHyvaksy->setEnabled(accept);
    // A lookup list prints nothing.
    if (LookupId != 0) MenuTTulosta->SetEnabled(false);
}

void TKVLPXTable::SetLookupMode(bool on, int32_t lookupId) {
    TKVLFormdb::SetLookupMode(on, lookupId);
    UpdateMenus();
}

void TKVLPXTable::MenuMPoistaClick(QObject*) {
    DeletedFlag = 0;
    if (!ListIsEmpty(TableForm.get()) && ShowWarning(kWarningDelete, NameWord) == IDYES) {
        ErrorShown = 0;
        const int result = RunConfirmedDelete(
            *TableForm, [this] { return ErrorShown != 0; },
            [this] {
                TableForm->Delete();
                return 0;
            });
        DeletedFlag = result == 0 ? 1 : 0;
    }
    UpdateMenus();
}

void TKVLPXTable::WithBookmark(int mode) {
    switch (mode) {
        case 0:
            bookmark_ = TableForm->IsEmpty() ? vcl::TBookmark{} : TableForm->GetBookmark();
            TableForm->DisableControls();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            break;
        case 1:
            TableForm->EnableControls();
            QApplication::restoreOverrideCursor();
            if (!bookmark_.empty() && TableForm->BookmarkValid(bookmark_.data()))
                TableForm->GotoBookmark(bookmark_);
            bookmark_.clear();
            break;
        case 2:
            TableForm->EnableControls();
            QApplication::restoreOverrideCursor();
            break;
        default:
            TableForm->EnableControls();
            QApplication::restoreOverrideCursor();
            bookmark_.clear();
            break;
    }
}

bool TKVLPXTable::LocateValue(const std::string& field, const vcl::Variant& value) {
    return TableForm->Locate(field, value, {});
}

bool TKVLPXTable::LocateText(const std::string& fields, const std::string& text, int mode) {
    vcl::TLocateOptions options;
    options.Include(vcl::loCaseInsensitive);
    if (mode == kPartialKeyMode) options.Include(vcl::loPartialKey);
    return TableForm->Locate(fields, vcl::Variant(text), options);
}

bool TKVLPXTable::FindNextContaining(const std::string& field, const std::string& text) {
    vcl::TDataSet& table = *TableForm;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    table.DisableControls();
    const vcl::TBookmark start = table.IsEmpty() ? vcl::TBookmark{} : table.GetBookmark();
    const std::string wanted = UpperText(text);
    bool found = false;
    try {
        while (!table.IsEmpty()) {
            if (UpperText(table.FieldByName(field)->AsString()).find(wanted) != std::string::npos) {
                found = true;
                break;
            }
            table.Next();
            if (table.Eof()) break;
        }
    } catch (...) {
        table.EnableControls();
        QApplication::restoreOverrideCursor();
        throw;
    }
    table.EnableControls();
    if (!found) {
        if (!start.empty() && table.BookmarkValid(start.data())) table.GotoBookmark(start);
        table.Prior();
        QApplication::restoreOverrideCursor();
        ShowError(kNotFoundError, "");
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}
