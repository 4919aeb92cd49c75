/*
 * Keeps a single account field and, beside it, one ledger account list held by accountList_. The
 * button and F5 both run SBKptiliClick, which creates the list or brings the held one back. A
 * choice returns through OnLookupAccepted, which copies the account number into the field and
 * frees the list. When the list closes, OnChildClosed puts the focus back in the field.
 */
#include "sales/editor/TUIP3RiviTiliointi.h"

#include <QGridLayout>
#include <memory>

#include "data/DO3Kptili.h"
#include "forms/TKVL4Tableform.h"
#include "settings/TUIL4Kptili.h"

TUIP3RiviTiliointi::TUIP3RiviTiliointi(ui::TForm* owner, const std::string& label, int32_t account)
    : TKVL3OK(owner) {
    SetCaption("Tiliöinti");
    auto* grid = new QGridLayout(PanelForm);
    LblKptili = new ui::TLabel(PanelForm, label.empty() ? "Tili" : label);
    NumKptili = new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK);
    NumKptili->SetPictureMask("99999");
    SBKptili = new ui::TButton(PanelForm, "...");
    grid->addWidget(LblKptili, 0, 0);
    grid->addWidget(NumKptili, 0, 1);
    grid->addWidget(SBKptili, 0, 2);
    // Account 0 leaves the field as it was created, so a row without an account does not show a
    // zero.
    if (account != 0) NumKptili->SetAsFloat(account);
    SBKptili->OnClick = [this](QObject*) { SBKptiliClick(); };
    MenuF5->OnClick = [this](QObject*) { SBKptiliClick(); };
    SetActiveControl(NumKptili);
}

int32_t TUIP3RiviTiliointi::Account() const {
    return int32_t(NumKptili->AsInteger());
}

void TUIP3RiviTiliointi::SBKptiliClick() {
    // Account() is read only when the list is created; showing a held list again does not pass on
    // a number typed since.
    if (!accountList_.List())
        accountList_.Hold(CreateKptiliLookup(this, Account()), Ckvl3formfactory::kKptiliLookup);
    if (accountList_.List()) accountList_.List()->Show();
}

void TUIP3RiviTiliointi::OnLookupAccepted(ui::TMessage& message) {
    auto* list = dynamic_cast<TKVL4Tableform*>(accountList_.Accepted(message));
    if (list == nullptr) return;
    std::unique_ptr<DA3QuorvObj> selected = list->SelectedObject();
    if (auto* chosen = dynamic_cast<DO3Kptili*>(selected.get())) NumKptili->SetAsFloat(chosen->TILINO);
    accountList_.Free();
    NumKptili->setFocus();
}

void TUIP3RiviTiliointi::OnChildClosed(ui::TMessage& message) {
    if (accountList_.Closed(message)) NumKptili->setFocus();
}
