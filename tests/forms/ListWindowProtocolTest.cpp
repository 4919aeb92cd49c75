// The rest of the list window protocol over the currency table: the order-style window
// that stays open and is freed when it reports back, the list's own keys (close,
// search, wheel), and the multi-select grid handing over the selected rows.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <memory>

#include "CurrencyWindows.h"
#include "data/CKVL3Oblist.h"
#include "dbengine/components/TQDBDatabase.h"
#include "forms/TKVL3Tilaus.h"
#include "platform/ui/WindowDriver.h"

namespace formstest {
namespace {

// An order-style window of the currency list; PrepareWindow answers as told.
class ValuuttaOrder : public TKVL3Tilaus {
  public:
    // The prepare result is fixed when the window is made. Changing the list's PrepareResult later
    // affects the next window, not one already open.
    ValuuttaOrder(ui::TForm* owner, int prepareResult)
        : TKVL3Tilaus(owner, 1, 0, "Valuuttatilaus"), prepareResult_(prepareResult) {}
    // Tells the list whether the window may be used: with 0 it is shown and kept, with 1 the list
    // frees it.
    int PrepareWindow() override { return prepareResult_; }

  private:
    int prepareResult_;
};

// A currency list whose editor is an order-style window. It counts the windows made and records
// the close reports, so the test can follow a window's life from the list's side.
class OrderList : public ValuuttaList3 {
  public:
    using ValuuttaList3::ValuuttaList3;
    // The argument is ignored, so adding and modifying get the same kind of window. The count goes
    // up before the window is prepared, and therefore includes one that is then refused. The
    // caller takes over the window through the returned pointer.
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override {
        ++EditorsMade;
        return std::unique_ptr<ui::TForm>(ui::CreateForm<ValuuttaOrder>(this, PrepareResult));
    }
    // Just notes the id. The window is freed without any help from this override, so the freeing
    // belongs to the list's own handling of the message.
    void OnChildClosed(ui::TMessage& message) override { ChildClosedIds.push_back(message.WParam); }
    int PrepareResult = 0;
    std::vector<intptr_t> ChildClosedIds;
};

using OrderWindow = CurrencyDatabase;

TEST_F(OrderWindow, StaysOpenWithoutModalRunAndIsFreedWhenItReportsBack) {
    std::unique_ptr<OrderList> list(ui::CreateForm<OrderList>(nullptr));
    list->SetIndex("UNQ_VALUUTTA");
    Activate(*list);
    Key(*list, Qt::Key_Insert);
    // A QPointer becomes null when its object is deleted, so the test can see the window being
    // freed without owning it. A plain pointer would be left dangling.
    QPointer<ui::TForm> order = list->EditForm();
    ASSERT_FALSE(order.isNull());
    EXPECT_TRUE(order->isVisible());
    // The count is still 0 with the window in full view and becomes 1 only when it has reported
    // back.
    EXPECT_EQ(list->OrderWindowShown, 0);
    EXPECT_EQ(dynamic_cast<ValuuttaOrder&>(*order).AddFlag, 1);
    list->MenuMMuuta->Click();
    EXPECT_EQ(list->EditorsMade, 1) << "one window at a time";

    dynamic_cast<ValuuttaOrder&>(*order).MenuSulje->Click();
    // The events are run before the pointer is checked, so that closing and freeing need not
    // finish inside the click itself.
    ProcessEvents();
    EXPECT_TRUE(order.isNull()) << "the list freed the window after its report";
    EXPECT_EQ(list->EditForm(), nullptr);
    EXPECT_EQ(list->OrderWindowShown, 1);
    EXPECT_EQ(list->ChildClosedIds, std::vector<intptr_t>{kOrderWindowClosed});

    // The next window refuses to be prepared. EditorsMade still rises to 2, but no window is kept
    // and the list is ready for another command, as the modify that follows shows.
    list->PrepareResult = 1;
    list->MenuMLisaa->Click();
    EXPECT_EQ(list->EditorsMade, 2);
    EXPECT_EQ(list->EditForm(), nullptr) << "a window that could not be prepared is freed at once";

    list->PrepareResult = 0;
    list->MenuMMuuta->Click();
    order = list->EditForm();
    ASSERT_FALSE(order.isNull());
    dynamic_cast<ValuuttaOrder&>(*order).BtnOK->Click();
    ProcessEvents();
    EXPECT_TRUE(order.isNull());
    // Two reports for three windows: one from the close menu, one from the save button, and none
    // from the window that was refused.
    EXPECT_EQ(list->ChildClosedIds.size(), 2u) << "the save button reports the close once";
}

using ListKeys = CurrencyDatabase;

TEST_F(ListKeys, CtrlF4ClosesAndTellsTheOwnerCtrlFSearchesTheWheelMoves) {
    // A minimal owner that collects the ids of the child windows that tell it they closed. The
    // handler captures this, so it relies on the form staying where it was made.
    struct Owner : ui::TForm {
        Owner() {
            HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { closed.push_back(m.WParam); });
        }
        std::vector<intptr_t> closed;
    } owner;
    // The QPointer watches the list but does not own it, so the test deletes it at the end.
    // Closing only hides it: it is still there to be asked whether it is visible.
    QPointer<ValuuttaList3> list = ui::CreateForm<ValuuttaList3>(&owner);
    list->SetIndex("UNQ_VALUUTTA");
    Activate(*list);

