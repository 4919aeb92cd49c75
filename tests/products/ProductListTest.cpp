// The product list offscreen over three groups and forty products: the detail of the
// current group, the shown free quantity and price, the focused grid's captions and
// items, the pick protocol against a stub row editor, and the list kept alive under its
// own prompt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProductFixture.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "paradox/TKVL1Database.h"
#include "platform/vcl/TField.h"
#include "products/ProductKeys.h"
#include "products/ProductLookups.h"
#include "products/TLPxTuotteet.h"
#include "support/ScreenshotCompare.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"

namespace {

using productstest::ProductFixture;

// Reads the data set's current row, so the answer depends on where the caller has left the cursor.
std::string Str(vcl::TDataSet& data, const char* field) {
    return data.FieldByName(field)->AsString();
}

// A row editor that takes picked products: it asks its own row entry (which refuses when
// told to) and undoes a refused pick in the list.
class StubRowEditor : public ui::TForm {
  public:
    // The four handlers play the owner's side of the pick protocol. A pick message fetches the
    // product from the list, then the form sends itself the row-taken message, and the result of
    // that send decides whether the list has to undo its mark.
    StubRowEditor() {
        HandleMessage(ui::kMsgPickRow, [this](ui::TMessage& m) {
            Picks.push_back(m.WParam);
            // The product belongs to this handler and is freed when it returns, so its number is
            // copied into Taken.
            std::unique_ptr<COB1Tuotteet> product = List->TakeSelected(true);
            // A null product is recorded as an empty text, which keeps Picks and Taken the same
            // length.
            Taken.push_back(product ? product->Tuotenumero : "");
            if (ui::SendMessage(this, ui::kMsgRowTaken, ui::kTakenPickedRow, 0) == ui::kPickRefused)
                ui::SendMessage(List, ui::kMsgRecalculate, ui::kUndoPick, 0);
        });
        // The answer goes back in Result, which the pick handler compares with kPickRefused. Other
        // row-taken codes leave Result as it was.
        HandleMessage(ui::kMsgRowTaken, [this](ui::TMessage& m) {
            if (m.WParam == ui::kTakenPickedRow) m.Result = Refuse ? ui::kPickRefused : 0;
        });
        HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { Accepted.push_back(m.WParam); });
        HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { Closed.push_back(m.WParam); });
    }
    // Not owned. It has to be set before a pick arrives, because the pick handler calls through it
    // without a null check.
    TLPxTuotteet* List = nullptr;
    bool Refuse = false;
    std::vector<intptr_t> Picks, Accepted, Closed;
    std::vector<std::string> Taken;
};

class ProductList : public ProductFixture {
  protected:
    // The new list is built before reset deletes an earlier one, so on a second call the two exist
    // together for a moment. A test that needs the first one gone beforehand has to reset list_
    // itself.
    TLPxTuotteet* Open(ui::TForm* owner = nullptr) {
        list_.reset(ui::CreateForm<TLPxTuotteet>(owner, DataModule()));
        ui_test::ShowActive(*list_);
        return list_.get();
    }
    // Needs an opened list. Events are processed here so that whatever the list does on entering
    // the grid has happened before the test looks at it.
    void FocusProducts() {
        list_->GridTuotteet->setFocus();
        ui_test::ProcessEvents();
    }
    void FocusGroups() {
        list_->GridForm->setFocus();
        ui_test::ProcessEvents();
    }
    // Walks the real detail table of the open list, not a copy, so the cursor moves. It ends on
    // the first row and the position held before the call is lost.
    std::vector<std::string> ShownNumbers() {
        std::vector<std::string> numbers;
        vcl::TDataSet& products = *list_->TableTuotteet;
        for (products.First(); !products.Eof(); products.Next())
            numbers.push_back(Str(products, "Tuotenumero"));
        products.First();
        return numbers;
    }
    // The editor goes after the list it may own.
    StubRowEditor editor_;
    // Members are destroyed in reverse order of declaration, so the list goes first. Declared
    // above editor_, this pointer could be left with a list that its owner had already deleted.
    std::unique_ptr<TLPxTuotteet> list_;
};

