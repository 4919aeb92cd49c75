#include "dbengine/dialogs/TQDBPasswordDialog.h"

#include <string>

#include "dbengine/components/TQDBSession.h"

namespace qdb {

namespace {

// Overwrites a secret before its memory is given back.
void Wipe(std::string& secret) {
    volatile char* bytes = secret.data();
    for (size_t i = 0; i < secret.size(); ++i) bytes[i] = 0;
    secret.clear();
}

void Wipe(QString& secret) {
    secret.fill(QChar(0));
    secret.clear();
}

}  // namespace

TQDBPasswordDialog::TQDBPasswordDialog(TQDBSession& session, ui::TForm* owner)
    : ui::TForm(owner), session_(session) {
    SetCaption("Enter password");
    Position = ui::TPosition::poScreenCenter;
    setFixedSize(275, 131);

    GroupBox1 = new ui::TGroupBox(this, "Password");
    GroupBox1->setGeometry(8, 8, 257, 81);
    Edit = new QLineEdit(GroupBox1);
    Edit->setGeometry(16, 18, 225, 21);
    Edit->setEchoMode(QLineEdit::Password);
    // A password is never copied out of the edit or kept for undo.
    Edit->setContextMenuPolicy(Qt::NoContextMenu);
    AddButton = new ui::TButton(GroupBox1, "&Add");
    AddButton->setGeometry(16, 46, 65, 25);
    AddButton->setEnabled(false);
    RemoveButton = new ui::TButton(GroupBox1, "&Remove");
    RemoveButton->setGeometry(88, 46, 65, 25);
    RemoveButton->setEnabled(false);
    RemoveAllButton = new ui::TButton(GroupBox1, "Re&move all");
    RemoveAllButton->setGeometry(160, 46, 81, 25);
    OKButton = new ui::TButton(this, "&OK", ui::mrOk);
    OKButton->setGeometry(109, 98, 75, 25);
    OKButton->SetDefault(true);
    OKButton->setEnabled(false);
    CancelButton = new ui::TButton(this, "Cancel", ui::mrCancel);
    CancelButton->setGeometry(190, 98, 75, 25);
    CancelButton->SetCancel(true);
    setTabOrder(Edit, OKButton);
    setTabOrder(OKButton, CancelButton);
    SetActiveControl(Edit);

    QObject::connect(Edit, &QLineEdit::textChanged, this, [this] { EditChange(); });
    AddButton->OnClick = [this](QObject*) { AddButtonClick(); };
    RemoveButton->OnClick = [this](QObject*) { RemoveButtonClick(); };
    RemoveAllButton->OnClick = [this](QObject*) { RemoveAllButtonClick(); };
    OKButton->OnClick = [this](QObject*) { OKButtonClick(); };
}

TQDBPasswordDialog::~TQDBPasswordDialog() {
    Edit->clear();
}

void TQDBPasswordDialog::EditChange() {
    const bool typed = !Edit->text().isEmpty();
    AddButton->setEnabled(typed);
    RemoveButton->setEnabled(typed);
    OKButton->setEnabled(typed || added_);
}

template <typename Use>
void TQDBPasswordDialog::UseTypedPassword(Use use) {
    QString typed = Edit->text();
    Edit->clear();
    std::string password = ui::FromQ(typed);
    Wipe(typed);
    try {
        use(password);
    } catch (...) {
        Wipe(password);
        throw;
    }
    Wipe(password);
}

void TQDBPasswordDialog::AddButtonClick() {
    UseTypedPassword([this](const std::string& password) { session_.AddPassword(password); });
    added_ = true;
    EditChange();
    Edit->setFocus();
}

void TQDBPasswordDialog::RemoveButtonClick() {
    UseTypedPassword([this](const std::string& password) { session_.RemovePassword(password); });
    EditChange();
    Edit->setFocus();
}

void TQDBPasswordDialog::RemoveAllButtonClick() {
    session_.RemoveAllPasswords();
    Edit->setFocus();
}

void TQDBPasswordDialog::OKButtonClick() {
    UseTypedPassword([this](const std::string& password) { session_.AddPassword(password); });
}

bool PasswordDialog(TQDBSession& session) {
    TQDBPasswordDialog dialog(session);
    const int result = dialog.ShowModal();
    dialog.Edit->clear();
    return result == ui::mrOk;
}

void InstallPasswordDialog() {
    SetPasswordDialogFunction(&PasswordDialog);
}

}  // namespace qdb
