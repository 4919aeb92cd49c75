// The row editors' product lookup against a test row editor: every lookup setting with
// found, missing, changed and unchanged texts, cancelled dialogs and an unknown
// barcode; the price level the editor sees; the list kept open by "Poimi" with a row
// the editor refuses; a fixed product; the list opened by itself on an empty row.
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProductFixture.h"
#include "common/Ckvl4struc.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/WindowMessages.h"
#include "products/CUIP2Tuotehaku.h"
#include "products/CUIP2TuotehakuWiring.h"
#include "products/TLPxTuotteet.h"
#include "products/TUIH3Tuotehaku.h"
#include "products/TUIP3Tuotetieto.h"
#include "support/WindowDriving.h"

namespace {

using productstest::ProductFixture;

// A row editor with the three product fields, the list button and the quantity after them.
class LookupRowEditor : public ui::TForm {
  public:
    // Builds the controls first, then the product table, then the lookup, which is handed pointers
    // to all of them. The handlers below forward the messages a real row editor would get and
    // record what the lookup reported.
    LookupRowEditor(int32_t mode, bool autoOpen) : ui::TForm(nullptr) {
        auto* layout = new QVBoxLayout(this);
        EditRyhma = new ui::TEntryField(this, ui::TEntryDataType::String);
        EditTuotenumero = new ui::TEntryField(this, ui::TEntryDataType::String);
        EditTuotenimi = new ui::TEntryField(this, ui::TEntryDataType::String);
        SBTuote = new ui::TButton(this, "...");
        NumMaara = new ui::TEntryField(this, ui::TEntryDataType::Numeric);
        for (QWidget* w : {static_cast<QWidget*>(EditRyhma), static_cast<QWidget*>(EditTuotenumero),
                           static_cast<QWidget*>(EditTuotenimi), static_cast<QWidget*>(SBTuote),
                           static_cast<QWidget*>(NumMaara)})
            layout->addWidget(w);
        Products = std::make_unique<TDB1ATuotteet>(nullptr, true);
        Lookup = std::make_unique<CUIP2Tuotehaku>(this, mode, EditRyhma, EditTuotenumero, EditTuotenimi,
                                                  SBTuote, NumMaara, Products.get(), autoOpen);
        new CUIP2TuotehakuWiring(this, *Lookup, true);
        // One message with three meanings, told apart by WParam: a product has been taken, the
        // editor is asked whether it accepts a picked row, or the search window has a row to hand
        // over.
        HandleMessage(ui::kMsgRowTaken, [this](ui::TMessage& m) {
            if (m.WParam == ui::kTakenProduct) {
                Taken.push_back(Lookup->Product->Tuotenumero);
                // The level has to be read inside this message, because the lookup puts it back to
                // kNoPriceLevel afterwards.
                LevelsSeen.push_back(Lookup->PriceLevel);
            } else if (m.WParam == ui::kTakenPickedRow) {
                m.Result = Refuse ? ui::kPickRefused : 0;
            } else if (m.WParam == ui::kTakenSearchRow) {
                Lookup->ProductFromSearch();
            }
        });
        // Accept and pick end in the same call. The flag is false here, where the list is done,
        // and true below for a pick that leaves it open. Messages with another lookup's id are
        // ignored.
        HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) {
            if (m.WParam == CUIP2Tuotehaku::kLookupId) Lookup->TakeFromProductList(false);
        });
        HandleMessage(ui::kMsgPickRow, [this](ui::TMessage& m) {
            if (m.WParam == CUIP2Tuotehaku::kLookupId) Lookup->TakeFromProductList(true);
        });
        HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) {
            if (m.WParam == CUIP2Tuotehaku::kLookupId) Lookup->CloseProductList();
        });
        // Counts the undo requests that follow a refused pick. This editor has no rows of its own,
        // so the count stands in for removing one.
        HandleMessage(ui::kMsgRecalculate, [this](ui::TMessage& m) {
            if (m.WParam == ui::kUndoPick) ++RowsRemoved;
        });
    }
    // Ends the lookup before any other member and before Qt deletes the child fields it was given
    // pointers to. By member order alone Taken and LevelsSeen would go before it.
    ~LookupRowEditor() override { Lookup.reset(); }

    // The row as entered: its texts typed and snapshotted as the saved ones.
    void EnterRow(const std::string& group, const std::string& number, const std::string& name) {
        EditRyhma->SetAsString(group);
        EditTuotenumero->SetAsString(number);
        EditTuotenimi->SetAsString(name);
        // The flag has to be set before the snapshot is taken, since it marks a snapshot as due.
        // The saved texts are what a later exit compares the fields with to see whether anything
        // changed.
        Lookup->SnapshotPending = true;
        Lookup->SnapshotFields();
    }
    // In the order group, number, name, the same as the vectors in the test cases.
    std::vector<std::string> Fields() const {
        return {EditRyhma->AsString(), EditTuotenumero->AsString(), EditTuotenimi->AsString()};
    }

    // The controls are children of this form, so Qt deletes them. The raw pointers are valid as
    // long as the form is.
    ui::TEntryField* EditRyhma;
    ui::TEntryField* EditTuotenumero;
    ui::TEntryField* EditTuotenimi;
    ui::TButton* SBTuote;
    ui::TEntryField* NumMaara;
    std::unique_ptr<TDB1ATuotteet> Products;
    // Declared after Products, whose raw pointer it holds, so that the table outlives it.
    std::unique_ptr<CUIP2Tuotehaku> Lookup;
    bool Refuse = false;
    int RowsRemoved = 0;
    std::vector<std::string> Taken;
    std::vector<int16_t> LevelsSeen;
};

