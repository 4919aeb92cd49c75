/*
 * Runs a price calculator through a table of modes and a pair of refused margins, with a recording
 * prompter installed so that messages to the user can be counted and compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/BC1Hintalaskenta.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"

namespace {

class PriceCalculator : public ::testing::Test {
  protected:
    ui::RecordingPrompter messages_;
    // Refers to messages_, so it must be declared after it.
    ui::ScopedPrompter installed_{messages_};
};

TEST_F(PriceCalculator, TheCalculatorsFourModes) {
    // With "+" the value is a margin on the selling price: 60 / (1 - 0.40) = 100 net. With "-" it
    // is a discount: 248 less 50 % is 124 with VAT, 100 without. An included rate of 24 means the
    // value or list price already holds VAT, 124 / 1.24 = 100; the purchase price 60 gives 100
    // either way.
    struct Case {
        double included, vat, list, purchase, value;
        const char* mode;
        double multiplier, net, gross;
    } cases[] = {
        {0, 24, 0, 0, 100, " ", 1, 100, 124},    {24, 24, 0, 0, 124, " ", 1, 100, 124},
        {0, 24, 0, 0, 100, "", 1, 100, 124},     {0, 24, 0, 0, 100, "x", 2, 200, 248},
        {0, 24, 0, 60, 40, "+", 1, 100, 124},    {24, 24, 0, 60, 40, "+", 1, 100, 124},
        {0, 24, 0, 60, 0, "+", 1, 60, 74.4},     {0, 24, 0, 60, -50, "+", 1, 40, 49.6},
        {0, 24, 200, 0, 10, "-", 1, 180, 223.2}, {24, 24, 248, 0, 50, "-", 1, 100, 124},
        {24, 24, 248, 0, 50, "-", 0.5, 50, 62},  {0, 24, 200, 50, 10, "%", 1, 0, 0},
        {24, 24, 200, 50, 99, "%x", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.mode + "' " + std::to_string(c.value));
        BC1Hintalaskenta calculator(c.included, c.vat, c.list, c.purchase);
        EXPECT_TRUE(calculator.Calculate(c.value, c.mode, c.multiplier));
        EXPECT_NEAR(calculator.Net, c.net, 1e-9);
        EXPECT_NEAR(calculator.Gross, c.gross, 1e-9);
    }
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(PriceCalculator, AMarginOfAHundredPercentOrMoreIsRefused) {
    // In purchase / (1 - margin / 100) a margin of 100 would divide by zero and 150 would give a
    // negative price.
    for (double margin : {100.0, 150.0}) {
        messages_.Reset();
        BC1Hintalaskenta calculator(0, 24, 100, 60);
        EXPECT_FALSE(calculator.Calculate(margin, "+", 1));
        EXPECT_EQ(calculator.Net, 0);
        EXPECT_EQ(calculator.Gross, 0);
        ASSERT_EQ(messages_.Messages().size(), 1u);
        EXPECT_EQ(messages_.Last().Text, MarginTooHighText(margin));
    }
    EXPECT_NE(MarginTooHighText(100).find("100,00 %"), std::string::npos);
}

}  // namespace
