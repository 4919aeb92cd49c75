// The customer and supplier group lists with their edit windows, the group
// range dialog and the party memo, on a new company.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PartiesTestSupport.h"
#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "data/DO3Sidoskom.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL4Search.h"
#include "parties/CBUS3Sidoskom.h"
#include "parties/PartyGroupWindows.h"
#include "parties/TUIP3Asiaryhm.h"
#include "platform/ui/DialogRunner.h"
#include "support/TempDir.h"

namespace partiestest {
namespace {

using testsupport::NewCompany;

// Every test starts from the same three groups: codes 5 and 8 of type 1 (customer) and code 12 of
// type 2 (supplier). The row counts expected below rest on this split, so a group added in SetUp
// changes them.
class PartyGroups : public ::testing::Test {
  protected:
    void SetUp() override {
        SetWindowStatePath(state_.Path() + "/QrvIkkuna");
        company_.Exec("INSERT INTO SIDOSLAJI VALUES (9301, 5, 'Jälleenmyyjät', 1, 0, 0)");
        company_.Exec("INSERT INTO SIDOSLAJI VALUES (9302, 8, 'Loppuasiakkaat', 1, 0, 0)");
        company_.Exec("INSERT INTO SIDOSLAJI VALUES (9303, 12, 'Tukut', 2, 0, 0)");
    }
    void TearDown() override {
        // Pending events are handled here because TearDown runs before the members are destroyed,
        // while company_ is still open and the temporary directory behind state_ still exists.
        QApplication::processEvents();
        SetWindowStatePath("");
    }
    template <class List>
    std::unique_ptr<List> Open() {
        // The caller owns the list. Its index is chosen before Activate, so the list is already
        // ordered by the time it becomes the active window.
        std::unique_ptr<List> list(ui::CreateForm<List>(nullptr));
        list->SetIndex("UNQ_SIDOSLAJI");
        Activate(*list);
        return list;
    }
    int Count(const std::string& sql) { return company_.Value(sql); }
    // Counts by walking the data set, which leaves the cursor past the last row. Read CurrentCode
    // before calling this, as the delete test does.
    int Rows(TKVL3Tablelist& list) {
        int rows = 0;
        vcl::TDataSet& data = *list.Table()->KVLTable;
        for (data.First(); !data.Eof(); data.Next()) ++rows;
        return rows;
    }
    int16_t CurrentCode(TKVL3Tablelist& list) {
        return int16_t(list.Table()->GetFieldInt("SIDOSLAJITUNNUS"));
    }

    NewCompany company_;
    testsupport::TempDir state_{"quorv-state"};
};

TEST_F(PartyGroups, AGroupBelongsToTheListThatSavedItAndAnEmptyFieldIsRefused) {
    auto suppliers = Open<TUIL3Toimryhm>();
    EXPECT_EQ(suppliers->Caption(), "Toimittajaryhmät");
    EXPECT_EQ(Rows(*suppliers), 1);
    ui::ScriptedDialogRunner runner;
    // The script is queued before the menu click because the edit window runs inside that click.
    // Zero pending scripts afterwards proves that the window really opened.
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Toimryhm&>(form);
        Type(editor.NumTunnus, "7");
        editor.BtnTalt->click();
        EXPECT_EQ(company_.Messages().Last().Text, "Kaikkia pakollisia kenttiä ei ole täytetty !!!");
        Type(editor.EditNimi, "Maahantuojat");
        editor.UpdateCaption();
        EXPECT_EQ(editor.Caption(), "Toimittajaryhmä : Maahantuojat");
        editor.BtnTalt->click();
        EXPECT_EQ(editor.NumTunnus->AsString(), "") << "an adding window is cleared for the next group";
        editor.BtnPer->click();
    });
    suppliers->MenuMLisaa->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Count("SELECT SIDOSTYYPPI FROM SIDOSLAJI WHERE SIDOSLAJITUNNUS = 7"), 2);
    // Exactly one row with a non-zero id shows that the refused first save left nothing behind and
    // that the second one was given a key.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSLAJI WHERE SIDOSLAJITUNNUS = 7 AND SIDOSLAJIID <> 0"), 1);

    auto customers = Open<TUIL3Asiaryhm>();
    EXPECT_EQ(customers->Caption(), "Asiakasryhmät");
    EXPECT_EQ(Rows(*customers), 2) << "supplier groups never show among the customer groups";
}