    Key(*list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(list->Searches, std::vector<std::string>{"number:"}) << "the search starts empty";

    vcl::TDataSet& data = *list->Table()->KVLTable;
    // The wheel checks need a known start. With the code index the rows run EUR, SEK, USD, so one
    // step forward from id 1 must land on id 2.
    ASSERT_EQ(list->Table()->GetFieldInt("VALUUTTAID"), 1);
    ui_test::TurnWheel(*list->GridFrame->DBGrid, -1);
    EXPECT_EQ(list->Table()->GetFieldInt("VALUUTTAID"), 2) << "the wheel moves to the next record";
    ui_test::TurnWheel(*list->GridFrame->DBGrid, 1);
    EXPECT_EQ(list->Table()->GetFieldInt("VALUUTTAID"), 1);
    // Moving with the wheel must not leave the row in edit state, which would hold it against
    // other users.
    EXPECT_EQ(data.State(), vcl::dsBrowse);

    Key(*list, Qt::Key_F4, Qt::ControlModifier);
    ProcessEvents();
    // The reported number is the list's WindowId, which is how the owner knows which child has
    // closed.
    EXPECT_EQ(owner.closed, std::vector<intptr_t>{108});
    EXPECT_FALSE(list->isVisible());
    delete list.data();
}

TEST_F(ListKeys, TheMultiSelectGridHandsOverTheSelectedRowsInOrder) {
    std::unique_ptr<ValuuttaList3> list(ui::CreateForm<ValuuttaList3>(nullptr));
    list->SetIndex("UNQ_VALUUTTA");
    Activate(*list);
    TKVL3Grid& grid = *list->GridFrame;
    // Tried before multi-select is turned on, to show that the toggle has no effect then and does
    // not leave a mark that appears later.
    grid.ToggleRow();
    EXPECT_FALSE(grid.IsRowSelected()) << "nothing is selected while multi-select is off";
    grid.EnableMultiSelect();
    ASSERT_TRUE(list->Business()->Dao()->LocateKeyText("USD"));
    // Called twice on purpose: the second call must leave the row selected, where a second
    // ToggleRow would clear it.
    grid.SelectRowIfNot();
    grid.SelectRowIfNot();
    ASSERT_TRUE(list->Business()->Dao()->LocateKeyText("EUR"));
    grid.ToggleRow();
    EXPECT_TRUE(grid.IsRowSelected());
    // The callback changes the colour it is given, so it starts from white, and the selected
    // colour can only have come from the grid. The current row is EUR, just selected.
    QColor background = Qt::white;
    grid.DBGridGetCellParams(background);
    EXPECT_EQ(background, kSelectedRowColour);

    // The list moves to a row that is not selected. SEK must not turn up in the result, and the
    // list must be back on it after the collecting.
    ASSERT_TRUE(list->Business()->Dao()->LocateKeyText("SEK"));
    CKVL3Oblist* chosen = grid.CollectSelected(*list->Business()->Dao());
    ASSERT_EQ(chosen->Count(), 2);
    // USD was selected first, yet EUR comes first: the order is that of the list's rows, not that
    // of the selecting.
    EXPECT_EQ(dynamic_cast<DO3Valuutta&>(*chosen->Items(0)).VALUUTTATUNNUS, "EUR");
    EXPECT_EQ(dynamic_cast<DO3Valuutta&>(*chosen->Items(1)).VALUUTTATUNNUS, "USD");
    EXPECT_EQ(list->Table()->GetFieldInt("VALUUTTAID"), 2) << "the current row stays";

    grid.UnselectAll();
    EXPECT_EQ(grid.CollectSelected(*list->Business()->Dao())->Count(), 0);
}

TEST_F(ListKeys, AListOverManyActiveRowsHoldsAScreenOfThemWhereverItIs) {
    qdb::TQDBTable rows;
    // The table uses the session and database names of the company's own database, so the rows go
    // into the same table the list reads.
    rows.SetSessionName(company_.Database().KVLDB->SessionName());
    rows.SetDatabaseName(company_.Database().KVLDB->DatabaseName());
    rows.SetTableName("VALUUTTA");
    rows.Open();
    // The number is raised before use, so the new ids run from 11 to 2610 for the 26 times 100
    // rows, clear of the rows already there.
    int id = 10;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        for (int n = 0; n < 100; ++n) {
            rows.Append();
            rows.FieldByName("VALUUTTAID")->SetAsInteger(++id);
            // The zero keeps all codes three characters long, so text order equals number order: 7
            // gives A07 and 42 gives A42. Without it A10 would sort before A7, and Z99 would still
            // be last only by luck of the digits.
            rows.FieldByName("VALUUTTATUNNUS")
                ->SetAsString(letter + std::string(n < 10 ? "0" : "") + std::to_string(n));
            // State 0 marks an active row. Any other value would keep these rows out of the list.
            rows.FieldByName("TILA")->SetAsInteger(0);
            rows.Post();
        }
    rows.Close();

    std::unique_ptr<ValuuttaList3> list(ui::CreateForm<ValuuttaList3>(nullptr));
    list->SetIndex("UNQ_VALUUTTA");
    Activate(*list);
    ui::TDBGrid& grid = *list->GridFrame->DBGrid;
    vcl::TDataSet& data = *list->Table()->KVLTable;
    // One row more than the visible count is allowed. The limit comes from the grid itself, so it
    // follows the window's size, and it is tiny beside the 2600 rows added.
    const int screen = grid.VisibleRowCount() + 1;
    EXPECT_LE(grid.model()->rowCount(), screen) << "the list's model holds the rows it shows";
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(data.FieldByName("VALUUTTATUNNUS")->AsString(), "Z99");
    EXPECT_LE(grid.model()->rowCount(), screen);
    // There are 100 codes under Z, so five pages up from Z99 still end on a Z as long as they
    // cover fewer than 100 rows together. The last check shows that the paging moved at all.
    for (int page = 0; page < 5; ++page) QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_LE(grid.model()->rowCount(), screen);
    EXPECT_EQ(data.FieldByName("VALUUTTATUNNUS")->AsString().substr(0, 1), "Z");
    EXPECT_LT(data.FieldByName("VALUUTTATUNNUS")->AsString(), "Z99");
}

}  // namespace
}  // namespace formstest
