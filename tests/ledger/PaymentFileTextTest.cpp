// The text steps of the payment file readers: line ends and amounts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sales/ledger/PaymentFileText.h"

namespace paymentfiletexttest {

// A line end closes a line instead of separating two: "a\nb\n" is two lines with no empty third,
// and an empty file has none. CR LF counts once, but two CRs in a row leave an empty line between
// them, which is kept.
TEST(PaymentFileText, LinesEndAtLfCrLfOrCrAlone) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb\r\n\n", {"a", "", "b", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(ledgerimport::SplitFileLines(c.bytes), c.lines);
    }
}

// Comma and point both work as the decimal mark, and blanks around the number and one sign are
// allowed. Amounts must stay below 1000000000 in size. Exponents, hexadecimal, nan and inf are
// refused, though the C library's number reading would take them.
TEST(PaymentFileText, AmountsAreFiniteDecimalsWithinTheFormsRange) {
    struct Case {
        std::string text;
        bool read;
        double value;
    };
    const Case cases[] = {
        {"97,50", true, 97.5},
        {" 97.50 ", true, 97.5},
        {"+2", true, 2},
        {"-100,00", true, -100},
        {"999999999,99", true, 999999999.99},
        {"0", true, 0},
        {"1000000000", false, 0},
        {"-1000000000", false, 0},
        {"1e308", false, 0},
        {"1E2", false, 0},
        {"nan", false, 0},
        {"-nan", false, 0},
        {"inf", false, 0},
        {"-infinity", false, 0},
        {"", false, 0},
        {",", false, 0},
        {"1,2,3", false, 0},
        {"1 000", false, 0},
        {"0x10", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // -7 is no expected value, so it shows that a refused text leaves the caller's variable as
        // it was.
        double value = -7;
        EXPECT_EQ(ledgerimport::ParseAmount(c.text, value), c.read);
        EXPECT_DOUBLE_EQ(value, c.read ? c.value : -7);
    }
}

}  // namespace paymentfiletexttest

#include "sales/ledger/KtlRecordReader.h"

namespace paymentfiletexttest {

TEST(KtlRecordReader, TheArchiveIdIsReadFromItsPositions) {
    // Positions 28-43 hold the archive id; blanks in it are dropped, and a blank id is none.
    const std::string head = "3" + std::string("12345600001234") + "240220" + "240219";
    // Ends after the correction mark, so the line has 27 + 16 + 45 = 88 characters; the two
    // closing blanks of a full record are not needed.
    const std::string tail = "00000000000000001234" + std::string("VIRTANEN    ") + "1 " + "0000012345" + "0";
    struct Case {
        std::string archive;
        std::string id;
    };
    for (const Case& c : {Case{"2402201ABC123456", "2402201ABC123456"},
                          Case{"   2402201ABC123", "2402201ABC123"}, Case{std::string(16, ' '), ""}}) {
        ledgerimport::KtlRecordReader reader(0, 0);
        ledgerimport::KtlPayment payment;
        ASSERT_EQ(reader.Read(head + c.archive + tail, payment),
                  ledgerimport::KtlRecordReader::Kind::Payment);
        // Leading blanks go, so a shorter id compares equal however it was aligned. The fields
        // after it must still be read from their own places.
        EXPECT_EQ(payment.ArchiveId, c.id);
        EXPECT_EQ(payment.Reference, "00000000000000001234");
        EXPECT_EQ(payment.Cents, 12345);
    }
}

}  // namespace paymentfiletexttest
