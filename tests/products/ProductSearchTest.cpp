// The product list's searches (typed, over all groups, the search window), the product
// information dialog's prices and keys, and the group edit window's account lookup.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>

#include "ProductFixture.h"
#include "data/DO3Kptili.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "paradox/TKVL1Database.h"
#include "platform/vcl/TField.h"
#include "products/TDQ1Tuotehaku.h"
#include "products/TLPxTuotteet.h"
#include "products/TUIH3Tuotehaku.h"
#include "products/TUIL1Tuoteryhma.h"
#include "products/TUIP3Tuotetieto.h"
#include "products/TUIP3Varastodialogs.h"
#include "settings/TUIL4Kptili.h"

namespace {

using productstest::ProductFixture;

// Reads the row the dataset stands on at the moment of the call, so a test can call it again after
// a search to see where the cursor went.
std::string FieldText(vcl::TDataSet& data, const char* field) {
    return data.FieldByName(field)->AsString();
}

// Answers a search prompt with a text and OK, checking its caption and start text.
ui::ScriptedDialogRunner::Script Prompt(const std::string& caption, const std::string& startText,
                                        const std::string& answer) {
    // Captures by value because the runner keeps the script and runs it later, when the strings
    // passed to Prompt may be gone. The cast to a reference throws if a different form opens, so a
    // wrong dialog can't be answered by mistake.
    return [=](ui::TForm& form) {
        EXPECT_EQ(form.Caption(), caption);
        auto& prompt = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(prompt.EditHaku->AsString(), startText);
        prompt.EditHaku->SetAsString(answer);
        prompt.OKBtn->Click();
    };
}

class ProductSearch : public ProductFixture {
  protected:
    // Leaves the focus on the groups grid, which the typed-letter search depends on. A test that
    // searches within products moves the focus to GridTuotteet itself. Events are processed last
    // so that the focus change has taken effect before a key is sent.
    void Open() {
        list_.reset(ui::CreateForm<TLPxTuotteet>(nullptr, DataModule()));
        ui_test::ShowActive(*list_);
        list_->GridForm->setFocus();
        ui_test::ProcessEvents();
    }
    // Group and Product read two separate tables, so a test can tell a search that moved the
    // products grid from one that also moved the group above it.
    std::string Group() { return FieldText(*list_->TableForm, "Ryhmaindex"); }
    std::string Product() { return FieldText(*list_->TableTuotteet, "Tuotenumero"); }
    std::unique_ptr<TLPxTuotteet> list_;
};

TEST_F(ProductSearch, ALetterTypedOnTheGroupsOpensTheGroupPromptHoldingIt) {
    Open();
    ui::ScriptedDialogRunner runner;
    // The script has to be queued before the key press, because the prompt opens and is answered
    // inside that call. An empty queue afterwards proves that the prompt did open.
    runner.Then(Prompt("Haetaan varasroryhmä", "k", "k"));
    ui_test::PressKey(Qt::Key_K, "k");
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // One lower-case letter is enough to land on a code that is upper case and holds an
    // apostrophe, so the search must neither compare case nor trip over the quote.
    EXPECT_EQ(Group(), "K'Q");
    // Within the group: a number prefix in any case, never a product of another group.
    list_->GridTuotteet->setFocus();
    ui_test::ProcessEvents();
    runner.Then(Prompt("Haetaan tuotenumeroa ryhmästä", "", "kq-03"));
    list_->MenuHTuotenoClick();
    EXPECT_EQ(Product(), "KQ-03");
    // A1-05 does exist, but in group A1. Searching for it while the list stands in K'Q shows that
    // the search stays inside the current group instead of jumping to the other one.
    runner.Then(Prompt("Haetaan tuotenumeroa ryhmästä", "", "a1-05"));
    list_->MenuHTuotenoClick();
    EXPECT_EQ(Group(), "K'Q");
    EXPECT_EQ(Product(), "KQ-03") << "a miss moves nothing";
}

TEST_F(ProductSearch, ANumberSearchOverAllGroupsMovesBothGridsAndCancelMovesNothing) {
    Open();
    ui::ScriptedDialogRunner runner;
    runner.Then(Prompt("Haetaan tuotenumeroa kaikista", "", "b2-07"));
    // Scripts are taken in the order they were queued: the prompt first, then the information
    // dialog showing the hit. The grids are expected on B2-07 after this dialog is accepted with
    // OK.
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Tuotetieto&>(form);
        EXPECT_EQ(dialog.EditTuotenumero->AsString(), "B2-07");
        EXPECT_TRUE(dialog.BtnF3->isVisible());
        dialog.SetModalResult(ui::mrOk);
    });
    list_->MenuHTuotenoKClick();
    EXPECT_EQ(Group(), "B2");
    EXPECT_EQ(Product(), "B2-07");
    EXPECT_TRUE(list_->ProductsGridActive());

    runner.Then(Prompt("Haetaan tuotenimeä kaikista", "", "Tuote K 2"));
    // The name prompt is answered with OK and the dialog after it is cancelled. The position must
    // still be B2-07 from the first search, so finding a product alone may not move the list.
    runner.Then([](ui::TForm& form) { form.SetModalResult(ui::mrCancel); });
    list_->MenuHTuoteniKClick();
    EXPECT_EQ(Group(), "B2");
    EXPECT_EQ(Product(), "B2-07");

    // PositionOn with a group that does not exist moves nothing.
    list_->PositionOn("ZZ", "A1-01");
    EXPECT_EQ(Group(), "B2");
    EXPECT_EQ(Product(), "B2-07");
}

