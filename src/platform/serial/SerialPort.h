// A serial line over termios: raw 8N1, no flow control, non-blocking. Received
// bytes and the peer's hang-up are delivered in the Qt event loop of the thread
// that opened the port (a QSocketNotifier), so a handler runs inside any nested
// loop that waits for it.
//
// Port n is the device "/dev/ttyS<n-1>" unless a device path is set. Errors
// (no such device, not a terminal, a write that fails) raise ESerialError with a
// Finnish text. After a hang-up the port stays open but delivers nothing more;
// Close releases it. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/SysUtils.h"

class QSocketNotifier;

namespace serial {

class ESerialError : public vcl::Exception {
  public:
    using vcl::Exception::Exception;
};

class SerialPort {
  public:
    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    int ComNumber() const { return comNumber_; }
    void SetComNumber(int number) { comNumber_ = number; }
    int Baud() const { return baud_; }
    // One of 1200 ... 115200; another speed fails at Open.
    void SetBaud(int baud) { baud_ = baud; }
    // A device path that replaces "/dev/ttyS<n-1>"; empty uses the port number.
    void SetDeviceName(std::string path) { deviceName_ = std::move(path); }
    std::string DevicePath() const;

    void Open();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    bool HungUp() const { return hungUp_; }

    // Writes every byte; waits at most a second for room on the line.
    void PutChar(char c);
    void PutString(std::string_view bytes);

    // The bytes read at once, in order.
    std::function<void(const std::string& bytes)> OnData;
    // The other end closed the line.
    std::function<void()> OnHangUp;

  private:
    void ReadAvailable();
    void MarkHungUp();

    int comNumber_ = 1;
    int baud_ = 9600;
    std::string deviceName_;
    int fd_ = -1;
    bool hungUp_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace serial