using DialogScript = std::function<void(ui::TForm&)>;

// The information dialog is on the expected product; then OK, a price button or cancel.
DialogScript OnProduct(const std::string& number, int priceButton = -1, bool ok = true) {
    // Captures by value, because the script runs long after the arguments are gone. Cancel wins
    // over a price button, and a negative index means OK. The index starts at zero, so 2 presses
    // the third button.
    return [=](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Tuotetieto&>(form);
        // A failed expectation does not end the script, so the dialog is still closed on a wrong
        // product and the test does not hang in it.
        EXPECT_EQ(dialog.EditTuotenumero->AsString(), number);
        if (!ok)
            dialog.ButtonPer->Click();
        else if (priceButton >= 0)
            dialog.BtnVal[priceButton]->Click();
        else
            dialog.ButtonOk->Click();
    };
}

class ProductLookup : public ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        // Both settings are globals shared by the whole test program. They are saved here and put
        // back in TearDown, so that the tests may change them freely.
        savedLookup_ = ProductRowLookup;
        savedAuto_ = AutoShowGroupWindow;
    }
    void TearDown() override {
        // The editor goes first, while the company and the settings it was working with are still
        // in place.
        editor_.reset();
        ProductRowLookup = savedLookup_;
        AutoShowGroupWindow = savedAuto_;
        ProductFixture::TearDown();
    }
    // Replaces the previous editor, so a reference from an earlier call is dead after this one. A
    // new editor starts with empty Taken and LevelsSeen, which the tests count on.
    LookupRowEditor& Editor(int32_t mode = 0, bool autoOpen = false) {
        editor_ = std::make_unique<LookupRowEditor>(mode, autoOpen);
        ui_test::ShowActive(*editor_);
        return *editor_;
    }
    std::unique_ptr<LookupRowEditor> editor_;
    int16_t savedLookup_ = 0;
    bool savedAuto_ = false;
};

