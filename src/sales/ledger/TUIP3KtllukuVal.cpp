/*
 * Builds one check box per company bank account, ticked and enabled only where the account can be
 * read, and returns the ticks by account position.
 */
#include "sales/ledger/TUIP3KtllukuVal.h"

#include <QVBoxLayout>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"

TUIP3KtllukuVal::TUIP3KtllukuVal(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Valitse pankkitilit");
    auto* layout = new QVBoxLayout(PanelForm);
    GBTilit = new ui::TGroupBox(PanelForm, "Valitse pankkitilit joilta KTL-tiedosto luetaan");
    layout->addWidget(GBTilit);
    auto* boxes = new QVBoxLayout(GBTilit);
    // Lets the loop fill the four named members by index. Ticked reads all four, so
    // kBankAccountCount has to be four.
    ui::TCheckBox** fields[] = {&CBTili1, &CBTili2, &CBTili3, &CBTili4};
    for (int k = 0; k < kBankAccountCount; ++k) {
        const std::string text = BankAccountText(int16_t(k));
        const bool usable = !text.empty() && !BankAccounts[k].ReferencePaymentFile.empty();
        // An unusable account keeps its place under its number, so index 2 reads "Tili 3".
        auto* box = new ui::TCheckBox(GBTilit, usable ? text : "Tili " + std::to_string(k + 1));
        box->setEnabled(usable);
        box->setChecked(usable);
        boxes->addWidget(box);
        *fields[k] = box;
    }
}

std::array<bool, 4> TUIP3KtllukuVal::Ticked() const {
    return {CBTili1->isChecked() && CBTili1->isEnabled(), CBTili2->isChecked() && CBTili2->isEnabled(),
            CBTili3->isChecked() && CBTili3->isEnabled(), CBTili4->isChecked() && CBTili4->isEnabled()};
}
