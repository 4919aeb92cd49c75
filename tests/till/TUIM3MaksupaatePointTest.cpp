#include <QElapsedTimer>
#include <QTimer>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>

#include "TerminalTestSupport.h"

namespace till_test {
namespace {

std::vector<std::string> Lines(int n, const std::string& stem) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back(stem + std::to_string(i));
    return lines;
}

TEST_F(TerminalTest, ApprovalIsByteExactForAmountsTruncationWouldCut) {
    struct Case {
        double amount;
        long long cents;
    };
    // 64.13 and 128.04 lose a cent when the amount is truncated after scaling.
    for (const Case c : {Case{12.34, 1234}, Case{0.05, 5}, Case{64.13, 6413}, Case{128.04, 12804},
                         Case{99999.99, 9999999}}) {
        SCOPED_TRACE(c.amount);
        Sim sim2;
        CardTerminalDevice = sim2.SlavePath();
        DO3Kassamaksu record;
        TUIM3MaksupaatePoint point(nullptr, record);
        point.SetAckLimit(std::chrono::milliseconds(300));
        ResultFields f;
        f.Cents = c.cents;
        f.Receipt = Lines(14, "Rivi ");
        const std::string frames = Frame(StatusText('0')) + Frame(StatusText('7')) + Frame(ResultText(f));
        sim2.Script(AcceptedThen(frames));

        EXPECT_EQ(point.RunPayment(c.amount), PaymentOutcome::Approved);
        EXPECT_FALSE(point.ComPortMaksupaate.IsOpen());
        const std::string request = ExpectedRequest(c.cents);
        ASSERT_EQ(request.size(), 67u);
        EXPECT_EQ(ReceivedEndingWith(sim2, request + std::string(3, ACK)),
                  std::string(1, ENQ) + request + std::string(3, ACK));
        EXPECT_EQ(record.SUMMA, c.cents / 100.0);
        EXPECT_TRUE(record.TerminalPaid);
        EXPECT_EQ(record.MAKSUTYYPPI, 1);
        EXPECT_EQ(record.KUITTAUS, 1);
        EXPECT_EQ(record.VALUUTTA, "EUR");
        EXPECT_EQ(record.CustomerReceipt().size(), 12u);
        EXPECT_EQ(record.MerchantReceipt(), (std::vector<std::string>{"Rivi 13", "Rivi 14"}));
        EXPECT_EQ(point.Monitor().Lines(),
                  (std::vector<std::string>{"Connection to terminal : OK", "Transaction to terminal : OK",
                                            "Waiting for card (chip or mag.stripe or manual entry)",
                                            "CVM (PIN entry)"}));
        EXPECT_TRUE(prompter.Messages().empty());
    }
}

TEST_F(TerminalTest, ReceiptLinesSplitByKuittaus) {
    struct Case {
        int lines;
        char flag;
        size_t customer, merchant;
    };
    for (const Case c :
         {Case{20, '1', 12, 8}, Case{20, '0', 12, 0}, Case{5, '1', 5, 0}, Case{0, '1', 0, 0}}) {
        DO3Kassamaksu record;
        TUIM3MaksupaatePoint point(nullptr, record);
        ResultFields f;
        f.ReceiptFlag = c.flag;
        f.Receipt = Lines(c.lines, "L");
        EXPECT_EQ(point.ParseTerminalMessage(ResultText(f)), 0);
        EXPECT_EQ(record.CustomerReceipt().size(), c.customer);
        EXPECT_EQ(record.MerchantReceipt().size(), c.merchant);
    }
}

TEST_F(TerminalTest, AmountsOutsideTheRequestAreRefusedBeforeAnyByte) {
    for (const double amount : {0.0, -5.0, 0.004, 100000.0, 123456.78, std::nan("")}) {
        prompter.Reset();
        EXPECT_EQ(driver->RunPayment(amount), PaymentOutcome::Failed) << amount;
        ASSERT_EQ(prompter.Messages().size(), 1u);
        EXPECT_NE(prompter.Last().Text.find("Korttimaksun summa"), std::string::npos) << prompter.Last().Text;
    }
    Spin(30);
    EXPECT_TRUE(sim.Received().empty());
}

struct FailureCase {
    const char* name;
    std::vector<Sim::Step> script;
    PaymentOutcome outcome;
    std::string message;        // a text the operator is shown ("" none)
    std::string monitorLine;    // a line that stands on the monitor ("" none)
    int requests;               // request frames seen by the terminal
    std::string tail;           // bytes the program sent last
    bool cancelButton = false;  // press "Peruuta" once the wait runs
};

std::vector<FailureCase> FailureCases() {
    const std::string ack(1, ACK), nak(1, NAK);
    ResultFields ok;
    std::string badCheck = Frame(ResultText(ok));
    badCheck.back() = static_cast<char>(badCheck.back() ^ 0x01);
    ResultFields mismatch;
    mismatch.Cents = 1200;
    // A status frame whose check byte is a printable character.
    std::string printable;
    for (char c = 0x21; c < 0x7E && printable.empty(); ++c) {
        const std::string text = StatusText('8', "0000", std::string(1, c));
        const char check = serial_test::Lrc(text);
        if (check >= 0x21 && check <= 0x7E) printable = Frame(text);
    }
    EXPECT_FALSE(printable.empty());
    return {
        {"no ACK to ENQ",
         {},
         PaymentOutcome::Failed,
         "Maksupääte ei ole valmiudessa",
         "",
         0,
         std::string(1, ENQ)},
        {"ACK late within the limit",
         {{Event::Enq, 100, ack}, {Event::Request, 0, ack + Frame(ResultText(ok))}},
         PaymentOutcome::Approved,
         "",
         "Transaction to terminal : OK",
         1,
         ack},
        {"request NAKed then ACKed",
         {{Event::Enq, 0, ack}, {Event::Request, 0, nak}, {Event::Request, 0, ack + Frame(ResultText(ok))}},
         PaymentOutcome::Approved,
         "",
         "",
         2,
         ack},
        {"request NAKed three times",
         {{Event::Enq, 0, ack}, {Event::Request, 0, nak}, {Event::Request, 0, nak}, {Event::Request, 0, nak}},
         PaymentOutcome::Failed,
         "Ei vastausta maksupäätteeltä",
         "",
         3,
         ""},
        {"request never ACKed",
         {{Event::Enq, 0, ack}},
         PaymentOutcome::Failed,
         "Ei vastausta maksupäätteeltä",
         "Connection to terminal : OK",
         1,
         ""},
        {"refusal code", AcceptedThen(Frame(StatusText('0', "1004"))), PaymentOutcome::Failed,
         "Transaction interrupted, Stop key pressed by the payer",
         "Transaction interrupted, Stop key pressed by the payer", 1, ack},
        {"unlisted refusal code", AcceptedThen(Frame(StatusText('0', "1011"))), PaymentOutcome::Failed,
         "Unknown code 1011", "Unknown code 1011", 1, ack},
        {"warning code goes on", AcceptedThen(Frame(StatusText('0', "0015")) + Frame(ResultText(ok))),
         PaymentOutcome::Approved, "", "Incorrect PIN given, retry still possible", 1, ack},
        {"unknown short message", AcceptedThen(Frame("79")), PaymentOutcome::Failed, "", "79", 1, ack},
        {"Peruuta",
         {{Event::Enq, 0, ack}, {Event::Request, 0, ack}, {Event::Cancel, 0, Frame("721")}},
         PaymentOutcome::Failed,
         "",
         "",
         1,
         ack,
         true},
        {"wrong check byte is NAKed and the resend accepted",
         {{Event::Enq, 0, ack}, {Event::Request, 0, ack + badCheck}, {Event::Nak, 0, Frame(ResultText(ok))}},
         PaymentOutcome::Approved,
         "",
         "",
         1,
         nak + ack},
        {"garbage between frames",
         AcceptedThen(std::string("\xff\x01zz") + Frame(StatusText('1')) + "\x10\x80junk" +
                      Frame(ResultText(ok))),
         PaymentOutcome::Approved, "", "Chip-card inserted.", 1, ack + ack},
        {"printable check byte before the next frame", AcceptedThen(printable + Frame(ResultText(ok))),
         PaymentOutcome::Approved, "", "Authorization", 1, ack + ack},
        {"amount mismatch", AcceptedThen(Frame(ResultText(mismatch))), PaymentOutcome::Approved,
         "Maksupääte hyväksyi eri summan kuin pyydettiin: pyydetty 12,34, hyväksytty 12,00", "", 1, ack},
        {"terminal silent after ACK", AcceptedThen(""), PaymentOutcome::Unknown, "Maksun tila on epävarma",
         "Maksun tila epävarma", 1, CancelBytes()},
    };
}

TEST_F(TerminalTest, FailuresEndWithTheirTextAndThePortClosed) {
    for (FailureCase& c : FailureCases()) {
        SCOPED_TRACE(c.name);
        Sim sim2;
        CardTerminalDevice = sim2.SlavePath();
        DO3Kassamaksu record;
        TUIM3MaksupaatePoint point(nullptr, record);
        point.SetAckLimit(std::chrono::milliseconds(250));
        point.SetSilenceLimit(std::chrono::milliseconds(400));
        prompter.Reset();
        sim2.Script(c.script);
        if (c.cancelButton) {
            QTimer::singleShot(100, [&point] { point.Monitor().ButtonPer->Click(); });
        }

        EXPECT_EQ(point.RunPayment(12.34), c.outcome);
        EXPECT_FALSE(point.ComPortMaksupaate.IsOpen());
        if (c.message.empty()) {
            EXPECT_TRUE(prompter.Messages().empty()) << prompter.Last().Text;
        } else {
            ASSERT_EQ(prompter.Messages().size(), 1u);
            EXPECT_NE(prompter.Last().Text.find(c.message), std::string::npos) << prompter.Last().Text;
        }
        if (!c.monitorLine.empty()) {
            const auto lines = point.Monitor().Lines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.monitorLine), lines.end());
        }
        for (int i = 0; i < 40 && static_cast<int>(sim2.Requests().size()) < c.requests; ++i) Spin(5);
        const auto requests = sim2.Requests();
        EXPECT_EQ(static_cast<int>(requests.size()), c.requests);
        for (const std::string& r : requests) EXPECT_EQ(r, ExpectedRequest(1234));
        const std::string got = ReceivedEndingWith(sim2, c.tail);
        if (!c.tail.empty()) {
            EXPECT_EQ(got.substr(got.size() - std::min(got.size(), c.tail.size())), c.tail);
        }
        EXPECT_EQ(record.TerminalPaid, c.outcome == PaymentOutcome::Approved);
        if (c.outcome == PaymentOutcome::Approved) {
            EXPECT_EQ(record.SANOMATUNNUS, "4");
            EXPECT_EQ(record.VALUUTTA, "EUR");
        }
        if (c.cancelButton) {
            EXPECT_NE(got.find(CancelBytes()), std::string::npos);
        }
    }
}

