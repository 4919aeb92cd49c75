// The ledger accounts: the list of KPTILI (window and lookup id 7, required level 1 at
// the menu), its editor with the VAT account chosen through a lookup of the same list,
// and AccountChoice, the account-number field with its speed button and name label
// that the VAT-code editor uses too. The facade's read by code gives no account, so a
// changed number opens the lookup positioned on it; 0 or empty removes the account.
// GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include "data/DO3Kptili.h"
#include "forms/Ckvl3formfactory.h"
#include "settings/CodeTableEditor.h"
#include "settings/CodeTableList.h"

class TUIL4Kptili : public CodeTableList {
  public:
    TUIL4Kptili(ui::TForm* owner, uint8_t lookupMode);
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    // Positions on the first account whose number begins with the digits.
    void FindNumber(const std::string& text) { FindCode(text); }
    static const CodeListKind& ListKind();
};

// A ledger-account lookup (id 7) positioned on the number when it is not 0; null when
// it could not be made.
TUIL4Kptili* CreateKptiliLookup(ui::TForm* owner, int32_t number);

// One account field of an editor: number, speed button and name label, bound to one
// linked account of the record.
class AccountChoice : public QObject {
  public:
    // account gives the record's linked account; the editor owns the controls.
    AccountChoice(ui::TForm* editor, ui::TEntryField* number, ui::TButton* button, ui::TLabel* name,
                  std::function<std::unique_ptr<DO3Kptili>&()> account);

    // Number and name of the record's account (an empty one made when there is none).
    void Show();
    // The number typed differs from the one shown: 0 removes the account, any other opens the lookup.
    void Check();
    // Focuses the field and opens the lookup on its number when none is open.
    void OpenLookup();
    // The account becomes the record's (the given object is freed).
    void Set(std::unique_ptr<DO3Kptili> account, bool focus);
    // An accepted lookup sets the account; true when the message was this lookup's.
    bool Accept(ui::TMessage& message);
    bool Closed(ui::TMessage& message) { return lookup_.Closed(message); }
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }
    TUIL4Kptili* Lookup() const { return dynamic_cast<TUIL4Kptili*>(lookup_.List()); }

    ui::TEntryField* Number;
    ui::TButton* Button;
    ui::TLabel* Name;

  private:
    ui::TForm* editor_;
    std::function<std::unique_ptr<DO3Kptili>&()> account_;
    int32_t remembered_ = 0;
    bool changed_ = false;
    LookupChild lookup_;
};

class TUIE4Kptili : public CodeTableEditor {
  public:
    TUIE4Kptili(ui::TForm* owner, uint8_t addFlag);
    ~TUIE4Kptili() override;
    ui::TEntryField *NumTilino, *EditTilinimi, *NumKoodi, *NumAlvtili;
    ui::TButton* SBAlvtili;
    ui::TLabel* NameAlvtili;
    std::unique_ptr<AccountChoice> VatAccount;

    std::unique_ptr<DA3QuorvObj> CreateObject() override;
    void ObjectToControls() override;
    void ClearModified() override;
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
    bool OtherModified() override { return VatAccount->Changed(); }
};
