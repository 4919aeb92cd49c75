/*
 * Checks the masking of card numbers in free text, where a number has to be recognised first, and
 * in the card number field, whose digits are masked without that test.
 */
#include <gtest/gtest.h>

#include "till/terminal/CardNumberMask.h"

namespace {

TEST(CardNumberMask, CardNumbersKeepOnlyTheirLastFourDigits) {
    struct Case {
        std::string text, expected;
    };
    // The mask is twelve stars and the last four digits whatever the length: 15 digits also give
    // twelve stars. Blanks and hyphens inside a number go with it.
    const std::vector<Case> cases{
        {"4111111111111111", "************1111"},
        {"Kortti: 4111 1111 1111 1111 VISA", "Kortti: ************1111 VISA"},
        {"5555-5555-5555-4444", "************4444"},
        {"4111111111111111 12,34", "************1111 12,34"},
        {"378282246310005", "************0005"},       // 15 digits
        {"Viite 261218000042", "Viite 261218000042"},  // 12 digits: no card number
        {"4111111111111112", "4111111111111112"},      // fails the check digit
        {"Summa 12,34 EUR 18.12.2026", "Summa 12,34 EUR 18.12.2026"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(till::MaskCardNumbersIn(c.text), c.expected) << c.text;
}

TEST(CardNumberMask, TheCardNumberFieldIsAlwaysMasked) {
    // The field's trailing blanks are cut, a masked number stays as it is, and blanks alone give
    // an empty string.
    EXPECT_EQ(till::MaskCardNumber("4111111111111111   "), "************1111");
    EXPECT_EQ(till::MaskCardNumber("************1234   "), "************1234");
    EXPECT_EQ(till::MaskCardNumber("   "), "");
}

}  // namespace