TEST_F(TerminalTest, HangUpAfterTheRequestWasAcknowledgedIsUnknownInTime) {
    sim.Script({{Event::Enq, 0, std::string(1, ACK)},
                {Event::Request, 0, std::string(1, ACK) + Frame(StatusText('0'))},
                {Event::Now, 50, "", true}});
    driver->SetSilenceLimit(std::chrono::seconds(60));
    QElapsedTimer t;
    t.start();
    PaymentOutcome outcome = PaymentOutcome::Failed;
    EXPECT_NO_THROW(outcome = driver->RunPayment(12.34));
    EXPECT_EQ(outcome, PaymentOutcome::Unknown);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(driver->ComPortMaksupaate.IsOpen());
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_NE(prompter.Last().Text.find("Maksun tila on epävarma"), std::string::npos);
    EXPECT_FALSE(payment.TerminalPaid);
}

TEST_F(TerminalTest, TheSilenceLimitOfTheSettingRunsOnTheInjectedClock) {
    // 180 s of silence on a clock that moves ten seconds per reading.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    DO3Kassamaksu record;
    CardTerminalSilenceLimit = 180;
    TUIM3MaksupaatePoint point(nullptr, record);
    point.SetClock([now] { return *now += std::chrono::seconds(10); });
    point.SetAckLimit(std::chrono::hours(1));
    sim.Script(AcceptedThen(""));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(point.RunPayment(5.00), PaymentOutcome::Unknown);
    EXPECT_LT(t.elapsed(), 2000);
    const std::string got = ReceivedEndingWith(sim, CancelBytes());
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got.substr(got.size() - 5), CancelBytes());
}

