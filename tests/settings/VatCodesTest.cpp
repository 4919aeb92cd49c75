// The VAT codes: percentages typed in the editor stored as hundredths and read back
// exactly, the program-wide rate table loaded from the active rows with codes outside
// its ten entries refused, and the two accounts chosen through the account lookup.
#include <memory>

#include "SettingsWindowSupport.h"
#include "data/DO3Alvkoodi.h"
#include "data/TO4Alvkoodi.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowMessages.h"
#include "settings/TUIL4Alvkoodi.h"

namespace settingstest {
namespace {

// Adds two accounts, id 1 with number 3000 and id 2 with number 4000. VatRateTable is shared by
// the whole program, so it is cleared before and after each test to keep rates from leaking into
// the next one.
class VatCodes : public CodeTableDatabase {
  protected:
    void SetUp() override {
        CodeTableDatabase::SetUp();
        VatRateTable = {};
        company_.Exec("INSERT INTO KPTILI VALUES (1, 0, 3000, 0, 'Myynti', 0, 0, 0)");
        company_.Exec("INSERT INTO KPTILI VALUES (2, 0, 4000, 0, 'Ostot', 0, 0, 0)");
    }
    void TearDown() override {
        VatRateTable = {};
        CodeTableDatabase::TearDown();
    }
    std::unique_ptr<TUIL4Alvkoodi> OpenList() {
        std::unique_ptr<TUIL4Alvkoodi> list(ui::CreateForm<TUIL4Alvkoodi>(nullptr, uint8_t(0)));
        list->ApplySortOrder();
        Activate(*list);
        return list;
    }
    // Runs the program's own load, which fills VatRateTable from the ALVKOODI rows. It returns 0
    // on success and 1 when the table cannot be read.
    int Load() {
        TO4Alvkoodi transaction(static_cast<QO4Dao*>(nullptr));
        return transaction.CheckVatCodes();
    }
};

TEST_F(VatCodes, PercentagesRoundTripAsHundredths) {
    // One code in its three forms: the text typed with a decimal comma, the whole number stored in
    // hundredths, and the percentage after loading. "25,5" is stored as 2550 and loaded as 25.5.
    struct Case {
        const char* Code;
        const char* Payable;
        const char* Included;
        int32_t StoredPayable;
        int32_t StoredIncluded;
        double Loaded;
    };
    // 19,4 shows why the conversion must round: as a double, 19.4 times 100 comes out just below
    // 1940, and truncating it would store 1939.
    const Case cases[] = {
        {"1", "25,5", "20,3", 2550, 2030, 25.5},
        {"2", "24", "19,4", 2400, 1940, 24.0},
        {"3", "0,1", "0", 10, 0, 0.1},
        {"4", "100", "50", 10000, 5000, 100.0},
    };
    auto list = OpenList();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE4Alvkoodi&>(form);
        // One editor takes all four codes. It stays open after each save, and typing replaces the
        // previous entry, so each pass adds a row of its own.
        for (const Case& c : cases) {
            Type(editor.NumAlvtunnus, c.Code);
            Type(editor.EditKuvaus, std::string("Alv ") + c.Payable);
            Type(editor.NumMaksettava, c.Payable);
            Type(editor.NumSisaltyy, c.Included);
            editor.BtnTalt->click();
        }
        editor.BtnPerClick(nullptr);
    });
    list->MenuMLisaa->Click();
    ASSERT_EQ(runner.PendingScripts(), 0u);
    // The rates are read back from the stored rows by the load; VatRateOfCode below depends on it.
    ASSERT_EQ(Load(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        const std::string where = std::string(" FROM ALVKOODI WHERE ALVTUNNUS = ") + c.Code;
        EXPECT_EQ(Value("SELECT ALVPROS" + where), c.StoredPayable);
        EXPECT_EQ(Value("SELECT ALVSISPROS" + where), c.StoredIncluded);
        EXPECT_DOUBLE_EQ(VatRateOfCode(std::stoi(c.Code)).Payable, c.Loaded);
    }
    EXPECT_TRUE(Texts().empty());

    list->FindCode("1");
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE4Alvkoodi&>(form);
        // An exact comparison works here because 25.5 has an exact binary form.
        EXPECT_EQ(editor.NumMaksettava->AsFloat(), 25.5) << "the stored value shows again as typed";
        EXPECT_EQ(editor.Caption(), "Alvkoodi : 1 - Alv 25,5");
        editor.BtnPerClick(nullptr);
    });
    list->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    list->resize(700, 300);
    SaveScreenshot(*list, "vat-code-list.png");
}

