/*
 * Draws barcodes with TStBarCode and checks them from three sides. Finished images go through an
 * outside reader, which must give back the input, while bad input must give an error and no image.
 * Below the image level, the Code 128 bar patterns are compared module by module with those of the
 * zint library. The shown text, the check characters and the image size are tested on their own.
 * The helpers at the top set up a barcode, decode an image and build a long bank code that several
 * tests use.
 */
#include <gtest/gtest.h>
#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/barcode/TStBarCode.h"
#include "platform/ui/TestApplication.h"
#include "support/BarcodeDecoder.h"
#include "support/TempDir.h"

using namespace barcode;

namespace {

using testsupport::HaveZbar;

std::string Decode(const QImage& image, const testsupport::TempDir& dir) {
    return testsupport::DecodeBarcodes(image, dir);
}

// The subset, check character and text settings stay at their defaults; a test that depends on one
// sets it afterwards.
TStBarCode Make(TStBarCodeType type, const std::string& code) {
    TStBarCode b;
    b.SetBarCodeType(type);
    b.SetCode(code);
    return b;
}

// The parts are 1, 16, 6, 2, 3, 20 and 6 digits long, 54 in all. The count must be even, because
// subset C packs two digits into each symbol.
std::string BankBarcodeDigits() {
    // Version 4, IBAN digits, euros and cents, reserve, reference, due date.
    return "4"
           "2951234000123456"
           "001234"
           "56"
           "000"
           "00000000000000001232"
           "261231";
}

// Our subset A symbols against zint's subset B ones, for characters whose
// values the two subsets share: the data symbols must agree.
void ExpectSameDataSymbols(const std::string& text) {
    const BarcodeSymbol ours = EncodeCode128A(text);
    ASSERT_TRUE(ours.Ok);
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = BARCODE_CODE128B;
    // zint numbers its warnings below ZINT_ERROR, so a warning is accepted and only a real error
    // stops the comparison.
    ASSERT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<int>(text.size())),
              ZINT_ERROR)
        << symbol->errtxt;
    std::vector<bool> theirs;
    // zint packs the modules of a row eight to a byte, lowest bit first: module 10 is bit 2 of
    // byte 1.
    for (int x = 0; x < symbol->width; ++x)
        theirs.push_back(((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0);
    // Each symbol is 11 modules wide. The start symbol is skipped because the subsets begin
    // differently, and the check symbol is left out because the start value counts in its sum. For
    // "AB" the compared part is modules 11 to 32.
    const size_t data = 11 * text.size();
    // Equal lengths are needed before the ranges are compared, or the second one could be read
    // past its end.
    ASSERT_EQ(ours.Modules.size(), theirs.size());
    EXPECT_TRUE(std::equal(ours.Modules.begin() + 11, ours.Modules.begin() + 11 + static_cast<long>(data),
                           theirs.begin() + 11))
        << text;
}

}  // namespace

TEST(Barcode, EveryKindDecodesToItsInput) {
    ui_test::EnsureApplication();
    ASSERT_TRUE(testsupport::HaveZbar())
        << "zbarimg is not installed (scripts/install-deps installs zbar-tools)";
    testsupport::TempDir dir;
    struct Case {
        TStBarCodeType type;
        TStCode128Subset subset;
        bool check;
        std::string code;
        std::string decoded;
    };
    const std::string bank = BankBarcodeDigits();
    ASSERT_EQ(bank.size(), 54u);
    // The decoded text begins with the kind the reader recognised, so a right text in the wrong
    // kind of code fails too. EAN-13 takes 12 digits and adds the check digit, or takes 13 with it
    // included. In Code 39 the reader returns the check character as part of the text: 12345 sums
    // to 15, which is F.
    const Case cases[] = {
        {TStBarCodeType::bcEan_13, {}, true, "640123456789", "EAN-13:6401234567897"},
        {TStBarCodeType::bcEan_13, {}, true, "6401234567897", "EAN-13:6401234567897"},
        {TStBarCodeType::bcCode39, {}, false, "1234F03", "CODE-39:1234F03"},
        {TStBarCodeType::bcCode39,
         {},
         true,
         "12345",
         "CODE-39:12345" + std::string(1, Code39CheckChar("12345"))},
        {TStBarCodeType::bcCode128, TStCode128Subset::csCodeA, true, "12345", "CODE-128:12345"},
        {TStBarCodeType::bcCode128, TStCode128Subset::csCodeA, true, "TILAUS-77", "CODE-128:TILAUS-77"},
        {TStBarCodeType::bcCode128, TStCode128Subset::csCodeC, true, bank, "CODE-128:" + bank},
    };
    for (const Case& c : cases) {
        // Each code is drawn with and without its text, since the text takes room from the bars
        // and must not disturb the reading.
        for (bool showCode : {true, false}) {
            TStBarCode b = Make(c.type, c.code);
            b.SetCode128Subset(c.subset);
            b.SetAddCheckChar(c.check);
            b.SetShowCode(showCode);
            const BarcodeImage image = b.Paint(400, 120);
            ASSERT_TRUE(image.Ok) << c.code << ": " << image.Error;
            EXPECT_EQ(Decode(image.Image, dir), c.decoded) << c.code;
        }
    }
}