// Moves only the group cursor and reads the product table again after each move. The groups come
// in the order A1, B2 and K'Q with 20, 15 and 5 products, which makes up the forty.
TEST_F(ProductList, ShowsOnlyTheCurrentGroupsProducts) {
    Open();
    vcl::TDataSet& groups = *list_->TableForm;
    EXPECT_EQ(Str(groups, "Ryhmaindex"), "A1");
    std::vector<std::string> numbers = ShownNumbers();
    // Stops the test on a wrong count, because an empty result would let the loop below pass
    // without comparing anything.
    ASSERT_EQ(numbers.size(), 20u);
    for (const std::string& number : numbers) EXPECT_EQ(number.substr(0, 2), "A1");
    groups.Next();
    EXPECT_EQ(Str(groups, "Ryhmaindex"), "B2");
    numbers = ShownNumbers();
    ASSERT_EQ(numbers.size(), 15u);
    EXPECT_EQ(numbers.front(), "B2-00");
    groups.Next();
    EXPECT_EQ(ShownNumbers().size(), 5u) << "the group whose code holds a quote";
}

// Checks each price twice: as the unrounded field value and as the text painted in the grid. The
// two differ for 297.2865, which is painted as 297,29.
TEST_F(ProductList, FreeQuantityAndPriceAreShownByTheGroupsVatAndTheCallersCurrency) {
    // The margin of 25 is a share of the selling price: 60 / (1 - 0.25) = 80.00 net. A1 adds VAT,
    // 80.00 * 1.24 = 99.20, while B2 shows the 80.00 as it is.
    AddProduct("A1", "P-PLUS", "Kate sis", 25, "+", 60);
    AddProduct("B2", "P-PLUS", "Kate netto", 25, "+", 60);
    AddProduct("A1", "P-PLAIN", "Kiintea", 50);
    AddProduct("A1", "P-TINY", "Pieni kate", 0.004, "+", 60);
    {
        // The inner block ends this separate table frame before the list is opened, so the list
        // starts from the posted quantities.
        TDB1ATuotteet frame(nullptr, true);
        ASSERT_TRUE(frame.LocateText("Tuotenumero", "P-PLAIN"));
        frame.KVLTable->Edit();
        frame.KVLTable->FieldByName("Varastossa")->SetAsFloat(5);
        frame.KVLTable->FieldByName("Varattu")->SetAsFloat(7);
        frame.KVLTable->Post();
    }
    Open();
    struct Case {
        const char* group;
        const char* number;
        const char* currency;
        double rate;
        double price;
        const char* shownCurrency;
        const char* shownPrice;  // the price cell as painted
    };
    const Case cases[] = {
        {"A1", "P-PLUS", "EUR", 1, 99.20, "EUR",
         "99,20"},  // margin on 60, VAT added in a VAT-inclusive group
        {"B2", "P-PLUS", "EUR", 1, 80.00, "EUR", "80,00"},   // the same margin in a net group
        {"A1", "P-PLAIN", "EUR", 1, 50.00, "EUR", "50,00"},  // a plain price as stored
        {"A1", "P-TINY", "EUR", 1, 0.00, "EUR", "0,00"},     // a margin that is zero at two decimals
        {"A1", "P-PLAIN", "FIM", 5.94573, 297.2865, "FIM", "297,29"},  // the caller's currency and rate
        {"A1", "P-PLUS", "SEK", 2, 198.40, "SEK", "198,40"},
    };
    for (const Case& c : cases) {
        // The currency is state of the list and stays from one case to the next, so each case sets
        // its own.
        list_->SetCurrency(c.currency, c.rate);
        list_->PositionOn(c.group, c.number);
        vcl::TDataSet& products = *list_->TableTuotteet;
        // The row is confirmed first, since the prices that follow would mean nothing on a
        // neighbouring product.
        ASSERT_EQ(Str(products, "Tuotenumero"), c.number) << c.group;
        EXPECT_NEAR(products.FieldByName("Hinta")->AsFloat(), c.price, 1e-6) << c.group << " " << c.number;
        EXPECT_EQ(Str(products, "Hintaval"), c.shownCurrency);
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list_->GridTuotteet);
        // A negative Current would turn into a huge index in the size_t cast below, so the test
        // stops here when no row is current.
        ASSERT_GE(shown.Current, 0);
        const std::vector<std::string>& row = shown.Rows.at(size_t(shown.Current));
        EXPECT_EQ(row.at(shown.Column("Tuotenumero")), c.number);
        EXPECT_EQ(row.at(shown.Column("Hinta")), c.shownPrice) << c.group << " " << c.number;
        EXPECT_EQ(row.at(shown.Column("Val.")), c.shownCurrency);
    }
    // The last case left SEK at rate 2, which would show the plain price of 50 as 100.
    list_->SetCurrency("EUR", 1);
    list_->PositionOn("A1", "P-PLAIN");
    // Free quantity is stock minus reserved, 5 - 7 = -2. It is not cut off at zero, so an oversold
    // product shows as negative.
    EXPECT_DOUBLE_EQ(list_->TableTuotteet->FieldByName("Myytavissa")->AsFloat(), -2);
    EXPECT_EQ(list_->TableTuotteet->FieldByName("Myytavissa")->DisplayText(), "-2,00");
    {
        // 5 in stock, 7 reserved: the row as painted.
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list_->GridTuotteet);
        ASSERT_GE(shown.Current, 0);
        EXPECT_EQ(shown.Titles, (std::vector<std::string>{"Tuotenumero", "Tuotenimi", "Myytävissä", "Hinta",
                                                          "Val.", "Varastossa", "Varattu", "Tilattuna"}));
        // The cells follow the order of the titles checked above and each one ends with a bar, so
        // the last part is the ordered quantity 0,00.
        EXPECT_EQ(shown.RowText(size_t(shown.Current)), "P-PLAIN|Kiintea|-2,00|50,00|EUR|5,00|7,00|0,00|");
    }
    EXPECT_DOUBLE_EQ(list_->TableTuotteet->FieldByName("Hinta 1")->AsFloat(), 50) << "the stored price stays";
    // Activation refreshes both tables and keeps the position.
    list_->RefreshTables();
    EXPECT_EQ(Str(*list_->TableForm, "Ryhmaindex"), "A1");
    EXPECT_EQ(Str(*list_->TableTuotteet, "Tuotenumero"), "P-PLAIN");
}