TEST_F(VatCodes, TheRateTableTakesActiveCodesAndRefusesCodesItCannotHold) {
    // Three rows for three outcomes: code 1 is loaded, code 15 lies outside the table, and code 2
    // is marked deleted by the 3 near the end of its row.
    company_.Exec("INSERT INTO ALVKOODI VALUES (1, 1, 'Yleinen', '', 2550, 2032, 0, 0, 0, 0, '')");
    company_.Exec("INSERT INTO ALVKOODI VALUES (2, 15, 'Liian suuri', '', 1400, 0, 0, 0, 0, 0, '')");
    company_.Exec("INSERT INTO ALVKOODI VALUES (3, 2, 'Poistettu', '', 1000, 0, 0, 0, 3, 0, '')");
    // A preset unlike the stored 1000, which would load as 10.0, and unlike zero. It tells a
    // skipped row apart from one that was loaded or cleared.
    VatRateTable[2] = {12.0, 10.0};
    // Code 15 is reported but does not fail the load, which still returns 0 and takes code 1.
    EXPECT_EQ(Load(), 0);
    EXPECT_DOUBLE_EQ(VatRateTable[1].Payable, 25.5);
    EXPECT_DOUBLE_EQ(VatRateTable[1].Included, 20.32);
    EXPECT_DOUBLE_EQ(VatRateTable[2].Payable, 12.0) << "a deleted code keeps what it held";
    EXPECT_EQ(Texts(), std::vector<std::string>{"Alvkoodia 15 ei voi käyttää: alvkoodit ovat 0 - 9"});
    // 10 and -1 are the nearest codes outside the ten entries 0 to 9, one at each end.
    EXPECT_THROW(VatRateOfCode(10), std::exception);
    EXPECT_THROW(VatRateOfCode(-1), std::exception);

    auto list = OpenList();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE4Alvkoodi&>(form);
        // The editor applies the same limit when saving, so a code that the load would refuse does
        // not reach the database.
        Type(editor.NumAlvtunnus, "12");
        editor.BtnTalt->click();
        // The refused entry is still in the fields; the modified mark is dropped before the window
        // is closed.
        editor.ClearModified();
        editor.BtnPerClick(nullptr);
    });
    list->MenuMLisaa->Click();
    // Index 1, because the message about code 15 from the load above is still at index 0.
    EXPECT_EQ(Texts().at(1), "Alvkoodia 12 ei voi käyttää: alvkoodit ovat 0 - 9");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ALVKOODI WHERE ALVTUNNUS = 12"), 0);
}

TEST_F(VatCodes, AMissingTableFailsTheLoad) {
    company_.Exec("DROP TABLE ALVKOODI");
    EXPECT_EQ(Load(), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Alvkoodit puuttuvat !!!"});
}

TEST_F(VatCodes, AnAccountAcceptedGoesToTheFieldThatOpenedTheLookupAndZeroRemovesIt) {
    // The row starts with sales account id 1 and no purchase account. The test ends with the
    // reverse: the sales account removed and the purchase account set.
    company_.Exec("INSERT INTO ALVKOODI VALUES (1, 1, 'Yleinen', '', 2550, 2032, 1, 0, 0, 0, '')");
    auto list = OpenList();
    list->FindCode("1");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE4Alvkoodi&>(form);
        EXPECT_EQ(editor.NameMyyntili->Caption(), "Myynti");
        EXPECT_EQ(editor.NumMyyntitili->AsString(), "3000");
        Type(editor.NumOstotili, "4000");
        // Check compares the field with the account already chosen. The number has changed, so it
        // opens the lookup, placed on the typed number 4000.
        editor.PurchaseAccount->Check();
        TUIL4Kptili* lookup = editor.PurchaseAccount->Lookup();
        ASSERT_NE(lookup, nullptr) << "a changed number opens the lookup";
        EXPECT_EQ(lookup->Table().KVLTable->FieldByName("TILINO")->AsInteger(), 4000);
        // The accepted account must land in the purchase field, which opened the lookup. The sales
        // name is checked as well because a mix-up would overwrite it.
        ui::SendMessage(&editor, ui::kMsgLookupAccepted, 7, 0);
        EXPECT_EQ(editor.NameOstotili->Caption(), "Ostot");
        EXPECT_EQ(editor.NameMyyntili->Caption(), "Myynti") << "the sales account stays";

        // Zero is taken as no account: Check empties the name, and the save writes id 0.
        Type(editor.NumMyyntitili, "0");
        editor.SalesAccount->Check();
        EXPECT_EQ(editor.NameMyyntili->Caption(), "");
        EXPECT_TRUE(editor.IsModified());
        editor.BtnTalt->click();
    });
    list->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Value("SELECT MYYNKPTILIID FROM ALVKOODI WHERE ALVKOODIID = 1"), 0);
    // The column holds the account's row id, 2, not its number 4000.
    EXPECT_EQ(Value("SELECT OSTOKPTILIID FROM ALVKOODI WHERE ALVKOODIID = 1"), 2);
}

}  // namespace
}  // namespace settingstest
