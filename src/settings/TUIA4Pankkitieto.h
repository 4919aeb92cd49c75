// "Pankkitiedot pankille n": the details of one company bank account. It
// stores its items into the account's settings when closed with Taltioi but
// saves nothing itself: the company data dialog that opens it fills and takes
// back the BIC and IBAN and saves the bank accounts group.
#pragma once

#include <string>

#include "forms/TKVL4Editconf.h"

class TUIA4Pankkitieto : public TKVL4Editconf {
  public:
    // account: 1..4. The caller has loaded the bank accounts group.
    TUIA4Pankkitieto(ui::TForm* owner, int account);

    ui::TEntryField* EditPankki;
    ui::TEntryField* EditTilino;
    ui::TEntryField* EditBIC;
    ui::TEntryField* EditIBAN;
    ui::TEntryField* EditPankkihak;
    ui::TEntryField* EditKTL;
    ui::TEntryField* EditMakstunnus;
    ui::TCheckBox* CBLMP;

    int Account() const { return account_; }
    int HelpTopic() const { return 5510; }
    bool IsModified() { return IsChanged(); }
    // True once the dialog has stored its items (Taltioi, or Kyllä when asked on closing).
    bool Stored() const { return stored_; }

    // The domestic account number keeps its separator as its 7th character; the
    // field shows it as "-" whatever it was stored with.
    static std::string AccountShown(const std::string& stored);
    // The field's text trimmed; shorter than six characters: empty.
    static std::string AccountStored(const std::string& entered);

  protected:
    void SettingsToControls() override;
    void ControlsToSettings() override;
    bool IsChanged() override;
    // An IBAN that fails its check is refused with a message.
    int IsValid() override;
    int StoreSettings() override { return 0; }
    void FocusFirstField() override;

  private:
    int account_;
    bool paymentDataShown_ = false;
    bool stored_ = false;
};
