// The Point terminal's frames read apart from the driver: status lines, a
// stopping status, short messages and a result with its receipts masked.
#include <gtest/gtest.h>

#include <string>

#include "TerminalTestSupport.h"
#include "till/terminal/PointTerminalMessage.h"

namespace {

using pointterminal::ParseTerminalMessage;
using till_test::ResultFields;
using till_test::ResultText;
using till_test::StatusText;

TEST(PointTerminalMessage, StatusesAndShortMessagesGiveTheirResultAndMonitorLines) {
    // The second argument is the result so far, which a plain status hands on unchanged. In these
    // tests 1 means the payment goes on, -1 that it has failed and 0 that it is complete.
    const auto waiting = ParseTerminalMessage(StatusText('0'), 1);
    EXPECT_EQ(waiting.Result, 1);
    EXPECT_EQ(waiting.MonitorLines,
              std::vector<std::string>{"Waiting for card (chip or mag.stripe or manual entry)"});
    // The code 1005 ends the payment, and its text goes to Failure for the operator.
    const auto stopped = ParseTerminalMessage(StatusText('8', "1005"), 1);
    EXPECT_EQ(stopped.Result, -1);
    EXPECT_EQ(stopped.Failure, "Card is not valid");
    // 720 and 721 set the result themselves: from -1 the first gives 1, and from 1 the second
    // gives -1.
    EXPECT_EQ(ParseTerminalMessage("720", -1).Result, 1);
    EXPECT_EQ(ParseTerminalMessage("721", 1).Result, -1);
    EXPECT_TRUE(ParseTerminalMessage("721", 1).MonitorLines.empty());
    EXPECT_EQ(ParseTerminalMessage("79 x", 1).MonitorLines, std::vector<std::string>{"79 x"});
    // Control characters and blanks leave nothing to read, so the 0 passed in comes back.
    EXPECT_EQ(ParseTerminalMessage(std::string("\x01\x02 \t"), 0).Result, 0) << "nothing readable";
    EXPECT_FALSE(ParseTerminalMessage(StatusText('0'), 1).Payment);
}

TEST(PointTerminalMessage, AResultCarriesThePaymentWithTheCardNumberMasked) {
    ResultFields fields;
    fields.Receipt = {"KORTTI", "Kortti: 4111111111111111 VISA"};
    const auto message = ParseTerminalMessage(ResultText(fields), 1);
    EXPECT_EQ(message.Result, 0);
    ASSERT_TRUE(message.Payment);
    EXPECT_DOUBLE_EQ(message.Payment->SUMMA, 12.34);
    EXPECT_EQ(message.Payment->VALUUTTA, "EUR");
    // The number is masked both in its own field and inside the receipt text, which are separate
    // places it could leak from.
    EXPECT_EQ(message.Payment->KORTTINO.find("41111111"), std::string::npos);
    ASSERT_EQ(message.Payment->CustomerReceipt.size(), 2u);
    EXPECT_EQ(message.Payment->CustomerReceipt[1].find("4111111111111111"), std::string::npos);
    // A frame cut anywhere still reads.
    const std::string text = ResultText(fields);
    // Runs through the prefixes from one character up to one short of the whole. The first
    // character is already enough for the result 0, and missing fields must not cause a failure.
    for (size_t size = 1; size < text.size(); ++size)
        EXPECT_EQ(ParseTerminalMessage(text.substr(0, size), 1).Result, 0);
}

}  // namespace