// One exit from the product fields. The difference between entered and typed is what makes the
// lookup act, and dialogs holds the answers in the order the dialogs are expected; an empty list
// means that no dialog may appear.
struct ExitCase {
    const char* what;
    int16_t setting;
    std::vector<std::string> entered;  // group, number, name as the row was entered
    std::vector<std::string> typed;    // as they are when the number field is left
    std::vector<DialogScript> dialogs;
    std::string taken;  // the product number the editor got; empty: none
    bool listOpens;
    std::vector<std::string> fieldsAfter;
    std::string message;
};

TEST_F(ProductLookup, LeavingTheNumberFieldLooksUpByEverySetting) {
    const std::vector<std::string> row = {"A1", "A1-01", "Tuote A 1"};
    // The setting picks the key: 0 group and number, 1 number, 2 name, 3 barcode. A missing number
    // or a partial name goes to the next product in order: A1-055 sorts after A1-05 and so offers
    // A1-06, and "Tuote B" offers B2-00. Setting 0 opens the list instead of a dialog. X-99 does
    // so when newly typed, but not when it was already in the row.
    const std::vector<ExitCase> cases = {
        {"group and number found, any case",
         0,
         {"", "", ""},
         {"a1", "a1-05", ""},
         {},
         "A1-05",
         false,
         {"A1", "A1-05", "Tuote A 5"},
         ""},
        {"group and number not found",
         0,
         {"", "", ""},
         {"A1", "X-99", ""},
         {},
         "",
         true,
         {"A1", "X-99", ""},
         ""},
        {"group without number", 0, {"", "", ""}, {"B2", "", ""}, {}, "", true, {"B2", "", ""}, ""},
        {"number without group", 0, {"", "", ""}, {"", "A1-05", ""}, {}, "", false, {"", "A1-05", ""}, ""},
        {"unchanged group and number",
         0,
         {"A1", "X-99", ""},
         {"A1", "X-99", ""},
         {},
         "",
         false,
         {"A1", "X-99", ""},
         ""},
        {"number found exactly in lower case",
         1,
         row,
         {"A1", "b2-03", "Tuote A 1"},
         {},
         "B2-03",
         false,
         {"B2", "B2-03", "Tuote B 3"},
         ""},
        {"number missing: nearest product, OK",
         1,
         row,
         {"A1", "A1-055", "Tuote A 1"},
         {OnProduct("A1-06")},
         "A1-06",
         false,
         {"A1", "A1-06", "Tuote A 6"},
         ""},
        {"number missing: cancel restores",
         1,
         row,
         {"A1", "A1-055", "x"},
         {OnProduct("A1-06", -1, false)},
         "",
         false,
         row,
         ""},
        {"number unchanged", 1, row, row, {}, "", false, row, ""},
        {"name: the dialog always shows",
         2,
         row,
         {"A1", "A1-01", "Tuote B 3"},
         {OnProduct("B2-03")},
         "B2-03",
         false,
         {"B2", "B2-03", "Tuote B 3"},
         ""},
        {"name: cancel restores",
         2,
         row,
         {"A1", "A1-01", "Tuote B"},
         {OnProduct("B2-00", -1, false)},
         "",
         false,
         row,
         ""},
        {"barcode found without dialog",
         3,
         row,
         {"A1", "640KQ-02", "Tuote A 1"},
         {},
         "KQ-02",
         false,
         {"K'Q", "KQ-02", "Tuote K 2"},
         ""},
        {"unknown barcode",
         3,
         row,
         {"A1", "999", "Tuote A 1"},
         {},
         "",
         false,
         {"A1", "999", "Tuote A 1"},
         "Viivakoodia ei löydy !!!"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting is global, so it is set anew for each case and does not carry over from the
        // one before.
        ProductRowLookup = c.setting;
        LookupRowEditor& editor = Editor();
        // The saved texts come first and the typed ones overwrite the fields afterwards. Had the
        // typed texts been set before the snapshot, the lookup would see no change.
        editor.EnterRow(c.entered[0], c.entered[1], c.entered[2]);
        editor.EditRyhma->SetAsString(c.typed[0]);
        editor.EditTuotenumero->SetAsString(c.typed[1]);
        editor.EditTuotenimi->SetAsString(c.typed[2]);
        ui::ScriptedDialogRunner runner;
        for (const DialogScript& script : c.dialogs) runner.Then(script);
        // The company is shared by all the cases, so messages from earlier ones are dropped before
        // the exit.
        company_.Messages().Reset();
        editor.Lookup->ProductFieldExit();
        // The two checks work together: no script may be left over, and no more dialogs may have
        // been shown than the case expects.
        EXPECT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(runner.Shown().size(), c.dialogs.size());
        EXPECT_EQ(editor.Taken,
                  c.taken.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.taken});
        EXPECT_EQ(editor.Lookup->ProductList != nullptr, c.listOpens);
        EXPECT_EQ(editor.Fields(), c.fieldsAfter);
        const std::vector<std::string> messages = company_.MessageTexts();
        EXPECT_EQ(messages,
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        if (!c.taken.empty()) {
            // Whatever price button was or was not pressed, the level is back to its neutral value
            // once the exit has returned.
            EXPECT_EQ(editor.Lookup->PriceLevel, CUIP2Tuotehaku::kNoPriceLevel);
        }
        if (c.listOpens) {
            // The list stands on the typed group even though the number was missing or empty.
            EXPECT_EQ(editor.Lookup->ProductList->TableForm->FieldByName("Ryhmaindex")->AsString(),
                      c.typed[0]);
            // While the list is open, leaving the field looks nothing up.
            editor.EditRyhma->SetAsString("A1");
            // A1 with A1-05 is a product that setting 0 finds, as the first case shows. Taken
            // staying empty therefore proves that the open list held the lookup back.
            editor.EditTuotenumero->SetAsString("A1-05");
            editor.Lookup->ProductFieldExit();
            EXPECT_TRUE(editor.Taken.empty());
        }
    }
}

// The chosen level is passed through a member of the lookup and not in the message, so the test
// records it at the moment the product is taken and checks that it is gone afterwards.
TEST_F(ProductLookup, TheEditorSeesTheChosenPriceLevelOnlyWhileItTakesTheProduct) {
    ProductRowLookup = 1;
    LookupRowEditor& editor = Editor();
    editor.EnterRow("", "", "");
    // No product has this number, so the dialog opens on the nearest one, A1-06. An exact number
    // would be taken without a dialog and there would be no price button to press.
    editor.EditTuotenumero->SetAsString("A1-055");
    ui::ScriptedDialogRunner runner;
    runner.Then(OnProduct("A1-06", 2));
    editor.Lookup->ProductFieldExit();
    EXPECT_EQ(editor.Taken, std::vector<std::string>{"A1-06"});
    EXPECT_EQ(editor.LevelsSeen, std::vector<int16_t>{2}) << "price button 3";
    EXPECT_EQ(editor.Lookup->PriceLevel, CUIP2Tuotehaku::kNoPriceLevel);
    // The price window without a button takes the product again at the level handed in.
    runner.Then(OnProduct("A1-06"));
    // The product taken above is still held by the lookup, so its id can be used to open the
    // window again.
    editor.Lookup->ShowPriceWindow(editor.Lookup->Product->TuoteID);
    EXPECT_EQ(editor.LevelsSeen, (std::vector<int16_t>{2, 99}));
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // A product that no longer exists shows nothing.
    editor.Lookup->ShowPriceWindow(99999);
    EXPECT_EQ(editor.Taken.size(), 2u);
}

// Follows one list through a refused pick, an accepted pick and the final accept. Picks keep it
// open, and the accept closes it.
TEST_F(ProductLookup, AProductFromTheListIsTakenAndTheListClosesOrStaysForPoimi) {
    ProductRowLookup = 0;
    LookupRowEditor& editor = Editor();
    editor.EnterRow("", "", "");
    editor.EditRyhma->SetAsString("B2");
    editor.Lookup->ShowProductList();
    // Watches the list itself, so that the test can tell its deletion from the lookup merely
    // letting go of it.
    QPointer<TLPxTuotteet> list = editor.Lookup->ProductList.data();
    ASSERT_TRUE(list);
    list->GridTuotteet->setFocus();
    // The enter handler is called directly, because the focus event may not have been delivered
    // yet and the list acts on the grid it believes is focused.
    list->GridTuotteetEnter();
    ASSERT_TRUE(list->LocateProduct("TUOTEINDEX", "B2-04", 0));

    // "Poimi" that the editor refuses: the list row is unmarked and the editor's row removed.
    editor.Refuse = true;
    list->TBCustom1Click();
    ui_test::ProcessEvents();
    // The product is taken before the editor is asked about the row, so even the refused pick
    // appears in Taken. The refusal then sends the undo, which raises RowsRemoved to 1 and clears
    // the mark.
    EXPECT_EQ(editor.Taken, std::vector<std::string>{"B2-04"});
    EXPECT_EQ(editor.RowsRemoved, 1);
    EXPECT_FALSE(list->IsMarked());
    ASSERT_TRUE(list);
    // Accepted: the row stays marked and the list stays open.
    editor.Refuse = false;
    // The same row can be picked again because the refusal removed its mark. This time no undo
    // follows and RowsRemoved stays at 1.
    list->TBCustom1Click();
    ui_test::ProcessEvents();
    EXPECT_EQ(editor.Taken.size(), 2u);
    EXPECT_EQ(editor.RowsRemoved, 1);
    EXPECT_TRUE(list->IsMarked());
    // Accept ("H&yväksy") takes the product and frees the list.
    ASSERT_TRUE(list->LocateProduct("TUOTEINDEX", "B2-07", 0));
    list->MenuHyvaksy->Click();
    ui_test::ProcessEvents();
    EXPECT_EQ(editor.Taken.back(), "B2-07");
    EXPECT_EQ(editor.Fields(), (std::vector<std::string>{"B2", "B2-07", "Tuote B 7"}));
    // The lookup's own pointer and the test's pointer are both empty: the list has been deleted
    // and not just hidden.
    EXPECT_FALSE(editor.Lookup->ProductList);
    EXPECT_FALSE(list) << "the list is freed";
    // Asks the form for its focus child and not the application, since the window need not be the
    // active one right after the list has gone.
    EXPECT_EQ(editor.focusWidget(), editor.NumMaara) << "the editor's next control";
}

TEST_F(ProductLookup, AFixedProductDisablesTheControlsAndFocusGoesStraightOn) {
    ProductRowLookup = 0;
    // Mode 1 stands for a row whose product may not be changed. Editor uses mode 0 by default,
    // which leaves the fields open to the user.
    LookupRowEditor& editor = Editor(1);
    for (QWidget* control :
         {static_cast<QWidget*>(editor.EditRyhma), static_cast<QWidget*>(editor.EditTuotenumero),
          static_cast<QWidget*>(editor.EditTuotenimi), static_cast<QWidget*>(editor.SBTuote)})
        EXPECT_FALSE(control->isEnabled());
    // The fields are disabled and cannot take the focus, so the call has to pass it on to the
    // quantity.
    editor.Lookup->FocusEntryField();
    ui_test::ProcessEvents();
    EXPECT_EQ(QApplication::focusWidget(), editor.NumMaara);
    // The length limit is set on the number field even when it is disabled.
    EXPECT_EQ(editor.EditTuotenumero->maxLength(), ProductNumberLength);
}

// The list opens by itself if the editor asks for it and the global setting allows it. The two
// blocks and the loop try both on, the editor's off, and the global one off.
TEST_F(ProductLookup, AnEmptyRowOpensTheListByItselfOnlyWhenBothSettingsSayAndFocusFollowsTheSetting) {
    ProductRowLookup = 0;
    AutoShowGroupWindow = true;
    {
        // The reference lives in its own block because the next call to Editor destroys this
        // editor.
        LookupRowEditor& editor = Editor(0, true);
        editor.Lookup->FocusEntryField();
        EXPECT_TRUE(editor.Lookup->ProductList);
    }
    {
        LookupRowEditor& editor = Editor(0, false);
        editor.Lookup->FocusEntryField();
        EXPECT_FALSE(editor.Lookup->ProductList);
    }
    AutoShowGroupWindow = false;
    // Pairs a lookup setting with the index of the field that gets the focus. Settings 1 and 3
    // share the number field, because a barcode is typed there too.
    const std::pair<int16_t, int> focus[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}};
    for (const auto& [setting, field] : focus) {
        ProductRowLookup = setting;
        LookupRowEditor& editor = Editor(0, true);
        // The focus starts on a control that is not a candidate, so finding it in the expected
        // field proves that the call moved it.
        editor.NumMaara->setFocus();
        editor.Lookup->FocusEntryField();
        ui_test::ProcessEvents();
        QWidget* fields[] = {editor.EditRyhma, editor.EditTuotenumero, editor.EditTuotenimi};
        EXPECT_EQ(QApplication::focusWidget(), fields[field]) << setting;
        EXPECT_FALSE(editor.Lookup->ProductList);
    }
}

