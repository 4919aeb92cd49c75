/*
 * Edits one element of the global BankAccounts, chosen by the account number given to the
 * constructor. SettingsToControls and ControlsToSettings copy between that element and the fields,
 * and the account number passes through AccountShown on the way out and AccountStored on the way
 * back. IsValid checks the IBAN alone.
 */
#include "settings/TUIA4Pankkitieto.h"

#include <QFormLayout>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "common/Dt3ibanbic.h"

namespace {

constexpr size_t kAccountHeadLength = 6;
// Six digits, the separator, up to nine digits.
constexpr const char* kAccountMask = "999999-999999999";
// Up to 34 characters in groups of four, in capitals.
constexpr int kBankIbanLength = 42;

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // Text of blanks only must return here, as substr would throw on a start position of npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

TUIA4Pankkitieto::TUIA4Pankkitieto(ui::TForm* owner, int account)
    : TKVL4Editconf(owner, 1, "Pankkitiedot pankille " + std::to_string(account)), account_(account) {
    auto* form = new QFormLayout(TabSivu1);
    auto addField = [&](const char* caption, int length) {
        auto* field = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerEdit);
        field->SetMaxLength(length);
        form->addRow(new ui::TLabel(TabSivu1, caption), field);
        return field;
    };
    EditPankki = addField("Pankki", 25);
    EditTilino = addField("Tili", 16);
    EditTilino->SetPictureMask(kAccountMask);
    EditBIC = addField("BIC", 11);
    EditIBAN = addField("IBAN", kBankIbanLength);
    EditIBAN->SetPictureMask("!");
    EditPankkihak = addField("Pankkiaineiston hakemisto", 80);
    EditKTL = addField("Viitemaksutiedoston nimi", 20);
    EditMakstunnus = addField("Maksatustunnus", 11);
    CBLMP = new ui::TCheckBox(TabSivu1, "Muod. laskunmaksutied.");
    form->addRow(CBLMP);
    resize(520, 340);
    FocusFirstField();
    SettingsToControls();
}

// The character after the first six is taken as the separator and replaced by a dash, and the rest
// loses its outer blanks: "123456 789" is shown as "123456-789". Six characters or fewer are
// returned unchanged.
std::string TUIA4Pankkitieto::AccountShown(const std::string& stored) {
    if (stored.size() <= kAccountHeadLength) return stored;
    const std::string rest =
        stored.size() > kAccountHeadLength + 1 ? stored.substr(kAccountHeadLength + 1) : "";
    return stored.substr(0, kAccountHeadLength) + "-" + Trimmed(rest);
}

std::string TUIA4Pankkitieto::AccountStored(const std::string& entered) {
    const std::string text = Trimmed(entered);
    // Fewer than six characters cannot fill the head of the number, so "12345" is stored as empty.
    // Longer entries keep their dash.
    return text.size() < kAccountHeadLength ? std::string() : text;
}

void TUIA4Pankkitieto::SettingsToControls() {
    // Accounts count from 1 and the array from 0; account_ must name an existing element, as the
    // index is not checked here.
    const BankAccountSetting& bank = BankAccounts[account_ - 1];
    EditPankki->SetAsString(Trimmed(bank.BankName));
    EditTilino->SetAsString(AccountShown(bank.AccountNumber));
    EditPankkihak->SetAsString(bank.MaterialDir);
    EditKTL->SetAsString(bank.ReferencePaymentFile);
    EditMakstunnus->SetAsString(bank.PaymentId);
    CBLMP->SetChecked(bank.MakeInvoicePaymentData);
    // The box is compared with this remembered value in IsChanged, while the entry fields are
    // asked for their edit marks.
    paymentDataShown_ = bank.MakeInvoicePaymentData;
}

void TUIA4Pankkitieto::ControlsToSettings() {
    BankAccountSetting& bank = BankAccounts[account_ - 1];
    bank.BankName = EditPankki->AsString();
    bank.AccountNumber = AccountStored(EditTilino->AsString());
    bank.MaterialDir = EditPankkihak->AsString();
    bank.ReferencePaymentFile = EditKTL->AsString();
    bank.PaymentId = EditMakstunnus->AsString();
    bank.MakeInvoicePaymentData = CBLMP->Checked();
    stored_ = true;
}

bool TUIA4Pankkitieto::IsChanged() {
    if (changed_ != 0 || CBLMP->Checked() != paymentDataShown_) return true;
    for (ui::TEntryField* field :
         {EditPankki, EditTilino, EditBIC, EditIBAN, EditPankkihak, EditKTL, EditMakstunnus})
        if (field->Modified()) return true;
    return false;
}

int TUIA4Pankkitieto::IsValid() {
    // The entry may be typed in groups, so its blanks are removed before the check.
    const std::string iban = RemoveBlanks(EditIBAN->AsString());
    // An empty IBAN is accepted. An empty result from CheckIban means refusal, and the focus goes
    // to the field to be corrected.
    if (!iban.empty() && CheckIban(iban).empty()) {
        SetActiveControl(EditIBAN);
        return 0;
    }
    return 1;
}

void TUIA4Pankkitieto::FocusFirstField() {
    SetActiveControl(EditBIC);
}
