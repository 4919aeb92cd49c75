/*
 * Asks for a login code and password in a modal dialog and hands the matching stored user to the
 * session. RunLogin keeps one dialog object through all its tries, so the code typed stays in its
 * field while the password is emptied. It counts the failures itself and leaves the waiting to a
 * replaceable function held in this file.
 */
#include "app/TKVL3Login.h"

#include <QFormLayout>
#include <QString>
#include <algorithm>
#include <memory>

#include "common/Ckvl3virhe.h"
#include "data/CF4DBReadKey.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "platform/ui/Application.h"

namespace {

constexpr int kLoginCodeLength = 12;

// Made on the first call, so SetLoginDelay may run at any moment; an empty function means the real
// wait.
LoginDelay& Delay() {
    static LoginDelay delay;
    return delay;
}

void WaitAfterFailure(int failures) {
    // One failure gives 1000 ms, two give 2000 ms. The cap of 10 on the shift keeps the int from
    // overflowing if kLoginAttempts is raised.
    const int milliseconds = kLoginFirstDelayMs << std::min(failures - 1, 10);
    if (Delay())
        Delay()(milliseconds);
    else
        ui::WaitProcessingMessages(milliseconds);
}

// Login codes are stored in upper case, Finnish letters included.
std::string UpperCaseCode(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

}  // namespace

TKVL3Login::TKVL3Login(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Kirjottaudu Quorviin");
    Position = ui::TPosition::poScreenCenter;
    auto* layout = new QFormLayout(PanelForm);
    LblKayttaja = new ui::TLabel(PanelForm, "Käyttäjätunnus");
    LblSalasana = new ui::TLabel(PanelForm, "Salasana");
    EditTunnus = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditTunnus->SetMaxLength(kLoginCodeLength);
    EditSalasana = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditSalasana->SetMaxLength(kMaxPasswordLength);
    EditSalasana->SetPasswordMode(true);
    layout->addRow(LblKayttaja, EditTunnus);
    layout->addRow(LblSalasana, EditSalasana);
    SetActiveControl(EditTunnus);
    // Enter in the code goes on to the password; Enter in the password signs in.
    SetEnterAsTab(0);
    OnKeyDown = [this](ui::TForm*, int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ActiveControl() == EditTunnus) {
            SelectNext(true);
            key = 0;
        }
    };
}

int RunLogin(ui::TForm* owner) {
    TKVL3Login dialog(owner);
    for (int failures = 0; failures < kLoginAttempts;) {
        if (dialog.ShowModal() != ui::mrOk) return 1;
        const std::string code = UpperCaseCode(dialog.EditTunnus->AsString());
        std::unique_ptr<DO3Kayttaja> user = CF4DBReadUnq::ReadKayttaja(code, 0);
        // An unknown code gives a null user, which must be tested before the password is.
        if (user && user->PasswordMatches(dialog.EditSalasana->AsString())) {
            CKVL3Istunto::Current().User().Assign(user.get());
            return 0;
        }
        ++failures;
        ShowError(0, kLoginFailedText);
        dialog.EditSalasana->SetAsString("");
        dialog.SetActiveControl(dialog.EditTunnus);
        // The last failure ends the loop, so no wait follows it.
        if (failures < kLoginAttempts) WaitAfterFailure(failures);
    }
    return 1;
}

void SetLoginDelay(LoginDelay delay) {
    Delay() = std::move(delay);
}
