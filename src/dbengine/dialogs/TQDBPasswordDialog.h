// The dialog in which the user gives the passwords of encrypted tables when a
// session component has no OnPassword handler. Passwords typed into the one
// edit are added to, or removed from, the session's password list; OK adds the
// typed one as well and tells the engine to try again, Cancel gives up.
//
// The typed password is never logged and is not kept: the edit is emptied as
// soon as its text went to the session, and when the dialog closes. Runs
// modally through the dialog runner (tests script it). GUI thread only.
#pragma once

#include <QLineEdit>

#include "platform/ui/Controls.h"
#include "platform/ui/TForm.h"

namespace qdb {

class TQDBSession;

class TQDBPasswordDialog : public ui::TForm {
  public:
    TQDBPasswordDialog(TQDBSession& session, ui::TForm* owner = nullptr);
    ~TQDBPasswordDialog() override;

    ui::TGroupBox* GroupBox1;
    QLineEdit* Edit;
    ui::TButton* AddButton;
    ui::TButton* RemoveButton;
    ui::TButton* RemoveAllButton;
    ui::TButton* OKButton;
    ui::TButton* CancelButton;

    void EditChange();
    void AddButtonClick();
    void RemoveButtonClick();
    void RemoveAllButtonClick();
    void OKButtonClick();

  private:
    // The edit's text for the session; the edit is emptied meanwhile.
    template <typename Use>
    void UseTypedPassword(Use use);

    TQDBSession& session_;
    bool added_ = false;
};

// Shows the dialog modally for the session; true when closed with OK.
bool PasswordDialog(TQDBSession& session);
// Makes sessions without an OnPassword handler ask through PasswordDialog.
void InstallPasswordDialog();

}  // namespace qdb