TEST_F(ProductLookup, TheFieldsEventsReachTheLookupAndCtrlFNeedsANumberOrName) {
    ProductRowLookup = 0;
    LookupRowEditor& editor = Editor();
    // Starting outside the product fields makes the next focus change a real entry into the first
    // of them.
    editor.NumMaara->setFocus();
    ui_test::ProcessEvents();
    editor.Lookup->SnapshotPending = true;
    editor.EditRyhma->setFocus();
    ui_test::ProcessEvents();
    EXPECT_FALSE(editor.Lookup->SnapshotPending) << "entering a field snapshots";
    testsupport::Type(editor.EditRyhma, "a1");
    testsupport::Type(editor.EditTuotenumero, "a1-09");
    // The lookup is not called directly here. Moving the focus to the quantity is what triggers
    // it, which tests the wiring between the fields and the lookup.
    editor.NumMaara->setFocus();
    ui_test::ProcessEvents();
    EXPECT_EQ(editor.Taken, std::vector<std::string>{"A1-09"});
    EXPECT_TRUE(testsupport::SaveScreenshot(*editor_, "product-lookup-row-editor.png").size() > 0);

    // Clears the number and the name, so that Ctrl+F has nothing to search by and has to give the
    // message.
    editor.EnterRow("", "", "");
    company_.Messages().Reset();
    editor.Lookup->CtrlF();
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Tuotenumero tai tuotenimi annettava"});

    // The search window's accepted row is taken while the window still exists.
    editor.EditTuotenimi->SetAsString("Tuote K");
    ui::ScriptedDialogRunner runner;
    // The search opens on KQ-00, the first name that begins with "Tuote K". Choosing it sends the
    // editor the search-row message, and ProductFromSearch then reads the product from the window,
    // which is why SearchWindow must be set during the script.
    runner.Then([&](ui::TForm& form) {
        auto& search = dynamic_cast<TUIH3Tuotehaku&>(form);
        EXPECT_EQ(editor.Lookup->SearchWindow, &search);
        EXPECT_EQ(search.CurrentText("Tuotenumero"), "KQ-00");
        search.MenuValitseClick();
    });
    editor.Lookup->CtrlF();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The pointer is cleared once the dialog has ended, so nothing is left pointing at a closed
    // window.
    EXPECT_EQ(editor.Lookup->SearchWindow, nullptr);
    EXPECT_EQ(editor.Taken.back(), "KQ-00");
    EXPECT_EQ(editor.Fields(), (std::vector<std::string>{"K'Q", "KQ-00", "Tuote K 0"}));
}

}  // namespace
