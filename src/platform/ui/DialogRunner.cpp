#include "platform/ui/DialogRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <stdexcept>

#include "platform/ui/TForm.h"

namespace ui {

namespace {

DialogRunner* installed = nullptr;

}  // namespace

DialogRunner& CurrentDialogRunner() {
    static QtDialogRunner real;
    return installed != nullptr ? *installed : real;
}

DialogRunner* SetDialogRunner(DialogRunner* runner) {
    DialogRunner* previous = installed;
    installed = runner;
    return previous;
}

int QtDialogRunner::Run(TForm& form) {
    QPointer<TForm> guard(&form);
    // Qt reads the modality only when a window is shown or hidden: change it while hidden.
    if (form.isVisible()) form.hide();
    form.setWindowModality(Qt::ApplicationModal);
    form.Show();
    form.activateWindow();
    // A loop of its own, as a dialog's: events keep flowing at every depth of nesting.
    QEventLoop loop;
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form.modalLoop_ = &loop;
    for (;;) {
        if (form.ModalResult() == mrNone && form.isVisible()) loop.exec(QEventLoop::DialogExec);
        if (guard.isNull()) return mrCancel;
        if (form.ModalResult() == mrNone && !form.isVisible()) form.modalResult_ = mrCancel;
        if (form.ModalResult() == mrNone) continue;
        if (form.QueryClose() != TCloseAction::caNone) break;
        form.modalResult_ = mrNone;
    }
    form.modalLoop_ = nullptr;
    // Hidden while still modal, so Qt unblocks the windows it blocked for it.
    form.hide();
    form.setWindowModality(Qt::NonModal);
    return form.ModalResult();
}

ScriptedDialogRunner::ScriptedDialogRunner() : previous_(SetDialogRunner(this)) {}

ScriptedDialogRunner::~ScriptedDialogRunner() {
    SetDialogRunner(previous_);
}

int ScriptedDialogRunner::Run(TForm& form) {
    shown_.push_back(form.Caption());
    QPointer<TForm> guard(&form);
    form.Show();
    for (;;) {
        if (scripts_.empty()) throw std::logic_error("modal form \"" + form.Caption() + "\" has no script");
        Script script = std::move(scripts_.front());
        scripts_.pop_front();
        script(form);
        QCoreApplication::processEvents();
        if (guard.isNull()) return mrCancel;
        if (form.ModalResult() == mrNone) form.modalResult_ = mrCancel;
        if (form.QueryClose() != TCloseAction::caNone) break;
        form.modalResult_ = mrNone;
    }
    return form.ModalResult();
}

}  // namespace ui
