#include "forms/ListCommands.h"

#include <QApplication>
#include <QHBoxLayout>

#include "app/Ckvl3virhe.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"

EditingCommands AddEditingCommands(ListWindowBase& list) {
    EditingCommands c{};
    c.ToolBarS1 = new ui::TToolBar(list.ControlBar);
    c.TBLisaa = c.ToolBarS1->AddButton(2, "Lisää");
    c.SeparatorS1 = c.ToolBarS1->AddSeparator();
    c.TBMuuta = c.ToolBarS1->AddButton(3, "Muuta");
    c.TBLisaa->setFocusPolicy(Qt::NoFocus);
    c.TBMuuta->setFocusPolicy(Qt::NoFocus);
    // After ToolBarB1, before the navigator.
    static_cast<QHBoxLayout*>(list.ControlBar->layout())->insertWidget(1, c.ToolBarS1);
    c.MenuMuokkaa = list.MenuForm.Add("&Muokkaa");
    c.MenuMLisaa = c.MenuMuokkaa->Add("&Lisää", QKeySequence(Qt::Key_Insert));
    c.MenuMMuuta = c.MenuMuokkaa->Add("&Muuta", QKeySequence(Qt::Key_F9));
    c.MenuMN1 = c.MenuMuokkaa->AddSeparator();
    c.MenuMPoista = c.MenuMuokkaa->Add("&Poista", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    c.MenuHyvaksy = list.MenuForm.Add("H&yväksy");
    c.MenuHyvaksy->SetVisible(false);
    return c;
}

int RunConfirmedDelete(TKVL3Table& table, const std::function<int()>& remove) {
    vcl::TDataSet& data = *table.KVLTable;
    const vcl::TBookmark before = data.GetBookmark();
    table.ErrorShown = false;
    int result = 1;
    try {
        result = remove();
    } catch (const std::exception&) {
        result = 1;
    }
    if (result == 0) return 0;
    try {
        if (data.State() == vcl::dsEdit || data.State() == vcl::dsInsert) data.Cancel();
        if (!before.empty() && data.BookmarkValid(before.data())) data.GotoBookmark(before);
    } catch (const std::exception&) {
        // The list stays where the engine left it; the message below still tells.
    }
    if (!table.ErrorShown) ShowError(0, kDeleteFailedText);
    return result;
}

void RunBusy(vcl::TDataSet& data, const std::function<void()>& work) {
    const vcl::TBookmark current = data.IsEmpty() ? vcl::TBookmark{} : data.GetBookmark();
    data.DisableControls();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = [&] {
        QApplication::restoreOverrideCursor();
        data.EnableControls();
        if (!current.empty() && !data.IsEmpty() && data.BookmarkValid(current.data()))
            data.GotoBookmark(current);
    };
    try {
        work();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

bool ListIsEmpty(const vcl::TDataSet* data) {
    return data == nullptr || !data->Active() || data->IsEmpty();
}
