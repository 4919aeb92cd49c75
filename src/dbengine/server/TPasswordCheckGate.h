// The password checks of logins under way: at most so many run at once, so many
// more wait in line, and none waits past its time. A flood of logins then costs those
// logins, not the sessions already logged in, whose requests need the processor too.
// Locking: its own lock; connection threads enter and leave.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qdb {

class TPasswordCheckGate {
  public:
    void SetLimits(int running, int waiting, uint32_t waitMs);
    // Waits for a turn; false, with nothing taken, when the line is full or the wait
    // ran out. Every true is followed by one Leave.
    bool Enter();
    void Leave();
    int Running() const;
    int Waiting() const;

  private:
    mutable std::mutex lock_;
    std::condition_variable turn_;
    int maxRunning_ = 2;
    int maxWaiting_ = 32;
    std::chrono::milliseconds wait_{10000};
    int running_ = 0;
    int waiting_ = 0;
};

// Holds a turn of the gate for a scope.
class TPasswordCheckTurn {
  public:
    explicit TPasswordCheckTurn(TPasswordCheckGate& gate) : gate_(gate), taken_(gate.Enter()) {}
    ~TPasswordCheckTurn() {
        if (taken_) gate_.Leave();
    }
    TPasswordCheckTurn(const TPasswordCheckTurn&) = delete;
    TPasswordCheckTurn& operator=(const TPasswordCheckTurn&) = delete;
    bool Taken() const { return taken_; }

  private:
    TPasswordCheckGate& gate_;
    bool taken_;
};

}  // namespace qdb
