// A Point terminal driver wired to the pseudo-terminal stand-in, with short
// limits so that failures end in milliseconds, and the frames a terminal sends.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/DO3Kassamaksu.h"
#include "platform/serial/PtySimulator.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TestApplication.h"
#include "till/terminal/TUIM3MaksupaatePoint.h"
#include "till/terminal/TUIP3MaksupaateSeur.h"

namespace till_test {

using serial_test::ACK;
using serial_test::ENQ;
using serial_test::ETX;
using serial_test::Frame;
using serial_test::FS;
using serial_test::NAK;
using serial_test::STX;
using Sim = serial_test::PtySimulator;
using Event = serial_test::PtySimulator::Event;

// Gives exactly width bytes: a short text is filled at the end and a long one is cut, so the
// fields after it keep their positions.
inline std::string Pad(std::string text, size_t width, char fill = ' ') {
    if (text.size() < width) text.append(width - text.size(), fill);
    return text.substr(0, width);
}

// Zero-filled to seven digits, so 1234 becomes "0001234". The amount must fit in seven digits, as
// the fill length is an unsigned subtraction.
inline std::string Cents7(long long cents) {
    std::string digits = std::to_string(cents);
    return std::string(7 - digits.size(), '0') + digits;
}

// The request the program must send for an amount in cents, STX to check byte.
inline std::string ExpectedRequest(long long cents) {
    const std::string part1 = "x0" + Cents7(cents) + "0000000" + "00000" + "000";
    const std::string part2 =
        std::string(6, ' ') + std::string(12, ' ') + "000000000" + "0 000 " + std::string(6, ' ');
    // Checks the expectation itself: 2 + 7 + 7 + 5 + 3 = 24 characters before the separator and 6
    // + 12 + 9 + 6 + 6 = 39 after it. A field edited to a wrong length shows up here rather than
    // as a puzzling mismatch with the driver's request.
    EXPECT_EQ(part1.size(), 24u);
    EXPECT_EQ(part2.size(), 39u);
    return Frame(part1 + FS + part2);
}

// Written out byte by byte, check byte included: '7' xor '2' is 0x05, and xor ETX (0x03) gives
// 0x06. STX is not part of the sum.
inline std::string CancelBytes() {
    return std::string{STX, '7', '2', ETX, 0x06};
}

inline constexpr const char* kFullCardNumber = "4111111111111111";

// The defaults describe a payment of 12.34 with no receipt lines; a test changes just the fields
// it is about.
struct ResultFields {
    char PaymentType = '1';
    char ReceiptFlag = '1';  // KUITTAUS
    long long Cents = 1234;
    std::string CardNumber = kFullCardNumber;
    std::vector<std::string> Receipt;
};

// A transaction result text (type "4").
inline std::string ResultText(const ResultFields& f) {
    std::string t = "4";
    t += "0";
    t += f.PaymentType;
    t += "0";
    t += "1";
    t += "01";
    t += Pad(f.CardNumber, 19);
    t += "A1";
    t += Pad("VISA ELECTRON", 30);
    t += Pad("AUTH123456", 16);
    t += Pad("0000008000", 10);
    t += "E800";
    t += "00042";
    t += Pad("261218000042", 12);
    t += "261218012345";
    t += Cents7(f.Cents);
    t += "EUR";
    t += Pad("POINT0001", 9);
    t += f.ReceiptFlag;
    t += "0";
    // The fixed part has 138 characters, and the receipt text starts right after it. A field added
    // or resized above must keep this sum.
    EXPECT_EQ(t.size(), 138u);
    // Line breaks go between the lines and not after the last, so an empty receipt adds nothing to
    // the fixed part.
    for (size_t i = 0; i < f.Receipt.size(); ++i) t += f.Receipt[i] + (i + 1 < f.Receipt.size() ? "\n" : "");
    return t;
}

// With a four-character code the text is always 30 characters, since extra is padded or cut to 20.
inline std::string StatusText(char state, const std::string& code = "0000", const std::string& extra = "") {
    return std::string("2") + state + code + Pad(extra, 20) + "0000";
}

// The probe and the request acknowledged, then the given frames.
inline std::vector<Sim::Step> AcceptedThen(const std::string& frames) {
    // The frames are sent in one piece with the request's ACK, so the driver must cope with a
    // result that follows the acknowledgement at once.
    return {{Event::Enq, 0, std::string(1, ACK)}, {Event::Request, 0, std::string(1, ACK) + frames}};
}

// Lets the event loop run for about this long.
inline void Spin(int ms) {
    // Runs events instead of sleeping, because the driver's timers and serial input are served by
    // this thread's event loop.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The bytes the terminal got, once they end with the expected tail (or after a while).
inline std::string ReceivedEndingWith(const Sim& sim, const std::string& tail) {
    QElapsedTimer t;
    t.start();
    std::string got = sim.Received();
    // The size is compared first, since the subtraction after it would wrap when fewer bytes than
    // the tail have come. After a second the loop gives up and returns what there is, so the
    // caller's comparison shows the bytes that did arrive.
    while (t.elapsed() < 1000 &&
           (got.size() < tail.size() || got.compare(got.size() - tail.size(), tail.size(), tail) != 0)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        got = sim.Received();
    }
    return got;
}

// Each test gets its own simulator, payment record and driver; the driver writes its results into
// payment, where the test reads them.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        CardTerminalPort = 1;
        // The device path leads the driver to the simulator's end of the pseudo-terminal instead
        // of a real port.
        CardTerminalDevice = sim.SlavePath();
        CardTerminalSilenceLimit = 180;
        driver = std::make_unique<TUIM3MaksupaatePoint>(nullptr, payment);
        driver->SetAckLimit(std::chrono::milliseconds(150));
        driver->SetSilenceLimit(std::chrono::milliseconds(300));
    }
    void TearDown() override {
        // The driver goes while the simulator and the payment it refers to still exist. The device
        // path is a global and would otherwise name a pseudo-terminal that is gone by the next
        // test.
        driver.reset();
        CardTerminalDevice.clear();
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : prompter.Messages()) texts.push_back(m.Text);
        return texts;
    }

    // The order of the members matters: scoped refers to prompter and the driver to payment, and
    // members are destroyed from the last to the first.
    Sim sim;
    ui::RecordingPrompter prompter;
    ui::ScopedPrompter scoped{prompter};
    DO3Kassamaksu payment;
    std::unique_ptr<TUIM3MaksupaatePoint> driver;
};

}  // namespace till_test
