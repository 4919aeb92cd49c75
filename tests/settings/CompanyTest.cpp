// The company data: every key both ways with texts cut to their fields, and
// the company data dialog driven through its fields, its bank details, its
// factoring account check and its refusals.
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "GroupSettingsFixture.h"
#include "platform/ui/DialogRunner.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Pankkitieto.h"
#include "settings/TUIA4Yritys.h"
#include "support/ScreenshotCompare.h"
#include "support/WindowDriving.h"

namespace groupsettings {
namespace {

using ui::Button;

// Takes the company data through the store and through a dialog that edits company, bank and
// operating settings together. CompanyTexts() ties a key to a global and a length, and the store
// tests loop over it. Dialog tests start from rows written in SetUp: constructing TUIA4Yritys
// loads them into globals and fields, and OK checks and saves them. Queued scripts run in order,
// the next one when a nested dialog opens or when the dialog is still open after the previous
// script. Text and integer rows are separate even under the same key number.
class CompanyStore : public GroupSettings {};
class CompanyDialog : public GroupDialog {};

struct CompanyText {
    int32_t key;
    // Points at the global that the store saves from and loads into, so a loop can set and check
    // it without naming it.
    std::string* setting;
    int length;
};
// Keys of text rows only. 129 to 131 also exist as integer keys with other contents, such as the
// change stamp under integer 131.
const std::vector<CompanyText>& CompanyTexts() {
    static const std::vector<CompanyText> texts = {
        {1, &CompanyStreetAddress, 30},  {2, &CompanyPostalAddress, 30},     {3, &CompanyPhone, 30},
        {4, &CompanyTelefax, 30},        {5, &CompanyBusinessId, 30},        {6, &CompanyVatNumber, 30},
        {7, &CompanyDomicile, 30},       {122, &CompanyOrgUnit, 30},         {16, &CompanyHomePage, 80},
        {17, &CompanyEmail, 80},         {129, &FactoringContractNumber, 6}, {130, &FinanceCompanyId, 2},
        {131, &FinanceApplicationId, 4}, {132, &FinanceContractId, 3},       {138, &EInvoiceAddress, 35},
        {139, &EInvoiceOperator, 35},    {150, &CompanyInvoicingName, 35},   {151, &CompanyName, 35},
    };
    return texts;
}

// A text of exactly n characters, with letters outside ASCII.
std::string TextOf(int32_t key, int n) {
    // The key in front tells most fields apart, and "Ö", two bytes in UTF-8, would expose a cut
    // made by bytes. TextOf(129, 6) is "ä129ÖÖ".
    std::string text = "ä" + std::to_string(key);
    while (static_cast<int>(QString::fromStdString(text).size()) < n) text += "Ö";
    // Needed where the key alone is too long: TextOf(130, 2) is "ä1". For one key a shorter text
    // is the start of a longer one, so TextOf(key, n) is also what cutting TextOf(key, n + 1) to n
    // must give.
    return QString::fromStdString(text).left(n).toStdString();
}

TEST_F(CompanyStore, EveryStoredFormReadsBackAsEntered) {
    struct Case {
        const char* what;
        // A negative value asks for empty texts, not for one character less.
        int extra;  // characters beyond the field
        int16_t factoringAccount;
    };
    const std::vector<Case> cases = {
        {"every field full", 0, 4},
        {"every field one too long", 1, 1},
        {"empty texts", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTables();
        for (const CompanyText& t : CompanyTexts())
            *t.setting = c.extra < 0 ? "" : TextOf(t.key, t.length + c.extra);
        FactoringBankAccount = c.factoringAccount;
        ASSERT_EQ(SaveDbSettings(8), 0);
        // Read before any load, so this shows that the cut already happens on saving.
        for (const CompanyText& t : CompanyTexts())
            EXPECT_EQ(StoredText(t.key), c.extra < 0 ? "" : TextOf(t.key, t.length)) << "key " << t.key;
        EXPECT_EQ(StoredInt(143), c.factoringAccount);
        EXPECT_NE(StoredInt(131), 0);
        // Empties the globals, so what is found after the load can only come from the tables.
        ResetSettings();
        ASSERT_EQ(LoadDbSettings(8), 0);
        for (const CompanyText& t : CompanyTexts())
            EXPECT_EQ(*t.setting, c.extra < 0 ? "" : TextOf(t.key, t.length)) << "key " << t.key;
        EXPECT_EQ(FactoringBankAccount, c.factoringAccount);
    }
}

TEST_F(CompanyStore, OverLongStoredTextsLoadCutToTheirFields) {
    // Written without SaveDbSettings, which leaves the cutting to the load; 120 characters exceed
    // even the widest field, 80.
    for (const CompanyText& t : CompanyTexts()) StoreText(t.key, TextOf(t.key, 120));
    ASSERT_EQ(LoadDbSettings(8), 0);
    for (const CompanyText& t : CompanyTexts())
        EXPECT_EQ(*t.setting, TextOf(t.key, t.length)) << "key " << t.key;
}

// Rows written by another workstation, with its change stamp: the next rights
// check loads every group again.
TEST_F(CompanyStore, AnotherWorkstationsSaveOfAnyGroupIsLoadedAtTheNextCheck) {
    // Takes in the current stamp first, so that the check below sees a difference only through the
    // row written for it.
    ASSERT_EQ(LoadAllDbSettings(), 0);
    StoreText(1, "Muualla 1");
    StoreInt(118, 1);
    StoreText(9, "Toinen pankki");
    // The sales ledger series sits in the low digits of a combined number: 12034 yields 34.
    StoreInt(115, 12034);
    // The percentage is kept in hundredths: 2400 loads as 24.
    StoreInt(35, 2400);
    // The rows above are picked up only because the stored stamp now differs from the copy in
    // memory; one more is enough.
    StoreInt(131, SettingsChangeStampCopy() + 1);
    ReloadDbSettingsIfChanged();
    EXPECT_EQ(CompanyStreetAddress, "Muualla 1");
    EXPECT_TRUE(MandatorySalesSeller);
    EXPECT_EQ(BankAccounts[1].BankName, "Toinen pankki");
    EXPECT_EQ(VoucherSeriesSalesLedger, 34);
    EXPECT_EQ(CompanyVatPercent, 24);
    // The copy has to follow the stored stamp, or the next check would load the groups again.
    EXPECT_EQ(SettingsChangeStampCopy(), StoredInt(131));
}

class CompanyDialogWithData : public CompanyDialog {
  protected:
    // The base set-up runs before the rows are stored. Only rows are written, no globals; a dialog
    // reads them when it is constructed.
    void SetUp() override {
        CompanyDialog::SetUp();
        StoreText(1, "Tehtaankatu 1");
        StoreText(2, "00140 HELSINKI");
        StoreText(5, "1234567-1");
        StoreText(16, "www.esimerkki.fi");
        StoreText(132, "123");
        StoreText(138, "003712345678");
        StoreText(8, "Nordea");
        StoreText(114, "NDEAFIHH");
        // Stored with blanks on purpose: the load has to remove them.
        StoreText(115, "FI21 1234 5600 0007 85");
        // Two values share this number, factoring company number * 1000 + row collection mode:
        // 5002 means 5 and 2.
        StoreInt(52, 5002);
        // Factoring uses bank account 1, the only one that gets any data here; accounts 2 to 4
        // stay empty.
        StoreInt(143, 1);
        StoreText(150, "Esimerkki Oy");
        StoreText(151, "Esimerkki");
    }
};

TEST_F(CompanyDialogWithData, FillsEveryPageFromTheThreeGroups) {
    ui::ScriptedDialogRunner runner;
    TUIA4Yritys dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Yritystiedot");
    ASSERT_EQ(dialog.PageControl->PageCount(), 4);
    const char* const pages[] = {"Yritystiedot", "Internet", "Factoring", "Verkkolasku"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.PageControl->tabText(i).toStdString(), pages[i]);
    EXPECT_EQ(dialog.EditLaskunimi->AsString(), "Esimerkki Oy");
    EXPECT_EQ(dialog.EditYritysnimi->AsString(), "Esimerkki");
    EXPECT_FALSE(dialog.EditLaskunimi->isReadOnly()) << "level 0 names the company";
    EXPECT_EQ(dialog.EditLahiosoite->AsString(), "Tehtaankatu 1");
    EXPECT_EQ(dialog.EditPostiosoite->AsString(), "00140 HELSINKI");
    EXPECT_EQ(dialog.EditLytunnus->AsString(), "1234567-1");
    EXPECT_EQ(dialog.EditWWW->AsString(), "www.esimerkki.fi");
    EXPECT_EQ(dialog.EditRahsopimustunnus->AsString(), "123");
    EXPECT_EQ(dialog.EditVerkkolaskutunnus->AsString(), "003712345678");
    EXPECT_EQ(dialog.EditBIC1->AsString(), "NDEAFIHH");
    // Kept without blanks, shown in groups of four.
    EXPECT_EQ(BankAccounts[0].Iban, "FI2112345600000785");
    EXPECT_EQ(dialog.EditIBAN1->AsString(), "FI21 1234 5600 0007 85");
    EXPECT_EQ(dialog.NumRahyhtio->AsInteger(), 5);
    EXPECT_EQ(dialog.RGPankkitili->ItemIndex(), 1);
    EXPECT_EQ(dialog.RGPankkitili->Item(0), "Ei factoring pankkitiliä");
    // Item n describes account n by IBAN and bank name, which leaves item 0 for "none"; an account
    // without data gives an empty text.
    EXPECT_EQ(dialog.RGPankkitili->Item(1), "FI2112345600000785 Nordea");
    EXPECT_EQ(dialog.RGPankkitili->Item(2), "");
    EXPECT_EQ(dialog.SBPankki3->toolTip().toStdString(), "Pankin 3 tiedot");
    EXPECT_EQ(dialog.MenuF5->Caption(), "&Muokkaa pankkitietoa");
    EXPECT_EQ(dialog.ActiveControl(), dialog.EditLahiosoite);
    EXPECT_EQ(dialog.HelpTopic(), 1020);

    runner.Then([&](ui::TForm&) {
        // Fixes the focus first, since the focused field looks different in the compared picture.
        Focus(dialog, dialog.EditLahiosoite);
        EXPECT_TRUE(testsupport::MatchesReferenceScreenshot(
            testsupport::SaveScreenshot(dialog, "company-data-dialog.png")));
        dialog.BtnSulje->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CompanyDialogWithData, TaltioiSavesTheBankCompanyAndOperatingGroups) {
    ui::ScriptedDialogRunner runner;
    TUIA4Yritys dialog(nullptr);
    runner.Then([&](ui::TForm&) {
        Retype(dialog.EditLahiosoite, "Uusikatu 22 A");
        Retype(dialog.EditEmail, "myynti@esimerkki.fi");
        // The blanks around the BIC and inside the IBAN must be gone from the stored rows, and the
        // IBAN must be in upper case.
        Retype(dialog.EditBIC2, " DEUTDEFF ");
        Retype(dialog.EditIBAN2, "de89 3704 0044 0532 0130 00");
        // The highest number the field accepts; 32768 is refused in a later test.
        Retype(dialog.NumRahyhtio, "32767");
        Retype(dialog.EditVerkkolaskuoper, "OKOYFIHH");
        dialog.RGPankkitili->SetItemIndex(0);
        dialog.BtnOK->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(StoredText(1), "Uusikatu 22 A");
    EXPECT_EQ(StoredText(2), "00140 HELSINKI");
    EXPECT_EQ(StoredText(17), "myynti@esimerkki.fi");
    EXPECT_EQ(StoredText(139), "OKOYFIHH");
    EXPECT_EQ(StoredText(116), "DEUTDEFF");
    EXPECT_EQ(StoredText(117), "DE89370400440532013000");
    // Account 1 was not retyped, so saving the group has to write back what was loaded.
    EXPECT_EQ(StoredText(115), "FI2112345600000785");
    EXPECT_EQ(StoredText(8), "Nordea");
    // 32767 * 1000 + 2: the row collection mode isn't edited here and must survive in the shared
    // row.
    EXPECT_EQ(StoredInt(52), 32767002);
    EXPECT_EQ(StoredInt(143), 0);

    // Without the reset the reopened dialog could show values left in memory.
    ResetSettings();
    TUIA4Yritys reopened(nullptr);
    EXPECT_EQ(reopened.EditIBAN2->AsString(), "DE89 3704 0044 0532 0130 00");
    EXPECT_EQ(reopened.NumRahyhtio->AsInteger(), 32767);
    EXPECT_EQ(RowCollectionMode, 2);
}

TEST_F(CompanyDialogWithData, TheHighestLevelRenamesTheCompanyOthersOnlySeeTheNames) {
    {
        ui::ScriptedDialogRunner runner;
        TUIA4Yritys dialog(nullptr, 0);
        runner.Then([&](ui::TForm&) {
            Retype(dialog.EditLaskunimi, "Esimerkki Kauppa Oy");
            Retype(dialog.EditYritysnimi, "Esimerkki Kauppa");
            dialog.BtnOK->Click();
        });
        EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
        EXPECT_TRUE(Messages().empty());
    }
    EXPECT_EQ(StoredText(150), "Esimerkki Kauppa Oy");
    EXPECT_EQ(StoredText(151), "Esimerkki Kauppa");
    ResetSettings();
    ASSERT_EQ(LoadDbSettings(8), 0);
    EXPECT_EQ(CompanyInvoicingName, "Esimerkki Kauppa Oy");
    EXPECT_EQ(CompanyName, "Esimerkki Kauppa");

    // These dialogs are never shown: construction alone fills the names and makes them read-only.
    for (int16_t level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        TUIA4Yritys dialog(nullptr, level);
        EXPECT_EQ(dialog.EditLaskunimi->AsString(), "Esimerkki Kauppa Oy");
        EXPECT_TRUE(dialog.EditLaskunimi->isReadOnly());
        EXPECT_TRUE(dialog.EditYritysnimi->isReadOnly());
    }
}

TEST_F(CompanyDialogWithData, RefusesABusinessIdWithAWrongCheckDigit) {
    ui::ScriptedDialogRunner runner;
    TUIA4Yritys dialog(nullptr);
    runner.Then([&](ui::TForm&) {
        // The check digit weights 1234567 with 7, 9, 10, 5, 8, 4 and 2. The sum 153 leaves 10
        // modulo 11, and 11 - 10 = 1, so -1 is valid and -2 is not.
        Retype(dialog.EditLytunnus, "1234567-2");
        dialog.BtnOK->Click();
    });
    runner.Then([&](ui::TForm&) {
        EXPECT_EQ(dialog.PageControl->ActivePage(), dialog.TabSivu1);
        EXPECT_EQ(dialog.ActiveControl(), dialog.EditLytunnus);
        // Here the weighted sum is 126, which leaves 5 modulo 11, and 11 - 5 = 6 matches.
        Retype(dialog.EditLytunnus, "2206640-6");
        dialog.BtnOK->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Y-tunnus \"1234567-2\" on virheellinen.");
    EXPECT_EQ(StoredText(5), "2206640-6");
}

TEST_F(CompanyDialogWithData, RefusesAWrongIbanAndAFactoringNumberBeyond16Bits) {
    ui::ScriptedDialogRunner runner;
    TUIA4Yritys dialog(nullptr);
    ui::RecordingPrompter& prompter = company_.Messages();
    runner.Then([&](ui::TForm&) {
        // The last digit is 1 instead of 0, which breaks the mod 97 check.
        Retype(dialog.EditIBAN3, "FI49 5000 9420 0287 31");
        dialog.BtnOK->Click();
    });
    runner.Then([&](ui::TForm&) {
        EXPECT_EQ(dialog.PageControl->ActivePage(), dialog.TabSivu1);
        EXPECT_EQ(dialog.ActiveControl(), dialog.EditIBAN3);
        Retype(dialog.EditIBAN3, "FI49 5000 9420 0287 30");
        // One above the largest signed 16-bit value. The corrected IBAN passes now, so the refusal
        // comes from the number and the dialog turns to the factoring page.
        Retype(dialog.NumRahyhtio, "32768");
        dialog.BtnOK->Click();
    });
    runner.Then([&](ui::TForm&) {
        EXPECT_EQ(dialog.PageControl->ActivePage(), dialog.TabFactoring);
        EXPECT_EQ(dialog.ActiveControl(), dialog.NumRahyhtio);
        // Cancel answers the save question by staying in the dialog, which is why another script
        // follows with No.
        prompter.Answer(Button::Cancel);
        dialog.BtnSulje->Click();
    });
    runner.Then([&](ui::TForm&) {
        prompter.Answer(Button::No);
        dialog.BtnSulje->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    ASSERT_EQ(Messages().size(), 4u);
    EXPECT_NE(Messages()[0].find("IBAN-tilinumero"), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[1].find("\"Rahoitusyhtiönumero\""), std::string::npos) << Messages()[1];
    EXPECT_NE(Messages()[1].find("0 ... 32767"), std::string::npos) << Messages()[1];
    EXPECT_EQ(Messages()[2], "Muutokset taltioimatta, taltioidaanko ?");
    EXPECT_EQ(Messages()[3], "Muutokset taltioimatta, taltioidaanko ?");
    // Nothing was written and memory kept the loaded values.
    EXPECT_EQ(StoredText(119), "");
    EXPECT_EQ(StoredInt(52), 5002);
    EXPECT_EQ(FactoringCompanyNumber, 5);
    // A valid IBAN was in the field by then, but a refused save hands nothing over to memory.
    EXPECT_EQ(BankAccounts[2].Iban, "");
}

// A choice stands if there is contract data, a contract id or a company number other than 0, and
// the chosen account has data. Missing contract data is reported first: account 3 is empty in both
// of the first two cases, yet only the second complains about the account. A refused choice falls
// back to item 0.
TEST_F(CompanyDialogWithData, TheFactoringAccountNeedsContractAndAccountData) {
    struct Case {
        const char* what;
        const char* contract;
        const char* companyNumber;
        int chosen;
        std::string message;
        int after;
    };
    const std::vector<Case> cases = {
        {"no contract data", "", "0", 3, "Sopimustiedot puuttuvat", 0},
        {"contract id, empty account", "123", "0", 3, "Pankkitilitiedot puuttuvat", 0},
        {"company number, empty account", "", "7", 2, "Pankkitilitiedot puuttuvat", 0},
        {"contract and account", "123", "0", 1, "", 1},
        {"none chosen", "", "0", 0, "", 0},
    };
    for (const Case& c : cases) {
        // Messages left from the previous pass would shift the counts and indexes checked below.
        company_.Messages().Reset();
        ui::ScriptedDialogRunner runner;
        TUIA4Yritys dialog(nullptr);
        runner.Then([&](ui::TForm&) {
            dialog.PageControl->SetActivePage(dialog.TabFactoring);
            Retype(dialog.EditRahsopimustunnus, c.contract);
            // SetUp stored 5, so typing 0 or 7 is a change and closing asks in each of the cases.
            Retype(dialog.NumRahyhtio, c.companyNumber);
            // Relies on the radio buttons being children in item order: position 0 is "none",
            // position n is account n.
            auto* button = dialog.RGPankkitili->findChildren<QRadioButton*>().at(c.chosen);
            Focus(dialog, button);
            button->click();
            // Leaving the group checks the choice.
            dialog.EditSopimusno->setFocus();
            // Gives the check that follows the loss of focus time to run before the index is read.
            QCoreApplication::processEvents();
            EXPECT_EQ(dialog.RGPankkitili->ItemIndex(), c.after) << c.what;
            // Answers the save question. No discards the edits, so the next pass starts from the
            // stored rows again.
            company_.Messages().Answer(Button::No);
            dialog.BtnSulje->Click();
        });
        dialog.ShowModal();
        ASSERT_GE(Messages().size(), 1u) << c.what;
        if (c.message.empty()) {
            EXPECT_EQ(Messages().size(), 1u) << c.what;
        } else {
            EXPECT_EQ(Messages()[0], c.message) << c.what;
            EXPECT_EQ(company_.Messages().Messages()[0].Caption, "Virhe");
            EXPECT_EQ(company_.Messages().Messages()[0].Icon, ui::MessageIcon::Error);
        }
    }
}

TEST_F(CompanyDialogWithData, F5OnABicFieldOpensThatAccountsDetails) {
    ui::ScriptedDialogRunner runner;
    TUIA4Yritys dialog(nullptr);
    runner.Then([&](ui::TForm&) {
        Focus(dialog, dialog.EditIBAN2);
        QTest::keyClick(dialog.EditIBAN2, Qt::Key_F5);
        // The one dialog shown is the company dialog itself: F5 on an IBAN field opens nothing.
        EXPECT_EQ(runner.Shown().size(), 1u);
        Focus(dialog, dialog.EditBIC2);
        // Returns only after the second script has closed the details, so the close below acts on
        // the company dialog.
        QTest::keyClick(dialog.EditBIC2, Qt::Key_F5);
        dialog.BtnSulje->Click();
    });
    runner.Then([&](ui::TForm& details) { static_cast<TUIA4Pankkitieto&>(details).BtnSulje->Click(); });
    dialog.ShowModal();
    ASSERT_EQ(runner.Shown().size(), 2u);
    EXPECT_EQ(runner.Shown()[1], "Pankkitiedot pankille 2");
}

TEST_F(CompanyDialogWithData, BankDetailsComeBackIntoTheDialogAndAreSavedWithIt) {
    ui::ScriptedDialogRunner runner;
    TUIA4Yritys dialog(nullptr);
    ui::RecordingPrompter& prompter = company_.Messages();
    runner.Then([&](ui::TForm&) {
        // Opens the details modally; the second script runs to its end inside this call, so the
        // expectations after it see the result.
        dialog.SBPankki1->Click();
        EXPECT_EQ(dialog.EditBIC1->AsString(), "NDEAFIFF");
        // Typed without blanks in the details, shown here in groups of four.
        EXPECT_EQ(dialog.EditIBAN1->AsString(), "FI49 5000 9420 0287 30");
        EXPECT_EQ(dialog.ActiveControl(), dialog.EditBIC1);
        // Closing with the details stored asks, as they are not saved yet.
        prompter.Answer(Button::Yes);
        dialog.BtnSulje->Click();
    });
    runner.Then([&](ui::TForm& form) {
        auto& details = static_cast<TUIA4Pankkitieto&>(form);
        EXPECT_EQ(details.Account(), 1);
        // BIC and IBAN are handed over by the company dialog; the details dialog leaves both empty
        // when it fills itself from the account.
        EXPECT_EQ(details.EditBIC->AsString(), "NDEAFIHH");
        EXPECT_EQ(details.EditIBAN->AsString(), "FI21 1234 5600 0007 85");
        EXPECT_EQ(details.EditPankki->AsString(), "Nordea");
        Retype(details.EditBIC, "NDEAFIFF");
        Retype(details.EditIBAN, "FI4950009420028730");
        Retype(details.EditPankki, "Nordea Pankki");
        Retype(details.EditTilino, "123456-785");
        details.BtnOK->Click();
    });
    dialog.ShowModal();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(StoredText(114), "NDEAFIFF");
    EXPECT_EQ(StoredText(115), "FI4950009420028730");
    EXPECT_EQ(StoredText(8), "Nordea Pankki");
    EXPECT_EQ(StoredText(12), "123456-785");
}

TEST_F(CompanyDialogWithData, DetailsClosedWithEiLeaveTheDialogAndTheAccount) {
    ui::ScriptedDialogRunner runner;
    TUIA4Yritys dialog(nullptr);
    ui::RecordingPrompter& prompter = company_.Messages();
    runner.Then([&](ui::TForm&) {
        dialog.SBPankki1->Click();
        EXPECT_EQ(dialog.EditBIC1->AsString(), "NDEAFIHH");
        EXPECT_EQ(BankAccounts[0].BankName, "Nordea");
        prompter.Answer(Button::No);
        dialog.BtnSulje->Click();
    });
    runner.Then([&](ui::TForm& form) {
        auto& details = static_cast<TUIA4Pankkitieto&>(form);
        Retype(details.EditBIC, "XXXXFIHH");
        Retype(details.EditPankki, "Muu");
        prompter.Answer(Button::No);
        details.BtnSulje->Click();
    });
    dialog.ShowModal();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // One question comes from the details, the other from closing the company dialog.
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(StoredText(114), "NDEAFIHH");
}

TEST_F(CompanyDialogWithData, LevelTwoSeesEverythingDisabledAndClosingAsksNothing) {
    ui::ScriptedDialogRunner runner;
    TUIA4Yritys dialog(nullptr, 2);
    // A sample of controls from the four pages, with one of the bank detail buttons among them.
    for (QWidget* control : std::initializer_list<QWidget*>{
             dialog.EditLahiosoite, dialog.EditOrgyks, dialog.EditBIC4, dialog.EditIBAN1, dialog.SBPankki2,
             dialog.EditWWW, dialog.NumRahyhtio, dialog.RGPankkitili, dialog.EditVerkkolaskuoper})
        EXPECT_FALSE(control->isEnabled());
    // The focus has to start on a control that is still enabled, here the close button.
    EXPECT_EQ(dialog.ActiveControl(), dialog.BtnSulje);
    runner.Then([&](ui::TForm&) { dialog.BtnSulje->Click(); });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace groupsettings
