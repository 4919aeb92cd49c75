#include "forms/ListCommands.h"

#include <QApplication>

#include "common/Ckvl3virhe.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"

int RunConfirmedDelete(TKVL3Table& table, const std::function<int()>& remove) {
    table.ErrorShown = false;
    return RunConfirmedDelete(
        *table.KVLTable, [&table] { return table.ErrorShown; }, remove);
}

int RunConfirmedDelete(vcl::TDataSet& data, const std::function<bool()>& errorShown,
                       const std::function<int()>& remove) {
    const vcl::TBookmark before = data.GetBookmark();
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
    if (!errorShown()) ShowError(0, kDeleteFailedText);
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