TEST_F(ProductSearch, TheSearchQueryFindsNumberAndNamePartsInAnyCase) {
    // Adds one product with a percent sign in its number and an apostrophe in its name. It brings
    // the total to 41: 20 in A1, 15 named Tuote B, 5 named Tuote K and this one, which is the
    // count the "%" case expects.
    AddProduct("B2", "X-100%", "O'Brien venttiili", 10);
    struct Case {
        const char* number;
        const char* name;
        int rows;
    };
    // An empty string leaves that criterion out, so a case can test number or name alone. With
    // both given the conditions narrow each other: "a1-1" gives ten rows, and adding "tuote a 12"
    // leaves one.
    const Case cases[] = {
        {"a1-1", "", 10},           // A1-10 .. A1-19
        {"", "tuote b", 15},        // any case
        {"a1-1", "tuote a 12", 1},  // both must match
        {"_1-0", "", 10},           // "_" is any one character: A1-00 .. A1-09
        {"%", "", 41},              // "%" matches everything
        {"", "o'b", 1},             // a quote typed is a character to find
        {"", "'; DROP TABLE", 0},
        {"zz", "", 0},
    };
    TDQ1Tuotehaku query(DataModule());
    // One query object serves all the cases, so this also checks that BuildQuery replaces the
    // criteria of the previous round. A leftover number or name would lower the next row count.
    for (const Case& c : cases) {
        query.BuildQuery(c.number, c.name);
        ASSERT_EQ(query.Open(), 0) << c.number << "/" << c.name;
        EXPECT_EQ(query.KVLQuery->RecordCount(), c.rows) << c.number << "/" << c.name;
        // An empty name can't be searched for directly, since find with an empty string succeeds
        // at position 0 and the check would fail. The control character takes its place as a text
        // the statement does not hold.
        EXPECT_EQ(query.KVLQuery->SQL().Text().find(c.name[0] ? c.name : "\x01"), std::string::npos)
            << "the text is a parameter, not part of the statement";
    }
    query.BuildQuery("a1-05", "");
    ASSERT_EQ(query.Open(), 0);
    // Compares two columns of the same row instead of fixed amounts, so the test depends on the
    // difference of 3 for A1-05 and not on how much stock the product has.
    EXPECT_DOUBLE_EQ(query.KVLQuery->FieldByName("Myytavissa")->AsFloat(),
                     query.KVLQuery->FieldByName("Varastossa")->AsFloat() - 3);
}