// The same window serves two grids, so the test moves the focus back and forth and checks that the
// caption and the menu items change with it.
TEST_F(ProductList, CaptionsAndItemsFollowTheFocusedGrid) {
    // A group without products.
    AddGroup("E5", "Tyhjä", 1);
    Open();
    EXPECT_EQ(list_->Caption(), "Varastoryhmät");
    FocusProducts();
    EXPECT_EQ(list_->Caption(), "Tuotteet");
    EXPECT_TRUE(list_->MenuHTuoteno->Enabled());
    EXPECT_TRUE(list_->MenuTTulosta->Enabled());
    EXPECT_FALSE(list_->MenuHyvaksy->Enabled()) << "no accept outside pick mode";
    FocusGroups();
    EXPECT_EQ(list_->Caption(), "Varastoryhmät");
    ASSERT_TRUE(list_->LocateText("RYHMAINDEX", "E5", 0));
    FocusProducts();
    // With the product grid focused on an empty group, printing and searching have nothing to work
    // on. Printing was enabled above for A1, so it is the empty group that turns it off here.
    for (ui::TMenuItem* item :
         {list_->MenuTEsikatselu, list_->MenuTTulosta, list_->MenuHTuoteno, list_->MenuHTuoteni,
          list_->MenuHTuotenoK, list_->MenuHTuoteniK, list_->MenuHViivakoodi})
        EXPECT_FALSE(item->Enabled()) << item->Caption();
    EXPECT_FALSE(list_->TBTulosta->isEnabled());
    EXPECT_FALSE(list_->TBHae->isEnabled());

    // Focus and group are put back to a fixed state so that the picture does not depend on the
    // checks above.
    FocusGroups();
    ASSERT_TRUE(list_->LocateText("RYHMAINDEX", "A1", 0));
    EXPECT_TRUE(
        testsupport::MatchesReferenceScreenshot(testsupport::SaveScreenshot(*list_, "product-list.png")));
}

