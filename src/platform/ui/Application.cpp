/*
 * Shows messages and escaped exceptions to the user. Exceptions from Qt event handlers come
 * through notify and those from datasets through the installed handler, and both end in
 * ShowException, which opens a box by way of the current prompter. The scope objects change the
 * cursor or a dataset's state and undo it in their destructors.
 */
#include "platform/ui/Application.h"

#include <QCursor>
#include <QEventLoop>
#include <QTimer>

#include "platform/vcl/ApplicationException.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/SysUtils.h"

namespace ui {

Button MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                  std::vector<Button> buttons, Button defaultButton) {
    Message message;
    message.Icon = icon;
    message.Caption = caption;
    message.Text = text;
    message.Buttons = std::move(buttons);
    message.DefaultButton = defaultButton;
    return CurrentPrompter().ShowMessage(message);
}

void ShowException(const std::exception& error) {
    if (dynamic_cast<const vcl::EAbort*>(&error) != nullptr) return;
    MessageBox(error.what(), kApplicationTitle, MessageIcon::Error, {Button::Ok}, Button::Ok);
}

void ShowCurrentException() {
    try {
        // Rethrows the exception being handled to learn its type; with none in progress this would
        // end the program.
        throw;
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        MessageBox("Tuntematon virhe", kApplicationTitle, MessageIcon::Error, {Button::Ok}, Button::Ok);
    }
}

void InstallApplicationExceptionHandler() {
    vcl::SetApplicationExceptionHandler([](vcl::TObject*, const std::exception& e) { ShowException(e); });
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(kApplicationTitle);
    InstallApplicationExceptionHandler();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}

void ProcessMessages() {
    QCoreApplication::processEvents();
}

void WaitProcessingMessages(int milliseconds) {
    // A nested loop that the timer ends: the windows keep working and nothing spins.
    QEventLoop loop;
    // A negative time counts as 0; quit then runs once the loop has started.
    QTimer::singleShot(std::max(milliseconds, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

TBusyCursor::TBusyCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TBusyCursor::~TBusyCursor() {
    QApplication::restoreOverrideCursor();
}

// The bookmark is taken before the controls are disabled.
TDataSetBusy::TDataSetBusy(vcl::TDataSet& dataSet) : dataSet_(dataSet), bookmark_(dataSet.GetBookmark()) {
    dataSet_.DisableControls();
}

TDataSetBusy::~TDataSetBusy() {
    dataSet_.EnableControls();
    try {
        // The dataset may have been closed, emptied or changed during the walk, so the bookmark is
        // tested before the jump.
        if (dataSet_.Active() && !dataSet_.IsEmpty() && !bookmark_.empty() &&
            dataSet_.BookmarkValid(bookmark_.data()))
            dataSet_.GotoBookmark(bookmark_);
    } catch (...) {
        ShowCurrentException();  // a destructor must not throw; the place is only lost
    }
}

}  // namespace ui