TEST_F(ProductSearch, SpaceInTheSearchWindowHandsTheRowToTheListWhichPositionsOnIt) {
    Open();
    ui::ScriptedDialogRunner runner;
    // The first form asks for the criteria, the second lists the hits. Setting mrOk here is what
    // lets the search window open with the name typed in the wrong case on purpose; it must still
    // give five rows.
    runner.Then([](ui::TForm& form) {
        EXPECT_EQ(form.Caption(), "Haetaan tuotteita");
        auto& criteria = dynamic_cast<TUIP3Tuotehaku&>(form);
        criteria.EditTuotenimi->SetAsString("TUOTE K");
        criteria.SetModalResult(ui::mrOk);
    });
    runner.Then([](ui::TForm& form) {
        auto& window = dynamic_cast<TUIH3Tuotehaku&>(form);
        EXPECT_EQ(window.Caption(), "Tuotehaku");
        vcl::TDataSet& rows = *window.Query->KVLQuery;
        EXPECT_EQ(rows.RecordCount(), 5);
        // Moves to a row in the middle of the hits, so that a list that simply took the first hit
        // would end on the wrong product.
        ASSERT_TRUE(rows.Locate("Tuotenumero", vcl::Variant(std::string("KQ-02")), {}));
        window.GridForm->DBGrid->setFocus();
        int key = Qt::Key_Space;
        // Calls the key handler directly after focusing the grid, so the space goes to the
        // window's own handling and not to an editor or a button.
        window.OnKeyDown(&window, key, Qt::NoModifier);
    });
    list_->MenuHHaetuoteClick();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The list must drop its pointer once the row has been handed over, or a later search would
    // work on a window that is done.
    EXPECT_EQ(list_->SearchWindow, nullptr);
    EXPECT_EQ(Group(), "K'Q");
    EXPECT_EQ(Product(), "KQ-02");
}

class ProductInformation : public ProductFixture {};

TEST_F(ProductInformation, PriceRowsFollowTheCodesAndTheGroupsVat) {
    struct Case {
        const char* group;
        double net[4];
        double gross[4];
    };
    // Levels: 50 blank, 25 "+" on purchase 60, 10 "-" off price 1, "%".
    const Case cases[] = {
        {"A1", {50 / 1.24, 80, 45 / 1.24, 0}, {50, 99.2, 45, 0}},  // prices include VAT
        {"B2", {50, 80, 45, 0}, {62, 99.2, 55.8, 0}},              // net prices
        {"NONE", {50, 80, 45, 0}, {50, 80, 45, 0}},                // no group: no VAT
    };
    // Each round adds its own product, numbered after its group, so the price codes written for
    // one group can't affect the next.
    for (const Case& c : cases) {
        const int32_t id = AddProduct(c.group, std::string("LEV-") + c.group, "Tasot", 50, "", 60);
        {
            // This block ends the frame before the dialog is made, so the dialog reads the posted
            // row from the table. The four levels are written between Edit and Post as one change.
            TDB1ATuotteet frame(nullptr, true);
            ASSERT_TRUE(frame.FindKey(id));
            frame.KVLTable->Edit();
            const char* codes[] = {"", "+", "-", "%"};
            const double values[] = {50, 25, 10, 0};
            for (int n = 0; n < 4; ++n) {
                // Field names count from 1 while the arrays count from 0, so n = 0 writes "Hinta
                // 1" and "Koodi 1".
                frame.KVLTable->FieldByName("Hinta " + std::to_string(n + 1))->SetAsFloat(values[n]);
                frame.KVLTable->FieldByName("Koodi " + std::to_string(n + 1))->SetAsString(codes[n]);
            }
            frame.KVLTable->Post();
        }
        TUIP3Tuotetieto dialog(nullptr, false, 0, TUIP3Tuotetieto::kNoPriceLevel, DataModule());
        ASSERT_TRUE(dialog.FindProduct(id));
        dialog.ShowProduct(dialog.CurrentProduct());
        EXPECT_EQ(dialog.EditRyhma->AsString(), c.group);
        for (int n = 0; n < 4; ++n) {
            // The tolerance allows for amounts rounded to two decimals, which can be off by 0.005
            // at most. For A1 level 1, 50 / 1.24 is 40.3226 and a shown 40.32 passes.
            EXPECT_NEAR(dialog.NumHinta[n][0]->AsFloat(), c.net[n], 0.006) << c.group << " level " << n + 1;
            EXPECT_NEAR(dialog.NumHinta[n][1]->AsFloat(), c.gross[n], 0.006) << c.group << " level " << n + 1;
        }
        // The dialog is never shown here, and isVisible is false for a child of a hidden window in
        // any case. isVisibleTo asks whether the button would appear if the dialog did.
        EXPECT_FALSE(dialog.BtnVal[0]->isVisibleTo(&dialog)) << "information only";
    }
}