TEST_F(PartyGroups, ADigitTypedOpensTheCodeSearchAndDeleteKeepsTheRow) {
    auto customers = Open<TUIL3Asiaryhm>();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& search = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(search.Caption(), "Haetaan asiakasryhmää");
        EXPECT_EQ(search.EditHaku->AsString(), "8") << "the typed digit is already entered";
        search.OKBtn->click();
    });
    std::string typed = "8";
    // The key press runs the whole search: the script accepts the code 8 already entered, and the
    // list then stands on that group, which the delete below acts on.
    customers->FormKeyPress(typed);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(CurrentCode(*customers), 8);

    // The answer is set in advance since the question is asked during the click.
    company_.Messages().Answer(ui::Button::Yes);
    customers->MenuMPoista->Click();
    EXPECT_EQ(company_.Messages().Last().Text, "Asiakas/Toimittaja ryhmä ollaan poistamassa\nOletko varma ?");
    // Deletion marks the row by writing its own id into TILA, here 9302. The row stays in the
    // table while the list goes from two groups to one.
    EXPECT_EQ(Count("SELECT TILA FROM SIDOSLAJI WHERE SIDOSLAJIID = 9302"), 9302);
    EXPECT_EQ(Rows(*customers), 1);
}

TEST_F(PartyGroups, TheRangeDialogFillsOnlyTheFieldThatHasTheFocus) {
    TUIP3Asiaryhm dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Valitse asiakasryhmät");
    Activate(dialog);
    dialog.SBRyhmaClick(2);
    auto* picker = dynamic_cast<TUIL3Asiaryhm*>(dialog.Picker());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->LookupId, 39);
    picker->GotoCode(8);
    // The accept message carries only the lookup id 39, not a target field, so the focus set here
    // decides that the 8 lands in NumRyhmaan. Dispatching it also frees the picker, so the local
    // pointer must not be used afterwards.
    dialog.NumRyhmaan->setFocus();
    ui::TMessage accepted{ui::kMsgLookupAccepted, 39, 0, 0};
    dialog.Dispatch(accepted);
    EXPECT_EQ(dialog.NumRyhmaan->AsString(), "8");
    EXPECT_EQ(dialog.NumRyhmasta->AsString(), "");
    EXPECT_EQ(dialog.Picker(), nullptr) << "the picker is freed";
}

TEST_F(PartyGroups, AMemoIsStoredUnderItsPartyAndRewritten) {
    CBUS3Sidoskom memos;
    DO3Sidoskom* memo = memos.Memo();
    memo->SIDOSID = 4242;
    memo->MUISTIO = "Soita ennen toimitusta.\nPortti 3.";
    ASSERT_EQ(memos.Save(true), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSKOM WHERE SIDOSID = 4242"), 1);

    // A separate object is used for each step, so the text compared has to come from the database
    // and not from the record just saved. Save(true) adds the row; Save(false) rewrites the one
    // that FindById and Read have placed the table on.
    CBUS3Sidoskom again;
    ASSERT_TRUE(again.Dao()->Table()->FindById(4242));
    ASSERT_EQ(again.Read(), 0);
    EXPECT_EQ(again.Memo()->MUISTIO, "Soita ennen toimitusta.\nPortti 3.");
    again.Memo()->MUISTIO = "Portti 4.";
    ASSERT_EQ(again.Save(false), 0);
    CBUS3Sidoskom third;
    ASSERT_TRUE(third.Dao()->Table()->FindById(4242));
    ASSERT_EQ(third.Read(), 0);
    EXPECT_EQ(third.Memo()->MUISTIO, "Portti 4.");
    // This object only reads, so it ends with Cancel where the earlier ones ended with a save.
    third.Dao()->Table()->KVLTable->Cancel();
}

}  // namespace
}  // namespace partiestest
