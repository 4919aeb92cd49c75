/*
 * Offers the listed bank accounts as radio items and translates the chosen item back to the
 * account's own index through accounts_.
 */
#include "sales/ledger/TUIP3PaytrailVal.h"

#include <QVBoxLayout>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"

namespace tuip3paytrailval {

bool Listed(int account) {
    return !BankAccountText(int16_t(account)).empty() && !BankIban(int16_t(account)).empty();
}

}  // namespace tuip3paytrailval

TUIP3PaytrailVal::TUIP3PaytrailVal(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Valitse pankkitili");
    std::vector<std::string> items;
    for (int k = 0; k < kBankAccountCount; ++k) {
        if (!tuip3paytrailval::Listed(k)) continue;
        // Filled in step with items: if accounts 0 and 2 are listed, item 1 stands for account 2.
        accounts_.push_back(k);
        items.push_back(BankAccountText(int16_t(k)));
    }
    auto* layout = new QVBoxLayout(PanelForm);
    RGTili = new ui::TRadioGroup(PanelForm, "Valitse pankkitili, jolle Paytrail maksut kohdistetaan", items);
    layout->addWidget(RGTili);
    if (!items.empty()) RGTili->SetItemIndex(0);
}

int TUIP3PaytrailVal::AccountIndex() const {
    const int item = RGTili->ItemIndex();
    // Without a valid choice the first listed account is used.
    if (item < 0 || item >= static_cast<int>(accounts_.size())) return accounts_.empty() ? -1 : accounts_[0];
    return accounts_[static_cast<size_t>(item)];
}

bool TUIP3PaytrailVal::HasChoice() {
    // Starts at 1, so account 0 alone gives no choice.
    for (int k = 1; k < kBankAccountCount; ++k)
        if (tuip3paytrailval::Listed(k)) return true;
    return false;
}