TEST_F(ProductInformation, DigitKeysPickALevelAndF3F4Browse) {
    auto dialog = std::unique_ptr<TUIP3Tuotetieto>(
        ui::CreateForm<TUIP3Tuotetieto>(nullptr, true, 2, TUIP3Tuotetieto::kNoPriceLevel, DataModule()));
    ASSERT_TRUE(dialog->FindText("A1-05", 5));
    ui_test::ShowActive(*dialog);
    EXPECT_EQ(dialog->EditTuotenumero->AsString(), "A1-05");
    QTest::keyClick(dialog.get(), Qt::Key_F3);
    EXPECT_EQ(dialog->EditTuotenumero->AsString(), "A1-06");
    // Two steps back from A1-06 pass the starting product and end on A1-04, so F4 is seen to work
    // from where F3 left off and not from the product first found.
    QTest::keyClick(dialog.get(), Qt::Key_F4);
    QTest::keyClick(dialog.get(), Qt::Key_F4);
    EXPECT_EQ(dialog->EditTuotenumero->AsString(), "A1-04");
    // The keys count levels from 1 and PriceLevel from 0, so "3" gives 2. Choosing a level also
    // accepts the dialog, with no separate OK.
    ui_test::PressKey(Qt::Key_3, "3");
    EXPECT_EQ(dialog->PriceLevel, 2);
    EXPECT_EQ(dialog->ModalResult(), ui::mrOk);
    // The nearest key: a text between two numbers finds the next one.
    EXPECT_TRUE(dialog->FindText("A1-055", 5));
    EXPECT_EQ(dialog->EditTuotenumero->AsString(), "A1-06");
    // The same text with 0 as the second argument must find nothing, although the call above it
    // moved on to A1-06. The argument decides whether a near match counts.
    EXPECT_FALSE(dialog->FindText("A1-055", 0));
}

class GroupEditWindow : public ProductFixture {};

TEST_F(GroupEditWindow, AnAccountLookupWritesOnlyIntoTheFocusedAccountField) {
    // A chart of one account, so the lookup's current row is 3000.
    company_.Exec("DELETE FROM KPTILI");
    company_.Exec("INSERT INTO KPTILI VALUES (1, 0, 3000, 0, 'Myynti', 0, 0, 0)");
    ui::TForm owner;
    auto* editor = ui::CreateForm<TEPxVarryhma>(&owner, uint8_t(1));
    ui_test::ShowActive(*editor);
    EXPECT_EQ(editor->Caption(), "Varastoryhmä : ");
    EXPECT_EQ(editor->NumAlvkoodi->AsInteger(), 1);
    EXPECT_NEAR(editor->ViewAlvpros->AsFloat(), 24, 1e-9);
    EXPECT_EQ(editor->RGVarastolaji->ItemIndex(), 0);

    // The expected amounts belong to the state after the step, not to the change made by it. They
    // are compared in the first two steps; the third expects both account fields to stay at 0.
    struct Case {
        int button;
        ui::TEntryField* focusAtChoice;
        int sales, purchase;
    };
    // The fields are not emptied between the first two rows, so the second also proves that
    // filling the purchase account leaves the 3000 in sales alone. The third opens the lookup with
    // the sales button but focuses NumProvisio, so the focus decides the target and not the
    // button.
    const Case cases[] = {{1, editor->NumMyyntitili, 3000, 0},
                          {2, editor->NumOstotili, 3000, 3000},
                          {1, editor->NumProvisio, 3000, 3000}};
    editor->NumMyyntitili->SetAsString("");
    editor->NumOstotili->SetAsString("");
    int step = 0;
    for (const Case& c : cases) {
        // Both accounts must be empty before the last step. They hold 3000 by now, and writing the
        // same 3000 again would go unnoticed.
        if (step == 2) {
            editor->NumMyyntitili->SetAsString("");
            editor->NumOstotili->SetAsString("");
        }
        editor->SBMyyntitiliClick(c.button);
        ASSERT_NE(editor->AccountLookup.List(), nullptr);
        // The focus is moved after the lookup has opened, because the editor looks at it when the
        // answer arrives. Setting the active control as well makes the form's own record agree
        // with the focus.
        c.focusAtChoice->setFocus();
        editor->SetActiveControl(c.focusAtChoice);
        ui::TMessage accepted{ui::kMsgLookupAccepted, 7, 0, 0};
        editor->Dispatch(accepted);
        ui_test::ProcessEvents();
        EXPECT_EQ(editor->AccountLookup.List(), nullptr);
        if (step < 2) {
            EXPECT_EQ(editor->NumMyyntitili->AsInteger(), c.sales) << step;
            EXPECT_EQ(editor->NumOstotili->AsInteger(), c.purchase) << step;
        } else {
            EXPECT_EQ(editor->NumMyyntitili->AsInteger(), 0) << "focus elsewhere: no field changes";
            EXPECT_EQ(editor->NumOstotili->AsInteger(), 0);
        }
        ++step;
    }
    // Only the stock kind changed: modified; the caption follows code and name.
    editor->ClearModified();
    // The kind is set to match a stock kind of 0 after the flags are cleared, so the difference
    // between 0 and the chosen index 2 is the one thing left that can report a change.
    editor->LoadedStockKind = 0;
    editor->RGVarastolaji->SetItemIndex(2);
    EXPECT_TRUE(editor->IsModified());
    editor->EditRyhma->SetAsString("Z9");
    editor->EditRyhmanimi->SetAsString("Uusi");
    editor->UpdateCaption();
    EXPECT_EQ(editor->Caption(), "Varastoryhmä : Z9 Uusi");
}

