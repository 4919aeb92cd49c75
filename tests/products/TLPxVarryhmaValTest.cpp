// The stock-group choice window: the group search prompt opened by a typed letter or
// the menu, locating the first group that starts with the text in any case and leaving
// the row on cancel or an empty text; a run with no marked group changes nothing; group
// codes reach the product filter quoted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProductFixture.h"
#include "forms/TKVL4Search.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/DialogRunner.h"
#include "products/ProductKeys.h"
#include "products/TLPxHinnoitVal.h"
#include "products/TUIP3Hinnoit.h"

namespace tlpxvarryhmavaltest {

class StockGroupChoice : public productstest::ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        dialog_.reset(ui::CreateForm<TUIP3Hinnoit>(nullptr));
        groups_.reset(ui::CreateForm<TLPxHinnoitVal>(dialog_.get(), TKVL1Istunto::MenuDatabase()));
        groups_->Show();
    }
    void TearDown() override {
        groups_.reset();
        dialog_.reset();
        ProductFixture::TearDown();
    }
    std::string Current() { return groups_->TableForm->FieldByName("Ryhmaindex")->AsString(); }
    // Runs the search as started by the typed text, answering the prompt with the entry.
    void Search(const std::string& typed, const std::string& entry, bool ok, const std::string& prefilled) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& prompt = dynamic_cast<TKVL4Search&>(form);
            EXPECT_EQ(prompt.Caption(), "Haetaan varasroryhmä");
            EXPECT_EQ(prompt.EditHaku->AsString(), prefilled);
            prompt.EditHaku->SetAsString(entry);
            (ok ? prompt.OKBtn : prompt.CancelBtn)->click();
        });
        groups_->SearchChar = typed;
        groups_->SearchGroup();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    std::unique_ptr<TUIP3Hinnoit> dialog_;
    std::unique_ptr<TLPxHinnoitVal> groups_;
};

TEST_F(StockGroupChoice, TheSearchLocatesTheFirstGroupStartingWithTheText) {
    EXPECT_EQ(Current(), "A1");
    Search("k", "k", true, "k");
    EXPECT_EQ(Current(), "K'Q");
    Search("", "b", false, "");
    EXPECT_EQ(Current(), "K'Q");
    Search("", "", true, "");
    EXPECT_EQ(Current(), "K'Q");
    Search("", "x", true, "");
    EXPECT_EQ(Current(), "K'Q");
    Search("b", "b2", true, "b");
    EXPECT_EQ(Current(), "B2");
}

TEST_F(StockGroupChoice, ARunWithNoMarkedGroupChangesNothing) {
    dialog_->CBHinta1ker->click();
    dialog_->NumHinta1ker->SetAsFloat(3);
    groups_->MenuTHinnoitClick();
    EXPECT_EQ(groups_->LastRun.Changed, 0);
    EXPECT_EQ(groups_->LastRun.GroupsDone, 0);
    EXPECT_FALSE(groups_->LastRun.Cancelled);
    TDB1ATuotteet frame(nullptr, true);
    ASSERT_TRUE(frame.LocateText("Tuotenumero", "A1-00"));
    EXPECT_DOUBLE_EQ(frame.GetFloat("Hinta 1"), 100 + 1001 % 20);
}

TEST(StockGroupFilter, AQuoteInTheGroupCodeIsDoubled) {
    EXPECT_EQ(productkeys::GroupFilterText("K'Q"), "Ryhmaindex = 'K''Q'");
    EXPECT_EQ(productkeys::GroupFilterText("a' OR 'x"), "Ryhmaindex = 'A'' OR ''X'");
}

}  // namespace tlpxvarryhmavaltest