TEST_F(ProductList, PlusAndPoimiPickAMarkedRowAndARefusalUnmarksIt) {
    StubRowEditor& editor = editor_;
    // The lookup factory makes the editor the list's owner and turns on pick mode, which a list
    // made by Open does not have.
    TLPxTuotteet* list = CreateTuotteetLookup(&editor, DataModule());
    ASSERT_NE(list, nullptr);
    list_.reset(list);
    // Set before any key is pressed, because the pick handler takes the product through this
    // pointer.
    editor.List = list;
    EXPECT_TRUE(list->ToolBarForm->ButtonVisible(list->TBCustom1)) << "Poimi shows with multi-pick";
    ui_test::ShowActive(*list);
    FocusProducts();
    EXPECT_TRUE(list->MenuHyvaksy->Enabled());

    ui_test::PressKey(Qt::Key_Plus, "+");
    ui_test::ProcessEvents();
    // The value is the WParam of the pick message. The accept and close messages checked in these
    // tests carry the same 27.
    ASSERT_EQ(editor.Picks, std::vector<intptr_t>{27});
    EXPECT_EQ(editor.Taken.front(), "A1-00");
    EXPECT_TRUE(list->IsMarked()) << "the taken row turns green";
    QColor background;
    QColor text;
    // Calls the grid's colour callback directly for the current row. It hands the colours back
    // through the two reference arguments, so nothing has to be painted.
    list->GridTuotteet->OnGetCellParams(nullptr, background, text, false);
    EXPECT_EQ(background, kSelectedRowColour);
    // A marked row is not picked again.
    ui_test::PressKey(Qt::Key_Plus, "+");
    ui_test::ProcessEvents();
    EXPECT_EQ(editor.Picks.size(), 1u);

    // Moves to A1-01, an unmarked row, since the marked A1-00 was just shown to ignore a pick.
    list->TableTuotteet->Next();
    editor.Refuse = true;
    list->TBCustom1->click();
    ui_test::ProcessEvents();
    // The refused pick still counts: the editor records it before it asks itself for the answer
    // and sends the undo.
    ASSERT_EQ(editor.Picks.size(), 2u);
    EXPECT_EQ(editor.Taken.back(), "A1-01");
    EXPECT_FALSE(list->IsMarked()) << "the refused pick is unmarked";
    // Back on A1-00, the mark proves to belong to the row and not to the list as a whole.
    list->TableTuotteet->First();
    EXPECT_TRUE(list->IsMarked()) << "the first pick keeps its mark";

    ui_test::PressKey(Qt::Key_Space, " ");
    ui_test::ProcessEvents();
    EXPECT_EQ(editor.Accepted, std::vector<intptr_t>{27});
}

// The editor owns this list too, but it comes from Open and not from the lookup factory. Ownership
// alone must not turn picking on.
TEST_F(ProductList, PlusDoesNothingOutsidePickMode) {
    StubRowEditor& editor = editor_;
    Open(&editor);
    FocusProducts();
    ui_test::PressKey(Qt::Key_Plus, "+");
    ui_test::ProcessEvents();
    EXPECT_TRUE(editor.Picks.empty());
    EXPECT_FALSE(list_->ToolBarForm->ButtonVisible(list_->TBCustom1));
}

