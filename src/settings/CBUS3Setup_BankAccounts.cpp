/*
 * Moves the bank accounts between the BankAccounts array and rows whose keys are computed from the
 * account index. Most fields have a row per account, but the payment data switches of all accounts
 * share one integer as bits. Both directions pass the texts through CutTexts, so memory and rows
 * follow the same length limits. A save checks the IBANs before it enters SaveGroup, so a refusal
 * writes nothing.
 */
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "common/Dt3ibanbic.h"
#include "data/CDAO3Setup.h"
#include "settings/CBUS3Setup.h"
#include "settings/SetupGroupHelpers.h"

using setupgroup::CutToLength;

namespace {

// Keys of account i (0..3).
int32_t KeptKey(int i) {
    // Integer keys 126 to 129. A fifth account would land on 130, the key of the shared payment
    // data switches.
    return 126 + i;
}
int32_t BankNameKey(int i) {
    // Keys 8 to 11, directly followed by the account numbers in 12 to 15, so this block has no
    // room for a fifth account.
    return 8 + i;
}
int32_t AccountNumberKey(int i) {
    return 12 + i;
}
int32_t BicKey(int i) {
    // BIC and IBAN alternate: account 0 has 114 and 115, account 3 has 120 and 121.
    return 114 + 2 * i;
}
int32_t IbanKey(int i) {
    return 115 + 2 * i;
}
int32_t MaterialDirKey(int i) {
    // Three texts per account lie side by side: 58, 59 and 60 for account 0, and 67, 68 and 69 for
    // account 3.
    return 58 + 3 * i;
}
int32_t ReferenceFileKey(int i) {
    return 59 + 3 * i;
}
int32_t PaymentIdKey(int i) {
    return 60 + 3 * i;
}
constexpr int32_t kPaymentDataSwitchesKey = 130;

// The longest entry of each text, so that no printed line or file field overflows.
constexpr int kBankNameLength = 25;
constexpr int kAccountNumberLength = 16;
constexpr int kBicLength = 13;
constexpr int kIbanLength = 34;
constexpr int kMaterialDirLength = 80;
constexpr int kReferenceFileLength = 20;
constexpr int kPaymentIdLength = 11;

// The account's texts as they are kept: cut to their fields, the IBAN without blanks.
void CutTexts(BankAccountSetting& account) {
    account.BankName = CutToLength(account.BankName, kBankNameLength);
    account.AccountNumber = CutToLength(account.AccountNumber, kAccountNumberLength);
    account.Bic = CutToLength(account.Bic, kBicLength);
    // Blanks go first. A 34-character IBAN written in groups of four takes 42 characters, and
    // cutting that first would lose its end.
    account.Iban = CutToLength(RemoveBlanks(account.Iban), kIbanLength);
    account.MaterialDir = CutToLength(account.MaterialDir, kMaterialDirLength);
    account.ReferencePaymentFile = CutToLength(account.ReferencePaymentFile, kReferenceFileLength);
    account.PaymentId = CutToLength(account.PaymentId, kPaymentIdLength);
}

}  // namespace

void CBUS3Setup::LoadBankAccounts() {
    dao_->Open();
    for (int i = 0; i < kBankAccountCount; ++i) {
        BankAccountSetting& account = BankAccounts[i];
        account.Kept = dao_->GetInt(KeptKey(i));
        account.BankName = dao_->GetString(BankNameKey(i));
        account.AccountNumber = dao_->GetString(AccountNumberKey(i));
        account.Bic = dao_->GetString(BicKey(i));
        account.Iban = dao_->GetString(IbanKey(i));
        account.MaterialDir = dao_->GetString(MaterialDirKey(i));
        account.ReferencePaymentFile = dao_->GetString(ReferenceFileKey(i));
        account.PaymentId = dao_->GetString(PaymentIdKey(i));
        CutTexts(account);
    }
    // Bit i belongs to account i, so 5 (1 + 4) turns the switch on for accounts 0 and 2.
    const int32_t switches = dao_->GetInt(kPaymentDataSwitchesKey);
    for (int i = 0; i < kBankAccountCount; ++i)
        BankAccounts[i].MakeInvoicePaymentData = (switches & (1 << i)) != 0;
}

int CBUS3Setup::SaveBankAccounts() {
    int32_t switches = 0;
    for (int i = 0; i < kBankAccountCount; ++i) {
        BankAccountSetting& account = BankAccounts[i];
        // Cut before the check, so that the IBAN tested is the one stored. An empty IBAN is
        // accepted, as an account may be unused. After a refusal the accounts handled so far stay
        // trimmed in memory.
        CutTexts(account);
        // Documents, bank barcodes and payment files trust the stored IBAN.
        if (!account.Iban.empty() && CheckIban(account.Iban).empty()) return 1;
        if (account.MakeInvoicePaymentData) switches |= 1 << i;
    }
    return SaveGroup([&](CDAO3Setup& dao) {
        setupgroup::Writes writes(dao);
        for (int i = 0; i < kBankAccountCount; ++i) {
            const BankAccountSetting& account = BankAccounts[i];
            writes.Int(KeptKey(i), account.Kept)
                .Text(BankNameKey(i), account.BankName)
                .Text(AccountNumberKey(i), account.AccountNumber)
                .Text(BicKey(i), account.Bic)
                .Text(IbanKey(i), account.Iban)
                .Text(MaterialDirKey(i), account.MaterialDir)
                .Text(ReferenceFileKey(i), account.ReferencePaymentFile)
                .Text(PaymentIdKey(i), account.PaymentId);
        }
        return writes.Int(kPaymentDataSwitchesKey, switches)
            .Then([&] { return WriteChangeStamp(); })
            .Result();
    });
}