TEST_F(TerminalTest, NoAnswerToEnqEndsAfterMoreThanThreeAndAtMostFourSeconds) {
    // The real limit on a clock that moves 100 ms per reading; the last reading is when it gave up.
    const auto start = std::chrono::steady_clock::now();
    auto now = std::make_shared<std::chrono::steady_clock::time_point>(start);
    DO3Kassamaksu record;
    TUIM3MaksupaatePoint point(nullptr, record);
    point.SetClock([now] { return *now += std::chrono::milliseconds(100); });
    sim.Script({});
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(point.RunPayment(12.34), PaymentOutcome::Failed);
    EXPECT_GT(*now - start, std::chrono::seconds(3));
    EXPECT_LE(*now - start, std::chrono::seconds(4));
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(prompter.Last().Text, "Maksupääte ei ole valmiudessa");
    EXPECT_EQ(sim.Received(), std::string(1, ENQ));
}

TEST_F(TerminalTest, AFullCardNumberIsKeptOnlyAsItsLastFourDigits) {
    ResultFields f;
    f.Receipt = {"KORTTI", "4111 1111 1111 1111", "Kortti: 4111111111111111 VISA", "Viite 261218000042"};
    for (int i = 0; i < 10; ++i) f.Receipt.push_back("M" + std::to_string(i));
    f.Receipt.push_back("Numero 4111-1111-1111-1111");
    const std::string manual = StatusText('4', "0000", kFullCardNumber);
    sim.Script(AcceptedThen(Frame(manual) + Frame("7 " + std::string(kFullCardNumber).substr(0, 3)) +
                            Frame(ResultText(f))));
    // The short message above is not one the program knows, so the payment fails and
    // the monitor shows it whole; run the result on its own afterwards.
    driver->RunPayment(12.34);
    EXPECT_EQ(driver->ParseTerminalMessage(ResultText(f)), 0);

    EXPECT_EQ(payment.KORTTINO, "************1111");
    std::vector<std::string> all = driver->Monitor().Lines();
    for (const auto& l : payment.CustomerReceipt()) all.push_back(l);
    for (const auto& l : payment.MerchantReceipt()) all.push_back(l);
    for (const auto& m : prompter.Messages()) all.push_back(m.Text);
    for (const std::string& line : all) {
        std::string digits;
        for (char c : line)
            if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        EXPECT_EQ(digits.find("41111111"), std::string::npos) << line;
    }
    EXPECT_EQ(payment.CustomerReceipt()[1], "************1111");
    EXPECT_EQ(payment.CustomerReceipt()[2], "Kortti: ************1111 VISA");
    EXPECT_EQ(payment.CustomerReceipt()[3], "Viite 261218000042");
    EXPECT_EQ(payment.MerchantReceipt().back(), "Numero ************1111");
}

