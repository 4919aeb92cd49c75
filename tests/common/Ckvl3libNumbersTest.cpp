/*
 * Checks the number library with tables of input and expected result, and its rounding also with
 * sweeps against integer arithmetic. Table rows use EXPECT, so one failing row does not hide the
 * next; sweeps use ASSERT and stop at the first mismatch. EXPECT_EQ on a double demands the very
 * value of the literal, while EXPECT_DOUBLE_EQ allows a few units in the last place. Price points
 * and reference numbers also depend on global settings, so their tests run in fixtures that save
 * and restore those.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"

namespace {

// Decimal rounding of m / 10^(n+1) to n decimals, halves away from zero, on exact integers.
double DecimalRound(int64_t m, int n) {
    // Adding 5 before the integer division rounds the magnitude: 1236 at two decimals gives 1241 /
    // 10 = 124, thus 1.24. The sign is put back afterwards, which makes negative halves go away
    // from zero too.
    int64_t q = (std::llabs(m) + 5) / 10;
    double r = static_cast<double>(q) / std::pow(10.0, n);
    return m < 0 ? -r : r;
}

// Deterministic pseudo-random numbers for the sweeps.
struct Lcg {
    // A fixed start state gives the same numbers in every run, so a failing sweep can be repeated.
    uint64_t state = 0x2545F4914F6CDD1DULL;
    uint64_t Next() {
        // The unsigned product wraps modulo 2^64 by design. The low bits of such a generator
        // repeat after short periods, so the shift drops them.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    }
};

// The rows at -0.004 and 0.004 expect 0.0, and since == treats -0.0 and 0.0 as equal, the sign of
// a zero result is not tested. The last row starts from 0.30000000000000004 and must come back as
// the plain double 0.3.
TEST(Ckvl3libRounding, RoundToJudgesTheHalfOnTheScaledDouble) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {0.5, 0, 1.0},
        {-0.5, 0, -1.0},
        {2.4999, 0, 2.0},
        // 267.5 and 12.5 are exact doubles: the half goes away from zero.
        {2.675, 2, 2.68},
        {-2.675, 2, -2.68},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        // 100.49999999999999 and 28.499999999999996: just below the half.
        {1.005, 2, 1.0},
        {-1.005, 2, -1.0},
        {0.285, 2, 0.28},
        {-0.285, 2, -0.28},
        {1.234, 2, 1.23},
        {1.45, 1, 1.5},
        {0.0, 2, 0.0},
        {-0.004, 2, 0.0},
        {0.004, 2, 0.0},
        {1e15, 2, 1e15},
        {123456789.125, 2, 123456789.13},
        {0.1 + 0.2, 2, 0.3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTo(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
}

TEST(Ckvl3libRounding, RoundToMatchesDecimalRoundingAwayFromHalves) {
    // Only the halves depend on the scaled double; every other written decimal rounds as on paper.
    for (int64_t m = -200000; m <= 200000; ++m) {
        // m counts thousandths, so a last digit of 5 is a half at two decimals. Those values
        // follow the scaled double and have a test of their own below.
        if (std::llabs(m) % 10 == 5) continue;
        double x = static_cast<double>(m) / 1000.0;
        ASSERT_EQ(RoundTo(x, 2), DecimalRound(m, 2)) << x;
    }
    Lcg random;
    for (int n = 0; n <= 9; ++n) {
        for (int i = 0; i < 20000; ++i) {
            // Values stay below 10^13, well under 2^53, so m converts to a double without loss and
            // the quotient is as close to the written decimal as one division can bring it.
            int64_t m = static_cast<int64_t>(random.Next() % 10000000000000ULL);
            if (m % 10 == 5) continue;
            if (i % 2) m = -m;
            double x = static_cast<double>(m) / std::pow(10.0, n + 1);
            ASSERT_EQ(RoundTo(x, n), DecimalRound(m, n)) << m << " at " << n;
        }
    }
}

TEST(Ckvl3libRounding, RoundToTakesAHalfAwayFromZeroExactlyWhenTheScaledDoubleReachesIt) {
    // Starting at -200005 and stepping by 10 keeps the last digit at 5, so the loop meets each
    // half in thousandths from -200.005 to 200.005 and nothing else.
    for (int64_t m = -200005; m <= 200005; m += 10) {
        double x = static_cast<double>(m) / 1000.0;
        double scaled = x * 100;
        // Repeats the decision on the scaled double: 2.675 * 100 is 267.5 and reaches the half,
        // while 1.005 * 100 is 100.49999999999999 and does not.
        bool reachesHalf = std::fabs(scaled) - std::trunc(std::fabs(scaled)) >= 0.5;
        // The two candidates come from integers, so they carry no error from x: 1005 gives 100 and
        // 101, thus 1.00 and 1.01, and reachesHalf picks one of them.
        double towardsZero = static_cast<double>(std::llabs(m) / 10) / 100;
        double awayFromZero = static_cast<double>(std::llabs(m) / 10 + 1) / 100;
        double expected = reachesHalf ? awayFromZero : towardsZero;
        ASSERT_EQ(RoundTo(x, 2), m < 0 ? -expected : expected) << x;
    }
}

// The limit is half a unit of the last decimal and belongs to zero: at two decimals 0.005 is zero
// and 0.0051 is not. RoundTo takes the same half the other way, so 0.5 at no decimals counts as
// zero here although RoundTo makes it 1. The two functions cannot replace each other.
TEST(Ckvl3libRounding, IsZeroAtDecimalsCountsAnExactHalfAsZero) {
    struct Case {
        double value;
        int decimals;
        bool expected;
    };
    const Case cases[] = {{0.005, 2, true},   {-0.005, 2, true}, {0.0051, 2, false}, {-0.0051, 2, false},
                          {0.0, 2, true},     {0.4, 0, true},    {0.5, 0, true},     {0.51, 0, false},
                          {0.00049, 3, true}, {0.001, 2, true},  {5e-10, 9, true},   {1.0, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsZeroAtDecimals(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
}

// The results must equal the literals exactly, which multiplying by 0.01 would not always give.
// 2147483647 is the largest int32_t, shown at four decimals without overflow.
TEST(Ckvl3libRounding, ScaledIntegersComeBackAsRoundedDecimals) {
    EXPECT_EQ(IntToDecimal(1234, 2), 12.34);
    EXPECT_EQ(IntToDecimal(-5, 2), -0.05);
    EXPECT_EQ(IntToDecimal(2400, 2), 24.0);
    EXPECT_EQ(IntToDecimal(7, 0), 7.0);
    EXPECT_EQ(ScaledIntToDecimal(123456789, 2), 1234567.89);
    EXPECT_EQ(ScaledIntToDecimal(-1005, 3), -1.005);
    EXPECT_EQ(ScaledIntToDecimal(2147483647, 4), 214748.3647);
}

// The magnitude is cut after one extra decimal, then the half is added: 1.235 at two decimals
// gives 1235, plus 5 is 1240, and a tenth of that is 124. The sign comes back last. Results that
// do not fit int32_t stop at its limits, as the two 1e12 rows show.
TEST(Ckvl3libRounding, RoundHalfUpToIntRoundsTheNextDecimalOfTheMagnitudeHalfUp) {
    struct Case {
        double value;
        int decimals;
        int32_t expected;
    };
    const Case cases[] = {
        {1.234, 2, 123},
        {1.235, 2, 124},
        {-1.235, 2, -124},
        {5.5, 2, 550},
        {-5.5, 2, -550},
        // 1.005 * 1000 is 1004.9999999999999: truncated before the half is added.
        {1.005, 2, 100},
        {-1.005, 2, -100},
        {2.675, 2, 268},
        {0.0009, 4, 9},
        {0.99, 4, 9900},
        {0.0, 2, 0},
        {0.4999, 0, 0},
        {0.5, 0, 1},
        {-0.5, 0, -1},
        {100.0, 4, 1000000},
        {1e12, 2, std::numeric_limits<int32_t>::max()},
        {-1e12, 2, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        // Both functions are held to the same table, so they have to agree at the int32_t limits
        // too.
        EXPECT_EQ(RoundHalfUpToInt(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
        EXPECT_EQ(RoundHalfUpToInt2(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
    }
}

// Only values below -0.0001 become zero. The limit itself is kept, so a caller that needs a result
// of at least zero cannot rely on this function alone.
TEST(Ckvl3libRounding, ClampNegativeToZeroKeepsTinyNegatives) {
    EXPECT_EQ(ClampNegativeToZero(-0.00011), 0.0);
    EXPECT_EQ(ClampNegativeToZero(-5.0), 0.0);
    EXPECT_EQ(ClampNegativeToZero(-0.00005), -0.00005);
    EXPECT_EQ(ClampNegativeToZero(-0.0001), -0.0001);
    EXPECT_EQ(ClampNegativeToZero(3.5), 3.5);
}

TEST(Ckvl3libCashRounding, AdjustsToTheNearestFiveCents) {
    struct Case {
        double amount;
        double expected;
    };
    const Case cases[] = {{1.01, -0.01}, {1.02, -0.02}, {1.03, 0.02},     {1.04, 0.01},   {1.05, 0.0},
                          {1.06, -0.01}, {1.07, -0.02}, {1.08, 0.02},     {1.09, 0.01},   {1.10, 0.0},
                          {12.99, 0.01}, {1.234, 0.02}, {1.235, 0.01},    {-1.23, -0.02}, {-1.27, 0.02},
                          {-1.01, 0.01}, {0.0, 0.0},    {123456.78, 0.02}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(CashRounding(c.amount), c.expected) << c.amount;
}

TEST(Ckvl3libCashRounding, EveryWholeCentTotalGetsTheAdjustmentOfItsCentDigit) {
    // Cent digits 1, 2 and 6, 7 go down, 3, 4 and 8, 9 up; negative totals mirrored.
    static constexpr int kAdjustment[10] = {0, -1, -2, 2, 1, 0, -1, -2, 2, 1};
    for (int64_t cents = -200000; cents <= 200000; ++cents) {
        double amount = static_cast<double>(cents) / 100.0;
        // The digit is taken from the magnitude and the sign applied afterwards: -103 cents has
        // digit 3, adjustment 2, mirrored to -2, so -1.03 goes to -1.05.
        int adjust = kAdjustment[std::llabs(cents) % 10] * (cents < 0 ? -1 : 1);
        ASSERT_EQ(CashRounding(amount), RoundTo(adjust * 0.01, 2)) << amount;
        // A second check that does not use the table: amount plus adjustment must be a whole
        // multiple of five cents. A remainder of 0 means the same for negative totals, so no sign
        // handling is needed.
        ASSERT_EQ(RoundHalfUpToInt(amount + CashRounding(amount), 2) % 5, 0) << amount;
    }
}

// RoundToPricePoint depends on two globals: PricePointRounding chooses between the step table and
// the bands, and SalesPriceDecimals decides how finely the bands read the step. Each test sets the
// mode itself, while two decimals are the common start.
class Ckvl3libPricePoint : public ::testing::Test {
  protected:
    void SetUp() override {
        savedMode_ = PricePointRounding;
        savedDecimals_ = SalesPriceDecimals;
        SalesPriceDecimals = 2;
    }
    // googletest runs TearDown after a failed assertion as well, so later tests in the same
    // process find the old settings.
    void TearDown() override {
        PricePointRounding = savedMode_;
        SalesPriceDecimals = savedDecimals_;
    }

    struct Case {
        double price;
        double step;
        double expected;
    };
    // Compares exactly, since the step table has to return the very double of the written price.
    // The end pointer is one past the last row.
    void Check(const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c)
            EXPECT_EQ(RoundToPricePoint(c->price, c->step), c->expected) << c->price << " step " << c->step;
    }
    // The bands subtract a binary remainder, which may leave the result a unit of the last place
    // off the written decimal (12.34 gives 12.299999999999999).
    void CheckNear(const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c)
            EXPECT_DOUBLE_EQ(RoundToPricePoint(c->price, c->step), c->expected)
                << c->price << " step " << c->step;
    }

  private:
    bool savedMode_ = false;
    int16_t savedDecimals_ = 2;
};

// The step selects both a unit and a direction. Steps such as 0.01, 0.1, 1, 10 and 100 go up to
// the next multiple: 1.234 becomes 1.24 and 1.23 stays. Steps with a 5 go to the nearest ten times
// larger unit 0.01, 0.1, 1, 10 or 100, with halves upwards: 14 at step 5 becomes 10 and 15 becomes
// 20. Steps with a 9 end the price in nines: 12.30 at 0.99 becomes 12.99, 12.0 becomes 11.99. An
// unlisted step such as 0.25, zero or a negative one leaves the price alone.
TEST_F(Ckvl3libPricePoint, StepTableRoundsToTheStepsPricePoint) {
    PricePointRounding = true;
    const Case cases[] = {
        {1.234, 0.01, 1.24},
        {1.23, 0.01, 1.23},
        {1.23, 0.09, 1.29},
        {12.30, 0.99, 12.99},
        {12.0, 1.0, 12.0},
        {14.0, 5.0, 10.0},
        {1.23, 0.25, 1.23},
        {1.2343, 0.0009, 1.2349},
        {1.2344, 0.001, 1.235},
        {1.2345, 0.0005, 1.235},
        {1.215, 0.009, 1.219},
        {2.675, 0.005, 2.68},
        {2.65, 0.05, 2.7},
        {2.61, 0.1, 2.7},
        {12.4, 0.5, 12.0},
        {12.5, 0.5, 13.0},
        {12.0, 0.99, 11.99},
        {12.01, 1.0, 13.0},
        {15.0, 5.0, 20.0},
        {1234.0, 10.0, 1240.0},
        {1240.0, 10.0, 1240.0},
        {1249.0, 50.0, 1200.0},
        {1250.0, 50.0, 1300.0},
        {1234.0, 100.0, 1300.0},
        {1300.0, 100.0, 1300.0},
        {1.23, 0.0, 1.23},
        {1.23, -0.01, 1.23},
        // A remainder of at most 0.0001 above the unit is not lifted.
        {1.23005, 0.01, 1.23005},
    };
    Check(std::begin(cases), std::end(cases));
}

// Rounding to the nearest unit would take these prices to zero. A positive price is lifted to one
// unit instead, so it does not become free, while a price of exactly 0 stays 0.
TEST_F(Ckvl3libPricePoint, StepTableLiftsAPriceBelowHalfTheUnitToTheUnit) {
    PricePointRounding = true;
    const Case cases[] = {
        {0.004, 0.01, 0.01}, {0.0004, 0.001, 0.001}, {0.3, 1.0, 1.0},  {0.4, 0.99, 0.99},
        {4.0, 10.0, 10.0},   {40.0, 100.0, 100.0},   {0.0, 0.01, 0.0}, {0.0, 10.0, 0.0},
    };
    Check(std::begin(cases), std::end(cases));
}

// Here the step only picks a band, and the band sets the unit: 0.5 rounds to tenths, 2 to whole
// numbers, 20 to tens and 200 to hundreds. Steps outside the bands, such as 0, 1000 or -1, leave
// the price unchanged.
TEST_F(Ckvl3libPricePoint, BandsRoundToTheNearestUnitOfTheStepsBand) {
    PricePointRounding = false;
    const Case cases[] = {
        {12.34, 0.5, 12.3},    {12.36, 0.5, 12.4},   {12.5, 2.0, 13.0},       {12.49, 2.0, 12.0},
        {155.0, 20.0, 160.0},  {154.0, 20.0, 150.0}, {1234.0, 200.0, 1200.0}, {1250.0, 200.0, 1300.0},
        {12.34, 0.001, 12.34}, {12.34, 0.0, 12.34},  {12.34, 1000.0, 12.34},  {12.34, -1.0, 12.34},
    };
    CheckNear(std::begin(cases), std::end(cases));
}

// At two decimals a step of 0.001 counts as zero and the price stays 12.34. At four decimals it
// counts as a step, falls in the band of tenths and gives 12.3.
TEST_F(Ckvl3libPricePoint, BandsTestTheStepAtTheSalesPriceDecimals) {
    PricePointRounding = false;
    SalesPriceDecimals = 4;
    EXPECT_DOUBLE_EQ(RoundToPricePoint(12.34, 0.001), 12.3);
    SalesPriceDecimals = 2;
    EXPECT_EQ(RoundToPricePoint(12.34, 0.001), 12.34);
}

// The refused 2.0 and 20.0 do work as steps in the band mode, so this check fits the step table
// only. 0.999 shows that a near miss is not taken for a listed step.
TEST(Ckvl3libPriceSteps, OnlyTheStepTableStepsAreAccepted) {
    const double accepted[] = {0.0005, 0.0009, 0.001, 0.005, 0.009, 0.01, 0.05, 0.09,
                               0.1,    0.5,    0.99,  1.0,   5.0,   10.0, 50.0, 100.0};
    for (double step : accepted) EXPECT_TRUE(TieredPriceStepOk(step)) << step;
    const double refused[] = {0.0, 0.25, 0.02, 2.0, 20.0, 1000.0, -0.01, 0.999};
    for (double step : refused) EXPECT_FALSE(TieredPriceStepOk(step)) << step;
}

// A plus sign chains percentages, each taken from what the one before left: "10+5" of 100 is 10,
// then 5 % of the remaining 90 is 4.5, together 14.5. An empty part adds nothing, and texts
// without a finite number give 0 instead of an error. The row "0,001" shows that a very small
// percentage also counts as 0.
TEST(Ckvl3libPercent, PercentTextsGiveTheirShareOfTheBase) {
    struct Case {
        double base;
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {100, "10,5", 10.5}, {100, "10.5", 10.5}, {100, "10+5", 14.5}, {200, "10+5", 29.0},
        {100, "", 0.0},      {100, "0,001", 0.0}, {100, "abc", 0.0},   {100, "+5", 5.0},
        {100, "10+", 10.0},  {100, "nan", 0.0},   {100, "inf", 0.0},   {100, " 12.5 %", 12.5},
        {-50, "10", -5.0},   {100, "-10", -10.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(PercentAmount(c.base, c.text), c.expected) << c.text;
}

// Exact halves go to the even digit here, so 2.5 prints as "2" and 3.5 as "4", while RoundTo(2.5,
// 0) gives 3. An amount that has to show its rounded value must go through RoundTo first. A small
// negative keeps its sign, as in "-0.00".
TEST(Ckvl3libMoneyTexts, FixedTextsArePrintfOfTheDouble) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // printf rounds the exact binary value: 2.675 is stored as 2.67499999999999982...
    const Case cases[] = {{1.5, 2, "1.50"},
                          {-3.14159, 3, "-3.142"},
                          {1234567.891, 2, "1234567.89"},
                          {2.675, 2, "2.67"},
                          {1.005, 2, "1.00"},
                          {0.125, 2, "0.12"},
                          {0.0, 0, "0"},
                          {-0.004, 2, "-0.00"},
                          {2.5, 0, "2"},
                          {3.5, 0, "4"},
                          {1e15, 2, "1000000000000000.00"}};
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.value;
}

TEST(Ckvl3libMoneyTexts, NumberTextsKeepTheDecimalPointUnderACommaLocale) {
    // Copied into a string because a later setlocale call may overwrite the text its pointer leads
    // to.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* commaLocale = nullptr;
    for (const char* name : {"fi_FI.UTF-8", "fi_FI.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            commaLocale = name;
            break;
        }
    // Without a comma locale the checks below would prove nothing, so the test fails instead of
    // passing. Returning here leaves the locale alone, since no setlocale call in the loop has
    // succeeded.
    ASSERT_NE(commaLocale, nullptr)
        << "no locale with a decimal comma (scripts/install-deps makes fi_FI.UTF-8)";
    // The comma of the locale would otherwise be the only one, and FormatDecimalComma one too many.
    EXPECT_EQ(FormatFixed(12.5, 2), "12.50");
    EXPECT_EQ(FormatDecimalComma("%.2f", 1234.5), "1234,50");
    // The locale belongs to the whole process and would alter number texts in later tests. The two
    // checks above use EXPECT, so a mismatch there still reaches this line.
    std::setlocale(LC_ALL, saved.c_str());
}

// At least one digit stands before the implied decimals, so 0.07 gives "007" and 0.5 at three
// decimals "0500". The sign is lost, and a caller has to carry it separately. The last row gives
// 3000000000, which exceeds int32_t.
TEST(Ckvl3libMoneyTexts, AmountDigitsHoldTheMagnitudeWithImpliedDecimals) {
    struct Case {
        double amount;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {{12.345, 2, "1235"},
                          {0.07, 2, "007"},
                          {-3.5, 2, "350"},
                          {12.999, 2, "1300"},
                          {0.0, 2, "000"},
                          {12.0, 0, "12"},
                          {12.6, 0, "13"},
                          {0.4, 0, "0"},
                          {123456789.99, 2, "12345678999"},
                          {0.5, 3, "0500"},
                          {30000000.0, 2, "3000000000"}};
    for (const Case& c : cases) EXPECT_EQ(FormatAmountDigits(c.amount, c.decimals), c.expected) << c.amount;
}

// Flags, width and precision work as in printf, and the comma counts in the width: "%8.3f" fills
// eight characters. Text around the conversion passes through, and "%%" is no conversion, so the
// format after it still holds just one.
TEST(Ckvl3libMoneyTexts, DecimalCommaFormatsOneDouble) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"%.2lf", 12.5, "12,50"},
        {"%.2lf", 2.675, "2,67"},
        {"%8.3f", -1.5, "  -1,500"},
        {"%-7.1f|", 2.25, "2,2    |"},
        {"%05.1f", 3.14, "003,1"},
        {"%+.0f", 2.5, "+2"},
        {"%#.0f", 3, "3,"},
        {"Summa %.2f EUR", 1234.5, "Summa 1234,50 EUR"},
        {"100%%: %.1f", 5, "100%: 5,0"},
        {"%.3e", 1234.56, "1,235e+03"},
        {"%g", 0.5, "0,5"},
        {"%.0f", 7, "7"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDecimalComma(c.format, c.value), c.expected) << c.format;
}

// A conversion that does not match the single double is undefined behaviour in printf, so such
// formats must end in an error. That covers other types, a second conversion, none at all and one
// that is cut off.
TEST(Ckvl3libMoneyTexts, DecimalCommaRefusesFormatsOtherThanOneFloatingConversion) {
    for (const char* format : {"%d", "%s", "%n", "%.2f %.2f", "no conversion", "%", "%.2"})
        EXPECT_THROW(FormatDecimalComma(format, 1.0), vcl::EConvertError) << format;
}

TEST(Ckvl3libMoneyTexts, DisplayFormatsAndCurrencyCodes) {
    EXPECT_EQ(DotToComma("1.234.5"), "1,234,5");
    EXPECT_EQ(DotToComma("abc"), "abc");
    EXPECT_EQ(DecimalFormat(2), "0.00");
    EXPECT_EQ(DecimalFormat(1), "0.0");
    EXPECT_EQ(DecimalFormat(0), "#");
    EXPECT_EQ(HashDecimalFormat(2), "#########.##");
    EXPECT_EQ(HashDecimalFormat(0), "#########.");
    EXPECT_EQ(CurrencyCode(1), "FIM");
    EXPECT_EQ(CurrencyCode(3), "FIM");
    EXPECT_EQ(CurrencyCode(2), "EUR");
    // Bit 0x100 decides: 0x301 has it among other bits and gives "EUR", while 0x0FF has the whole
    // low byte set but not that bit and gives "FIM".
    EXPECT_EQ(CurrencyCodeOfFlags(0x100), "EUR");
    EXPECT_EQ(CurrencyCodeOfFlags(0x301), "EUR");
    EXPECT_EQ(CurrencyCodeOfFlags(0x0FF), "FIM");
    // One euro is 5.94573 markkaa, and the factor is its reciprocal. The constant must match
    // exactly, the product only to a few units in the last place.
    EXPECT_EQ(MarkkaToEuroFactor(), 0.16818792646151104);
    EXPECT_DOUBLE_EQ(MarkkaToEuroFactor() * 5.94573, 1.0);
}

// For "123" the sum is 3*7 + 2*3 + 1*1 = 28, and 2 is missing from the next ten. Leading zeros add
// nothing, so "000123" gives the same. A sum that is already a full ten gives 0, not 10: "000077"
// has 49 + 21 = 70. The 300 nines fit no integer type, so the digits have to be handled as text.
TEST(Ckvl3libReference, CheckDigitWeighsDigitsSevenThreeOneFromTheRight) {
    struct Case {
        std::string digits;
        int expected;
    };
    const Case cases[] = {{"1234561", 4}, {"000123", 2}, {"123", 2},          {"1", 3},
                          {"0", 0},       {"000077", 0}, {"000045000123", 5}, {std::string(300, '9'), 0}};
    for (const Case& c : cases) EXPECT_EQ(ReferenceCheckDigit(c.digits), c.expected) << c.digits;
}

TEST(Ckvl3libReference, CheckDigitOfAnEmptyOrNonDigitTextIsAnError) {
    for (const char* digits : {"", "12a4", "-123", " 123"}) {
        try {
            ReferenceCheckDigit(digits);
            // Reached only when nothing was thrown. A try block stands here instead of
            // EXPECT_THROW because the message is compared too.
            ADD_FAILURE() << "no error for \"" << digits << "\"";
        } catch (const vcl::Exception& e) {
            EXPECT_EQ(e.Message(), "Tarkistetta ei voi laskea");
        }
    }
}

// ReferenceNumber takes its basis and the contract and company numbers from globals, which are
// saved here and put back after each test. The values set are short and distinct, so they can be
// recognised inside the expected digits.
class Ckvl3libReferenceNumber : public ::testing::Test {
  protected:
    void SetUp() override {
        basis_ = ReferenceNumberBasis;
        contract_ = FactoringContractNumber;
        financeContract_ = FinanceContractId;
        company_ = FactoringCompanyNumber;
        FactoringContractNumber = "123";
        FinanceContractId = "45";
        FactoringCompanyNumber = 12;
    }
    void TearDown() override {
        ReferenceNumberBasis = basis_;
        FactoringContractNumber = contract_;
        FinanceContractId = financeContract_;
        FactoringCompanyNumber = company_;
    }

  private:
    int16_t basis_ = 0;
    std::string contract_, financeContract_;
    int16_t company_ = 0;
};

// Bases 0 and 2 pad the invoice or the order to six digits and add the check digit: 123 becomes
// "000123" and then 2. Basis 1 puts the customer in six digits before the invoice. Basis 3 starts
// with the contract "00123" and the finance contract "45", then the invoice in eleven digits.
// Basis 4 has the company in four digits and the invoice in nine. Bases 6 and 7 give an empty text
// and no error, so a caller has to expect one.
TEST_F(Ckvl3libReferenceNumber, EachBasisBuildsItsDigitsAndCheckDigit) {
    struct Case {
        int16_t basis;
        int32_t invoice, customer, order;
        const char* expected;
    };
    const Case cases[] = {
        {0, 123, 45, 77, "0001232"},
        {1, 123, 45, 77, "0000450001235"},
        {2, 123, 45, 1077, "0010773"},
        {3, 9, 45, 77, "0012345000000000096"},
        {4, 5, 45, 77, "00120000000058"},
        {5, 5, 45, 77, "70000001200000000059"},
        {6, 123, 45, 77, ""},
        {7, 123, 45, 77, ""},
    };
    for (const Case& c : cases) {
        ReferenceNumberBasis = c.basis;
        EXPECT_EQ(ReferenceNumber(c.invoice, c.customer, c.order), c.expected) << "basis " << c.basis;
    }
}

TEST_F(Ckvl3libReferenceNumber, ALongContractNumberIsUsedWhole) {
    ReferenceNumberBasis = 3;
    FactoringContractNumber = "1234567";
    FinanceContractId = "";
    // In basis 3 a short contract number is padded to five digits, but a longer one is not cut to
    // that. The empty finance contract adds nothing, and invoice 9 follows in eleven digits.
    std::string digits = "1234567" + std::string("00000000009");
    EXPECT_EQ(ReferenceNumber(9, 0, 0), digits + std::to_string(ReferenceCheckDigit(digits)));
}

TEST_F(Ckvl3libReferenceNumber, ANumberGivingFewerThanFourDigitsGivesNoReference) {
    struct Case {
        int16_t basis;
        int32_t invoice, order;
    };
    // Invoice 1 would give "13", order 77 "770": the banks take no reference that short.
    for (const Case& c : {Case{0, 1, 500}, Case{0, 99, 500}, Case{2, 500, 77}}) {
        ReferenceNumberBasis = c.basis;
        EXPECT_THROW(ReferenceNumber(c.invoice, 45, c.order), vcl::Exception) << c.invoice << " " << c.order;
    }
    ReferenceNumberBasis = 0;
    // The smallest invoice that passes: 100 and its check digit 9 make four digits.
    EXPECT_EQ(ReferenceNumber(100, 45, 77), "0001009");
    EXPECT_TRUE(ValidReference(ReferenceNumber(100, 45, 77)));
}

// Blanks between digits are accepted, and leading zeros are left out of the length: "0000013" has
// a correct check digit but only two digits that count. "0000" has none, although 0 would be its
// check digit. The longest accepted row has 20 digits, the refused one 21, and the RF form with
// its letters is not taken.
TEST(Ckvl3libReference, ValidReferencesHaveFourToTwentyDigitsAndTheirCheckDigit) {
    struct Case {
        const char* reference;
        bool valid;
    };
    const Case cases[] = {{"1232", true},
                          {"0001232", true},
                          {"12345 67897", true},
                          {"1009", true},
                          {"13", false},
                          {"0000013", false},
                          {"00123", false},
                          {"1233", false},
                          {"12A2", false},
                          {"", false},
                          {"0000", false},
                          {"RF18539007547034", false},
                          {"70000001200000000059", true},
                          {"123456789012345678905", false}};
    for (const Case& c : cases) EXPECT_EQ(ValidReference(c.reference), c.valid) << c.reference;
}

// Remainder 0 gives check digit 0, remainder 1 has no valid digit, and otherwise the digit is 11
// minus the remainder: 0737546 sums to 196, leaves 9 and needs 2. The form is strict, seven
// digits, a hyphen and one digit, so even a trailing blank is refused.
TEST(Ckvl3libBusinessId, TheCheckDigitOfSevenWeightsModuloElevenDecides) {
    struct Case {
        const char* id;
        bool valid;
    };
    // 1234567: 7+18+30+20+40+24+14 = 153, 153 mod 11 = 10, check 1; 1000008 leaves 1: no id.
    const Case cases[] = {{"1234567-1", true},  {"1234567-2", false}, {"0737546-2", true},
                          {"2206640-9", false}, {"0000000-0", true},  {"1000008-0", false},
                          {"1000008-1", false}, {"12345671", false},  {"123456-7", false},
                          {"1234567-", false},  {"123456A-1", false}, {"", false},
                          {"1234567-1 ", false}};
    for (const Case& c : cases) EXPECT_EQ(ValidBusinessId(c.id), c.valid) << c.id;
}

// A negative invoice number and letters in the contract setting must both end in an exception, so
// that no unusable reference is returned as text.
TEST_F(Ckvl3libReferenceNumber, DigitsThatCannotBeCheckedAreAnError) {
    ReferenceNumberBasis = 0;
    EXPECT_THROW(ReferenceNumber(-5, 0, 0), vcl::Exception);
    ReferenceNumberBasis = 3;
    FactoringContractNumber = "AB1";
    EXPECT_THROW(ReferenceNumber(9, 0, 0), vcl::Exception);
}

}  // namespace