TEST(Barcode, InvalidInputGivesNoImageAndAClearError) {
    ui_test::EnsureApplication();
    struct Case {
        TStBarCodeType type;
        TStCode128Subset subset;
        std::string code;
    };
    // Each kind fails for its own reasons: a wrong length, a character it lacks, or nothing to
    // encode. Subset A has no small letters, and subset C needs an even number of digits, so "123"
    // is refused.
    const Case cases[] = {
        {TStBarCodeType::bcEan_13, {}, ""},
        {TStBarCodeType::bcEan_13, {}, "12345"},
        {TStBarCodeType::bcEan_13, {}, "64012345678X"},
        {TStBarCodeType::bcEan_13, {}, "6401234567892"},  // wrong check digit
        {TStBarCodeType::bcCode39, {}, "AB#C"},
        {TStBarCodeType::bcCode39, {}, ""},
        {TStBarCodeType::bcCode128, TStCode128Subset::csCodeA, "abc"},
        {TStBarCodeType::bcCode128, TStCode128Subset::csCodeA, ""},
        {TStBarCodeType::bcCode128, TStCode128Subset::csCodeC, "123"},
        {TStBarCodeType::bcCode128, TStCode128Subset::csCodeC, "12a4"},
        {TStBarCodeType::bcCode128, TStCode128Subset::csCodeC, ""},
    };
    for (const Case& c : cases) {
        TStBarCode b = Make(c.type, c.code);
        b.SetCode128Subset(c.subset);
        const BarcodeImage image = b.Paint(300, 80);
        EXPECT_FALSE(image.Ok) << c.code;
        EXPECT_TRUE(image.Image.isNull()) << c.code;
        EXPECT_FALSE(image.Error.empty()) << c.code;
    }
}

TEST(Barcode, ShownTextAndCheckCharacters) {
    ui_test::EnsureApplication();
    // The digits in odd places add up to 26 and those in even places to 29, which counts three
    // times: 26 + 87 = 113, and 7 is missing from 120.
    EXPECT_EQ(Ean13CheckDigit("640123456789"), '7');
    // The values C 12, O 24, D 13, E 14, 3 and 9 add up to 75; the remainder by 43 is 32, the
    // value of W.
    EXPECT_EQ(Code39CheckChar("CODE39"), 'W');

    TStBarCode b = Make(TStBarCodeType::bcCode39, "lista1");
    b.SetAddCheckChar(true);
    b.SetShowGuardChars(true);
    BarcodeImage image = b.Paint(200, 60);
    ASSERT_TRUE(image.Ok);
    // Small letters are turned into capitals, and the guard stars are shown but the check
    // character is not. It is found only in the encoded text, where LISTA1 sums to 107, leaving
    // 21, an L.
    EXPECT_EQ(image.Text, "*LISTA1*");
    EXPECT_EQ(b.Symbol().Encoded, "LISTA1" + std::string(1, Code39CheckChar("LISTA1")));
    b.SetShowGuardChars(false);
    EXPECT_EQ(b.Paint(200, 60).Text, "LISTA1");

    // A request narrower than one pixel a module widens the image rather than
    // losing bars; the height holds.
    TStBarCode bank = Make(TStBarCodeType::bcCode128, BankBarcodeDigits());
    bank.SetShowCode(false);
    image = bank.Paint(50, 40);
    ASSERT_TRUE(image.Ok);
    // Even at two digits a symbol the 54 digits need 332 modules: start, 27 pairs and check at 11
    // each, and a stop of 13. The 50 pixels asked for cannot hold them.
    EXPECT_GE(image.Image.width(), static_cast<int>(bank.Symbol().Modules.size()));
    EXPECT_EQ(image.Image.height(), 40);
}

TEST(Barcode, OwnCode128PatternsAgreeWithZint) {
    // Every value 0-99 through subset C, where zint makes the same symbol.
    std::string digits;
    std::vector<int> values;
    for (int v = 0; v < 100; ++v) {
        digits += static_cast<char>('0' + v / 10);
        digits += static_cast<char>('0' + v % 10);
        values.push_back(v);
        // Compares in batches of 40 values, so the codes stay of moderate length; v == 99 sends
        // off the last 20, which never fill a batch.
        if (values.size() == 40 || v == 99) {
            const BarcodeSymbol zint = EncodeCode128C(digits);
            ASSERT_TRUE(zint.Ok) << zint.Error;
            EXPECT_EQ(Code128Modules(105, values), zint.Modules) << digits;
            digits.clear();
            values.clear();
        }
    }
    // Digits forced to subset A stay in A: Start A, one symbol a digit.
    const BarcodeSymbol digits12345 = EncodeCode128A("12345");
    ASSERT_TRUE(digits12345.Ok);
    // In subset A a character's value is its code less 32, so '1', code 49, is 17.
    EXPECT_EQ(digits12345.Modules, Code128Modules(103, {17, 18, 19, 20, 21}));
    // Two runs of 32 characters, from space to '?' and from '@' to '_', cover the 64 characters
    // that have the same values in both subsets.
    for (char from : {' ', '@'}) {
        std::string text;
        for (char c = from; c < from + 32; ++c) text += c;
        ExpectSameDataSymbols(text);
    }
}