TEST_F(TerminalTest, StatusMessagesAddTheirMonitorLines) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        int32_t result;
    };
    const std::vector<Case> cases{
        {StatusText('7'), {"CVM (PIN entry)"}, 1},
        {StatusText('#', "0000", "PRE123"),
         {"ExtraInfo and ExtraInfo 2 contains max 22 character long PreauthorizationID",
          "ExtraInfo =PRE123              ", "ExtraInfo2=0000"},
         1},
        {StatusText('Z'), {}, 1},
        {StatusText('0', "0015"), {"Incorrect PIN given, retry still possible"}, 1},
        {StatusText('0', "1004"), {"Transaction interrupted, Stop key pressed by the payer"}, -1},
        {"720", {}, 1},
        {"721", {}, -1},
        {"9xyz", {}, 1},
    };
    for (const Case& c : cases) {
        DO3Kassamaksu record;
        TUIM3MaksupaatePoint point(nullptr, record);
        EXPECT_EQ(point.ParseTerminalMessage(c.text), c.result) << c.text;
        EXPECT_EQ(point.Monitor().Lines(), c.lines) << c.text;
    }
}

TEST_F(TerminalTest, ThePortComesFromTheSettingsAt19200Baud) {
    struct Case {
        int16_t port;
        std::string device, path;
    };
    for (const Case& c :
         {Case{1, "", "/dev/ttyS0"}, Case{4, "", "/dev/ttyS3"}, Case{2, "/dev/pts/9", "/dev/pts/9"}}) {
        CardTerminalPort = c.port;
        CardTerminalDevice = c.device;
        DO3Kassamaksu record;
        TUIM3MaksupaatePoint point(nullptr, record);
        EXPECT_EQ(point.ComPortMaksupaate.DevicePath(), c.path);
        EXPECT_EQ(point.ComPortMaksupaate.Baud(), 19200);
        EXPECT_FALSE(point.ComPortMaksupaate.IsOpen());
    }
}

TEST_F(TerminalTest, CardAmountsFollowThePaymentType) {
    struct Case {
        int16_t type;
        double bank, credit;
    };
    for (const Case c : {Case{1, 20.0, 0.0}, Case{2, 0.0, 20.0}, Case{0, 0.0, 20.0}}) {
        payment.MAKSUTYYPPI = c.type;
        payment.SUMMA = 20.0;
        EXPECT_EQ(driver->BankCardAmount(), c.bank);
        EXPECT_EQ(driver->CreditCardAmount(), c.credit);
    }
}

TEST_F(TerminalTest, TheMonitorClosesOnlyOnceAfterPeruuta) {
    TUIP3MaksupaateSeur& monitor = driver->Monitor();
    EXPECT_EQ(monitor.Caption(), "Maksupääte seuranta");
    EXPECT_FALSE(monitor.ButtonOk->isVisibleTo(&monitor));
    monitor.Show();
    EXPECT_FALSE(monitor.Close());
    monitor.ButtonPer->Click();
    EXPECT_TRUE(monitor.Close());
    monitor.Show();
    EXPECT_FALSE(monitor.Close());
}

}  // namespace
}  // namespace till_test
