// The ledger account of one order row ("Tiliöinti"). The caller gives the
// label text ("Myyntitili" from the order editor; empty keeps "Tili") and the
// row's account, and stores NumKptili on OK. The account can be picked from
// the ledger accounts (F5 or the button). GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class TUIP3RiviTiliointi : public TKVL3OK {
  public:
    TUIP3RiviTiliointi(ui::TForm* owner, const std::string& label, int32_t account);

    void SBKptiliClick();
    int32_t Account() const;

    ui::TLabel* LblKptili;
    ui::TEntryField* NumKptili;
    ui::TButton* SBKptili;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild accountList_;
};
