/*
 * Tests serial::SerialPort against the pseudo-terminal of PtySimulator; the naming and failure
 * cases need no simulator. The tests that use the simulator first make sure that a Qt application
 * exists. Those that wait for data or a hang-up set the port's callbacks before opening it, then
 * turn the event loop with SpinUntil until a condition holds or time runs out. The simulator works
 * in its own thread, so what it has received is waited for in the same way.
 */
#include <gtest/gtest.h>
#include <termios.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>

#include "platform/serial/PtySimulator.h"
#include "platform/serial/SerialPort.h"

namespace {

// QCoreApplication keeps references to argc and argv, so these are static and live as long as the
// application, which is not deleted.
QCoreApplication& App() {
    if (auto* app = QCoreApplication::instance()) return *app;
    static int argc = 1;
    static char name[] = "platform_serial_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// The condition is checked once more after the time limit, so a late success still counts. With a
// condition that is never true this is a pause in which events are handled.
template <class Pred>
bool SpinUntil(Pred done, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

using serial_test::PtySimulator;

TEST(SerialPort, PortNumberNamesTheLinuxDeviceUnlessADeviceIsSet) {
    serial::SerialPort port;
    // Port numbers start from 1 and the device names from 0, so 1 gives ttyS0 and 4 gives ttyS3. A
    // device name set later wins over the number.
    port.SetComNumber(1);
    EXPECT_EQ(port.DevicePath(), "/dev/ttyS0");
    port.SetComNumber(4);
    EXPECT_EQ(port.DevicePath(), "/dev/ttyS3");
    port.SetDeviceName("/dev/pts/7");
    EXPECT_EQ(port.DevicePath(), "/dev/pts/7");
}

TEST(SerialPort, OpensRaw8N1At19200WithoutFlowControl) {
    App();
    PtySimulator sim;
    serial::SerialPort port;
    port.SetDeviceName(sim.SlavePath());
    port.SetBaud(19200);
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    // The settings belong to the terminal and not to a descriptor, so a second open of the same
    // path shows what the port has set. O_NOCTTY keeps the terminal from becoming the process's
    // controlling one.
    const int fd = ::open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // With software flow control on, the bytes 0x11 and 0x13 would be taken as signals and not
    // arrive as data.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
}

TEST(SerialPort, EveryByteValueTravelsBothWaysInTheEventLoop) {
    App();
    PtySimulator sim;
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // The reply waits for ENQ, the first byte the port sends, so nothing comes back before the
    // port is open and listening.
    sim.Script({{PtySimulator::Event::Enq, 0, all, false}});
    serial::SerialPort port;
    port.SetDeviceName(sim.SlavePath());
    std::string got;
    // The bytes may come in several pieces, so they are collected and the size decides when the
    // reply is complete.
    port.OnData = [&](const std::string& bytes) { got += bytes; };
    port.Open();
    port.PutString(std::string("\x05") + all);
    ASSERT_TRUE(SpinUntil([&] { return got.size() >= all.size(); }));
    EXPECT_EQ(got, all);
    ASSERT_TRUE(SpinUntil([&] { return sim.Received().size() == all.size() + 1; }));
    EXPECT_EQ(sim.Received(), std::string("\x05") + all);
    EXPECT_FALSE(port.HungUp());
}

TEST(SerialPort, HangUpOfTheOtherEndIsReportedOnceAndWritesFail) {
    App();
    PtySimulator sim;
    serial::SerialPort port;
    port.SetDeviceName(sim.SlavePath());
    std::string got;
    int hangUps = 0;
    port.OnData = [&](const std::string& bytes) { got += bytes; };
    port.OnHangUp = [&] { ++hangUps; };
    port.Open();
    // Hung up only once the port is open: the slave's path goes with the master.
    sim.Script({{PtySimulator::Event::Now, 0, "ab", true}});
    ASSERT_TRUE(SpinUntil([&] { return hangUps > 0; }));
    // Turns the loop 50 ms longer, so that a second report would have time to show up in the
    // count.
    SpinUntil([] { return false; }, 50);
    EXPECT_EQ(hangUps, 1);
    EXPECT_TRUE(port.HungUp());
    EXPECT_THROW(port.PutChar('x'), serial::ESerialError);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, OpenFailsClearlyForMissingDevicesNonTerminalsAndBadSpeeds) {
    struct Case {
        std::string device;
        int baud;
    };
    // The cases are a path that does not exist, a device that is no terminal, and a speed without
    // a termios constant.
    for (const Case& c :
         {Case{"/nonexistent/tty", 19200}, Case{"/dev/null", 19200}, Case{"/dev/null", 12345}}) {
        serial::SerialPort port;
        port.SetDeviceName(c.device);
        port.SetBaud(c.baud);
        EXPECT_THROW(port.Open(), serial::ESerialError) << c.device << " " << c.baud;
        // A failed Open must not leave the port half open.
        EXPECT_FALSE(port.IsOpen());
    }
}

}  // namespace