TEST_F(ProductList, APickListLivesUntilItsOwnPromptHasClosed) {
    StubRowEditor& editor = editor_;
    // This holder keeps the first list in place of list_, so that the test can let it go from
    // inside the prompt.
    LookupChild held;
    TLPxTuotteet* list = CreateTuotteetLookup(&editor, DataModule());
    ASSERT_NE(list, nullptr);
    held.Hold(list, Ckvl3formfactory::kTuotteetLookup);
    // Becomes null when Qt deletes the list, which gives the test a way to ask whether the list
    // still exists without touching it.
    QPointer<TLPxTuotteet> alive(list);
    ui_test::ShowActive(*list);
    list->GridForm->setFocus();
    ui_test::ProcessEvents();

    ui::ScriptedDialogRunner runner;
    // Queued before the key is pressed, because the prompt runs inside that key press and the
    // script has to answer it there.
    runner.Then([&](ui::TForm& prompt) {
        EXPECT_EQ(prompt.Caption(), "Haetaan varasroryhmä");
        // The prompt takes the activation from the list.
        QEvent deactivate(QEvent::WindowDeactivate);
        // Sent by hand, as offscreen windows need not get the activation change from the platform.
        // sendEvent returns after the list has handled it.
        QApplication::sendEvent(list, &deactivate);
        ui_test::ProcessEvents();
        EXPECT_TRUE(list->isVisible()) << "a list does not close for its own prompt";
        EXPECT_TRUE(editor.Closed.empty());
        // The owner lets the list go meanwhile: the list stays until the prompt is done.
        held.Free();
        ui_test::ProcessEvents();
        EXPECT_FALSE(alive.isNull());
        // The cast to a reference throws on any other form, so a wrong dialog cannot go unnoticed.
        auto& search = dynamic_cast<TKVL4Search&>(prompt);
        search.EditHaku->SetAsString("B");
        search.OKBtn->Click();
    });
    ui_test::PressKey(Qt::Key_B, "B");
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The deletion put off during the prompt is carried out here, after the key handler that
    // opened the prompt has returned.
    ui_test::ProcessEvents();
    EXPECT_TRUE(alive.isNull()) << "freed once its prompt has closed";

    // Without a dialog of its own, losing the activation closes the pick list.
    TLPxTuotteet* second = CreateTuotteetLookup(&editor, DataModule());
    ASSERT_NE(second, nullptr);
    list_.reset(second);
    ui_test::ShowActive(*second);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(second, &deactivate);
    ui_test::ProcessEvents();
    EXPECT_FALSE(second->isVisible());
    // One entry for the whole test: just one of the two lists reported a close to the editor.
    EXPECT_EQ(editor.Closed, std::vector<intptr_t>{27});
}

TEST_F(ProductList, TheSplitterPositionIsKeptInTheWindowsSection) {
    Open();
    EXPECT_EQ(list_->SplitPosition(), 230) << "the designed position";
    // The two sizes add up to the window's width, because QSplitter rescales sizes that do not fit
    // its own.
    list_->SplitForm->setSizes({300, list_->Width() - 300});
    list_->Hide();
    // The first list has to be gone before the second is built, which Open by itself would do in
    // the opposite order.
    list_.reset();
    Open();
    EXPECT_EQ(list_->SplitPosition(), 300);
}

TEST(ProductKeys, GroupCodesAreQuotedForFilters) {
    struct Case {
        const char* code;
        const char* filter;
    };
    // The code is upper-cased, its quotes are doubled and the result is put between quotes. A lone
    // quote therefore gives four: two around it and two for the quote itself. An empty code gives
    // an empty literal, not an empty filter.
    const Case cases[] = {{"a1", "Ryhmaindex = 'A1'"},
                          {"K'Q", "Ryhmaindex = 'K''Q'"},
                          {"'", "Ryhmaindex = ''''"},
                          {"", "Ryhmaindex = ''"}};
    for (const Case& c : cases) EXPECT_EQ(productkeys::GroupFilterText(c.code), c.filter) << c.code;
}

TEST_F(ProductList, AQuotedGroupFilterKeepsExactlyThatGroup) {
    TDB1ATuotteet frame(nullptr, true);
    // The lower-case code has to find the stored K'Q, so this covers the upper-casing and the
    // quote doubling against the real table filter.
    frame.SetFilter(productkeys::GroupFilterText("k'q"));
    int rows = 0;
    for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
        EXPECT_EQ(Str(*frame.KVLTable, "Ryhmaindex"), "K'Q");
        ++rows;
    }
    EXPECT_EQ(rows, 5);
    // A code that tries to widen the filter only names a group that does not exist.
    frame.SetFilter(productkeys::GroupFilterText("X' OR 'A'='A"));
    // With its quotes doubled the whole text is one literal that equals no group code, so the
    // table is at its end straight after First.
    frame.KVLTable->First();
    EXPECT_TRUE(frame.KVLTable->Eof());
}

}  // namespace
