// The bank accounts: every key of the four accounts both ways, the IBAN kept
// without blanks and checked before it is stored, texts cut to their fields,
// and the details dialog driven through its fields.
#include <string>
#include <vector>

#include "GroupSettingsFixture.h"
#include "platform/ui/DialogRunner.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Pankkitieto.h"

namespace groupsettings {
namespace {

using ui::Button;

// Two fixtures divide the work: one passes the global BankAccounts array through SaveDbSettings(2)
// and LoadDbSettings(2) and looks at the raw rows, the other types into the details dialog and
// looks at the same array. Entered builds an account whose values depend on its index, and
// ExpectAccount compares two accounts field by field. Dialog steps are queued on a
// ScriptedDialogRunner before ShowModal, because that call returns only once the dialog has
// closed. The dialog changes memory alone; rows appear only with a save.
class BankAccountsStore : public GroupSettings {};
class BankDetailsDialog : public GroupDialog {};

const char* const kIbans[] = {"FI2112345600000785", "DE89370400440532013000", "GB29NWBK60161331926819",
                              "NL91ABNA0417164300"};

// Values differ between accounts, so swapped keys can't go unnoticed. Entered(1) gives Kept 2007,
// AccountNumber "123452-782" and the switch off; even indexes, accounts 1 and 3, have it on.
BankAccountSetting Entered(int i) {
    const std::string n = std::to_string(i + 1);
    BankAccountSetting a;
    a.Kept = 1000 * (i + 1) + 7;
    a.BankName = "Pankki " + n + " Öy";
    a.AccountNumber = "12345" + n + "-78" + n;
    a.Bic = "BIC" + n + "FIHH";
    a.Iban = kIbans[i];
    a.MaterialDir = "/pankki/" + n + "/äö";
    a.ReferencePaymentFile = "viite" + n + ".txt";
    a.PaymentId = "TUNNUS" + n;
    a.MakeInvoicePaymentData = i % 2 == 0;
    return a;
}

void ExpectAccount(const BankAccountSetting& got, const BankAccountSetting& want) {
    EXPECT_EQ(got.Kept, want.Kept);
    EXPECT_EQ(got.BankName, want.BankName);
    EXPECT_EQ(got.AccountNumber, want.AccountNumber);
    EXPECT_EQ(got.Bic, want.Bic);
    EXPECT_EQ(got.Iban, want.Iban);
    EXPECT_EQ(got.MaterialDir, want.MaterialDir);
    EXPECT_EQ(got.ReferencePaymentFile, want.ReferencePaymentFile);
    EXPECT_EQ(got.PaymentId, want.PaymentId);
    EXPECT_EQ(got.MakeInvoicePaymentData, want.MakeInvoicePaymentData);
}

TEST_F(BankAccountsStore, EveryKeyOfTheFourAccountsReadsBackAsEntered) {
    for (int i = 0; i < kBankAccountCount; ++i) BankAccounts[i] = Entered(i);
    ASSERT_EQ(SaveDbSettings(2), 0);
    // Literal keys are needed here, because a save and a load that agreed on a wrong key would
    // still round-trip. The directory, file and payment id keys step by three per account: 61 to
    // 63 for account 2, 67 to 69 for account 4.
    struct Key {
        int32_t key;
        std::string text;
    };
    // Account 2 (i = 1) and account 4 (i = 3), key by key.
    const std::vector<Key> texts = {
        {9, "Pankki 2 Öy"},   {13, "123452-782"}, {116, "BIC2FIHH"}, {117, kIbans[1]},
        {61, "/pankki/2/äö"}, {62, "viite2.txt"}, {63, "TUNNUS2"},   {11, "Pankki 4 Öy"},
        {15, "123454-784"},   {120, "BIC4FIHH"},  {121, kIbans[3]},  {67, "/pankki/4/äö"},
        {68, "viite4.txt"},   {69, "TUNNUS4"},
    };
    for (const Key& k : texts) EXPECT_EQ(StoredText(k.key), k.text) << "key " << k.key;
    EXPECT_EQ(StoredInt(127), 2007);
    EXPECT_EQ(StoredInt(129), 4007);
    // One bit per account, 1 << i: accounts 1 and 3 are on, which gives 5.
    EXPECT_EQ(StoredInt(130), 1 | 4);
    EXPECT_NE(StoredInt(131), 0);

    // Clears memory, or the comparison would pass on values left from before the save.
    ResetSettings();
    ASSERT_EQ(LoadDbSettings(2), 0);
    for (int i = 0; i < kBankAccountCount; ++i) {
        SCOPED_TRACE("account " + std::to_string(i + 1));
        ExpectAccount(BankAccounts[i], Entered(i));
    }
}

TEST_F(BankAccountsStore, StoredFormsLoadAsTheAccountsKeepThem) {
    struct Case {
        const char* what;
        int32_t key;
        std::string stored;
        std::string loaded;
        std::string BankAccountSetting::*item;
    };
    // The bank name limit counts characters: the Finnish text has 26, several of them two bytes in
    // UTF-8, and loses just its last letter to fit 25.
    const std::vector<Case> cases = {
        {"IBAN with blanks", 115, " FI21 1234 5600 0007 85 ", "FI2112345600000785",
         &BankAccountSetting::Iban},
        {"bank name cut to 25", 8, std::string(30, 'x'), std::string(25, 'x'), &BankAccountSetting::BankName},
        {"characters, not bytes", 8, "Säästöpankki Ääneseutu äöå", "Säästöpankki Ääneseutu äö",
         &BankAccountSetting::BankName},
        {"payment id cut to 11", 60, "123456789012345", "12345678901", &BankAccountSetting::PaymentId},
        {"file name cut to 20", 59, std::string(24, 'f'), std::string(20, 'f'),
         &BankAccountSetting::ReferencePaymentFile},
    };
    for (const Case& c : cases) {
        // Leaves the case's row as the only input, so nothing from an earlier case is loaded with
        // it.
        ClearTables();
        StoreText(c.key, c.stored);
        ASSERT_EQ(LoadDbSettings(2), 0);
        EXPECT_EQ(BankAccounts[0].*c.item, c.loaded) << c.what;
    }
    // Bits of key 130 beyond the four accounts belong to no switch.
    StoreInt(130, 2 | 8 | 16);
    // The stored 26 holds the bits of accounts 2 and 4 plus a stray 16. The next save rebuilds the
    // mask from the switches, which gives 10.
    ASSERT_EQ(LoadDbSettings(2), 0);
    EXPECT_FALSE(BankAccounts[0].MakeInvoicePaymentData);
    EXPECT_TRUE(BankAccounts[1].MakeInvoicePaymentData);
    EXPECT_TRUE(BankAccounts[3].MakeInvoicePaymentData);
    ASSERT_EQ(SaveDbSettings(2), 0);
    EXPECT_EQ(StoredInt(130), 2 | 8);
}

TEST_F(BankAccountsStore, AnIbanThatFailsItsCheckIsNotStored) {
    BankAccounts[0].Iban = kIbans[0];
    // Only the last digit differs from account 1's number, which breaks the mod 97 check. One
    // failing account stops the whole group: account 1's valid IBAN isn't written either.
    BankAccounts[2].Iban = "FI21 1234 5600 0007 86";
    EXPECT_EQ(SaveDbSettings(2), 1);
    EXPECT_EQ(StoredRows(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("IBAN"), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("virheellinen"), std::string::npos) << Messages()[0];
    // Lower case and blanks pass; the check reads the IBAN as written.
    BankAccounts[2].Iban = "fi49 5000 9420 0287 30";
    // Saving drops the blanks but keeps the case; upper-casing is done by the dialog's field.
    ASSERT_EQ(SaveDbSettings(2), 0);
    EXPECT_EQ(StoredText(119), "fi4950009420028730");
}

TEST(BankAccountNumber, TheFieldShowsTheSeparatorAndStoresWhatItShows) {
    struct Case {
        std::string stored;
        std::string shown;
        std::string storedAgain;
    };
    // The seventh character is the separator's place: a blank there becomes '-', and in "1234567"
    // the 7 gives way to it, leaving "123456-". Blanks after it are dropped. Fewer than six digits
    // are shown as they are but stored as an empty text.
    const std::vector<Case> cases = {
        {"123456-785", "123456-785", "123456-785"},
        {"123456 7890", "123456-7890", "123456-7890"},
        {"123456-  785 ", "123456-785", "123456-785"},
        {"123456", "123456", "123456"},
        {"1234567", "123456-", "123456-"},
        {"", "", ""},
        {"12345", "12345", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TUIA4Pankkitieto::AccountShown(c.stored), c.shown) << c.stored;
        EXPECT_EQ(TUIA4Pankkitieto::AccountStored(c.shown), c.storedAgain) << c.stored;
    }
}

TEST_F(BankDetailsDialog, FillsFromTheAccountAndStoresIntoItWithoutSaving) {
    BankAccounts[1] = Entered(1);
    BankAccounts[1].BankName = "  Pankki 2  ";
    ui::ScriptedDialogRunner runner;
    TUIA4Pankkitieto dialog(nullptr, 2);
    EXPECT_EQ(dialog.Caption(), "Pankkitiedot pankille 2");
    EXPECT_EQ(dialog.PageControl->tabText(0).toStdString(), "Pankkitiedot pankille 2");
    EXPECT_EQ(dialog.EditPankki->AsString(), "Pankki 2");
    EXPECT_EQ(dialog.EditTilino->AsString(), "123452-782");
    EXPECT_EQ(dialog.EditPankkihak->AsString(), "/pankki/2/äö");
    EXPECT_EQ(dialog.EditKTL->AsString(), "viite2.txt");
    EXPECT_EQ(dialog.EditMakstunnus->AsString(), "TUNNUS2");
    EXPECT_FALSE(dialog.CBLMP->Checked());
    // The company data dialog fills these.
    EXPECT_EQ(dialog.EditBIC->AsString(), "");
    EXPECT_EQ(dialog.EditIBAN->AsString(), "");
    EXPECT_EQ(dialog.ActiveControl(), dialog.EditBIC);
    runner.Then([&](ui::TForm&) {
        Retype(dialog.EditTilino, "12345");
        Retype(dialog.EditPankki, "Uusi Pankki");
        dialog.CBLMP->click();
        dialog.BtnOK->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_TRUE(dialog.Stored());
    // Five digits are too few for an account number, so an empty text is stored instead of
    // "12345".
    EXPECT_EQ(BankAccounts[1].AccountNumber, "");
    EXPECT_EQ(BankAccounts[1].BankName, "Uusi Pankki");
    EXPECT_TRUE(BankAccounts[1].MakeInvoicePaymentData);
    // The dialog's BIC field was empty, yet the account keeps its BIC: OK here doesn't write that
    // field into the account.
    EXPECT_EQ(BankAccounts[1].Bic, Entered(1).Bic);
    EXPECT_EQ(StoredRows(), 0);
}

TEST_F(BankDetailsDialog, ChangingOnlyTheSwitchAsksOnSuljeAndEiLeavesTheAccount) {
    BankAccounts[0] = Entered(0);
    ui::ScriptedDialogRunner runner;
    TUIA4Pankkitieto dialog(nullptr, 1);
    ui::RecordingPrompter& prompter = company_.Messages();
    runner.Then([&](ui::TForm&) {
        dialog.CBLMP->click();
        // Has to be queued before the click, which brings up the question at once.
        prompter.Answer(Button::No);
        dialog.BtnSulje->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_FALSE(dialog.Stored());
    // Entered(0) has the switch on; the click turned it off on screen only.
    ExpectAccount(BankAccounts[0], Entered(0));
}

TEST_F(BankDetailsDialog, AWrongIbanKeepsTheDialogOpen) {
    ui::ScriptedDialogRunner runner;
    TUIA4Pankkitieto dialog(nullptr, 3);
    ui::RecordingPrompter& prompter = company_.Messages();
    runner.Then([&](ui::TForm&) {
        Retype(dialog.EditIBAN, "fi21 1234 5600 0007 86");
        EXPECT_EQ(dialog.EditIBAN->AsString(), "FI21 1234 5600 0007 86");
        dialog.BtnOK->Click();
    });
    // Runs only because the refused OK left the dialog open, which PendingScripts() being 0
    // confirms below.
    runner.Then([&](ui::TForm&) {
        EXPECT_EQ(dialog.ActiveControl(), dialog.EditIBAN);
        prompter.Answer(Button::No);
        dialog.BtnSulje->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[0].find("virheellinen"), std::string::npos);
    EXPECT_FALSE(dialog.Stored());
}

}  // namespace
}  // namespace groupsettings