TEST_F(GroupEditWindow, TheChooserAsksForACodeAndMovesToTheNearestGroup) {
    ui::TForm owner;
    auto* chooser = CreateTuoteryhmaLookup(&owner, DataModule());
    ASSERT_NE(chooser, nullptr);
    // Declared after owner and so destroyed before it, which takes the chooser away while its
    // owner still exists.
    std::unique_ptr<TUIL1Tuoteryhma> owned(chooser);
    EXPECT_EQ(chooser->LookupId, 217);
    ui_test::ShowActive(*chooser);
    chooser->GridForm->DBGrid->setFocus();
    ui::ScriptedDialogRunner runner;
    runner.Then(Prompt("Haetaan tuoteryhmä", "B", "B"));
    ui_test::PressKey(Qt::Key_B, "B");
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The typed "B" is no complete code; the search moves to the nearest one, B2. The group comes
    // back as an object the caller owns.
    std::unique_ptr<COB1Tuoteryhma> group = chooser->GetSelectedGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Ryhmaindex, "B2");
    EXPECT_TRUE(chooser->isVisible()) << "its own prompt does not close it";
}

}  // namespace

namespace {

using productstest::ProductFixture;

class StockDialogs : public ProductFixture {};

TEST_F(StockDialogs, TheGroupChoiceTakesTheChosenGroupsCode) {
    auto* dialog = ui::CreateForm<TUIP3Varryhma>(nullptr, DataModule());
    std::unique_ptr<TUIP3Varryhma> owned(dialog);
    EXPECT_EQ(dialog->Caption(), "Varastoryhmän valinta");
    ui_test::ShowActive(*dialog);
    dialog->MenuF5Click();
    auto* chooser = dynamic_cast<TUIL1Tuoteryhma*>(dialog->GroupList.List());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->LookupId, 217);
    // Positions the list through its data object, with no key or prompt involved, so the test
    // covers just the hand-over of the code to the dialog.
    chooser->Dao()->FindNearest("K");
    // Carries the same 217 that the chooser reports as its LookupId. The test plays the list's
    // part by sending the dialog the message itself.
    ui::TMessage accepted{ui::kMsgLookupAccepted, 217, 0, 0};
    dialog->Dispatch(accepted);
    ui_test::ProcessEvents();
    EXPECT_EQ(dialog->EditRyhma->AsString(), "K'Q");
    EXPECT_EQ(dialog->GroupList.List(), nullptr) << "the list is let go after its answer";

    // A list closed without a choice is let go and leaves the field.
    dialog->MenuF5Click();
    ASSERT_NE(dialog->GroupList.List(), nullptr);
    ui::TMessage closed{ui::kMsgChildClosed, 217, 0, 0};
    dialog->Dispatch(closed);
    ui_test::ProcessEvents();
    EXPECT_EQ(dialog->GroupList.List(), nullptr);
    EXPECT_EQ(dialog->EditRyhma->AsString(), "K'Q");
}

TEST_F(StockDialogs, TheQuantityDialogsHaveTheirCaptionsAndFields) {
    TUIP3VarastoLis add(nullptr);
    TUIP3VarastoPois take(nullptr);
    EXPECT_EQ(add.Caption(), "Lisää tuotteita varastoon");
    EXPECT_EQ(take.Caption(), "Poista tuotteita varastosta");
    // The decimal separator typed is a comma, and the value must still read as 12.5.
    add.NumMaara->SetAsString("12,5");
    EXPECT_DOUBLE_EQ(add.NumMaara->AsFloat(), 12.5);
    EXPECT_EQ(add.EditYksikko->MaxLength(), 4);
    EXPECT_EQ(add.EditAlennus->MaxLength(), 5);
    EXPECT_EQ(take.EditYksikko->MaxLength(), 4);
}

}  // namespace
