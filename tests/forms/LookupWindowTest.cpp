// Lookup lists made by the factory's steps: the chosen row's id goes back to the caller
// with the lookup-accepted message, a list that cannot be made leaves nothing behind,
// and messages for a list that is gone are ignored.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <stdexcept>

#include "CurrencyWindows.h"
#include "forms/Ckvl3formfactory.h"

namespace formstest {
namespace {

// A window that chooses a currency through a lookup list.
class Chooser : public ui::TForm {
  public:
    // The handlers are registered in the constructor, so the window can answer messages before any
    // list is opened. Both ask Lookup first whether the message belongs to the list it holds, and
    // the counters record which way that went.
    Chooser() {
        HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) {
            // dynamic_cast gives null both when Accepted finds no list for the message and when
            // the list is of another type, so one test covers both cases and the message is only
            // counted.
            auto* list = dynamic_cast<ValuuttaList4*>(Lookup.Accepted(m));
            if (!list) {
                ++Ignored;
                return;
            }
            std::unique_ptr<DA3QuorvObj> chosen = list->SelectedObject();
            // -1 means that the list had no selected object, while the starting 0 means that no
            // acceptance was handled at all. The cast to a reference throws std::bad_cast if the
            // object is not a DA3QuorvDbObj.
            ChosenId = chosen ? dynamic_cast<DA3QuorvDbObj&>(*chosen).RecordId : -1;
            // The list is given up only after the id is copied out; list must not be used past
            // this point.
            Lookup.Free();
        });
        HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) {
            if (Lookup.Closed(m))
                ++Closed;
            else
                ++Ignored;
        });
    }
    // Opens the currency lookup on the code, holds it and activates it.
    ValuuttaList4* Open(const std::string& code);
    LookupChild Lookup;
    int32_t ChosenId = 0;
    int Closed = 0;
    int Ignored = 0;
};

// With failPreparing set, the preparing step throws inside the factory call, before a list has
// been handed to the caller. An empty code skips the search, so the list stays on its first row.
ValuuttaList4* MakeCurrencyLookup(ui::TForm* owner, const std::string& code, bool failPreparing = false) {
    return Ckvl3formfactory::CreateCodeListLookup<ValuuttaList4>(
        owner, Ckvl3formfactory::kValuuttaLookup, [&](ValuuttaList4& list) {
            if (failPreparing) throw std::runtime_error("table missing");
            if (!code.empty()) list.FindCode(code);
        });
}

ValuuttaList4* Chooser::Open(const std::string& code) {
    ValuuttaList4* list = MakeCurrencyLookup(this, code);
    if (list == nullptr) return nullptr;
    // The list is held before it is activated, because a message that arrives while Lookup holds
    // nothing would end up in Ignored.
    Lookup.Hold(list, Ckvl3formfactory::kValuuttaLookup);
    Activate(*list);
    return list;
}

// topLevelWidgets lists hidden windows too, so a list that is closed but not yet destroyed still
// counts. The tests therefore process events before they expect 0.
int CurrencyListsAlive() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<ValuuttaList4*>(w)) ++count;
    return count;
}

using LookupWindow = CurrencyDatabase;

TEST_F(LookupWindow, SpaceHandsTheChosenIdBackToTheCaller) {
    Chooser chooser;
    ValuuttaList4* list = chooser.Open("SEK");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->WindowId, Ckvl3formfactory::kValuuttaLookup);
    EXPECT_TRUE(list->TBHyvaksy->isEnabled());
    Key(*list, Qt::Key_Return);
    EXPECT_EQ(list->EditorsMade, 0) << "Enter opens no editor in a lookup list";
    Key(*list, Qt::Key_Space);
    ProcessEvents();
    // 2 is the id of the SEK row, so the start code moved the list off its first row, whose id is
    // 1.
    EXPECT_EQ(chooser.ChosenId, 2);
    EXPECT_EQ(chooser.Lookup.List(), nullptr);
    ProcessEvents();
    EXPECT_EQ(CurrencyListsAlive(), 0);

    // A late message for the list that is gone changes nothing.
    const int ignoredBefore = chooser.Ignored;
    // Both messages carry the same lookup id as the list that is gone, so the id alone must not be
    // enough to match. Each takes its handler's ignoring branch, which gives the 2 added below.
    ui::PostMessage(&chooser, ui::kMsgChildClosed, Ckvl3formfactory::kValuuttaLookup, 0);
    ui::PostMessage(&chooser, ui::kMsgLookupAccepted, Ckvl3formfactory::kValuuttaLookup, 0);
    ProcessEvents();
    EXPECT_EQ(chooser.ChosenId, 2);
    EXPECT_EQ(chooser.Ignored, ignoredBefore + 2);
}

