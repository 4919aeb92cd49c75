/*
 * Checks IBAN validation, IBAN grouping and the 54-digit Finnish bank barcode, from single fields
 * to a painted symbol read back by a decoder. A recording prompter stands in for the message
 * boxes, so a test can count what a user would have seen: nothing for good input, exactly one
 * message for bad input. One table of barcode cases feeds both the field test and the decoding
 * test, so the digits checked by position are the same ones that are painted and read.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Ckvl3lib.h"
#include "common/Dt3ibanbic.h"
#include "platform/barcode/TStBarCode.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TestApplication.h"
#include "support/BarcodeDecoder.h"
#include "support/TempDir.h"

namespace {

class BankCodes : public ::testing::Test {
  protected:
    ui::RecordingPrompter messages_;
    // Declared after messages_ because it holds a reference to it: members are built in this order
    // and destroyed in reverse, so the recorder outlives its installation.
    ui::ScopedPrompter installed_{messages_};
};

// Spaces and letter case may vary on input, but the normalized form has neither spaces nor small
// letters. The 15-character Norwegian number shows that the last group may be short, here 947, and
// gets no padding.
TEST_F(BankCodes, ValidIbansPassAndGroupInFours) {
    struct Case {
        std::string input;
        std::string normalized;
        std::string grouped;
    };
    const Case cases[] = {
        {"FI2112345600000785", "FI2112345600000785", "FI21 1234 5600 0007 85"},
        {"FI21 1234 5600 0007 85", "FI2112345600000785", "FI21 1234 5600 0007 85"},
        {"fi21 1234 5600 0007 85", "FI2112345600000785", "FI21 1234 5600 0007 85"},
        {"DE89 3704 0044 0532 0130 00", "DE89370400440532013000", "DE89 3704 0044 0532 0130 00"},
        {"gb29nwbk60161331926819", "GB29NWBK60161331926819", "GB29 NWBK 6016 1331 9268 19"},
        {"NO93 8601 1117 947", "NO9386011117947", "NO93 8601 1117 947"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckIban(c.input), c.normalized) << c.input;
        EXPECT_EQ(IbanGrouped(c.input), c.grouped) << c.input;
    }
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(BankCodes, FailingIbansShowOneMessageAndGiveNoBarcode) {
    const std::string cases[] = {
        "FI21 1234 5600 0007 86",   // a changed digit
        "FI21 1234 5600 0007 58",   // a swapped pair
        "FI12 1234 5600 0007 85",   // swapped check digits
        "FI21 1234 5600 0007 8",    // too short for Finland
        "FI21 1234 5600 0007 850",  // too long
        "F121 1234 5600 0007 85",   // a digit where the country's letter belongs
        "FIA1 1234 5600 0007 85",   // a letter where a check digit belongs
        "FI21 1234 5600 000Ä 85",   // not a letter of the IBAN alphabet
        "XX21 1234 5600 0007 85",   // no such country
        "",
    };
    for (const std::string& iban : cases) {
        messages_.Reset();
        EXPECT_EQ(CheckIban(iban), "") << iban;
        EXPECT_EQ(messages_.Messages().size(), 1u) << iban;
        messages_.Reset();
        // The date, reference and amount are all good here, so the IBAN is the only reason to
        // refuse. The count of one also means that BankBarcode may not add a second message to the
        // one about the IBAN.
        EXPECT_EQ(BankBarcode(iban, vcl::EncodeDate(2027, 1, 31), "1232", 10.0), "") << iban;
        EXPECT_EQ(messages_.Messages().size(), 1u) << iban;
    }
}

// The first four members are BankBarcode's arguments in call order, the rest the expected digits.
// The table fills them by position, so a new member in the middle would shift the values after it.
struct BarcodeCase {
    std::string iban;
    vcl::TDateTime due;
    std::string reference;
    double amount;
    // The fields as they must stand, each recomputed by hand.
    std::string account, euros, cents, reference20, date;
};

// Appends the check digit, which weights the digits 7, 3, 1 from the right and fills the sum up to
// the next ten. For 123 that is 21 + 6 + 1 = 28, so the digit is 2 and the reference 1232.
std::string Reference(const std::string& body) {
    return body + std::to_string(ReferenceCheckDigit(body));
}

std::vector<BarcodeCase> BarcodeCases() {
    // Fills the 20-digit reference field exactly, so it must come through without any leading
    // zeros.
    const std::string longRef = Reference("1234567890123456789");  // 20 digits
    return {
        {"FI21 1234 5600 0007 85", vcl::EncodeDate(2027, 1, 31), "1232", 1234.56, "2112345600000785",
         "001234", "56", "00000000000000001232", "270131"},
        {"FI37 1590 3000 0007 76", vcl::EncodeDate(2026, 12, 5), "12345 67897", 0.29, "3715903000000776",
         "000000", "29", "00000000001234567897", "261205"},
        {"FI79 4405 2020 0360 82", vcl::EncodeDate(2030, 6, 1), longRef, 999999.99, "7944052020036082",
         "999999", "99", longRef, "300601"},
        // A million euros or more: zeros in the amount, as the bank guide says.
        {"FI79 4405 2020 0360 82", vcl::EncodeDate(2030, 6, 1), "1232", 1000000.00, "7944052020036082",
         "000000", "00", "00000000000000001232", "300601"},
        // No due date.
        {"FI2112345600000785", 0, "1232", 0.0, "2112345600000785", "000000", "00", "00000000000000001232",
         "000000"},
        // Cents by rounding: 4.35 is 434.99999... cents as a double.
        {"FI2112345600000785", vcl::EncodeDate(2027, 2, 28), "1232", 4.35, "2112345600000785", "000004", "35",
         "00000000000000001232", "270228"},
    };
}

TEST_F(BankCodes, BankBarcodeFieldsStandWhereTheyBelong) {
    for (const BarcodeCase& c : BarcodeCases()) {
        const std::string code = BankBarcode(c.iban, c.due, c.reference, c.amount);
        // Has to stop the test on a wrong length: substr throws when its start lies beyond the
        // end, as it would on the empty string of a refused case.
        ASSERT_EQ(code.size(), 54u) << c.iban << " " << c.amount;
        EXPECT_EQ(code.substr(0, 1), "4");
        EXPECT_EQ(code.substr(1, 16), c.account);
        EXPECT_EQ(code.substr(17, 6), c.euros) << c.amount;
        EXPECT_EQ(code.substr(23, 2), c.cents) << c.amount;
        EXPECT_EQ(code.substr(25, 3), "000");
        EXPECT_EQ(code.substr(28, 20), c.reference20);
        EXPECT_EQ(code.substr(48, 6), c.date);
    }
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(BankCodes, CasesThatWouldGiveAWrongBarcodeGiveNoneAndOneMessage) {
    const vcl::TDateTime due = vcl::EncodeDate(2027, 1, 31);
    struct Case {
        std::string iban, reference;
        double amount;
    };
    // Each row breaks one thing. The German IBAN passes CheckIban in the first test, so the
    // refusal is the barcode's own. 13 and 123 carry correct check digits (1 gives 3, and 12 gives
    // 17, so 3), as does the 21-digit reference, which leaves their length as the only fault.
    const Case cases[] = {
        {"DE89 3704 0044 0532 0130 00", "1232", 10.0},  // not a Finnish account
        {"FI2112345600000785", "1233", 10.0},           // wrong check digit
        {"FI2112345600000785", "12A2", 10.0},           // not digits
        {"FI2112345600000785", "", 10.0},               // no reference
        {"FI2112345600000785", "0000013", 10.0},        // two digits after the zeros
        {"FI2112345600000785", "00123", 10.0},          // three digits after the zeros
        {"FI2112345600000785", "RF18539007547034", 10.0},
        {"FI2112345600000785", Reference("12345678901234567890"), 10.0},  // 21 digits
        {"FI2112345600000785", "1232", -10.0},                            // a credit note
    };
    for (const Case& c : cases) {
        messages_.Reset();
        EXPECT_EQ(BankBarcode(c.iban, due, c.reference, c.amount), "") << c.iban << " " << c.reference;
        EXPECT_EQ(messages_.Messages().size(), 1u) << c.reference;
    }
}

TEST_F(BankCodes, EveryBarcodeDecodesToItsDigitsAsCode128C) {
    ui_test::EnsureApplication();
    ASSERT_TRUE(testsupport::HaveZbar())
        << "zbarimg is not installed (scripts/install-deps installs zbar-tools)";
    testsupport::TempDir dir;
    for (const BarcodeCase& c : BarcodeCases()) {
        const std::string code = BankBarcode(c.iban, c.due, c.reference, c.amount);
        barcode::TStBarCode symbol;
        symbol.SetBarCodeType(barcode::TStBarCodeType::bcCode128);
        // Subset C packs two digits into each symbol character, so it needs an even count; the 54
        // digits make 27 pairs.
        symbol.SetCode128Subset(barcode::TStCode128Subset::csCodeC);
        symbol.SetCode(code);
        const barcode::BarcodeImage image = symbol.Paint(600, 120);
        ASSERT_TRUE(image.Ok) << image.Error;
        // The whole decoder output is compared, so a misread digit, another symbology or a second
        // symbol in the image fails the case.
        EXPECT_EQ(testsupport::DecodeBarcodes(image.Image, dir), "CODE-128:" + code);
    }
}

}  // namespace
