// "Yritystiedot": the company's own data (address, identifiers, web, factoring
// and e-invoice details), the BIC and IBAN of the four bank accounts with their
// details dialogs, and the factoring company number. Saving writes the bank
// accounts, company data and operating conditions groups, in that order.
// Users of level 2 and 3 see every field disabled; the two names
// ("Laskutusnimi", "Yritysnimi") only a user of level 0 may change.
#pragma once

#include <QMetaObject>
#include <cstdint>
#include <vector>

#include "forms/TKVL4Editconf.h"

class TUIA4Yritys : public TKVL4Editconf {
  public:
    // userLevel: the signed-in user's level (0 has every right).
    explicit TUIA4Yritys(ui::TForm* owner, int16_t userLevel = 0);
    ~TUIA4Yritys() override;

    static constexpr int kBanks = 4;

    ui::TEntryField* EditLaskunimi;
    ui::TEntryField* EditYritysnimi;
    ui::TEntryField* EditLahiosoite;
    ui::TEntryField* EditPostiosoite;
    ui::TEntryField* EditPuhelin;
    ui::TEntryField* EditTelefax;
    ui::TEntryField* EditLytunnus;
    ui::TEntryField* EditVatnumero;
    ui::TEntryField* EditKotipaikka;
    ui::TEntryField* EditOrgyks;
    ui::TEntryField *EditBIC1, *EditBIC2, *EditBIC3, *EditBIC4;
    ui::TEntryField *EditIBAN1, *EditIBAN2, *EditIBAN3, *EditIBAN4;
    ui::TButton *SBPankki1, *SBPankki2, *SBPankki3, *SBPankki4;
    QWidget* TabInternet;
    ui::TEntryField* EditWWW;
    ui::TEntryField* EditEmail;
    QWidget* TabFactoring;
    ui::TEntryField* EditSopimusno;
    ui::TEntryField* EditRahyhttunnus;
    ui::TEntryField* EditRahsovellustunnus;
    ui::TEntryField* EditRahsopimustunnus;
    ui::TEntryField* NumRahyhtio;
    ui::TRadioGroup* RGPankkitili;
    QWidget* TabVerkkolasku;
    ui::TEntryField* EditVerkkolaskutunnus;
    ui::TEntryField* EditVerkkolaskuoper;
    ui::TMenuItem* MenuF5;

    int HelpTopic() const { return 1020; }

    // Opens the details of bank account 1..4 and takes back its BIC and IBAN.
    void OpenBankDetails(int account);
    // F5: the details of the account whose BIC field has the focus.
    void MenuF5Click();
    // Leaving the factoring account choice: an account needs the contract data
    // and the account's data, otherwise the choice goes back to none.
    void RGPankkitiliExit();

  protected:
    void SettingsToControls() override;
    void ControlsToSettings() override;
    bool IsChanged() override;
    // An IBAN that fails its check, or a factoring company number that 16 bits
    // cannot hold, is refused with a message.
    int IsValid() override;
    int StoreSettings() override;
    void FocusFirstField() override;

  private:
    void BuildCompanyPage();
    void BuildInternetPage();
    void BuildFactoringPage();
    void BuildEInvoicePage();
    ui::TEntryField* TextField(QWidget* parent, int maxLength);
    std::vector<ui::TEntryField*> EditableFields() const;
    bool NamesEditable() const;

    // Account n's controls at index n - 1.
    ui::TEntryField* bic_[kBanks];
    ui::TEntryField* iban_[kBanks];
    ui::TButton* bankButton_[kBanks];
    int16_t userLevel_;
    QMetaObject::Connection focusWatch_;
};
