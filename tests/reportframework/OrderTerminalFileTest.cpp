// The order terminal's file read apart from its report: headers, products and
// comments under their order, line numbers over every non-header line, and a
// file refused as a whole at its first bad number.
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/SysUtils.h"
#include "reportframework/OrderTerminalFile.h"

namespace {

using orderterminal::ParseOrderTerminalFile;

// Quantities read with the program's decimal separator.
class OrderTerminalFile : public ::testing::Test {
  protected:
    void SetUp() override { vcl::FormatSettings.DecimalSeparator = ','; }
    void TearDown() override { vcl::FormatSettings.DecimalSeparator = saved_; }
    char saved_ = vcl::FormatSettings.DecimalSeparator;
};

TEST_F(OrderTerminalFile, ReadsOrdersProductsAndCommentsWithTheirLineNumbers) {
    const std::string file =
        "...  1024\r\n6412345678901, 2\r\nno comma here\n???Ovelle\xe4\r%%%77\n6412345000001,1,5";
    const auto rows = ParseOrderTerminalFile(file, {});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].Order, 1024);
    EXPECT_FALSE((*rows)[0].Purchase);
    EXPECT_EQ((*rows)[0].Line, 1);
    EXPECT_EQ((*rows)[0].Text1, "6412345678901");
    EXPECT_EQ((*rows)[0].Quantity, 2);
    // The line without a comma took number 2 and gave no row.
    EXPECT_TRUE((*rows)[1].Comment);
    EXPECT_EQ((*rows)[1].Line, 3);
    EXPECT_EQ((*rows)[1].Text1, "Ovelle\xc3\xa4");
    EXPECT_EQ((*rows)[2].Order, 77);
    EXPECT_TRUE((*rows)[2].Purchase);
    EXPECT_EQ((*rows)[2].Line, 4);
    EXPECT_EQ((*rows)[2].Quantity, 1.5);
}

TEST_F(OrderTerminalFile, ABadNumberRefusesTheWholeFile) {
    for (const char* file :
         {"...12x\n1,1\n", "...1\n1,2\n2,abc\n", "...1\n1,0,004\n", "...1\n1,1e9\n", "...1\n1,nan\n"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(ParseOrderTerminalFile(file, {}));
    }
    EXPECT_TRUE(ParseOrderTerminalFile("", {}));
    EXPECT_TRUE(ParseOrderTerminalFile("...1\n1,-0,01\n", {}));
}

}  // namespace
