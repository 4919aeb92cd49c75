// The VAT codes: the list of ALVKOODI (window and lookup id 6, required level 0 at the
// menu) and its editor with the sales and purchase accounts chosen through the account
// lookup. The rate table holds codes 0 to 9 only, so the editor refuses a code outside
// 1 to 9 (code 0 cannot be saved here). GUI thread only.
#pragma once

#include "settings/TUIL4Kptili.h"

class TUIL4Alvkoodi : public CodeTableList {
  public:
    TUIL4Alvkoodi(ui::TForm* owner, uint8_t lookupMode);
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    static const CodeListKind& ListKind();
};

// A VAT-code lookup (id 6) positioned on the code when it is not 0; null when it could not be made.
TUIL4Alvkoodi* CreateAlvkoodiLookup(ui::TForm* owner, int32_t code);

class TUIE4Alvkoodi : public CodeTableEditor {
  public:
    TUIE4Alvkoodi(ui::TForm* owner, uint8_t addFlag);
    ~TUIE4Alvkoodi() override;
    ui::TEntryField *NumAlvtunnus, *EditKuvaus, *EditTeksti, *NumMaksettava, *NumSisaltyy;
    ui::TEntryField *NumMyyntitili, *NumOstotili, *EditVatcode;
    ui::TButton *SBMyyntitili, *SBOstotili;
    ui::TLabel *NameMyyntili, *NameOstotili;
    std::unique_ptr<AccountChoice> SalesAccount;
    std::unique_ptr<AccountChoice> PurchaseAccount;

    std::unique_ptr<DA3QuorvObj> CreateObject() override;
    void ObjectToControls() override;
    void ClearModified() override;
    // which: 0 both, 1 sales, 2 purchase.
    void ShowAccounts(int which);
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
    bool OtherModified() override { return SalesAccount->Changed() || PurchaseAccount->Changed(); }
};
