/*
 * Moves bytes both ways over a terminal device without blocking on reads. Open configures the
 * descriptor and attaches a QSocketNotifier, which calls ReadAvailable; that drains the line and
 * hands the bytes to OnData. Writes go straight to the descriptor and wait in poll when the line
 * is full. A hang-up sets hungUp_ but keeps fd_, so writing again takes Close and then Open.
 */
#include "platform/serial/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

namespace serial {

namespace {

// Limits one wait for room; a long write that makes progress may wait this long several times.
constexpr int kWriteWaitMs = 1000;

speed_t SpeedOf(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

std::string SystemText() {
    return std::strerror(errno);
}

}  // namespace

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() {
    Close();
}

// With no name set, comNumber_ 3 gives /dev/ttyS2. The number is not checked here; Open refuses
// one below 1 first.
std::string SerialPort::DevicePath() const {
    if (!deviceName_.empty()) return deviceName_;
    return "/dev/ttyS" + std::to_string(comNumber_ - 1);
}

void SerialPort::Open() {
    if (IsOpen()) return;
    const speed_t speed = SpeedOf(baud_);
    if (speed == B0) throw ESerialError("Sarjaportin nopeus " + std::to_string(baud_) + " ei ole sallittu");
    if (deviceName_.empty() && comNumber_ < 1) throw ESerialError("Sarjaporttia ei ole valittu");
    const std::string path = DevicePath();
    // O_NOCTTY keeps the line from becoming the controlling terminal, and O_NONBLOCK lets
    // ReadAvailable end at EAGAIN instead of waiting for more.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw ESerialError("Sarjaporttia " + path + " ei voi avata: " + SystemText());
    termios tio{};
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        throw ESerialError(path + " ei ole sarjaportti");
    }
    // Raw 8N1 with no flow control: every byte of the protocol passes untouched.
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines; CREAD turns the receiver on.
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN 0 would make an empty non-blocking read return 0, which reads as a hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        // Taken before close, which may overwrite errno.
        const std::string why = SystemText();
        ::close(fd);
        throw ESerialError("Sarjaportin " + path + " asetus epäonnistui: " + why);
    }
    ::tcflush(fd, TCIOFLUSH);
    // Set once the setup has succeeded, so a throw above leaves the port closed.
    fd_ = fd;
    hungUp_ = false;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadAvailable(); });
}

void SerialPort::Close() {
    // A handler may close the port from inside the notifier's own signal.
    if (notifier_) {
        // Watching stops before the descriptor is closed. The notifier may be the sender now
        // running, so the event loop deletes it later.
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void SerialPort::PutChar(char c) {
    PutString(std::string_view(&c, 1));
}

void SerialPort::PutString(std::string_view bytes) {
    if (!IsOpen()) throw ESerialError("Sarjaportti ei ole auki");
    if (hungUp_) throw ESerialError("Sarjaportin yhteys on katkennut");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            // A timeout or an error event falls through to the throw, and part of the bytes may
            // already have gone out.
            if (::poll(&p, 1, kWriteWaitMs) > 0 && (p.revents & POLLOUT)) continue;
        }
        throw ESerialError("Sarjaporttiin kirjoitus epäonnistui");
    }
}

void SerialPort::ReadAvailable() {
    std::string bytes;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // End of file, or EIO from a pseudo-terminal whose master side closed.
        if (!bytes.empty() && OnData) OnData(bytes);
        // The OnData handler may have called Close, and then there is no hang-up to report.
        if (IsOpen()) MarkHungUp();
        return;
    }
    if (!bytes.empty() && OnData) OnData(bytes);
}

void SerialPort::MarkHungUp() {
    if (hungUp_) return;
    hungUp_ = true;
    // A hung-up descriptor stays readable, so an enabled notifier would fire again and again.
    if (notifier_) notifier_->setEnabled(false);
    if (OnHangUp) OnHangUp();
}

}  // namespace serial
