// The users: a password is never shown or filled back and is stored only as its hash;
// empty password fields keep the stored one; login codes are upper-cased and unique
// among the active users; the person comes from the staff lookup.
#include <memory>

#include "SettingsWindowSupport.h"
#include "data/DO3Kayttaja.h"
#include "data/TDB3Kayttaja.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL4Grid.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowMessages.h"
#include "settings/CodeTableWindows.h"
#include "settings/TUIL4Kayttaja.h"
#include "support/ShownGrid.h"

namespace settingstest {
namespace {

// Starts every test with two persons in the staff table and one user, LIISA, whose password is
// "vanha". Changes are made through the list and its editor, and checked by reading the database
// again with Stored and StoredText.
class Users : public CodeTableDatabase {
  protected:
    void SetUp() override {
        CodeTableDatabase::SetUp();
        company_.Exec(
            "INSERT INTO HENKKUNTA VALUES (1, 'MV', 'Virtanen', 'Matti', '', '', '', '', '', '', 0, 0, '', "
            "0, 0, 0)");
        company_.Exec(
            "INSERT INTO HENKKUNTA VALUES (2, 'LK', 'Korhonen', 'Liisa', '', '', '', '', '', '', 0, 0, '', "
            "0, 0, 0)");
        // The password is inserted as the output of HashPassword, so PasswordMatches can be tested
        // on this row as on one saved by the editor. The level is 9, the value LevelOf returns for
        // a name it does not know.
        company_.Exec("INSERT INTO KAYTTAJA VALUES (2, 'LIISA', '" + DO3Kayttaja::HashPassword("vanha") +
                      "', NULL, 0, 0, 9)");
    }
    // Opens the list sorted, shown and active. The caller owns the window and must keep it alive
    // while its menu items are clicked.
    std::unique_ptr<TUIL4Kayttaja> OpenList() {
        std::unique_ptr<TUIL4Kayttaja> list(ui::CreateForm<TUIL4Kayttaja>(nullptr, uint8_t(0)));
        list->ApplySortOrder();
        Activate(*list);
        return list;
    }
    // The stored user of the login code.
    std::unique_ptr<DO3Kayttaja> Stored(const std::string& code) {
        TDB3Kayttaja users(&company_.Database(), 1);
        // Only active rows are searched, so a code held just by a deleted user gives nullptr.
        // Tests that dereference the result directly rely on the user being there.
        if (!users.LocateActiveText("LOGINTUNNUS", code)) return nullptr;
        auto user = CreateRecord<DO3Kayttaja>();
        users.RecordToObject(user.get());
        return user;
    }
    // Reads the password column as it is stored, past the record class, so a test can look for
    // clear text or compare hashes. No matching row and an empty column both give an empty string.
    std::string StoredText(const std::string& code) {
        qdb::TQDBQuery query;
        // The query takes its session and database names from the fixture's open connection, so it
        // reads the same database that the windows write to.
        query.SetSessionName(company_.Database().KVLDB->SessionName());
        query.SetDatabaseName(company_.Database().KVLDB->DatabaseName());
        query.SetSQL("SELECT LOGINTIETO FROM KAYTTAJA WHERE LOGINTUNNUS = '" + code + "'");
        query.Open();
        return query.IsEmpty() ? "" : query.Fields().Fields(0)->AsString();
    }
};

TEST(UserLevels, NamesAndLevelsGoBothWays) {
    struct Case {
        int Level;
        const char* Name;
    };
    for (const Case& c : {Case{0, "Pääkäyttäjä"}, Case{1, "Reskontrakäyttäjä"}, Case{2, "Myyjäkäyttäjä"},
                          Case{3, "Varastokäyttäjä"}}) {
        EXPECT_EQ(LevelName(c.Level), c.Name);
        EXPECT_EQ(LevelOf(c.Name), c.Level);
    }
    // 9 stands for no known level in both directions: it has no name, and an empty or differently
    // cased name leads back to it.
    EXPECT_EQ(LevelName(9), "");
    EXPECT_EQ(LevelOf(""), 9);
    EXPECT_EQ(LevelOf("pääkäyttäjä"), 9) << "the name must match exactly";
}

TEST_F(Users, ANewUserGetsAPersonAnUpperCaseCodeAndAHashedPassword) {
    auto list = OpenList();
    ui::ScriptedDialogRunner runner;
    // The editor is created by the menu click further down, so the script has to be queued first.
    // The reference to the form is used only inside the script, while the window is open.
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE4Kayttaja&>(form);
        Type(editor.EditTunnus, "matti");
        editor.SBMyynhenkClick();
        auto* staff = dynamic_cast<TUIL4Henkkunta*>(editor.StaffLookup());
        ASSERT_NE(staff, nullptr);
        staff->FindCode("MV");
        // FindCode puts the staff list on MV, and this message tells the editor that the choice
        // was accepted. It then takes the person from that row, giving person 1, Virtanen Matti.
        ui::SendMessage(&editor, ui::kMsgLookupAccepted, 41, 0);
        EXPECT_EQ(editor.EditKayttaja->AsString(), "Virtanen Matti");
        EXPECT_TRUE(editor.IsModified());
        editor.CmbKayttooikeus->setCurrentText("Myyjäkäyttäjä");

        // Code, person and level are filled by now, so the missing password is what stops this
        // save.
        editor.BtnTalt->click();
        EXPECT_EQ(Texts().back(), "Kaikkia pakollisia kenttiä ei ole täytetty !!!")
            << "a new user needs a password";
        // The two entries differ by one letter, so only the comparison of the fields can refuse
        // the save.
        Type(editor.EditSala1, "salainen");
        Type(editor.EditSala2, "salaine");
        editor.BtnTalt->click();
        EXPECT_EQ(Texts().back(), "Salasanat eivät täsmää !!!");
        EXPECT_EQ(Texts().size(), 2u) << "unequal passwords say nothing else";
        Type(editor.EditSala2, "salainen");
        editor.resize(420, 300);
        SaveScreenshot(editor, "user-window.png");
        editor.BtnTalt->click();
        // The editor is still open after a successful save and has emptied the password field, so
        // the typed password does not stay in the window.
        EXPECT_EQ(editor.EditSala1->AsString(), "");
        editor.BtnPerClick(nullptr);
    });
    list->MenuMLisaa->Click();
    // The checks inside the script run only if an editor opened. A script still pending would mean
    // that they were skipped.
    ASSERT_EQ(runner.PendingScripts(), 0u);
    auto user = Stored("MATTI");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(DO3Henkkunta::IdOf(user->Henkilo.get()), 1);
    // 2 is the level of Myyjäkäyttäjä, the name picked in the combo box.
    EXPECT_EQ(user->Level, 2);
    EXPECT_TRUE(user->PasswordMatches("salainen"));
    EXPECT_EQ(StoredText("MATTI").find("salainen"), std::string::npos) << "never in the clear";
    // The list paints the code and the person's name (LIISA is person 2), nothing of the password.
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list->Grid->DBGrid);
    EXPECT_EQ(shown.Titles, (std::vector<std::string>{"Käyttäjätunnus", "Nimi"}));
    EXPECT_EQ(shown.RowTexts(), (std::vector<std::string>{"LIISA|Korhonen Liisa|", "MATTI|Virtanen Matti|"}));
    SaveScreenshot(*list, "user-list.png");
}

