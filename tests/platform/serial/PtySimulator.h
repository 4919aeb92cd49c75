// A card terminal stand-in on a pseudo-terminal: the program opens the slave
// side by its path, a thread on the master side records every byte it gets and
// plays a script. Each step waits for an event from the program (ENQ, ACK,
// NAK, a request frame, the cancel frame, or nothing), then after a delay
// writes its bytes and, if asked, hangs up by closing the master.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace serial_test {

inline constexpr char ENQ = 0x05, ACK = 0x06, STX = 0x02, ETX = 0x03, NAK = 0x15, FS = 0x1C;

// The check byte is the XOR of the text and ETX, without STX. For "A" it is 0x41 ^ 0x03 = 0x42,
// which makes the whole frame 02 41 03 42.
inline char Lrc(const std::string& text) {
    unsigned char x = 0;
    for (unsigned char c : text) x ^= c;
    return static_cast<char>(x ^ static_cast<unsigned char>(ETX));
}

// STX, text, ETX and its check byte.
inline std::string Frame(const std::string& text) {
    return std::string(1, STX) + text + std::string(1, ETX) + std::string(1, Lrc(text));
}

// Script starts a thread that reads the master, and Take turns the bytes into events for WaitFor.
// The test's thread sees only the received bytes and requests, which mutex_ guards, and the atomic
// flags. The steps, the event queue and the frame state belong to the script thread while it runs.
class PtySimulator {
  public:
    enum class Event { Now, Enq, Ack, Nak, Request, Cancel };

    // Played in the order wait, delay, send, hang up. A step left at its defaults does nothing.
    struct Step {
        Event After = Event::Now;
        int DelayMs = 0;
        std::string Send;
        bool HangUp = false;
    };

    PtySimulator() {
        char name[128];
        // The slave descriptor is kept open here too, so the master does not see a hang-up before
        // the program has opened the path or after it closes it.
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        path_ = name;
        // Without raw mode the terminal layer would echo bytes, translate line ends and act on
        // control characters such as 0x03, which is ETX here.
        termios tio{};
        ::tcgetattr(slave_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtySimulator() {
        // The thread has to end first, because it uses the descriptors that are closed next.
        Stop();
        if (master_ >= 0) ::close(master_);
        ::close(slave_);
    }

    const std::string& SlavePath() const { return path_; }

    // Meant to be called once per simulator, since assigning to a std::thread that is still
    // joinable ends the program. The steps are in place before the thread starts and need no lock.
    void Script(std::vector<Step> steps) {
        steps_ = std::move(steps);
        thread_ = std::thread([this] { Run(); });
    }
    // May be called more than once or without a script. The thread notices the flag when its
    // current short poll returns.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    std::string Received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // The request frames received, each STX to check byte.
    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // Becomes true after the last step or a hang-up, and stays false when Stop cuts a wait or
    // delay short.
    bool Finished() const { return finished_; }

  private:
    void Run() {
        for (const Step& step : steps_) {
            if (step.After != Event::Now && !WaitFor(step.After)) return;
            if (step.DelayMs > 0 && !Sleep(step.DelayMs)) return;
            if (!step.Send.empty()) {
                ssize_t n = ::write(master_, step.Send.data(), step.Send.size());
                (void)n;
            }
            if (step.HangUp) {
                ::close(master_);
                // Marks the descriptor as closed so that the destructor does not close it again.
                // Steps after a hang-up are not played.
                master_ = -1;
                finished_ = true;
                return;
            }
        }
        // Reading goes on after the script, so later bytes are still recorded until Stop.
        finished_ = true;
        while (!stop_) ReadSome(10);
    }

    bool Sleep(int ms) {
        // Reads during the delay instead of just sleeping; events that arrive meanwhile are queued
        // for the next step.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stop_ && std::chrono::steady_clock::now() < until) ReadSome(2);
        return !stop_;
    }

    bool WaitFor(Event event) {
        for (;;) {
            // Events that do not match are dropped. With ACK and then a request queued, waiting
            // for the request discards the ACK, and a later step that waits for ACK needs a new
            // one.
            while (!events_.empty()) {
                const Event e = events_.front();
                events_.pop_front();
                if (e == event) return true;
            }
            if (stop_) return false;
            ReadSome(10);
        }
    }

    void ReadSome(int timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return;
        char buf[256];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return;
        // Taken only after the poll and the read, so the test's thread is not held up while the
        // simulator waits for bytes. Take relies on this lock.
        std::lock_guard<std::mutex> lock(mutex_);
        for (ssize_t i = 0; i < n; ++i) Take(buf[i]);
    }

    void Take(char c) {
        received_ += c;
        if (inFrame_) {
            frame_ += c;
            // The byte after ETX closes the frame whatever its value, so a check byte equal to ENQ
            // or ACK raises no event of its own. It is not compared with Lrc.
            if (checkNext_) {
                inFrame_ = checkNext_ = false;
                // The first text byte tells the frames apart: Frame("70") raises Cancel and is
                // left out of Requests.
                if (frame_.size() >= 3 && frame_[1] == '7') {
                    events_.push_back(Event::Cancel);
                } else {
                    requests_.push_back(frame_);
                    events_.push_back(Event::Request);
                }
            } else if (c == ETX) {
                checkNext_ = true;
            }
            return;
        }
        if (c == STX) {
            inFrame_ = true;
            frame_ = std::string(1, c);
        } else if (c == ENQ) {
            events_.push_back(Event::Enq);
        } else if (c == ACK) {
            events_.push_back(Event::Ack);
        } else if (c == NAK) {
            events_.push_back(Event::Nak);
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::vector<Step> steps_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    mutable std::mutex mutex_;
    std::string received_;
    std::vector<std::string> requests_;
    std::deque<Event> events_;  // read by the thread only
    std::string frame_;
    // Kept between reads, so a frame that arrives in several pieces is still put together.
    bool inFrame_ = false;
    bool checkNext_ = false;
};

}  // namespace serial_test