TEST_F(LookupWindow, AnEmptyStartValueLeavesTheFirstRowAndAcceptGoesThroughTheCommand) {
    Chooser chooser;
    ValuuttaList4* list = chooser.Open("");
    ASSERT_NE(list, nullptr);
    list->TBHyvaksy->Click();
    ProcessEvents();
    EXPECT_EQ(chooser.ChosenId, 1);
}

TEST_F(LookupWindow, AListThatLosesTheFocusClosesAndItsCallerFreesIt) {
    Chooser chooser;
    ValuuttaList4* list = chooser.Open("USD");
    ASSERT_NE(list, nullptr);
    // The handler is called directly instead of moving the focus. The caller then gets the closed
    // message but no acceptance, so ChosenId keeps its starting 0.
    list->FormDeactivate();
    ProcessEvents();
    EXPECT_EQ(chooser.Closed, 1);
    EXPECT_EQ(chooser.ChosenId, 0);
    EXPECT_EQ(CurrencyListsAlive(), 0);
}

TEST_F(LookupWindow, AnEmptyListCannotBeAccepted) {
    // There is no WHERE, so every row is changed. The rows stay in the table, but the list has
    // none left to offer.
    company_.Exec("UPDATE VALUUTTA SET TILA = VALUUTTAID");
    Chooser chooser;
    ValuuttaList4* list = chooser.Open("");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->MenuHyvaksy->Enabled());
    EXPECT_FALSE(list->TBHyvaksy->isEnabled());
    Key(*list, Qt::Key_Space);
    ProcessEvents();
    EXPECT_EQ(chooser.ChosenId, 0);
    // Together with ChosenId this shows that no acceptance was sent: a handled one would have set
    // ChosenId to -1 or an id, and an unmatched one would have raised Ignored.
    EXPECT_EQ(chooser.Ignored, 0);
}

TEST_F(LookupWindow, ATableListLookupStartsAtTheNearestKeyAndAnswersWithItsLookupId) {
    struct Caller : ui::TForm {
        Caller() {
            HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) {
                if (auto* list = dynamic_cast<ValuuttaList3*>(Lookup.Accepted(m))) {
                    // The record is copied into chosen while the list and its table still exist;
                    // Free comes after.
                    list->Business()->Dao()->Table()->ReadInto(&chosen);
                    Lookup.Free();
                }
            });
        }
        LookupChild Lookup;
        DO3Valuutta chosen;
    } caller;
    // The lookup id given here and the one given to Hold below must be the same, since the answer
    // is matched by it. No currency code equals R, so the nearest key is the next one up, SEK with
    // id 2.
    auto* list = Ckvl3formfactory::CreateTableListLookup<ValuuttaList3>(
        &caller, Ckvl3formfactory::kMateriaaliLookup, "UNQ_VALUUTTA",
        [](ValuuttaList3& l) { l.Business()->Dao()->GotoNearestKey("R"); });
    ASSERT_NE(list, nullptr);
    caller.Lookup.Hold(list, Ckvl3formfactory::kMateriaaliLookup);
    Activate(*list);
    EXPECT_EQ(list->Table()->GetFieldInt("VALUUTTAID"), 2) << "the first key at or above R";
    list->MenuHyvaksy->Click();
    ProcessEvents();
    EXPECT_EQ(caller.chosen.VALUUTTATUNNUS, "SEK");
    EXPECT_EQ(caller.Lookup.List(), nullptr);

    // The index does not exist, so opening the table fails and the factory answers with null
    // instead of a half-made list. No preparing step is given here.
    EXPECT_EQ(
        Ckvl3formfactory::CreateTableListLookup<ValuuttaList3>(&caller, 110, "IDX_NO_SUCH_INDEX", nullptr),
        nullptr)
        << "a list whose table cannot open is not returned";
}

TEST_F(LookupWindow, AListThatCannotBePreparedLeavesNoWindow) {
    Chooser chooser;
    // The exception thrown while preparing must stay inside the factory; if it came out, the test
    // would fail here instead of getting null.
    EXPECT_EQ(MakeCurrencyLookup(&chooser, "SEK", true), nullptr);
    ProcessEvents();
    EXPECT_EQ(CurrencyListsAlive(), 0);
}

}  // namespace
}  // namespace formstest