TEST_F(Users, APasswordIsNeverShownAndEmptyFieldsKeepIt) {
    auto list = OpenList();
    // The row found here is the one that MenuMMuuta opens. The lower-case code finds LIISA.
    list->FindCode("liisa");
    // Taken before the edit, so the comparison after the save shows that the stored text itself
    // did not change, not merely that the old password still matches.
    const std::string hashBefore = StoredText("LIISA");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE4Kayttaja&>(form);
        EXPECT_EQ(editor.EditTunnus->AsString(), "LIISA");
        EXPECT_EQ(editor.EditSala1->AsString(), "");
        EXPECT_EQ(editor.EditSala2->AsString(), "");
        EXPECT_TRUE(editor.EditSala1->PasswordMode());
        EXPECT_EQ(editor.CmbKayttooikeus->currentText().toStdString(), "Varastokäyttäjä")
            << "level 9 shows as 3";
        // Only the level changes, from 9 to 0. The empty password fields do not stop the save
        // here, as they do for a new user.
        editor.CmbKayttooikeus->setCurrentText("Pääkäyttäjä");
        EXPECT_TRUE(editor.IsModified());
        editor.BtnTalt->click();
    });
    list->MenuMMuuta->Click();
    ASSERT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(StoredText("LIISA"), hashBefore) << "empty password fields leave the password as it was";
    EXPECT_EQ(Stored("LIISA")->Level, 0);
    EXPECT_TRUE(Stored("LIISA")->PasswordMatches("vanha"));

    // The same runner takes a second script for the next editor. This time both password fields
    // are filled alike, so the stored hash is replaced and the old password stops matching.
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE4Kayttaja&>(form);
        Type(editor.EditSala1, "uusi");
        Type(editor.EditSala2, "uusi");
        editor.BtnTalt->click();
    });
    list->MenuMMuuta->Click();
    EXPECT_TRUE(Stored("LIISA")->PasswordMatches("uusi"));
    EXPECT_FALSE(Stored("LIISA")->PasswordMatches("vanha"));
}

TEST_F(Users, ALoginCodeIsUniqueAmongActiveUsers) {
    auto list = OpenList();
    // Adds a user through the editor with person MV and password "abc". The runner is local to
    // each call, and Click returns only after the editor is done, so the captured references stay
    // valid for the script.
    auto addUser = [&](const std::string& code) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<TUIE4Kayttaja&>(form);
            Type(editor.EditTunnus, code);
            editor.SBMyynhenkClick();
            auto* staff = dynamic_cast<TUIL4Henkkunta*>(editor.StaffLookup());
            ASSERT_NE(staff, nullptr) << "the staff list closed before it was used";
            staff->FindCode("MV");
            ui::SendMessage(&editor, ui::kMsgLookupAccepted, 41, 0);
            Type(editor.EditSala1, "abc");
            Type(editor.EditSala2, "abc");
            editor.BtnTalt->click();
            // A refused save leaves the entry in the editor. Clearing the modified mark lets the
            // close go through without a question about unsaved changes.
            editor.ClearModified();
            editor.BtnPerClick(nullptr);
        });
        list->MenuMLisaa->Click();
    };
    // Typed in lower case but reported as LIISA: the code is upper-cased before it is compared
    // with the existing ones.
    addUser("liisa");
    EXPECT_EQ(Texts().back(), "Käyttäjätunnus LIISA on jo käytössä");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KAYTTAJA WHERE LOGINTUNNUS = 'LIISA'"), 1);

    // TILA 2 makes the row a deleted user. The change goes past the list, so the list is refreshed
    // before the next user is added.
    company_.Exec("UPDATE KAYTTAJA SET TILA = 2 WHERE LOGINTUNNUS = 'LIISA'");
    list->RefreshList();
    addUser("liisa");
    // The deleted row keeps its code, so the count is limited to TILA 0; without that condition
    // both rows would be counted.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KAYTTAJA WHERE LOGINTUNNUS = 'LIISA' AND TILA = 0"), 1)
        << "a deleted user's code may be taken again";
}

}  // namespace
}  // namespace settingstest
